// base::Result: a value or the error that took its place.
#include "base/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vantorel::base {
namespace {

enum class Fault { kMissing, kRefused };

// Odd input fails and even input is halved: Half(8) holds 4, while Half(7) has remainder 1 and
// holds kRefused. A negative odd number is refused too, since its remainder is -1, not 0.
Result<int, Fault> Half(int n) {
  if (n % 2 != 0) return Fail(Fault::kRefused);
  return n / 2;
}

// The value and the error may be of one type: the side is what counts.
Result<std::string, std::string> Greeting(bool ok) {
  // Both sides are std::string here, so Fail is what sends this text to the error side; a bare
  // string, as on the last line, becomes the value.
  if (!ok) return Fail("no greeting");
  return "hello";
}

Result<void, std::string> Check(bool ok) {
  if (!ok) return Fail(std::string("refused"));
  // With no value to carry, empty braces build the good side.
  return {};
}

TEST(Result, GoodAndFailedSidesAnswerWhatTheyHold) {
  const Result<int, Fault> good = Half(8);
  ASSERT_TRUE(good.has_value());
  EXPECT_TRUE(static_cast<bool>(good));
  EXPECT_EQ(good.value(), 4);
  EXPECT_EQ(*good, 4);
  EXPECT_EQ(good.value_or(-1), 4);
  EXPECT_THROW(static_cast<void>(good.error()), BadResultAccess);

  const Result<int, Fault> failed = Half(7);
  ASSERT_FALSE(failed.has_value());
  EXPECT_FALSE(static_cast<bool>(failed));
  EXPECT_EQ(failed.error(), Fault::kRefused);
  EXPECT_EQ(failed.value_or(-1), -1);
  EXPECT_THROW(static_cast<void>(failed.value()), BadResultAccess);
  // Dereferencing is checked just as value() is: on the failed side it throws.
  EXPECT_THROW(static_cast<void>(*failed), BadResultAccess);
}

TEST(Result, SameTypeOnBothSidesKeepsTheSide) {
  struct Case {
    bool ok;
    bool has_value;
    std::string text;
  };
  const Case cases[] = {{true, true, "hello"}, {false, false, "no greeting"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<std::string, std::string> r = Greeting(c.ok);
    ASSERT_EQ(r.has_value(), c.has_value);
    // The conditional evaluates one arm, so the accessor of the side that is not held, which would
    // throw, is never called.
    EXPECT_EQ(c.has_value ? r.value() : r.error(), c.text);
    EXPECT_EQ(r.value_or("fallback"), c.has_value ? c.text : "fallback");
  }
  EXPECT_EQ(Greeting(true)->size(), 5u);
}

TEST(Result, MoveOnlyValuesAndErrorsMoveOut) {
  Result<std::unique_ptr<int>, Fault> good = std::make_unique<int>(3);
  // std::move picks the accessor that gives the pointer up; a unique_ptr cannot be copied out.
  std::unique_ptr<int> taken = std::move(good).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 3);

  Result<int, std::unique_ptr<int>> failed = Fail(std::make_unique<int>(5));
  std::unique_ptr<int> reason = std::move(failed).error();
  ASSERT_NE(reason, nullptr);
  EXPECT_EQ(*reason, 5);
}

TEST(Result, VoidResultIsGoodUnlessFailed) {
  const Result<void, std::string> good = Check(true);
  EXPECT_TRUE(good.has_value());
  // value() of a void result returns nothing, so its one visible effect is whether it throws.
  EXPECT_NO_THROW(good.value());
  EXPECT_THROW(static_cast<void>(good.error()), BadResultAccess);

  const Result<void, std::string> failed = Check(false);
  EXPECT_FALSE(static_cast<bool>(failed));
  EXPECT_EQ(failed.error(), "refused");
  EXPECT_THROW(failed.value(), BadResultAccess);
}

}  // namespace
}  // namespace vantorel::base

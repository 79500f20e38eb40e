#pragma once

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace vantorel::base {

// The one way the program reports a failure: a value, or the error that
// took its place. It is shaped like C++23's std::expected (has_value and
// operator bool, value, error, operator* and ->, value_or, Fail for
// std::unexpected), so that it can give way to it later. It is our own
// because the project builds as C++20, and even in C++23 mode clang 14
// cannot use libstdc++ 12's <expected>, which needs a newer concepts level
// than that compiler reports and so declares nothing for it.
//
// The class is [[nodiscard]]: whoever calls an operation that can fail sees
// whether it did. value(), operator*, operator-> and error() check that the
// side they read is there and throw BadResultAccess otherwise.

// Reading the value of a failed result, or the error of a good one.
class BadResultAccess : public std::logic_error {
 public:
  BadResultAccess() : std::logic_error("a result read on the side it does not hold") {}
};

// The error a failed result is made from: `return base::Fail(error);`.
template <class E>
class Failure {
 public:
  constexpr explicit Failure(E error) : error_(std::move(error)) {}

  constexpr const E& error() const& { return error_; }
  constexpr E&& error() && { return std::move(error_); }

 private:
  E error_;
};

template <class E>
constexpr Failure<std::decay_t<E>> Fail(E&& error) {
  return Failure<std::decay_t<E>>(std::forward<E>(error));
}

template <class T, class E>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  // A value of T, or anything T is made from, is a good result.
  template <class U = T>
  requires(!std::is_same_v<std::remove_cvref_t<U>, Result> &&
           std::is_constructible_v<T, U>) constexpr explicit(!std::is_convertible_v<U, T>)
      Result(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  template <class G>
  requires std::is_constructible_v<E, const G&>
  constexpr Result(const Failure<G>& failure) : state_(std::in_place_index<1>, failure.error()) {}
  template <class G>
  requires std::is_constructible_v<E, G>
  constexpr Result(Failure<G>&& failure)
      : state_(std::in_place_index<1>, std::move(failure).error()) {}

  constexpr bool has_value() const { return state_.index() == 0; }
  constexpr explicit operator bool() const { return has_value(); }

  constexpr T& value() & { return Held<0>(); }
  constexpr const T& value() const& { return Held<0>(); }
  constexpr T&& value() && { return std::move(Held<0>()); }
  constexpr E& error() & { return Held<1>(); }
  constexpr const E& error() const& { return Held<1>(); }
  constexpr E&& error() && { return std::move(Held<1>()); }

  constexpr T& operator*() & { return value(); }
  constexpr const T& operator*() const& { return value(); }
  constexpr T&& operator*() && { return std::move(*this).value(); }
  constexpr T* operator->() { return &value(); }
  constexpr const T* operator->() const { return &value(); }

  template <class U>
  constexpr T value_or(U&& fallback) const& {
    return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
  }
  template <class U>
  constexpr T value_or(U&& fallback) && {
    return has_value() ? std::move(*this).value() : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  template <size_t I>
  constexpr auto& Held() {
    if (state_.index() != I) throw BadResultAccess();
    return *std::get_if<I>(&state_);
  }
  template <size_t I>
  constexpr const auto& Held() const {
    if (state_.index() != I) throw BadResultAccess();
    return *std::get_if<I>(&state_);
  }

  // By index, so that T and E may be the same type (a message either way).
  std::variant<T, E> state_;
};

// An operation that gives nothing back but may fail: `return {};` is success.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  constexpr Result() = default;
  template <class G>
  requires std::is_constructible_v<E, const G&>
  constexpr Result(const Failure<G>& failure) : error_(failure.error()) {}
  template <class G>
  requires std::is_constructible_v<E, G>
  constexpr Result(Failure<G>&& failure) : error_(std::move(failure).error()) {}

  constexpr bool has_value() const { return !error_.has_value(); }
  constexpr explicit operator bool() const { return has_value(); }

  constexpr void value() const {
    if (error_) throw BadResultAccess();
  }
  constexpr E& error() & { return Held(); }
  constexpr const E& error() const& {
    if (!error_) throw BadResultAccess();
    return *error_;
  }
  constexpr E&& error() && { return std::move(Held()); }

 private:
  constexpr E& Held() {
    if (!error_) throw BadResultAccess();
    return *error_;
  }

  std::optional<E> error_;
};

}  // namespace vantorel::base

// The record the Instructor serves, its exchange in pairs, and its answers
// through interrupt 2Fh on the virtual PC.
#include "instructor/instructor_core.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instructor/in_process_instructor.hpp"
#include "link/link_memory.hpp"
#include "link/resident_handler.hpp"
#include "platform/headless/headless_pc.hpp"
#include "platform/pc/memory_map.hpp"
#include "support/test_schema.hpp"

namespace vantorel::vli {
namespace {

using vantorel::records::CommRecordBytes;
using vantorel::records::CommRecordToBytes;

// The id serves both routes in these tests: as an argument to the core's methods and as CX in
// interrupt calls. Wrong ids are mostly made as kId + 1, so a check that compares only part of the
// word would still have to notice the lowest bit.
constexpr uint16_t kId = InstructorCore::kId;

// The values sit at the edges of the layout. Field 21 lands in the last of the 21 row bytes and
// the last of the 21 column bytes, row 133 needs the byte to be read as unsigned, and page 9 is
// the last slot before offset 0x376. Pages 1 and 3 to 8 stay undefined, so their slots must be
// zero.
Schema TwoPages() {
  return test::ParsedSchema(
      "prefix AB\ndisk C:\\DATA\\\nram D:\\\ntitle 1 76\n"
      "page 2 MAIN\nfield 1 5 20\nfield 21 133 7\n"
      "page 9 HELP\nfield 3 24 79\n");
}

// Writes a length byte and then the characters, with no terminator: "AB" at 0x010 gives 02 41 42.
// The rest of the text's space keeps what it held, so the buffer must start zeroed, and the text
// must fit both its space and a one-byte length.
void PutText(CommRecordBytes& bytes, size_t at, const std::string& text) {
  bytes[at] = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) bytes[at + 1 + i] = static_cast<uint8_t>(text[i]);
}

// Slots count from 1 and take 89 bytes each: slot 2 starts at 0x055 + 89 = 0x0AE and slot 9 at
// 0x055 + 8 * 89 = 0x31D. Within a slot the title's length byte comes first, the field rows start
// at +5 and the columns at +26, both indexed by field number minus one.
size_t PageAt(int slot) {
  return 0x055 + static_cast<size_t>(slot - 1) * 89;
}

// The record of TwoPages(), written out byte by byte at the offsets the
// utility reads.
CommRecordBytes TwoPagesBytes(bool unlocked, vpc::FarPtr buffer) {
  // Starting from zeros makes every byte not set below an expected zero, so a comparison with this
  // record also catches values written to the wrong place.
  CommRecordBytes b{};
  // The far pointer is stored offset first, low byte first: 0A00:1234 becomes 34 12 00 0A.
  b[0x00A] = static_cast<uint8_t>(buffer.offset);
  b[0x00B] = static_cast<uint8_t>(buffer.offset >> 8);
  b[0x00C] = static_cast<uint8_t>(buffer.segment);
  b[0x00D] = static_cast<uint8_t>(buffer.segment >> 8);
  b[0x00E] = unlocked ? 1 : 0;
  PutText(b, 0x010, "AB");
  PutText(b, 0x015, "C:\\DATA\\");
  PutText(b, 0x034, "D:\\");
  b[0x053] = 1;
  b[0x054] = 76;
  PutText(b, PageAt(2), "MAIN");
  b[PageAt(2) + 5 + 0] = 5;
  b[PageAt(2) + 26 + 0] = 20;
  b[PageAt(2) + 5 + 20] = 133;
  b[PageAt(2) + 26 + 20] = 7;
  PutText(b, PageAt(9), "HELP");
  b[PageAt(9) + 5 + 2] = 24;
  b[PageAt(9) + 26 + 2] = 79;
  return b;
}

// The first byte at which two records differ, for a readable failure.
std::string FirstDifference(const CommRecordBytes& got, const CommRecordBytes& want) {
  // Stops at the first mismatch, so a shifted layout is reported where the shift begins. Equal
  // records give an empty string, which is what the callers compare with.
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      return "offset " + std::to_string(i) + ": got " + std::to_string(got[i]) + ", want " +
             std::to_string(want[i]);
    }
  }
  return "";
}

TEST(InstructorCore, BuildCommRecordPutsEveryValueAtItsOffset) {
  for (bool unlocked : {false, true}) {
    // All the nonzero parts of this pointer differ, so swapped bytes or a swapped segment and
    // offset would show. The buffer the core uses itself has offset 0 and could not reveal that.
    const vpc::FarPtr buffer{0x0A00, 0x1234};
    const CommRecordBytes got = CommRecordToBytes(BuildCommRecord(TwoPages(), unlocked, buffer));
    EXPECT_EQ(FirstDifference(got, TwoPagesBytes(unlocked, buffer)), "") << "unlocked " << unlocked;
  }
}

TEST(InstructorCore, ServesItsRecordWithThePageImageBufferAndTheLockItWasGiven) {
  const InstructorCore core(TwoPages(), false);
  EXPECT_EQ(FirstDifference(CommRecordToBytes(core.record()),
                            TwoPagesBytes(false, {vantorel::link::kPageImageSegment, 0})),
            "");
  EXPECT_TRUE(core.enabled());
}

TEST(InstructorCore, InstallCheckAnswersOnlyItsOwnIdentity) {
  const InstructorCore core(TwoPages(), true);
  EXPECT_EQ(core.InstallCheck(vantorel::multiplex::kInstructorIdentity), kId);
  // A near miss in the eighth letter and the same word in lower case both get no answer, so the
  // match covers the whole identity and its case.
  EXPECT_EQ(core.InstallCheck({'V', 'A', 'N', 'T', 'O', 'R', 'E', 'X'}), std::nullopt);
  EXPECT_EQ(core.InstallCheck({'v', 'a', 'n', 't', 'o', 'r', 'e', 'l'}), std::nullopt);
}

// Offsets of bytes a caller may scribble on that are not its to change.
constexpr size_t kNotTheCallersBytes[] = {0x000, 0x00A, 0x00E, 0x011, 0x016, 0x035, 0x053,
                                          0x054, 0x056, 0x05A, 0x05B, 0x376, 0x378, 0x37D};

TEST(InstructorCore, ExchangeHandsOutTheRecordThenTakesBackOnlyTheTwoFlags) {
  InstructorCore core(TwoPages(), false);
  const CommRecordBytes original = CommRecordToBytes(core.record());
  InstructorSession session;

  CommRecordBytes buffer{};
  // The flag is set before the first call and must come back as the record's own 0. If a first
  // call took flags back, whatever an unfilled buffer held would end up in the record.
  buffer[0x00F] = 1;  // a first call takes nothing back
  ASSERT_EQ(core.Exchange(session, kId, buffer), 0);
  EXPECT_EQ(FirstDifference(buffer, original), "");
  EXPECT_TRUE(session.mid_pair);

  buffer[0x00F] = 1;  // ViewerMark
  buffer[0x377] = 1;  // SignalAcknowledged
  // XOR with a nonzero value changes a byte whatever it held, so each of these offsets really
  // differs from the record when the second call reads the buffer. The full comparison below then
  // shows that only 0x00F and 0x377 were taken.
  for (size_t at : kNotTheCallersBytes) buffer[at] ^= 0x5A;
  ASSERT_EQ(core.Exchange(session, kId, buffer), 0);
  EXPECT_FALSE(session.mid_pair);
  CommRecordBytes want = original;
  want[0x00F] = 1;
  want[0x377] = 1;
  EXPECT_EQ(FirstDifference(CommRecordToBytes(core.record()), want), "");
  EXPECT_EQ(FirstDifference(buffer, want), "") << "the second call hands the record out again";

  // The next pair starts again with a call that only hands out.
  buffer[0x00F] = 0;
  buffer[0x377] = 0;
  // This is the third call, so it opens a new pair: the zeros just written are ignored, both flags
  // stay 1 in the record, and the buffer is filled with those ones again.
  ASSERT_EQ(core.Exchange(session, kId, buffer), 0);
  EXPECT_EQ(core.record().ViewerMark, 1);
  EXPECT_EQ(core.record().SignalAcknowledged, 1);
  // Only ViewerMark is cleared here. The buffer still has SignalAcknowledged at 1 from the call
  // before, so the closing call stores 0 and 1: the flags are copied as they stand, not merged
  // with their old values.
  buffer[0x00F] = 0;
  ASSERT_EQ(core.Exchange(session, kId, buffer), 0);
  EXPECT_EQ(core.record().ViewerMark, 0);
  EXPECT_EQ(core.record().SignalAcknowledged, 1);
}

TEST(InstructorCore, AHandBackEndsThePairWhetherItsFirstCallWasARecordReadOrAnExchange) {
  for (const bool first_was_exchange : {false, true}) {
    SCOPED_TRACE(first_was_exchange ? "after an exchange" : "after a read of the record");
    InstructorCore core(TwoPages(), true);
    const CommRecordBytes original = CommRecordToBytes(core.record());
    InstructorSession session;
    CommRecordBytes buffer{};
    // Without the exchange the session is not mid-pair and the buffer is still zeros. HandBack
    // must take the two flags all the same, and must not let the otherwise empty buffer replace
    // the record.
    if (first_was_exchange) {
      ASSERT_EQ(core.Exchange(session, kId, buffer), 0);
    }
    buffer[0x00F] = 1;
    buffer[0x377] = 1;
    for (size_t at : kNotTheCallersBytes) buffer[at] ^= 0x5A;
    ASSERT_EQ(core.HandBack(session, kId, buffer), 0);
    EXPECT_FALSE(session.mid_pair);
    CommRecordBytes want = original;
    want[0x00F] = 1;
    want[0x377] = 1;
    EXPECT_EQ(FirstDifference(CommRecordToBytes(core.record()), want), "");
    // The next exchange is the first of a pair: it takes nothing back.
    buffer[0x00F] = 0;
    // Had HandBack left the session mid-pair, this call would count as the closing one and store
    // the 0 just written, and ViewerMark would drop from 1 to 0.
    ASSERT_EQ(core.Exchange(session, kId, buffer), 0);
    EXPECT_EQ(core.record().ViewerMark, 1);
  }
  InstructorCore core(TwoPages(), true);
  InstructorSession session;
  CommRecordBytes buffer{};
  buffer[0x00F] = 1;
  // The id is checked before anything is taken: the flag set in the buffer does not reach the
  // record, and the session's place in its pair stays as it was.
  EXPECT_EQ(core.HandBack(session, kId + 1, buffer), InstructorCore::kUnknownId);
  EXPECT_FALSE(session.mid_pair);
  EXPECT_EQ(core.record().ViewerMark, 0);
}

TEST(InstructorCore, SessionThatVanishesMidPairChangesNothingForTheNext) {
  InstructorCore core(TwoPages(), true);
  const CommRecordBytes original = CommRecordToBytes(core.record());
  {
    // The session goes out of scope after one exchange, with no second call and no EndSession. The
    // place in the pair is kept in the session, not in the core, so it goes with it.
    InstructorSession gone;
    CommRecordBytes buffer{};
    ASSERT_EQ(core.Exchange(gone, kId, buffer), 0);
    buffer[0x00F] = 1;
    buffer[0x377] = 1;
  }
  InstructorSession next;
  CommRecordBytes buffer{};
  buffer[0x00F] = 1;
  buffer[0x377] = 1;
  // For a new session this is a first call. If the core remembered the unfinished pair, it would
  // take the two ones from this buffer into the record.
  ASSERT_EQ(core.Exchange(next, kId, buffer), 0);
  EXPECT_EQ(FirstDifference(buffer, original), "");
  EXPECT_EQ(FirstDifference(CommRecordToBytes(core.record()), original), "");
}

TEST(InstructorCore, WrongIdIsRefusedAndChangesNothing) {
  InstructorCore core(TwoPages(), false);
  const CommRecordBytes original = CommRecordToBytes(core.record());
  InstructorSession session;
  CommRecordBytes buffer{};
  buffer[0x00F] = 7;
  EXPECT_EQ(core.Exchange(session, kId + 1, buffer), InstructorCore::kUnknownId);
  EXPECT_EQ(buffer[0x00F], 7) << "a refused call leaves the caller's buffer";
  EXPECT_FALSE(session.mid_pair);
  // A refusal is tried in each direction: Disable while enabled, then Enable while disabled. In
  // the other order a refused call that acted anyway would leave the same state and go unseen.
  EXPECT_EQ(core.Disable(session, 0), InstructorCore::kUnknownId);
  EXPECT_TRUE(core.enabled());
  ASSERT_EQ(core.Disable(session, kId), 0);
  EXPECT_EQ(core.Enable(session, 0x5453), InstructorCore::kUnknownId);
  EXPECT_FALSE(core.enabled());
  EXPECT_EQ(core.Enable(session, kId), 0);
  EXPECT_TRUE(core.enabled());
  EXPECT_EQ(FirstDifference(CommRecordToBytes(core.record()), original), "");
}

// The sessions of several utilities at once, each a step and the state it
// leaves: a disable is its session's, and ends with that session's enable
// or with the session itself.
TEST(InstructorCore, TheInstructorIsDisabledWhileAnyLiveSessionHoldsADisable) {
  InstructorCore core(TwoPages(), true);
  // One session can disable twice, one only disables and then ends, and one never disables, so
  // that the core has to tell whose disable is still in force.
  InstructorSession a, b, c;
  struct Step {
    const char* what;
    std::function<void()> act;
    // The state expected after the step, given all the steps before it. The rows share one core
    // and cannot be reordered or run alone.
    bool enabled;
  };
  const Step steps[] = {
      {"a disables", [&] { EXPECT_EQ(core.Disable(a, kId), 0); }, false},
      {"a disables again", [&] { EXPECT_EQ(core.Disable(a, kId), 0); }, false},
      {"b disables", [&] { EXPECT_EQ(core.Disable(b, kId), 0); }, false},
      {"c, which never disabled, enables", [&] { EXPECT_EQ(core.Enable(c, kId), 0); }, false},
      {"c ends", [&] { core.EndSession(c); }, false},
      {"a enables once", [&] { EXPECT_EQ(core.Enable(a, kId), 0); }, false},
      {"b enables with a wrong id", [&] { core.Enable(b, kId + 1); }, false},
      {"b ends without an enable", [&] { core.EndSession(b); }, true},
      {"b ends again", [&] { core.EndSession(b); }, true},
      {"a disables", [&] { EXPECT_EQ(core.Disable(a, kId), 0); }, false},
      {"a ends in its editor", [&] { core.EndSession(a); }, true},
      {"a enables after its end", [&] { EXPECT_EQ(core.Enable(a, kId), 0); }, true},
  };
  // The second disable by a shows that a disable is held, not counted. After a's single enable
  // only b still holds one, so b's end enables the Instructor; with a count, a would have one left
  // and it would stay disabled.
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(core.enabled(), step.enabled) << "after: " << step.what;
    // Searching backwards from position 0 can match only at the start of the text, so the result
    // is 0 exactly when the status begins with these words.
    EXPECT_EQ(
        core.StatusText().rfind(
            std::string("Instructor resident: ") + (step.enabled ? "enabled" : "disabled"), 0),
        0u)
        << "after: " << step.what;
  }
  const CommRecordBytes before = CommRecordToBytes(core.record());
  core.EndSession(a);
  EXPECT_EQ(FirstDifference(CommRecordToBytes(core.record()), before), "")
      << "an ended session leaves the record as it was";
}

TEST(InstructorCore, ReloadReplacesPagesAndDirectoriesButKeepsLockEnabledStateAndFlags) {
  InstructorCore core(TwoPages(), false);
  InstructorSession session;
  // The disable is left in force and its session stays alive through the reload, so the disabled
  // state afterwards can only have been carried over.
  ASSERT_EQ(core.Disable(session, kId), 0);
  core.Signal();
  CommRecordBytes buffer{};
  // Two exchanges are needed to get the flags into the record: the first only fills the buffer,
  // and the second takes the ones written in between.
  ASSERT_EQ(core.Exchange(session, kId, buffer), 0);
  buffer[0x00F] = 1;
  buffer[0x377] = 1;
  ASSERT_EQ(core.Exchange(session, kId, buffer), 0);

  // The new schema names no ram directory and neither of the old pages, so what it leaves out must
  // become empty rather than keep its old value. Its field 2 goes to index 1 of the row and column
  // arrays.
  core.Reload(test::ParsedSchema("prefix ZZ\ndisk E:\\\ntitle 3 4\npage 5 EDIT\nfield 2 8 9\n"));
  const vantorel::records::CommRecord& r = core.record();
  EXPECT_EQ(r.Unlocked, 0);
  EXPECT_FALSE(core.enabled());
  EXPECT_EQ(r.ViewerMark, 1);
  EXPECT_EQ(r.InstructorSignal, 1);
  EXPECT_EQ(r.SignalAcknowledged, 1);
  EXPECT_EQ(r.FilePrefix.Str(), "ZZ");
  EXPECT_EQ(r.DiskDirectory.Str(), "E:\\");
  EXPECT_EQ(r.RamDirectory.Str(), "");
  EXPECT_EQ(r.TitleRow, 3);
  EXPECT_EQ(r.TitleColumn, 4);
  EXPECT_EQ(r.Page(5).PageTitle.Str(), "EDIT");
  EXPECT_EQ(r.Page(5).FieldRow[1], 8);
  EXPECT_EQ(r.Page(5).FieldColumn[1], 9);
  const CommRecordBytes bytes = CommRecordToBytes(r);
  for (int slot : {2, 9}) {
    // All 89 bytes of each dropped slot are checked, not just the title, since rows and columns
    // left behind would still be in the record the utility reads.
    for (size_t i = 0; i < 89; ++i) {
      ASSERT_EQ(bytes[PageAt(slot) + i], 0) << "slot " << slot << " byte " << i;
    }
  }
  EXPECT_EQ(r.PageImageBuffer.Get().segment, vantorel::link::kPageImageSegment);
}

TEST(InstructorCore, StatusTextShowsStatePlacesFlagsAndEveryPage) {
  InstructorCore core(TwoPages(), false);
  core.Signal();
  const std::string text = core.StatusText();
  for (const char* line :
       {"Instructor resident: enabled, locked for trainee use\n",
        "prefix \"AB\", disk \"C:\\DATA\\\", ram \"D:\\\"\n",
        "page title at row 1, column 76; page image buffer at 0A00:0000\n",
        "ViewerMark 0, InstructorSignal 1, SignalAcknowledged 0\n",
        "page 2 MAIN: field 1 at 5,20; field 21 at 133,7\n", "page 9 HELP: field 3 at 24,79\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
  }
  // Pages the schema does not define are left out of the status, not listed as empty.
  EXPECT_EQ(text.find("page 1 "), std::string::npos) << text;
}

// `status` prints the record's texts on the caller's terminal: whatever
// reached the record, no byte of it may steer that terminal.
TEST(InstructorCore, StatusTextShowsControlBytesOfTheRecordEscaped) {
  Schema schema = TwoPages();
  schema.prefix = "A\x1b";
  schema.disk = "\x1b]0;owned\x07";
  // The literal is split because a hex escape takes every hex digit that follows: joined up, it
  // would read as \x9b2 and not as the byte 9B followed by "2J".
  schema.ram =
      "D:\x9b"
      "2J";
  // Pages are indexed from 0 here, so index 1 is page 2, which TwoPages() has defined.
  schema.pages[1]->title = "M\x7f";
  const std::string text = InstructorCore(schema, true).StatusText();
  // Newlines are allowed because the status itself has several lines. The casts matter where char
  // is signed: 0x9B would then be negative and never equal 0x9b. That byte is the one-byte form of
  // ESC [ on terminals that accept 8-bit controls.
  for (const char c : text) {
    EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f ||
                 static_cast<unsigned char>(c) == 0x9b)
        << "raw byte " << static_cast<int>(static_cast<unsigned char>(c)) << " in:\n"
        << text;
  }
  for (const char* shown : {"prefix \"A\\x1B\", disk \"\\x1B]0;owned\\x07\", ram \"D:\\x9B2J\"\n",
                            "page 2 M\\x7F: field 1 at 5,20"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << " in:\n" << text;
  }
}

// The Instructor on the virtual PC's interrupt 2Fh.
class InstructorMultiplex : public testing::Test {
 protected:
  static constexpr uint16_t kSegment = vpc::memory_map::kProgramDataSegment;

  // The handler is put in front of whatever already serves the interrupt, so a test that wants an
  // earlier handler must set it first. The fixture keeps a share of the Instructor to look at its
  // core and its list of calls.
  void Install() {
    instructor_ = std::make_shared<InProcessInstructor>(TwoPages(), true);
    vantorel::link::InstallResident(pc(), instructor_);
  }
  vpc::Pc& pc() { return pc_.pc(); }

  // DS:SI points at the identity and ES:DI at the record for every function, whether it reads them
  // or not. The result holds the registers as the handlers left them, so a call nobody answers
  // returns the values passed in.
  vpc::Registers Call(uint16_t ax, uint16_t bx, uint16_t cx = 0) {
    vpc::Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.ds = kSegment;
    r.si = vantorel::link::kIdentityOffset;
    r.es = kSegment;
    r.di = record_offset_;
    pc().interrupts().Call(vpc::kMultiplexInterrupt, r);
    return r;
  }
  // Call() only points at the identity and does not write it, so this must run before an install
  // check.
  void PutIdentity(const vantorel::multiplex::Identity& identity) {
    for (size_t i = 0; i < identity.size(); ++i) {
      pc().memory().Write8(
          vpc::FarPtr{kSegment, static_cast<uint16_t>(vantorel::link::kIdentityOffset + i)},
          identity[i]);
    }
  }
  // Offsets are added to the far pointer within its segment, so this follows a record that wraps:
  // with the record at 0xFF00, byte 0x100 is at offset 0.
  uint8_t RecordByte(size_t at) {
    return pc().memory().Read8(vpc::FarPtr{kSegment, record_offset_} + static_cast<uint16_t>(at));
  }
  void SetRecordByte(size_t at, uint8_t value) {
    pc().memory().Write8(vpc::FarPtr{kSegment, record_offset_} + static_cast<uint16_t>(at), value);
  }
  CommRecordBytes RecordInMemory() {
    CommRecordBytes bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = RecordByte(i);
    return bytes;
  }

  vpc::HeadlessPc pc_;
  std::shared_ptr<InProcessInstructor> instructor_;
  uint16_t record_offset_ = vantorel::link::kCommRecordOffset;
};

TEST_F(InstructorMultiplex, InstallCheckOfItsIdentityAnswersResidentAndTheId) {
  Install();
  PutIdentity(vantorel::multiplex::kInstructorIdentity);
  const vpc::Registers r =
      Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kInstallCheck, 0x77);
  EXPECT_EQ(r.ax, vantorel::multiplex::kResident);
  EXPECT_EQ(r.cx, kId);
}

TEST_F(InstructorMultiplex, InstallCheckOfAnotherIdentityLeavesTheRegisters) {
  Install();
  PutIdentity({'V', 'A', 'N', 'T', 'O', 'R', 'E', 'X'});
  const vpc::Registers r =
      Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kInstallCheck, 0x77);
  EXPECT_EQ(r.ax, vantorel::multiplex::kInterfaceAx);
  EXPECT_EQ(r.cx, 0x77);
}

TEST_F(InstructorMultiplex, InstallCheckWithNothingResidentLeavesTheRegisters) {
  PutIdentity(vantorel::multiplex::kInstructorIdentity);
  const vpc::Registers r =
      Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kInstallCheck, 0x77);
  EXPECT_EQ(r.ax, vantorel::multiplex::kInterfaceAx);
  EXPECT_EQ(r.cx, 0x77);
}

TEST_F(InstructorMultiplex, CallsNotForTheInstructorGoDownTheChainToAnEarlierHandler) {
  std::vector<vpc::Registers> earlier;
  // This has to come before Install(), which takes the handler it finds as the next in the chain.
  // The value put in DX proves that a call got this far and that its registers came back to the
  // caller.
  pc().interrupts().Set(vpc::kMultiplexInterrupt, [&](vpc::Registers& r) {
    earlier.push_back(r);
    r.dx = 0xEA51;
  });
  Install();
  PutIdentity(vantorel::multiplex::kInstructorIdentity);
  ASSERT_EQ(Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kInstallCheck).cx, kId);
  ASSERT_TRUE(earlier.empty());

  struct Case {
    uint16_t ax, bx, cx;
  };
  const Case passed_on[] = {
      {vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kEnable, kId + 1},
      {vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kDisable, 0},
      {vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kCallUser, 0x5453},
      {vantorel::multiplex::kInterfaceAx, 0x30, kId},  // no such function
      {0x1600, vantorel::multiplex::kEnable, kId},     // another interface
  };
  for (const Case& c : passed_on) {
    // Byte 0 of the record is set so that a user call with a wrong id would show if it wrote the
    // record to memory.
    SetRecordByte(0, 0xCC);
    const vpc::Registers r = Call(c.ax, c.bx, c.cx);
    // c is a reference into the array, so the subtraction gives the case's index: after the first
    // case one call must have been passed down, after the fifth five. A call passed on twice would
    // fail here too.
    ASSERT_EQ(earlier.size(), static_cast<size_t>(&c - passed_on) + 1)
        << "ax " << c.ax << " bx " << c.bx << " cx " << c.cx;
    EXPECT_EQ(earlier.back().ax, c.ax);
    EXPECT_EQ(earlier.back().bx, c.bx);
    EXPECT_EQ(earlier.back().cx, c.cx);
    EXPECT_EQ(r.dx, 0xEA51);
    EXPECT_EQ(r.ax, c.ax);
    EXPECT_EQ(RecordByte(0), 0xCC);
  }
  // The install check above is not in this list, which holds the calls that reached the Instructor
  // by id. None of the five did.
  EXPECT_TRUE(instructor_->calls().empty());
  EXPECT_TRUE(instructor_->core().enabled());

  PutIdentity({'O', 'T', 'H', 'E', 'R', ' ', ' ', ' '});
  Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kInstallCheck);
  EXPECT_EQ(earlier.size(), std::size(passed_on) + 1) << "another program's check goes on down";
}

TEST_F(InstructorMultiplex, EnableAndDisableReachTheInstructor) {
  Install();
  PutIdentity(vantorel::multiplex::kInstructorIdentity);
  ASSERT_EQ(Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kInstallCheck).cx, kId);
  EXPECT_EQ(Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kDisable, kId).ax, 0);
  EXPECT_FALSE(instructor_->core().enabled());
  EXPECT_EQ(Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kEnable, kId).ax, 0);
  EXPECT_TRUE(instructor_->core().enabled());
  EXPECT_EQ(instructor_->calls(),
            (std::vector<uint16_t>{vantorel::multiplex::kDisable, vantorel::multiplex::kEnable}));
}

TEST_F(InstructorMultiplex, UserProcedureReadsAndWritesTheRecordAtEsDi) {
  // A record near the segment's end wraps to its start, as on the PC.
  for (uint16_t offset : {vantorel::link::kCommRecordOffset, uint16_t{0xFF00}}) {
    SCOPED_TRACE(offset);
    record_offset_ = offset;
    // Each round puts a new Instructor in front of the last one, so the flags start at 0 and the
    // next user call is the first of a pair.
    Install();
    PutIdentity(vantorel::multiplex::kInstructorIdentity);
    ASSERT_EQ(Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kInstallCheck).cx, kId);
    const CommRecordBytes served = CommRecordToBytes(instructor_->core().record());

    // The first call of the pair fills memory from the record and takes nothing back; the changes
    // below count only because a second call follows.
    ASSERT_EQ(Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kCallUser, kId).ax, 0);
    EXPECT_EQ(FirstDifference(RecordInMemory(), served), "");

    SetRecordByte(0x00F, 1);
    SetRecordByte(0x377, 1);
    // The title row is not the caller's to change: the 9 is ignored, and the second call writes
    // the Instructor's 1 over it.
    SetRecordByte(0x053, 9);
    ASSERT_EQ(Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kCallUser, kId).ax, 0);
    EXPECT_EQ(instructor_->core().record().ViewerMark, 1);
    EXPECT_EQ(instructor_->core().record().SignalAcknowledged, 1);
    EXPECT_EQ(instructor_->core().record().TitleRow, 1);
    EXPECT_EQ(RecordByte(0x053), 1) << "the record handed back is the Instructor's";
    EXPECT_EQ(RecordByte(0x00F), 1);
  }
  // Page 9's title, 0x100 bytes past the wrap.
  const size_t title = PageAt(9) + 1;
  // The title starts at PageAt(9) + 1 = 0x31E, and 0xFF00 + 0x31E wraps to 0x21E. Reading that
  // address directly checks the wrap without the pointer addition that RecordByte relies on.
  EXPECT_EQ(pc_.pc().memory().Read8(vpc::FarPtr{kSegment, static_cast<uint16_t>(title - 0x100)}),
            'H');
}

TEST_F(InstructorMultiplex, FailedUserCallAnswersItsStatusAndLeavesMemory) {
  Install();
  // The failure covers the first user call only; the second, at the end of the test, goes through.
  instructor_->FailUserCall(1, vantorel::multiplex::kLinkFailed);
  PutIdentity(vantorel::multiplex::kInstructorIdentity);
  ASSERT_EQ(Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kInstallCheck).cx, kId);
  // Offset 0x010 holds the prefix's length, which a record written to memory would set to 2. The
  // 0xEE still there after the failed call shows that nothing was copied.
  SetRecordByte(0x010, 0xEE);
  EXPECT_EQ(Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kCallUser, kId).ax,
            vantorel::multiplex::kLinkFailed);
  EXPECT_EQ(RecordByte(0x010), 0xEE);
  EXPECT_EQ(Call(vantorel::multiplex::kInterfaceAx, vantorel::multiplex::kCallUser, kId).ax, 0);
  EXPECT_EQ(RecordByte(0x010), 2);  // the prefix "AB"
}

}  // namespace
}  // namespace vantorel::vli

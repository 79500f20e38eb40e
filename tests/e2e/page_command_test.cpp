// VLU.EXE PAGE in a terminal beside the real Instructor: paging through the
// recorded pages, the field steps, Alt-E into the help editor with the file
// saved, a reload that drops the page being shown, and the Instructor's
// signal acknowledged; each time the terminal is left as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_paths.hpp"
#include "records/help_text_record.hpp"
#include "records/page_screen_file.hpp"
#include "resident_instructor.hpp"
#include "support/help_file_on_disk.hpp"
#include "support/test_schema.hpp"

namespace vantorel::test {
namespace {

using std::chrono::seconds;

constexpr const char* kBanner =
    " Vantorel____Vantorel____Vantorel____Vantorel____Vantorel____Vantorel";

// The page screens lie in DATA\; the RAM directory holds none.
const std::string kSchema = test::SchemaOf("DATA\\", "NORAM\\",
                                           "page 1 MAIN\n"
                                           "field 1 5 20\n"
                                           "field 2 8 40\n"
                                           "page 4 CUST\n"
                                           "field 2 7 30\n");

const std::string kMainDropped = test::SchemaOf("DATA\\", "NORAM\\",
                                                "page 4 CUST\n"
                                                "field 2 7 30\n");

// A recorded page: its name in words on row 3, its title where the
// application shows it.
void WritePageFile(const std::filesystem::path& folder, const std::string& title) {
  std::vector<uint8_t> image(25 * 80 * 2);
  for (size_t i = 0; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = 0x17;
  }
  const std::string words = "The " + title + " page";
  for (size_t i = 0; i < words.size(); ++i) image[2 * (2 * 80 + 10 + i)] = words[i];
  for (size_t i = 0; i < title.size(); ++i) image[2 * (75 + i)] = title[i];
  const std::vector<uint8_t> bytes = vantorel::records::PageScreenFileBytes(image, 3);
  std::ofstream(folder / ("AB" + title + ".SCR"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The Instructor with the two pages' files in its folder's DATA\.
struct PageRun {
  PageRun() : data(std::filesystem::path(instructor.folder()) / "DATA") {
    std::filesystem::create_directory(data);
    WritePageFile(data, "MAIN");
    WritePageFile(data, "CUST");
  }
  ResidentInstructorFixture instructor{kSchema};
  std::filesystem::path data;
};

bool CursorAt(const PtyTerminal& t, int row, int col) {
  return t.CursorNow().row == row - 1 && t.CursorNow().col == col - 1;
}

// Starts `VLU.EXE PAGE` and waits for the first page behind the title screen.
void StartViewing(PtyTerminal& t) {
  ASSERT_TRUE(t.WaitForText(kBanner));
  t.Type("\r");  // ends the title screen
  ASSERT_TRUE(t.WaitForText("The MAIN page", seconds(10)));
}

// Esc, Esc in the key list and Y: the program ends, the terminal as before.
void LeaveAndCheckTheTerminal(PtyTerminal& t) {
  ASSERT_NO_FATAL_FAILURE(LeavePageViewing(t));
  ASSERT_TRUE(ExitedWith(t.WaitExit(seconds(10)), 0));
  ExpectTerminalGivenBack(t);
  // The empty terminal the program started in, the cursor where it stood.
  for (int row = 0; row < 25; ++row) {
    EXPECT_TRUE(t.RowText(row).find_first_not_of(' ') == std::string::npos) << row;
  }
  EXPECT_TRUE(CursorAt(t, 1, 1));
}

TEST(PageCommandInTerminal, PagesFieldsAndAltEIntoTheEditor) {
  PageRun r;
  PtyTerminal t(r.instructor.Utility({"page"}));
  StartViewing(t);
  EXPECT_TRUE(t.WaitUntil([&] { return CursorAt(t, 5, 20); }));
  EXPECT_EQ(t.RowText(0).substr(75, 4), "MAIN");

  // Tab steps round the fields, the cursor where each one is.
  t.Type("\t");
  EXPECT_TRUE(t.WaitUntil([&] { return CursorAt(t, 8, 40); }));
  t.Type("\t");
  EXPECT_TRUE(t.WaitUntil([&] { return CursorAt(t, 5, 20); }));
  // PgDn and PgUp page through.
  t.Type("\x1b[6~");
  ASSERT_TRUE(t.WaitForText("The CUST page"));
  EXPECT_TRUE(t.WaitUntil([&] { return CursorAt(t, 7, 30); }));
  t.Type("\x1b[5~");
  ASSERT_TRUE(t.WaitForText("The MAIN page"));
  EXPECT_TRUE(t.WaitUntil([&] { return CursorAt(t, 5, 20); }));

  // Alt-E on the first field: a new help file, edited while the Instructor
  // is disabled, saved.
  t.Type(
      "\x1b"
      "e");
  ASSERT_TRUE(t.WaitForText("Do you wish to initialize"));
  t.Type("y");
  ASSERT_TRUE(t.WaitForText("Press `Esc' key for HELP"));
  EXPECT_TRUE(Contains(r.instructor.Run({"status"}).output, "Instructor resident: disabled"));
  t.Type("Tip");
  ASSERT_TRUE(t.WaitForText("Tip file."));
  t.Type("\x1bx");  // Alt-X
  ASSERT_TRUE(t.WaitForText("COLOR ATTRIBUTES"));
  t.Type("y");
  const std::filesystem::path help_file = r.data / "ABMAIN.H01";
  ASSERT_TRUE(t.WaitUntil([&] { return std::filesystem::exists(help_file); }));
  EXPECT_TRUE(t.WaitForText("The MAIN page"));
  EXPECT_TRUE(Contains(r.instructor.Run({"status"}).output, "Instructor resident: enabled"));
  namespace records = vantorel::records;
  const std::optional<records::HelpTextRecord> saved = test::HelpFileOnDisk(help_file);
  ASSERT_TRUE(saved.has_value()) << "not one help text record: " << help_file;
  const records::HelpTextRecord& record = *saved;
  EXPECT_TRUE(records::IsSoundHelpTextRecord(record));
  EXPECT_EQ(record.Lines[0].View(), "Tip file.");

  LeaveAndCheckTheTerminal(t);
}

TEST(PageCommandInTerminal, AReloadThatDropsTheShownPageTurnsTheNextKeyIntoTheKeyList) {
  PageRun r;
  PtyTerminal t(r.instructor.Utility({"page"}));
  StartViewing(t);
  std::ofstream(std::filesystem::path(r.instructor.folder()) / "TEST.SCH") << kMainDropped;
  const InstructorRun reloaded = r.instructor.Run({"reload"});
  ASSERT_EQ(reloaded.code, 0) << reloaded.output;

  t.Type("\t");
  ASSERT_TRUE(t.WaitForText("Quit PAGE viewing."));
  // PgDn in the key list goes on to the page that is left.
  t.Type("\x1b[6~");
  ASSERT_TRUE(t.WaitForText("The CUST page"));
  LeaveAndCheckTheTerminal(t);
}

TEST(PageCommandInTerminal, TheInstructorsSignalIsAcknowledgedWithTheNextKey) {
  PageRun r;
  PtyTerminal t(r.instructor.Utility({"page"}));
  StartViewing(t);
  EXPECT_TRUE(
      Contains(r.instructor.Run({"status"}).output, "InstructorSignal 0, SignalAcknowledged 0"));
  ASSERT_EQ(r.instructor.Run({"signal"}).code, 0);
  EXPECT_TRUE(
      Contains(r.instructor.Run({"status"}).output, "InstructorSignal 1, SignalAcknowledged 0"));

  t.Type("\t");
  EXPECT_TRUE(t.WaitUntil([&] { return CursorAt(t, 8, 40); }));
  EXPECT_TRUE(t.WaitUntil([&] {
    return Contains(r.instructor.Run({"status"}).output,
                    "ViewerMark 1, InstructorSignal 1, SignalAcknowledged 1");
  }));
  LeaveAndCheckTheTerminal(t);
}

// Key after key, each after a change the Instructor made: the viewer's
// record is the Instructor's as it stands at every key, and every hand-back
// before it is applied.
TEST(PageCommandInTerminal, EachKeySeesWhatTheInstructorChangedJustBeforeIt) {
  PageRun r;
  PtyTerminal t(r.instructor.Utility({"page"}));
  StartViewing(t);
  const std::filesystem::path schema = std::filesystem::path(r.instructor.folder()) / "TEST.SCH";
  t.Type("\t");
  EXPECT_TRUE(t.WaitUntil([&] { return CursorAt(t, 8, 40); }));
  ASSERT_EQ(r.instructor.Run({"signal"}).code, 0);
  t.Type("\t");
  EXPECT_TRUE(t.WaitUntil([&] { return CursorAt(t, 5, 20); }));
  EXPECT_TRUE(t.WaitUntil([&] {
    return Contains(r.instructor.Run({"status"}).output,
                    "ViewerMark 1, InstructorSignal 1, SignalAcknowledged 1");
  }));
  // MAIN goes: the next key is the key list; it comes back with a field
  // moved, and the next page down is MAIN again, its field where the reload put it.
  std::ofstream(schema) << kMainDropped;
  ASSERT_EQ(r.instructor.Run({"reload"}).code, 0);
  t.Type("\t");
  ASSERT_TRUE(t.WaitForText("Quit PAGE viewing."));
  t.Type("\x1b[6~");
  ASSERT_TRUE(t.WaitForText("The CUST page"));
  std::ofstream(schema) << test::SchemaOf("DATA\\", "NORAM\\",
                                          "page 4 CUST\n"
                                          "field 2 7 30\n"
                                          "page 6 MAIN\n"
                                          "field 1 12 33\n");
  ASSERT_EQ(r.instructor.Run({"reload"}).code, 0);
  t.Type("\x1b[6~");
  ASSERT_TRUE(t.WaitForText("The MAIN page"));
  EXPECT_TRUE(t.WaitUntil([&] { return CursorAt(t, 12, 33); }));
  LeaveAndCheckTheTerminal(t);
}

TEST(PageCommandInTerminal, AnInstructorStoppedBetweenTwoKeysFailsTheNextExchange) {
  PageRun r;
  PtyTerminal t(r.instructor.Utility({"page"}));
  StartViewing(t);
  ASSERT_EQ(r.instructor.Run({"stop"}).code, 0);
  t.Type("\t");
  ASSERT_TRUE(t.WaitForText("Error during schema communication."));
  // The box beeps before it reads its key and drops one typed meanwhile; a
  // Space more is nothing to the viewer.
  const auto box_shown = [&] {
    for (int row = 0; row < 25; ++row) {
      if (Contains(t.RowText(row), "Press any key")) return true;
    }
    return false;
  };
  for (int attempt = 0; attempt < 5 && box_shown(); ++attempt) {
    t.Type(" ");
    static_cast<void>(t.WaitUntil([&] { return !box_shown(); }, std::chrono::seconds(1)));
  }
  ASSERT_FALSE(box_shown());

  // The key is still handled, and no exchange is tried again.
  EXPECT_TRUE(t.WaitUntil([&] { return CursorAt(t, 8, 40); }));
  t.Type("\t");
  EXPECT_TRUE(t.WaitUntil([&] { return CursorAt(t, 5, 20); }));
  LeaveAndCheckTheTerminal(t);
}

}  // namespace
}  // namespace vantorel::test

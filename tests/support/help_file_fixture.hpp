#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/help_text_record.hpp"
#include "screen/screen.hpp"
#include "shell/checked_files.hpp"
#include "shell/message_box.hpp"
#include "shell/program_data.hpp"
#include "support/dos_fixture.hpp"
#include "support/help_file_on_disk.hpp"
#include "support/pages_fixture.hpp"

namespace vantorel::test {
using namespace vantorel::vlu;

// The utility's services with the help directory T:\ and the help file
// ABMAIN.H07, the cursor on row 3 (so a box placed against it has its top
// row at 9), and helpers that read and write that file and the run's help
// text record.
struct HelpFileFixture : PagesFixture {
  static constexpr std::string_view kName = "ABMAIN.H07";

  HelpFileFixture() {
    services().config.HelpDirectory.Assign("T:\\");
    help_editor().HelpFileName.Assign(kName);
    services().screen.cursor().SetPos(3, 5);
    pc.ShootBeforeEachKey();
  }

  std::string HostPath() const { return disk / kName; }
  void WriteFile(std::string_view bytes) { test::WriteHostFile(HostPath(), bytes); }
  std::optional<std::string> FileBytes() const { return test::ReadHostFile(HostPath()); }
  std::filesystem::file_time_type FileTime() const {
    return std::filesystem::last_write_time(HostPath());
  }
  // Dates the file back a day, so that a write to it shows.
  void AgeFile() const {
    std::filesystem::last_write_time(HostPath(), FileTime() - std::chrono::hours(24));
  }

  // The run's help text record in the machine's memory.
  std::string Buffer() {
    const auto bytes = services().files.BufferBytes(program_data::kHelpTextAt,
                                                    vantorel::records::kHelpTextRecordLength);
    return std::string(bytes.begin(), bytes.end());
  }
  void SetBuffer(std::string_view bytes) {
    const auto into = services().files.BufferBytes(program_data::kHelpTextAt,
                                                   vantorel::records::kHelpTextRecordLength);
    std::copy(bytes.begin(), bytes.end(), into.begin());
  }

  // The screens each box showed while it waited for its key, in order.
  const std::vector<vpc::ScreenShot>& Boxes() const { return pc.ShotsBeforeKeys(); }
  uint8_t TextAttribute() { return services().messages.MessageTextAttribute(); }
  uint8_t PromptRow() { return services().config.PromptRow; }
};

// A sound record with something in every part, its reserved byte `reserved`.
inline std::string SoundHelpRecord(uint8_t reserved = 0, std::string_view first_line = "one") {
  vantorel::records::HelpTextRecord record;
  record.WindowRow = 5;
  record.WindowColumn = 7;
  record.WindowHeight = 12;
  record.WindowWidth = 62;
  record.TextForeground = 14;
  record.TextBackground = 0x10;
  record.FrameForeground = 15;
  record.FrameBackground = 0x40;
  record.LineCount = 3;
  record.Title.Assign(" Account ");
  record.Lines[0].Assign(first_line);
  record.Lines[1].Assign("two");
  record.Lines[2].Assign("three");
  record.ReservedByte = reserved;
  return SealedHelpFile(record);
}

// The record a new program file's defaults give, written out byte by byte:
// row 9, column 9, `height` by `width`, black on cyan in a black on white
// frame, line count 1, the title " HELP TEXT ", line 1 "New file.", every
// other byte 0.
inline std::string NewHelpRecordBytes(uint8_t height = 10, uint8_t width = 60) {
  std::string bytes(vantorel::records::kHelpTextRecordLength, '\0');
  const std::string head = {
      9, 9, static_cast<char>(height), static_cast<char>(width), 0, 0x30, 0, 0x70, 1};
  bytes.replace(0, head.size(), head);
  bytes[9] = 11;
  bytes.replace(10, 11, " HELP TEXT ");
  bytes[70] = 9;
  bytes.replace(71, 9, "New file.");
  return bytes;
}

// Checks the box of `lines` whose frame's top row is `top`: centred on an
// 80-column screen, each line in the row below the one before, the last
// followed by a blinking "_" in the box's text colour.
inline void ExpectBox(const vpc::ScreenShot& shot, int top,
                      const std::vector<std::string_view>& lines, uint8_t text_attribute) {
  size_t longest = 5;
  for (std::string_view line : lines) longest = std::max(longest, line.size());
  const int column = 40 - static_cast<int>(longest + 2) / 2 + 1;  // of the text
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string row(lines[i]);
    if (i + 1 == lines.size() && row.size() < longest) row += '_';
    row.resize(longest, ' ');
    EXPECT_EQ(shot.Text(top + 1 + static_cast<int>(i), column, static_cast<int>(longest)), row)
        << "line " << i + 1;
  }
  const int last_row = top + static_cast<int>(lines.size());
  const int after = column + static_cast<int>(lines.back().size());
  EXPECT_EQ(shot.CharAt(last_row, after), '_');
  EXPECT_EQ(shot.AttrAt(last_row, after), text_attribute | 0x80);
}

}  // namespace vantorel::test

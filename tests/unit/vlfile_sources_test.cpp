// The readable sources of page screens and help texts: what they make, the
// faults they are refused for, and the printed form that makes the same
// bytes again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/help_text_record.hpp"
#include "records/page_screen_file.hpp"
#include "vlfile/help_source.hpp"
#include "vlfile/page_source.hpp"
#include "vlfile/source_text.hpp"

namespace vantorel::vlfile {
namespace {

using vantorel::records::HelpTextRecord;
using vantorel::records::HelpTextRecordBytes;

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// A 25-line screen block whose first line is `first` and the rest empty.
std::string ScreenBlock(const std::string& first, size_t rows = 25) {
  std::string text = "screen\n" + first + "\n";
  for (size_t i = 1; i < rows; ++i) text += "\n";
  return text;
}

TEST(PageSource, SmallScreenMakesTheKnownImageAndFile) {
  // Cell by cell: the first paint gives columns 1 and 2 of both rows 70, the second then turns
  // columns 2 and 3 of row 2 to 4E, and row 1, column 3 keeps 1F. The fill puts 00h where the text
  // has z, though the screen block comes after it. The first line is one character short and gets
  // a blank.
  const std::string text = Lines({"# two rows of three", "size 2 3", "MODE 7", "attribute 1f",
                                  "paint 1 1 2 2 70  # later paints go over earlier ones",
                                  "paint 2 2 1 2 4Eh", "fill 2 3 1 1 00", "screen", "A─", "xyz"});
  const PageScreen screen = ParsePageSource(text, "small.page");
  const std::vector<uint8_t> cells = {'A', 0x70, 0xC4, 0x70, ' ',  0x1F,
                                      'x', 0x70, 'y',  0x4E, 0x00, 0x4E};
  EXPECT_EQ(screen.cells, cells);
  EXPECT_EQ(screen.video_mode, 7);

  // The 2 x 3 cells take 12 bytes, so the trailer starts at offset 12: the mode, the sum with its
  // low byte first, then the signature behind its length, 3.
  const auto file = vantorel::records::PageScreenFileBytes(screen.cells, screen.video_mode);
  // 41h+70h+C4h+70h+20h+1Fh+78h+70h+79h+4Eh+00h+4Eh = 1,057 = 0421h
  const std::vector<uint8_t> trailer = {7, 0x21, 0x04, 3, 'A', 'X', 'L'};
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 12, file.end()), trailer);
}

TEST(PageSource, FullScreenPadsShortLinesAndTakesDefaults) {
  const PageScreen screen = ParsePageSource(ScreenBlock("AB"), "full.page");
  ASSERT_EQ(screen.cells.size(), 4000u);
  EXPECT_EQ(screen.video_mode, 3);
  EXPECT_EQ(screen.Char(0, 0), 'A');
  EXPECT_EQ(screen.Char(0, 1), 'B');
  EXPECT_EQ(screen.Char(0, 2), ' ');
  EXPECT_EQ(screen.Char(24, 79), ' ');
  EXPECT_EQ(screen.Attribute(24, 79), 0x07);

  const auto file = vantorel::records::PageScreenFileBytes(screen.cells, screen.video_mode);
  ASSERT_EQ(file.size(), 4007u);
  // 65 + 66 + 63,936 + 14,000 = 78,067, more than 16 bits hold; less 65,536 it is 12,531 = 30F3h,
  // stored as F3h 30h.
  const unsigned sum = ('A' + 'B' + 1998 * 0x20 + 2000 * 0x07) % 65536;
  EXPECT_EQ(file[4000], 3);
  EXPECT_EQ(file[4001] | file[4002] << 8, sum);
  // The literal is split because A is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(std::string(file.begin() + 4003, file.end()),
            "\x03"
            "AXL");
}

TEST(PageSource, EightyCharactersFitAndCarriageReturnsAreLineEnds) {
  const std::string line(80, '=');
  // If the carriage return counted as a character, this line would have 81 and be refused.
  std::string text = "screen\r\n" + line + "\r\n";
  for (int i = 1; i < 25; ++i) text += "\r\n";
  text += "# after the screen\r\n\r\n";
  const PageScreen screen = ParsePageSource(text, "crlf.page");
  EXPECT_EQ(screen.Char(0, 79), '=');
  EXPECT_EQ(screen.Char(1, 0), ' ');
}

struct FaultCase {
  const char* name;
  std::string text;
  int line;
  const char* says;  // a part of the message
};

// Parses the text as a help or a page source and expects a SourceError; any other exception is not
// caught here and fails the test. The line number is checked twice, as a value and in the
// "file:line: " prefix of what().
void ExpectFault(const FaultCase& c, bool help) {
  try {
    if (help) {
      ParseHelpSource(c.text, "f.src");
    } else {
      ParsePageSource(c.text, "f.src");
    }
    ADD_FAILURE() << c.name << ": accepted";
  } catch (const SourceError& e) {
    EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
    EXPECT_NE(e.message().find(c.says), std::string::npos) << c.name << ": " << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("f.src:" + std::to_string(c.line) + ": ", 0), 0u)
        << c.name << ": " << e.what();
  }
}

TEST(PageSource, FaultsNameTheirLine) {
  const FaultCase cases[] = {
      {"unknown statement", "mode 3\ncolour 1F\n" + ScreenBlock(""), 2, "unknown statement"},
      {"26 screen lines", "attribute 1F\n" + ScreenBlock("") + "one too many\n", 28,
       "more than 25 lines"},
      {"24 screen lines", "\n" + ScreenBlock("", 24), 2, "the screen has 24 lines"},
      {"81 characters", "screen\n\n" + std::string(81, 'x') + "\n" + std::string(23, '\n'), 3,
       "81 characters"},
      {"no code page 437 code", "screen\n\n\nprice 5 \xE2\x82\xAC\n", 4, "U+20AC"},
      {"not UTF-8", "screen\n\xC3\x28\n", 2, "not UTF-8"},
      {"paint past the edge", "paint 20 1 7 80 1F\n" + ScreenBlock(""), 1, "past row 25"},
      {"paint past the right", "paint 1 75 1 7 1F\n" + ScreenBlock(""), 1, "past column 80"},
      {"bad attribute", "attribute 1G\n" + ScreenBlock(""), 1, "hex"},
      {"mode twice", "mode 3\nmode 7\n" + ScreenBlock(""), 2, "twice"},
      {"no screen", "mode 3\n", 1, "no screen"},
  };
  for (const FaultCase& c : cases) ExpectFault(c, false);
}

TEST(HelpSource, StatementsMakeTheSealedRecord) {
  const std::string text = Lines({
      "# account number",
      "window 13 10",
      "text-colour black cyan",
      "Frame-Color 14 1",
      "title \" Account \"",
      "line The letter A and five digits.",
      "line",
      "line \"  indented\"",
      "line",
  });
  const HelpTextRecord r = ParseHelpSource(text, "a.help");
  const auto b = HelpTextRecordBytes(r);
  // Background colours stand in the high four bits, so cyan, 3, is 30h and blue, 1, is 10h. The
  // last byte counts three lines though the source has four: an empty line at the end is dropped,
  // one in the middle is kept.
  const uint8_t head[] = {13, 10, 12, 62, 0x00, 0x30, 0x0E, 0x10, 3};
  for (size_t i = 0; i < sizeof head; ++i) EXPECT_EQ(b[i], head[i]) << "offset " << i;
  EXPECT_EQ(r.Title.Str(), " Account ");
  EXPECT_EQ(r.Lines[0].Str(), "The letter A and five digits.");
  EXPECT_EQ(r.Lines[1].Str(), "");
  EXPECT_EQ(r.Lines[2].Str(), "  indented");
  EXPECT_EQ(r.ReservedByte, 0);
  EXPECT_TRUE(vantorel::records::IsSoundHelpTextRecord(r));
}

TEST(HelpSource, WhatIsNotGivenIsWhatANewHelpTextStartsWith) {
  const HelpTextRecord r = ParseHelpSource("line New file.\n", "new.help");
  const auto b = HelpTextRecordBytes(r);
  const uint8_t head[] = {0x09, 0x09, 0x0C, 0x3E, 0x00, 0x30, 0x00, 0x70, 0x01};
  for (size_t i = 0; i < sizeof head; ++i) EXPECT_EQ(b[i], head[i]) << "offset " << i;
  EXPECT_EQ(r.Title.Str(), " HELP TEXT ");
  // Made up of 253 for the nine header bytes, 729 for the title and 801 for the line, each with
  // its length byte, and 232, which is what 3, A, X and L add up to.
  EXPECT_EQ(r.CheckSum.Get(), 2015);

  // Without any line statement the record still has one line, an empty one, so LineCount does not
  // fall to 0.
  const HelpTextRecord empty = ParseHelpSource("# nothing\n", "empty.help");
  EXPECT_EQ(empty.LineCount, 1);
  EXPECT_TRUE(empty.Lines[0].Empty());
}

TEST(HelpSource, TextsKeepCodePage437AndQuotesInside) {
  const HelpTextRecord r =
      ParseHelpSource(Lines({"title \"Say \"aye\"\"", "line Größe ≤ 12 mm"}), "t.help");
  EXPECT_EQ(r.Title.Str(), "Say \"aye\"");
  EXPECT_EQ(r.Lines[0].Str(),
            "Gr\x94\xE1"
            "e \xF3 12 mm");
}

TEST(HelpSource, FaultsNameTheirLine) {
  std::string eleven;
  for (int i = 1; i <= 11; ++i) eleven += "line " + std::to_string(i) + "\n";
  // The values sit just past their limits: texts hold 60 characters, foregrounds go up to 15,
  // backgrounds up to 7, and 19 is the last column a window may start in.
  const FaultCase cases[] = {
      {"61 characters", "title x\nline " + std::string(61, 'a') + "\n", 2, "61 characters"},
      {"title of 61", "title \"" + std::string(61, 'a') + "\"\n", 1, "61 characters"},
      {"11 lines", eleven, 11, "at most 10 lines"},
      {"background 8", "text-colour 0 8\n", 1, "background"},
      {"foreground 16", "frame-colour 16 1\n", 1, "foreground"},
      {"unknown colour", "\nframe-colour pink blue\n", 2, "no colour"},
      {"light background", "text-colour black yellow\n", 1, "no colour of 0 to 7"},
      {"window off the screen", "window 9 20\n", 1, "column must be from 1 to 19"},
      {"unclosed quote", "title \"Account\n", 1, "end in one"},
      {"unknown statement", "windows 9 9\n", 1, "unknown statement"},
      {"title twice", "title a\ntitle b\n", 2, "twice"},
      {"no code page 437 code", "line 5 \xE2\x82\xAC\n", 1, "no code page 437 code"},
  };
  for (const FaultCase& c : cases) ExpectFault(c, true);
}

// Every code and a spread of attributes, 00h characters among them, on a
// screen other than 80 x 25.
PageScreen EveryCodeScreen() {
  PageScreen s;
  s.rows = 20;
  s.cols = 40;
  s.video_mode = 1;
  s.cells.resize(s.rows * s.cols * 2);
  // The 800 cells run through the 256 codes more than three times, among them 0Ah and 0Dh, which
  // would break a line if printed as they are. After the first 200 cells the attribute changes
  // every seven cells, so stretches of one attribute cross the ends of the 40-column rows.
  for (size_t i = 0; i < s.rows * s.cols; ++i) {
    s.cells[i * 2] = static_cast<uint8_t>(i % 256);
    s.cells[i * 2 + 1] = i < 200 ? 0x1F : static_cast<uint8_t>((i / 7) % 256);
  }
  // Trailing blanks, and a block of 00h over two rows.
  for (size_t col = 30; col < 40; ++col) s.cells[(5 * 40 + col) * 2] = ' ';
  for (size_t row = 8; row < 10; ++row) {
    for (size_t col = 2; col < 9; ++col) s.cells[(row * 40 + col) * 2] = 0;
  }
  return s;
}

TEST(PrintedSource, PageScreenComesBackCellForCell) {
  for (const PageScreen& screen : {EveryCodeScreen(), ParsePageSource(ScreenBlock("x"), "p")}) {
    const std::string text = PrintPageSource(screen);
    const PageScreen again = ParsePageSource(text, "printed.page");
    EXPECT_EQ(again.rows, screen.rows);
    EXPECT_EQ(again.cols, screen.cols);
    EXPECT_EQ(again.video_mode, screen.video_mode);
    EXPECT_EQ(again.cells, screen.cells) << text;
  }
}

TEST(PrintedSource, HelpTextComesBackByteForByte) {
  const std::string text = Lines({
      "window 2 19",
      "text-colour white blue",
      "frame-colour yellow magenta",
      "title \"\"",
      "line \"\"quoted\" at the start\"",
      "line \"  blanks at both ends  \"",
      "line",
      "line ─ ≤ é ¼ # not a comment",
      "line",
      "line",
      "line",
      "line",
      "line",
      "line last",
      "reserved 5A",
  });
  const HelpTextRecord r = ParseHelpSource(text, "h.help");
  // The tenth line has text, so the empty lines before it are not at the end and still count.
  ASSERT_EQ(r.LineCount, 10);
  // The outer pair of quotes is taken off and the pair around the word stays. The printed form has
  // to put an outer pair back, or the text would not survive a second parse.
  EXPECT_EQ(r.Lines[0].Str(), "\"quoted\" at the start");
  EXPECT_EQ(r.Lines[3].Str(), "\xC4 \xF3 \x82 \xAC # not a comment");
  const std::string printed = PrintHelpSource(r);
  // Comparing whole records as bytes also covers the reserved byte, 5Ah, and the check sum.
  EXPECT_EQ(HelpTextRecordBytes(ParseHelpSource(printed, "printed.help")), HelpTextRecordBytes(r))
      << printed;
}

}  // namespace
}  // namespace vantorel::vlfile

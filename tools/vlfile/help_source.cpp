/*
 * Turns the text form of a help window into the fixed-size record and prints such a record back as
 * text. Parsing goes line by line: each statement is checked and held in an optional, so a repeat
 * can be told from a first use, and the record is filled only after the last line, with defaults
 * for what was not given. Texts are held as code page 437 inside the record and as UTF-8 in the
 * source. Printing writes the same statements in a fixed order, so the two functions must change
 * together.
 */
#include "vlfile/help_source.hpp"

#include <array>
#include <optional>

#include "platform/pc/cp437.hpp"
#include "vlfile/source_text.hpp"

namespace vantorel::vlfile {
namespace {

using vantorel::records::HelpTextRecord;
using vantorel::records::kHelpLineCount;
using vantorel::records::kHelpLineLength;

// The help window's size is not the author's to choose: the editor makes
// every window ten lines of sixty columns inside its frame.
constexpr uint8_t kWindowHeight = 12;
constexpr uint8_t kWindowWidth = 62;
// The frame must fit the largest text screen, 50 rows of 80 columns.
constexpr int kLastWindowRow = 50 - kWindowHeight + 1;
// Positions count from 1, hence the + 1: a window of 62 columns that starts at column 19 ends at
// column 80.
constexpr int kLastWindowColumn = 80 - kWindowWidth + 1;

// The length is tested after the conversion, when each character is one byte. Before it, a
// box-drawing character would count as three.
std::string Cp437Text(std::string_view utf8, const std::string& what, const SourcePlace& place) {
  std::string text = Utf8ToCp437(utf8, place);
  if (text.size() > kHelpLineLength) {
    place.Fail(what + " has " + std::to_string(text.size()) + " characters; at most " +
               std::to_string(kHelpLineLength) + " fit");
  }
  return text;
}

// The rest of the line after the statement's keyword.
std::string_view AfterKeyword(std::string_view line) {
  // Leading blanks must go first, or the search below would stop at once and hand back the keyword
  // as part of the text. The text is cut from the line and not from its words, because
  // StatementWords drops runs of blanks and ends at a word that starts with #, both of which may
  // belong to a title or a line.
  line = TrimBlanks(line);
  size_t at = 0;
  while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
  return line.substr(at);
}

}  // namespace

HelpTextRecord ParseHelpSource(std::string_view original, const std::string& file_name) {
  // The lines and words below are views into this string, so it has to live until parsing ends.
  const std::string text = ExpandTabs(original);
  SourcePlace place{file_name, 0};
  std::optional<std::array<int, 2>> window;
  std::optional<std::array<int, 2>> text_colour;
  std::optional<std::array<int, 2>> frame_colour;
  std::optional<std::string> title;
  std::optional<uint8_t> reserved;
  std::vector<std::string> lines;

  const auto source = SplitLines(text);
  for (size_t i = 0; i < source.size(); ++i) {
    // Helpers get `place` by reference, so setting the line here is what makes their errors name
    // the right one.
    place.line = static_cast<int>(i + 1);
    const std::string_view line = source[i];
    const auto words = StatementWords(line);
    if (words.empty()) continue;
    std::string keyword = Lower(words[0]);
    // Both spellings become one keyword, so text-color followed by text-colour counts as given
    // twice.
    if (keyword == "text-color") keyword = "text-colour";
    if (keyword == "frame-color") keyword = "frame-colour";
    auto once = [&](bool given) {
      if (given) place.Fail(keyword + " is given twice");
    };
    auto colours = [&]() {
      if (words.size() != 3) place.Fail(keyword + " needs a foreground and a background colour");
      // The foreground has sixteen colours, the background only the first eight.
      return std::array<int, 2>{ParseColour(words[1], 15, "the foreground", place),
                                ParseColour(words[2], 7, "the background", place)};
    };
    if (keyword == "window") {
      once(window.has_value());
      if (words.size() != 3) place.Fail("window needs the ROW and COLUMN of its top-left corner");
      window =
          std::array<int, 2>{ParseDecimal(words[1], 1, kLastWindowRow, "the row", place),
                             ParseDecimal(words[2], 1, kLastWindowColumn, "the column", place)};
    } else if (keyword == "text-colour") {
      once(text_colour.has_value());
      text_colour = colours();
    } else if (keyword == "frame-colour") {
      once(frame_colour.has_value());
      frame_colour = colours();
    } else if (keyword == "title") {
      once(title.has_value());
      title = Cp437Text(TextArgument(AfterKeyword(line), place), "the title", place);
    } else if (keyword == "line") {
      // Tested before the line is added, which keeps the index into r.Lines within bounds further
      // down.
      if (lines.size() == kHelpLineCount) {
        place.Fail("a help text has at most " + std::to_string(kHelpLineCount) + " lines");
      }
      // A bare "line" adds an empty text and so keeps a blank row between two others.
      lines.push_back(Cp437Text(TextArgument(AfterKeyword(line), place), "the line", place));
    } else if (keyword == "reserved") {
      once(reserved.has_value());
      if (words.size() != 2) place.Fail("reserved needs one hex byte");
      reserved = ParseHexByte(words[1], "the reserved byte", place);
    } else {
      place.Fail("unknown statement \"" + std::string(words[0]) + "\"");
    }
  }

  // What is not given is what a new help text starts with.
  HelpTextRecord r;
  r.WindowRow = static_cast<uint8_t>(window ? (*window)[0] : 9);
  r.WindowColumn = static_cast<uint8_t>(window ? (*window)[1] : 9);
  r.WindowHeight = kWindowHeight;
  r.WindowWidth = kWindowWidth;
  const auto text_pair = text_colour.value_or(std::array<int, 2>{0, 3});
  const auto frame_pair = frame_colour.value_or(std::array<int, 2>{0, 7});
  r.TextForeground = static_cast<uint8_t>(text_pair[0]);
  // The background is stored in the high four bits: colour 7 becomes 112, or 70h. PrintHelpSource
  // divides by 16 to get it back.
  r.TextBackground = static_cast<uint8_t>(text_pair[1] * 16);
  r.FrameForeground = static_cast<uint8_t>(frame_pair[0]);
  r.FrameBackground = static_cast<uint8_t>(frame_pair[1] * 16);
  r.Title.Assign(title.value_or(" HELP TEXT "));
  // The count is the number of the last line with text, and at least 1. The lines "A", "", "B", ""
  // give 3: the blank in the middle counts, the one at the end does not.
  r.LineCount = 1;
  for (size_t n = 0; n < lines.size(); ++n) {
    r.Lines[n].Assign(lines[n]);
    if (!lines[n].empty()) r.LineCount = static_cast<uint8_t>(n + 1);
  }
  r.ReservedByte = reserved.value_or(0);
  vantorel::records::SealHelpTextRecord(r);
  return r;
}

std::string PrintHelpSource(const HelpTextRecord& r) {
  auto colour = [](int c) {
    // ColourName looks at the low four bits only, so without the range test a byte of 20 would be
    // printed as red.
    return c >= 0 && c < 16 ? std::string(ColourName(c)) : std::to_string(c);
  };
  std::string out;
  out += "window " + std::to_string(r.WindowRow) + " " + std::to_string(r.WindowColumn) + "\n";
  out += "text-colour " + colour(r.TextForeground) + " " + colour(r.TextBackground / 16) + "\n";
  out += "frame-colour " + colour(r.FrameForeground) + " " + colour(r.FrameBackground / 16) + "\n";
  // Quoted even when not needed, so that blanks at the ends, as in the default title, stay
  // visible.
  out += "title " + QuoteText(vpc::Cp437ToUtf8(r.Title.View()), true) + "\n";
  // Found from the texts and not from r.LineCount, by the same rule ParseHelpSource uses to set
  // it.
  size_t last = 0;
  for (size_t n = 0; n < kHelpLineCount; ++n) {
    if (!r.Lines[n].Empty()) last = n + 1;
  }
  for (size_t n = 0; n < last; ++n) {
    const std::string text = QuoteText(vpc::Cp437ToUtf8(r.Lines[n].View()), false);
    out += text.empty() ? "line\n" : "line " + text + "\n";
  }
  // Left out when zero, since the parser takes zero for a missing statement.
  if (r.ReservedByte != 0) out += "reserved " + HexByte(r.ReservedByte) + "\n";
  return out;
}

}  // namespace vantorel::vlfile

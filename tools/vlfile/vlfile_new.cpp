/*
 * Writes a starting source for a page or a help text, refusing a name already taken unless forced.
 * The page text is built around a title drawn from the file name, while the help text is a fixed
 * one.
 */
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "vlfile/vlfile_actions.hpp"
#include "vlfile/vlfile_files.hpp"

namespace vantorel::vlfile {
namespace {

// The page's title as the file's name gives it (CUST.page: CUST), at most
// the four characters a title holds.
std::string TitleOf(const std::string& path) {
  // customers.page gives CUST. A path ending in a slash has no stem and falls back to PAGE.
  std::string title = std::filesystem::path(path).stem().string();
  if (title.size() > 4) title.resize(4);
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return title.empty() ? "PAGE" : title;
}

// The text must give exactly the 25 screen lines that its own comment announces.
std::string PageStart(const std::string& title) {
  std::string text =
      "# A page screen: the statements, then \"screen\" and its 25 lines as they\n"
      "# show. Rows and columns count from 1; colours are names or numbers.\n"
      "mode 3\n"
      "attribute white/blue\n"
      "paint  1  1  1 80 black/light-grey   # title bar\n"
      "paint  4 17  1 20 black/light-grey   # a field\n"
      "screen\n";
  // For CUST the left part is 17 characters, padded to 75; the title after it ends the line at
  // column 79 of 80.
  std::string top = " " + title + ": a new page";
  top.resize(75, ' ');
  top += title;
  // The title line and two empty ones are rows 1 to 3, so the label lands on row 4, where the
  // second paint puts the field. The loop adds rows 5 to 25.
  text += top + "\n\n\n";
  text += " A field:\n";
  for (int row = 5; row <= 25; ++row) text += "\n";
  return text;
}

// The title is quoted to keep its outer blanks; the bare `line` gives an empty line.
constexpr const char* kHelpStart =
    "# A help text: the window's place, its colours, a title and at most ten\n"
    "# lines of sixty characters. Colours are names or numbers.\n"
    "window 9 9\n"
    "text-colour black cyan\n"
    "frame-colour black light-grey\n"
    "title \" HELP TEXT \"\n"
    "line What goes in this field, and how to find it.\n"
    "line\n"
    "line A help text has at most ten lines like these.\n";

}  // namespace

int NewSource(SourceKind kind, const std::string& path, bool force, std::ostream& err) {
  struct stat st {};
  // lstat does not follow links, so even a link that leads nowhere counts as an existing name.
  if (!force && lstat(path.c_str(), &st) == 0) {
    err << "vlfile: " << CannotMessage("write", path, EEXIST) << " (--force writes over it)\n";
    return 1;
  }
  const std::string text = kind == SourceKind::kPage ? PageStart(TitleOf(path)) : kHelpStart;
  if (const auto saved = SaveFileWhole(path, text); !saved) {
    err << "vlfile: " << saved.error() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace vantorel::vlfile

/*
 * Turns the argument words into one call of a subcommand's action and its result into the exit
 * status. Help, version and an empty command line are answered first, without CLI11. After that
 * the first word must name a subcommand, CLI11 parses the words into local variables, and the
 * subcommand it marks as parsed picks the action. Source faults that an action lets through as
 * exceptions are reported here.
 */
#include "vlfile/vlfile_command.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <optional>

#include "base/printable.hpp"
#include "base/version.hpp"
#include "vlfile/source_text.hpp"
#include "vlfile/vlfile_actions.hpp"

namespace vantorel::vlfile {

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be local to its file. The commands and limits described here are repeated by
// hand in RunVlfile, so a change to one needs the other.
const char* const kUsage =
    "usage: vlfile COMMAND [OPTIONS] ARGUMENTS\n"
    "\n"
    "Page screen files and help text files of a Vantorel application, made\n"
    "from readable sources, printed back and shown.\n"
    "\n"
    "  vlfile screen SOURCE OUT.SCR   make a page screen file from a page source\n"
    "  vlfile help SOURCE OUT.Hnn     make a help text file from a help source\n"
    "  vlfile print [--rows R] [--cols C] FILE\n"
    "                                 print a page screen or help text file as\n"
    "                                 its source on standard output\n"
    "  vlfile show [--rows R] [--cols C] FILE\n"
    "                                 draw a page screen or help text file, or a\n"
    "                                 source (*.page, *.help), in the terminal as\n"
    "                                 the utility shows it, until a key\n"
    "  vlfile new [-f|--force] page|help NAME\n"
    "                                 write a page or help source to start from;\n"
    "                                 an existing NAME is kept unless forced\n"
    "  vlfile build [-o|--out DIR] SCHEMA\n"
    "                                 make TITLE.page and TITLE.Hnn.help, found\n"
    "                                 beside SCHEMA or in its pages/ and help/\n"
    "                                 folders, into PREFIX+TITLE.SCR and\n"
    "                                 PREFIX+TITLE.Hnn for each page title of\n"
    "                                 SCHEMA, in DIR (by default the schema's\n"
    "                                 disk folder, beside SCHEMA); with a fault\n"
    "                                 in any source, none is written\n"
    "  vlfile -h, --help              print this text\n"
    "  vlfile --version               print the version\n"
    "\n"
    "Screens are 80 x 25 unless --rows and --cols say otherwise. A tab in a\n"
    "source stops at the next of every 8 columns of its line. A colour is a\n"
    "number or a name, in any case: black, blue, green, cyan, red, magenta,\n"
    "brown, light-grey, dark-grey, light-blue, light-green, light-cyan,\n"
    "light-red, light-magenta, yellow, white (gray for grey too). An attribute\n"
    "is two hex digits (1F) or FOREGROUND/BACKGROUND (white/blue).\n"
    "\n"
    "Exit status: 0 done, 1 a fault in a file (FILE:LINE: message) or a file\n"
    "that cannot be read or written, 2 a wrong command line.\n";

namespace {

// The words before a "--" that ask for the usage.
bool AsksForHelp(const std::vector<std::string>& args) {
  // Words after "--" are operands, so `print -- -h` names a file -h instead of asking for help.
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "-h" || a == "--help") return true;
  }
  return false;
}

// The short usage, then what is wrong with the command line.
int WrongCommandLine(std::ostream& err, const std::string& message) {
  // Two lines go out: the short usage, then the fault. The message may quote the user's words, so
  // it is made printable first.
  err << "usage: vlfile COMMAND [OPTIONS] ARGUMENTS (vlfile --help lists them)\n";
  err << "vlfile: " << base::Printable(message) << "\n";
  return 2;
}

}  // namespace

// The order of the early checks counts: --help wins wherever it stands before a "--", --version
// counts only as the sole word, and the empty case must be gone before args[0] is read below.
int RunVlfile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (AsksForHelp(args)) {
    out << kUsage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << "vlfile (" << base::kPackageName << ") " << base::kVersion << "\n";
    return 0;
  }
  if (args.empty()) {
    // The same text as for --help, but on `err` and with status 2, since no command was given.
    err << kUsage;
    return 2;
  }

  CLI::App app("vlfile", "vlfile");
  // Without a name this removes CLI11's own help option. It has to come before add_subcommand,
  // because a subcommand takes over its parent's help option when it is created.
  app.set_help_flag();
  // Exactly one subcommand per run. That is why several of them can bind the same variables below:
  // `source` and `target` serve screen and help, `path` the other four.
  app.require_subcommand(1);
  std::string source;
  std::string target;
  std::string path;
  // The size used when an option is absent: `print --rows 43 A.SCR` runs with 43 rows and 80
  // columns.
  size_t rows = 25;
  size_t cols = 80;
  bool force = false;
  std::string kind;
  std::string out_folder;

  auto* screen = app.add_subcommand("screen");
  screen->add_option("SOURCE", source)->required();
  screen->add_option("OUT", target)->required();
  auto* help = app.add_subcommand("help");
  help->add_option("SOURCE", source)->required();
  help->add_option("OUT", target)->required();
  auto* print = app.add_subcommand("print");
  auto* show = app.add_subcommand("show");
  for (CLI::App* sub : {print, show}) {
    // A value outside 1 to 255 fails in the parse and so ends as a wrong command line, before a
    // file is opened.
    sub->add_option("--rows", rows)->check(CLI::Range(1, 255));
    sub->add_option("--cols", cols)->check(CLI::Range(1, 255));
    sub->add_option("FILE", path)->required();
  }
  auto* make_new = app.add_subcommand("new");
  make_new->add_flag("-f,--force", force);
  // The match is exact, so `Page` is refused; the dispatch below can therefore take anything but
  // "page" for help.
  make_new->add_option("KIND", kind)->required()->check(CLI::IsMember({"page", "help"}));
  make_new->add_option("NAME", path)->required();
  auto* build = app.add_subcommand("build");
  build->add_option("-o,--out", out_folder);
  build->add_option("SCHEMA", path)->required();

  // CLI11 would only say that a command is missing.
  const auto subs = app.get_subcommands([&](CLI::App* sub) { return sub->get_name() == args[0]; });
  // The command must be the first word: `-f new page X` is reported as unknown option "-f".
  if (subs.empty()) {
    std::string message = args[0].starts_with("-") ? "unknown option \"" : "unknown command \"";
    message += args[0];
    message += '"';
    return WrongCommandLine(err, message);
  }
  try {
    // CLI11 takes its words last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // Missing operands, unknown options and values out of range all arrive as ParseError and give
    // status 2.
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return WrongCommandLine(err, e.what());
  }

  // MakeScreen and MakeHelp let a SourceError out, and it becomes status 1 here; BuildSchema and
  // ReadShownFile catch theirs themselves.
  try {
    // A CLI11 subcommand converts to true once it was parsed, so at most one of these tests holds.
    if (*screen) return MakeScreen(source, target, err);
    if (*help) return MakeHelp(source, target, err);
    if (*print) return PrintFile(path, rows, cols, out, err);
    if (*show) return ShowFile(path, rows, cols, err);
    if (*make_new) {
      return NewSource(kind == "page" ? SourceKind::kPage : SourceKind::kHelp, path, force, err);
    }
    if (*build) {
      // An empty --out value counts as none, and the schema's disk folder is used.
      return BuildSchema(
          path, out_folder.empty() ? std::nullopt : std::optional<std::string>(out_folder), err);
    }
  } catch (const SourceError& e) {
    // The message quotes words of the source, which may hold anything.
    err << "vlfile: " << base::Printable(e.what()) << "\n";
    return 1;
  }
  err << kUsage;
  return 2;
}

}  // namespace vantorel::vlfile

/*
 * Matches a lone argument, case and all, against two fixed options and writes the answer to the
 * caller's stream; an empty result tells the caller to carry on.
 */
#include "startup/host_options.hpp"

#include <ostream>
#include <string_view>

#include "base/version.hpp"

namespace vantorel::vlu {
namespace {

constexpr std::string_view kUsage =
    "usage: VLU.EXE [EDIT | PAGE | RAM | MODIFY]\n"
    "       VLU.EXE --help | --version\n"
    "  (no word)  the title screen, then the utilities menu\n"
    "  EDIT       edit the help text of a page's fields\n"
    "  PAGE       show the recorded pages and the fields that have help\n"
    "  RAM        copy the help files to the RAM directory\n"
    "  MODIFY     choose the hot keys and colours, or lock the system for trainee use\n"
    "The word may be in any case. The utility runs in this terminal and takes\n"
    "every other command line as it stands (an unknown word is shown on its\n"
    "screen); its exit status is 0 on every path.\n";

}  // namespace

std::optional<int> AnswerHostOption(const std::vector<std::string>& args, std::ostream& out) {
  // Checking the count first makes args[0] valid below; `--help PAGE` is two arguments and so gets
  // no answer here.
  if (args.size() != 1) return std::nullopt;
  if (args[0] == "--help") {
    out << kUsage;
    return 0;
  }
  if (args[0] == "--version") {
    out << "VLU.EXE (" << base::kPackageName << ") " << base::kVersion << "\n";
    return 0;
  }
  // `--HELP` lands here as well, since the comparisons are exact.
  return std::nullopt;
}

}  // namespace vantorel::vlu

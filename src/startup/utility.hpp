#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "helpedit/help_editor_state.hpp"
#include "pages/page_state.hpp"
#include "records/config_record.hpp"
#include "screen/screen.hpp"
#include "screen/window_stack.hpp"
#include "shell/checked_files.hpp"
#include "shell/instructor_link.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/keyboard_unit.hpp"
#include "shell/message_box.hpp"
#include "shell/program_end.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"
#include "shell/timer_services.hpp"
#include "startup/command_table.hpp"

namespace vantorel::vpc {
class Runtime;
}

namespace vantorel::vlu {

// One run of the utility: it owns the state of every subsystem for the
// whole run, starts them in order, checks the screen and the Instructor,
// reads the command word and hands the run's services, with the page
// viewer's and the help editor's state, to the command that the word names
// in `commands`. Every way out unwinds to the caller through
// vpc::ProgramExit.
class Utility {
 public:
  // `config` is the configuration record the program file holds, or the
  // delivered values where it holds none.
  explicit Utility(
      vpc::Runtime& runtime, CommandTable commands = {},
      const vantorel::records::ConfigRecord& config = vantorel::records::DeliveredConfigRecord());

  // The program: `args` are its arguments as the host's shell gave them;
  // they reach the program as DOS hands them over, one command tail in code
  // page 437 split at blanks and tabs (see vpc::CommandTail). Never returns normally: it ends
  // through Terminate or a command's own end.
  [[noreturn]] void Main(const std::vector<std::string>& args);

  // The smallest screen the utility runs on.
  static constexpr uint8_t kMinimumColumns = 80;
  static constexpr uint8_t kMinimumRows = 25;

  // True, after the refusal has been shown, when the screen is smaller than
  // kMinimumColumns by kMinimumRows.
  bool ScreenTooSmall();
  // The link to the resident Instructor at start: the installation check and
  // one record exchange; ends the program when either fails. Then the lock,
  // the directories and the RAM disk's presence come from the record.
  void ConnectInstructor();
  [[noreturn]] void Terminate(uint8_t pause_seconds) { end_.Terminate(pause_seconds); }

  Services& services() { return services_; }
  const RunState& run() const { return run_; }
  PageState& pages() { return pages_; }
  HelpEditorState& help_editor() { return help_editor_; }

 private:
  void StartModules();
  void AllocateWorkBuffer();
  // Runs the command of `word` when the table has one; every command that
  // returns, and a word without a command, ends the program.
  [[noreturn]] void RunCommand(const std::string& word);
  // A word that names no command: the message where the title screen left
  // the write position, a beep, and the end after a pause to read it.
  [[noreturn]] void RefuseUnrecognisedWord();

  vpc::Runtime& runtime_;
  CommandTable commands_;
  vantorel::records::ConfigRecord config_;
  RunState run_;
  Screen screen_;
  TimerServices timers_;
  KeyboardUnit keyboard_unit_;
  KeyboardServices keys_;
  MessageBox messages_;
  WindowStack windows_;
  CheckedFiles files_;
  InstructorLink instructor_;
  ProgramEnd end_;
  Services services_;
  PageState pages_;
  HelpEditorState help_editor_;
};

}  // namespace vantorel::vlu

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/far_ptr.hpp"
#include "records/config_record.hpp"
#include "screen/screen.hpp"
#include "screen/window_stack.hpp"
#include "shell/checked_files.hpp"
#include "shell/instructor_link.hpp"
#include "shell/keyboard_services.hpp"
#include "shell/keyboard_unit.hpp"
#include "shell/message_box.hpp"
#include "shell/timer_services.hpp"

namespace vpc {
class Machine;
}

namespace vlu {

// One run of the utility: it owns the state of every subsystem for the
// whole run, starts them in order, reads the command line and ends the
// program. Every way out unwinds to the caller through vpc::ProgramExit.
class Utility {
 public:
  static constexpr size_t kCommandWordCapacity = 25;
  static constexpr uint32_t kWorkBufferSize = 17500;

  // `config` is the configuration record the program file holds, or the
  // delivered values where it holds none.
  explicit Utility(vpc::Machine& machine, const vantorel::records::ConfigRecord& config =
                                              vantorel::records::DeliveredConfigRecord());

  // The program: `params` are the command-line parameters. Never returns
  // normally: it ends through Terminate or a command's own end.
  [[noreturn]] void Main(const std::vector<std::string>& params);

  // True, after the refusal has been shown, when the screen is smaller than
  // 80 columns by 25 rows.
  bool ScreenTooSmall();
  // The one orderly end: the cursor to the write position, an optional
  // pause of `pause_seconds` × 19 ticks, every window closed so that the DOS
  // screen and cursor come back, the start-up cursor shape, exit 0.
  [[noreturn]] void Terminate(uint8_t pause_seconds);
  // The link to the resident Instructor at start: the installation check and
  // one record exchange; ends the program when either fails. Then the lock,
  // the directories and the RAM disk's presence come from the record.
  void ConnectInstructor();
  // True, after its box has been shown, when no page slot has a title.
  bool NoPagesIdentified();

  Screen& screen() { return screen_; }
  WindowStack& windows() { return windows_; }
  MessageBox& messages() { return messages_; }
  KeyboardServices& keys() { return keys_; }
  KeyboardUnit& keyboard_unit() { return keyboard_unit_; }
  CheckedFiles& files() { return files_; }
  InstructorLink& instructor() { return instructor_; }
  vantorel::records::ConfigRecord& config() { return config_; }
  const std::string& command_word() const { return command_word_; }
  uint8_t start_row() const { return start_row_; }
  uint8_t start_col() const { return start_col_; }
  vpc::FarPtr page_image_buffer() const { return page_image_buffer_; }
  vpc::FarPtr work_buffer() const { return work_buffer_; }

 private:
  void StartModules();
  void AllocateWorkBuffer();

  vpc::Machine& machine_;
  vantorel::records::ConfigRecord config_;
  Screen screen_;
  TimerServices timers_;
  KeyboardUnit keyboard_unit_;
  KeyboardServices keys_;
  MessageBox messages_;
  WindowStack windows_;
  CheckedFiles files_;
  InstructorLink instructor_;
  std::string command_word_;
  vpc::FarPtr page_image_buffer_;
  vpc::FarPtr work_buffer_;
  uint8_t start_row_ = 1;
  uint8_t start_col_ = 1;
};

}  // namespace vlu

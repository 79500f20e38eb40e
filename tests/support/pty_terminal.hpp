#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/pty_child.hpp"
#include "support/pty_emulator.hpp"
#include "support/pty_kitty_keyboard.hpp"
#include "support/pty_window_size.hpp"

namespace vantorel::test {

struct PtyOptions {
  std::vector<std::string> argv;  // argv[0]: the program, a path or a name looked up in PATH
  int columns = 80, rows = 25;
  // Set on top of a clean base: PATH, HOME, TERM=xterm-256color,
  // COLORTERM=truecolor, LANG=C.UTF-8; then the names in unset_env removed.
  std::vector<std::pair<std::string, std::string>> env;
  std::vector<std::string> unset_env;
  std::string working_directory;  // empty: the current one
  // Answer "CSI ? u" as a kitty-protocol terminal and track its pushes and pops.
  bool kitty_keyboard = false;
  // When the terminal's answers to the program's queries (device attributes,
  // cursor position, the kitty query) go back to it: at once, as a local
  // terminal answers; held until SendHeldReplies, as a slow link delivers
  // them; or never, as a terminal that answers no query.
  enum class Replies { kAtOnce, kHeld, kNever };
  Replies replies = Replies::kAtOnce;
  // Follow the program's requests for another window size ("CSI 8 ; rows ;
  // columns t") as a terminal that may resize its window does: the pty and
  // the emulator take the size, and the kernel signals the program. Every
  // request is noted (SizeRequests) whether followed or not.
  bool follow_size_requests = false;
};

struct PtySize {
  int columns = 0;
  int rows = 0;
  bool operator==(const PtySize&) const = default;
};
inline void PrintTo(const PtySize& size, std::ostream* out) {
  *out << size.columns << "x" << size.rows;
}

// A program in a pseudo-terminal whose output is shown by a terminal
// emulator (libvterm). Everything waits against a deadline, never forever.
// The emulator's answers to the program's queries are written back to it.
class PtyTerminal {
 public:
  using Cell = ScreenCell;
  using Cursor = ScreenCursor;
  using Clock = std::chrono::steady_clock;

  explicit PtyTerminal(PtyOptions options);  // throws std::runtime_error if it cannot run
  ~PtyTerminal();                            // a child still running is killed and reaped
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // The answers held back so far (PtyOptions::Replies::kHeld) go to the
  // program, after whatever was typed before; later ones are held again.
  void SendHeldReplies();
  // Writes to the terminal as typed, reading the program's output meanwhile;
  // throws if the program has not taken the bytes within 5 s.
  void Type(std::string_view bytes);
  // Reads the output into the emulator until pred() holds or the deadline
  // passes (or the program ended and its output is all read); pred's last value.
  bool WaitUntil(const std::function<bool()>& pred,
                 std::chrono::milliseconds deadline = std::chrono::seconds(5));
  bool WaitForText(std::string_view utf8,
                   std::chrono::milliseconds deadline = std::chrono::seconds(5));
  // Reads the output until none has come for `quiet` (true) or the deadline passes (false).
  bool WaitForQuiet(std::chrono::milliseconds quiet,
                    std::chrono::milliseconds deadline = std::chrono::seconds(5));
  // Reads what comes for that long.
  void Pump(std::chrono::milliseconds for_at_most);

  // Whether some row of the screen holds `utf8` now.
  bool ShowsText(std::string_view utf8) const { return emulator_.ShowsText(utf8); }
  std::string RowText(int row) const { return emulator_.RowText(row); }
  Cell CellAt(int row, int col) const { return emulator_.CellAt(row, col); }
  Cursor CursorNow() const { return emulator_.Cursor(); }
  bool AltScreen() const { return emulator_.AltScreen(); }
  bool KittyKeyboardPushed() const { return kitty_keyboard_ && kitty_.Pushed(); }

  // The window size changes (the kernel sends SIGWINCH), the emulator's with it.
  void Resize(int columns, int rows);
  // The window size the pty has now, as the kernel keeps it.
  PtySize Size() const;
  // The sizes the program asked for, oldest first.
  const std::vector<PtySize>& SizeRequests() const { return size_requests_; }
  void Signal(int sig);  // to the program's process group, while it has not been reaped
  // Closes the terminal as a closed window does: the kernel hangs up the
  // program's session (SIGHUP). No more output is read, nothing can be typed.
  void HangUp();
  // Waits for the program to end, reading its output; the wait status, or
  // nullopt at the deadline.
  std::optional<int> WaitExit(std::chrono::milliseconds deadline = std::chrono::seconds(10));

  pid_t Pid() const { return child_.pid; }
  const std::string& Output() const { return output_; }  // every byte the program wrote
  size_t OutputSize() const { return output_.size(); }
  // When the last output bytes were read (the construction time before any).
  Clock::time_point LastOutputAt() const { return last_output_at_; }

  // The terminal modes before the program ran, and now (after the program
  // ended too; throws once the terminal is hung up).
  termios ModesAtStart() const { return child_.modes_at_start; }
  termios ModesNow() const;
  // Processor time (user + system, its waited-for children included) the
  // program has used: from /proc while it runs, from wait4 once it ended.
  double ChildCpuSeconds() const;
  // How many times the child has gone to sleep and been woken (its context
  // switches, all threads), while it runs.
  long long ChildWakeUps() const;

 private:
  // One poll for output, writable input and the program's end, until `until`
  // at the latest. True when output was read.
  bool PumpOnce(Clock::time_point until);
  bool ReadOutput();
  void Process(std::string_view bytes);
  void Reply(std::string_view bytes);
  void WritePendingInput();
  void Reap();
  void Drain();
  bool OutputCanGrow() const;

  PtyChild child_;
  base::UniqueFd pidfd_;  // readable when the program ends
  bool kitty_keyboard_;
  KittyKeyboardTracker kitty_;
  bool follow_size_requests_;
  WindowSizeRequestTracker size_requests_seen_;
  std::vector<PtySize> size_requests_;
  PtyOptions::Replies replies_;
  std::string held_replies_;
  std::string pending_input_;  // typed bytes and the terminal's replies, in order
  PtyEmulator emulator_;
  std::string output_;
  Clock::time_point last_output_at_;
  bool output_ended_ = false;  // EIO: the slave side is closed everywhere
  bool drained_after_exit_ = false;
  std::optional<int> exit_status_;
  rusage exit_usage_{};
};

}  // namespace vantorel::test

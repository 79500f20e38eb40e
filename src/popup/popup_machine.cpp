#include "popup/popup_machine.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/pc/machine_profile.hpp"
#include "screen/screen.hpp"
#include "screen/screen_detector.hpp"
#include "screen/window_stack.hpp"
#include "shell/keyboard_unit.hpp"

namespace vantorel::popup {
namespace {

// 08:00 in ticks since midnight; nothing a popup draws shows the time.
constexpr uint32_t kTicksAtStart = 524347;

// Thrown out of a key wait when the key source closes the popup; Run
// catches it.
struct PopupClosed {};

const PcImage& Checked(const PcImage& image) {
  if (image.rows < 1 || image.columns < 1 ||
      image.cells.size() != static_cast<size_t>(image.rows) * image.columns * 2) {
    throw std::invalid_argument("a popup's image must hold two bytes for each of its cells");
  }
  return image;
}

vpc::MachineProfile ProfileFor(const PcImage& image) {
  vpc::MachineProfile profile = vpc::StandardProfiles().front();  // VGA colour, mode 3
  profile.rows = static_cast<uint8_t>(std::min(image.rows, PopupMachine::kMaxRows));
  return profile;
}

}  // namespace

PopupMachine::PopupMachine(const PcImage& image, const vantorel::records::ConfigRecord& config)
    : loaded_(Checked(image)),
      profile_(ProfileFor(image)),
      host_(kTicksAtStart),
      pc_(profile_, host_),
      runtime_(pc_),
      utility_(runtime_, {}, config) {
  Load();
}

void PopupMachine::Load() {
  vlu::Services& s = services();
  // As the utility starts: the release hook on the keyboard, the screen
  // found, the window stack over the whole screen.
  s.keyboard_unit.Start();
  vlu::ScreenDetector(s.screen).Detect();
  s.windows.StartWindows();

  const int rows = std::min(loaded_.rows, static_cast<int>(profile_.rows));
  const int columns = std::min(loaded_.columns, kColumns);
  const uint32_t screen = pc_.video().ScreenLinear();
  for (int row = 1; row <= rows; ++row) {
    const auto line = pc_.memory().Raw(screen + static_cast<uint32_t>((row - 1) * kColumns * 2),
                                       static_cast<uint32_t>(columns) * 2);
    const auto from = loaded_.cells.begin() + static_cast<std::ptrdiff_t>(loaded_.Index(row, 1));
    std::copy(from, from + columns * 2, line.begin());
  }

  // Boxes placed against the cursor find it where the image has it.
  vlu::ScreenCursor& cursor = s.screen.cursor();
  cursor_on_pc_row_ = std::clamp(loaded_.cursor_row, 1, static_cast<int>(profile_.rows));
  cursor_on_pc_column_ = std::clamp(loaded_.cursor_column, 1, kColumns);
  cursor.SetPos(static_cast<uint8_t>(cursor_on_pc_row_),
                static_cast<uint8_t>(cursor_on_pc_column_));
  cursor.SetVisibility(loaded_.cursor_visible ? vlu::kVisibleCursor : vlu::kHiddenCursor);
  shown_ = loaded_;
}

PcImage PopupMachine::Image() {
  PcImage image = loaded_;
  const int rows = std::min(loaded_.rows, static_cast<int>(profile_.rows));
  const int columns = std::min(loaded_.columns, kColumns);
  const uint32_t screen = pc_.video().ScreenLinear();
  for (int row = 1; row <= rows; ++row) {
    const auto line = pc_.memory().Raw(screen + static_cast<uint32_t>((row - 1) * kColumns * 2),
                                       static_cast<uint32_t>(columns) * 2);
    std::copy(line.begin(), line.end(),
              image.cells.begin() + static_cast<std::ptrdiff_t>(image.Index(row, 1)));
  }
  // A cursor the image has off the PC's screen stood at the screen's edge;
  // until it moves it is still the image's own.
  const vpc::CursorState cursor = pc_.video().Cursor();
  if (cursor.row + 1 != cursor_on_pc_row_ || cursor.column + 1 != cursor_on_pc_column_) {
    image.cursor_row = cursor.row + 1;
    image.cursor_column = cursor.column + 1;
  }
  image.cursor_visible = cursor.visible;
  return image;
}

PcImage PopupMachine::DrawnCells() {
  PcImage image = Image();
  image.cursor_row = loaded_.cursor_row;
  image.cursor_column = loaded_.cursor_column;
  image.cursor_visible = loaded_.cursor_visible;
  return image;
}

void PopupMachine::WaitForKey(vpc::Pc& pc, KeySource& keys) {
  PcImage now = Image();
  if (!shown_ || now != *shown_) {
    keys.ShowImage(now);
    shown_ = std::move(now);
  }
  const std::vector<vpc::KeyEvent> events = keys.NextKey();
  if (events.empty()) throw PopupClosed{};
  for (const vpc::KeyEvent& event : events) pc.keyboard().Deliver(event);
}

bool PopupMachine::Run(KeySource& keys, const std::function<void()>& popup) {
  // The key source is the caller's, and lives no longer than this call.
  struct Unhook {
    PopupHost& host;
    vpc::Speaker& speaker;
    ~Unhook() {
      host.SetKeyWait(nullptr);
      speaker.SetListener(nullptr);
    }
  } unhook{host_, pc_.speaker()};
  host_.SetKeyWait([this, &keys](vpc::Pc& pc) { WaitForKey(pc, keys); });
  pc_.speaker().SetListener([&keys](const vpc::Tone&) { keys.Bell(); });
  try {
    popup();
  } catch (const PopupClosed&) {
    return false;
  }
  return true;
}

}  // namespace vantorel::popup

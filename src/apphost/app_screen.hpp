#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminal_caps.hpp"

namespace vantorel::apphost {

// The hosted application's screen, kept by a terminal emulator (libvterm)
// from its output, and read back as cells in the user's terminal's own
// colour terms: indexed or direct as its depth allows, the default colours
// as the terminal's defaults.
class AppScreen {
 public:
  AppScreen(int columns, int rows, vpc::term::ColourDepth depth, bool colourless);
  ~AppScreen();
  AppScreen(const AppScreen&) = delete;
  AppScreen& operator=(const AppScreen&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int columns, int rows);
  // What the emulator answers the application (its device attributes, the
  // cursor's place), to be written back to it; cleared by the call.
  std::string TakeAnswers();
  // The bells rung since the last call.
  int TakeBells();

  // Changed since the last Cells().
  bool changed() const { return changed_; }
  const vpc::term::CellScreen& Cells();
  // A number for each row of Cells() that is another whenever the row may
  // have changed: a row whose number is as it was is as it was.
  const std::vector<uint64_t>& RowVersions() const { return row_versions_; }

 private:
  static int OnDamage(VTermRect rect, void* user);
  static int OnMoveCursor(VTermPos pos, VTermPos old, int visible, void* user);
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
  static int OnBell(void* user);
  static void OnOutput(const char* bytes, size_t length, void* user);
  int Colour(VTermColor colour) const;
  vpc::term::Pen PenOf(const VTermScreenCell& cell) const;
  void Damage(VTermRect rect);
  void ReadRow(int row, int from, int to);

  VTerm* vterm_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  vpc::term::ColourDepth depth_;
  bool colourless_;
  int columns_;
  int rows_;
  std::string answers_;
  int bells_ = 0;
  bool changed_ = true;
  // The cells as last read, and those of each row the emulator has changed
  // since, columns [first, end): only those are read again.
  struct Span {
    int first = 0;
    int end = 0;
  };
  vpc::term::CellScreen cells_;
  std::vector<Span> damage_;
  std::vector<uint64_t> row_versions_;
  uint64_t next_version_ = 0;
  bool cursor_visible_ = true;
  bool cursor_block_ = true;
};

}  // namespace vantorel::apphost

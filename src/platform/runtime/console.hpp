#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel::vpc {

class Pc;

// The run-time's console unit: sequential text output in a text window with
// its own cursor and text attribute, written into video memory (waiting for
// the retrace when the snow switch is on), the teletype bell for BEL, and the
// key services (a key waiting, read a key with extended keys as 0 and a scan
// code), tone and delay, and the break-check switch.
class Console {
 public:
  explicit Console(Pc& pc);

  // Window corners are 1-based screen columns and rows; an invalid window is ignored.
  void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
  uint8_t WindowLeft() const { return left_ + 1; }
  uint8_t WindowTop() const { return top_ + 1; }
  uint8_t WindowRight() const { return right_ + 1; }
  uint8_t WindowBottom() const { return bottom_ + 1; }

  uint8_t text_attr = 0x07;
  bool check_snow = false;
  bool check_break = true;

  // Writes characters at the cursor: BEL rings the bell, BS, CR and LF move
  // the cursor; text wraps at the window's right edge and the window scrolls
  // up at its bottom.
  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  // Cursor, 1-based within the window.
  void GotoXY(uint8_t x, uint8_t y);
  uint8_t WhereX();
  uint8_t WhereY();
  void ClearScreen();

  bool KeyPressed();
  // Waits for a key; an extended key gives 0 and then its scan code.
  uint8_t ReadKey();

  void Sound(uint32_t frequency_hz);
  void NoSound();
  void Delay(uint32_t milliseconds);

 private:
  void Put(uint8_t ch);
  void NewLine();
  void ScrollWindowUp(uint8_t lines);
  void StoreCell(uint8_t row, uint8_t column, uint8_t ch, uint8_t attr);
  void WaitRetrace();
  void MoveCursor(uint8_t row, uint8_t column);
  void ReadCursor(uint8_t& row, uint8_t& column);

  Pc& pc_;
  uint8_t left_ = 0, top_ = 0, right_ = 79, bottom_ = 24;  // 0-based
  int pending_scan_ = -1;
};

}  // namespace vantorel::vpc

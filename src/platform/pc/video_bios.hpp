#pragma once

#include <cstdint>

#include "platform/pc/bios_data_area.hpp"
#include "platform/pc/registers.hpp"

namespace vantorel::vpc {

class Host;
class InterruptTable;
class Memory;
class Speaker;
struct MachineProfile;

// The hardware cursor as the display shows it.
struct CursorState {
  uint8_t row = 0;  // 0-based
  uint8_t column = 0;
  uint8_t start_line = 0;
  uint8_t end_line = 0;
  bool visible = true;
  bool block = false;  // a block rather than an underline

  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// The BIOS video services (INT 10h) for text modes, answering as the
// machine profile's adapter would. The teletype bell sounds on the speaker
// at the host's time.
class VideoBios {
 public:
  VideoBios(Memory& memory, InterruptTable& interrupts, const MachineProfile& profile,
            Speaker& speaker, Host& clock);

  // Sets up the data area, the ROM tables and video memory at power-on.
  void PowerOn();
  void Install();
  void Handle(Registers& regs);

  // Where the screen lies and how big it is, as the data area says.
  uint32_t ScreenLinear() const;
  uint8_t Columns() const;
  uint8_t Rows() const;
  CursorState Cursor() const;
  bool BlinkEnabled() const;
  // The size the display can show: the BIOS reports no more than this.
  void LimitVisibleSize(uint8_t columns, uint8_t rows);

 private:
  // One handler per function, by its name in bios_functions.hpp. The text
  // services are in video_bios_text.cpp, the answers about the adapter in
  // video_bios_adapter.cpp.
  void SetMode(uint8_t mode);
  void SetCursorShape(uint16_t shape);
  void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column);
  void ReadCursor(Registers& r) const;
  void SelectPage(uint8_t page);
  void Scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
              uint8_t right);
  void ReadCell(Registers& r) const;
  // AL CX times from the cursor on, with attribute BL when `with_attribute`.
  void WriteCharacters(const Registers& r, bool with_attribute);
  void Teletype(uint8_t ch);
  void VideoState(Registers& r) const;
  void Palette(const Registers& r);
  void AlternateSelect(Registers& r);
  void ConvertibleDisplay(Registers& r) const;
  void DisplayCombination(Registers& r) const;
  void Pc3270Display(Registers& r) const;

  void WriteCell(uint8_t row, uint8_t column, uint8_t ch, const uint8_t* attr);

  Memory& memory_;
  InterruptTable& interrupts_;
  const MachineProfile& profile_;
  Speaker& speaker_;
  Host& clock_;
  bda::BiosData bios_;
  uint8_t limit_columns_ = 255;
  uint8_t limit_rows_ = 255;
};

}  // namespace vantorel::vpc

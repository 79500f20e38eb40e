#include "platform/terminal/cell_look.hpp"

#include "platform/pc/cp437.hpp"

namespace vantorel::vpc::term {
namespace {

constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kIntensityBit = 0x08;

constexpr uint8_t kBlack = 0;
constexpr uint8_t kLightGrey = 7;
constexpr uint8_t kDarkGrey = 8;
constexpr uint8_t kWhite = 15;

bool Blinks(uint8_t attribute, const AttributeRules& rules) {
  return rules.blink_enabled && (attribute & kBlinkBit) != 0;
}

bool BrightBackground(uint8_t attribute, const AttributeRules& rules) {
  return !rules.blink_enabled && (attribute & kBlinkBit) != 0;
}

// The monochrome adapter knows four kinds of cell by the attribute's bits 0-2
// and 4-6; bit 3 brightens the foreground and bit 7 blinks (or, with blinking
// off, brightens the background).
CellLook MonochromeLook(uint8_t attribute, const AttributeRules& rules) {
  CellLook look;
  const bool bright_background = BrightBackground(attribute, rules);
  const uint8_t foreground = (attribute & kIntensityBit) != 0 ? kWhite : kLightGrey;
  switch (attribute & 0x77) {
    case 0x00:  // invisible: the black background only
      look.foreground = kLightGrey;
      look.background = kBlack;
      look.glyph = U' ';
      return look;
    case 0x70:  // reverse
      look.foreground = kBlack;
      look.background = bright_background ? kWhite : kLightGrey;
      return look;
    case 0x01:
      look.underline = true;
      [[fallthrough]];
    default:
      look.foreground = foreground;
      look.background = bright_background ? kDarkGrey : kBlack;
      return look;
  }
}

CellLook ColourLook(uint8_t attribute, const AttributeRules& rules) {
  CellLook look;
  look.foreground = attribute & 0x0F;
  look.background = (attribute >> 4) & 0x07;
  if (BrightBackground(attribute, rules)) look.background |= 0x08;
  return look;
}

}  // namespace

CellLook LookOf(uint8_t character, uint8_t attribute, const AttributeRules& rules) {
  CellLook look =
      rules.monochrome ? MonochromeLook(attribute, rules) : ColourLook(attribute, rules);
  const bool invisible = rules.monochrome && (attribute & 0x77) == 0;
  if (!invisible) look.glyph = Cp437ToUnicode(character);
  // In the blink phase that hides them, blinking cells show their background.
  // The foreground is kept so the hidden cell needs no colour change of its own.
  if (Blinks(attribute, rules) && !rules.blink_visible) {
    look.glyph = U' ';
    look.underline = false;
  }
  return look;
}

bool IsBlank(const CellLook& look) {
  return (look.glyph == U' ' || look.glyph == U'\u00A0') && !look.underline &&
         look.background == kBlack;
}

}  // namespace vantorel::vpc::term

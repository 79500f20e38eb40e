#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel::vlu {

class Screen;

// The title screen's colours: white on blue for the body, black on light
// grey for the top and bottom bars.
inline constexpr uint8_t kTitleScreenAttr = 0x1F;
inline constexpr uint8_t kTitleBarAttr = 0x70;

inline constexpr std::string_view kTitleBanner =
    " Vantorel____Vantorel____Vantorel____Vantorel____Vantorel____Vantorel ";
// The product as the message boxes name it, on the bottom bar.
inline constexpr std::string_view kTitleProductLine = " Vantorel Training and Help Utility ";
inline constexpr std::string_view kVersionLabel = "V1.1";

// The attributes the background is drawn in, for a caller that draws over it.
struct TitleAttributes {
  uint8_t screen_attr;
  uint8_t bar_attr;
};

// The title screen's background: the whole screen blank in white on blue,
// the top and bottom rows grey with the banner centred on the top one and
// the product line centred on the bottom one, and the version label near the
// bottom right corner. The texts take the bars' colours.
TitleAttributes DrawTitleBackground(Screen& screen);

}  // namespace vantorel::vlu

#include "title/title_background.hpp"

#include "screen/screen.hpp"

namespace vantorel::vlu {

TitleAttributes DrawTitleBackground(Screen& screen) {
  const uint8_t rows = screen.state().ScreenRows;
  const uint8_t cols = screen.state().ScreenCols;
  const TitleAttributes attrs{kTitleScreenAttr, kTitleBarAttr};

  screen.FillRegion(1, 1, rows, cols, attrs.screen_attr, ' ');
  screen.FillRegion(1, 1, 1, cols, attrs.bar_attr, ' ');
  screen.FillRegion(rows, 1, 1, cols, attrs.bar_attr, ' ');
  // Characters only, so that the texts show in the bars' black on grey.
  screen.WriteTextCentred(1, 1, cols, kCharsOnly, kTitleBanner);
  screen.WriteTextCentred(rows, 1, cols, kCharsOnly, kTitleProductLine);
  screen.WriteText(rows, static_cast<uint8_t>(cols - 6), kCharsOnly, kVersionLabel);
  return attrs;
}

}  // namespace vantorel::vlu

#pragma once

#include "apphost/host_screen.hpp"
#include "live/pc_screen.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminal_caps.hpp"
#include "popup/pc_image.hpp"

namespace vantorel::hosted {

// The hosted application's cells in the terms its own output set them in,
// as far as the terminal's pens keep them: the default colours as the
// default, indexed colours as indexed, and direct ones (all colours at
// direct depth) as direct.
[[nodiscard]] live::TerminalGrid GridOf(const vpc::term::CellScreen& screen,
                                        vpc::term::ColourDepth depth);

// The application's screen as the PC shows it, its cursor too.
[[nodiscard]] popup::PcImage PcImageOf(const vpc::term::CellScreen& screen,
                                       vpc::term::ColourDepth depth);

// The cells where `drawn` (a popup drawn over `under`) differs from it, in
// the terminal's terms: the glyph of code page 437, the pen the front-end
// gives the PC's attribute.
[[nodiscard]] apphost::Overlay OverlayOf(const popup::PcImage& under, const popup::PcImage& drawn,
                                         vpc::term::ColourDepth depth, bool colourless);

}  // namespace vantorel::hosted

#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel::vlu {

struct Services;

// The key list box's lines; the Alt-E line stands only while the system is
// not locked for trainee use.
inline constexpr std::string_view kKeyHelpPress = "Press:";
inline constexpr std::string_view kKeyHelpPages = "  PgUp/PgDn:=    Prev/Next Screen.";
inline constexpr std::string_view kKeyHelpFields = "  TabL/TabR:=    Prev/Next Field.";
inline constexpr std::string_view kKeyHelpEnds = "  Home/ End:=    First/Lst Field. ";
inline constexpr std::string_view kKeyHelpCursor = "  Cursor Keys:=  Up,Right,Down,Left";
inline constexpr std::string_view kKeyHelpEdit = "  <Alt> + `E':=  Edit file.";
inline constexpr std::string_view kKeyHelpQuit = "  Escape Key:=   Quit PAGE viewing.";
inline constexpr std::string_view kKeyHelpOthers = "--------- OTHER KEYS BEEP ---------";

// Shows the viewer's key list in a box placed and centred by itself, with
// the cursor hidden, and answers the key pressed in it once the box is
// gone. An extended key answers 0; its scan code is still waiting, so the
// viewer handles the key as if it had been typed in the page.
[[nodiscard]] uint8_t ShowKeyHelp(Services& services);

}  // namespace vantorel::vlu

/*
 * Turns the loaded terminfo description into plain values the rest of the terminal code can use:
 * output strings and colour depth, the byte sequences of the keys, and the strings that switch
 * terminal modes. The description is state shared through the terminfo library, and LoadTerminfo
 * is what loads it here. The key and mode loaders take no terminal name and read whatever is
 * loaded, so they belong after a LoadTerminfo that succeeded. A string the terminal lacks comes
 * back empty instead of as an error.
 */
#include "platform/terminal/terminfo_caps.hpp"

#include <string_view>

#include "platform/terminal/terminfo_db.hpp"

namespace vantorel::vpc::term {
namespace {

TermString Str(const char* name) {
  return TermString(terminfo::String(name));
}
TermTemplate Template(const char* name) {
  return TermTemplate(terminfo::String(name));
}
bool Flag(const char* name) {
  return terminfo::Flag(name);
}
// A number the description lacks reads as 0, so size and colour tests need no separate check for
// absence.
int Number(const char* name) {
  return terminfo::Number(name);
}

// The match is exact and case-sensitive; null, as for an unset variable, means no.
bool WantsDirectColour(const char* colorterm) {
  if (colorterm == nullptr) return false;
  const std::string_view value(colorterm);
  return value == "truecolor" || value == "24bit";
}

}  // namespace

base::Result<TerminalCaps, std::string> LoadTerminfo(int output_fd, const char* term,
                                                     const char* colorterm) {
  // Null has to be stopped here because the messages below build a string from the name.
  if (term == nullptr || *term == '\0') return base::Fail("TERM is not set");
  // Every lookup below reads the description this call loads, so none may move above it.
  if (!terminfo::Setup(term, output_fd)) {
    return base::Fail(std::string("the terminal type '") + term + "' is not known to terminfo");
  }
  TerminalCaps caps;
  caps.cursor_address = Template("cup");
  // A hard-copy terminal (hc) is refused even if it has a cup string, since what it has printed
  // cannot be redrawn.
  if (caps.cursor_address.empty() || Flag("hc")) {
    return base::Fail(std::string("the terminal type '") + term + "' cannot place the cursor");
  }
  caps.columns = Number("cols");
  caps.rows = Number("lines");
  caps.clear_screen = Str("clear");
  caps.exit_attributes = Str("sgr0");
  caps.bold = Str("bold");
  caps.underline = Str("smul");
  caps.blink = Str("blink");
  caps.reverse = Str("rev");
  caps.cursor_invisible = Str("civis");
  caps.cursor_normal = Str("cnorm");
  caps.cursor_style = Template("Ss");
  caps.cursor_style_reset = Str("Se");
  caps.clear_to_line_end = Str("el");
  caps.clear_to_screen_end = Str("ed");
  caps.erase_chars = Template("ech");
  caps.cursor_home = Str("home");
  caps.carriage_return = Str("cr");
  caps.cursor_down = Str("cud1");
  caps.cursor_left = Str("cub1");
  caps.cursor_up = Str("cuu1");
  caps.cursor_right_by = Template("cuf");
  caps.column_address = Template("hpa");
  caps.row_address = Template("vpa");
  caps.back_color_erase = Flag("bce");
  caps.set_foreground = Template("setaf");
  caps.set_background = Template("setab");
  caps.set_foreground_rgb = Template("setrgbf");
  caps.set_background_rgb = Template("setrgbb");
  // With am and no xenl the cursor wraps as soon as the last column is written, so filling the
  // bottom right cell scrolls the screen.
  caps.last_cell_scrolls = Flag("am") && !Flag("xenl");
  caps.change_scroll_region = Template("csr");
  caps.scroll_reverse = Str("ri");
  caps.parm_rindex = Template("rin");
  caps.scroll_forward = Str("ind");
  caps.parm_index = Template("indn");

  const int colours = Number("colors");
  // 1 << 24 is 16777216, the count a description gives when each colour is a full 24-bit value.
  const bool rgb = Flag("RGB") || Flag("Tc") || colours >= (1 << 24);
  // The order of the tests matters: without both palette strings the depth is k8 whatever else is
  // claimed. Direct colour also needs 256 colours or an RGB string, so COLORTERM=truecolor with 8
  // colours and no setrgbf still ends at k8, while with 256 colours it gives kDirect.
  if (caps.set_foreground.empty() || caps.set_background.empty()) {
    caps.depth = ColourDepth::k8;
  } else if ((rgb || WantsDirectColour(colorterm)) &&
             (colours >= 256 || !caps.set_foreground_rgb.empty())) {
    caps.depth = ColourDepth::kDirect;
    if (caps.set_foreground_rgb.empty()) {
      // Most descriptions of terminals with direct colour have no string
      // for it (COLORTERM is how such terminals announce it), so the ISO
      // 8613-6 form that they all read is used.
      caps.set_foreground_rgb = TermTemplate("\x1b[38;2;%p1%d;%p2%d;%p3%dm");
      caps.set_background_rgb = TermTemplate("\x1b[48;2;%p1%d;%p2%d;%p3%dm");
    }
  } else if (colours >= 256) {
    // Counts between the steps round down: 88 colours fail this test and are used as 16.
    caps.depth = ColourDepth::k256;
  } else if (colours >= 16) {
    caps.depth = ColourDepth::k16;
  } else {
    caps.depth = ColourDepth::k8;
  }
  // Synchronized output: described by the extended capability Sync (a
  // template with 1 to begin and 2 to end) where the description has it.
  const TermTemplate sync = Template("Sync");
  // Without Sync both strings keep their defaults.
  if (!sync.empty()) {
    caps.begin_sync = sync.Expand(1);
    caps.end_sync = sync.Expand(2);
  }
  return caps;
}

KeySequences TerminfoKeySequences() {
  struct Named {
    const char* cap;
    const char* key;
  };
  // Function keys above 12 are the shifted ones, numbered on from 12: kf15 is 12 + 3, so Shift-F3.
  // In the extended names the suffix 5 marks Ctrl.
  static constexpr Named kKeys[] = {
      {"kcuu1", "Up"},        {"kcud1", "Down"},      {"kcub1", "Left"},
      {"kcuf1", "Right"},     {"khome", "Home"},      {"kend", "End"},
      {"kpp", "PgUp"},        {"knp", "PgDn"},        {"kich1", "Ins"},
      {"kdch1", "Del"},       {"kcbt", "Shift-Tab"},  {"kbs", "Backspace"},
      {"kf1", "F1"},          {"kf2", "F2"},          {"kf3", "F3"},
      {"kf4", "F4"},          {"kf5", "F5"},          {"kf6", "F6"},
      {"kf7", "F7"},          {"kf8", "F8"},          {"kf9", "F9"},
      {"kf10", "F10"},        {"kf11", "F11"},        {"kf12", "F12"},
      {"kf13", "Shift-F1"},   {"kf14", "Shift-F2"},   {"kf15", "Shift-F3"},
      {"kf16", "Shift-F4"},   {"kf17", "Shift-F5"},   {"kf18", "Shift-F6"},
      {"kf19", "Shift-F7"},   {"kf20", "Shift-F8"},   {"kf21", "Shift-F9"},
      {"kf22", "Shift-F10"},  {"kLFT", "Shift-Left"}, {"kRIT", "Shift-Right"},
      {"kHOM", "Shift-Home"}, {"kEND", "Shift-End"},  {"kDC", "Shift-Del"},
      {"kIC", "Shift-Ins"},   {"kLFT5", "Ctrl-Left"}, {"kRIT5", "Ctrl-Right"},
      {"kUP5", "Ctrl-Up"},    {"kDN5", "Ctrl-Down"},  {"kHOM5", "Ctrl-Home"},
      {"kEND5", "Ctrl-End"},  {"kPRV5", "Ctrl-PgUp"}, {"kNXT5", "Ctrl-PgDn"},
  };
  KeySequences out;
  for (const Named& k : kKeys) {
    // Bytes the terminal sends, read as they are: they hold no padding.
    std::string bytes = terminfo::String(k.cap);
    // An empty sequence would leave no bytes to recognise the key by.
    if (bytes.empty()) continue;
    // A name StrokeByName does not know drops its entry silently, so check new table names against
    // it. Two capabilities with the same bytes both stay, in table order.
    if (auto stroke = StrokeByName(k.key)) out.emplace_back(std::move(bytes), *stroke);
  }
  return out;
}

TerminfoModes LoadTerminfoModes() {
  TerminfoModes m;
  m.enter_alternate = Str("smcup");
  m.exit_alternate = Str("rmcup");
  m.keypad_transmit = Str("smkx");
  m.keypad_local = Str("rmkx");
  m.bracketed_paste_on = Str("BE");
  m.bracketed_paste_off = Str("BD");
  m.bell = Str("bel");
  m.request_attributes = Str("u9");
  m.request_cursor = Str("u7");
  return m;
}

}  // namespace vantorel::vpc::term

// The renderer's use of the terminal's scrolling, checked by what a terminal
// emulator shows after updates that scroll against the same frame drawn
// afresh, the title screen's wipe among them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "platform/terminal/frame.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminfo_caps.hpp"
#include "screen/screen_detector.hpp"
#include "startup/utility.hpp"
#include "support/vterm_screen.hpp"
#include "support/xterm_caps.hpp"
#include "title/random_numbers.hpp"
#include "title/title_background.hpp"
#include "title/title_screen.hpp"

namespace vantorel::vpc::term {
namespace {

using test::VtermScreen;

constexpr int kColumns = 80;
constexpr int kRows = 25;

Frame BlankFrame(uint8_t attribute = 0x07) {
  Frame frame;
  frame.columns = kColumns;
  frame.rows = kRows;
  frame.cells.assign(2 * kColumns * kRows, ' ');
  for (size_t i = 1; i < frame.cells.size(); i += 2) frame.cells[i] = attribute;
  frame.cursor.visible = false;
  return frame;
}

void Put(Frame& frame, int row, int column, uint8_t character, uint8_t attribute) {
  frame.cells[2 * (row * frame.columns + column)] = character;
  frame.cells[2 * (row * frame.columns + column) + 1] = attribute;
}

// Moves columns [left, right] of rows [top, bottom] by `shift` rows (down
// when positive) as a BIOS scroll does, the rows left behind blank in `fill`.
void ScrollFrame(Frame& frame, int top, int bottom, int left, int right, int shift, uint8_t fill) {
  const Frame before = frame;
  for (int row = top; row <= bottom; ++row) {
    const int source = row - shift;
    for (int column = left; column <= right; ++column) {
      if (source >= top && source <= bottom) {
        Put(frame, row, column, before.Char(source, column), before.Attr(source, column));
      } else {
        Put(frame, row, column, ' ', fill);
      }
    }
  }
}

std::string CursorIfShown(const VtermScreen& screen) {
  if (!screen.cursor_visible()) return "hidden";
  const VTermPos cursor = screen.CursorPosition();
  return std::to_string(cursor.row) + "," + std::to_string(cursor.col);
}

// The first cell (or the cursor) that the two screens show differently;
// empty when they show the same.
std::string Difference(const VtermScreen& a, const VtermScreen& b) {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::string left = a.Describe(row, column);
      const std::string right = b.Describe(row, column);
      if (left != right) {
        return std::to_string(row) + "," + std::to_string(column) + ": " + left + " / " + right;
      }
    }
  }
  if (CursorIfShown(a) != CursorIfShown(b)) {
    return "cursor " + CursorIfShown(a) + " / " + CursorIfShown(b);
  }
  return "";
}

std::string DrawnAfresh(const TerminalCaps& caps, const Frame& frame, VtermScreen& screen) {
  Renderer renderer(caps);
  const std::string bytes = renderer.Render(frame);
  screen.Feed(bytes);
  return bytes;
}

// True when the update scrolled: it sets the scroll region back to the
// whole screen.
bool Scrolled(const TerminalCaps& caps, const std::string& update) {
  return update.find(caps.change_scroll_region.Bytes(0, kRows - 1)) != std::string::npos;
}

struct CapsCase {
  const char* name;
  ColourDepth depth;
  bool bce;
  bool single_steps;   // ri and ind
  bool parameterised;  // rin and indn
  bool last_cell_scrolls;
  bool sync;
};

constexpr CapsCase kCapsCases[] = {
    {"direct colour", ColourDepth::kDirect, true, true, true, false, false},
    {"256 colours without bce", ColourDepth::k256, false, true, true, false, false},
    {"16 colours, ri and ind only", ColourDepth::k16, true, true, false, false, false},
    {"8 colours, rin and indn only", ColourDepth::k8, true, false, true, false, false},
    {"without bce, last cell scrolls, sync", ColourDepth::kDirect, false, true, true, true, true},
};

TerminalCaps CapsOf(const CapsCase& c) {
  TerminalCaps caps = test::XtermCaps(c.depth, kColumns, kRows);
  caps.back_color_erase = c.bce;
  if (!c.single_steps) {
    caps.scroll_reverse = TermString();
    caps.scroll_forward = TermString();
  }
  if (!c.parameterised) {
    caps.parm_rindex = TermTemplate();
    caps.parm_index = TermTemplate();
  }
  caps.last_cell_scrolls = c.last_cell_scrolls;
  if (c.sync) {
    caps.begin_sync = TermString("\x1b[?2026h");
    caps.end_sync = TermString("\x1b[?2026l");
  }
  return caps;
}

// --- The title screen -----------------------------------------------------

struct TitleFrames {
  Frame before;  // the background, before the first box
  std::vector<Frame> boxes;
  std::vector<Frame> wipe;
};

Frame FrameOf(HeadlessPc& pc) {
  const ScreenShot shot = pc.Shot();
  Frame frame;
  frame.columns = shot.columns;
  frame.rows = shot.rows;
  frame.cells = shot.cells;
  frame.cursor = shot.cursor;
  frame.blink_enabled = pc.pc().video().BlinkEnabled();
  return frame;
}

// The frames the title screen shows on the headless machine, all its boxes
// and every step of its wipe.
const TitleFrames& TitleAnimation() {
  static const TitleFrames kFrames = [] {
    HeadlessPc pc(StandardProfiles().front(), VirtualClock::kEightInTheMorning);
    vlu::Utility utility(pc.runtime());
    vlu::Services& services = utility.services();
    vlu::ScreenDetector(services.screen).Detect();
    TitleFrames frames;
    vlu::DrawTitleBackground(services.screen);
    frames.before = FrameOf(pc);
    vlu::LinearRandom random = vlu::ClockSeededRandom(services.timers);
    vlu::TitleScreen(services, random, [&](vlu::TitlePhase phase, int) {
      (phase == vlu::TitlePhase::kBox ? frames.boxes : frames.wipe).push_back(FrameOf(pc));
    });
    return frames;
  }();
  return kFrames;
}

TEST(RendererScroll, TheTitleWipeScrollsAndLooksAsDrawnAfresh) {
  const TitleFrames& title = TitleAnimation();
  ASSERT_EQ(title.before.columns, kColumns);
  ASSERT_EQ(title.before.rows, kRows);
  ASSERT_FALSE(title.wipe.empty());
  for (const CapsCase& c : kCapsCases) {
    SCOPED_TRACE(c.name);
    const TerminalCaps caps = CapsOf(c);
    Renderer renderer(caps);
    VtermScreen live(kRows, kColumns);
    live.Feed(renderer.Render(title.before));
    for (const Frame& frame : title.boxes) live.Feed(renderer.Render(frame));
    for (size_t step = 0; step < title.wipe.size(); ++step) {
      const Frame& frame = title.wipe[step];
      const std::string update = renderer.Render(frame);
      live.Feed(update);
      VtermScreen fresh(kRows, kColumns);
      const std::string redraw = DrawnAfresh(caps, frame, fresh);
      ASSERT_EQ(Difference(live, fresh), "") << "wipe step " << step;
      EXPECT_TRUE(Scrolled(caps, update)) << "wipe step " << step;
      // The moved picture is not written again: what is left is a row at most.
      EXPECT_LT(update.size(), redraw.size() / 10) << "wipe step " << step;
    }
  }
}

// --- Bands of any kind ----------------------------------------------------

// A screen of random characters in random colours.
Frame RandomFrame(std::mt19937& random) {
  Frame frame = BlankFrame();
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Put(frame, row, column, static_cast<uint8_t>(random() % 256),
          static_cast<uint8_t>(random() % 256));
    }
  }
  return frame;
}

TEST(RendererScroll, MovedBandsLookAsDrawnAfresh) {
  for (const CapsCase& c : kCapsCases) {
    SCOPED_TRACE(c.name);
    const TerminalCaps caps = CapsOf(c);
    std::mt19937 random(20261226);
    const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    Frame frame = RandomFrame(random);
    Renderer renderer(caps);
    VtermScreen live(kRows, kColumns);
    live.Feed(renderer.Render(frame));
    int scrolls = 0;
    for (int step = 0; step < 80; ++step) {
      // A band of rows moved, the whole width or a window of it, and now
      // and then a few other cells, the cursor or the blink phase changed.
      const int top = pick(kRows - 1);
      const int bottom = top + 1 + pick(kRows - top - 1);
      const int height = bottom - top + 1;
      const int n = 1 + pick(std::min(height - 1, 4));
      const bool window = pick(3) == 0;
      const int left = window ? pick(4) : 0;
      const int right = window ? kColumns - 1 - pick(4) : kColumns - 1;
      const uint8_t fill = static_cast<uint8_t>(pick(2) == 0 ? 0x1F : pick(256));
      ScrollFrame(frame, top, bottom, left, right, pick(2) == 0 ? n : -n, fill);
      for (int k = pick(4); k > 0; --k) {
        Put(frame, pick(kRows), pick(kColumns), static_cast<uint8_t>(pick(256)),
            static_cast<uint8_t>(pick(256)));
      }
      if (pick(4) == 0) {
        frame.cursor.row = static_cast<uint8_t>(pick(kRows));
        frame.cursor.column = static_cast<uint8_t>(pick(kColumns));
        frame.cursor.visible = pick(2) == 0;
      }
      if (pick(6) == 0) frame.blink_visible = !frame.blink_visible;

      const std::string update = renderer.Render(frame);
      live.Feed(update);
      scrolls += Scrolled(caps, update);
      VtermScreen fresh(kRows, kColumns);
      DrawnAfresh(caps, frame, fresh);
      ASSERT_EQ(Difference(live, fresh), "") << "step " << step;
    }
    // Most steps move more than a scroll costs.
    EXPECT_GT(scrolls, 40);
  }
}

// --- Only the terminal's own strings, and only where they fit ------------

// Printable stand-ins for every string the renderer may send.
TerminalCaps StandIns() {
  TerminalCaps caps;
  caps.cursor_address = TermTemplate("<cup %p1%d %p2%d>");
  caps.clear_screen = TermString("<clear>");
  caps.exit_attributes = TermString("<sgr0>");
  caps.bold = TermString("<bold>");
  caps.underline = TermString("<smul>");
  caps.cursor_invisible = TermString("<civis>");
  caps.cursor_normal = TermString("<cnorm>");
  caps.set_foreground = TermTemplate("<setaf %p1%d>");
  caps.set_background = TermTemplate("<setab %p1%d>");
  caps.set_foreground_rgb = TermTemplate("<rgbf %p1%d %p2%d %p3%d>");
  caps.set_background_rgb = TermTemplate("<rgbb %p1%d %p2%d %p3%d>");
  caps.change_scroll_region = TermTemplate("<csr %p1%d %p2%d>");
  caps.scroll_reverse = TermString("<ri>");
  caps.parm_rindex = TermTemplate("<rin %p1%d>");
  caps.scroll_forward = TermString("<ind>");
  caps.parm_index = TermTemplate("<indn %p1%d>");
  caps.back_color_erase = true;
  caps.depth = ColourDepth::kDirect;
  return caps;
}

TEST(RendererScroll, ScrollsWithTheDescribedStringsWhereTheyFit) {
  // Rows 3..20 move down two rows; the two that come in are blank in white
  // on blue, and the pen is grey on black after the first frame's last cell.
  std::mt19937 random(7);
  Frame first = RandomFrame(random);
  Put(first, kRows - 1, kColumns - 1, 'x', 0x07);
  Frame second = first;
  ScrollFrame(second, 3, 20, 0, kColumns - 1, 2, 0x1F);

  struct Case {
    const char* name;
    void (*change)(TerminalCaps&);
    const char* expected;  // in the update; null when it must not scroll
  };
  const Case kCases[] = {
      {"bce: the pen takes the incoming rows' colours", [](TerminalCaps&) {},
       "<rgbf 255 255 255><rgbb 0 0 170><csr 3 20><cup 3 0><rin 2><csr 0 24>"},
      {"without bce the pen is reset", [](TerminalCaps& caps) { caps.back_color_erase = false; },
       "<sgr0><csr 3 20><cup 3 0><rin 2><csr 0 24>"},
      {"ri again and again without rin",
       [](TerminalCaps& caps) { caps.parm_rindex = TermTemplate(); },
       "<csr 3 20><cup 3 0><ri><ri><csr 0 24>"},
      {"no csr", [](TerminalCaps& caps) { caps.change_scroll_region = TermTemplate(); }, nullptr},
      {"no ri or rin",
       [](TerminalCaps& caps) {
         caps.scroll_reverse = TermString();
         caps.parm_rindex = TermTemplate();
       },
       nullptr},
      {"a terminal of another size",
       [](TerminalCaps& caps) {
         caps.columns = 100;
         caps.rows = 30;
       },
       nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TerminalCaps caps = StandIns();
    caps.columns = kColumns;
    caps.rows = kRows;
    c.change(caps);
    Renderer renderer(caps);
    const std::string drawn = renderer.Render(first);
    EXPECT_EQ(drawn.find("<csr"), std::string::npos);  // never on a full redraw
    const std::string update = renderer.Render(second);
    for (const char ch : update) {
      ASSERT_TRUE(static_cast<unsigned char>(ch) >= 0x20) << "byte " << int(ch) << " in " << update;
    }
    if (c.expected != nullptr) {
      EXPECT_NE(update.find(c.expected), std::string::npos) << update;
    } else {
      EXPECT_EQ(update.find("<csr"), std::string::npos) << update;
      EXPECT_EQ(update.find("<ri"), std::string::npos) << update;
    }
  }
}

}  // namespace
}  // namespace vantorel::vpc::term

#pragma once

#include <functional>
#include <string_view>

namespace vantorel::vlu {

class RandomNumbers;
struct Services;

// The animation's two kinds of frame: one more box, or one row more of the wipe.
enum class TitlePhase { kBox, kWipe };
// Told after each frame is drawn and before the tick it waits for: the
// phase, and the frame's number within it, from 1. For whoever shows or
// measures the animation frame by frame.
using TitleFrameListener = std::function<void(TitlePhase phase, int frame)>;

inline constexpr int kMaxTitleBoxes = 64;
inline constexpr int kTitleBoxRows = 5;
inline constexpr int kTitleBoxColumns = 11;
inline constexpr std::string_view kTitleBoxText = "Vantorel";

// The title sequence that opens the interactive commands, one frame per
// timer tick: the background, then up to 64 framed boxes at random places
// and in random colours until a key is waiting, then the picture slides down
// one row a tick from row 2 to row ScreenRows - 8, and the keys typed
// meanwhile are thrown away. It leaves the write position at the start of the
// row blanked last (row ScreenRows - 8, column 2). The boxes lie within rows
// 3..23 and columns 3..77 whatever the screen's size.
//
// The first form seeds a generator from the PC's clock; the second draws its
// numbers from `random`, which it seeds anew, in this order for each box:
// column, row, text foreground, text background, frame foreground, frame
// background.
void TitleScreen(Services& services);
void TitleScreen(Services& services, RandomNumbers& random,
                 const TitleFrameListener& on_frame = {});

}  // namespace vantorel::vlu

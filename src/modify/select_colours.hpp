#pragma once

namespace vantorel::vlu {

struct Services;

// The two colour screens of the configuration dialogue, over the title
// screen's background with the whole screen saved in WorkBuffer and given
// back at the end: first the default colours of new help texts (a box the
// size of a new help window, in those colours), then the colours of the
// message boxes and menus (the box recolours itself as they change). The
// message box's 13 bytes are put back between the two screens, so the first
// screen's colours do not reach the second.
void SelectColours(Services& services);

}  // namespace vantorel::vlu

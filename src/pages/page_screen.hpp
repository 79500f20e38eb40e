#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/comm_record.hpp"

namespace vantorel::vlu {

class CheckedFiles;
struct PageState;
struct Services;

inline constexpr std::string_view kPageLoadError = "Error during page load.";
inline constexpr std::string_view kVideoModeWarning = "One time WARNING: video mode mismatch.";
inline constexpr size_t kPageScreenPathCapacity = 30;

// `directory` + FilePrefix + the title of page `slot` + ".SCR", joined as
// they stand and cut to 30 characters: a longer path is cut, and then
// normally names no file.
[[nodiscard]] std::string PageScreenPath(const vantorel::records::CommRecord& record,
                                         std::string_view directory, int slot);

// Opens the screen file of page CurrentPage as DataFile, for reading: the
// one in the RAM directory, else the one in the disk directory. True when
// one is open.
[[nodiscard]] bool OpenPageScreen(CheckedFiles& files, const vantorel::records::CommRecord& record,
                                  const PageState& pages);

// Reads the open page screen file into the page image buffer and checks it
// (a whole image of the current screen's size, a whole trailer, the "AXL"
// signature, the check sum, the close); then shows it over the whole screen
// and puts the cursor on the page's first field (row 1, column 1 on a page
// without fields). The file is closed on every way out. On a failure the
// box "Error during page load." is shown, the screen keeps what it showed,
// and the answer is false. An image taken in another video mode is shown
// all the same, after a warning the first time in the run.
[[nodiscard]] bool LoadPageScreen(Services& services, PageState& pages);

}  // namespace vantorel::vlu

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/comm_record.hpp"
#include "records/page_table.hpp"

namespace vantorel::vlu {

class CheckedFiles;
struct PageState;
struct Services;

inline constexpr std::string_view kPageLoadError = "Error during page load.";
inline constexpr std::string_view kVideoModeWarning = "One time WARNING: video mode mismatch.";

// The path of a page's screen file is the records' (records/page_table.hpp).
using vantorel::records::kPageScreenPathCapacity;
using vantorel::records::PageScreenPath;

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

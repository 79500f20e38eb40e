#pragma once

#include <string>
#include <vector>

#include "live/page_recording.hpp"

namespace vantorel::live {

// What the author is told when a page could not be recorded, a line each
// for the message box: that it was not, the file, and why.
std::vector<std::string> RecordFaultLines(const RecordFault& fault);

}  // namespace vantorel::live

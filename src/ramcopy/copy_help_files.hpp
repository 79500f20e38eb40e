#pragma once

#include <string_view>

namespace vantorel::vlu {

struct Services;

// Copies the help text file of every field of every page to the directory
// `target` (at most 30 characters) and shows how many were copied, from
// where and to `target`, for about three seconds or until a key. Only a
// page whose title has all four characters counts, and only a field whose
// stored row and column bytes are both nonzero (the row's flag bit counts
// as nonzero): stricter than the viewer, which shows a field with either.
void CopyHelpFilesToRam(Services& services, std::string_view target);

}  // namespace vantorel::vlu

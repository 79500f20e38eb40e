#pragma once

#include <algorithm>
#include <string>

namespace vlu::testing {

// A key script with a fifth of a second between its keys, as a person
// types. The dialogs and editors throw away keys typed ahead of them, so a
// script whose keys all arrive at once would lose most of them.
inline std::string Paced(const std::string& keys) {
  std::string paced;
  size_t start = 0;
  while (start < keys.size()) {
    const size_t end = std::min(keys.find(' ', start), keys.size());
    if (end > start) {
      if (!paced.empty()) paced += " ~200 ";
      paced += keys.substr(start, end - start);
    }
    start = end + 1;
  }
  return paced;
}

}  // namespace vlu::testing

#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace vantorel::test {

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

// `keys` one by one at a person's pace in a whole command: long enough
// (`pause_ms` after each) for the title screen's wipe, the pointer and every
// flush of type-ahead to be over before the next key.
inline std::string Slowly(const std::vector<std::string>& keys, int pause_ms = 3000) {
  std::string script = "~300";
  for (const std::string& key : keys) script += " " + key + " ~" + std::to_string(pause_ms);
  return script;
}

}  // namespace vantorel::test

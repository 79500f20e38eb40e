/*
 * Checks DOS 8.3 names and volume labels and turns them into the space-padded, dotless form that
 * searches compare. SplitName cuts at the dot and FillPart pads and upcases each half, for names
 * and patterns alike, so FcbMatches can compare position by position. WildcardMatches works apart
 * from that form, on plain text of any length. Nothing here keeps state.
 */
#include "platform/dos/dos_names.hpp"

#include <algorithm>
#include <cstring>

namespace vantorel::vpc {
namespace {

constexpr size_t kNameLength = 8;
constexpr size_t kExtensionLength = 3;

bool IsNameChar(char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  // strchr also finds the string's terminator, so a NUL must be ruled out first.
  return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// Splits at the one dot; false when there is more than one.
bool SplitName(std::string_view name, std::string_view& base, std::string_view& ext) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    base = name;
    ext = {};
    return true;
  }
  if (name.find('.', dot + 1) != std::string_view::npos) return false;
  base = name.substr(0, dot);
  ext = name.substr(dot + 1);
  return true;
}

// Fills `out` with the part, expanding '*' when wildcards are allowed.
bool FillPart(std::string_view part, bool wildcards, char* out, size_t width) {
  std::fill(out, out + width, ' ');
  size_t at = 0;
  for (char c : part) {
    if (wildcards && c == '*') {
      std::fill(out + at, out + width, '?');
      return true;
    }
    if (at == width) return false;
    if (!(IsNameChar(c) || (wildcards && c == '?'))) return false;
    out[at++] = DosUpper(c);
  }
  return true;
}

}  // namespace

char DosUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string DosUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = DosUpper(c);
  return out;
}

bool SameDosName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return DosUpper(x) == DosUpper(y);
         });
}

bool IsDosName(std::string_view name) {
  std::string_view base, ext;
  if (!SplitName(name, base, ext)) return false;
  if (base.empty() || base.size() > kNameLength || ext.size() > kExtensionLength) return false;
  // back() is safe here, as an empty base has already been refused.
  if (name.back() == '.') return false;  // "NAME." is the name without the dot
  return std::all_of(base.begin(), base.end(), IsNameChar) &&
         std::all_of(ext.begin(), ext.end(), IsNameChar);
}

std::optional<FcbName> FcbNameOf(std::string_view dos_name) {
  FcbName out;
  out.fill(' ');
  // IsDosName refuses both directory entries, so they are copied in as they are.
  if (dos_name == "." || dos_name == "..") {
    std::copy(dos_name.begin(), dos_name.end(), out.begin());
    return out;
  }
  if (!IsDosName(dos_name)) return std::nullopt;
  std::string_view base, ext;
  SplitName(dos_name, base, ext);
  FillPart(base, false, out.data(), kNameLength);
  FillPart(ext, false, out.data() + kNameLength, kExtensionLength);
  return out;
}

// "*.*" becomes all '?' and matches every name, while "*" leaves the extension blank and so
// matches only names without one.
std::optional<FcbName> FcbPatternOf(std::string_view pattern) {
  std::string_view base, ext;
  if (pattern.empty() || !SplitName(pattern, base, ext) || base.empty()) return std::nullopt;
  FcbName out;
  if (!FillPart(base, true, out.data(), kNameLength)) return std::nullopt;
  if (!FillPart(ext, true, out.data() + kNameLength, kExtensionLength)) return std::nullopt;
  return out;
}

bool FcbMatches(const FcbName& pattern, const FcbName& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    // '?' also matches padding: "A?.TXT" finds "A.TXT". Case is not folded here, so both sides
    // must already be in capitals.
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

bool IsVolumeLabel(std::string_view label) {
  if (label.empty() || label.size() > kLabelLength) return false;
  return std::all_of(label.begin(), label.end(), [](char c) { return c == ' ' || IsNameChar(c); });
}

std::string LabelSearchName(std::string_view label) {
  std::string name = DosUpper(label);
  // A label runs on past the eighth character without a dot, but a search name needs one:
  // "MYVOLUME12" becomes "MYVOLUME.12".
  if (name.size() > kNameLength) name.insert(kNameLength, 1, '.');
  return name;
}

FcbName LabelFcbName(std::string_view label) {
  FcbName out;
  out.fill(' ');
  const std::string upper = DosUpper(label.substr(0, kLabelLength));
  std::copy(upper.begin(), upper.end(), out.begin());
  return out;
}

bool WildcardMatches(std::string_view pattern, std::string_view text) {
  // Iterative matching with one backtracking point for the last '*'.
  size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || DosUpper(pattern[p]) == DosUpper(text[t]))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last '*' takes one more character and matching resumes after it. With
      // "A*B" on "AXBYB", the first B leaves text over, so the star grows to "XBY".
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace vantorel::vpc

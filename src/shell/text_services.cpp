/*
 * Upper-cases a copy byte by byte, so the caller's text stays unchanged.
 */
#include "shell/text_services.hpp"

namespace vantorel::vlu {

std::string UpperCaseText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperCaseChar(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace vantorel::vlu

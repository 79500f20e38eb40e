/*
 * Turns a stored capability into terminal bytes; Bytes runs AppendTo on an empty string, so both
 * share one path.
 */
#include "platform/terminal/term_string.hpp"

#include "platform/terminal/terminfo_db.hpp"

namespace vantorel::vpc::term {

void TermString::AppendTo(std::string& out) const {
  terminfo::Send(out, text_);
}

std::string TermString::Bytes() const {
  std::string out;
  AppendTo(out);
  return out;
}

}  // namespace vantorel::vpc::term

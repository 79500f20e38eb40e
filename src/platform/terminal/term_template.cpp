/*
 * Fills numbers into a template, either sending the result at once or keeping it as a TermString.
 */
#include "platform/terminal/term_template.hpp"

#include "platform/terminal/terminfo_db.hpp"

namespace vantorel::vpc::term {

void TermTemplate::AppendTo(std::string& out, int p1, int p2, int p3) const {
  terminfo::SendExpanded(out, text_, p1, p2, p3);
}

std::string TermTemplate::Bytes(int p1, int p2, int p3) const {
  std::string out;
  AppendTo(out, p1, p2, p3);
  return out;
}

TermString TermTemplate::Expand(int p1, int p2, int p3) const {
  // Nothing is sent yet: the expanded text passes through terminfo::Send when the TermString is
  // appended.
  return TermString(terminfo::Expand(text_, p1, p2, p3));
}

}  // namespace vantorel::vpc::term

#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel::vlu {

class InstructorLink;
class MessageBox;
struct PageState;

inline constexpr std::string_view kSchemaCommunicationError = "Error during schema communication.";

// The record exchange that comes before the viewer handles `key`: a pair of
// calls of the Instructor's user procedure. The first hands out the
// Instructor's current record; the viewer marks it as its own (and
// acknowledges the Instructor's signal, when one is raised), keeps a copy,
// and hands it back with the second call. Whatever the second call brings
// is dropped for the copy. A failing first call is reported and the viewer
// goes on; a failing second call ends the exchanges for the rest of the
// run (InstructorPresent := 0). When the page being viewed has lost its
// title, `key` becomes Esc, so the user is offered the key list and the way out.
void ResyncWithInstructor(InstructorLink& link, MessageBox& messages, const PageState& pages,
                          uint8_t& key);

}  // namespace vantorel::vlu

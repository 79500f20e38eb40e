#pragma once

namespace vantorel::vlu {

class InstructorLink;
class MessageBox;

// True, after the box "No schema pages identified." has been shown, when no
// page slot of the Instructor's record has a title. The start-up asks it
// before every command but MODIFY; the page choices ask it again.
bool NoPagesIdentified(const InstructorLink& instructor, MessageBox& messages);

}  // namespace vantorel::vlu

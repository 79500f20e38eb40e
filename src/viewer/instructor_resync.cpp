/*
 * Makes a pair of calls to the Instructor with the viewer's flags set in between, and turns the
 * key into Esc when the current page's title is empty.
 */
#include "viewer/instructor_resync.hpp"

#include "pages/page_state.hpp"
#include "records/comm_record.hpp"
#include "shell/instructor_link.hpp"
#include "shell/key_codes.hpp"
#include "shell/message_box.hpp"

namespace vantorel::vlu {

void ResyncWithInstructor(InstructorLink& link, MessageBox& messages, const PageState& pages,
                          uint8_t& key) {
  vantorel::records::CommRecord& record = link.CommRecord;

  const uint16_t first = link.CallUser();
  if (record.InstructorSignal != 0) record.SignalAcknowledged = 1;
  record.ViewerMark = 1;
  // Saved after the flags are set, so the restore at the end keeps them.
  link.SavedRecord = record;
  if (first != 0) messages.ReportError(kSchemaCommunicationError);
  if (record.Page(pages.CurrentPage).PageTitle.Empty()) key = keys::kEsc;

  if (link.CallUser() != 0) link.InstructorPresent = 0;
  record = link.SavedRecord;
}

}  // namespace vantorel::vlu

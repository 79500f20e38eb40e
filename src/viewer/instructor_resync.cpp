#include "viewer/instructor_resync.hpp"

#include "records/comm_record.hpp"
#include "shell/instructor_link.hpp"
#include "shell/key_codes.hpp"
#include "shell/message_box.hpp"
#include "shell/run_state.hpp"
#include "shell/services.hpp"

namespace vlu {

void ResyncWithInstructor(Services& services, uint8_t& key) {
  InstructorLink& link = services.instructor;
  vantorel::records::CommRecord& record = link.CommRecord;

  const uint16_t first = link.CallUser();
  if (record.InstructorSignal != 0) record.SignalAcknowledged = 1;
  record.ViewerMark = 1;
  link.SavedRecord = record;
  if (first != 0) services.messages.ReportError(kSchemaCommunicationError);
  if (record.Page(services.run.CurrentPage).PageTitle.Empty()) key = keys::kEsc;

  if (link.CallUser() != 0) link.InstructorPresent = 0;
  record = link.SavedRecord;
}

}  // namespace vlu

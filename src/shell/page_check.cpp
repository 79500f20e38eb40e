#include "shell/page_check.hpp"

#include <string_view>

#include "records/comm_record.hpp"
#include "shell/instructor_link.hpp"
#include "shell/message_box.hpp"
#include "shell/services.hpp"

namespace vlu {
namespace {

constexpr std::string_view kNoPages = "No schema pages identified.";

}  // namespace

bool NoPagesIdentified(Services& services) {
  const vantorel::records::CommRecord& record = services.instructor.CommRecord;
  for (int slot = 1; slot <= vantorel::records::kPageSlots; ++slot) {
    if (!record.Page(slot).PageTitle.Empty()) return false;
  }
  services.messages.ReportError(kNoPages);
  return true;
}

}  // namespace vlu

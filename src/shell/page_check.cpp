/*
 * Looks through the record's page slots in order and stops at the first title, so the box appears
 * only when all are empty.
 */
#include "shell/page_check.hpp"

#include <string_view>

#include "records/comm_record.hpp"
#include "shell/instructor_link.hpp"
#include "shell/message_box.hpp"

namespace vantorel::vlu {
namespace {

constexpr std::string_view kNoPages = "No schema pages identified.";

}  // namespace

bool NoPagesIdentified(const InstructorLink& instructor, MessageBox& messages) {
  const vantorel::records::CommRecord& record = instructor.CommRecord;
  // Slots count from 1, so kPageSlots itself is the last one read.
  for (int slot = 1; slot <= vantorel::records::kPageSlots; ++slot) {
    if (!record.Page(slot).PageTitle.Empty()) return false;
  }
  messages.ReportError(kNoPages);
  return true;
}

}  // namespace vantorel::vlu

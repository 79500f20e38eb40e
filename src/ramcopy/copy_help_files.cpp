/*
 * Walks the page slots of the communication record, hands each field that has a place to
 * CopyHelpFile, and gives the number of successes to ShowCopyResult. A copy that fails after its
 * source was opened ends the program, so the count is then not shown.
 */
#include "ramcopy/copy_help_files.hpp"

#include "ramcopy/copy_help_file.hpp"
#include "ramcopy/copy_result_box.hpp"
#include "records/comm_record.hpp"
#include "shell/instructor_link.hpp"
#include "shell/services.hpp"

namespace vantorel::vlu {

using vantorel::records::kFieldsPerPage;
using vantorel::records::kPageSlots;
using vantorel::records::kPageTitleCapacity;
using vantorel::records::PageEntry;

void CopyHelpFilesToRam(Services& services, std::string_view target) {
  int count = 0;
  for (int page = 1; page <= kPageSlots; ++page) {
    // Read afresh for each page: nothing in the copy changes the record.
    const PageEntry& entry = services.instructor.CommRecord.Page(page);
    if (entry.PageTitle.View().size() != kPageTitleCapacity) continue;
    for (int field = 1; field <= kFieldsPerPage; ++field) {
      // Fields count from 1, the arrays from 0: field 21 reads index 20.
      const size_t at = static_cast<size_t>(field - 1);
      if (entry.FieldRow[at] == 0 || entry.FieldColumn[at] == 0) continue;
      if (CopyHelpFile(services, static_cast<uint8_t>(page), static_cast<uint8_t>(field), target)) {
        ++count;
      }
    }
  }
  ShowCopyResult(services, count, target);
}

}  // namespace vantorel::vlu

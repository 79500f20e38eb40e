#pragma once

#include "records/comm_record.hpp"

namespace vantorel::vlu {

struct PageState;
struct Services;

// Moves CurrentPage on to the next slot of `record` with a title, 1 after 9;
// true when the slot reached has one. With one titled slot the step comes
// back to it; with none it stops at the slot it started from, and answers
// false.
[[nodiscard]] bool StepToNextPage(const vantorel::records::CommRecord& record, PageState& pages);
// The same backwards, 9 before 1.
[[nodiscard]] bool StepToPreviousPage(const vantorel::records::CommRecord& record,
                                      PageState& pages);

// Steps forward to the next page whose screen file opens and loads it (PgDn,
// and the viewer's first page, from slot 9). When no other page's file
// opens, it comes round to the page it started from and shows that again.
// False when no page has a title, no titled page's file opens (after a
// beep) or the load fails.
[[nodiscard]] bool ShowNextPage(Services& services, PageState& pages);
// Steps backward to the previous page whose screen file opens and loads it
// (PgUp). Reaching the page being shown again is a failure: a beep, false.
[[nodiscard]] bool ShowPreviousPage(Services& services, PageState& pages);

}  // namespace vantorel::vlu

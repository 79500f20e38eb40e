#pragma once

#include <cstdint>

#include "records/comm_record.hpp"
#include "records/screen_title.hpp"

namespace vantorel::vlu {

class Screen;
struct PageState;

// The rule for title characters is the records' own (records/screen_title.hpp).
using vantorel::records::IsTitleCharacter;
using vantorel::records::TitleCharacter;

// PageState::ScreenTitle := the four cells at the record's TitleRow and
// TitleColumn on the live screen, left to right, as title characters.
void ReadScreenTitle(Screen& screen, const vantorel::records::CommRecord& record, PageState& pages);

}  // namespace vantorel::vlu

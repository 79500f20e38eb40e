#pragma once

#include <string>
#include <string_view>

#include "records/help_text_record.hpp"

namespace vantorel::vlfile {

// A help source (see vlfile.cpp for the form) as the sealed record a help
// text file holds; faults throw SourceError naming `file_name` and the line.
vantorel::records::HelpTextRecord ParseHelpSource(std::string_view text,
                                                  const std::string& file_name);

// The help source of a record. ParseHelpSource turns it back into the same
// bytes for every record this tool makes; a record with bytes the form does
// not describe (another window size, a line count that is not the last line
// with text, characters past a text's length) comes back as the tool would
// have made it.
std::string PrintHelpSource(const vantorel::records::HelpTextRecord& record);

}  // namespace vantorel::vlfile

#pragma once

#include <span>
#include <string>
#include <string_view>

#include "popup/pc_image.hpp"
#include "records/config_record.hpp"

namespace vantorel::popup {

// What the Instructor tells the trainee instead of a field's help.
inline constexpr std::string_view kNotAPage = "This screen is not a page of the schema.";
inline constexpr std::string_view kNoFieldHelp = "No help for this field.";
inline constexpr std::string_view kHelpFileDamaged = "The help file is damaged.";

// `image` with the utility's message box over it saying `text` (at most 60
// characters; more are cut): one line framed in the configuration's
// message-box colours and frame style, centred across the screen and
// placed against the image's cursor row as the utility places its boxes
// (vlu::MessageBox::OpenMessageBox), so it keeps clear of the cursor's
// line. Everything else, the cursor too, stays as it was.
[[nodiscard]] PcImage DrawMessage(const PcImage& image,
                                  const vantorel::records::ConfigRecord& config,
                                  std::string_view text);
// The same with `lines` one under another (as many as the box holds).
[[nodiscard]] PcImage DrawMessage(const PcImage& image,
                                  const vantorel::records::ConfigRecord& config,
                                  std::span<const std::string> lines);

}  // namespace vantorel::popup

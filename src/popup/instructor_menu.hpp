#pragma once

#include <cstdint>
#include <optional>

#include "popup/key_source.hpp"
#include "popup/pc_image.hpp"
#include "records/config_record.hpp"

namespace vantorel::popup {

// The entries of the Instructor's menu.
enum class InstructorEntry : uint8_t {
  kRecordPage,     // "Record this page"
  kShowFieldHelp,  // "Show field help"
  kWhereIsHelp,    // "Where is help"
  kAddField,       // "Add a field at the cursor"
  kDisableHelp,    // "Disable help", offered while help is enabled
  kEnableHelp,     // "Enable help", offered while it is disabled
};

// The Instructor's menu over `image`: the utility's pick menu
// (vlu::PickMenus) in the configuration's message-box colours, centred on
// the screen, offering "Record this page", "Show field help", "Where is
// help", "Add a field at the cursor" and "Disable help" or "Enable help"
// as `help_enabled` says; with `trainee_lock` set only "Show field help"
// and "Where is help". An entry is chosen with the arrows and Enter or the
// space bar, or by its capital letter; Esc chooses none, as does the key
// source closing the menu. `keys` gives the keys and is shown each screen
// the menu waits on.
[[nodiscard]] std::optional<InstructorEntry> RunInstructorMenu(
    const PcImage& image, const vantorel::records::ConfigRecord& config, bool trainee_lock,
    bool help_enabled, KeySource& keys);

}  // namespace vantorel::popup

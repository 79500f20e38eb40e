#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/dos/dos_drives.hpp"
#include "platform/pc/machine_profile.hpp"

namespace vpc {

// The settings of the virtual PC, taken from the environment (the programs
// that run on it have none of their own).
struct MachineSettings {
  MachineProfile profile;
  DriveSettings drives;
};

struct MachineSettingsResult {
  std::optional<MachineSettings> settings;
  std::string error;  // why the settings were refused
};

// `lookup` answers an environment variable's value, or null when it is unset.
//   VANTOREL_VIDEO            the machine profile (default vga)
//   VANTOREL_DRIVE_A .. _Z    an existing host folder (absolute path) that is
//                             the root of that drive; also replaces C: or D:
//   VANTOREL_LABEL_A .. _Z    the volume label of that drive (D: RAMDRIVE
//                             unless set; empty for none)
using SettingLookup = std::function<const char*(const char*)>;
MachineSettingsResult ReadMachineSettings(const SettingLookup& lookup);

}  // namespace vpc

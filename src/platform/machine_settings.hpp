#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/machine_profile.hpp"

namespace vpc {

// The settings of the virtual PC, taken from the environment (the programs
// that run on it have none of their own).
struct MachineSettings {
  MachineProfile profile;
};

struct MachineSettingsResult {
  std::optional<MachineSettings> settings;
  std::string error;  // why the settings were refused
};

// `lookup` answers an environment variable's value, or null when it is unset.
using SettingLookup = std::function<const char*(const char*)>;
MachineSettingsResult ReadMachineSettings(const SettingLookup& lookup);

}  // namespace vpc

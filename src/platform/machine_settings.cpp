/*
 * Picks the video profile from one looked-up variable and returns either the settings or an error
 * text that lists the known names.
 */
#include "platform/machine_settings.hpp"

#include <cctype>

namespace vpc {
namespace {

// Profile names are lower case; VGA and vga mean the same machine.
std::string Lower(std::string text) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values other than
  // EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

MachineSettingsResult ReadMachineSettings(const SettingLookup& lookup) {
  MachineSettingsResult result;
  MachineSettings settings;
  const char* video = lookup("VANTOREL_VIDEO");
  // Unset and empty both mean the first standard profile; null is tested first because the second
  // test reads through the pointer.
  if (video == nullptr || *video == '\0') {
    settings.profile = StandardProfiles().front();
  } else if (auto profile = FindProfile(Lower(video))) {
    settings.profile = *profile;
  } else {
    result.error = std::string("unknown video profile '") + video +
                   "' in VANTOREL_VIDEO; the known profiles are " + ProfileNameList();
    return result;
  }
  result.settings = std::move(settings);
  return result;
}

}  // namespace vpc

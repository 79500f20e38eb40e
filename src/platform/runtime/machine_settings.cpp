#include "platform/runtime/machine_settings.hpp"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "platform/dos/dos_names.hpp"

namespace vpc {
namespace {

// Profile names are lower case; VGA and vga mean the same machine.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool Set(const char* value) {
  return value != nullptr && *value != '\0';
}

// The drive settings on top of the defaults; an error text, or empty.
std::string ReadDrives(const SettingLookup& lookup, DriveSettings& drives) {
  drives = DriveSettings::Defaults();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string drive_name = std::string("VANTOREL_DRIVE_") + letter;
    const char* folder = lookup(drive_name.c_str());
    if (!Set(folder)) continue;
    if (folder[0] != '/') {
      return std::string("the folder '") + folder + "' in " + drive_name +
             " is not an absolute path";
    }
    struct stat st {};
    char real[PATH_MAX];
    if (stat(folder, &st) != 0 || realpath(folder, real) == nullptr) {
      return std::string("the folder '") + folder + "' in " + drive_name + " does not exist";
    }
    if (!S_ISDIR(st.st_mode)) {
      return std::string("'") + folder + "' in " + drive_name + " is not a folder";
    }
    const std::string label = letter == 'D' ? kRamDriveLabel : "";
    drives[letter] = DriveSetting{real, label, false, false};
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string label_name = std::string("VANTOREL_LABEL_") + letter;
    const char* label = lookup(label_name.c_str());
    if (label == nullptr) continue;
    if (!drives[letter]) {
      return label_name + " gives a label to drive " + letter +
             ":, which does not exist; map it with VANTOREL_DRIVE_" + letter;
    }
    if (*label != '\0' && !IsVolumeLabel(label)) {
      return std::string("the label '") + label + "' in " + label_name +
             " is not a volume label (1 to 11 letters, digits, spaces or !#$%&'()-@^_`{}~)";
    }
    drives[letter]->label = DosUpper(label);
  }
  return "";
}

}  // namespace

MachineSettingsResult ReadMachineSettings(const SettingLookup& lookup) {
  MachineSettingsResult result;
  MachineSettings settings;
  const char* video = lookup("VANTOREL_VIDEO");
  if (video == nullptr || *video == '\0') {
    settings.profile = StandardProfiles().front();
  } else if (auto profile = FindProfile(Lower(video))) {
    settings.profile = *profile;
  } else {
    result.error = std::string("unknown video profile '") + video +
                   "' in VANTOREL_VIDEO; the known profiles are " + ProfileNameList();
    return result;
  }
  result.error = ReadDrives(lookup, settings.drives);
  if (!result.error.empty()) return result;
  result.settings = std::move(settings);
  return result;
}

}  // namespace vpc

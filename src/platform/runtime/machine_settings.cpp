/*
 * Builds the machine's settings from named text values that the caller's lookup supplies.
 * ReadMachineSettings takes the video profile, the drives, the host memory limit, the key release
 * time and the save hold in turn, and the first bad value ends it with a message naming the
 * setting. The small readers above it check one kind of value each and return nothing for a
 * malformed one.
 */
#include "platform/runtime/machine_settings.hpp"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/dos/dos_names.hpp"
#include "platform/runtime/host_memory.hpp"

namespace vantorel::vpc {
namespace {

// Profile names are lower case; VGA and vga mean the same machine.
std::string Lower(std::string text) {
  // tolower is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// For settings checked with this, an empty value counts as not given.
bool Set(const char* value) {
  return value != nullptr && *value != '\0';
}

// The drive settings on top of the defaults, or why they are refused.
base::Result<DriveSettings, std::string> ReadDrives(const SettingLookup& lookup) {
  DriveSettings drives = DriveSettings::Defaults();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string drive_name = std::string("VANTOREL_DRIVE_") + letter;
    const char* folder = lookup(drive_name.c_str());
    if (!Set(folder)) continue;
    if (folder[0] != '/') {
      return base::Fail(std::string("the folder '") + folder + "' in " + drive_name +
                        " is not an absolute path");
    }
    struct stat st {};
    char real[PATH_MAX];
    // realpath also resolves symbolic links, so the drive keeps the folder's real path even if a
    // link is changed later.
    if (stat(folder, &st) != 0 || realpath(folder, real) == nullptr) {
      return base::Fail(std::string("the folder '") + folder + "' in " + drive_name +
                        " does not exist");
    }
    if (!S_ISDIR(st.st_mode)) {
      return base::Fail(std::string("'") + folder + "' in " + drive_name + " is not a folder");
    }
    const std::string label = letter == 'D' ? kRamDriveLabel : "";
    drives[letter] = DriveSetting{real, label, false, false};
  }
  // Labels come in a second pass, once all the folders are mapped, so that a label can be given to
  // a default drive as well as to one mapped above.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string label_name = std::string("VANTOREL_LABEL_") + letter;
    const char* label = lookup(label_name.c_str());
    // Only a missing value is skipped here. An empty one passes the check below and replaces the
    // drive's label.
    if (label == nullptr) continue;
    if (!drives[letter]) {
      return base::Fail(label_name + " gives a label to drive " + letter +
                        ":, which does not exist; map it with VANTOREL_DRIVE_" + letter);
    }
    if (*label != '\0' && !IsVolumeLabel(label)) {
      return base::Fail(std::string("the label '") + label + "' in " + label_name +
                        " is not a volume label (1 to " + std::to_string(kLabelLength) +
                        " letters, digits, spaces or !#$%&'()-@^_`{}~)");
    }
    drives[letter]->label = DosUpper(label);
  }
  return drives;
}

// A size in bytes, or in KiB, MiB or GiB with the suffix K, M or G (either
// case); nothing for anything else, and for a size past 2^40 bytes.
std::optional<uint64_t> ReadSize(std::string_view text) {
  uint64_t unit = 1;
  if (!text.empty()) {
    switch (std::toupper(static_cast<unsigned char>(text.back()))) {
      case 'K':
        unit = uint64_t{1} << 10;
        break;
      case 'M':
        unit = uint64_t{1} << 20;
        break;
      case 'G':
        unit = uint64_t{1} << 30;
        break;
      default:
        break;
    }
    // A suffix alone, such as "K", leaves no digits and is refused below.
    if (unit != 1) text.remove_suffix(1);
  }
  // 2^40 has 13 digits, so no permitted size in plain bytes needs more, and 13 digits cannot
  // overflow the 64-bit value. Leading zeros count towards the 13.
  if (text.empty() || text.size() > 13) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  constexpr uint64_t kLargest = uint64_t{1} << 40;
  // Dividing the limit avoids an overflow in the product: with G the quotient is 1024, so 1024G is
  // accepted and 1025G refused.
  if (value > kLargest / unit) return std::nullopt;
  return value * unit;
}

// Digits only, within the setting's range.
std::optional<uint32_t> ReadMilliseconds(std::string_view text) {
  // Five digits give at most 99999, so the sum cannot overflow before the range is checked.
  if (text.empty() || text.size() > 5) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value < kShortestKeyReleaseMs || value > kLongestKeyReleaseMs) return std::nullopt;
  return value;
}

}  // namespace

base::Result<MachineSettings, std::string> ReadMachineSettings(const SettingLookup& lookup) {
  MachineSettings settings;
  const char* video = lookup("VANTOREL_VIDEO");
  if (video == nullptr || *video == '\0') {
    // With no profile named, the first of the standard ones is used.
    settings.profile = StandardProfiles().front();
  } else if (auto profile = FindProfile(Lower(video))) {
    settings.profile = *profile;
  } else {
    return base::Fail(std::string("unknown video profile '") + video +
                      "' in VANTOREL_VIDEO; the known profiles are " + ProfileNameList());
  }
  base::Result<DriveSettings, std::string> drives = ReadDrives(lookup);
  if (!drives) return base::Fail(std::move(drives).error());
  settings.drives = std::move(drives).value();
  // Stays in force unless a valid size replaces it below.
  settings.host_memory_limit = HostMemory::kDefaultLimit;
  if (const char* memory = lookup("VANTOREL_HOST_MEMORY"); Set(memory)) {
    const std::optional<uint64_t> limit = ReadSize(memory);
    if (!limit) {
      return base::Fail(std::string("the size '") + memory +
                        "' in VANTOREL_HOST_MEMORY is no number of bytes (such as 67108864, "
                        "65536K or 64M)");
    }
    settings.host_memory_limit = *limit;
  }
  if (const char* release = lookup("VANTOREL_KEY_RELEASE_MS"); Set(release)) {
    const std::optional<uint32_t> ms = ReadMilliseconds(release);
    if (!ms) {
      return base::Fail(std::string("the time '") + release +
                        "' in VANTOREL_KEY_RELEASE_MS is no number of milliseconds from " +
                        std::to_string(kShortestKeyReleaseMs) + " to " +
                        std::to_string(kLongestKeyReleaseMs));
    }
    settings.key_release_ms = *ms;
  }
  if (const char* hold = lookup("VANTOREL_TEST_HOLD_SAVES"); Set(hold)) {
    // The text is taken as it stands, with no check.
    settings.hold_saves_while = hold;
  }
  return settings;
}

}  // namespace vantorel::vpc

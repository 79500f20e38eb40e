#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/pc/machine_profile.hpp"

namespace vantorel::vpc {

// The settings of the virtual PC, taken from the environment (the programs
// that run on it have none of their own).
struct MachineSettings {
  MachineProfile profile;
  DriveSettings drives;
  uint64_t host_memory_limit = 0;
  // How long the terminal front-end waits for a key's first repeat before
  // it takes the key as let go; unset, its own wait.
  std::optional<uint32_t> key_release_ms;
  std::string hold_saves_while;  // tests only: see DosFaults::HoldSavesWhile
};

// The range of VANTOREL_KEY_RELEASE_MS.
inline constexpr uint32_t kShortestKeyReleaseMs = 100;
inline constexpr uint32_t kLongestKeyReleaseMs = 10'000;

// `lookup` answers an environment variable's value, or null when it is unset.
//   VANTOREL_VIDEO            the machine profile (default vga)
//   VANTOREL_DRIVE_A .. _Z    an existing host folder (absolute path) that is
//                             the root of that drive; also replaces C: or D:
//   VANTOREL_LABEL_A .. _Z    the volume label of that drive (D: RAMDRIVE
//                             unless set; empty for none)
//   VANTOREL_HOST_MEMORY      the memory lent from the host, in bytes, or
//                             with K, M or G for KiB, MiB or GiB (default 64M)
//   VANTOREL_KEY_RELEASE_MS   where the terminal reports no key releases: how
//                             long a key may wait for its first repeat before
//                             it counts as let go, 100 to 10000 (default 800)
//   VANTOREL_TEST_HOLD_SAVES  for tests only: a host file; while it exists,
//                             every write of a save waits, which holds the
//                             program inside the save
// A refusal is the sentence that says why, as the user is shown it.
using SettingLookup = std::function<const char*(const char*)>;
base::Result<MachineSettings, std::string> ReadMachineSettings(const SettingLookup& lookup);

}  // namespace vantorel::vpc

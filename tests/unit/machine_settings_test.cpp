/*
 * Checks how environment settings become a machine's configuration. Each test hands a map of names
 * and values to Read, which gives ReadMachineSettings a lookup over it, so the process's real
 * environment plays no part. What comes back is either the settings (video profile, drives, memory
 * limit, key wait) or an error text. Absent values bring out the defaults, and a refused value
 * must have its setting named in the error. The drive tests do touch the host's file system, since
 * a drive's folder has to exist.
 */
#include "platform/runtime/machine_settings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/temp_folder.hpp"

namespace vantorel::vpc {
namespace {

// An absent name gives a null pointer, as getenv does, while a name set to nothing gives an empty
// string, so tests can try both. The pointer leads into the map, which outlives the call.
base::Result<MachineSettings, std::string> Read(const std::map<std::string, std::string>& env) {
  return ReadMachineSettings([&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

TEST(MachineSettings, VideoProfileByNameInAnyCaseAndVgaByDefault) {
  EXPECT_EQ(Read({})->profile.name, "vga");
  EXPECT_EQ(Read({{"VANTOREL_VIDEO", ""}})->profile.name, "vga");
  EXPECT_EQ(Read({{"VANTOREL_VIDEO", "mda"}})->profile.name, "mda");
  EXPECT_EQ(Read({{"VANTOREL_VIDEO", "EGA43"}})->profile.name, "ega43");
}

TEST(MachineSettings, UnknownVideoProfileIsRefusedNamingTheKnownOnes) {
  const base::Result<MachineSettings, std::string> r = Read({{"VANTOREL_VIDEO", "hercules"}});
  EXPECT_FALSE(r);
  // The message must carry the value as it was given, the setting to change and the full list of
  // choices.
  EXPECT_NE(r.error().find("'hercules'"), std::string::npos) << r.error();
  EXPECT_NE(r.error().find("VANTOREL_VIDEO"), std::string::npos) << r.error();
  EXPECT_NE(r.error().find(ProfileNameList()), std::string::npos) << r.error();
}

TEST(MachineSettings, DrivesByDefaultAreTheHostFileSystemAndTheRamDrive) {
  // A copy, because the Result that Read returns is gone at the end of this statement.
  const DriveSettings drives = Read({})->drives;
  ASSERT_TRUE(drives['C']);
  EXPECT_EQ(drives['C']->root, "/");
  EXPECT_TRUE(drives['C']->starts_in_host_cwd);
  ASSERT_TRUE(drives['D']);
  EXPECT_EQ(drives['D']->root, DefaultRamDriveFolder());
  EXPECT_EQ(drives['D']->label, "RAMDRIVE");
  EXPECT_TRUE(drives['D']->made_on_first_use);
  for (char letter : {'A', 'B', 'E', 'Z'}) EXPECT_FALSE(drives[letter]) << letter;
}

TEST(MachineSettings, DriveFoldersAndLabels) {
  const test::TempFolder temp("vpc-settings");
  const std::string& folder = temp.path();
  // T: has no default drive behind it, D: takes the place of the RAM drive, and C: gets a label
  // without a folder setting of its own. The trailing slash given for D: is dropped from its root.
  const base::Result<MachineSettings, std::string> r = Read({{"VANTOREL_DRIVE_T", folder},
                                                             {"VANTOREL_LABEL_T", "help disk"},
                                                             {"VANTOREL_DRIVE_D", folder + "/"},
                                                             {"VANTOREL_LABEL_C", "system"}});
  ASSERT_TRUE(r) << r.error();
  const DriveSettings& drives = r->drives;
  ASSERT_TRUE(drives['T']);
  EXPECT_EQ(drives['T']->root, folder);
  EXPECT_EQ(drives['T']->label, "HELP DISK");
  EXPECT_FALSE(drives['T']->starts_in_host_cwd);
  // A D: of one's own is a plain folder that keeps the RAM drive's label.
  EXPECT_EQ(drives['D']->root, folder);
  EXPECT_EQ(drives['D']->label, "RAMDRIVE");
  EXPECT_FALSE(drives['D']->made_on_first_use);
  EXPECT_EQ(drives['C']->label, "SYSTEM");
  // Unlike an empty video or memory setting, an empty label is taken as given and does not bring
  // back RAMDRIVE.
  EXPECT_EQ(Read({{"VANTOREL_LABEL_D", ""}})->drives['D']->label, "");
}

// The units k, M and G shift by 10, 20 and 30 bits: 512k is 512 << 10 = 524,288 bytes. Zero is a
// limit in its own right and is not read as unset.
TEST(MachineSettings, HostMemoryInBytesOrWithAUnitAnd64MiBByDefault) {
  EXPECT_EQ(Read({})->host_memory_limit, uint64_t{64} << 20);
  EXPECT_EQ(Read({{"VANTOREL_HOST_MEMORY", ""}})->host_memory_limit, uint64_t{64} << 20);
  EXPECT_EQ(Read({{"VANTOREL_HOST_MEMORY", "4096"}})->host_memory_limit, 4096u);
  EXPECT_EQ(Read({{"VANTOREL_HOST_MEMORY", "512k"}})->host_memory_limit, 512u << 10);
  EXPECT_EQ(Read({{"VANTOREL_HOST_MEMORY", "8M"}})->host_memory_limit, 8u << 20);
  EXPECT_EQ(Read({{"VANTOREL_HOST_MEMORY", "1G"}})->host_memory_limit, uint64_t{1} << 30);
  EXPECT_EQ(Read({{"VANTOREL_HOST_MEMORY", "0"}})->host_memory_limit, 0u);
}

// 100 and 10000 are the ends of the accepted range, both included; 99 and 10001 are among the
// refused values in the next test.
TEST(MachineSettings, KeyReleaseWaitInMillisecondsAndTheFrontEndsOwnByDefault) {
  EXPECT_EQ(Read({})->key_release_ms, std::nullopt);
  EXPECT_EQ(Read({{"VANTOREL_KEY_RELEASE_MS", ""}})->key_release_ms, std::nullopt);
  EXPECT_EQ(Read({{"VANTOREL_KEY_RELEASE_MS", "1200"}})->key_release_ms, 1200u);
  EXPECT_EQ(Read({{"VANTOREL_KEY_RELEASE_MS", "100"}})->key_release_ms, 100u);
  EXPECT_EQ(Read({{"VANTOREL_KEY_RELEASE_MS", "10000"}})->key_release_ms, 10'000u);
}

// /etc/hostname is a file and not a folder, Q: has no drive to put a label on, and TWELVE CHARS
// has 12 characters where a DOS label holds 11. 4294968096 is 2^32 + 800, which would pass as 800
// if it were cut to 32 bits.
TEST(MachineSettings, BadDriveSettingsAreRefusedNamingTheSetting) {
  const struct {
    std::map<std::string, std::string> env;
    const char* named;
  } cases[] = {
      {{{"VANTOREL_DRIVE_E", "data"}}, "VANTOREL_DRIVE_E"},
      {{{"VANTOREL_DRIVE_E", "/no/such/folder/here"}}, "VANTOREL_DRIVE_E"},
      {{{"VANTOREL_DRIVE_E", "/etc/hostname"}}, "VANTOREL_DRIVE_E"},
      {{{"VANTOREL_LABEL_Q", "DISK"}}, "VANTOREL_LABEL_Q"},
      {{{"VANTOREL_LABEL_C", "TWELVE CHARS"}}, "VANTOREL_LABEL_C"},
      {{{"VANTOREL_LABEL_C", "A*B"}}, "VANTOREL_LABEL_C"},
      {{{"VANTOREL_HOST_MEMORY", "lots"}}, "VANTOREL_HOST_MEMORY"},
      {{{"VANTOREL_HOST_MEMORY", "-1"}}, "VANTOREL_HOST_MEMORY"},
      {{{"VANTOREL_HOST_MEMORY", "M"}}, "VANTOREL_HOST_MEMORY"},
      {{{"VANTOREL_HOST_MEMORY", "2048G"}}, "VANTOREL_HOST_MEMORY"},
      {{{"VANTOREL_KEY_RELEASE_MS", "slow"}}, "VANTOREL_KEY_RELEASE_MS"},
      {{{"VANTOREL_KEY_RELEASE_MS", "800ms"}}, "VANTOREL_KEY_RELEASE_MS"},
      {{{"VANTOREL_KEY_RELEASE_MS", "-800"}}, "VANTOREL_KEY_RELEASE_MS"},
      {{{"VANTOREL_KEY_RELEASE_MS", "99"}}, "VANTOREL_KEY_RELEASE_MS"},
      {{{"VANTOREL_KEY_RELEASE_MS", "10001"}}, "VANTOREL_KEY_RELEASE_MS"},
      {{{"VANTOREL_KEY_RELEASE_MS", "4294968096"}}, "VANTOREL_KEY_RELEASE_MS"},
  };
  for (const auto& c : cases) {
    const base::Result<MachineSettings, std::string> r = Read(c.env);
    EXPECT_FALSE(r) << c.named;
    EXPECT_NE(r.error().find(c.named), std::string::npos) << r.error();
    // For a drive the refused folder must be quoted too. Each map holds one entry, so begin() is
    // the setting under test.
    if (c.env.begin()->first.starts_with("VANTOREL_DRIVE")) {
      EXPECT_NE(r.error().find(c.env.begin()->second), std::string::npos) << r.error();
    }
  }
}

}  // namespace
}  // namespace vantorel::vpc

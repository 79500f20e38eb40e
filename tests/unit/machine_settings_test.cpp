#include "platform/machine_settings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vpc {
namespace {

MachineSettingsResult Read(const std::map<std::string, std::string>& env) {
  return ReadMachineSettings([&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

TEST(MachineSettings, VideoProfileByNameInAnyCaseAndVgaByDefault) {
  EXPECT_EQ(Read({}).settings->profile.name, "vga");
  EXPECT_EQ(Read({{"VANTOREL_VIDEO", ""}}).settings->profile.name, "vga");
  EXPECT_EQ(Read({{"VANTOREL_VIDEO", "mda"}}).settings->profile.name, "mda");
  EXPECT_EQ(Read({{"VANTOREL_VIDEO", "EGA43"}}).settings->profile.name, "ega43");
}

TEST(MachineSettings, UnknownVideoProfileIsRefusedNamingTheKnownOnes) {
  const MachineSettingsResult r = Read({{"VANTOREL_VIDEO", "hercules"}});
  EXPECT_FALSE(r.settings);
  EXPECT_NE(r.error.find("'hercules'"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("VANTOREL_VIDEO"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(ProfileNameList()), std::string::npos) << r.error;
}

}  // namespace
}  // namespace vpc

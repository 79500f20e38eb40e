#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos.hpp"
#include "platform/headless/headless_pc.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::test {
using namespace vantorel::vpc;

// The drives of a run over two host folders: T: the disk (the help
// directory's drive), R: the RAM drive with volume label `ram_label`; no
// other drive.
inline void MapDiskAndRamDrives(Dos& dos, const std::string& disk, const std::string& ram,
                                std::string ram_label = "") {
  DriveSettings drives;
  drives['T'] = DriveSetting{disk, "", false, false};
  drives['R'] = DriveSetting{ram, std::move(ram_label), false, false};
  dos.ConfigureDrives(drives);
}

inline void WriteHostFile(const std::string& path, std::string_view content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::optional<std::string> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> HostNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline mode_t HostMode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// What a test alone does to DOS: takes back every fault it armed (see
// DosFaults), so that the same run can go on as if none had been.
class DosTestAccess {
 public:
  static void ClearFaults(Dos& dos) { dos.faults_.Clear(); }
};

// A headless machine whose only drive is T:, a fresh folder, made the
// current drive; with helpers that make DOS calls as a program does.
class DosFixture {
 public:
  DosFixture() {
    DriveSettings drives;
    drives['T'] = DriveSetting{folder.path(), "", false, false};
    dos().ConfigureDrives(drives);
    name_ = *runtime().heap().Allocate(256);
    data_ = *runtime().heap().Allocate(0x8000);
  }

  Runtime& runtime() { return pc.runtime(); }
  Memory& memory() { return pc.pc().memory(); }
  Dos& dos() { return runtime().dos(); }
  FarPtr data() const { return data_; }

  Registers Int21(Registers regs) {
    pc.pc().Int(0x21, regs);
    return regs;
  }
  // A call with the ASCIIZ `name` at DS:DX.
  Registers WithName(uint16_t ax, std::string_view name, uint16_t cx = 0) {
    for (size_t i = 0; i < name.size(); ++i) {
      memory().Write8(name_ + static_cast<uint16_t>(i), static_cast<uint8_t>(name[i]));
    }
    memory().Write8(name_ + static_cast<uint16_t>(name.size()), 0);
    Registers regs;
    regs.ax = ax;
    regs.cx = cx;
    regs.ds = name_.segment;
    regs.dx = name_.offset;
    return Int21(regs);
  }
  Registers Open(std::string_view name, uint8_t access = 2) {
    return WithName(static_cast<uint16_t>(0x3D00 | access), name);
  }
  Registers Create(std::string_view name, uint16_t attributes = 0) {
    return WithName(0x3C00, name, attributes);
  }
  Registers OnHandle(uint16_t ax, uint16_t handle, uint16_t cx = 0, uint16_t dx = 0) {
    Registers regs;
    regs.ax = ax;
    regs.bx = handle;
    regs.cx = cx;
    regs.dx = dx;
    return Int21(regs);
  }
  Registers Close(uint16_t handle) { return OnHandle(0x3E00, handle); }
  // Reads into the data buffer; the bytes read are in `text`.
  Registers Read(uint16_t handle, uint16_t count, std::string* text = nullptr) {
    Registers regs;
    regs.ax = 0x3F00;
    regs.bx = handle;
    regs.cx = count;
    regs.ds = data_.segment;
    regs.dx = data_.offset;
    regs = Int21(regs);
    if (text != nullptr) {
      text->clear();
      if (!regs.carry()) {
        for (uint16_t i = 0; i < regs.ax; ++i) {
          *text += static_cast<char>(memory().Read8(data_ + i));
        }
      }
    }
    return regs;
  }
  Registers Write(uint16_t handle, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      memory().Write8(data_ + static_cast<uint16_t>(i), static_cast<uint8_t>(bytes[i]));
    }
    Registers regs;
    regs.ax = 0x4000;
    regs.bx = handle;
    regs.cx = static_cast<uint16_t>(bytes.size());
    regs.ds = data_.segment;
    regs.dx = data_.offset;
    return Int21(regs);
  }
  // The whole file through DOS, or the error code as text.
  std::string ReadWhole(std::string_view name) {
    const Registers open = Open(name, 0);
    if (open.carry()) return "error " + std::to_string(open.ax);
    std::string text;
    Read(open.ax, 0x8000, &text);
    Close(open.ax);
    return text;
  }

  // What a search finds, in order, up to its answer 12h (no more files); a
  // search that fails otherwise ends the list with "error N".
  std::vector<std::string> Find(std::string_view pattern, uint8_t mask) {
    std::vector<std::string> names;
    Registers regs = WithName(0x4E00, pattern, mask);
    while (!regs.carry()) {
      names.push_back(DtaName());
      Registers next;
      next.ax = 0x4F00;
      regs = Int21(next);
    }
    if (regs.ax != 0x12) names.push_back("error " + std::to_string(regs.ax));
    return names;
  }
  // The name in the disk transfer area.
  std::string DtaName() {
    std::string name;
    for (uint16_t i = 0; i < 13; ++i) {
      const uint8_t c = memory().Read8(dos().dta() + static_cast<uint16_t>(0x1E + i));
      if (c == 0) break;
      name += static_cast<char>(c);
    }
    return name;
  }

  test::TempFolder folder{"vpc-dos"};
  HeadlessPc pc;

 private:
  FarPtr name_;
  FarPtr data_;
};

}  // namespace vantorel::test

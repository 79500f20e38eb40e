#include "platform/dos/dos.hpp"

#include <sys/statvfs.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/dos/dos_entries.hpp"
#include "platform/dos/dos_errors.hpp"
#include "platform/dos/dos_functions.hpp"
#include "platform/dos/dos_names.hpp"
#include "platform/pc/interrupts.hpp"
#include "platform/pc/memory.hpp"
#include "platform/pc/memory_map.hpp"

namespace vpc {
namespace {

constexpr uint8_t kBootDriveC = 3;
constexpr uint32_t kMaxName = 256;

uint32_t Linear(uint16_t segment, uint16_t offset, uint32_t i) {
  return ((static_cast<uint32_t>(segment) << 4) + offset + i) & (Memory::kSize - 1);
}

void Succeed(Registers& regs) {
  regs.set_carry(false);
}

// The call fails with DOS error `error`: carry set, the code in AX.
void Refuse(Registers& regs, uint16_t error) {
  regs.set_carry(true);
  regs.ax = error;
}

// Carry and AX from a file call's answer; AX is left for the caller on success.
bool Answer(Registers& regs, uint16_t error) {
  if (error != 0) {
    Refuse(regs, error);
    return false;
  }
  Succeed(regs);
  return true;
}

}  // namespace

Dos::Dos(Memory& memory, InterruptTable& interrupts)
    : memory_(memory),
      interrupts_(interrupts),
      dta_{memory_map::kPspSegment, memory_map::kDefaultDtaOffset} {}

void Dos::Install() {
  interrupts_.Set(dos_fn::kDosInterrupt, [this](Registers& regs) { Handle(regs); });
}

void Dos::ConfigureDrives(const DriveSettings& settings) {
  files_.DropAll();
  drives_ = DriveTable(settings);
}

void Dos::SetProgramFile(std::string host_path) {
  char real[PATH_MAX];
  if (realpath(host_path.c_str(), real) != nullptr) host_path = real;
  program_file_ = std::move(host_path);
}

std::string Dos::ProgramPath() const {
  if (program_file_.empty()) return "";
  int drive = 0;
  std::vector<std::string> names;
  if (!drives_.Locate(program_file_, drive, names) || names.empty()) return "";
  std::string path(1, static_cast<char>('A' + drive));
  path += ':';
  // Appended piece by piece: GCC 12 at -O3 takes "\\" + std::string for an overlapping copy
  // (a false -Wrestrict in its string code).
  for (const std::string& name : names) {
    path += '\\';
    path += DosUpper(name);
  }
  return path;
}

void Dos::FillDriveAfter(char drive, uint32_t bytes) {
  faults_.FillDriveAfter(DosUpper(drive) - 'A', bytes);
}

bool Dos::ReadName(const Registers& regs, std::string& name) {
  name.clear();
  for (uint32_t i = 0; i < kMaxName; ++i) {
    const uint8_t c = memory_.Read8(Linear(regs.ds, regs.dx, i));
    if (c == 0) return true;
    name += static_cast<char>(c);
  }
  return false;
}

uint16_t Dos::Resolve(const Registers& regs, ResolvedPath& path) {
  std::string name;
  if (!ReadName(regs, name)) return dos_error::kPathNotFound;
  return ResolvePath(drives_, name, path);
}

void Dos::Handle(Registers& regs) {
  if (HandleFile(regs)) return;
  switch (regs.ah()) {
    case dos_fn::kBreakCheck:
      HandleBreak(regs);
      return;
    default:
      // A function this DOS does not offer answers as DOS does for one it
      // does not know: AL = 0.
      regs.set_al(0);
      return;
  }
}

void Dos::HandleBreak(Registers& regs) {
  switch (regs.al()) {
    case 0x00:  // get the break check setting
      regs.set_dl(break_checking_ ? 1 : 0);
      return;
    case 0x01:  // set it from DL
      break_checking_ = regs.dl() != 0;
      return;
    case 0x02: {  // exchange it with DL
      const bool previous = break_checking_;
      break_checking_ = regs.dl() != 0;
      regs.set_dl(previous ? 1 : 0);
      return;
    }
    case 0x05:  // the drive the system booted from
      regs.set_dl(kBootDriveC);
      return;
    default:
      regs.set_al(0xFF);  // an unknown subfunction
      return;
  }
}

void Dos::FreeSpace(Registers& regs) {
  // Clusters of 64 sectors of 512 bytes, at most 65,534 of them (the most a
  // DOS of its time can count, about 2 GB), as DOS reports a large disk.
  constexpr uint64_t kSectorBytes = 512;
  constexpr uint64_t kClusterSectors = 64;
  constexpr uint64_t kClusterBytes = kSectorBytes * kClusterSectors;
  constexpr uint64_t kMaxClusters = 65534;
  const int drive = regs.dl() == 0 ? drives_.current_drive() : regs.dl() - 1;
  struct statvfs vfs {};
  if (!drives_.Ready(drive) || fstatvfs(drives_.RootFolder(drive).fd, &vfs) != 0) {
    regs.ax = 0xFFFF;  // invalid drive
    return;
  }
  uint64_t free_bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  const uint64_t total_bytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  if (const std::optional<uint32_t> room = faults_.Room(drive)) {
    free_bytes = std::min<uint64_t>(free_bytes, *room);
  }
  regs.ax = static_cast<uint16_t>(kClusterSectors);
  regs.bx = static_cast<uint16_t>(std::min(free_bytes / kClusterBytes, kMaxClusters));
  regs.cx = static_cast<uint16_t>(kSectorBytes);
  regs.dx = static_cast<uint16_t>(std::min(total_bytes / kClusterBytes, kMaxClusters));
}

bool Dos::HandleFile(Registers& regs) {
  Memory& memory = memory_;
  ResolvedPath path;
  switch (regs.ah()) {
    case dos_fn::kSelectDrive:  // select the current drive: AL = the number of drive letters
      drives_.SetCurrentDrive(regs.dl());
      regs.set_al(static_cast<uint8_t>(drives_.LetterCount()));
      return true;
    case dos_fn::kCurrentDrive:
      regs.set_al(static_cast<uint8_t>(drives_.current_drive()));
      return true;
    case dos_fn::kSetDta:
      dta_ = FarPtr{regs.ds, regs.dx};
      return true;
    case dos_fn::kGetDta:
      regs.es = dta_.segment;
      regs.bx = dta_.offset;
      return true;
    case dos_fn::kFreeSpace:
      FreeSpace(regs);
      return true;
    case dos_fn::kCreate: {
      uint16_t handle = 0;
      uint16_t error = Resolve(regs, path);
      if (error == 0) error = files_.Create(path, regs.cx, handle);
      if (Answer(regs, error)) regs.ax = handle;
      return true;
    }
    case dos_fn::kOpen: {
      uint16_t handle = 0;
      uint16_t error = Resolve(regs, path);
      if (error == 0) error = files_.Open(path, regs.al(), handle);
      if (Answer(regs, error)) regs.ax = handle;
      return true;
    }
    case dos_fn::kClose:
      Answer(regs, files_.Close(regs.bx));
      return true;
    case dos_fn::kRead: {
      std::vector<uint8_t> bytes(regs.cx);
      uint16_t done = 0;
      if (!Answer(regs, files_.Read(regs.bx, bytes, done))) return true;
      for (uint32_t i = 0; i < done; ++i) memory.Write8(Linear(regs.ds, regs.dx, i), bytes[i]);
      regs.ax = done;
      return true;
    }
    case dos_fn::kWrite: {
      std::vector<uint8_t> bytes(regs.cx);
      for (uint32_t i = 0; i < bytes.size(); ++i)
        bytes[i] = memory.Read8(Linear(regs.ds, regs.dx, i));
      uint16_t done = 0;
      if (Answer(regs, files_.Write(regs.bx, bytes, done))) regs.ax = done;
      return true;
    }
    case dos_fn::kDelete: {
      uint16_t error = Resolve(regs, path);
      if (error == 0) error = DeleteFile(path, faults_);
      Answer(regs, error);
      return true;
    }
    case dos_fn::kSeek: {
      const auto offset = static_cast<int32_t>((static_cast<uint32_t>(regs.cx) << 16) | regs.dx);
      uint32_t position = 0;
      if (Answer(regs, files_.Seek(regs.bx, regs.al(), offset, position))) {
        regs.ax = static_cast<uint16_t>(position);
        regs.dx = static_cast<uint16_t>(position >> 16);
      }
      return true;
    }
    case dos_fn::kAttributes: {
      if (regs.al() > 1) {
        Refuse(regs, dos_error::kInvalidFunction);
        return true;
      }
      uint16_t error = Resolve(regs, path);
      if (error == 0 && regs.al() == 0) {
        uint16_t attributes = 0;
        error = GetAttributes(path, attributes);
        if (error == 0) regs.cx = attributes;
      } else if (error == 0) {
        error = SetAttributes(path, regs.cx);
      }
      Answer(regs, error);
      return true;
    }
    case dos_fn::kFindFirst: {
      uint16_t error = Resolve(regs, path);
      if (error == 0) {
        error = search_.First(drives_, path, static_cast<uint8_t>(regs.cx), memory, dta_.Linear());
      }
      Answer(regs, error);
      return true;
    }
    case dos_fn::kFindNext:
      Answer(regs, search_.Next(drives_, memory, dta_.Linear()));
      return true;
    case dos_fn::kFileStamp: {
      DosStamp stamp{regs.cx, regs.dx};
      if (regs.al() == 0) {
        if (Answer(regs, files_.GetStamp(regs.bx, stamp))) {
          regs.cx = stamp.time;
          regs.dx = stamp.date;
        }
      } else if (regs.al() == 1) {
        Answer(regs, files_.SetStamp(regs.bx, stamp));
      } else {
        Refuse(regs, dos_error::kInvalidFunction);
      }
      return true;
    }
    case dos_fn::kFileHold: {
      if (regs.al() == 0x00) {
        uint16_t hold = 0;
        if (Answer(regs, files_.Hold(regs.bx, hold))) regs.ax = hold;
      } else if (regs.al() == 0x01) {
        Answer(regs, files_.ReleaseHold(regs.bx));
      } else {
        Refuse(regs, dos_error::kInvalidFunction);
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vpc

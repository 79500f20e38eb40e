/*
 * Answers INT 21h for the virtual PC: Install hooks Handle to the interrupt, Handle picks a
 * handler by the function number in AH, and the handlers take their arguments from the registers
 * and leave their results there. The current drive, the disk transfer area and the break setting
 * live in the object between calls. Drives stand for host folders, so ProgramPath turns a host
 * path into a DOS one, and FreeSpace asks the host's file system.
 */
#include "platform/dos/dos.hpp"

#include <sys/statvfs.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/dos/dos_functions.hpp"
#include "platform/dos/dos_names.hpp"
#include "platform/pc/interrupts.hpp"
#include "platform/pc/memory_map.hpp"

namespace vantorel::vpc {
namespace {

// DOS counts the boot drive from 1 for A, so C is 3.
constexpr uint8_t kBootDriveC = 3;

}  // namespace

// Until the program sets its own, the disk transfer area is the default one in the program segment
// prefix.
Dos::Dos(Memory& memory, InterruptTable& interrupts)
    : memory_(memory),
      interrupts_(interrupts),
      dta_{memory_map::kPspSegment, memory_map::kDefaultDtaOffset} {}

void Dos::Install() {
  // The handler captures this object's address, so the object must not move or go away while the
  // interrupt can still be called.
  interrupts_.Set(dos_fn::kDosInterrupt, [this](Registers& regs) { Handle(regs); });
}

void Dos::ConfigureDrives(const DriveSettings& settings) {
  // Open files go first, so that no handle outlives the drives it was opened on.
  files_.DropAll();
  drives_ = DriveTable(settings);
}

void Dos::SetProgramFile(std::string host_path) {
  char real[PATH_MAX];
  // Resolves links and relative parts, so that the path can be matched against the drives' root
  // folders. When that fails, as for a file that does not exist, the path is kept as given.
  if (realpath(host_path.c_str(), real) != nullptr) host_path = real;
  program_file_ = std::move(host_path);
}

std::string Dos::ProgramPath() const {
  if (program_file_.empty()) return "";
  int drive = 0;
  std::vector<std::string> names;
  if (!drives_.Locate(program_file_, drive, names) || names.empty()) return "";
  // Drive numbers count from 0: drive 2 with the names work and app.exe gives C:\WORK\APP.EXE.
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
  // Either case of the letter works: 'c' becomes 'C', which gives drive 2.
  faults_.FillDriveAfter(DosUpper(drive) - 'A', bytes);
}

void Dos::Handle(Registers& regs) {
  switch (regs.ah()) {
    case dos_fn::kSelectDrive:
      return SelectDrive(regs);
    case dos_fn::kCurrentDrive:
      return CurrentDrive(regs);
    case dos_fn::kSetDta:
      return SetDta(regs);
    case dos_fn::kGetDta:
      return GetDta(regs);
    case dos_fn::kBreakCheck:
      return BreakCheck(regs);
    case dos_fn::kFreeSpace:
      return FreeSpace(regs);
    case dos_fn::kCreate:
      return Create(regs);
    case dos_fn::kOpen:
      return Open(regs);
    case dos_fn::kClose:
      return Close(regs);
    case dos_fn::kRead:
      return Read(regs);
    case dos_fn::kWrite:
      return Write(regs);
    case dos_fn::kDelete:
      return Delete(regs);
    case dos_fn::kSeek:
      return Seek(regs);
    case dos_fn::kAttributes:
      return Attributes(regs);
    case dos_fn::kFindFirst:
      return FindFirst(regs);
    case dos_fn::kFindNext:
      return FindNext(regs);
    case dos_fn::kFileStamp:
      return FileStamp(regs);
    case dos_fn::kFileHold:
      return FileHold(regs);
    default:
      // A function this DOS does not offer answers as DOS does for one it
      // does not know: AL = 0.
      regs.set_al(0);
      return;
  }
}

void Dos::SelectDrive(Registers& regs) {
  // AL: the number of drive letters.
  drives_.SetCurrentDrive(regs.dl());
  regs.set_al(static_cast<uint8_t>(drives_.LetterCount()));
}

void Dos::CurrentDrive(Registers& regs) {
  regs.set_al(static_cast<uint8_t>(drives_.current_drive()));
}

void Dos::SetDta(Registers& regs) {
  dta_ = FarPtr{regs.ds, regs.dx};
}

void Dos::GetDta(Registers& regs) {
  regs.es = dta_.segment;
  regs.bx = dta_.offset;
}

void Dos::BreakCheck(Registers& regs) {
  switch (regs.al()) {
    case dos_fn::kGet:
      regs.set_dl(break_checking_ ? 1 : 0);
      return;
    case dos_fn::kSet:
      break_checking_ = regs.dl() != 0;
      return;
    case dos_fn::kExchange: {
      // DL brings the new setting in and takes the old one out, so the old one must be saved
      // before it is overwritten.
      const bool previous = break_checking_;
      break_checking_ = regs.dl() != 0;
      regs.set_dl(previous ? 1 : 0);
      return;
    }
    case dos_fn::kBootDrive:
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
  // DL counts from 1 for A, with 0 for the current drive, while the drive table counts from 0: DL
  // = 3 asks for drive 2.
  const int drive = regs.dl() == 0 ? drives_.current_drive() : regs.dl() - 1;
  struct statvfs vfs {};
  // Ready comes first, so the root folder is asked for only on a drive that is ready.
  if (!drives_.Ready(drive) || fstatvfs(drives_.RootFolder(drive).fd, &vfs) != 0) {
    regs.ax = 0xFFFF;  // invalid drive
    return;
  }
  // f_bavail leaves out the blocks the host reserves for privileged users. The product is taken in
  // 64 bits, as large disks exceed 32.
  uint64_t free_bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  const uint64_t total_bytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  // A room limit from the fault settings can only lower the free space; the total stays the
  // host's.
  if (const std::optional<uint32_t> room = faults_.Room(drive)) {
    free_bytes = std::min<uint64_t>(free_bytes, *room);
  }
  regs.ax = static_cast<uint16_t>(kClusterSectors);
  // Part clusters are dropped: 100,000 free bytes at 32,768 a cluster are reported as 3. The cap
  // is applied before the cast, so a large disk is not cut down to its low 16 bits.
  regs.bx = static_cast<uint16_t>(std::min(free_bytes / kClusterBytes, kMaxClusters));
  regs.cx = static_cast<uint16_t>(kSectorBytes);
  regs.dx = static_cast<uint16_t>(std::min(total_bytes / kClusterBytes, kMaxClusters));
}

}  // namespace vantorel::vpc

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_drives.hpp"
#include "platform/dos/dos_faults.hpp"
#include "platform/dos/dos_files.hpp"
#include "platform/dos/dos_search.hpp"
#include "platform/pc/far_ptr.hpp"
#include "platform/pc/registers.hpp"

// The tests' seam into this class.
namespace vantorel::test {
class DosTestAccess;
}

namespace vantorel::vpc {

class InterruptTable;
class Memory;

// The DOS services of the virtual PC (INT 21h), with DOS's register
// conventions: names are ASCIIZ strings at DS:DX, buffers lie at DS:DX in
// the machine's memory, and a failure sets the carry flag with the error
// code in AX.
//   0Eh select drive, 19h current drive, 1Ah/2Fh set/get the disk transfer
//   area, 33h Ctrl-Break checking, 36h free space, 3Ch create, 3Dh open,
//   3Eh close, 3Fh read, 40h write, 41h delete, 42h seek, 43h attributes,
//   4Eh/4Fh find first/next, 5700h/5701h file date and time;
//   and one of this DOS's own, which no DOS of the PC's time has: E000h holds
//   the file open on handle BX (AX the hold; 20h when another program holds
//   it), E001h gives hold BX up (see DosHolds).
// Drives map onto host folders (see DriveTable and ResolvePath).
class Dos {
 public:
  Dos(Memory& memory, InterruptTable& interrupts);

  // Puts the handler on INT 21h.
  void Install();
  void Handle(Registers& regs);

  // Extended break checking: DOS looks for Ctrl-Break at every call, not
  // only at character input and output. Off at boot, as CONFIG.SYS leaves it.
  bool break_checking() const { return break_checking_; }

  // Gives back every open handle; a save not yet closed is dropped.
  void CloseAllFiles() { files_.DropAll(); }

  // Replaces the drives (before the program runs: open files are dropped).
  void ConfigureDrives(const DriveSettings& settings);
  DriveTable& drives() { return drives_; }

  // The running program's file, as DOS 3 and later keep its full path after
  // the environment block. ProgramPath answers it as a DOS path
  // ("C:\WORK\BIN\PROGRAM.EXE") on the drive whose root holds it,
  // empty when no drive does or none was set.
  void SetProgramFile(std::string host_path);
  std::string ProgramPath() const;

  // Fault injection for tests (see DosFaults); drives are letters 'A'..'Z'.
  void FailNext(DosOperation op, std::string_view pattern, uint16_t error) {
    faults_.FailNext(op, pattern, error);
  }
  void FillDriveAfter(char drive, uint32_t bytes);
  void HoldSavesWhile(std::string host_path) { faults_.HoldSavesWhile(std::move(host_path)); }

  FarPtr dta() const { return dta_; }

 private:
  // A test takes back the faults it armed (tests/support/dos_fixture.hpp).
  friend class test::DosTestAccess;

  // One handler per function, by its name in dos_functions.hpp; those on
  // files and names are in dos_file_calls.cpp.
  void SelectDrive(Registers& regs);
  void CurrentDrive(Registers& regs);
  void SetDta(Registers& regs);
  void GetDta(Registers& regs);
  void BreakCheck(Registers& regs);
  void FreeSpace(Registers& regs);

  void Create(Registers& regs);
  void Open(Registers& regs);
  void Close(Registers& regs);
  void Read(Registers& regs);
  void Write(Registers& regs);
  void Delete(Registers& regs);
  void Seek(Registers& regs);
  void Attributes(Registers& regs);
  void FindFirst(Registers& regs);
  void FindNext(Registers& regs);
  void FileStamp(Registers& regs);
  void FileHold(Registers& regs);
  // The ASCIIZ name at DS:DX; false when it does not end within 256 bytes.
  bool ReadName(const Registers& regs, std::string& name);
  uint16_t Resolve(const Registers& regs, ResolvedPath& path);

  Memory& memory_;
  InterruptTable& interrupts_;
  bool break_checking_ = false;
  DriveTable drives_;
  DosFaults faults_;
  DosFiles files_{faults_};
  DosSearch search_;
  FarPtr dta_;
  std::string program_file_;
};

}  // namespace vantorel::vpc

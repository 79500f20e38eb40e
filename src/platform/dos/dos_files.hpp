#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/unique_fd.hpp"
#include "platform/dos/dos_faults.hpp"
#include "platform/dos/dos_holds.hpp"
#include "platform/dos/dos_paths.hpp"
#include "platform/dos/dos_time.hpp"

namespace vantorel::vpc {

// The program's file handles and what is done through them. Every call
// answers 0 or a DOS error code.
//
// A file made by Create is a save: it is written into a temporary file in
// the folder that holds the target's entry (its name starts with a dot, so
// DOS never sees it), and Close renames it over that entry only when every
// write on the handle was whole; the file it replaces keeps its permission
// bits, a new one gets 0666 less the umask (and the owner may run a new
// .EXE, .COM or .BAT file, as DOS would). While it is written, the
// temporary file is made with the replaced file's permission bits (less the
// umask), or for a new file with the owner's alone, so no one can read a
// save who could not read the file. Until the close any other open of the
// target sees the old contents. When a write on the handle failed or was
// short (a full disk), Close removes the temporary file and the old file
// stays as it was. Close still answers no error then, as DOS does, which
// knows no failed close: a program learns of the full disk from the short
// write, and what it finds afterwards is the old file rather than a cut one.
//
// A save replaces the directory entry and never writes through a symbolic
// link: saved under the name of a link, it puts a regular file in the
// link's place (with the permission bits of the file the link named) and
// leaves that file as it was. A link that leads out of the drive is no file
// to DOS at all (see ResolvePath), so a save under its name makes a new
// file in its place; either way nothing outside the drive is written.
//
// A file open on a handle can be held (see DosHolds) beyond its close; a
// save into a held entry is refused (5) at Create, and dropped at Close (5)
// just before its rename, when the entry no longer names the held file as it
// was.
class DosFiles {
 public:
  // DOS gives a program 20 handles; 0-4 are its standard devices (console,
  // auxiliary, printer). This DOS has no character devices: those five are
  // held back and every call on them answers 6 (invalid handle).
  static constexpr uint16_t kHandleCount = 20;
  static constexpr uint16_t kFirstFileHandle = 5;

  explicit DosFiles(DosFaults& faults) : faults_(faults) {}
  // A save that was never closed is dropped: DOS would keep what had been
  // written, but a save that did not reach its close is not known to be whole.
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // `access`: bits 2-0 of the open mode, 0 read, 1 write, 2 read and write
  // (the sharing bits above them are not kept; there is one program).
  uint16_t Open(const ResolvedPath& path, uint8_t access, uint16_t& handle);
  // `attributes`: 01h makes the file read-only once it is closed (the
  // handle itself may write); hidden, system and archive have no host
  // counterpart and are ignored; a label or directory (08h, 10h) cannot be
  // made this way (5).
  uint16_t Create(const ResolvedPath& path, uint16_t attributes, uint16_t& handle);
  uint16_t Close(uint16_t handle);
  uint16_t Read(uint16_t handle, std::span<uint8_t> into, uint16_t& done);
  // A write of 0 bytes writes nothing. (DOS would cut or extend the file to
  // the current position; the program never asks for that, and a save must
  // not be cut by an empty write.)
  uint16_t Write(uint16_t handle, std::span<const uint8_t> from, uint16_t& done);
  // `origin` 0 start, 1 current position, 2 end; `offset` is signed. As in
  // DOS, a position before the start of the file is no error here; a read or
  // write there fails (5).
  uint16_t Seek(uint16_t handle, uint8_t origin, int32_t offset, uint32_t& position);
  uint16_t GetStamp(uint16_t handle, DosStamp& stamp);
  // The stamp stands unless the file is written again before it is closed.
  uint16_t SetStamp(uint16_t handle, DosStamp stamp);

  // Holds the file open on `handle` (see DosHolds): 0 and `hold`, or 6, or
  // DosHolds's refusal.
  uint16_t Hold(uint16_t handle, uint16_t& hold);
  // Gives a hold up; a save into its entry under way is no longer checked.
  uint16_t ReleaseHold(uint16_t hold);

  // Closes every handle (saves are dropped, as at destruction) and gives up every hold.
  void DropAll();

 private:
  struct OpenFile {
    base::UniqueFd fd;
    uint8_t access = 0;
    int drive = 0;
    std::string dos_path;
    int64_t position = 0;
    base::UniqueFd folder;  // the folder that holds the file's entry (a save: the one it replaces)
    std::string target;     // the host name of that entry
    std::string dos_name;   // an open file: the entry's DOS name
    std::optional<uint16_t> replaces_hold;  // a save into a held entry: its hold
    std::string temp;                       // a save: the host name of the file written meanwhile
    int unfinished_slot = -1;               // a save: where a crash handler finds `temp`
    std::optional<mode_t> replaced_mode;    // a save: the bits of the file it replaces
    bool read_only_at_close = false;
    bool written = false;
    bool incomplete = false;        // a write failed or was short
    std::optional<DosStamp> stamp;  // set after the last write
  };

  // The DOS error for an errno of an open.
  static uint16_t OpenError(int err);
  OpenFile* Find(uint16_t handle);
  std::optional<uint16_t> FreeHandle() const;
  // The close: the stamp applied, and a save put in its entry's place or
  // dropped (in dos_files_save.cpp, with Create).
  uint16_t Finish(OpenFile& file, uint16_t fault);
  uint16_t FinishSave(OpenFile& file, uint16_t fault);

  DosFaults& faults_;
  DosHolds holds_;
  std::array<std::optional<OpenFile>, kHandleCount> handles_{};
  uint32_t temp_serial_ = 0;
};

}  // namespace vantorel::vpc

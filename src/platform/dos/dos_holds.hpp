#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/unique_fd.hpp"

namespace vantorel::vpc {

// What tells a host file from every other and from itself before a change:
// a file put in its entry's place has another inode, one rewritten in place
// another size, modification or change time (the change time moves on even
// when the modification time is set back).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  static FileIdentity Of(const struct stat& st);
  bool operator==(const FileIdentity& other) const;
};

// Files a program holds from the moment it has opened them to read until it
// has written them back, however often it closes and opens them meanwhile.
//
// A hold keeps an exclusive host advisory lock (flock) on the file, so that
// while one program holds it, no other program on this DOS, in this process
// or another, can hold it too. It remembers the entry the file was opened by
// (its folder and DOS name) and what the file was then. A save into a held
// entry (see DosFiles) replaces it only while the entry still names that
// file unchanged; once the save is in place, the hold and its lock move to
// the file the save made. The lock binds only programs that take holds: the
// check of the entry is what keeps a file anyone else put there.
class DosHolds {
 public:
  static constexpr uint16_t kHoldCount = 8;

  DosHolds() = default;
  DosHolds(const DosHolds&) = delete;
  DosHolds& operator=(const DosHolds&) = delete;

  // Holds the file open on the host descriptor `file`, found under
  // `host_name` in `folder` (a descriptor of it) as the DOS name `dos_name`.
  // 0 and `hold`, or 20h (sharing violation) when another program holds the
  // file or the entry no longer names it, 4 when every hold is taken.
  uint16_t Hold(int file, int folder, const std::string& host_name, std::string dos_name,
                uint16_t& hold);
  // 0, or 6 (invalid handle) for a hold that is not taken.
  uint16_t Release(uint16_t hold);
  void ReleaseAll();

  // The hold on the entry `dos_name` of `folder`, if there is one.
  std::optional<uint16_t> HeldEntry(int folder, std::string_view dos_name) const;
  // Whether the entry `host_name` of `folder` still names the held file as it was.
  bool Unchanged(uint16_t hold, int folder, const std::string& host_name) const;
  // A descriptor of the file open on `file`, with the lock a hold keeps; for
  // a save about to take a held entry's place, so that its file is locked
  // before anyone can open it there.
  static base::UniqueFd Locked(int file);
  // The held entry now names the file `locked` (from Locked) is open on.
  void Replaced(uint16_t hold, base::UniqueFd locked);

 private:
  struct Held {
    base::UniqueFd file;  // open on the held file, with its lock
    dev_t folder_device = 0;
    ino_t folder_inode = 0;
    std::string dos_name;
    FileIdentity identity;
  };

  std::array<std::optional<Held>, kHoldCount> holds_{};
};

}  // namespace vantorel::vpc

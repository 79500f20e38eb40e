#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::vpc {

// The file operations a test can make fail.
enum class DosOperation { kOpen, kCreate, kRead, kWrite, kClose, kDelete };

// Faults armed by tests, so that every failure path of a program can be
// reached: the next operation of a kind on a matching path fails with a
// chosen DOS error, and a drive can be made to fill up.
class DosFaults {
 public:
  // The next `op` on a path matching `pattern` fails with `error`, once.
  // The pattern is a DOS path with * and ? (any run of characters, one
  // character), compared without regard to case with the canonical path of
  // the file ("C:\DATA\ABMAIN.H07"); a pattern without a drive or a
  // backslash is compared with the file's name alone, so "*.H07" hits any
  // such file on any drive. Armed faults are used in the order they were armed.
  void FailNext(DosOperation op, std::string_view pattern, uint16_t error);
  // The armed fault for `op` on `dos_path`, taken away; 0 when there is none.
  uint16_t Take(DosOperation op, std::string_view dos_path);

  // After `bytes` more bytes written to the drive (0 = A) it is full: a
  // write then writes what still fits and reports no error, as DOS does.
  void FillDriveAfter(int drive, uint32_t bytes);
  // The bytes the drive still takes, or null when it has no such limit.
  std::optional<uint32_t> Room(int drive) const { return room_[static_cast<size_t>(drive)]; }
  void UseRoom(int drive, uint32_t bytes);

  // While the host file `host_path` exists, every write of a save waits
  // before it writes (for at most a minute), so that a test can hold a
  // program inside a save and do something meanwhile; empty: no hold.
  void HoldSavesWhile(std::string host_path) { hold_path_ = std::move(host_path); }
  void WaitWhileHeld() const;

  void Clear();

 private:
  struct Fault {
    DosOperation op;
    std::string pattern;
    uint16_t error;
  };
  std::vector<Fault> faults_;
  std::array<std::optional<uint32_t>, 26> room_{};
  std::string hold_path_;
};

}  // namespace vantorel::vpc

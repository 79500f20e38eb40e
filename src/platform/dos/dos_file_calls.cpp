// Dos's handlers of the functions on files and names: create, open, close,
// read, write, delete, seek, attributes, find first and next, file date and
// time, and the file holds.
#include <vector>

#include "platform/dos/dos.hpp"
#include "platform/dos/dos_entries.hpp"
#include "platform/dos/dos_errors.hpp"
#include "platform/dos/dos_functions.hpp"
#include "platform/pc/memory.hpp"

namespace vantorel::vpc {
namespace {

// Bounds the search for the terminating zero, which counts too: the longest name accepted has 255
// characters.
constexpr uint32_t kMaxName = 256;

// The linear address of byte i of a buffer: 1234h:0010h with i = 2 gives 12340h + 10h + 2 =
// 12352h. The sum is 32 bits wide, so a buffer that passes offset FFFFh runs on into the following
// memory instead of wrapping to the start of its segment. The mask wraps addresses at the end of
// memory and needs kSize to be a power of two.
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

// Reads the zero-terminated name at DS:DX. False means no zero was found within kMaxName bytes,
// and Resolve answers that as path not found.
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

void Dos::Create(Registers& regs) {
  ResolvedPath path;
  uint16_t handle = 0;
  uint16_t error = Resolve(regs, path);
  if (error == 0) error = files_.Create(path, regs.cx, handle);
  // AX gets the handle only on success; after a failure it already holds the error code.
  if (Answer(regs, error)) regs.ax = handle;
}

void Dos::Open(Registers& regs) {
  ResolvedPath path;
  uint16_t handle = 0;
  uint16_t error = Resolve(regs, path);
  if (error == 0) error = files_.Open(path, regs.al(), handle);
  if (Answer(regs, error)) regs.ax = handle;
}

void Dos::Close(Registers& regs) {
  Answer(regs, files_.Close(regs.bx));
}

void Dos::Read(Registers& regs) {
  // CX limits a transfer to 65535 bytes, so the count done fits in AX.
  std::vector<uint8_t> bytes(regs.cx);
  uint16_t done = 0;
  if (!Answer(regs, files_.Read(regs.bx, bytes, done))) return;
  // Only the bytes really read are copied, so the rest of the program's buffer keeps its contents
  // after a short read, and all of it after a failed one.
  for (uint32_t i = 0; i < done; ++i) memory_.Write8(Linear(regs.ds, regs.dx, i), bytes[i]);
  regs.ax = done;
}

void Dos::Write(Registers& regs) {
  std::vector<uint8_t> bytes(regs.cx);
  for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = memory_.Read8(Linear(regs.ds, regs.dx, i));
  uint16_t done = 0;
  if (Answer(regs, files_.Write(regs.bx, bytes, done))) regs.ax = done;
}

void Dos::Delete(Registers& regs) {
  ResolvedPath path;
  uint16_t error = Resolve(regs, path);
  if (error == 0) error = DeleteFile(path, faults_);
  Answer(regs, error);
}

void Dos::Seek(Registers& regs) {
  // CX is the high half and DX the low half of a signed offset: CX = FFFFh with DX = FFFEh is -2.
  const auto offset = static_cast<int32_t>((static_cast<uint32_t>(regs.cx) << 16) | regs.dx);
  uint32_t position = 0;
  if (Answer(regs, files_.Seek(regs.bx, regs.al(), offset, position))) {
    // The new position goes back split the same way, with its high half in DX and its low half in
    // AX.
    regs.ax = static_cast<uint16_t>(position);
    regs.dx = static_cast<uint16_t>(position >> 16);
  }
}

void Dos::Attributes(Registers& regs) {
  const uint8_t subfunction = regs.al();
  // Checked before the name is read, so an unknown subfunction is refused as such even when the
  // path is bad.
  if (subfunction != dos_fn::kGet && subfunction != dos_fn::kSet) {
    Refuse(regs, dos_error::kInvalidFunction);
    return;
  }
  ResolvedPath path;
  uint16_t error = Resolve(regs, path);
  if (error == 0 && subfunction == dos_fn::kGet) {
    uint16_t attributes = 0;
    error = GetAttributes(path, attributes);
    if (error == 0) regs.cx = attributes;
  } else if (error == 0) {
    error = SetAttributes(path, regs.cx);
  }
  Answer(regs, error);
}

void Dos::FindFirst(Registers& regs) {
  ResolvedPath path;
  uint16_t error = Resolve(regs, path);
  if (error == 0) {
    // Only the low byte of CX is passed on as the attributes. The transfer address is asked of
    // dta_ at each call, here and in FindNext.
    error = search_.First(drives_, path, static_cast<uint8_t>(regs.cx), memory_, dta_.Linear());
  }
  Answer(regs, error);
}

void Dos::FindNext(Registers& regs) {
  Answer(regs, search_.Next(drives_, memory_, dta_.Linear()));
}

void Dos::FileStamp(Registers& regs) {
  // CX carries the time and DX the date in both directions; a get overwrites these starting values
  // and leaves both registers alone when it fails.
  DosStamp stamp{regs.cx, regs.dx};
  switch (regs.al()) {
    case dos_fn::kGet:
      if (Answer(regs, files_.GetStamp(regs.bx, stamp))) {
        regs.cx = stamp.time;
        regs.dx = stamp.date;
      }
      return;
    case dos_fn::kSet:
      Answer(regs, files_.SetStamp(regs.bx, stamp));
      return;
    default:
      Refuse(regs, dos_error::kInvalidFunction);
      return;
  }
}

void Dos::FileHold(Registers& regs) {
  switch (regs.al()) {
    case dos_fn::kHold: {
      uint16_t hold = 0;
      if (Answer(regs, files_.Hold(regs.bx, hold))) regs.ax = hold;
      return;
    }
    case dos_fn::kRelease:
      // BX means something else here: the hold number that kHold returned in AX, not a file
      // handle.
      Answer(regs, files_.ReleaseHold(regs.bx));
      return;
    default:
      Refuse(regs, dos_error::kInvalidFunction);
      return;
  }
}

}  // namespace vantorel::vpc

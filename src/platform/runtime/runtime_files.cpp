/*
 * Turns the run-time library's file calls into INT 21h calls. A call fills a fresh register set,
 * raises the interrupt and takes a set carry flag as failure, with the error code in AX. File
 * operations pass through Usable and Call, which share one pending code: the first failure stays
 * there and blocks later operations until IoResult takes it. Searches and the release of a hold
 * raise the interrupt directly and so leave that code alone.
 */
#include "platform/runtime/runtime_files.hpp"

#include <algorithm>

#include "platform/dos/dos_functions.hpp"
#include "platform/pc/memory_map.hpp"
#include "platform/pc/pc.hpp"

namespace vantorel::vpc {

void RuntimeFiles::Assign(FileVar& file, std::string_view name) {
  file.name = std::string(name.substr(0, FileVar::kNameCapacity));
}

FarPtr RuntimeFiles::PutName(std::string_view name) {
  // Assign has already cut a file's name, but a search pattern arrives uncut; the bytes written
  // are then at most 255 and the closing zero.
  name = name.substr(0, FileVar::kNameCapacity);
  Memory& memory = pc_.memory();
  for (size_t i = 0; i < name.size(); ++i) {
    memory.Write8(memory_map::kRuntimeFileName + static_cast<uint32_t>(i),
                  static_cast<uint8_t>(name[i]));
  }
  memory.Write8(memory_map::kRuntimeFileName + static_cast<uint32_t>(name.size()), 0);
  // Every name goes to this same place, so the pointer serves only until the next PutName.
  return FarPtr::Normalized(memory_map::kRuntimeFileName);
}

uint16_t RuntimeFiles::FindFirst(std::string_view pattern, uint8_t attributes) {
  const FarPtr name = PutName(pattern);
  Registers regs;
  regs.ax = dos_fn::Ax(dos_fn::kFindFirst);
  regs.cx = attributes;
  regs.ds = name.segment;
  regs.dx = name.offset;
  pc_.Int(dos_fn::kDosInterrupt, regs);
  return regs.carry() ? regs.ax : 0;
}

uint16_t RuntimeFiles::FindFirst(std::string_view pattern, uint8_t attributes, SearchRec& found) {
  const uint16_t code = FindFirst(pattern, attributes);
  if (code != 0) return code;
  // The search's answer in the disk transfer area: attribute at 15h, time
  // and date at 16h, size at 1Ah, the name as ASCIIZ at 1Eh.
  Registers regs;
  // DOS answers the transfer area's address in ES:BX.
  regs.ax = dos_fn::Ax(dos_fn::kGetDta);
  pc_.Int(dos_fn::kDosInterrupt, regs);
  const uint32_t dta = FarPtr{regs.es, regs.bx}.Linear();
  Memory& memory = pc_.memory();
  found.attr = memory.Read8(dta + 0x15);
  // Words lie low first: time 6000h at 16h and date 5A21h at 18h make 5A216000h.
  found.time = static_cast<uint32_t>(memory.Read16(dta + 0x18)) << 16 | memory.Read16(dta + 0x16);
  found.size = static_cast<uint32_t>(memory.Read16(dta + 0x1C)) << 16 | memory.Read16(dta + 0x1A);
  found.name.clear();
  // An 8.3 name takes at most 8 + 1 + 3 characters and its zero, 13 bytes; the bound also ends the
  // loop when no zero is found.
  for (uint32_t i = 0; i < 13; ++i) {
    const uint8_t c = memory.Read8(dta + 0x1E + i);
    if (c == 0) break;
    found.name += static_cast<char>(c);
  }
  return 0;
}

void RuntimeFiles::GetFTime(FileVar& file, uint32_t& time) {
  if (!Usable(file)) return;
  Registers regs;
  regs.ax = dos_fn::Ax(dos_fn::kFileStamp, 0);
  regs.bx = file.handle;
  // On failure `time` keeps the value the caller gave it.
  if (!Call(regs)) return;
  time = static_cast<uint32_t>(regs.dx) << 16 | regs.cx;
}

void RuntimeFiles::SetFTime(FileVar& file, uint32_t time) {
  if (!Usable(file)) return;
  Registers regs;
  regs.ax = dos_fn::Ax(dos_fn::kFileStamp, 1);
  regs.bx = file.handle;
  regs.cx = static_cast<uint16_t>(time & 0xFFFF);
  regs.dx = static_cast<uint16_t>(time >> 16);
  Call(regs);
}

void RuntimeFiles::Hold(FileVar& file, FileHold& hold) {
  if (!Usable(file)) return;
  Registers regs;
  regs.ax = dos_fn::Ax(dos_fn::kFileHold, 0);
  regs.bx = file.handle;
  if (!Call(regs)) return;
  hold = FileHold(*this, regs.ax);
}

void RuntimeFiles::ReleaseHold(uint16_t number) {
  Registers regs;
  regs.ax = dos_fn::Ax(dos_fn::kFileHold, 1);
  regs.bx = number;
  // Not through Call, which would overwrite the pending code if DOS refused.
  pc_.Int(dos_fn::kDosInterrupt, regs);
}

bool RuntimeFiles::Usable(const FileVar& file) {
  // Tested before the open flag, so that an earlier error is not replaced by 103.
  if (in_out_res_ != 0) return false;
  if (!file.open) {
    in_out_res_ = kFileNotOpen;
    return false;
  }
  return true;
}

bool RuntimeFiles::Call(Registers& regs) {
  pc_.Int(dos_fn::kDosInterrupt, regs);
  if (!regs.carry()) return true;
  in_out_res_ = regs.ax;
  return false;
}

void RuntimeFiles::Open(FileVar& file, uint16_t ax, uint16_t record_size) {
  if (in_out_res_ != 0) return;
  if (file.open) {
    // Close marks the variable closed even when DOS reports an error; that error then stays
    // pending and the new open is not tried.
    Close(file);
    if (in_out_res_ != 0) return;
  }
  const FarPtr name = PutName(file.name);
  Registers regs;
  regs.ax = ax;
  regs.cx = 0;  // Rewrite makes a plain file
  regs.ds = name.segment;
  regs.dx = name.offset;
  if (!Call(regs)) return;
  file.handle = regs.ax;
  // Transfer divides by the record size, so 0 becomes 1.
  file.record_size = record_size == 0 ? 1 : record_size;
  file.open = true;
}

void RuntimeFiles::Reset(FileVar& file, uint16_t record_size) {
  Open(file, dos_fn::Ax(dos_fn::kOpen, file_mode), record_size);
}

void RuntimeFiles::Rewrite(FileVar& file, uint16_t record_size) {
  Open(file, dos_fn::Ax(dos_fn::kCreate), record_size);
}

void RuntimeFiles::Transfer(FileVar& file, uint8_t function, FarPtr buffer, uint16_t count,
                            uint16_t& done) {
  done = 0;
  if (!Usable(file)) return;
  // DOS moves at most 65,535 bytes a call: whole records at a time.
  const uint32_t size = file.record_size;
  // With 128-byte records this is 65,535 / 128 = 511 records, or 65,408 bytes a call, so `wanted`
  // fits 16 bits.
  const uint32_t per_call = std::max<uint32_t>(1, 0xFFFF / size);
  uint32_t records_left = count;
  uint32_t bytes = 0;
  while (records_left > 0) {
    const uint32_t records = std::min(records_left, per_call);
    // Worked out afresh from the linear address each round, since one 16-bit offset cannot span a
    // buffer of more than 64 KiB.
    const FarPtr at = FarPtr::Normalized(buffer.Linear() + bytes);
    const auto wanted = static_cast<uint16_t>(records * size);
    Registers regs;
    regs.ax = dos_fn::Ax(function);
    regs.bx = file.handle;
    regs.cx = wanted;
    regs.ds = at.segment;
    regs.dx = at.offset;
    // After an error `done` stays 0, even if earlier rounds moved records.
    if (!Call(regs)) return;
    bytes += regs.ax;
    records_left -= records;
    if (regs.ax < wanted) break;
  }
  // A record moved in part is not counted: 300 bytes of 128-byte records give 2. The quotient
  // never passes `count`, so the cast loses nothing.
  done = static_cast<uint16_t>(bytes / size);
}

void RuntimeFiles::BlockRead(FileVar& file, FarPtr buffer, uint16_t count, uint16_t& done) {
  Transfer(file, dos_fn::kRead, buffer, count, done);
}

void RuntimeFiles::BlockWrite(FileVar& file, FarPtr buffer, uint16_t count, uint16_t& done) {
  Transfer(file, dos_fn::kWrite, buffer, count, done);
}

void RuntimeFiles::Close(FileVar& file) {
  if (!Usable(file)) return;
  file.open = false;
  Registers regs;
  regs.ax = dos_fn::Ax(dos_fn::kClose);
  regs.bx = file.handle;
  Call(regs);
}

uint16_t RuntimeFiles::IoResult() {
  const uint16_t code = in_out_res_;
  in_out_res_ = 0;
  return code;
}

}  // namespace vantorel::vpc

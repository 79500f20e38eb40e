/*
 * Reaches the resident Instructor by raising the multiplex interrupt with a function number in BX
 * and the address of any data in segment registers. InstallCheck has to run first, because the id
 * it receives in CX goes out with the later calls. CallUser wraps its call in a copy of the record
 * out to the machine's memory and back.
 */
#include "shell/instructor_link.hpp"

#include <string>

#include "link/link_memory.hpp"
#include "link/resident_handler.hpp"
#include "platform/pc/memory_map.hpp"
#include "platform/pc/pc.hpp"
#include "platform/runtime/runtime.hpp"

namespace vantorel::vlu {
namespace {

namespace mm = vpc::memory_map;

constexpr vpc::FarPtr kIdentityAt{mm::kProgramDataSegment, vantorel::link::kIdentityOffset};
constexpr vpc::FarPtr kRecordAt{mm::kProgramDataSegment, vantorel::link::kCommRecordOffset};
// Stops the build if the identity or the record would overlap each other, the run-time's file name
// area below them or the resident part above.
static_assert(kIdentityAt.Linear() >= mm::kRuntimeFileName + mm::kRuntimeFileNameSize &&
              kIdentityAt.Linear() + vantorel::multiplex::kIdentityLength <= kRecordAt.Linear() &&
              kRecordAt.Linear() + vantorel::records::kCommRecordLength <= mm::kResidentStart);
// Read-only, hidden, system, volume label, directory and archive.
constexpr uint8_t kEveryAttribute = 0x3F;

}  // namespace

bool InstructorLink::InstallCheck() {
  vpc::Memory& memory = runtime_.pc().memory();
  const vantorel::multiplex::Identity& identity = vantorel::multiplex::kInstructorIdentity;
  // The handler is given only DS:SI, so the identity must be in the machine's memory before the
  // interrupt.
  memory.WriteBlock(kIdentityAt, identity);
  vpc::Registers regs;
  regs.ax = vantorel::multiplex::kInterfaceAx;
  regs.bx = vantorel::multiplex::kInstallCheck;
  regs.cx = 0;
  regs.ds = kIdentityAt.segment;
  regs.si = kIdentityAt.offset;
  runtime_.pc().Int(vpc::kMultiplexInterrupt, regs);
  InstructorPresent = regs.ax == vantorel::multiplex::kResident ? 1 : 0;
  // Stored even when nobody answered, so the id means something only while InstructorPresent is 1.
  InstructorId = regs.cx;
  return InstructorPresent != 0;
}

uint16_t InstructorLink::Call(uint16_t function) {
  vpc::Registers regs;
  regs.ax = vantorel::multiplex::kInterfaceAx;
  regs.bx = function;
  regs.cx = InstructorId;
  regs.es = kRecordAt.segment;
  regs.di = kRecordAt.offset;
  runtime_.pc().Int(vpc::kMultiplexInterrupt, regs);
  return regs.ax;
}

uint16_t InstructorLink::CallUser() {
  vpc::Memory& memory = runtime_.pc().memory();
  const vantorel::records::CommRecordBytes out = vantorel::records::CommRecordToBytes(CommRecord);
  memory.WriteBlock(kRecordAt, out);
  const uint16_t status = Call(vantorel::multiplex::kCallUser);
  // The whole record is read back whatever the status says, so CommRecord takes on any changes
  // made during the call.
  vantorel::records::CommRecordBytes in{};
  memory.ReadBlock(kRecordAt, in);
  CommRecord = vantorel::records::CommRecordFromBytes(in);
  return status;
}

void InstructorLink::Disable() {
  TsrStatus = Call(vantorel::multiplex::kDisable);
}

void InstructorLink::Enable() {
  TsrStatus = Call(vantorel::multiplex::kEnable);
}

bool InstructorLink::TestRamDisk(std::string_view directory) {
  // No separator is added: "D:\" gives "D:\*.*", but "D:\TMP" would look for names beginning with
  // TMP in the root.
  const std::string pattern = std::string(directory) + "*.*";
  return runtime_.files().FindFirst(pattern, kEveryAttribute) == 0;
}

}  // namespace vantorel::vlu

#include "link/resident_handler.hpp"

#include "platform/pc/interrupts.hpp"
#include "platform/pc/memory.hpp"

namespace vantorel::link {
namespace {

// What the handler knows between calls: the identifier its resident program
// gave out, so that calls for another program pass it by.
struct ResidentSlot {
  std::shared_ptr<ResidentInstructor> resident;
  std::optional<uint16_t> id;
  vpc::InterruptHandler previous;
};

// The resident program reads and writes the caller's buffer byte by byte,
// with the offset wrapping inside the segment as it would on the PC.
template <size_t N>
void ReadBlock(vpc::Memory& memory, vpc::FarPtr at, std::array<uint8_t, N>& out) {
  for (size_t i = 0; i < N; ++i) out[i] = memory.Read8(at + static_cast<uint16_t>(i));
}
template <size_t N>
void WriteBlock(vpc::Memory& memory, vpc::FarPtr at, const std::array<uint8_t, N>& in) {
  for (size_t i = 0; i < N; ++i) memory.Write8(at + static_cast<uint16_t>(i), in[i]);
}

void Chain(const ResidentSlot& slot, vpc::Registers& regs) {
  if (slot.previous) slot.previous(regs);
}

void Answer(vpc::Memory& memory, ResidentSlot& slot, vpc::Registers& regs) {
  if (regs.ax != multiplex::kInterfaceAx) return Chain(slot, regs);
  if (regs.bx == multiplex::kInstallCheck) {
    multiplex::Identity identity{};
    ReadBlock(memory, vpc::FarPtr{regs.ds, regs.si}, identity);
    const std::optional<uint16_t> id = slot.resident->InstallCheck(identity);
    if (!id) return Chain(slot, regs);
    slot.id = id;
    regs.ax = multiplex::kResident;
    regs.cx = *id;
    return;
  }
  if (!slot.id || regs.cx != *slot.id) return Chain(slot, regs);
  switch (regs.bx) {
    case multiplex::kEnable:
      regs.ax = slot.resident->Enable(regs.cx);
      return;
    case multiplex::kDisable:
      regs.ax = slot.resident->Disable(regs.cx);
      return;
    case multiplex::kCallUser: {
      records::CommRecordBytes buffer{};
      const vpc::FarPtr at{regs.es, regs.di};
      ReadBlock(memory, at, buffer);
      regs.ax = slot.resident->CallUser(regs.cx, buffer);
      WriteBlock(memory, at, buffer);
      return;
    }
    default:
      return Chain(slot, regs);
  }
}

}  // namespace

void InstallResident(vpc::InterruptTable& interrupts, vpc::Memory& memory,
                     std::shared_ptr<ResidentInstructor> resident) {
  auto slot = std::make_shared<ResidentSlot>();
  slot->resident = std::move(resident);
  slot->previous = interrupts.Get(vpc::kMultiplexInterrupt);
  interrupts.Set(vpc::kMultiplexInterrupt,
                 [&memory, slot](vpc::Registers& regs) { Answer(memory, *slot, regs); });
}

}  // namespace vantorel::link

/*
 * Hooks the multiplex interrupt and turns its register calls into calls on a ResidentInstructor. A
 * successful installation check stores the identifier that later calls must carry in CX. Calls not
 * meant for this program reach the previous handler with their registers unchanged. The interrupt
 * handler and both sleep callbacks share one slot, which lives as long as one of them does.
 */
#include "link/resident_handler.hpp"

#include "platform/pc/pc.hpp"

namespace vantorel::link {
namespace {

// What the handler knows between calls: the identifier its resident program
// gave out, so that calls for another program pass it by.
struct ResidentSlot {
  std::shared_ptr<ResidentInstructor> resident;
  std::optional<uint16_t> id;
  vpc::InterruptHandler previous;
};

void Chain(const ResidentSlot& slot, vpc::Registers& regs) {
  if (slot.previous) slot.previous(regs);
}

void Answer(vpc::Memory& memory, ResidentSlot& slot, vpc::Registers& regs) {
  if (regs.ax != multiplex::kInterfaceAx) return Chain(slot, regs);
  if (regs.bx == multiplex::kInstallCheck) {
    multiplex::Identity identity{};
    memory.ReadBlock(vpc::FarPtr{regs.ds, regs.si}, identity);
    const std::optional<uint16_t> id = slot.resident->InstallCheck(identity);
    if (!id) return Chain(slot, regs);
    slot.id = id;
    regs.ax = multiplex::kResident;
    regs.cx = *id;
    return;
  }
  // Until a check has succeeded there is no identifier, so even a call with CX 0 is passed on.
  if (!slot.id || regs.cx != *slot.id) return Chain(slot, regs);
  switch (regs.bx) {
    case multiplex::kEnable:
      regs.ax = slot.resident->Enable(regs.cx);
      return;
    case multiplex::kDisable:
      regs.ax = slot.resident->Disable(regs.cx);
      return;
    case multiplex::kCallUser: {
      // The record is worked on in a copy and written back whatever status CallUser returns.
      records::CommRecordBytes buffer{};
      const vpc::FarPtr at{regs.es, regs.di};
      memory.ReadBlock(at, buffer);
      regs.ax = slot.resident->CallUser(regs.cx, buffer);
      memory.WriteBlock(at, buffer);
      return;
    }
    default:
      return Chain(slot, regs);
  }
}

}  // namespace

void InstallResident(vpc::Pc& pc, std::shared_ptr<ResidentInstructor> resident) {
  auto slot = std::make_shared<ResidentSlot>();
  slot->resident = std::move(resident);
  // Fetched before Set replaces it; fetched afterwards, the slot would chain to itself without
  // end.
  slot->previous = pc.interrupts().Get(vpc::kMultiplexInterrupt);
  vpc::Memory& memory = pc.memory();
  // The memory is captured by reference, so it must outlive the handler.
  pc.interrupts().Set(vpc::kMultiplexInterrupt,
                      [&memory, slot](vpc::Registers& regs) { Answer(memory, *slot, regs); });
  pc.AddBeforeSleep({[slot] { return slot->resident->HasPutOffWork(); },
                     [slot] { slot->resident->BeforeSleep(); }});
}

}  // namespace vantorel::link

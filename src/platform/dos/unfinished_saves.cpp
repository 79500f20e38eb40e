#include "platform/dos/unfinished_saves.hpp"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace vantorel::vpc::unfinished_saves {
namespace {

// A program holds at most 15 saves open per machine; tests run a few
// machines in one process.
constexpr size_t kSlots = 64;

enum State : int { kFree, kFilling, kKept };

struct Slot {
  std::atomic<int> state{kFree};
  int folder_fd = -1;
  std::array<char, NAME_MAX + 1> name{};
};

std::array<Slot, kSlots>& Slots() {
  static std::array<Slot, kSlots> slots;
  return slots;
}

}  // namespace

int Remember(int folder_fd, std::string_view name) {
  if (name.size() > NAME_MAX) return -1;
  std::array<Slot, kSlots>& slots = Slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    slots[i].folder_fd = folder_fd;
    std::memcpy(slots[i].name.data(), name.data(), name.size());
    slots[i].name[name.size()] = '\0';
    slots[i].state.store(kKept);
    return static_cast<int>(i);
  }
  return -1;
}

void Forget(int slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= kSlots) return;
  Slots()[static_cast<size_t>(slot)].state.store(kFree);
}

void RemoveAll() {
  // The slots stay taken: each is freed by its own save, so that a slot
  // never passes to another save while the first still means to forget it.
  for (Slot& slot : Slots()) {
    if (slot.state.load() == kKept) unlinkat(slot.folder_fd, slot.name.data(), 0);
  }
}

}  // namespace vantorel::vpc::unfinished_saves

#pragma once

#include <cstdint>
#include <memory>

namespace vantorel::vpc {
class Runtime;
}

namespace vantorel::vlu {

// The keyboard unit: a hook on the keyboard interrupt that notices key
// releases, for telling a held key from repeated presses. The hook reads
// the scan code at port 60h and chains to the handler it replaced, which
// reads, acknowledges and buffers the key as usual; it never takes a key.
// A break code is a release; the grey keys' E0h prefix and the keyboard's
// answers (FAh and the like) are not, although their bit 7 is set too.
class KeyboardUnit {
 public:
  explicit KeyboardUnit(vpc::Runtime& runtime);

  // Module start-up: console break checking on, the hook in place of the
  // keyboard interrupt's handler, and the unit's exit handler in front of
  // the program's exit chain, which gives the old handler back.
  void Start();
  // True when a key has been released since the last call; the flag is
  // read and cleared with interrupts disabled, so no release is lost.
  bool KeyReleased();

 private:
  vpc::Runtime& runtime_;
  // Shared with the hook, which stays in the vector table until the exit
  // chain runs, after this object may be gone.
  std::shared_ptr<uint8_t> release_flag_;
};

}  // namespace vantorel::vlu

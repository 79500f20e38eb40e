#pragma once

#include "shell/command.hpp"

namespace vlu {

struct Services;

// The PAGE command: the recorded page screens in place of the screen, paged
// through and stepped field by field, the Instructor's record exchanged
// before every key while the system is unlocked, and the help of the field
// under the cursor edited with Alt-E. Leaving gives back the screen and
// puts the cursor where it stood when the program started. Run from the
// command line or from the utilities menu, as often as the user likes.
class PageViewer : public Command {
 public:
  explicit PageViewer(Services& services);
  // ViewPages: returns when the user leaves.
  void Run() override;

 private:
  Services& services_;
};

}  // namespace vlu

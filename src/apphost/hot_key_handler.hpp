#pragma once

#include "apphost/host_screen.hpp"

namespace vantorel::apphost {

// What a hot key does. It is called between two frames of the hosted
// application, on the thread that draws it; the key itself never reaches
// the application.
class HotKeyHandler {
 public:
  virtual ~HotKeyHandler() = default;
  // The host's screen while the application runs; null once it is over.
  virtual void Attach(HostScreen* screen) { static_cast<void>(screen); }
  virtual void OnMenuKey() = 0;
  virtual void OnHelpKey() = 0;
};

// Takes the hot keys and does nothing with them, until the Instructor's
// windows are there to open.
class IgnoredHotKeys final : public HotKeyHandler {
 public:
  void OnMenuKey() override {}
  void OnHelpKey() override {}
};

}  // namespace vantorel::apphost

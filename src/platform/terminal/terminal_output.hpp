#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/frame.hpp"
#include "platform/terminal/renderer.hpp"
#include "platform/terminal/terminal_caps.hpp"

namespace vantorel::vpc {
class Host;
class Pc;
}  // namespace vantorel::vpc

namespace vantorel::vpc::term {

// What goes out to the terminal on standard output: the frames of video
// memory, each drawn only when it changed, with the bytes queued since the
// last one (the bell), the blinking cells drawn again at each phase change
// where the terminal cannot blink them itself, and any other bytes written
// whole.
class TerminalOutput {
 public:
  TerminalOutput(const TerminalCaps& caps, Host& clock);

  // A renderer for `caps` (the start-up queries may have added to them);
  // what was drawn counts as unknown to it.
  void SetCaps(const TerminalCaps& caps) { renderer_ = Renderer(caps); }
  // The terminal's size changed; its contents are then unknown too.
  void Resize(int columns, int rows);

  // Draws video memory, unless the terminal shows it already.
  void Draw(Pc& pc);
  // When Draw last looked; -1 before it first did.
  int64_t last_draw() const { return last_draw_; }
  // The bytes go out with the next frame drawn.
  void Queue(std::string_view bytes) { queued_ += bytes; }
  void DropQueued() { queued_.clear(); }

  // The frame drawn follows the blink phase, and the phase has changed since.
  bool BlinkChanged();
  // When the blink phase next changes, while the frame drawn follows it.
  std::optional<int64_t> NextBlinkChange(int64_t now) const;

  // The last frame's text for the terminal's own screen (see Renderer::Epilogue).
  std::string Epilogue() const { return renderer_.Epilogue(drawn_); }

  // Writes all the bytes, waiting while the terminal is slow to take them;
  // once it is gone nothing more can be shown, and the rest is dropped.
  void Write(const std::string& bytes);

 private:
  Frame CaptureFrame(Pc& pc);
  bool BlinkVisible();

  Host& clock_;
  Renderer renderer_;
  std::string queued_;
  int64_t last_draw_ = -1;
  Frame drawn_;                // what the last frame drew
  bool redraw_needed_ = true;  // the terminal's contents are unknown
  bool showing_blink_ = false;
  bool last_blink_visible_ = true;
};

}  // namespace vantorel::vpc::term

#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vantorel::vpc {

// One tone of the PC speaker: its frequency, when it started and how long it
// sounded (microseconds since switch-on; a tone still sounding has length -1).
struct Tone {
  uint32_t frequency_hz = 0;
  int64_t start_micros = 0;
  int64_t length_micros = -1;
};

// The speaker: tone on with a frequency, tone off. Every tone is logged so a
// test can tell an 880 Hz beep from a 660 Hz refusal; a front-end is told
// when a tone starts so it can ring the terminal bell once per tone.
class Speaker {
 public:
  using ToneListener = std::function<void(const Tone&)>;

  void On(uint32_t frequency_hz, int64_t now_micros);
  void Off(int64_t now_micros);
  // A tone of known length that the BIOS sounds by itself (the bell).
  void Sound(uint32_t frequency_hz, int64_t now_micros, int64_t length_micros);

  bool Sounding() const { return sounding_; }
  const std::vector<Tone>& Log() const { return log_; }
  void SetListener(ToneListener listener) { listener_ = std::move(listener); }

 private:
  std::vector<Tone> log_;
  bool sounding_ = false;
  ToneListener listener_;
};

}  // namespace vantorel::vpc

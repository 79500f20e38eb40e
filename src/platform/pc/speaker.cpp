/*
 * Keeps the tone log, in which a tone still held is the last entry, so Off can close it through
 * log_.back().
 */
#include "platform/pc/speaker.hpp"

namespace vantorel::vpc {

void Speaker::On(uint32_t frequency_hz, int64_t now_micros) {
  if (sounding_ && !log_.empty() && log_.back().frequency_hz == frequency_hz) return;
  Off(now_micros);
  log_.push_back(Tone{frequency_hz, now_micros, -1});
  sounding_ = true;
  if (listener_) listener_(log_.back());
}

void Speaker::Off(int64_t now_micros) {
  if (!sounding_) return;
  sounding_ = false;
  log_.back().length_micros = now_micros - log_.back().start_micros;
}

void Speaker::Sound(uint32_t frequency_hz, int64_t now_micros, int64_t length_micros) {
  // Leaves sounding_ false, so a later Off cannot overwrite the length given here.
  Off(now_micros);
  log_.push_back(Tone{frequency_hz, now_micros, length_micros});
  if (listener_) listener_(log_.back());
}

}  // namespace vantorel::vpc

/*
 * Turns PC palette indexes into RGB values or ANSI indexes, and maps RGB to and from the fixed
 * part of the xterm 256-colour set. Nearest256 and Xterm256Colour share the cube levels and the
 * grey formula, so an index chosen by the one reads back through the other as the colour it was
 * measured against. Nothing here keeps state.
 */
#include "platform/terminal/palette.hpp"

#include <algorithm>
#include <array>

namespace vantorel::vpc::term {
namespace {

constexpr std::array<Rgb, 16> kPcPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The channel levels of xterm's colour cube (indexes 16..231).
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeBase = 16;
constexpr int kGreyBase = 232;  // 24 greys: 8, 18, ..., 238
constexpr int kGreys = 24;

int GreyLevel(int step) {
  return 8 + 10 * step;
}

int Square(int v) {
  return v * v;
}

// Left squared, as only the order of distances matters; the channels promote to int, so a
// difference may be negative.
int Distance(Rgb colour, int red, int green, int blue) {
  return Square(colour.red - red) + Square(colour.green - green) + Square(colour.blue - blue);
}

// The cube step nearest to one channel value; the nearest cube colour is the
// nearest step of each channel on its own.
int NearestCubeStep(int value) {
  int best = 0;
  for (int step = 1; step < static_cast<int>(kCubeLevels.size()); ++step) {
    // A tie keeps the lower step: 115 lies 20 from both 95 and 135 and gives step 1.
    if (Square(value - kCubeLevels[step]) < Square(value - kCubeLevels[best])) best = step;
  }
  return best;
}

}  // namespace

Rgb PcColour(int index) {
  // The mask keeps the lookup inside the table: 16 reads as 0.
  return kPcPalette[index & 15];
}

int AnsiIndex(int pc_index) {
  const int blue = pc_index & 1;
  const int green = pc_index & 2;
  const int red = (pc_index >> 2) & 1;
  // Green and the bright bit keep their places: 6 (red and green) becomes 3, 9 becomes 12.
  return (pc_index & 8) | (blue << 2) | green | red;
}

int Nearest256(Rgb colour) {
  const int r = NearestCubeStep(colour.red);
  const int g = NearestCubeStep(colour.green);
  const int b = NearestCubeStep(colour.blue);
  int best_index = kCubeBase + 36 * r + 6 * g + b;
  int best_distance = Distance(colour, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
  for (int step = 0; step < kGreys; ++step) {
    const int level = GreyLevel(step);
    const int distance = Distance(colour, level, level, level);
    // A grey must be strictly nearer to replace the cube colour. For 85, 85, 85 the cube offers 95
    // at distance 300, the ramp 88 at 27, so the result is 240.
    if (distance < best_distance) {
      best_distance = distance;
      best_index = kGreyBase + step;
    }
  }
  return best_index;
}

Rgb Xterm256Colour(int index) {
  const int i = std::clamp(index, kCubeBase, kGreyBase + kGreys - 1);
  if (i >= kGreyBase) {
    const auto level = static_cast<uint8_t>(GreyLevel(i - kGreyBase));
    return Rgb{level, level, level};
  }
  // The inverse of 36 * r + 6 * g + b: index 130 leaves 114, steps 3, 1, 0, thus 175, 95, 0.
  const int cube = i - kCubeBase;
  return Rgb{static_cast<uint8_t>(kCubeLevels[static_cast<size_t>(cube / 36)]),
             static_cast<uint8_t>(kCubeLevels[static_cast<size_t>(cube / 6 % 6)]),
             static_cast<uint8_t>(kCubeLevels[static_cast<size_t>(cube % 6)])};
}

}  // namespace vantorel::vpc::term

/*
 * Lets a test read a simulated PC's text screen straight from video memory. Rows and columns,
 * counted from 1, become a linear address, and the bytes there are returned raw, as UTF-8 or as a
 * copied screen.
 */
#include "platform/headless/headless_pc.hpp"

#include "platform/pc/cp437.hpp"

namespace vantorel::vpc {

// Members are built in the order the class declares them, so the clock must stay declared before
// the PC and the PC before the run-time.
HeadlessPc::HeadlessPc(const MachineProfile& profile, uint32_t ticks_at_start)
    : clock_(ticks_at_start), pc_(profile, clock_), runtime_(pc_) {}

uint32_t HeadlessPc::CellLinear(int row, int column) {
  VideoBios& v = pc_.video();
  // A cell is two bytes, character then attribute: with 80 columns, row 2, column 3 lies (80 + 2)
  // * 2 = 164 bytes in.
  return v.ScreenLinear() + static_cast<uint32_t>((row - 1) * v.Columns() + (column - 1)) * 2;
}

uint8_t HeadlessPc::CharAt(int row, int column) {
  return pc_.memory().Raw(CellLinear(row, column), 1)[0];
}

uint8_t HeadlessPc::AttrAt(int row, int column) {
  return pc_.memory().Raw(CellLinear(row, column) + 1, 1)[0];
}

std::string HeadlessPc::Text(int row, int column, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    const uint32_t at = CellLinear(row, column) + static_cast<uint32_t>(i) * 2;
    out += static_cast<char>(pc_.memory().Raw(at, 1)[0]);
  }
  return out;
}

std::string HeadlessPc::ScreenRow(int row) {
  return Cp437ToUtf8(Text(row, 1, pc_.video().Columns()));
}

ScreenShot HeadlessPc::Shot() {
  VideoBios& v = pc_.video();
  ScreenShot shot;
  shot.columns = v.Columns();
  shot.rows = v.Rows();
  const auto cells =
      pc_.memory().Raw(CellLinear(1, 1), static_cast<uint32_t>(shot.columns * shot.rows * 2));
  shot.cells.assign(cells.begin(), cells.end());
  shot.cursor = Cursor();
  return shot;
}

void HeadlessPc::ShootBeforeEachKey() {
  // The listener holds `this`, so the object must stay where it is once this is set.
  clock_.SetBeforeInput([this](Pc&) { shots_.push_back(Shot()); });
}

std::vector<std::string> HeadlessPc::ScreenLines() {
  std::vector<std::string> lines;
  for (int row = 1; row <= pc_.video().Rows(); ++row) lines.push_back(ScreenRow(row));
  return lines;
}

}  // namespace vantorel::vpc

// Real time a popup takes on its own machine, built afresh for each: the
// host that shows it over a live application waits this long before it
// can draw.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/pc/key_strokes.hpp"
#include "popup/field_marks.hpp"
#include "popup/help_popup.hpp"
#include "popup/instructor_menu.hpp"
#include "popup/message_popup.hpp"
#include "popup/pc_image.hpp"
#include "records/config_record.hpp"
#include "records/help_text_record.hpp"

namespace vantorel::popup {
namespace {

// Neighbouring cells differ, as on an application's screen.
PcImage Screen() {
  PcImage image = PcImage::Blank(25, 80);
  for (size_t i = 0; i < image.cells.size(); i += 2) {
    // Characters run from 0x21 to 0x7E in steps of 7: cell 0 gets 0x21, cell 1 gets 0x28. As 7 and
    // 94 share no factor, all 94 appear before one repeats.
    image.cells[i] = static_cast<uint8_t>(0x21 + (i / 2 * 7) % 94);
    // Attributes stay within 1 to 0x7F, so none is 0 and the top bit is never set: cell 0 gets 1,
    // cell 1 gets 4.
    image.cells[i + 1] = static_cast<uint8_t>(1 + (i / 2 * 3) % 0x7F);
  }
  return image;
}

// The screen and the record are made once before the loop, so only the drawing is timed. Every
// line of the record is filled, so no pass has an empty line of text.
void BM_DrawHelpWindow(benchmark::State& state) {
  const PcImage image = Screen();
  vantorel::records::HelpTextRecord record;
  record.WindowRow = 8;
  record.WindowColumn = 10;
  record.TextForeground = 0;
  record.TextBackground = 0x30;
  record.FrameForeground = 14;
  record.FrameBackground = 0x10;
  record.Title.Assign(" Account number ");
  for (auto& line : record.Lines)
    line.Assign("The letter A and five digits, as on the customer's card.");
  for (auto _ : state) benchmark::DoNotOptimize(DrawHelpWindow(image, record));
}
BENCHMARK(BM_DrawHelpWindow)->Unit(benchmark::kMicrosecond);

void BM_DrawMessage(benchmark::State& state) {
  const PcImage image = Screen();
  const vantorel::records::ConfigRecord config = vantorel::records::DeliveredConfigRecord();
  for (auto _ : state) benchmark::DoNotOptimize(DrawMessage(image, config, kNoFieldHelp));
}
BENCHMARK(BM_DrawMessage)->Unit(benchmark::kMicrosecond);

void BM_DrawFieldMarks(benchmark::State& state) {
  const PcImage image = Screen();
  std::vector<FieldPlace> fields;
  // Gives 21 places, from {3, 17} to {23, 17}.
  for (int n = 1; n <= 21; ++n) fields.push_back({n + 2, 17});
  for (auto _ : state) benchmark::DoNotOptimize(DrawFieldMarks(image, fields));
}
BENCHMARK(BM_DrawFieldMarks)->Unit(benchmark::kMicrosecond);

// Down and Enter, each given at once, and every screen thrown away.
class TwoKeys : public KeySource {
 public:
  // Handing the cells to DoNotOptimize keeps the compiler from treating the image as unused.
  void ShowImage(const PcImage& image) override { benchmark::DoNotOptimize(image.cells.data()); }
  std::vector<vpc::KeyEvent> NextKey() override {
    // The first call answers Down and each later one Enter, so a caller asking more than twice
    // still gets a key.
    return vpc::StrokeEvents(*vpc::StrokeByName(next_++ == 0 ? "Down" : "Enter"));
  }

 private:
  int next_ = 0;
};

void BM_InstructorMenuDownEnter(benchmark::State& state) {
  const PcImage image = Screen();
  const vantorel::records::ConfigRecord config = vantorel::records::DeliveredConfigRecord();
  for (auto _ : state) {
    // The keys are made anew for each pass: a used TwoKeys has counted past 0 and would give Enter
    // without Down.
    TwoKeys keys;
    benchmark::DoNotOptimize(RunInstructorMenu(image, config, false, true, keys));
  }
}
BENCHMARK(BM_InstructorMenuDownEnter)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantorel::popup

// Supplies main, which runs the benchmarks that the BENCHMARK lines registered before it started.
BENCHMARK_MAIN();

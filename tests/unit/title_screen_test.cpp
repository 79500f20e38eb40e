// The title screen on the headless machine: its background, the boxes and
// the random numbers they are drawn from, the wipe, and the pace of the
// timer tick on the virtual clock.
#include "title/title_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/headless_pc.hpp"
#include "screen/colour_tables.hpp"
#include "screen/screen_detector.hpp"
#include "startup/utility.hpp"
#include "support/bios_ticks.hpp"
#include "support/screen_fixture.hpp"
#include "title/random_numbers.hpp"
#include "title/title_background.hpp"

namespace vantorel::vlu {
namespace {

using test::Profile;

// A run's services on a headless machine with the screen layer started.
struct TitleFixture {
  explicit TitleFixture(const std::string& profile = "vga")
      : pc(Profile(profile)), utility(pc.runtime()) {
    ScreenDetector(services().screen).Detect();
  }
  Services& services() { return utility.services(); }
  int Rows() { return services().screen.state().ScreenRows; }
  int Cols() { return services().screen.state().ScreenCols; }

  vpc::HeadlessPc pc;
  Utility utility;
};

// One number asked for: its range and the answer.
struct Draw {
  int range;
  int value;
};

// Answers with a rule of the test's own and notes every number asked for.
class RecordingRandom : public RandomNumbers {
 public:
  explicit RecordingRandom(std::function<int(int range, size_t index)> answer)
      : answer_(std::move(answer)) {}

  void Randomize() override { randomized_at_.push_back(draws_.size()); }
  int Random(int range) override {
    const int value = answer_(range, draws_.size());
    draws_.push_back({range, value});
    return value;
  }

  const std::vector<Draw>& draws() const { return draws_; }
  const std::vector<size_t>& randomized_at() const { return randomized_at_; }

 private:
  std::function<int(int, size_t)> answer_;
  std::vector<Draw> draws_;
  std::vector<size_t> randomized_at_;
};

// What one box frame showed: the screen, and the tick the frame ended its drawing in.
struct FrameSeen {
  TitlePhase phase;
  int number;
  vpc::ScreenShot shot;
  uint32_t tick;
};

std::vector<FrameSeen> RunTitle(TitleFixture& f, RandomNumbers& random) {
  std::vector<FrameSeen> frames;
  TitleScreen(f.services(), random, [&](TitlePhase phase, int number) {
    frames.push_back({phase, number, f.pc.Shot(), test::BiosTicks(f.pc.pc())});
  });
  return frames;
}

int CountPhase(const std::vector<FrameSeen>& frames, TitlePhase phase) {
  return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                        [phase](const FrameSeen& s) { return s.phase == phase; }));
}

// The attribute of positions drawn for one colour pair, as the tables give it.
uint8_t AttributeOf(int fore_draw, int back_draw) {
  return static_cast<uint8_t>(BackgroundColours[static_cast<size_t>(back_draw + 1)] +
                              ForegroundColours[static_cast<size_t>(fore_draw + 1)]);
}

TEST(TitleBackground, BlueScreenGreyBarsBannerProductLineAndVersion) {
  for (const char* profile : {"vga", "ega43", "vga50"}) {
    SCOPED_TRACE(profile);
    TitleFixture f(profile);
    const TitleAttributes attrs = DrawTitleBackground(f.services().screen);
    EXPECT_EQ(attrs.screen_attr, 0x1F);
    EXPECT_EQ(attrs.bar_attr, 0x70);
    const int rows = f.Rows();
    ASSERT_EQ(f.Cols(), 80);

    for (int row = 1; row <= rows; ++row) {
      const bool bar = row == 1 || row == rows;
      for (int col = 1; col <= 80; ++col) {
        ASSERT_EQ(f.pc.AttrAt(row, col), bar ? 0x70 : 0x1F) << row << "," << col;
        if (!bar) {
          ASSERT_EQ(f.pc.CharAt(row, col), ' ') << row << "," << col;
        }
      }
    }
    // The banner (70 characters) from column 6, the product line (36) from
    // column 23, the version label at columns 74..77; blanks around them.
    struct Text {
      int row, col;
      std::string text;
    };
    const std::vector<Text> texts = {
        {1, 1, "     "},
        {1, 6, " Vantorel____Vantorel____Vantorel____Vantorel____Vantorel____Vantorel "},
        {1, 76, "     "},
        {rows, 1, std::string(22, ' ')},
        {rows, 23, " Vantorel Training and Help Utility "},
        {rows, 59, std::string(15, ' ')},
        {rows, 74, "V1.1"},
        {rows, 78, "   "},
    };
    for (const Text& t : texts) {
      EXPECT_EQ(f.pc.Text(t.row, t.col, static_cast<int>(t.text.size())), t.text)
          << "row " << t.row << " column " << t.col;
    }
  }
}

TEST(TitleScreen, WithoutAKeySixtyFourBoxesStayInsideRows3To23AndColumns3To77) {
  struct Generator {
    const char* name;
    std::function<int(int, size_t)> answer;
  };
  // The lowest and highest answers put the boxes at the corners of their
  // area; the seeded generator anywhere inside it.
  LinearRandom seeded([] { return 12345u; });
  seeded.Randomize();
  const std::vector<Generator> generators = {
      {"lowest", [](int, size_t) { return 0; }},
      {"highest", [](int range, size_t) { return range - 1; }},
      {"seeded", [&seeded](int range, size_t) { return seeded.Random(range); }},
  };
  for (const char* profile : {"vga", "ega43", "vga50"}) {
    for (const Generator& g : generators) {
      SCOPED_TRACE(std::string(profile) + ", " + g.name);
      TitleFixture f(profile);
      RecordingRandom random(g.answer);
      const std::vector<FrameSeen> frames = RunTitle(f, random);
      ASSERT_EQ(CountPhase(frames, TitlePhase::kBox), 64);
      ASSERT_EQ(random.draws().size(), 64u * 6);

      // The picture before the first box: the background alone.
      DrawTitleBackground(f.services().screen);
      vpc::ScreenShot previous = f.pc.Shot();
      for (int box = 0; box < 64; ++box) {
        const FrameSeen& seen = frames[static_cast<size_t>(box)];
        ASSERT_EQ(seen.phase, TitlePhase::kBox);
        ASSERT_EQ(seen.number, box + 1);
        const Draw* d = &random.draws()[static_cast<size_t>(box) * 6];
        const int col = d[0].value + 3;
        const int row = d[1].value + 3;
        ASSERT_GE(row, 3);
        ASSERT_LE(row + 4, 23);
        ASSERT_GE(col, 3);
        ASSERT_LE(col + 10, 77);
        const uint8_t text_attr = AttributeOf(d[2].value, d[3].value);
        const uint8_t frame_attr = AttributeOf(d[4].value, d[5].value);
        // The box covers what was there completely, and nothing else changed.
        for (int r = 1; r <= f.Rows(); ++r) {
          for (int c = 1; c <= 80; ++c) {
            const bool inside = r >= row && r < row + 5 && c >= col && c < col + 11;
            if (!inside) {
              ASSERT_EQ(seen.shot.CharAt(r, c), previous.CharAt(r, c)) << r << "," << c;
              ASSERT_EQ(seen.shot.AttrAt(r, c), previous.AttrAt(r, c)) << r << "," << c;
              continue;
            }
            const bool frame = r == row || r == row + 4 || c == col || c == col + 10;
            ASSERT_EQ(seen.shot.AttrAt(r, c), frame ? frame_attr : text_attr) << r << "," << c;
          }
        }
        EXPECT_EQ(seen.shot.Text(row, col, 11), "\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB8");
        for (int i = 1; i <= 3; ++i) {
          EXPECT_EQ(seen.shot.Text(row + i, col, 11), "\xB3Vantorel \xB3");
        }
        EXPECT_EQ(seen.shot.Text(row + 4, col, 11), "\xD4\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBE");
        previous = seen.shot;
      }
    }
  }
}

TEST(TitleScreen, DrawsColumnRowTextForeAndBackThenFrameForeAndBackForEachBox) {
  TitleFixture f;
  // Six different answers for the six numbers of every box.
  const std::vector<int> answers = {10, 5, 3, 2, 11, 4};
  RecordingRandom random([&](int range, size_t index) {
    return std::min(answers[index % answers.size()], range - 1);
  });
  const std::vector<FrameSeen> frames = RunTitle(f, random);

  // Seeded once, before the first number.
  EXPECT_EQ(random.randomized_at(), std::vector<size_t>{0});
  ASSERT_EQ(random.draws().size(), 64u * 6);
  const std::vector<int> ranges = {65, 17, 15, 7, 15, 7};
  for (size_t i = 0; i < random.draws().size(); ++i) {
    ASSERT_EQ(random.draws()[i].range, ranges[i % 6]) << "number " << i;
  }
  // Column 13, row 8; text: colour 3 (position 4) on 20h (position 3);
  // frame: colour 11 (position 12) on 40h (position 5).
  const vpc::ScreenShot& first = frames.front().shot;
  EXPECT_EQ(first.CharAt(8, 13), 0xD5);
  EXPECT_EQ(first.CharAt(8, 12), ' ');
  EXPECT_EQ(first.CharAt(7, 13), ' ');
  EXPECT_EQ(first.AttrAt(8, 13), 0x4B);
  EXPECT_EQ(first.Text(9, 14, 8), "Vantorel");
  EXPECT_EQ(first.AttrAt(9, 14), 0x23);
  EXPECT_EQ(first.AttrAt(12, 23), 0x4B);
}

TEST(TitleScreen, EveryFrameTakesOneTickAndTheWipeRunsScreenRowsLessNineSteps) {
  struct Case {
    const char* profile;
    int rows;
    int wipe_steps;
  };
  for (const Case& c : {Case{"vga", 25, 16}, Case{"ega43", 43, 34}, Case{"vga50", 50, 41}}) {
    SCOPED_TRACE(c.profile);
    TitleFixture f(c.profile);
    ASSERT_EQ(f.Rows(), c.rows);
    LinearRandom random([] { return 7u; });
    const uint32_t start = test::BiosTicks(f.pc.pc());
    const std::vector<FrameSeen> frames = RunTitle(f, random);

    EXPECT_EQ(CountPhase(frames, TitlePhase::kBox), 64);
    EXPECT_EQ(CountPhase(frames, TitlePhase::kWipe), c.wipe_steps);
    EXPECT_EQ(test::BiosTicks(f.pc.pc()) - start, 64u + static_cast<uint32_t>(c.rows - 9));
    // One frame a tick: each frame is drawn in the tick after the one before.
    for (size_t i = 0; i < frames.size(); ++i) {
      ASSERT_EQ(frames[i].tick, start + i) << "frame " << i;
    }
    for (int step = 1; step <= c.wipe_steps; ++step) {
      EXPECT_EQ(frames[static_cast<size_t>(63 + step)].number, step);
    }
    // At most 64 ticks of boxes and rows - 9 of wipe on the virtual clock:
    // under (64 + rows - 9) ticks of 54.9 ms.
    EXPECT_LE(f.pc.clock().NowMicros(), (64 + c.rows - 9) * 54'926);
  }
}

TEST(TitleScreen, TheWipeSlidesThePictureDownAndLeavesTheWritePositionOnRowScreenRowsLessEight) {
  for (const char* profile : {"vga", "ega43", "vga50"}) {
    SCOPED_TRACE(profile);
    TitleFixture f(profile);
    const int rows = f.Rows();
    LinearRandom random([] { return 99u; });
    const std::vector<FrameSeen> frames = RunTitle(f, random);
    const vpc::ScreenShot& before = frames[63].shot;  // the last box: the wipe starts from it
    const vpc::ScreenShot after = f.pc.Shot();

    // Rows 2..rows-8 end blank in white on blue between columns 2 and 78.
    for (int r = 2; r <= rows - 8; ++r) {
      EXPECT_EQ(after.Text(r, 2, 77), std::string(77, ' ')) << r;
      for (int c = 2; c <= 78; ++c) ASSERT_EQ(after.AttrAt(r, c), 0x1F) << r << "," << c;
    }
    // What stood on rows 2..8 ends on the seven rows above the bottom bar.
    for (int k = 0; k < 7; ++k) {
      for (int c = 2; c <= 78; ++c) {
        ASSERT_EQ(after.CharAt(rows - 7 + k, c), before.CharAt(2 + k, c)) << k << "," << c;
        ASSERT_EQ(after.AttrAt(rows - 7 + k, c), before.AttrAt(2 + k, c)) << k << "," << c;
      }
    }
    // The bars, the first column and the last two stay as they were.
    for (int r = 1; r <= rows; ++r) {
      for (int c : {1, 79, 80}) {
        ASSERT_EQ(after.CharAt(r, c), before.CharAt(r, c)) << r << "," << c;
        ASSERT_EQ(after.AttrAt(r, c), before.AttrAt(r, c)) << r << "," << c;
      }
    }
    EXPECT_EQ(after.Text(1, 1, 80), before.Text(1, 1, 80));
    EXPECT_EQ(after.Text(rows, 1, 80), before.Text(rows, 1, 80));
    EXPECT_EQ(static_cast<int>(f.services().screen.WritePosRow()), rows - 8);
    EXPECT_EQ(static_cast<int>(f.services().screen.WritePosCol()), 2);
  }
}

TEST(TitleScreen, AKeyEndsTheBoxesAfterTheFrameItCameInAndIsThrownAwayAfterTheWipe) {
  struct Case {
    const char* what;
    vpc::KeyScript keys;
    int boxes;
  };
  const std::vector<Case> cases = {
      // Pressed before the title and held down: no release comes.
      {"held from the start", vpc::KeyScript().Events({vpc::KeyEvent{0x1E}}, "A held"), 1},
      {"typed at the start", vpc::KeyScript().Key("Esc"), 1},
      // 20 ticks of 54.9 ms are 1098.5 ms: the key comes in the 20th frame's wait.
      {"typed after 1.05 s", vpc::KeyScript().Pause(1050).Text("x"), 20},
      // 64 boxes last 3.52 s: the key comes in the wipe and changes nothing.
      {"typed in the wipe", vpc::KeyScript().Pause(4000).Key("Enter"), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TitleFixture f;
    f.pc.Type(c.keys);
    LinearRandom random([] { return 1u; });
    const uint32_t start = test::BiosTicks(f.pc.pc());
    const std::vector<FrameSeen> frames = RunTitle(f, random);
    EXPECT_EQ(CountPhase(frames, TitlePhase::kBox), c.boxes);
    EXPECT_EQ(CountPhase(frames, TitlePhase::kWipe), 16);
    EXPECT_EQ(test::BiosTicks(f.pc.pc()) - start, static_cast<uint32_t>(c.boxes + 16));
    EXPECT_TRUE(f.pc.clock().ScriptDone());
    EXPECT_FALSE(f.services().keys.KeyWaiting());
  }
}

TEST(TitleScreen, TheClockSeedsTheBoxesSoTheSameTickGivesTheSamePicture) {
  struct Case {
    uint32_t ticks_a, ticks_b;
    bool same;
  };
  for (const Case& c :
       {Case{524347, 524347, true}, Case{524347, 524348, false}, Case{1000, 1'500'000, false}}) {
    std::vector<uint8_t> pictures[2];
    int i = 0;
    for (uint32_t ticks : {c.ticks_a, c.ticks_b}) {
      vpc::HeadlessPc pc(Profile("vga"), ticks);
      Utility utility(pc.runtime());
      ScreenDetector(utility.services().screen).Detect();
      TitleScreen(utility.services());
      pictures[i++] = pc.Shot().cells;
    }
    EXPECT_EQ(pictures[0] == pictures[1], c.same) << c.ticks_a << " " << c.ticks_b;
  }
}

TEST(LinearRandom, StaysInItsRangeReachesBothEndsAndRepeatsForTheSameSeed) {
  for (int range : {1, 7, 15, 17, 65, 1000}) {
    SCOPED_TRACE(range);
    LinearRandom random([] { return 2024u; });
    random.Randomize();
    std::vector<int> seen(static_cast<size_t>(range), 0);
    std::vector<int> first;
    for (int i = 0; i < 200 * range; ++i) {
      const int n = random.Random(range);
      ASSERT_GE(n, 0);
      ASSERT_LT(n, range);
      ++seen[static_cast<size_t>(n)];
      if (i < 20) first.push_back(n);
    }
    // Every value comes, none more than twice as often as it should.
    for (int count : seen) {
      EXPECT_GT(count, 0);
      EXPECT_LT(count, 400);
    }
    // Seeding again starts the same sequence.
    random.Randomize();
    for (int expected : first) EXPECT_EQ(random.Random(range), expected);
  }
  LinearRandom empty([] { return 1u; });
  empty.Randomize();
  EXPECT_EQ(empty.Random(0), 0);
}

TEST(LinearRandom, NeighbouringSeedsStartDifferentSequences) {
  std::vector<std::vector<int>> starts;
  for (uint32_t seed = 524347; seed < 524352; ++seed) {
    LinearRandom random([seed] { return seed; });
    random.Randomize();
    std::vector<int> start;
    for (int i = 0; i < 6; ++i) start.push_back(random.Random(65));
    starts.push_back(start);
  }
  for (size_t a = 0; a < starts.size(); ++a) {
    for (size_t b = a + 1; b < starts.size(); ++b) {
      EXPECT_NE(starts[a], starts[b]) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace vantorel::vlu

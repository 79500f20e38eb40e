// Stepping between the titled page slots, and showing the next or previous
// page whose screen file opens, with the two directions' different stops.
#include "pages/page_stepping.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/checked_files.hpp"
#include "support/pages_fixture.hpp"
#include "support/screen_text.hpp"

namespace vantorel::vlu {
namespace {

using test::PagesFixture;

// Titles in `slots`; a page file for each slot in `files` (page k's image
// made with seed k).
void SetPages(PagesFixture& f, const std::vector<int>& slots, const std::vector<int>& files) {
  // Slot k gets the title Pk and one field. Titles and files are given separately so that a slot
  // can have a title but no file, which is the case the showing has to step over.
  for (int slot : slots) f.SetPage(slot, 'P' + std::to_string(slot), {{1, 2, 3}});
  for (int slot : files) {
    PagesFixture::WritePage(f.disk, 'P' + std::to_string(slot),
                            PagesFixture::FileBytes(PagesFixture::Image(slot)));
  }
}

TEST(PageStepping, StepsGoRoundTheNineSlotsToTheNextTitledOne) {
  struct Case {
    const char* what;
    std::vector<int> titled;
    bool forward;
    uint8_t from;
    bool result;
    uint8_t page;
  };
  // A step tries at most nine slots, the starting one last, which is why a lone titled slot finds
  // itself. With no titles, nine steps from 6 end on 6 again, but from 0 they run 1 to 9 forward
  // and 9 to 1 backward, which leaves 9 and 1. From 0 backward with slots 3 and 7 titled, 9 and 8
  // are passed and 7 is taken.
  const Case cases[] = {
      {"forward to the next", {2, 5}, true, 2, true, 5},
      {"forward past 9 to 1", {2, 5}, true, 5, true, 2},
      {"forward from slot 9", {2, 5}, true, 9, true, 2},
      {"forward from an untitled slot", {2, 5}, true, 3, true, 5},
      {"backward to the previous", {2, 5}, false, 5, true, 2},
      {"backward past 1 to 9", {2, 5}, false, 2, true, 5},
      {"backward to slot 9", {1, 9}, false, 1, true, 9},
      {"one titled slot, forward", {4}, true, 4, true, 4},
      {"one titled slot, backward", {4}, false, 4, true, 4},
      {"none titled, forward", {}, true, 6, false, 6},
      {"none titled, backward", {}, false, 6, false, 6},
      {"no slot named yet, forward", {}, true, 0, false, 9},
      {"no slot named yet, backward", {}, false, 0, false, 1},
      {"no slot named yet, titled ones", {3, 7}, false, 0, true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PagesFixture f;
    // No files are written: stepping looks at titles only, and whether a file opens matters only
    // when a page is shown.
    SetPages(f, c.titled, {});
    f.pages().CurrentPage = c.from;
    const bool result = c.forward ? StepToNextPage(f.record(), f.pages())
                                  : StepToPreviousPage(f.record(), f.pages());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(f.pages().CurrentPage, c.page);
  }
}

TEST(PageStepping, ShowPagesOverTheSlotsWhoseFilesOpen) {
  struct Case {
    const char* what;
    std::vector<int> titled;
    std::vector<int> files;
    bool forward;
    uint8_t from;
    bool result;
    uint8_t page;  // CurrentPage afterwards; its image on the screen when shown
    int beeps;
  };
  // From 2 with slot 5's file missing, PgDn comes round to 2, opens it and shows it, while PgUp
  // stops on reaching its start and beeps. A lone page is shown again in both directions, since it
  // is the first one reached. When no file opens from 9, PgDn tries 2 and 5, comes back to 2 and
  // beeps there, so CurrentPage is 2 and not 9. With no titles there is nothing to try and no
  // beep.
  const Case cases[] = {
      {"PgDn from 2, slot 5's file missing: 2 again", {2, 5}, {2}, true, 2, true, 2, 0},
      {"PgUp from 2, slot 5's file missing: a beep", {2, 5}, {2}, false, 2, false, 2, 1},
      {"PgDn from 2 to 5", {2, 5}, {2, 5}, true, 2, true, 5, 0},
      {"PgUp from 2 round to 5", {2, 5}, {2, 5}, false, 2, true, 5, 0},
      {"the first page from slot 9: the lowest whose file opens",
       {3, 4, 7},
       {4, 7},
       true,
       9,
       true,
       4,
       0},
      {"the first page from slot 9: slot 1", {1, 4}, {1, 4}, true, 9, true, 1, 0},
      {"one page: PgDn shows it again", {6}, {6}, true, 6, true, 6, 0},
      {"one page: PgUp shows it again", {6}, {6}, false, 6, true, 6, 0},
      {"no file opens: PgDn beeps", {2, 5}, {}, true, 9, false, 2, 1},
      {"PgUp skips a missing file", {2, 5, 8}, {2, 8}, false, 2, true, 8, 0},
      {"no page has a title: no beep", {}, {}, true, 9, false, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PagesFixture f;
    SetPages(f, c.titled, c.files);
    f.pages().CurrentPage = c.from;
    const std::vector<uint8_t> before = f.ScreenCells();

    const bool result = c.forward ? ShowNextPage(f.services(), f.pages())
                                  : ShowPreviousPage(f.services(), f.pages());

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(f.pages().CurrentPage, c.page);
    // Page k's image is made with seed k, so the screen itself proves which page was shown. On a
    // false result it must not have changed.
    EXPECT_EQ(f.ScreenCells(), result ? PagesFixture::Image(c.page) : before);
    EXPECT_EQ(f.Beeps(), c.beeps);
    EXPECT_FALSE(f.services().files.data_file.open);
    // Slots whose files did not open along the way must not have used up a handle either.
    EXPECT_EQ(f.FreeDosHandles(), 15);
  }
}

TEST(PageStepping, TheFirstPageReachedIsShownWhenItsFileOpensOnTheSecondTry) {
  // Slot 2's file fails its first open only: the round comes back to it and
  // tries it once more.
  PagesFixture f;
  // Slot 5 has a title but no file, so the round goes 2, 5 and back to 2.
  SetPages(f, {2, 5}, {2});
  f.pages().CurrentPage = 9;
  // The full disk path is named because the RAM directory is tried first, and a looser pattern
  // such as *.SCR could spend the one failure there.
  f.pc.runtime().dos().FailNext(vpc::DosOperation::kOpen, "T:\\ABP2.SCR", 2);
  EXPECT_TRUE(ShowNextPage(f.services(), f.pages()));
  EXPECT_EQ(f.pages().CurrentPage, 2);
  EXPECT_EQ(f.ScreenCells(), PagesFixture::Image(2));
  EXPECT_EQ(f.Beeps(), 0);
  EXPECT_EQ(f.FreeDosHandles(), 15);
}

TEST(PageStepping, AFailedLoadEndsTheShowingWithItsMessage) {
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "PgDn" : "PgUp");
    PagesFixture f;
    SetPages(f, {2, 5}, {2});
    // P5 opens but is far too short to load. With only slots 2 and 5 titled, both directions reach
    // 5 first from 2.
    PagesFixture::WritePage(f.disk, "P5", "too short");
    f.pages().CurrentPage = 2;
    f.pc.ShootBeforeEachKey();
    f.pc.Type("~200 Enter");
    const std::vector<uint8_t> before = f.ScreenCells();

    EXPECT_FALSE(forward ? ShowNextPage(f.services(), f.pages())
                         : ShowPreviousPage(f.services(), f.pages()));

    // A file that opens but fails its checks ends the search: it does not go on to page 2, whose
    // file is sound. CurrentPage stays on 5 although the screen still shows what was there before.
    EXPECT_EQ(f.pages().CurrentPage, 5);
    ASSERT_EQ(f.pc.ShotsBeforeKeys().size(), 1u);
    EXPECT_TRUE(test::Shows(f.pc.ShotsBeforeKeys()[0], "Error during page load."));
    EXPECT_EQ(f.ScreenCells(), before);
    EXPECT_EQ(f.FreeDosHandles(), 15);
  }
}

TEST(PageStepping, KeysWaitingWhenAPageHasBeenShownAreThrownAway) {
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "PgDn" : "PgUp");
    PagesFixture f;
    SetPages(f, {2, 5}, {2, 5});
    f.pages().CurrentPage = 2;
    f.pc.Type("PgDn PgDn x");
    // Gives the typed keys time to reach the keyboard buffer. The ASSERT below makes sure all
    // three are there, since an empty buffer afterwards would otherwise prove nothing.
    f.pc.runtime().console().Delay(10);
    ASSERT_EQ(f.pc.pc().keyboard().BufferedWords().size(), 3u);

    EXPECT_TRUE(forward ? ShowNextPage(f.services(), f.pages())
                        : ShowPreviousPage(f.services(), f.pages()));

    // The two waiting PgDn keys must not turn further pages once this one is up, and the x is
    // dropped with them.
    EXPECT_TRUE(f.pc.pc().keyboard().BufferedWords().empty());
  }
}

}  // namespace
}  // namespace vantorel::vlu

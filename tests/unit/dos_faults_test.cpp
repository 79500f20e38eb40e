/*
 * Arms single failures for DOS calls and checks which calls they hit. FailNext takes an operation,
 * a path pattern and an error code; the next call that fits returns with carry set and the code in
 * ax, and the fault is then used up. Two tests run a table of operations on a DosFixture, whose
 * folder appears as drive T:. The pattern test asks DosFaults directly, and the last one looks at
 * the host's files after a failed save.
 */
#include "platform/dos/dos_faults.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/dos_fixture.hpp"

namespace vantorel::vpc {
namespace {

using test::DosFixture;
using test::ReadHostFile;
using test::WriteHostFile;

// One operation on T:\DATA\PAGE.H07 through DOS, with its answer.
struct Operation {
  const char* what;
  DosOperation op;
  // Makes any call the operation needs first, such as the open before a read, and returns the
  // registers of the operation itself.
  std::function<Registers(DosFixture&)> run;
};

// Mode 2 opens for reading and writing, so the same helper serves both. The handle is passed on
// unchecked: the file must exist, and no fault for the open may be armed.
uint16_t OpenPage(DosFixture& f) {
  return f.Open("T:\\DATA\\PAGE.H07", 2).ax;
}

const Operation kOperations[] = {
    {"open", DosOperation::kOpen, [](DosFixture& f) { return f.Open("T:\\DATA\\PAGE.H07", 2); }},
    {"create", DosOperation::kCreate, [](DosFixture& f) { return f.Create("T:\\DATA\\PAGE.H07"); }},
    {"read", DosOperation::kRead, [](DosFixture& f) { return f.Read(OpenPage(f), 4); }},
    {"write", DosOperation::kWrite, [](DosFixture& f) { return f.Write(OpenPage(f), "new"); }},
    {"close", DosOperation::kClose, [](DosFixture& f) { return f.Close(OpenPage(f)); }},
    {"delete", DosOperation::kDelete,
     [](DosFixture& f) { return f.WithName(0x4100, "T:\\DATA\\PAGE.H07"); }},
};

TEST(DosFaults, EachOperationFailsOnceWithTheArmedCode) {
  for (const Operation& o : kOperations) {
    // A new fixture for each operation, since a create or a delete changes the file that the next
    // one needs.
    DosFixture f;
    WriteHostFile(f.folder / "DATA/PAGE.H07", "page");
    // The pattern is in small letters while the calls use capitals, so this also checks that case
    // does not matter.
    f.dos().FailNext(o.op, "t:\\data\\page.h07", 0x1F);
    Registers r = o.run(f);
    EXPECT_TRUE(r.carry()) << o.what;
    EXPECT_EQ(r.ax, 0x1F) << o.what;
    // The second run needs the file as it was: had the failed delete removed it anyway, this one
    // would fail too.
    r = o.run(f);
    EXPECT_FALSE(r.carry()) << o.what << " fails a second time";
  }
}

TEST(DosFaults, OnlyTheOperationAndPathArmedFail) {
  for (const Operation& o : kOperations) {
    DosFixture f;
    WriteHostFile(f.folder / "DATA/PAGE.H07", "page");
    // Another kind of operation (none of the runs deletes but the delete),
    // and the same one on another path.
    const DosOperation other =
        o.op == DosOperation::kDelete ? DosOperation::kCreate : DosOperation::kDelete;
    // The first fault fits every path and is kept off by its operation alone; the second has the
    // right operation and is kept off by its path.
    f.dos().FailNext(other, "*", 0x1F);
    f.dos().FailNext(o.op, "T:\\DATA\\OTHER.H07", 0x1F);
    EXPECT_FALSE(o.run(f).carry()) << o.what;
  }
}

TEST(DosFaults, PatternsWithWildcardsAndNamesAlone) {
  // A pattern without a folder is held against the file name alone, and one with a folder against
  // the full path. The whole of either must fit: "AGE.H07" misses PAGE.H07, and "T:\PAGE.H07"
  // misses because DATA is not in it.
  const struct {
    const char* pattern;
    bool hits;
  } cases[] = {
      {"*.H07", true},           {"PAGE.H0?", true},      {"page.h07", true},
      {"T:\\*\\PAGE.H07", true}, {"*\\DATA\\*", true},    {"C:\\DATA\\PAGE.H07", false},
      {"*.H08", false},          {"T:\\PAGE.H07", false}, {"AGE.H07", false},
  };
  for (const auto& c : cases) {
    DosFaults faults;
    faults.FailNext(DosOperation::kOpen, c.pattern, 5);
    EXPECT_EQ(faults.Take(DosOperation::kOpen, "T:\\DATA\\PAGE.H07") == 5, c.hits) << c.pattern;
  }
}

TEST(DosFaults, FailedWriteOrCloseOfASaveKeepsTheOldFile) {
  for (DosOperation op : {DosOperation::kWrite, DosOperation::kClose}) {
    DosFixture f;
    WriteHostFile(f.folder / "HELP.H07", "old");
    f.dos().FailNext(op, "HELP.H07", 0x1D);
    const uint16_t h = f.Create("T:\\HELP.H07").ax;
    f.Write(h, "new");
    // With the write armed, only "new" fails and this second write goes through. The close must
    // still know of the earlier failure, or the file would end up holding just "er".
    f.Write(h, "er");
    f.Close(h);
    EXPECT_EQ(ReadHostFile(f.folder / "HELP.H07"), "old");
    // The old file must also be the only one left, with no half-written copy beside it.
    EXPECT_EQ(test::HostNamesIn(f.folder.path()), std::vector<std::string>{"HELP.H07"});
  }
}

}  // namespace
}  // namespace vantorel::vpc

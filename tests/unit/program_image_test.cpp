// The program-file image: the whole file read into host memory in chunks
// through DOS, the configuration record found near its end by the global
// record's marker and copied both ways, and the file written back whole
// with the date and time it had; every failure with its message, every
// file closed and the memory given back.
#include "modify/program_image.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_faults.hpp"
#include "platform/runtime/runtime.hpp"
#include "records/config_record.hpp"
#include "support/dos_fixture.hpp"
#include "support/pages_fixture.hpp"

namespace vantorel::vlu {
namespace {

namespace records = vantorel::records;
using records::kConfigRecordLength;
using test::ReadHostFile;
using test::WriteHostFile;
using vpc::DosOperation;

constexpr uint32_t kChunk = ProgramImage::kChunkBytes;

// The message a step failed with; empty when it was done.
std::string_view Failed(const ProgramImage::Outcome& outcome) {
  return outcome ? std::string_view() : outcome.error();
}
constexpr std::string_view kDosPath = "T:\\VLU.EXE";
constexpr uint16_t kFault = 0x1D;  // write fault; any DOS error serves

// Bytes that never hold a marker: the filler runs through the values from
// 80h up, and a marker starts with its length byte 5.
std::string Filler(size_t size, unsigned seed = 0) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>(0x80 + (i * 31 + seed * 7 + (i >> 9)) % 0x80);
  }
  return bytes;
}

std::string AsText(std::span<const uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The DOS calls a program makes, as a resident program hooked on INT 21h
// would see them: the function and the count asked for, and the count DOS
// answered. The hook chains to DOS and is taken out with the log.
class DosCallLog {
 public:
  struct Call {
    uint8_t function;
    uint16_t asked;
    uint16_t answered;
  };
  // `after` runs after each call DOS answered, with its function.
  explicit DosCallLog(vpc::Pc& pc, std::function<void(uint8_t)> after = {})
      : pc_(pc), after_(std::move(after)) {
    previous_ = pc_.interrupts().Set(0x21, [this](vpc::Registers& regs) {
      const auto function = static_cast<uint8_t>(regs.ax >> 8);
      const uint16_t asked = regs.cx;
      previous_(regs);
      calls_.push_back({function, asked, regs.ax});
      if (after_) after_(function);
    });
  }
  ~DosCallLog() { pc_.interrupts().Set(0x21, previous_); }
  DosCallLog(const DosCallLog&) = delete;
  DosCallLog& operator=(const DosCallLog&) = delete;

  std::vector<Call> Of(uint8_t function) const {
    std::vector<Call> found;
    for (const Call& call : calls_) {
      if (call.function == function) found.push_back(call);
    }
    return found;
  }

 private:
  vpc::Pc& pc_;
  std::function<void(uint8_t)> after_;
  vpc::InterruptHandler previous_;
  std::vector<Call> calls_;
};

constexpr uint8_t kSearchFirst = 0x4E;
constexpr uint8_t kRead = 0x3F;
constexpr uint8_t kWrite = 0x40;

// A run's services with drive T: on a folder of the test's own, and the
// program file VLU.EXE on it.
struct ProgramImageFixture : test::PagesFixture {
  std::string HostPath() const { return disk / "VLU.EXE"; }
  void WriteProgram(std::string_view bytes) const { WriteHostFile(HostPath(), bytes); }
  std::optional<std::string> Program() const { return ReadHostFile(HostPath()); }

  // The global record's bytes: its first six are the marker searched for.
  std::string GlobalRecord() {
    const auto bytes = records::ConfigRecordBytes(services().config);
    return std::string(bytes.begin(), bytes.end());
  }
  // A file of `size` bytes with the global record's bytes at `at` (cut at
  // the file's end where they do not fit).
  std::string ProgramWithRecordAt(size_t size, size_t at, unsigned seed = 0) {
    std::string bytes = Filler(size, seed);
    const std::string record = GlobalRecord();
    bytes.replace(at, std::min(record.size(), size - at), record.substr(0, size - at));
    return bytes;
  }

  // The file's stamp as DOS reports it in a search.
  uint32_t DosTime() {
    vpc::SearchRec found;
    EXPECT_EQ(pc.runtime().files().FindFirst(kDosPath, 0x3F, found), 0);
    return found.time;
  }
  void SetHostTime(time_t seconds) const {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, HostPath().c_str(), times, 0), 0);
  }
  time_t HostTime() const {
    struct stat st {};
    stat(HostPath().c_str(), &st);
    return st.st_mtime;
  }

  vpc::Runtime& runtime() { return pc.runtime(); }
  void ExpectNoFileOpen() {
    EXPECT_EQ(FreeDosHandles(), 15);
    EXPECT_FALSE(services().files.data_file.open);
  }
  // Nothing held: no DOS handle, no host memory, the heap as it was.
  void ExpectNothingHeld(uint32_t heap_free_before) {
    ExpectNoFileOpen();
    EXPECT_EQ(runtime().host_memory().InUse(), 0u);
    EXPECT_EQ(runtime().heap().FreeBytes(), heap_free_before);
  }

  uint32_t heap_free_at_start = pc.runtime().heap().FreeBytes();
};

// --- finding the record -------------------------------------------------

struct FindCase {
  const char* what;
  size_t size;
  size_t record_at;
  std::optional<size_t> found;
};

TEST(ProgramImageFind, TheRecordCountsOnlyInTheLastBytesWhereAWholeRecordFits) {
  const std::vector<FindCase> cases = {
      {"starts exactly 2,204 bytes before the end", 5000, 5000 - 2204, 5000 - 2204},
      {"starts 2,205 bytes before the end", 5000, 5000 - 2205, std::nullopt},
      {"where the build stamps it, 754 bytes before the end", 62000, 62000 - 754, 62000 - 754},
      {"ends the file", 5000, 5000 - 203, 5000 - 203},
      {"a file shorter than 2,204 bytes: from its first byte", 2203, 0, 0},
      {"a file of exactly 2,204 bytes: from its first byte", 2204, 0, 0},
      {"a file of only the record", 203, 0, 0},
      {"the marker 202 bytes before the end", 5000, 5000 - 202, std::nullopt},
      {"the marker 6 bytes before the end", 5000, 5000 - 6, std::nullopt},
      {"the marker in the last bytes of a short file", 1000, 1000 - 202, std::nullopt},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramImageFixture f;
    f.WriteProgram(f.ProgramWithRecordAt(c.size, c.record_at));
    ProgramImage image(f.services());
    ASSERT_EQ(Failed(image.LoadProgramFile(kDosPath)), "");
    const ProgramImage::Outcome found = image.FindConfigRecord();
    EXPECT_EQ(found.has_value(), c.found.has_value());
    if (c.found) {
      EXPECT_EQ(image.FoundRecord, *c.found);
    } else {
      EXPECT_EQ(Failed(found), "Default record not found.");
    }
  }
}

TEST(ProgramImageFind, TheMarkerMatchesOnlyWithItsLengthByteAndTheFirstMatchWins) {
  ProgramImageFixture f;
  const std::string record = f.GlobalRecord();
  ASSERT_EQ(record[0], 5) << "the marker is a text of five characters";

  std::string other_length = f.ProgramWithRecordAt(5000, 5000 - 754);
  other_length[5000 - 754] = 4;
  std::string twice = f.ProgramWithRecordAt(5000, 5000 - 754);
  twice.replace(5000 - 1500, 6, record.substr(0, 6));
  std::string marker_alone = Filler(5000);
  marker_alone.replace(5000 - 1000, 6, record.substr(0, 6));

  struct Case {
    const char* what;
    std::string file;
    std::optional<size_t> found;
  };
  const std::vector<Case> cases = {
      {"the five characters after another length byte", other_length, std::nullopt},
      {"two markers: the one nearer the search's start", twice, 5000 - 1500},
      {"six bytes of marker are enough, the rest is not compared", marker_alone, 5000 - 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.WriteProgram(c.file);
    ProgramImage image(f.services());
    ASSERT_TRUE(image.LoadProgramFile(kDosPath));
    EXPECT_EQ(image.FindConfigRecord().has_value(), c.found.has_value());
    if (c.found) {
      EXPECT_EQ(image.FoundRecord, *c.found);
    }
  }
}

TEST(ProgramImageFind, TheMarkerSearchedForIsTheGlobalRecordsNotTheDelivered) {
  ProgramImageFixture f;
  std::string file = f.ProgramWithRecordAt(5000, 5000 - 754);
  f.WriteProgram(file);
  f.services().config.ConfigMarker.Assign("OTHER");
  ProgramImage image(f.services());
  ASSERT_TRUE(image.LoadProgramFile(kDosPath));
  EXPECT_FALSE(image.FindConfigRecord());

  file.replace(5000 - 1000, 6, f.GlobalRecord().substr(0, 6));
  f.WriteProgram(file);
  ASSERT_TRUE(image.LoadProgramFile(kDosPath));
  ASSERT_TRUE(image.FindConfigRecord());
  EXPECT_EQ(image.FoundRecord, 5000u - 1000u);
}

// --- copying the record both ways -----------------------------------------

TEST(ProgramImageRecord, CopiesThe203BytesAsTheyAreBothWaysAndTheWrittenFileChangesOnlyThere) {
  ProgramImageFixture f;
  constexpr size_t kSize = 40000;
  constexpr size_t kAt = kSize - 754;
  // The file's record differs from the global one in every byte after the
  // marker, with values no field would take: nothing is checked.
  std::string file = f.ProgramWithRecordAt(kSize, kAt);
  for (size_t i = 6; i < kConfigRecordLength; ++i) file[kAt + i] = static_cast<char>(0xFF - i);
  file[kAt + 0x16] = static_cast<char>(200);  // a directory's length past its capacity
  f.WriteProgram(file);

  ProgramImage image(f.services());
  ASSERT_TRUE(image.LoadProgramFile(kDosPath));
  ASSERT_TRUE(image.FindConfigRecord());
  image.ConfigFromImage();
  EXPECT_EQ(f.GlobalRecord(), file.substr(kAt, kConfigRecordLength));

  f.services().config.TraineeLock = 1;
  f.services().config.MenuKeyScan = 0x3B;
  f.services().config.HelpKeyName.Assign("F2");
  image.ConfigToImage();
  std::string expected = file;
  expected.replace(kAt, kConfigRecordLength, f.GlobalRecord());
  EXPECT_TRUE(AsText(image.bytes()) == expected);

  ASSERT_EQ(Failed(image.WriteProgramFile(kDosPath)), "");
  EXPECT_TRUE(f.Program() == expected);
  f.ExpectNoFileOpen();
}

// --- reading the file ------------------------------------------------------

struct SizeCase {
  uint32_t size;
  size_t reads;  // each asking for 32,766 bytes
};

TEST(ProgramImageLoad, ReadsInChunksUntilAShortOneOrTheSizeAndHoldsWholeStepsOfMemory) {
  // A size that is a whole number of chunks ends by the total: no further
  // read that would find the end of the file.
  const std::vector<SizeCase> cases = {
      {0, 1},          {1, 1},      {4095, 1},       {4096, 1},       {4097, 1},
      {kChunk - 1, 1}, {kChunk, 1}, {kChunk + 1, 2}, {2 * kChunk, 2}, {2 * kChunk + 5, 3},
      {3 * kChunk, 3},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    ProgramImageFixture f;
    const std::string file = Filler(c.size, c.size);
    f.WriteProgram(file);
    ProgramImage image(f.services());
    DosCallLog log(f.pc.pc());

    ASSERT_EQ(Failed(image.LoadProgramFile(kDosPath)), "");

    EXPECT_EQ(image.ProgramSize, c.size);
    EXPECT_TRUE(AsText(image.bytes()) == file);
    const std::vector<DosCallLog::Call> reads = log.Of(kRead);
    ASSERT_EQ(reads.size(), c.reads);
    for (const DosCallLog::Call& read : reads) EXPECT_EQ(read.asked, kChunk);
    const uint32_t steps = std::max<uint32_t>(1, (c.size + 4095) / 4096);
    EXPECT_EQ(f.runtime().host_memory().InUse(), steps * 4096u) << "whole steps, at least one";
    EXPECT_EQ(f.runtime().heap().FreeBytes(), f.heap_free_at_start - 32768u)
        << "the transfer block is held with the image";
    f.ExpectNoFileOpen();

    image.Release();
    EXPECT_TRUE(image.bytes().empty());
    f.ExpectNothingHeld(f.heap_free_at_start);
  }
}

TEST(ProgramImageLoad, TakesTheSizeFromTheSearchAndTheDateAndTimeFromTheOpenFile) {
  ProgramImageFixture f;
  f.WriteProgram(Filler(10000));
  f.SetHostTime(1000000000);  // 2001, an even second: DOS keeps two-second steps
  const uint32_t stamp = f.DosTime();
  ProgramImage image(f.services());
  ASSERT_TRUE(image.LoadProgramFile("t:\\vlu.exe")) << "DOS names match in any case";
  EXPECT_EQ(image.ProgramSize, 10000u);
  EXPECT_EQ(image.ProgramTime, stamp);
  EXPECT_NE(image.ProgramTime, 0u);
}

TEST(ProgramImageLoad, AReadOnlyFileLoads) {
  ProgramImageFixture f;
  f.WriteProgram(Filler(3000));
  ASSERT_EQ(chmod(f.HostPath().c_str(), 0555), 0);
  ProgramImage image(f.services());
  EXPECT_EQ(Failed(image.LoadProgramFile(kDosPath)), "");
  EXPECT_TRUE(AsText(image.bytes()) == Filler(3000));
}

TEST(ProgramImageLoad, ASecondFileGivesTheFirstImageUpFirst) {
  ProgramImageFixture f;
  ProgramImage image(f.services());
  f.WriteProgram(Filler(50000, 1));
  ASSERT_TRUE(image.LoadProgramFile(kDosPath));
  WriteHostFile(f.disk / "VLI.EXE", Filler(5000, 2));
  ASSERT_TRUE(image.LoadProgramFile("T:\\VLI.EXE"));
  EXPECT_TRUE(AsText(image.bytes()) == Filler(5000, 2));
  EXPECT_EQ(f.runtime().host_memory().InUse(), 8192u);
  EXPECT_EQ(f.runtime().heap().FreeBytes(), f.heap_free_at_start - 32768u)
      << "one transfer block, not two";
}

TEST(ProgramImageLoad, TheImageAndTheTransferBlockGoBackWhenTheImageGoes) {
  ProgramImageFixture f;
  f.WriteProgram(Filler(9000));
  {
    ProgramImage image(f.services());
    ASSERT_TRUE(image.LoadProgramFile(kDosPath));
  }
  f.ExpectNothingHeld(f.heap_free_at_start);
}

// Takes the heap's blocks until none of 32,766 bytes is left; gives them
// back when it goes.
class HeapFiller {
 public:
  explicit HeapFiller(vpc::Heap& heap) : heap_(heap) {
    while (heap_.LargestFreeBlock() >= ProgramImage::kChunkBytes) {
      const uint32_t size = std::min(heap_.LargestFreeBlock(), vpc::Heap::kLargestBlock);
      blocks_.push_back({*heap_.Allocate(size), size});
    }
  }
  ~HeapFiller() {
    for (const auto& [block, size] : blocks_) heap_.Free(block, size);
  }
  HeapFiller(const HeapFiller&) = delete;
  HeapFiller& operator=(const HeapFiller&) = delete;

 private:
  vpc::Heap& heap_;
  std::vector<std::pair<vpc::FarPtr, uint32_t>> blocks_;
};

struct LoadFailure {
  const char* what;
  std::function<void(ProgramImageFixture&)> arrange;
  std::string_view message;
};

TEST(ProgramImageLoad, EachFailureHasItsMessageClosesTheFileAndHoldsNothing) {
  const std::vector<LoadFailure> cases = {
      {"no such file", [](ProgramImageFixture& f) { std::filesystem::remove(f.HostPath()); },
       "Unable to locate file."},
      {"the open fails",
       [](ProgramImageFixture& f) {
         f.runtime().dos().FailNext(DosOperation::kOpen, "VLU.EXE", 5);
       },
       "Unable to open file for read."},
      {"host memory for fewer steps than the file needs",
       [](ProgramImageFixture& f) { f.runtime().host_memory().SetLimit(3 * 4096); },
       "Not enough room on heap."},
      {"no host memory at all",
       [](ProgramImageFixture& f) { f.runtime().host_memory().SetLimit(0); },
       "Not enough room on heap."},
      {"the first read fails",
       [](ProgramImageFixture& f) {
         f.runtime().dos().FailNext(DosOperation::kRead, "VLU.EXE", kFault);
       },
       "Unable to read file."},
      {"the close after the read fails",
       [](ProgramImageFixture& f) {
         f.runtime().dos().FailNext(DosOperation::kClose, "VLU.EXE", kFault);
       },
       "Unable to close file after read."},
  };
  for (const LoadFailure& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramImageFixture f;
    f.WriteProgram(Filler(3 * 4096 + 1));
    c.arrange(f);
    ProgramImage image(f.services());
    EXPECT_EQ(Failed(image.LoadProgramFile(kDosPath)), c.message);
    EXPECT_TRUE(image.bytes().empty());
    f.ExpectNothingHeld(f.heap_free_at_start);
  }
}

TEST(ProgramImageLoad, AHeapWithoutRoomForTheTransferBlockIsNotEnoughRoomOnHeap) {
  ProgramImageFixture f;
  f.WriteProgram(Filler(1000));
  const uint32_t heap_free = [&] {
    HeapFiller full(f.runtime().heap());
    const uint32_t free_now = f.runtime().heap().FreeBytes();
    ProgramImage image(f.services());
    EXPECT_EQ(Failed(image.LoadProgramFile(kDosPath)), "Not enough room on heap.");
    f.ExpectNothingHeld(free_now);
    return free_now;
  }();
  EXPECT_LT(heap_free, ProgramImage::kChunkBytes + 8u);
  ProgramImage image(f.services());
  EXPECT_TRUE(image.LoadProgramFile(kDosPath)) << "with its room back the same file loads";
}

TEST(ProgramImageLoad, AFailedReadOfALaterChunkGivesTheImageBack) {
  ProgramImageFixture f;
  f.WriteProgram(Filler(3 * kChunk));
  ProgramImage image(f.services());
  int reads = 0;
  DosCallLog log(f.pc.pc(), [&](uint8_t function) {
    // After the second chunk has arrived the next read fails.
    if (function == kRead && ++reads == 2) {
      f.runtime().dos().FailNext(DosOperation::kRead, "VLU.EXE", kFault);
    }
  });
  EXPECT_EQ(Failed(image.LoadProgramFile(kDosPath)), "Unable to read file.");
  EXPECT_EQ(log.Of(kRead).size(), 3u);
  f.ExpectNothingHeld(f.heap_free_at_start);
}

// A file that changes between the search that gave its size and the read.
struct ChangedCase {
  const char* what;
  uint32_t searched;  // the size the search reports
  uint32_t read;      // the size the read finds
  bool loads;
};

TEST(ProgramImageLoad, AFileChangedAfterTheSearchIsAnIncorrectReadAndNeverOverflowsTheImage) {
  // Reading a grown file straight into the image would run a chunk past
  // its end; the chunk goes through the transfer block and only what the
  // image has room for is copied.
  const std::vector<ChangedCase> cases = {
      {"grown inside its last step", 4000, 4090, false},
      {"grown past its last step", 4096, 20000, false},
      {"grown by more than a chunk", 5000, 5000 + 2 * kChunk, false},
      {"shrunk", 20000, 12000, false},
      {"emptied", 20000, 0, false},
      // A size of whole chunks stops the read by the total, so the bytes
      // beyond it are never asked for: the image is the file as searched.
      {"grown past a size of whole chunks", kChunk, kChunk + 100, true},
  };
  for (const ChangedCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramImageFixture f;
    const std::string grown = Filler(std::max(c.searched, c.read), 3);
    f.WriteProgram(grown.substr(0, c.searched));
    ProgramImage image(f.services());
    DosCallLog log(f.pc.pc(), [&](uint8_t function) {
      if (function == kSearchFirst) f.WriteProgram(grown.substr(0, c.read));
    });
    const ProgramImage::Outcome loaded = image.LoadProgramFile(kDosPath);
    EXPECT_EQ(loaded.has_value(), c.loads);
    if (c.loads) {
      EXPECT_TRUE(AsText(image.bytes()) == grown.substr(0, c.searched));
      f.ExpectNoFileOpen();
    } else {
      EXPECT_EQ(Failed(loaded), "Error, incorrect file read.");
      f.ExpectNothingHeld(f.heap_free_at_start);
    }
  }
}

// --- writing the file -----------------------------------------------------

TEST(ProgramImageWrite, WritesWholeChunksAndTheRemainderLastThenTheStampOfTheFileRead) {
  const std::vector<uint32_t> sizes = {0, 1, kChunk, kChunk + 1, 3 * kChunk - 7};
  for (const uint32_t size : sizes) {
    SCOPED_TRACE(size);
    ProgramImageFixture f;
    const std::string file = Filler(size, 5);
    f.WriteProgram(file);
    f.SetHostTime(1000000000);
    const uint32_t stamp = f.DosTime();
    ProgramImage image(f.services());
    ASSERT_TRUE(image.LoadProgramFile(kDosPath));
    DosCallLog log(f.pc.pc());

    ASSERT_EQ(Failed(image.WriteProgramFile(kDosPath)), "");

    EXPECT_TRUE(f.Program() == file);
    std::vector<uint16_t> asked;
    for (const DosCallLog::Call& write : log.Of(kWrite)) asked.push_back(write.asked);
    std::vector<uint16_t> expected(size / kChunk, static_cast<uint16_t>(kChunk));
    if (size % kChunk != 0) expected.push_back(static_cast<uint16_t>(size % kChunk));
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(f.DosTime(), stamp) << "the date and time of the file read, not of the write";
    EXPECT_EQ(f.HostTime(), 1000000000);
    f.ExpectNoFileOpen();
  }
}

TEST(ProgramImageWrite, AFiveMegabyteFileIsReadAndWrittenBackByteForByte) {
  ProgramImageFixture f;
  constexpr uint32_t kSize = 5u << 20;
  std::string file = f.ProgramWithRecordAt(kSize, kSize - 754, 9);
  f.WriteProgram(file);
  ASSERT_EQ(chmod(f.HostPath().c_str(), 0751), 0);
  f.SetHostTime(1200000000);

  ProgramImage image(f.services());
  ASSERT_EQ(Failed(image.LoadProgramFile(kDosPath)), "");
  EXPECT_EQ(f.runtime().host_memory().InUse(), kSize) << "a whole number of steps";
  ASSERT_TRUE(image.FindConfigRecord());
  EXPECT_EQ(image.FoundRecord, kSize - 754u);
  image.ConfigFromImage();
  f.services().config.TraineeLock = 7;
  image.ConfigToImage();
  file[kSize - 754 + 6] = 7;

  ASSERT_EQ(Failed(image.WriteProgramFile(kDosPath)), "");
  EXPECT_TRUE(f.Program() == file) << "the rewritten file is the image";
  EXPECT_EQ(f.HostTime(), 1200000000);
  EXPECT_EQ(test::HostMode(f.HostPath()), 0751u) << "a replaced file keeps its mode";
  f.ExpectNoFileOpen();

  // And a new file of that name elsewhere: the same bytes.
  ASSERT_TRUE(image.WriteProgramFile("T:\\COPY.EXE"));
  EXPECT_TRUE(ReadHostFile(f.disk / "COPY.EXE") == file);
}

struct WriteFailure {
  const char* what;
  std::function<void(ProgramImageFixture&)> arrange;
  std::string_view message;
};

TEST(ProgramImageWrite, EachFailureHasItsMessageClosesTheFileAndKeepsTheOldFileByteForByte) {
  constexpr uint32_t kSize = 2 * kChunk + 100;
  const std::vector<WriteFailure> cases = {
      {"the create fails",
       [](ProgramImageFixture& f) {
         f.runtime().dos().FailNext(DosOperation::kCreate, "VLU.EXE", 5);
       },
       "Unable to open file for save."},
      {"the first write fails",
       [](ProgramImageFixture& f) {
         f.runtime().dos().FailNext(DosOperation::kWrite, "VLU.EXE", kFault);
       },
       "Unable to write file."},
      {"the drive fills in the second chunk",
       [](ProgramImageFixture& f) { f.runtime().dos().FillDriveAfter('T', kChunk + 10); },
       "Unable to write file."},
      {"the drive fills at the last byte",
       [](ProgramImageFixture& f) { f.runtime().dos().FillDriveAfter('T', kSize - 1); },
       "Unable to write file."},
      {"the drive is full from the start",
       [](ProgramImageFixture& f) { f.runtime().dos().FillDriveAfter('T', 0); },
       "Unable to write file."},
      {"the close fails",
       [](ProgramImageFixture& f) {
         f.runtime().dos().FailNext(DosOperation::kClose, "VLU.EXE", kFault);
       },
       "Error on close after write."},
  };
  for (const WriteFailure& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramImageFixture f;
    const std::string old = f.ProgramWithRecordAt(kSize, kSize - 754);
    f.WriteProgram(old);
    f.SetHostTime(1000000000);
    ProgramImage image(f.services());
    ASSERT_TRUE(image.LoadProgramFile(kDosPath));
    ASSERT_TRUE(image.FindConfigRecord());
    f.services().config.TraineeLock = 1;
    image.ConfigToImage();
    c.arrange(f);

    EXPECT_EQ(Failed(image.WriteProgramFile(kDosPath)), c.message);
    EXPECT_TRUE(f.Program() == old) << "the old file as it was";
    EXPECT_EQ(test::HostNamesIn(f.disk.path()), (std::vector<std::string>{"VLU.EXE"}))
        << "nothing left beside it";
    f.ExpectNoFileOpen();

    // The image is still held and a later write of it succeeds.
    test::DosTestAccess::ClearFaults(f.runtime().dos());
    ASSERT_EQ(Failed(image.WriteProgramFile(kDosPath)), "");
    std::string written = old;
    written[kSize - 754 + 6] = 1;
    EXPECT_TRUE(f.Program() == written);
  }
}

TEST(ProgramImageWrite, WithoutALoadedImageNothingIsWritten) {
  ProgramImageFixture f;
  f.WriteProgram(Filler(100));
  ProgramImage image(f.services());
  EXPECT_EQ(Failed(image.WriteProgramFile(kDosPath)), "Unable to write file.");
  EXPECT_TRUE(f.Program() == Filler(100));

  std::filesystem::remove(f.HostPath());
  EXPECT_FALSE(image.LoadProgramFile(kDosPath));
  EXPECT_FALSE(image.WriteProgramFile("T:\\NEW.EXE"));
  EXPECT_FALSE(std::filesystem::exists(f.disk / "NEW.EXE"));
  f.ExpectNothingHeld(f.heap_free_at_start);
}

}  // namespace
}  // namespace vantorel::vlu

// The record the Instructor publishes for a connection: read whole or not at
// all while it is written, and taken only from a sealed memory file the
// Instructor set up, mapped so that the reader cannot write it.
#include "link/shared_record.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/unique_fd.hpp"
#include "link/record_mapping.hpp"

namespace vantorel::link {
namespace {

// A record whose every byte, identifier and count say `n`: a reading made
// of two writes shows two values.
SharedRecord Uniform(uint64_t n) {
  SharedRecord shared;
  shared.id = static_cast<uint16_t>(n);
  shared.hand_backs = n;
  shared.record.fill(static_cast<uint8_t>(n));
  return shared;
}

bool Whole(const SharedRecord& shared) {
  const auto byte = static_cast<uint8_t>(shared.hand_backs);
  return shared.id == static_cast<uint16_t>(shared.hand_backs) &&
         std::all_of(shared.record.begin(), shared.record.end(),
                     [byte](uint8_t b) { return b == byte; });
}

TEST(SharedRecord, AReaderBesideAWriterThatNeverStopsSeesOnlyWholeRecords) {
  auto page = std::make_unique<SharedRecordPage>();
  PublishSharedRecord(*page, Uniform(0));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (uint64_t n = 1; !stop.load(std::memory_order_relaxed); ++n) {
      PublishSharedRecord(*page, Uniform(n));
    }
  });
  // A reading that meets a write gives up after a few attempts here, so
  // that the count of readings, not the writer, bounds the test's time. It
  // goes on until it has seen the writer's records change often enough.
  constexpr int kMostReadings = 5'000'000;
  constexpr uint64_t kChanges = 100;
  int torn = 0, whole = 0;
  uint64_t last = 0, changes = 0;
  for (int i = 0; i < kMostReadings && changes < kChanges; ++i) {
    const std::optional<SharedRecord> read = ReadSharedRecord(*page, 8);
    if (!read) continue;
    ++whole;
    if (!Whole(*read)) ++torn;
    if (read->hand_backs < last) ++torn;  // never an older record after a newer one
    changes += read->hand_backs != last;
    last = read->hand_backs;
  }
  stop = true;
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_GT(whole, 0);
  EXPECT_EQ(changes, kChanges) << "the reader met the writer's records";
}

TEST(SharedRecord, APageLeftInTheMiddleOfAWriteGivesNothingAfterItsAttempts) {
  auto page = std::make_unique<SharedRecordPage>();
  PublishSharedRecord(*page, Uniform(7));
  ASSERT_TRUE(ReadSharedRecord(*page).has_value());
  // A writer killed half way through leaves the count odd for good.
  page->sequence.fetch_add(1);
  EXPECT_EQ(ReadSharedRecord(*page), std::nullopt);
}

TEST(RecordMapping, TheHandedOverPageReadsWhatIsPublishedAndCannotBeMappedWritable) {
  base::Result<PublishedRecord, std::string> published = PublishedRecord::Create();
  ASSERT_TRUE(published) << published.error();
  published->Publish(Uniform(3));
  base::UniqueFd descriptor = published->TakeDescriptor();
  ASSERT_TRUE(descriptor);
  void* writable =
      mmap(nullptr, sizeof(SharedRecordPage), PROT_WRITE, MAP_SHARED, descriptor.get(), 0);
  EXPECT_EQ(writable, MAP_FAILED) << "another process could write the Instructor's record";
  if (writable != MAP_FAILED) munmap(writable, sizeof(SharedRecordPage));

  base::Result<RecordView, std::string> view = RecordView::Adopt(std::move(descriptor));
  ASSERT_TRUE(view) << view.error();
  EXPECT_EQ(view->Read(), Uniform(3));
  published->Publish(Uniform(4));
  EXPECT_EQ(view->Read(), Uniform(4));
}

// A memory file of `size` bytes with `seals`, its first word `magic`.
base::UniqueFd MemoryFile(off_t size, int seals, uint64_t magic) {
  base::UniqueFd fd(memfd_create("test-record", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd || ftruncate(fd.get(), size) != 0) return base::UniqueFd();
  if (size >= 8 && pwrite(fd.get(), &magic, sizeof magic, 0) != sizeof magic) return {};
  if (seals != 0 && fcntl(fd.get(), F_ADD_SEALS, seals) != 0) return base::UniqueFd();
  return fd;
}

TEST(RecordMapping, OnlyASealedFileOfAWholePageSetUpByTheInstructorIsTaken) {
  constexpr int kSizeSeals = F_SEAL_SHRINK | F_SEAL_GROW;
  constexpr off_t kPage = sizeof(SharedRecordPage);
  struct Case {
    const char* name;
    std::function<base::UniqueFd()> make;
    bool taken;
  };
  const Case cases[] = {
      {"sealed, whole, set up", [] { return MemoryFile(kPage, kSizeSeals, kSharedRecordMagic); },
       true},
      {"may still shrink", [] { return MemoryFile(kPage, F_SEAL_GROW, kSharedRecordMagic); },
       false},
      {"may still grow", [] { return MemoryFile(kPage, F_SEAL_SHRINK, kSharedRecordMagic); },
       false},
      {"shorter than a page", [] { return MemoryFile(kPage - 8, kSizeSeals, kSharedRecordMagic); },
       false},
      {"not set up", [] { return MemoryFile(kPage, kSizeSeals, 0); }, false},
      {"a plain file",
       [] {
         FILE* file = std::tmpfile();
         base::UniqueFd fd(dup(fileno(file)));
         std::fclose(file);
         if (ftruncate(fd.get(), kPage) != 0) return base::UniqueFd();
         return fd;
       },
       false},
      {"no descriptor", [] { return base::UniqueFd(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::UniqueFd fd = c.make();
    if (std::string(c.name) != "no descriptor") {
      ASSERT_TRUE(fd);
    }
    const base::Result<RecordView, std::string> view = RecordView::Adopt(std::move(fd));
    EXPECT_EQ(static_cast<bool>(view), c.taken) << (view ? "" : view.error());
  }
}

}  // namespace
}  // namespace vantorel::link

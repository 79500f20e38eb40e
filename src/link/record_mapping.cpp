/*
 * Sets up the two ends of a record page shared through a memory file. The publishing end sizes the
 * file, maps it writable, builds the page and seals the file before the descriptor can be taken
 * from it. The reading end checks a descriptor's seals and size, maps it read-only and then looks
 * for the magic number. A step that fails ends the setup with a text saying why, and a mapping
 * already made is undone by its PageMapping.
 */
#include "link/record_mapping.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace vantorel::link {
namespace {

constexpr size_t kPageLength = sizeof(SharedRecordPage);
// Without the shrink seal, a file cut short after mapping would make a reader's access to the lost
// pages raise SIGBUS.
constexpr int kSizeSeals = F_SEAL_SHRINK | F_SEAL_GROW;

// Uses errno, so call it before another call can overwrite the failure's value.
std::string Why(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

// The source is left null, so its destructor does not unmap the page that now belongs here.
PageMapping::PageMapping(PageMapping&& other) noexcept
    : address_(std::exchange(other.address_, nullptr)), length_(std::exchange(other.length_, 0)) {}

PageMapping& PageMapping::operator=(PageMapping&& other) noexcept {
  if (this != &other) {
    Reset();
    address_ = std::exchange(other.address_, nullptr);
    length_ = std::exchange(other.length_, 0);
  }
  return *this;
}

void PageMapping::Reset() {
  if (address_ != nullptr) munmap(address_, length_);
  address_ = nullptr;
  length_ = 0;
}

base::Result<PublishedRecord, std::string> PublishedRecord::Create() {
  base::UniqueFd fd(memfd_create("vantorel-record", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd) return base::Fail(Why("no memory file for the record"));
  // A new memory file is empty; it needs its size before the page is touched and before the grow
  // seal forbids the change.
  if (ftruncate(fd.get(), kPageLength) != 0) return base::Fail(Why("the record's file"));
  void* address = mmap(nullptr, kPageLength, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
  if (address == MAP_FAILED) return base::Fail(Why("the record's file cannot be mapped"));
  PageMapping mapping(address, kPageLength);
  // Starts the page with all counters at zero. Sequence 0 is even, so a read before the first
  // Publish succeeds and yields identifier 0 with a zeroed record.
  SharedRecordPage* page = new (address) SharedRecordPage;
  page->magic.store(kSharedRecordMagic, std::memory_order_release);
  // The write seal for others comes after this process's own writable
  // mapping, which it leaves alone; a system without it still seals the size.
  if (fcntl(fd.get(), F_ADD_SEALS, kSizeSeals | F_SEAL_FUTURE_WRITE | F_SEAL_SEAL) != 0 &&
      fcntl(fd.get(), F_ADD_SEALS, kSizeSeals | F_SEAL_SEAL) != 0) {
    return base::Fail(Why("the record's file cannot be sealed"));
  }
  return PublishedRecord(std::move(mapping), std::move(fd));
}

void PublishedRecord::Publish(const SharedRecord& shared) {
  PublishSharedRecord(page(), shared);
}

base::Result<RecordView, std::string> RecordView::Adopt(base::UniqueFd fd) {
  if (!fd) return base::Fail(std::string("no descriptor came"));
  const int seals = fcntl(fd.get(), F_GET_SEALS);
  if (seals < 0) return base::Fail(Why("not a sealed memory file"));
  // Checked before the size, since a size read from an unsealed file could change afterwards. Both
  // bits are required; either one alone fails the comparison.
  if ((seals & kSizeSeals) != kSizeSeals) {
    return base::Fail(std::string("the memory file can change its size"));
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return base::Fail(Why("the memory file"));
  if (!S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(kPageLength)) {
    return base::Fail(std::string("the memory file is smaller than a record page"));
  }
  void* address = mmap(nullptr, kPageLength, PROT_READ, MAP_SHARED, fd.get(), 0);
  if (address == MAP_FAILED) return base::Fail(Why("the memory file cannot be mapped"));
  PageMapping mapping(address, kPageLength);
  const auto* page = static_cast<const SharedRecordPage*>(address);
  // The acquire load pairs with the release store in Create: whoever sees the magic number also
  // sees the page initialised before it.
  if (page->magic.load(std::memory_order_acquire) != kSharedRecordMagic) {
    return base::Fail(std::string("the memory file holds no record page"));
  }
  return RecordView(std::move(mapping));
}

}  // namespace vantorel::link

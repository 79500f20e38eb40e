#pragma once

#include <optional>
#include <string>

#include "base/result.hpp"
#include "base/unique_fd.hpp"
#include "link/shared_record.hpp"

namespace vantorel::link {

// A mapping of a shared record page, unmapped when it goes.
class PageMapping {
 public:
  PageMapping() = default;
  PageMapping(void* address, size_t length) : address_(address), length_(length) {}
  PageMapping(PageMapping&& other) noexcept;
  PageMapping& operator=(PageMapping&& other) noexcept;
  PageMapping(const PageMapping&) = delete;
  PageMapping& operator=(const PageMapping&) = delete;
  ~PageMapping() { Reset(); }

  void* address() const { return address_; }
  void Reset();

 private:
  void* address_ = nullptr;
  size_t length_ = 0;
};

// The daemon's side of one connection's page: an anonymous memory file
// mapped writable here, sealed so that it can neither shrink nor grow (a
// reader's mapping never loses its pages) and, where the system has the
// seal, so that no one else can map it writable or write it.
class PublishedRecord {
 public:
  static base::Result<PublishedRecord, std::string> Create();

  void Publish(const SharedRecord& shared);
  // The descriptor to hand over; the page stays mapped without it.
  base::UniqueFd TakeDescriptor() { return std::move(fd_); }

 private:
  PublishedRecord(PageMapping mapping, base::UniqueFd fd)
      : mapping_(std::move(mapping)), fd_(std::move(fd)) {}
  SharedRecordPage& page() const { return *static_cast<SharedRecordPage*>(mapping_.address()); }

  PageMapping mapping_;
  base::UniqueFd fd_;
};

// The utility's side: a page the Instructor handed over, mapped read-only.
// Only a memory file sealed against resizing, as large as a page and set up
// by the Instructor, is taken.
class RecordView {
 public:
  static base::Result<RecordView, std::string> Adopt(base::UniqueFd fd);

  std::optional<SharedRecord> Read() const { return ReadSharedRecord(page()); }

 private:
  explicit RecordView(PageMapping mapping) : mapping_(std::move(mapping)) {}
  const SharedRecordPage& page() const {
    return *static_cast<const SharedRecordPage*>(mapping_.address());
  }

  PageMapping mapping_;
};

}  // namespace vantorel::link

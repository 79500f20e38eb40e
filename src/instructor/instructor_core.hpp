#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "instructor/schema.hpp"
#include "link/resident_handler.hpp"
#include "records/comm_record.hpp"

namespace vli {

// The record the Instructor serves for `schema`: its pages, fields, prefix,
// directories and title place, the lock, and the page image buffer's address.
vantorel::records::CommRecord BuildCommRecord(const Schema& schema, bool unlocked,
                                              vpc::FarPtr page_image_buffer);

// One caller of the Instructor: where it stands in a record exchange.
struct InstructorSession {
  bool mid_pair = false;
};

// The resident Instructor's state and its answers to the multiplex functions,
// the same whether it runs as a daemon or inside a test.
class InstructorCore {
 public:
  static constexpr uint16_t kId = 0x0001;
  // Statuses other than 0 of enable, disable and the user procedure.
  static constexpr uint16_t kUnknownId = 0x0002;

  InstructorCore(const Schema& schema, bool unlocked);

  std::optional<uint16_t> InstallCheck(const vantorel::multiplex::Identity& identity) const;
  uint16_t Enable(uint16_t id);
  uint16_t Disable(uint16_t id);
  // The record exchange, in pairs: the first call of a pair hands out the
  // current record; the second takes back the two flags the utility sets
  // (the rest of the record is the Instructor's) and hands the record out
  // again. A caller that vanishes in mid-pair has changed nothing.
  uint16_t Exchange(InstructorSession& session, uint16_t id,
                    std::span<uint8_t, vantorel::records::kCommRecordLength> buffer);

  // A new schema while resident: its pages and directories replace the old
  // ones; the lock, the enabled state and the flags stay.
  void Reload(const Schema& schema);
  void Signal() { record_.InstructorSignal = 1; }

  const vantorel::records::CommRecord& record() const { return record_; }
  bool enabled() const { return enabled_; }
  // What `status` shows: one line of state, then a line a page.
  std::string StatusText() const;

 private:
  vantorel::records::CommRecord record_;
  bool enabled_ = true;
};

}  // namespace vli

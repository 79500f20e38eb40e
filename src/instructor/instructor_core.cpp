/*
 * Builds the record a resident Instructor serves and carries out the calls that read or change it.
 * The server passes each connection's `InstructorSession` in with every call, so the core keeps
 * one shared record and a count of disables, while the place in an exchange stays with the caller.
 * The record is read and changed here under `record_mutex_`, because a reload may come from
 * another thread than the one serving. Sessions reach the count only through `Disable` and
 * `LetGoOfDisable`, which keep it equal to the number of sessions whose `holds_disable` is set.
 */
#include "instructor/instructor_core.hpp"

#include <algorithm>
#include <cstdio>

#include "base/printable.hpp"
#include "link/link_memory.hpp"
#include "platform/pc/memory_map.hpp"

namespace vantorel::vli {
namespace {

using vantorel::records::CommRecord;
using vantorel::records::CommRecordBytes;
using vantorel::records::kCommRecordLength;
using vantorel::records::kFieldsPerPage;
using vantorel::records::kPageSlots;

// Writes only what a schema decides. The lock, the buffer address, ViewerMark and the two signal
// fields are left untouched, which is how a reload keeps them. For a record already being served,
// the caller must hold its mutex.
void FillFromSchema(CommRecord& record, const Schema& schema) {
  record.FilePrefix.Assign(schema.prefix);
  record.DiskDirectory.Assign(schema.disk);
  record.RamDirectory.Assign(schema.ram);
  record.TitleRow = schema.title_row;
  record.TitleColumn = schema.title_column;
  for (int slot = 1; slot <= kPageSlots; ++slot) {
    // A fresh entry each turn, stored even when the schema has no such page: after a reload from
    // three pages to two, slot 3 is overwritten instead of keeping its old title and fields.
    vantorel::records::PageEntry entry;
    const std::optional<SchemaPage>& page = schema.pages[static_cast<size_t>(slot - 1)];
    if (page) {
      entry.PageTitle.Assign(page->title);
      entry.FieldRow = page->field_row;
      entry.FieldColumn = page->field_column;
    }
    record.SetPage(slot, entry);
  }
}

// A text of the record as `status` shows it, with any byte that could
// steer the terminal written out.
std::string Quoted(std::string_view text) {
  // Built by appending: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy
  // (a false -Wrestrict in its string code).
  std::string quoted = "\"";
  quoted += base::Printable(text);
  quoted += '"';
  return quoted;
}

}  // namespace

CommRecord BuildCommRecord(const Schema& schema, bool unlocked, vpc::FarPtr page_image_buffer) {
  CommRecord record;
  record.PageImageBuffer.Set(page_image_buffer);
  record.Unlocked = unlocked ? 1 : 0;
  FillFromSchema(record, schema);
  return record;
}

InstructorCore::InstructorCore(const Schema& schema, bool unlocked)
    : record_(
          BuildCommRecord(schema, unlocked, vpc::FarPtr{vantorel::link::kPageImageSegment, 0})) {}

std::optional<uint16_t> InstructorCore::InstallCheck(
    const vantorel::multiplex::Identity& identity) const {
  if (identity != vantorel::multiplex::kInstructorIdentity) return std::nullopt;
  return kId;
}

uint16_t InstructorCore::Enable(InstructorSession& session, uint16_t id) {
  if (id != kId) return kUnknownId;
  // Success means only that this session holds no disable. If two sessions had disabled, the count
  // goes from 2 to 1 and the Instructor stays disabled until the other lets go.
  LetGoOfDisable(session);
  return 0;
}

uint16_t InstructorCore::Disable(InstructorSession& session, uint16_t id) {
  if (id != kId) return kUnknownId;
  if (!session.holds_disable) {
    session.holds_disable = true;
    ++disabling_sessions_;
  }
  return 0;
}

void InstructorCore::EndSession(InstructorSession& session) {
  LetGoOfDisable(session);
  session.mid_pair = false;
}

void InstructorCore::LetGoOfDisable(InstructorSession& session) {
  // Without this check, an enable with no disable before it would take the unsigned count below 0,
  // and it would wrap to a huge value that reads as disabled.
  if (!session.holds_disable) return;
  session.holds_disable = false;
  --disabling_sessions_;
}

uint16_t InstructorCore::Exchange(InstructorSession& session, uint16_t id,
                                  std::span<uint8_t, kCommRecordLength> buffer) {
  // Checked before anything else, so a wrong id leaves the buffer, the record and the session's
  // place in its pair as they were.
  if (id != kId) return kUnknownId;
  const std::lock_guard<std::mutex> hold(record_mutex_);
  if (session.mid_pair) {
    const CommRecord handed_back = vantorel::records::CommRecordFromBytes(buffer);
    record_.ViewerMark = handed_back.ViewerMark;
    record_.SignalAcknowledged = handed_back.SignalAcknowledged;
  }
  // Flips on every accepted call: the first finds false and only reads, the second finds true and
  // takes the flags, the third starts a new pair.
  session.mid_pair = !session.mid_pair;
  const CommRecordBytes bytes = vantorel::records::CommRecordToBytes(record_);
  std::copy(bytes.begin(), bytes.end(), buffer.begin());
  return 0;
}

uint16_t InstructorCore::HandBack(InstructorSession& session, uint16_t id,
                                  std::span<const uint8_t, kCommRecordLength> handed_back) {
  if (id != kId) return kUnknownId;
  // The first call was the read of the published record, which changed
  // nothing here.
  session.mid_pair = true;
  // `Exchange` writes the current record over its buffer, so it gets a copy; what it writes there
  // is dropped.
  CommRecordBytes buffer{};
  std::copy(handed_back.begin(), handed_back.end(), buffer.begin());
  return Exchange(session, id, buffer);
}

void InstructorCore::Reload(const Schema& schema) {
  {
    const std::lock_guard<std::mutex> hold(record_mutex_);
    FillFromSchema(record_, schema);
  }
  // Called with the mutex released: it is not recursive, so a listener that read the record
  // through `RecordNow` would otherwise deadlock.
  if (reload_listener_) reload_listener_();
}

std::string InstructorCore::StatusText() const {
  const std::lock_guard<std::mutex> hold(record_mutex_);
  const vpc::FarPtr buffer = record_.PageImageBuffer.Get();
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", buffer.segment, buffer.offset);
  std::string text = std::string("Instructor resident: ") + (enabled() ? "enabled" : "disabled") +
                     (record_.Unlocked ? ", unlocked" : ", locked for trainee use") + "\n";
  text += "  hot keys: " + hot_keys_ + "\n";
  text += "  prefix " + Quoted(record_.FilePrefix.View()) + ", disk " +
          Quoted(record_.DiskDirectory.View()) + ", ram " + Quoted(record_.RamDirectory.View()) +
          "\n";
  text += "  page title at row " + std::to_string(record_.TitleRow) + ", column " +
          std::to_string(record_.TitleColumn) + "; page image buffer at " + address + "\n";
  text += "  ViewerMark " + std::to_string(record_.ViewerMark) + ", InstructorSignal " +
          std::to_string(record_.InstructorSignal) + ", SignalAcknowledged " +
          std::to_string(record_.SignalAcknowledged) + "\n";
  for (int slot = 1; slot <= kPageSlots; ++slot) {
    const vantorel::records::PageEntry& entry = record_.Page(slot);
    // An empty title marks an unused slot, so its fields are not shown either.
    if (entry.PageTitle.Empty()) continue;
    text += "  page " + std::to_string(slot) + " " + base::Printable(entry.PageTitle.View()) + ":";
    std::string fields;
    for (int j = 0; j < kFieldsPerPage; ++j) {
      const size_t k = static_cast<size_t>(j);
      // Only 0,0 counts as unused; a field at row 0, column 5 is still listed. Numbers follow the
      // position, so with the second unused the line reads "field 1 at 4,10; field 3 at 6,10".
      if (entry.FieldRow[k] == 0 && entry.FieldColumn[k] == 0) continue;
      fields += std::string(fields.empty() ? " " : "; ") + "field " + std::to_string(j + 1) +
                " at " + std::to_string(entry.FieldRow[k]) + "," +
                std::to_string(entry.FieldColumn[k]);
    }
    text += (fields.empty() ? std::string(" no fields") : fields) + "\n";
  }
  return text;
}

}  // namespace vantorel::vli

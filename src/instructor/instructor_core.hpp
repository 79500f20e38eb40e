#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "instructor/schema.hpp"
#include "link/resident_handler.hpp"
#include "records/comm_record.hpp"

namespace vantorel::vli {

// The record the Instructor serves for `schema`: its pages, fields, prefix,
// directories and title place, the lock, and the page image buffer's address.
vantorel::records::CommRecord BuildCommRecord(const Schema& schema, bool unlocked,
                                              vpc::FarPtr page_image_buffer);

// One caller of the Instructor (a connection to the daemon): where it stands
// in a record exchange, and whether it holds the Instructor disabled.
struct InstructorSession {
  bool mid_pair = false;
  bool holds_disable = false;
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
  // A disable belongs to the session that asked for it: the Instructor is
  // enabled while no session holds one. A session's enable ends its own
  // disable only, and a second disable of one session is still one.
  uint16_t Enable(InstructorSession& session, uint16_t id);
  uint16_t Disable(InstructorSession& session, uint16_t id);
  // The session has gone (its connection closed, however its utility
  // ended): what it held is let go. Every session that disabled must end here.
  void EndSession(InstructorSession& session);
  // The record exchange, in pairs: the first call of a pair hands out the
  // current record; the second takes back the two flags the utility sets
  // (the rest of the record is the Instructor's) and hands the record out
  // again. A caller that vanishes in mid-pair has changed nothing.
  uint16_t Exchange(InstructorSession& session, uint16_t id,
                    std::span<uint8_t, vantorel::records::kCommRecordLength> buffer);
  // The second call of a pair whose first the caller answered from the
  // record published for it (or, the same, made as a call before): the two
  // flags are taken back as by Exchange, and the session stands after a pair.
  uint16_t HandBack(InstructorSession& session, uint16_t id,
                    std::span<const uint8_t, vantorel::records::kCommRecordLength> handed_back);

  // A new schema while resident: its pages and directories replace the old
  // ones; the lock, the enabled state and the flags stay.
  void Reload(const Schema& schema);
  // Told after every reload, from the thread that made it: the server
  // brings the pages it publishes up to date when another thread reloads.
  void SetReloadListener(std::function<void()> listener) { reload_listener_ = std::move(listener); }
  void Signal() {
    const std::lock_guard<std::mutex> hold(record_mutex_);
    record_.InstructorSignal = 1;
  }

  // For one thread at a time (the tests'); a reload may come from another.
  const vantorel::records::CommRecord& record() const { return record_; }
  // A copy of the record, safe from another thread than the one serving.
  vantorel::records::CommRecord RecordNow() const {
    const std::lock_guard<std::mutex> hold(record_mutex_);
    return record_;
  }
  // Safe from another thread than the one serving the sessions.
  bool enabled() const { return disabling_sessions_.load(std::memory_order_relaxed) == 0; }
  // The author's own disable of help under run, from the Instructor's
  // menu: the help key then goes to the application. Safe from any thread.
  void SetHelpDisabled(bool disabled) { help_disabled_.store(disabled); }
  bool help_disabled() const { return help_disabled_.load(); }
  // The hot keys in force, in words, for `status` ("Alt-T menu, Alt-/ help").
  void SetHotKeys(std::string words) { hot_keys_ = std::move(words); }
  // What `status` shows: one line of state, then a line a page.
  std::string StatusText() const;

 private:
  void LetGoOfDisable(InstructorSession& session);

  vantorel::records::CommRecord record_;
  // Held while the record changes and while another thread copies it.
  mutable std::mutex record_mutex_;
  // The live sessions that hold a disable. The hosted application's input
  // looks at it from its own thread.
  std::atomic<size_t> disabling_sessions_ = 0;
  std::atomic<bool> help_disabled_ = false;
  std::function<void()> reload_listener_;
  std::string hot_keys_ = "none (no application hosted: VLI.EXE run hosts one)";
};

}  // namespace vantorel::vli

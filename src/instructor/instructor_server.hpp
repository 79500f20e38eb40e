#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "base/unique_fd.hpp"
#include "instructor/instructor_core.hpp"
#include "link/link_io.hpp"
#include "link/link_protocol.hpp"
#include "link/record_mapping.hpp"
#include "records/comm_record.hpp"

namespace vantorel::vli {

// The resident Instructor's side of the socket: it accepts connections from
// processes of its own user only, reads requests of a bounded size, each of
// which must arrive whole within the request deadline, and answers them from
// the core. A malformed or late request closes that one connection; every
// other caller goes on as before. A new connection must send its first
// request within the deadline too; one that has been answered may then stay
// idle for as long as it likes, until the slots are full and a newcomer
// needs its place (one that holds the Instructor disabled keeps it). Each
// connection is one session of the core, ended when the connection ends.
// A connection that asks for it gets the record published in a page of its
// own, kept as the record stands after every request: the hand-backs it
// sends there are applied without an answer, and counted in its page.
class InstructorServer {
 public:
  // Far more utilities than one user runs at once, each with its one
  // connection; the daemon takes fewer when it has fewer descriptors.
  static constexpr size_t kDefaultMaxClients = 1024;
  struct Options {
    std::chrono::milliseconds request_deadline{2000};
    size_t max_clients = kDefaultMaxClients;
  };
  // Reads the schema again. Either way it answers the words for the caller:
  // what was taken, or why the schema was refused and the old one kept.
  using ReloadFn = std::function<base::Result<std::string, std::string>(InstructorCore&)>;

  // `listener` is a listening Unix socket.
  InstructorServer(InstructorCore& core, base::UniqueFd listener, ReloadFn reload, Options options);
  InstructorServer(InstructorCore& core, base::UniqueFd listener, ReloadFn reload)
      : InstructorServer(core, std::move(listener), std::move(reload), Options()) {}
  ~InstructorServer();

  // Serves until a stop request or RequestStop.
  void Run();
  // Safe from a signal handler or another thread.
  void RequestStop();
  // Brings every published page up to date with the record, from another
  // thread that changed it (a reload from the hosted application's menu).
  void RequestPublish();
  // Also stops once `fd` becomes readable (a signal descriptor, say).
  void StopWhenReadable(base::UniqueFd fd) { stop_source_ = std::move(fd); }
  // Reloads, as a reload request does, whenever `fd` becomes readable (a
  // signal descriptor, say), after taking everything there is to read from it.
  void ReloadWhenReadable(base::UniqueFd fd) { reload_source_ = std::move(fd); }
  // Closes every connection (after Run, when the program is going).
  void CloseAll();

 private:
  struct Client;
  void Accept();
  // The idle client that gives way to a newcomer when the slots are full,
  // if any.
  std::optional<size_t> GivingWay() const;
  // Whether a newcomer can be taken now.
  bool HasRoom() const;
  // False when the client is to be closed.
  bool ReadFrom(Client& client);
  // Answers the client's whole request; false when the answer did not fit
  // into the socket's buffer at once.
  bool Handle(Client& client);
  // What a request's function answers: AX, CX and the payload.
  struct Reply {
    uint16_t ax = 0;
    uint16_t cx = 0;
    std::vector<uint8_t> payload;
  };
  Reply Answer(Client& client, vantorel::link::Op op, uint16_t cx, std::span<uint8_t> payload);
  // Hands the client a page of its own with the record in it; false when
  // the answer could not be sent.
  bool ShareRecord(Client& client);
  // After a request of `handled`: a changed record goes into every page,
  // and the handled client's page shows its hand-backs.
  void Publish(Client& handled);
  void PublishToAll();
  // A record other than the pages have goes into every page: whether it did.
  bool PublishIfChanged(const vantorel::records::CommRecordBytes& record);
  // What woke the loop through the pipe: whether a stop was among it.
  bool StopRequested();
  // Empties the reload source and reloads once, however many signals came.
  void ReloadBySource();
  void PublishTo(Client& client, const vantorel::records::CommRecordBytes& record);
  int PollTimeoutMs() const;

  InstructorCore& core_;
  base::UniqueFd listener_;
  ReloadFn reload_;
  Options options_;
  base::UniqueFd wake_read_;
  base::UniqueFd wake_write_;
  base::UniqueFd stop_source_;
  base::UniqueFd reload_source_;
  std::vector<std::unique_ptr<Client>> clients_;
  // The record as the pages last had it.
  vantorel::records::CommRecordBytes published_record_{};
  // Set when a connection could not be taken for want of descriptors: until
  // then the listener is left alone.
  std::optional<vantorel::link::Deadline> accepts_resume_at_;
  static constexpr std::chrono::milliseconds kAcceptPause{50};
  bool stopping_ = false;
};

}  // namespace vantorel::vli

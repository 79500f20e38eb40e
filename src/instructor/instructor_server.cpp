#include "instructor/instructor_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "base/unique_fd.hpp"
#include "instructor/instructor_server_client.hpp"
#include "link/link_io.hpp"
#include "link/link_protocol.hpp"

namespace vantorel::vli {

using base::UniqueFd;
using vantorel::link::Deadline;
using vantorel::link::LinkClock;
using vantorel::link::Op;
using vantorel::link::RequestHeader;
using vantorel::records::CommRecordBytes;

InstructorServer::InstructorServer(InstructorCore& core, UniqueFd listener, ReloadFn reload,
                                   Options options)
    : core_(core), listener_(std::move(listener)), reload_(std::move(reload)), options_(options) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_ = UniqueFd(pipe_fds[0]);
    wake_write_ = UniqueFd(pipe_fds[1]);
  }
  vantorel::link::SetNonBlocking(listener_.get());
  core_.SetReloadListener([this] { RequestPublish(); });
}

InstructorServer::~InstructorServer() {
  core_.SetReloadListener({});
}

namespace {
constexpr char kStopByte = 's';
constexpr char kPublishByte = 'p';
}  // namespace

void InstructorServer::RequestStop() {
  const char byte = kStopByte;
  // A full pipe already holds a wake-up, so a failed write loses nothing.
  if (wake_write_ && write(wake_write_.get(), &byte, 1) < 0) return;
}

void InstructorServer::RequestPublish() {
  const char byte = kPublishByte;
  // A full pipe already wakes the loop, which publishes whatever else it found.
  if (wake_write_ && write(wake_write_.get(), &byte, 1) < 0) return;
}

bool InstructorServer::StopRequested() {
  bool stop = false;
  // A pipe the loop can no longer read from ends it, as a stop would.
  for (;;) {
    char bytes[64];
    const ssize_t n = read(wake_read_.get(), bytes, sizeof bytes);
    if (n > 0) {
      stop = stop || std::find(bytes, bytes + n, kStopByte) != bytes + n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return stop;
    return true;
  }
}

void InstructorServer::ReloadBySource() {
  bool drained = false;
  for (;;) {
    char bytes[256];  // two signalfd records
    const ssize_t n = read(reload_source_.get(), bytes, sizeof bytes);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    drained = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    break;
  }
  // A source that has ended or failed would wake the loop for ever: it is
  // let go, and the reloads by request go on as before.
  if (!drained) {
    reload_source_.Reset();
    return;
  }
  // Whoever made the reload function says where its outcome goes.
  static_cast<void>(reload_(core_));
}

void InstructorServer::CloseAll() {
  clients_.clear();
}

int InstructorServer::PollTimeoutMs() const {
  std::optional<Deadline> nearest = accepts_resume_at_;
  for (const auto& client : clients_) {
    if (client->deadline && (!nearest || *client->deadline < *nearest)) nearest = client->deadline;
  }
  if (!nearest) return -1;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(*nearest - LinkClock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count() + 1));
}

void InstructorServer::Run() {
  // The listener, the wake-up pipe, the stop and the reload source come
  // before the clients.
  constexpr size_t kFixedFds = 4;
  while (!stopping_) {
    if (accepts_resume_at_ && LinkClock::now() >= *accepts_resume_at_) accepts_resume_at_.reset();
    std::vector<pollfd> fds;
    // With every slot held by a request under way, a newcomer waits in the
    // listener's queue until one ends (by its deadline at the latest).
    fds.push_back({HasRoom() ? listener_.get() : -1, POLLIN, 0});
    fds.push_back({wake_read_.get(), POLLIN, 0});
    fds.push_back({stop_source_.get(), POLLIN, 0});  // a negative descriptor is skipped
    fds.push_back({reload_source_.get(), POLLIN, 0});
    for (const auto& client : clients_) fds.push_back({client->fd.get(), POLLIN, 0});
    const int n = poll(fds.data(), fds.size(), PollTimeoutMs());
    if (n < 0 && errno != EINTR) break;
    if (fds[2].revents != 0 || (fds[1].revents != 0 && StopRequested())) {
      stopping_ = true;
      break;
    }
    if (fds[3].revents != 0) ReloadBySource();
    if (fds[1].revents != 0) PublishToAll();
    // Clients first: the list may grow when the listener is served.
    for (size_t i = 0; i < clients_.size() && !stopping_; ++i) {
      Client& client = *clients_[i];
      if (fds[i + kFixedFds].revents != 0) client.done = !ReadFrom(client);
      // A request that has not arrived whole by its deadline ends the connection.
      if (client.deadline && LinkClock::now() >= *client.deadline) client.done = true;
    }
    std::erase_if(clients_, [](const std::unique_ptr<Client>& client) { return client->done; });
    if (stopping_) break;
    if (fds[0].revents & POLLIN) Accept();
  }
}

std::optional<size_t> InstructorServer::GivingWay() const {
  // A connection that has never asked anything gives way before one that
  // has, however new: a utility's session is among the latter. Between
  // equals, the one idle the longest goes. A request under way is never cut.
  // Nor does a utility's editor lose the disable it holds.
  std::optional<size_t> chosen;
  for (size_t i = 0; i < clients_.size(); ++i) {
    const Client& client = *clients_[i];
    if (!client.Idle() || client.session.holds_disable) continue;
    if (!chosen) {
      chosen = i;
      continue;
    }
    const Client& best = *clients_[*chosen];
    if (std::pair(client.spoken, client.idle_since) < std::pair(best.spoken, best.idle_since)) {
      chosen = i;
    }
  }
  return chosen;
}

bool InstructorServer::HasRoom() const {
  if (accepts_resume_at_) return false;
  return clients_.size() < options_.max_clients || GivingWay().has_value();
}

void InstructorServer::Accept() {
  // The connections taken in this call are the last `taken` of the list.
  // When one of them would be the next to give way, the rest wait for the
  // next turn, so that each has been read once before it can be pushed out.
  size_t taken = 0;
  for (;;) {
    std::optional<size_t> giving_way;
    if (clients_.size() >= options_.max_clients) {
      giving_way = GivingWay();
      if (!giving_way || *giving_way >= clients_.size() - taken) return;
    }
    UniqueFd fd(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!fd) {
      // Out of descriptors, the listener would stay readable and the loop
      // would spin; the newcomers wait in its queue a little instead.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        accepts_resume_at_ = vantorel::link::DeadlineIn(kAcceptPause);
      }
      return;
    }
    // Only this user's own processes may talk to the Instructor.
    const base::Result<uid_t, std::string> peer = vantorel::link::PeerUser(fd.get());
    if (!peer || *peer != geteuid()) continue;
    if (giving_way) clients_.erase(clients_.begin() + static_cast<ptrdiff_t>(*giving_way));
    auto client = std::make_unique<Client>(core_);
    client->fd = std::move(fd);
    client->idle_since = LinkClock::now();
    client->deadline = vantorel::link::DeadlineIn(options_.request_deadline);
    clients_.push_back(std::move(client));
    ++taken;
  }
}

bool InstructorServer::ReadFrom(Client& client) {
  // A caller that sends request after request gets a few answers a turn,
  // then the others have theirs.
  constexpr int kRequestsPerTurn = 4;
  int handled = 0;
  for (;;) {
    const size_t have = client.bytes.size();
    client.bytes.resize(client.wanted);
    const ssize_t n = recv(client.fd.get(), client.bytes.data() + have, client.wanted - have, 0);
    if (n <= 0) {
      client.bytes.resize(have);
      if (n == 0) return false;
      return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    client.bytes.resize(have + static_cast<size_t>(n));
    if (!client.deadline) client.deadline = vantorel::link::DeadlineIn(options_.request_deadline);
    if (client.bytes.size() < client.wanted) continue;
    if (!client.have_header) {
      const auto header = vantorel::link::HeaderFromBytes<RequestHeader>(
          std::span<const uint8_t, sizeof(RequestHeader)>(client.bytes.data(),
                                                          sizeof(RequestHeader)));
      const std::optional<size_t> payload = vantorel::link::RequestPayloadLength(header);
      if (!payload) return false;
      client.have_header = true;
      client.wanted = sizeof(RequestHeader) + *payload;
      if (client.bytes.size() < client.wanted) continue;
    }
    if (!Handle(client)) return false;
    client.bytes.clear();
    client.wanted = sizeof(RequestHeader);
    client.have_header = false;
    client.deadline.reset();
    client.spoken = true;
    client.idle_since = LinkClock::now();
    if (stopping_ || ++handled == kRequestsPerTurn) return true;
  }
}

bool InstructorServer::Handle(Client& client) {
  const auto header = vantorel::link::HeaderFromBytes<RequestHeader>(
      std::span<const uint8_t, sizeof(RequestHeader)>(client.bytes.data(), sizeof(RequestHeader)));
  const Op op = static_cast<Op>(header.op);
  std::span<uint8_t> payload(client.bytes.data() + sizeof(RequestHeader),
                             client.bytes.size() - sizeof(RequestHeader));
  if (op == Op::kShareRecord) return ShareRecord(client);
  if (op == Op::kHandBack) {
    // Not answered: the caller has gone on. Whatever it said, the count
    // goes up, so that the caller sees it is through.
    static_cast<void>(core_.HandBack(client.session, header.cx.Get(),
                                     std::span<const uint8_t, vantorel::records::kCommRecordLength>(
                                         payload.data(), vantorel::records::kCommRecordLength)));
    ++client.hand_backs;
    Publish(client);
    return true;
  }
  Reply reply = Answer(client, op, header.cx.Get(), payload);
  // What the request changed is in every page before the answer goes, so
  // that whoever waited for the answer finds it there.
  Publish(client);
  if (reply.payload.size() > vantorel::link::kMaxResponsePayload) {
    reply.payload.resize(vantorel::link::kMaxResponsePayload);
  }
  const std::vector<uint8_t> response =
      vantorel::link::EncodeResponse(op, reply.ax, reply.cx, reply.payload);
  // The answer must go into the socket's buffer at once: a caller that has
  // left its earlier answers unread is dropped rather than waited for, so
  // that it can never hold up the others.
  const ssize_t sent =
      send(client.fd.get(), response.data(), response.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  return sent == static_cast<ssize_t>(response.size());
}

InstructorServer::Reply InstructorServer::Answer(Client& client, Op op, uint16_t cx,
                                                 std::span<uint8_t> payload) {
  Reply reply{0, cx, {}};
  switch (op) {
    case Op::kInstallCheck: {
      vantorel::multiplex::Identity identity{};
      std::copy(payload.begin(), payload.end(), identity.begin());
      const std::optional<uint16_t> id = core_.InstallCheck(identity);
      reply.ax = id ? vantorel::multiplex::kResident : vantorel::multiplex::kInterfaceAx;
      reply.cx = id.value_or(cx);
      break;
    }
    case Op::kEnable:
      reply.ax = core_.Enable(client.session, cx);
      break;
    case Op::kDisable:
      reply.ax = core_.Disable(client.session, cx);
      break;
    case Op::kCallUser: {
      std::span<uint8_t, vantorel::records::kCommRecordLength> record(
          payload.data(), vantorel::records::kCommRecordLength);
      reply.ax = core_.Exchange(client.session, cx, record);
      if (reply.ax == 0) reply.payload.assign(record.begin(), record.end());
      break;
    }
    case Op::kStatus: {
      const std::string text = core_.StatusText();
      reply.payload.assign(text.begin(), text.end());
      break;
    }
    case Op::kStop:
      stopping_ = true;
      break;
    case Op::kReload: {
      const base::Result<std::string, std::string> reloaded = reload_(core_);
      reply.ax = reloaded ? 0 : 1;
      const std::string& message = reloaded ? reloaded.value() : reloaded.error();
      reply.payload.assign(message.begin(), message.end());
      break;
    }
    case Op::kSignal:
      core_.Signal();
      break;
    case Op::kHandBack:
    case Op::kShareRecord:
      break;  // handled before, without a reply of this kind
  }
  return reply;
}

}  // namespace vantorel::vli

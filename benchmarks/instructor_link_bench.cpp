// Real time of the link to the resident Instructor: the page viewer makes a
// record exchange (two calls) for every key, so a pair must take far less
// than a key's time. Pairs back to back find the last hand-back not yet
// applied, and ask over the socket behind it: one wait a pair.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "instructor/instructor_core.hpp"
#include "instructor/instructor_server.hpp"
#include "instructor/listen_socket.hpp"
#include "instructor/schema.hpp"
#include "link/link_memory.hpp"
#include "link/resident_handler.hpp"
#include "link/socket_instructor.hpp"
#include "platform/headless/headless_pc.hpp"
#include "platform/pc/memory_map.hpp"
#include "support/temp_folder.hpp"

namespace vantorel::vli {
namespace {

constexpr const char* kSchema =
    "prefix BC\ndisk DATA\\\nram D:\\\ntitle 1 76\n"
    "page 1 MENU\nfield 1 19 44\npage 2 CUST\nfield 1 4 17\nfield 2 6 17\n";

// An Instructor serving on a thread, with its socket in a folder of its own.
class ServedInstructor {
 public:
  ServedInstructor() : core_(ParseSchema(kSchema).value(), true) {
    socket_ = folder_ / "instructor.sock";
    server_ = std::make_unique<InstructorServer>(
        core_, ListenAt(socket_).value(),
        [](InstructorCore&) -> base::Result<std::string, std::string> {
          return base::Fail(std::string());
        });
    thread_ = std::thread([this] { server_->Run(); });
  }
  ~ServedInstructor() {
    server_->RequestStop();
    thread_.join();
  }
  const std::string& socket() const { return socket_; }

 private:
  InstructorCore core_;
  test::TempFolder folder_{"vli-bench"};
  std::string socket_;
  std::unique_ptr<InstructorServer> server_;
  std::thread thread_;
};

// One utility's record exchanges with `served`, a pair of calls each.
void ExchangePairs(benchmark::State& state, const ServedInstructor& served) {
  vantorel::link::SocketInstructor link(served.socket());
  const uint16_t id = link.InstallCheck(vantorel::multiplex::kInstructorIdentity).value_or(0);
  vantorel::records::CommRecordBytes record{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(link.CallUser(id, record));
    benchmark::DoNotOptimize(link.CallUser(id, record));
  }
}

void BM_ExchangePairOverTheSocket(benchmark::State& state) {
  const ServedInstructor served;
  ExchangePairs(state, served);
}
BENCHMARK(BM_ExchangePairOverTheSocket)->Unit(benchmark::kMicrosecond);

// The pair as the viewer makes it, one a key: between two keys the
// Instructor has long applied the last hand-back, so the first call reads
// the shared record and the second only sends. The pause between pairs is
// left out of the time.
void BM_ExchangePairBetweenKeys(benchmark::State& state) {
  const ServedInstructor served;
  vantorel::link::SocketInstructor link(served.socket());
  const uint16_t id = link.InstallCheck(vantorel::multiplex::kInstructorIdentity).value_or(0);
  vantorel::records::CommRecordBytes record{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(link.CallUser(id, record));
    benchmark::DoNotOptimize(link.CallUser(id, record));
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ExchangePairBetweenKeys)->Unit(benchmark::kMicrosecond);

// The same pair while 255 other utilities hold their connections, idle
// between two keys: the Instructor looks at every connection in each turn.
void BM_ExchangePairBeside255IdleUtilities(benchmark::State& state) {
  const ServedInstructor served;
  std::vector<std::unique_ptr<vantorel::link::SocketInstructor>> others;
  for (int i = 0; i < 255; ++i) {
    others.push_back(std::make_unique<vantorel::link::SocketInstructor>(served.socket()));
    benchmark::DoNotOptimize(others.back()->InstallCheck(vantorel::multiplex::kInstructorIdentity));
  }
  ExchangePairs(state, served);
}
BENCHMARK(BM_ExchangePairBeside255IdleUtilities)->Unit(benchmark::kMicrosecond);

// The same pair as the utility makes it: through interrupt 2Fh, with the
// record in the machine's memory.
void BM_ExchangePairThroughInterrupt2Fh(benchmark::State& state) {
  const ServedInstructor served;
  vpc::HeadlessPc pc;
  vpc::Pc& machine = pc.pc();
  vantorel::link::InstallResident(
      machine, std::make_shared<vantorel::link::SocketInstructor>(served.socket()));
  const vpc::FarPtr identity{vpc::memory_map::kProgramDataSegment, vantorel::link::kIdentityOffset};
  for (size_t i = 0; i < 8; ++i) {
    machine.memory().Write8(identity + static_cast<uint16_t>(i),
                            vantorel::multiplex::kInstructorIdentity[i]);
  }
  vpc::Registers check;
  check.ax = vantorel::multiplex::kInterfaceAx;
  check.bx = vantorel::multiplex::kInstallCheck;
  check.ds = identity.segment;
  check.si = identity.offset;
  machine.Int(vpc::kMultiplexInterrupt, check);
  for (auto _ : state) {
    for (int call = 0; call < 2; ++call) {
      vpc::Registers regs;
      regs.ax = vantorel::multiplex::kInterfaceAx;
      regs.bx = vantorel::multiplex::kCallUser;
      regs.cx = check.cx;
      regs.es = vpc::memory_map::kProgramDataSegment;
      regs.di = vantorel::link::kCommRecordOffset;
      machine.Int(vpc::kMultiplexInterrupt, regs);
      benchmark::DoNotOptimize(regs.ax);
    }
  }
}
BENCHMARK(BM_ExchangePairThroughInterrupt2Fh)->Unit(benchmark::kMicrosecond);

// The utility's check at start when no Instructor is resident.
void BM_InstallCheckWithNothingListening(benchmark::State& state) {
  vantorel::link::SocketInstructor link("/tmp/vli-bench-nothing-here/instructor.sock");
  for (auto _ : state) {
    benchmark::DoNotOptimize(link.InstallCheck(vantorel::multiplex::kInstructorIdentity));
  }
}
BENCHMARK(BM_InstallCheckWithNothingListening)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantorel::vli

BENCHMARK_MAIN();

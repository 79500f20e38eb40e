// What the link reads from its peer: a request's and a response's header,
// and the shared record page the Instructor hands over. A header is taken
// only with the payload length its operation fixes, and a response to the
// hand-back never; a page is read as a whole record of one write or not at
// all, and only a sealed memory file of a page set up by the Instructor is
// taken.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "base/unique_fd.hpp"
#include "fuzz_check.hpp"
#include "link/link_protocol.hpp"
#include "link/record_mapping.hpp"
#include "link/shared_record.hpp"

using namespace vantorel;

namespace {

using link::Op;
using test::Require;

constexpr Op kOps[] = {Op::kInstallCheck, Op::kEnable, Op::kDisable, Op::kCallUser, Op::kHandBack,
                       Op::kShareRecord,  Op::kStatus, Op::kStop,    Op::kReload,   Op::kSignal};

void Headers(std::span<const uint8_t> data) {
  if (data.size() >= sizeof(link::RequestHeader)) {
    const auto header =
        link::HeaderFromBytes<link::RequestHeader>(data.first<sizeof(link::RequestHeader)>());
    if (const std::optional<size_t> length = link::RequestPayloadLength(header)) {
      Require(*length == header.length.Get(), "a request's length is the one it announces");
      Require(*length <= link::kMaxRequestPayload, "a request fits the bound");
    }
  }
  if (data.size() >= sizeof(link::ResponseHeader)) {
    const auto header =
        link::HeaderFromBytes<link::ResponseHeader>(data.first<sizeof(link::ResponseHeader)>());
    for (const Op op : kOps) {
      const std::optional<size_t> length = link::ResponsePayloadLength(header, op);
      if (!length) continue;
      Require(op != Op::kHandBack, "a hand-back has no answer");
      Require(*length == header.length.Get(), "a response's length is the one it announces");
      Require(*length <= link::kMaxResponsePayload, "a response fits the bound");
    }
  }
}

// The page's bytes as the fuzzer gives them; a reading is all of one kind.
void Page(std::span<const uint8_t> data) {
  auto page = std::make_unique<link::SharedRecordPage>();
  auto* words = reinterpret_cast<uint8_t*>(page.get());
  std::memcpy(words, data.data(), std::min(data.size(), sizeof(link::SharedRecordPage)));
  const std::optional<link::SharedRecord> read = link::ReadSharedRecord(*page, 4);
  if (!read) return;
  Require(page->sequence.load() % 2 == 0, "a page in the middle of a write is not read");
  Require(read->id == page->id.load(), "the identifier is the page's");
  Require(std::memcmp(read->record.data(), &page->record, read->record.size()) == 0,
          "the record is the page's bytes");
}

// A memory file of the fuzzer's bytes and seals, offered as the handed-over page.
void HandedOver(std::span<const uint8_t> data) {
  if (data.empty()) return;
  const int seals = data[0] & (F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE);
  const std::span<const uint8_t> bytes = data.subspan(1);
  base::UniqueFd fd(memfd_create("fuzz-record", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!fd) return;
  if (!bytes.empty() && write(fd.get(), bytes.data(), bytes.size()) < 0) return;
  if (seals != 0 && fcntl(fd.get(), F_ADD_SEALS, seals) != 0) return;
  const bool sized = (seals & (F_SEAL_SHRINK | F_SEAL_GROW)) == (F_SEAL_SHRINK | F_SEAL_GROW);
  uint64_t magic = 0;
  std::memcpy(&magic, bytes.data(), std::min(bytes.size(), sizeof magic));
  const bool whole =
      bytes.size() >= sizeof(link::SharedRecordPage) && magic == link::kSharedRecordMagic;
  const base::Result<link::RecordView, std::string> view = link::RecordView::Adopt(std::move(fd));
  Require(view.has_value() == (sized && whole), "only a sealed, whole, set-up page is taken");
  if (view) static_cast<void>(view->Read());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  Headers(input);
  Page(input);
  HandedOver(input);
  return 0;
}

// The program-file image on any bytes as the program file, on a headless
// machine of its own: the load holds the file's bytes exactly; the record
// found is the first place in the file's last 2,204 bytes where the global
// record's marker starts a whole record, and none is found where there is
// no such place; the record copied out is those 203 bytes, copied back it
// changes the image only there; the file written is the image, with the
// date and time of the file read. No file is left open.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "modify/program_image.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/headless/headless_pc.hpp"
#include "records/config_record.hpp"
#include "shell/checked_files.hpp"
#include "shell/services.hpp"
#include "startup/utility.hpp"
#include "support/dos_fixture.hpp"
#include "support/temp_folder.hpp"

using namespace vantorel;

namespace {

namespace records = vantorel::records;
using records::kConfigRecordLength;
using records::kConfigSearchSpan;
using test::Require;

const test::TempFolder& Disk() {
  static const test::TempFolder disk("vlu-fuzz-image");
  return disk;
}

// A run's services on a machine whose drive T: is the fuzzer's folder. A
// machine is made once and kept for every input: making one costs far more
// than a load, and each input starts from the delivered global record with
// nothing held.
struct Run {
  Run() : utility(pc.runtime()) {
    vpc::DriveSettings drives;
    drives['T'] = vpc::DriveSetting{Disk().path(), "", false, false};
    pc.runtime().dos().ConfigureDrives(drives);
  }
  vlu::Services& services() { return utility.services(); }

  vpc::HeadlessPc pc;
  vlu::Utility utility;
};

Run& TheRun() {
  static Run run;
  return run;
}

// The first place, from the start of the last 2,204 bytes (of all of a
// shorter file), where the 6 marker bytes stand and 203 bytes fit.
std::optional<size_t> FirstMarker(std::span<const uint8_t> file, std::span<const uint8_t> marker) {
  const size_t first = file.size() > kConfigSearchSpan ? file.size() - kConfigSearchSpan : 0;
  for (size_t at = first; at + kConfigRecordLength <= file.size(); ++at) {
    if (std::equal(marker.begin(), marker.end(), file.begin() + static_cast<ptrdiff_t>(at))) {
      return at;
    }
  }
  return std::nullopt;
}

uint32_t DosTime(Run& run, std::string_view path) {
  vpc::SearchRec found;
  Require(run.pc.runtime().files().FindFirst(path, 0x3F, found) == 0, "the file is there");
  return found.time;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const std::span<const uint8_t> bytes(data, size);
  Run& run = TheRun();
  run.services().config = records::DeliveredConfigRecord();
  test::WriteHostFile(Disk() / "VLU.EXE", file);
  vlu::ProgramImage image(run.services());

  Require(image.LoadProgramFile("T:\\VLU.EXE").has_value(), "any file that is there loads");
  Require(!run.services().files.data_file.open, "the load leaves no file open");
  Require(image.ProgramSize == size, "the size is the file's");
  Require(std::equal(bytes.begin(), bytes.end(), image.bytes().begin(), image.bytes().end()),
          "the image holds the file's bytes");
  Require(image.ProgramTime == DosTime(run, "T:\\VLU.EXE"), "the stamp is the file's");

  const std::array<uint8_t, kConfigRecordLength> global =
      records::ConfigRecordBytes(run.services().config);
  const std::optional<size_t> expected = FirstMarker(bytes, std::span(global).first(6));
  const vlu::ProgramImage::Outcome found = image.FindConfigRecord();
  Require(found.has_value() == expected.has_value(),
          "a record is found exactly where a marker starts one");
  std::string written = file;
  if (found) {
    Require(image.FoundRecord == *expected, "the first such place");
    const size_t at = image.FoundRecord;
    image.ConfigFromImage();
    const auto taken = records::ConfigRecordBytes(run.services().config);
    Require(std::equal(taken.begin(), taken.end(), bytes.begin() + static_cast<ptrdiff_t>(at)),
            "the record copied out is the file's 203 bytes");
    image.ConfigToImage();
    Require(std::equal(bytes.begin(), bytes.end(), image.bytes().begin(), image.bytes().end()),
            "the same record copied back changes nothing");
    run.services().config.TraineeLock = static_cast<uint8_t>(~run.services().config.TraineeLock);
    image.ConfigToImage();
    written[at + offsetof(records::ConfigRecord, TraineeLock)] =
        static_cast<char>(run.services().config.TraineeLock);
    Require(std::string(image.bytes().begin(), image.bytes().end()) == written,
            "a changed record changes the image only there");
  } else {
    Require(found.error() == vlu::ProgramImage::kRecordNotFound, "the message");
  }

  Require(image.WriteProgramFile("T:\\OUT.EXE").has_value(), "the image is written");
  Require(!run.services().files.data_file.open, "the write leaves no file open");
  Require(test::ReadHostFile(Disk() / "OUT.EXE") == written, "the file is the image");
  Require(DosTime(run, "T:\\OUT.EXE") == image.ProgramTime, "with the stamp of the file read");
  return 0;
}

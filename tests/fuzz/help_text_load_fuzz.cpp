// The utility's load of a help text file on any bytes as the file, on a
// headless machine of its own. Answering N to the new-file question: the
// load is true exactly when the file starts with a sound record, which it
// then holds, and a question was asked exactly when it is false; the file
// is never written and no file is left open. Answering Y: the load is true
// and the record is either the file's sound record or a new one. A record
// loaded either way is saved as one sound record that loads again without
// a question.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "helpedit/help_editor_state.hpp"
#include "helpedit/help_text_file.hpp"
#include "helpedit/new_help_text.hpp"
#include "platform/dos/dos_drives.hpp"
#include "platform/headless/headless_pc.hpp"
#include "records/config_record.hpp"
#include "records/help_text_record.hpp"
#include "screen/screen.hpp"
#include "screen/screen_detector.hpp"
#include "shell/checked_files.hpp"
#include "shell/program_data.hpp"
#include "shell/services.hpp"
#include "startup/utility.hpp"
#include "support/dos_fixture.hpp"
#include "support/temp_folder.hpp"

using namespace vantorel;

namespace {

namespace records = vantorel::records;
using records::kHelpTextRecordLength;
using test::Require;

constexpr std::string_view kName = "ABMAIN.H07";

const test::TempFolder& Disk() {
  static const test::TempFolder disk("vlu-fuzz-help");
  return disk;
}

// A run's services on a machine whose drive T: is the fuzzer's folder, with
// the help directory T:\ and the help file ABMAIN.H07, that answers every
// question with one key. A machine is made once and kept for every input:
// making one costs far more than a load, and a load leaves nothing behind
// that the next one reads (the record is read anew or made anew).
struct Run {
  explicit Run(std::string_view answer) : answer(answer), utility(pc.runtime()) {
    vpc::DriveSettings drives;
    drives['T'] = vpc::DriveSetting{Disk().path(), "", false, false};
    pc.runtime().dos().ConfigureDrives(drives);
    vlu::ScreenDetector(services().screen).Detect();
    services().config.HelpDirectory.Assign("T:\\");
    help_editor().HelpFileName.Assign(kName);
  }
  vlu::Services& services() { return utility.services(); }
  vlu::HelpEditorState& help_editor() { return utility.help_editor(); }
  std::string Buffer() {
    const auto bytes =
        services().files.BufferBytes(vlu::program_data::kHelpTextAt, kHelpTextRecordLength);
    return std::string(bytes.begin(), bytes.end());
  }
  // Loads with the answer waiting for a question; whether it was asked.
  bool Load(bool& usable) {
    // A key not taken by the last load still waits in the script.
    if (pc.clock().ScriptDone()) pc.Type("~100 " + answer);
    usable = vlu::LoadHelpText(services(), help_editor());
    Require(!services().files.data_file.open, "the load leaves no file open");
    return pc.clock().ScriptDone();
  }

  std::string answer;
  vpc::HeadlessPc pc;
  vlu::Utility utility;
};

Run& AnsweringNo() {
  static Run run("N");
  return run;
}
Run& AnsweringYes() {
  static Run run("Y");
  return run;
}

std::string FilePath() {
  return Disk() / kName;
}

std::string Bytes(const records::HelpTextRecord& record) {
  const auto bytes = records::HelpTextRecordBytes(record);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> record;  // the sound record the file starts with
  if (size >= kHelpTextRecordLength) {
    const auto head = std::span<const uint8_t, kHelpTextRecordLength>(data, kHelpTextRecordLength);
    if (records::IsSoundHelpTextRecord(records::HelpTextRecordFromBytes(head))) {
      record = file.substr(0, kHelpTextRecordLength);
    }
  }
  test::WriteHostFile(FilePath(), file);

  Run& no = AnsweringNo();
  bool usable = false;
  bool asked = no.Load(usable);
  Require(usable == record.has_value(), "a file loads exactly when it starts with a sound record");
  Require(asked != usable, "the question is asked exactly when the file is no use");
  if (usable) Require(no.Buffer() == *record, "the loaded record is the file's");
  Require(test::ReadHostFile(FilePath()) == file, "a load never writes the file");

  Run& yes = AnsweringYes();
  asked = yes.Load(usable);
  Require(usable, "after Y there is always a usable record");
  Require(asked != record.has_value(), "Y is asked for only when the file is no use");
  const std::string expected =
      record ? *record : Bytes(vlu::NewHelpTextRecord(yes.services().config));
  Require(yes.Buffer() == expected, "the record is the file's or a new one, nothing else");
  Require(test::ReadHostFile(FilePath()) == file, "nothing is written before the save");

  vlu::SaveHelpText(yes.services(), yes.help_editor());
  const std::optional<std::string> saved = test::ReadHostFile(FilePath());
  Require(saved && saved->size() == kHelpTextRecordLength, "a save writes one record");
  Require(saved->substr(0, offsetof(records::HelpTextRecord, CheckSum)) ==
              expected.substr(0, offsetof(records::HelpTextRecord, CheckSum)),
          "a save writes the record it holds");
  Require(!record || *saved == *record, "a sound record is saved as it was read");

  asked = no.Load(usable);
  Require(usable && !asked && no.Buffer() == *saved, "a saved file loads silently");
  return 0;
}

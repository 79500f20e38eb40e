// The start-up link to the resident Instructor.
#include "startup/utility.hpp"

namespace vlu {
namespace {

constexpr std::string_view kInstructorMissing = "Error, Vantorel Instructor must be in memory.";
constexpr std::string_view kSchemaError = "Error during schema communication.";

}  // namespace

void Utility::ConnectInstructor() {
  InstructorLink& link = instructor_;
  if (!link.InstallCheck()) {
    // This box has no product line.
    messages_.ClearMessageLines();
    messages_.AddMessageLine(kInstructorMissing);
    messages_.PressAnyKey();
    Terminate(0);
  }

  // The exchange is a pair of calls: the first hands out the Instructor's
  // record, the second hands it back; the copy taken between them is the
  // record the utility keeps.
  const uint16_t first = link.CallUser();
  link.SavedRecord = link.CommRecord;
  if (first != 0) {
    messages_.ReportError(kSchemaError);
    Terminate(0);
  }
  const uint16_t second = link.CallUser();
  link.CommRecord = link.SavedRecord;
  if (second != 0) {
    messages_.ReportError(kSchemaError);
    Terminate(0);
  }

  vantorel::records::CommRecord& record = link.CommRecord;
  config_.TraineeLock = record.Unlocked == 0 ? 1 : 0;
  config_.HelpDirectory.Assign(record.DiskDirectory.View());
  config_.RamDirectory.Assign(record.RamDirectory.View());
  link.RamDiskPresent = link.TestRamDisk(config_.RamDirectory.View()) ? 1 : 0;
  // The utility's copy starts with the viewer's flags clear; nothing is sent.
  record.SignalAcknowledged = 0;
  record.ViewerMark = 0;
}

}  // namespace vlu

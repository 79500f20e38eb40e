/*
 * Turns a recording fault into message lines. Reason walks the nested fault from the outside in:
 * the recording's own reason, then the DOS save's, then the host save's step, and stops at the
 * first level that explains the failure.
 */
#include "live/record_fault_text.hpp"

#include <cstring>

namespace vantorel::live {
namespace {

std::string WithSystemReason(const char* what, int error_number) {
  std::string text = what;
  // An error number of 0 means there is no system reason to add, so the text stands alone.
  if (error_number != 0) {
    text += ": ";
    text += std::strerror(error_number);
  }
  return text;
}

std::string SaveReason(const vpc::HostSaveFailure& failure) {
  using Step = vpc::HostSaveFailure::Step;
  switch (failure.step) {
    case Step::kCreate:
      return WithSystemReason("cannot make a file in its folder", failure.error_number);
    case Step::kWrite:
      return WithSystemReason("cannot write it", failure.error_number);
    case Step::kSync:
      return WithSystemReason("cannot flush it to the disk", failure.error_number);
    case Step::kRename:
      return WithSystemReason("cannot put it in place", failure.error_number);
    case Step::kSyncFolder:
      return WithSystemReason("cannot flush its folder", failure.error_number);
  }
  // Reached only if step holds a value outside the cases above.
  return "cannot save it";
}

std::string Reason(const RecordFault& fault) {
  switch (fault.reason) {
    case RecordFault::Reason::kNoPage:
      return "the schema has no page there";
    case RecordFault::Reason::kNoImage:
      return "the screen could not be read";
    // The cause lies in fault.save, so the next switch goes on from here. With kSave and step
    // kWrite, a full disk ends as "cannot write it: " and the system's text.
    case RecordFault::Reason::kNotSaved:
      break;
  }
  switch (fault.save.reason) {
    case DosSaveFault::Reason::kNoFolder:
      return "its folder is not there";
    case DosSaveFault::Reason::kFolder:
      return "a folder has its name";
    case DosSaveFault::Reason::kSave:
      break;
  }
  return SaveReason(fault.save.save);
}

}  // namespace

std::vector<std::string> RecordFaultLines(const RecordFault& fault) {
  std::vector<std::string> lines{"The page could not be recorded"};
  // The path is empty when the fault came before it was built, and the line is then left out.
  if (!fault.path.empty()) lines.push_back(std::string("in ").append(fault.path));
  lines.push_back(Reason(fault) + ".");
  return lines;
}

}  // namespace vantorel::live

#pragma once

#include <string_view>

#include "modify/hot_keys.hpp"
#include "modify/modify_lines.hpp"
#include "modify/program_image.hpp"
#include "records/fixed_text.hpp"
#include "shell/command.hpp"

namespace vantorel::vlu {

struct Services;

// The MODIFY command: reads the configuration record of the utility's
// program file VLU.EXE into the run's record, asks its questions (the
// colours, and on an unlocked record the trainee lock and the hot keys),
// and writes the record into VLU.EXE and then into the Instructor's VLI.EXE,
// each to the current directory of a drive the user names. It works line by
// line on the DOS screen and always ends the program through EndModify.
class ModifyCommand : public Command {
 public:
  static constexpr std::string_view kUtilityProgram = "VLU.EXE";
  static constexpr std::string_view kInstructorProgram = "VLI.EXE";

  explicit ModifyCommand(Services& services);

  [[noreturn]] void Run() override;

  // ProgramName := `name`; loads HelpDirectory + name and finds its record,
  // or shows why not and ends MODIFY.
  void ScanProgramFile(std::string_view name);
  // The global record into the image, and the image written to the drive
  // the user chooses, asked again after a failed write; Esc ends MODIFY.
  void SaveProgramFile();

  vantorel::records::FixedText<12> ProgramName;

 private:
  // Asks `question` and reads Y, N or Esc; Esc ends MODIFY.
  uint8_t AskYesNoOrEnd(std::string_view question);

  Services& services_;
  ModifyLines lines_;
  HotKeys hot_keys_;
  ProgramImage image_;
  // The utility's program file stays held until MODIFY ends, through the
  // Instructor's save: another MODIFY can then begin only after this one has
  // written both files, and never leaves the two with different records.
  vpc::FileHold utility_held_;
};

}  // namespace vantorel::vlu

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "apphost/hot_key_handler.hpp"
#include "base/result.hpp"
#include "instructor/instructor_core.hpp"
#include "platform/dos/dos_drives.hpp"
#include "popup/pc_image.hpp"
#include "records/comm_record.hpp"
#include "records/config_record.hpp"

namespace vantorel::hosted {

// `image` (the application's screen as the PC shows it) with what the help
// key shows over it: the help window of the field at the cursor on the
// page the screen is, or the message box that says why there is none.
[[nodiscard]] popup::PcImage FieldHelpOver(const popup::PcImage& image,
                                           const vantorel::records::CommRecord& record,
                                           const vantorel::records::ConfigRecord& config,
                                           vpc::DriveTable& drives);

// The Instructor's hot keys over a hosted application: the help key shows
// the field's help over the application's screen until the next key; the
// menu key opens the Instructor's menu there.
class InstructorPopups final : public apphost::HotKeyHandler {
 public:
  // What the Instructor's menu works on besides the record.
  struct Author {
    // Whether the author has left help enabled (the menu's last entry), and
    // the change of it.
    std::function<bool()> help_enabled;
    std::function<void(bool)> set_help_enabled;
    // Adds a field at `row`, `column` (from 1) of page `page` to the
    // schema, and has the Instructor serve the schema so changed.
    std::function<base::Result<void, std::string>(uint8_t page, int row, int column)> add_field;
  };
  // `record` answers the Instructor's record as it stands when a key comes.
  InstructorPopups(std::function<vantorel::records::CommRecord()> record, Author author,
                   vantorel::records::ConfigRecord config, vpc::DriveTable drives)
      : record_(std::move(record)),
        author_(std::move(author)),
        config_(config),
        drives_(std::move(drives)) {}

  void Attach(apphost::HostScreen* screen) override { screen_ = screen; }
  // The Instructor's menu over the application, with its keys from the
  // host's loop; then what the entry chosen does.
  void OnMenuKey() override;
  void OnHelpKey() override;

 private:
  void Show(const popup::PcImage& under, const popup::PcImage& shown);
  // The page the application shows, or none, said in a box.
  std::optional<uint8_t> PageShown(const popup::PcImage& image,
                                   const vantorel::records::CommRecord& record);
  void RecordPage(const popup::PcImage& image, const vantorel::records::CommRecord& record);
  void AddField(const popup::PcImage& image, const vantorel::records::CommRecord& record);
  void MarkFieldsWithHelp(const popup::PcImage& image, const vantorel::records::CommRecord& record);

  std::function<vantorel::records::CommRecord()> record_;
  Author author_;
  vantorel::records::ConfigRecord config_;
  vpc::DriveTable drives_;
  apphost::HostScreen* screen_ = nullptr;
};

// The popups for run: the core's record copied as each key comes, the
// drives as the machine's settings in the environment give them, a field
// added to the schema at `schema_path` and reloaded as `reload` does.
std::unique_ptr<apphost::HotKeyHandler> InstructorPopupsFor(
    vli::InstructorCore& core, const vantorel::records::ConfigRecord& config,
    const std::string& schema_path);

}  // namespace vantorel::hosted

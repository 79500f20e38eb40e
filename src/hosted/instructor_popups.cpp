#include "hosted/instructor_popups.hpp"

#include <cstdlib>
#include <optional>

#include "hosted/popup_overlay.hpp"
#include "live/field_at_cursor.hpp"
#include "live/field_help.hpp"
#include "live/page_recognition.hpp"
#include "platform/runtime/machine_settings.hpp"
#include "popup/help_popup.hpp"
#include "popup/message_popup.hpp"

namespace vantorel::hosted {

popup::PcImage FieldHelpOver(const popup::PcImage& image,
                             const vantorel::records::CommRecord& record,
                             const vantorel::records::ConfigRecord& config,
                             vpc::DriveTable& drives) {
  const std::optional<uint8_t> page =
      live::RecognisePage(record, image.cells, image.rows, image.columns);
  if (!page) return popup::DrawMessage(image, config, popup::kNotAPage);
  const std::optional<uint8_t> field =
      live::FieldAtCursor(record, *page, image.cursor_row, image.cursor_column);
  if (!field) return popup::DrawMessage(image, config, popup::kNoFieldHelp);
  const auto help = live::ReadFieldHelp(drives, record, *page, *field);
  if (help) return popup::DrawHelpWindow(image, *help);
  if (help.error() == live::HelpFault::kNoFile) {
    return popup::DrawMessage(image, config, popup::kNoFieldHelp);
  }
  return popup::DrawMessage(image, config, popup::kHelpFileDamaged);
}

void InstructorPopups::OnHelpKey() {
  if (screen_ == nullptr) return;
  const popup::PcImage image = PcImageOf(screen_->AppCells(), screen_->depth());
  const popup::PcImage shown = FieldHelpOver(image, record_(), config_, drives_);
  screen_->ShowOverlay(OverlayOf(image, shown, screen_->depth(), screen_->colourless()));
}

std::unique_ptr<apphost::HotKeyHandler> InstructorPopupsFor(
    const vli::InstructorCore& core, const vantorel::records::ConfigRecord& config) {
  const auto settings =
      vpc::ReadMachineSettings([](const char* name) { return std::getenv(name); });
  vpc::DriveTable drives = settings ? vpc::DriveTable(settings->drives) : vpc::DriveTable();
  return std::make_unique<InstructorPopups>([&core] { return core.RecordNow(); }, config,
                                            std::move(drives));
}

}  // namespace vantorel::hosted

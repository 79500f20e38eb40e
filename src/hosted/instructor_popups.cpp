/*
 * Answers the two hot keys pressed over a hosted application by drawing popups over a snapshot of
 * its screen. Each key press takes one PC image of the application's cells, and page recognition,
 * cursor lookup and drawing all work from that image, so they agree with one another. The menu
 * runs its own key loop until it returns, then its overlay is closed and the chosen entry acts on
 * the image taken before the menu opened. A screen must be attached first, for without one both
 * keys do nothing.
 */
#include "hosted/instructor_popups.hpp"

#include <cstdlib>
#include <optional>
#include <variant>
#include <vector>

#include "hosted/popup_overlay.hpp"
#include "instructor/instructor_start.hpp"
#include "live/field_at_cursor.hpp"
#include "live/field_help.hpp"
#include "live/page_recognition.hpp"
#include "live/page_recording.hpp"
#include "live/record_fault_text.hpp"
#include "live/schema_field.hpp"
#include "platform/pc/key_strokes.hpp"
#include "platform/runtime/machine_settings.hpp"
#include "platform/terminal/input_decoder.hpp"
#include "platform/terminal/terminfo_caps.hpp"
#include "popup/field_marks.hpp"
#include "popup/help_popup.hpp"
#include "popup/instructor_menu.hpp"
#include "popup/message_popup.hpp"
#include "records/page_table.hpp"

namespace vantorel::hosted {

namespace {

// The menu's keys from the host's loop, the first key of what is typed at
// once taken as the PC's keyboard has it; its screens over the application.
class MenuKeys final : public popup::KeySource {
 public:
  MenuKeys(apphost::HostScreen& screen, const popup::PcImage& under)
      : screen_(screen), under_(under), decoder_(vpc::term::TerminfoKeySequences()) {}

  void ShowImage(const popup::PcImage& image) override {
    screen_.ShowOverlay(OverlayOf(under_, image, screen_.depth(), screen_.colourless()));
  }
  void Bell() override { screen_.RingBell(); }
  // Empty input from the host comes back as an empty list and ends the wait, while input with no
  // usable key in it goes round again for more. Events after the first usable key are dropped,
  // since the list holding them is local to one pass.
  std::vector<vpc::KeyEvent> NextKey() override {
    for (;;) {
      const std::string typed = screen_.NextInput();
      if (typed.empty()) return {};
      std::vector<vpc::term::InputEvent> events = decoder_.Feed(typed);
      // What the decoder still holds is taken out at once, so a lone Escape, which could also
      // begin a longer sequence, counts as a key without waiting for more input.
      for (vpc::term::InputEvent& event : decoder_.Flush()) events.push_back(std::move(event));
      for (const vpc::term::InputEvent& event : events) {
        const auto* key = std::get_if<vpc::term::TerminalKey>(&event);
        // Releases are passed over so that letting go of a key, the hot key included, does not
        // count as a second press.
        if (key == nullptr || !key->stroke || key->modifier_only ||
            key->action == vpc::term::TerminalKey::Action::kRelease) {
          continue;
        }
        return vpc::StrokeEvents(*key->stroke);
      }
    }
  }

 private:
  apphost::HostScreen& screen_;
  // Held by reference, so the image must outlive this object; OnMenuKey declares it first for that
  // reason.
  const popup::PcImage& under_;
  vpc::term::InputDecoder decoder_;
};

}  // namespace

// Works in three steps, each needing the one before: the page from the screen's cells, the field
// from the cursor's place on that page, then the help for that pair. The first step that fails
// picks the message, so the caller gets an image to show in every case.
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
  // A missing help file gets the same message as a cursor on no field; any other fault is reported
  // as a damaged file.
  if (help.error() == live::HelpFault::kNoFile) {
    return popup::DrawMessage(image, config, popup::kNoFieldHelp);
  }
  return popup::DrawMessage(image, config, popup::kHelpFileDamaged);
}

void InstructorPopups::Show(const popup::PcImage& under, const popup::PcImage& shown) {
  screen_->ShowOverlay(OverlayOf(under, shown, screen_->depth(), screen_->colourless()));
}

void InstructorPopups::OnHelpKey() {
  if (screen_ == nullptr) return;
  const popup::PcImage image = PcImageOf(screen_->AppCells(), screen_->depth());
  Show(image, FieldHelpOver(image, record_(), config_, drives_));
}

void InstructorPopups::OnMenuKey() {
  if (screen_ == nullptr) return;
  // The screen as it was when the key came is the one the entries act on.
  const popup::PcImage image = PcImageOf(screen_->AppCells(), screen_->depth());
  MenuKeys keys(*screen_, image);
  const std::optional<popup::InstructorEntry> entry = popup::RunInstructorMenu(
      image, config_, config_.TraineeLock != 0, author_.help_enabled(), keys);
  // The menu's overlay goes before the entry acts, because several outcomes draw nothing of their
  // own, such as switching help on or off, and would leave the menu standing.
  screen_->CloseOverlayNow();
  if (!entry) return;
  // Fetched after the menu has closed, so changes made to the record while it was open are seen by
  // the entry.
  const vantorel::records::CommRecord record = record_();
  switch (*entry) {
    case popup::InstructorEntry::kShowFieldHelp:
      Show(image, FieldHelpOver(image, record, config_, drives_));
      break;
    case popup::InstructorEntry::kRecordPage:
      RecordPage(image, record);
      break;
    case popup::InstructorEntry::kWhereIsHelp:
      MarkFieldsWithHelp(image, record);
      break;
    case popup::InstructorEntry::kDisableHelp:
      author_.set_help_enabled(false);
      break;
    case popup::InstructorEntry::kEnableHelp:
      author_.set_help_enabled(true);
      break;
    case popup::InstructorEntry::kAddField:
      AddField(image, record);
      break;
  }
}

// Shows the message itself when no page is recognised, so callers just return on an empty result
// and must not report it again.
std::optional<uint8_t> InstructorPopups::PageShown(const popup::PcImage& image,
                                                   const vantorel::records::CommRecord& record) {
  const std::optional<uint8_t> page =
      live::RecognisePage(record, image.cells, image.rows, image.columns);
  if (!page) Show(image, popup::DrawMessage(image, config_, popup::kNotAPage));
  return page;
}

void InstructorPopups::RecordPage(const popup::PcImage& image,
                                  const vantorel::records::CommRecord& record) {
  const std::optional<uint8_t> page = PageShown(image, record);
  if (!page) return;
  // Only the cells are recorded, from the image taken before the menu was drawn, so the menu is
  // not part of them. Success shows nothing.
  const base::Result<void, live::RecordFault> recorded =
      live::RecordPageScreen(drives_, record, *page, image.cells);
  if (!recorded)
    Show(image, popup::DrawMessage(image, config_, live::RecordFaultLines(recorded.error())));
}

void InstructorPopups::AddField(const popup::PcImage& image,
                                const vantorel::records::CommRecord& record) {
  const std::optional<uint8_t> page = PageShown(image, record);
  if (!page) return;
  const base::Result<void, std::string> added =
      author_.add_field(*page, image.cursor_row, image.cursor_column);
  if (!added) Show(image, popup::DrawMessage(image, config_, added.error()));
}

void InstructorPopups::MarkFieldsWithHelp(const popup::PcImage& image,
                                          const vantorel::records::CommRecord& record) {
  const std::optional<uint8_t> page = PageShown(image, record);
  if (!page) return;
  const vantorel::records::PageEntry& entry = record.Page(*page);
  std::vector<popup::FieldPlace> places;
  // Fields count from 1 but the entry's arrays from 0, so field 1 is read from element 0.
  for (uint8_t field = 1; field <= vantorel::records::kFieldsPerPage; ++field) {
    // The stored row can carry a flag, which has to come off before the value is tested for zero
    // or used as a place.
    const uint8_t row = vantorel::records::FieldRowWithoutFlag(entry.FieldRow[field - 1u]);
    const uint8_t column = entry.FieldColumn[field - 1u];
    // Row and column both zero mean there is no place to mark; one zero alone does not skip the
    // field.
    if (row == 0 && column == 0) continue;
    // Any failure to read leaves the field unmarked, whether its help is missing or damaged, so a
    // mark means the help could be read just now.
    if (!live::ReadFieldHelp(drives_, record, *page, field)) continue;
    places.push_back(popup::FieldPlace{row, column});
  }
  Show(image, popup::DrawFieldMarks(image, places));
}

std::unique_ptr<apphost::HotKeyHandler> InstructorPopupsFor(
    vli::InstructorCore& core, const vantorel::records::ConfigRecord& config,
    const std::string& schema_path) {
  const auto settings =
      vpc::ReadMachineSettings([](const char* name) { return std::getenv(name); });
  // Settings that cannot be read do not stop the popups; they then work with a default drive
  // table.
  vpc::DriveTable drives = settings ? vpc::DriveTable(settings->drives) : vpc::DriveTable();
  InstructorPopups::Author author;
  // The core is captured by reference here and in the lambdas below, so it must outlive the
  // returned handler. The flag is kept in the core as "disabled", hence the negation both ways.
  author.help_enabled = [&core] { return !core.help_disabled(); };
  author.set_help_enabled = [&core](bool on) { core.SetHelpDisabled(!on); };
  author.add_field = [&core, schema_path](uint8_t page, int row,
                                          int column) -> base::Result<void, std::string> {
    const base::Result<uint8_t, std::string> added =
        live::AddFieldToSchemaFile(schema_path, page, row, column);
    // The reload reads the file just added to, so it is tried only after the addition succeeded;
    // either error text goes back to be shown in a message box.
    if (!added) return base::Fail(added.error());
    const base::Result<std::string, std::string> reloaded = vli::ReloadFrom(schema_path)(core);
    if (!reloaded) return base::Fail(reloaded.error());
    return {};
  };
  return std::make_unique<InstructorPopups>([&core] { return core.RecordNow(); }, std::move(author),
                                            config, std::move(drives));
}

}  // namespace vantorel::hosted

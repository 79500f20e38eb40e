// The user's terminal during a run: taken and given back, following the
// application's modes, drawn, resized and suspended.
#include <optional>

#include "apphost/host_session.hpp"

namespace vantorel::apphost {

std::string AppHost::Session::StartSequence() const {
  std::string out;
  host_.terminfo_modes_.enter_alternate.AppendTo(out);
  followed_.AppendAll(out, true);
  return out;
}

std::string AppHost::Session::EndSequence() const {
  std::string out;
  followed_.AppendAll(out, false);
  caps_.exit_attributes.AppendTo(out);
  caps_.cursor_style_reset.AppendTo(out);
  caps_.cursor_normal.AppendTo(out);
  host_.terminfo_modes_.exit_alternate.AppendTo(out);
  return out;
}

void AppHost::Session::Take() {
  host_.modes_.EnterRaw();
  taken_ = true;
  const std::string start = StartSequence();
  Write(start);
  signals_.ArmCrashRestore(kUserOutput, host_.modes_.saved(), EndSequence());
  renderer_.Invalidate();
}

void AppHost::Session::GiveBack() {
  if (!taken_) return;
  signals_.DisarmCrashRestore();
  Write(EndSequence());
  host_.modes_.Restore();
  taken_ = false;
}

void AppHost::Session::Follow(const std::vector<ModeChange>& changes) {
  if (changes.empty()) return;
  Write(followed_.Follow(changes));
  // A crash must take these modes off the terminal too.
  if (taken_) signals_.ArmCrashRestore(kUserOutput, host_.modes_.saved(), EndSequence());
}

void AppHost::Session::RingBell() {
  std::string out;
  host_.terminfo_modes_.bell.AppendTo(out);
  Write(out);
}

void AppHost::Session::Draw() {
  std::string out;
  if (overlay_) {
    vpc::term::CellScreen shown = screen_.Cells();
    for (int row = 0; row < shown.rows && row < overlay_->rows; ++row) {
      for (int column = 0; column < shown.columns && column < overlay_->columns; ++column) {
        const std::optional<vpc::term::TermCell>& cell =
            overlay_->cells[static_cast<size_t>(row * overlay_->columns + column)];
        if (cell) shown.cells[static_cast<size_t>(row * shown.columns + column)] = *cell;
      }
    }
    shown.cursor.visible = false;
    out = renderer_.Render(shown);
    // The terminal shows what no version of the application's rows says.
    drawn_versions_.clear();
  } else {
    // The cells first: reading them is what gives the changed rows their versions.
    const vpc::term::CellScreen& cells = screen_.Cells();
    out = renderer_.Render(cells, ChangedRows());
    drawn_versions_ = screen_.RowVersions();
  }
  for (int bells = screen_.TakeBells(); bells > 0; --bells) {
    host_.terminfo_modes_.bell.AppendTo(out);
  }
  Write(out);
  draw_due_.reset();
}

// The application's rows that changed since it was last drawn; nothing
// when that is not known (an overlay was drawn over it since).
const std::vector<bool>* AppHost::Session::ChangedRows() {
  const std::vector<uint64_t>& versions = screen_.RowVersions();
  if (drawn_versions_.size() != versions.size()) return nullptr;
  changed_rows_.resize(versions.size());
  for (size_t row = 0; row < versions.size(); ++row) {
    changed_rows_[row] = versions[row] != drawn_versions_[row];
  }
  return &changed_rows_;
}

void AppHost::Session::Resize() {
  UpdateCapsSize(kUserOutput, caps_);
  renderer_.Resize(caps_.columns, caps_.rows);
  screen_.Resize(caps_.columns, caps_.rows);
  app_.Resize(caps_.columns, caps_.rows);
}

void AppHost::Session::Suspend() {
  GiveBack();
  vpc::term::SignalRelay::StopSelf();
  Take();
  Resize();
}

}  // namespace vantorel::apphost

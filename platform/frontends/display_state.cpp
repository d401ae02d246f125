#include "platform/frontends/display_state.h"

#include <algorithm>
#include <cstring>

#include "platform/composer.h"

namespace pc {
namespace {

constexpr int kCrtcRegisters = 0x19;
constexpr int kAttributeRegisters = 0x15;
constexpr uint32_t kTextCells = kTextMemoryBytes / 2;
constexpr int kTextLines = 400;
constexpr size_t kRowBytes = 160;

// CRT controller registers the picture reads through the latches (0x08, 0x0C, 0x0D) or through
// the cursor (0x0A, 0x0B, 0x0E, 0x0F): they are compared there, not as layout.
bool LatchedOrCursor(int index) {
  return index == 0x08 || (index >= 0x0A && index <= 0x0F);
}

int BlinkPhase(int64_t frame) {
  return static_cast<int>((frame / 16) % 2);
}
int CursorPhase(int64_t frame) {
  return static_cast<int>((frame / 8) % 2);
}

}  // namespace

DisplayTracker::Cursor DisplayTracker::CursorOf(const Vga& vga) {
  Cursor cursor;
  cursor.cell = vga.cursor_location();
  cursor.start = vga.crtc(0x0A) & 0x1F;
  cursor.end = std::min(vga.crtc(0x0B) & 0x1F, vga.max_scan_line());
  cursor.enabled = (vga.crtc(0x0A) & 0x20) == 0 && cursor.start <= cursor.end;
  return cursor;
}

void DisplayTracker::LayoutOf(const Vga& vga, std::vector<uint8_t>& layout) const {
  layout.clear();
  layout.push_back(static_cast<uint8_t>(vga.mode() >> 8));
  layout.push_back(static_cast<uint8_t>(vga.mode() & 0xFF));
  layout.push_back(vga.pel_mask());
  if (!vga.text_mode()) {
    // A graphics picture depends on its pixels and the DAC alone.
    const auto* dac = reinterpret_cast<const uint8_t*>(vga.dac().data());
    layout.insert(layout.end(), dac, dac + sizeof(DacColour) * kDacEntries);
    return;
  }
  for (int i = 0; i < kCrtcRegisters; ++i) {
    if (!LatchedOrCursor(i)) layout.push_back(vga.crtc(i));
  }
  for (int i = 0; i < kAttributeRegisters; ++i) layout.push_back(vga.attribute(i));
  // The 16 colours text can light, not the whole DAC: a change to an entry no text colour uses
  // changes nothing.
  for (int c = 0; c < 16; ++c) {
    const DacColour& colour = vga.dac()[static_cast<size_t>(DacEntryOfTextColour(vga, c))];
    layout.insert(layout.end(), {colour.red, colour.green, colour.blue});
  }
  const int char_height = vga.max_scan_line() + 1;
  for (int ch = 0; ch < 256; ++ch) {
    const auto* glyph = &vga.font()[static_cast<size_t>(ch * kFontSlotBytes)];
    layout.insert(layout.end(), glyph, glyph + char_height);
  }
}

const std::vector<LineRun>& DisplayTracker::Take(const Vga& vga, int64_t frame) {
  runs_.clear();
  scrolled_lines_ = 0;
  LayoutOf(vga, layout_scratch_);
  whole_ = !valid_ || layout_scratch_ != layout_;
  if (whole_) layout_.swap(layout_scratch_);
  valid_ = true;
  if (vga.text_mode()) {
    pixels_.clear();
    TakeText(vga, frame, whole_);
  } else {
    cells_.clear();
    TakeGraphics(vga, whole_);
  }
  return runs_;
}

void DisplayTracker::TakeText(const Vga& vga, int64_t frame, bool whole) {
  const DisplayLatches& latches = vga.latches();
  const int old_rows = rows_shown_;
  const uint32_t old_start = start_address_;
  const int old_preset = preset_row_scan_;
  char_height_ = vga.max_scan_line() + 1;
  preset_row_scan_ = latches.preset_row_scan;
  start_address_ = latches.start_address;
  rows_shown_ = (kTextLines - 1 + preset_row_scan_) / char_height_ + 1;
  const auto rows = static_cast<size_t>(rows_shown_);
  dirty_lines_.assign(kTextLines, whole ? 1 : 0);

  // A new display start a whole number of rows away (and any preset row scan) moves the picture:
  // the rows still shown keep what was taken of them, the lines that come in are new.
  std::vector<uint8_t> known(rows, whole ? 0 : 1);
  if (!whole && (start_address_ != old_start || preset_row_scan_ != old_preset)) {
    const int64_t cells_moved = int64_t{start_address_} - int64_t{old_start};
    const int64_t rows_moved = cells_moved / 80;
    const int64_t lines = rows_moved * char_height_ + preset_row_scan_ - old_preset;
    if (cells_moved % 80 != 0 || lines >= kTextLines || -lines >= kTextLines) {
      whole_ = true;
      dirty_lines_.assign(kTextLines, 1);
      known.assign(rows, 0);
    } else {
      scrolled_lines_ = static_cast<int>(lines);
      std::vector<uint8_t> moved(rows * kRowBytes, 0);
      for (size_t row = 0; row < rows; ++row) {
        const int64_t from = static_cast<int64_t>(row) + rows_moved;
        if (from < 0 || from >= old_rows) {
          known[row] = 0;
          continue;
        }
        std::memcpy(&moved[row * kRowBytes], &cells_[static_cast<size_t>(from) * kRowBytes],
                    kRowBytes);
      }
      cells_.swap(moved);
      std::vector<uint8_t> blinks(rows, 0);
      for (size_t row = 0; row < rows; ++row) {
        const int64_t from = static_cast<int64_t>(row) + rows_moved;
        if (from >= 0 && from < old_rows) blinks[row] = row_blinks_[static_cast<size_t>(from)];
      }
      row_blinks_.swap(blinks);
      const int first_new = lines > 0 ? kTextLines - static_cast<int>(lines) : 0;
      const int end_new = lines > 0 ? kTextLines : static_cast<int>(-lines);
      std::fill(dirty_lines_.begin() + first_new, dirty_lines_.begin() + end_new, uint8_t{1});
    }
  }
  cells_.resize(rows * kRowBytes);
  row_blinks_.resize(rows);

  // The cells of each row, compared and taken where they changed.
  const auto& memory = vga.text_segment();
  uint8_t row_cells[kRowBytes];
  for (size_t row = 0; row < rows; ++row) {
    const uint32_t first = latches.start_address + static_cast<uint32_t>(row * 80);
    const uint32_t shown = first >= kTextCells ? 0 : std::min<uint32_t>(80, kTextCells - first);
    std::memset(row_cells, 0, sizeof row_cells);  // cells past text memory are blank
    if (shown > 0) std::memcpy(row_cells, &memory[first * 2], shown * 2);
    uint8_t* kept = &cells_[row * kRowBytes];
    if (known[row] != 0 && std::memcmp(kept, row_cells, kRowBytes) == 0) continue;
    std::memcpy(kept, row_cells, kRowBytes);
    MarkRow(static_cast<int>(row));
    uint8_t blinks = 0;
    for (size_t i = 1; i < kRowBytes; i += 2) blinks |= row_cells[i];
    row_blinks_[row] = (blinks & 0x80) != 0 ? 1 : 0;
  }

  // Blinking characters changing phase.
  blink_enabled_ = vga.blink_enabled();
  const int blink_phase = BlinkPhase(frame);
  if (blink_enabled_ && blink_phase != blink_phase_) {
    for (size_t row = 0; row < rows; ++row) {
      if (row_blinks_[row] != 0) MarkRow(static_cast<int>(row));
    }
  }
  blink_phase_ = blink_phase;

  // The cursor: where it was and where it is, when anything about it changed.
  const Cursor cursor = CursorOf(vga);
  const int cursor_phase = CursorPhase(frame);
  {
    // Without the emulated cursor drawn, where it stands still matters (the terminal puts its own
    // there), its phase does not.
    const bool was_drawn = cursor_.enabled && (!shows_cursor_ || cursor_phase_ == 0);
    const bool drawn = cursor.enabled && (!shows_cursor_ || cursor_phase == 0);
    if (was_drawn != drawn || (drawn && !(cursor == cursor_))) {
      for (uint32_t cell : {cursor_.cell, cursor.cell}) {
        if (cell < latches.start_address) continue;
        const uint32_t row = (cell - latches.start_address) / 80;
        if (row < rows) MarkRow(static_cast<int>(row));
      }
    }
  }
  cursor_ = cursor;
  cursor_phase_ = cursor_phase;

  for (int line = 0; line < kTextLines;) {
    if (dirty_lines_[static_cast<size_t>(line)] == 0) {
      ++line;
      continue;
    }
    int end = line;
    while (end < kTextLines && dirty_lines_[static_cast<size_t>(end)] != 0) ++end;
    runs_.push_back({line, end});
    line = end;
  }
}

// Text row `row` as picture lines: it shows on the lines whose scan line (line + preset row
// scan) falls in it.
void DisplayTracker::MarkRow(int row) {
  const int first = std::max(0, row * char_height_ - preset_row_scan_);
  const int end = std::min(kTextLines, (row + 1) * char_height_ - preset_row_scan_);
  for (int line = first; line < end; ++line) dirty_lines_[static_cast<size_t>(line)] = 1;
}

void DisplayTracker::TakeGraphics(const Vga& vga, bool whole) {
  const std::optional<GraphicsGeometry> geometry = GraphicsGeometryOf(vga.mode());
  const auto width = static_cast<size_t>(geometry->width);
  const auto pitch = static_cast<size_t>(geometry->bytes_per_line);
  const int height = geometry->height;
  const std::span<const uint8_t> memory = vga.video_memory();
  if (whole || pixels_.size() != width * static_cast<size_t>(height)) {
    pixels_.resize(width * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      std::memcpy(&pixels_[static_cast<size_t>(y) * width], &memory[static_cast<size_t>(y) * pitch],
                  width);
    }
    runs_.push_back({0, height});
    return;
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = &memory[static_cast<size_t>(y) * pitch];
    uint8_t* kept = &pixels_[static_cast<size_t>(y) * width];
    if (std::memcmp(kept, line, width) == 0) continue;
    std::memcpy(kept, line, width);
    if (!runs_.empty() && runs_.back().end == y) {
      runs_.back().end = y + 1;
    } else {
      runs_.push_back({y, y + 1});
    }
  }
}

std::optional<int64_t> DisplayTracker::NextPhaseChange(int64_t frame) const {
  if (!valid_ || cells_.empty()) return std::nullopt;  // nothing taken yet, or graphics
  std::optional<int64_t> next;
  const bool blinking = blink_enabled_ && std::find(row_blinks_.begin(), row_blinks_.end(),
                                                    uint8_t{1}) != row_blinks_.end();
  if (blinking) next = (frame / 16 + 1) * 16;
  const bool cursor_on_screen =
      cursor_.cell >= start_address_ &&
      (cursor_.cell - start_address_) / 80 < static_cast<uint32_t>(rows_shown_);
  if (shows_cursor_ && cursor_.enabled && cursor_on_screen) {
    const int64_t cursor_next = (frame / 8 + 1) * 8;
    next = next ? std::min(*next, cursor_next) : cursor_next;
  }
  return next;
}

}  // namespace pc

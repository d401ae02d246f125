// What a frame's picture depends on, kept from the frame last shown, so that a front end learns
// at the cost of a few comparisons which lines of the picture changed since then, and when the
// picture will change by itself (a blink or cursor phase) while nothing else does.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/vga.h"

namespace pc {

// Picture lines [first, end).
struct LineRun {
  int first = 0;
  int end = 0;
  friend bool operator==(const LineRun&, const LineRun&) = default;
};

class DisplayTracker {
 public:
  // shows_cursor: the picture draws the emulated cursor (the window does; the terminal shows its
  // own cursor instead, so the cursor's blink phase changes nothing there).
  explicit DisplayTracker(bool shows_cursor = true) : shows_cursor_(shows_cursor) {}

  // Compares the picture of frame `frame` with the one taken last, takes this one, and returns
  // the picture lines that differ, top down: all of them first, after Invalidate, and when what
  // every line depends on changed (the mode, the registers, the colours, the font, the latched
  // display start); otherwise the text rows whose cells changed, whose blinking characters
  // changed phase or where the cursor changed, or the graphics lines whose pixels changed.
  // Nothing when the picture is the same.
  const std::vector<LineRun>& Take(const Vga& vga, int64_t frame);
  // Whether the last Take changed every line.
  bool whole() const { return whole_; }
  // How many lines the last Take found the picture moved up (down when negative) by a new
  // display start: what line y showed before is at y - scrolled_lines() now, and the lines
  // returned are those that came in or changed besides.
  int scrolled_lines() const { return scrolled_lines_; }
  // The next Take returns every line.
  void Invalidate() { valid_ = false; }

  // The first frame after `frame` whose picture differs from frame's while the VGA stays as it
  // was at the last Take: the next blink phase when a blinking character shows, the next cursor
  // phase when the cursor shows; nothing when neither does.
  std::optional<int64_t> NextPhaseChange(int64_t frame) const;

 private:
  // What every line depends on, as bytes.
  void LayoutOf(const Vga& vga, std::vector<uint8_t>& layout) const;
  void TakeText(const Vga& vga, int64_t frame, bool whole);
  void TakeGraphics(const Vga& vga, bool whole);
  void MarkRow(int row);

  struct Cursor {
    uint32_t cell = 0;
    int start = 0, end = 0;
    bool enabled = false;  // switched on, with a shape the composer draws
    friend bool operator==(const Cursor&, const Cursor&) = default;
  };
  static Cursor CursorOf(const Vga& vga);

  bool shows_cursor_ = true;
  bool valid_ = false;
  bool whole_ = false;
  std::vector<LineRun> runs_;
  std::vector<uint8_t> layout_;
  std::vector<uint8_t> layout_scratch_;
  // Text: the cells of each row shown (160 bytes a row, zero past text memory), which rows hold
  // a blinking character, the blink and cursor phases and the cursor.
  std::vector<uint8_t> cells_;
  std::vector<uint8_t> row_blinks_;
  std::vector<uint8_t> dirty_lines_;
  int scrolled_lines_ = 0;
  int char_height_ = 16;
  int preset_row_scan_ = 0;
  uint32_t start_address_ = 0;
  int rows_shown_ = 0;
  bool blink_enabled_ = false;
  int blink_phase_ = 0;
  int cursor_phase_ = 0;
  Cursor cursor_;
  // Graphics: the pixels shown.
  std::vector<uint8_t> pixels_;
};

}  // namespace pc

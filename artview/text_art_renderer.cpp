/*
 * Interprets an ANSI art file byte by byte into the two-byte cells of a virtual screen width
 * columns wide. Feed runs a small state machine: text, after ESC, and inside "ESC [". Sequence
 * gathers numeric parameters and acts on a command letter, and PutChar and PutCell turn 1-based
 * positions into byte offsets for a TextArtCells sink. PutChar also raises the row count to the
 * highest row the cursor reaches. RenderTextArt feeds either a file, in 4096-byte blocks, into an
 * extended-memory block through XmsCells, or a byte span into any sink, stopping at byte 26.
 */
#include "artview/text_art_renderer.h"

#include <algorithm>
#include <array>

#include "artview/xms.h"
#include "platform/pc.h"

namespace artview {
namespace {

constexpr uint32_t kBlockBytes = 4096;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kEndMark = 26;
// ANSI colour order to PC order.
constexpr std::array<uint8_t, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The cells into the extended-memory block.
class XmsCells : public TextArtCells {
 public:
  explicit XmsCells(VirtualScreen screen) : screen_(screen) {}
  // Each cell is one two-byte copy into the block, at the byte offset PutCell computed.
  void Put(uint32_t offset, uint8_t character, uint8_t attribute) override {
    const std::array<uint8_t, 2> cell = {character, attribute};
    XmsCopyTo(screen_.handle, cell, offset);
  }

 private:
  VirtualScreen screen_;
};

}  // namespace

bool TextArtRenderer::Feed(uint8_t byte) {
  switch (state_) {
    case 0:
      return Text(byte);
    case 1:
      if (byte == '[') {
        state_ = 2;
        count_ = 0;
        // The first parameter starts at 0 for this sequence, and count_ 0 means no parameter is
        // open yet.
        params_[1] = 0;
      } else {
        // The ESC is drawn as its glyph, and the byte after it as text.
        PutChar(kEsc);
        PutChar(byte);
        state_ = 0;
      }
      return true;
    default:
      // In state 2 every byte goes to Sequence, until a command letter sets state 0 again.
      Sequence(byte);
      return true;
  }
}

bool TextArtRenderer::Text(uint8_t byte) {
  switch (byte) {
    case kEndMark:
      // The end mark makes Feed return false, and both RenderTextArt versions stop reading.
      return false;
    case kEsc:
      state_ = 1;
      break;
    case 9:
      // To the next multiple of 8, unless within 8 columns of the edge.
      if (column_ < width_ - 8) column_ = static_cast<uint16_t>((column_ / 8 + 1) * 8);
      break;
    default:
      PutChar(byte);
      break;
  }
  return true;
}

void TextArtRenderer::OpenParam() {
  // The first digit or prefix opens parameter 1; later digits add to the same parameter.
  if (count_ == 0) count_ = 1;
}

// An eleventh parameter overwrites the tenth.
void TextArtRenderer::NextParam() {
  // Each ";" starts the next parameter at 0, so "1;;5" gives 1, 0, 5.
  if (count_ < kMaxParams) ++count_;
  params_[count_] = 0;
}

void TextArtRenderer::Sequence(uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    OpenParam();
    // Decimal digits accumulate in 16 bits, so "33" gives 3 and then 33.
    params_[count_] = static_cast<uint16_t>(params_[count_] * 10 + (byte - '0'));
    return;
  }
  switch (byte) {
    // These open a parameter if none is open and then start the next, so "?7h" leaves 7 in
    // parameter 2, and 'h' does nothing.
    case '?':
    case '=':
    case '"':
      OpenParam();
      NextParam();
      return;
    case ';':
      NextParam();
      return;
    case 'H':
    case 'f':
      // A missing parameter leaves that coordinate as it is, so a plain ESC[H changes nothing and
      // ESC[5H sets only the row. Values are clamped to 1..maximum_rows and 1..width.
      if (count_ >= 1) row_ = std::max(1, std::min(P(1), maximum_rows_));
      if (count_ >= 2) column_ = static_cast<uint16_t>(std::max(1, std::min<int>(P(2), width_)));
      break;
    case 'A':
      // A count below 1 moves one row, and the row never goes above 1.
      row_ = std::max(1, row_ - std::max(1, P(1)));
      break;
    case 'B':
      row_ = std::min(row_ + std::max(1, P(1)), maximum_rows_);
      break;
    case 'C':
      // Stops at the last column: 78 + 5 on width 80 gives 80.
      column_ = static_cast<uint16_t>(std::min<int>(column_ + std::max(1, P(1)), width_));
      break;
    case 'D':
      column_ = static_cast<uint16_t>(std::max(1, column_ - std::max(1, P(1))));
      break;
    case 'J':
      // ESC[2J homes without erasing; only ESC[J and ESC[0J erase, and only to the row's end.
      if (P(1) == 0) {
        EraseToRowEnd();
      } else if (P(1) == 1 || P(1) == 2) {
        column_ = 1;
        row_ = 1;
      }
      break;
    case 'K':
      EraseToRowEnd();
      break;
    case 'm':
      ApplyAttributes();
      break;
    case 's':
      saved_column_ = column_;
      saved_row_ = row_;
      break;
    case 'u':
      column_ = saved_column_;
      row_ = saved_row_;
      break;
    case 'h':
      break;
    default:
      // An unlisted byte keeps state_, so the sequence stays open until a listed letter arrives.
      return;  // not a command letter: the sequence goes on
  }
  // Every handled command returns to text.
  state_ = 0;
}

void TextArtRenderer::EraseToRowEnd() {
  // Runs from the cursor column to width inclusive, in the current attribute; the cursor does not
  // move.
  for (int c = column_; c <= width_; ++c) PutCell(c, row_, ' ', attribute_);
}

void TextArtRenderer::ApplyAttributes() {
  // Each parameter is applied in turn. For reverse video, 0x1E becomes 0x08 | 0x60 | 0x01 = 0x69.
  for (int k = 1; k <= count_; ++k) {
    // The guard's stored attribute is put back before each parameter, so the next colour applies
    // to the real attribute and not to the substitute 15.
    if (guard_active_) {
      guard_active_ = false;
      attribute_ = guarded_attribute_;
    }
    const int value = P(k);
    if (value >= 30 && value <= 37) {
      // Replaces bits 0-2 and keeps bright bit 3: 0x1F with 31 gives 0x18 | 4 = 0x1C.
      attribute_ = static_cast<uint8_t>((attribute_ & 0xF8) | kPcColour[value - 30]);
    } else if (value >= 40 && value <= 47) {
      // Replaces bits 4-6 and keeps blink bit 7 and the foreground: 0x07 with 44 gives 0x07 | 1 <<
      // 4 = 0x17.
      attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | kPcColour[value - 40] << 4);
    } else if (value == 0) {
      attribute_ = 7;
    } else if (value == 1) {
      attribute_ |= 0x08;
    } else if (value == 5) {
      attribute_ |= 0x80;
    } else if (value == 25) {
      attribute_ &= 0x7F;
    } else if (value == 7) {
      // Reverse video: the two colours change places, brightness and blink stay.
      attribute_ = static_cast<uint8_t>((attribute_ & 0x88) | (attribute_ & 0x07) << 4 |
                                        (attribute_ & 0x70) >> 4);
    }
    // With the guard on, an attribute of 0 is drawn as 15 until the next parameter restores it.
    if (black_guard_ && attribute_ == 0) {
      guarded_attribute_ = 0;
      attribute_ = 15;
      guard_active_ = true;
    }
  }
}

void TextArtRenderer::PutChar(uint8_t byte) {
  switch (byte) {
    case 8:
      // Backspace moves one column left and blanks that cell; at column 1 it does nothing.
      if (column_ > 1) {
        --column_;
        PutCell(column_, row_, ' ', attribute_);
      }
      break;
    case 10:
      // Line feed only moves down and never past maximum_rows; the column is left to carriage
      // return.
      if (row_ < maximum_rows_) ++row_;
      break;
    case 13:
      column_ = 1;
      break;
    case 0:
    case 9:
    // These draw nothing. Tab reaches this point only as the byte after an ESC that is not
    // followed by "[".
    case 12:
      break;
    default:
      PutCell(column_, row_, byte, attribute_);
      ++column_;
      // On the last two rows a wrap stays on the same row.
      if (column_ > width_) {
        column_ = 1;
        if (row_ < maximum_rows_ - 1) ++row_;
      }
      break;
  }
  // Counts rows reached here only, so a cursor-positioning sequence alone does not raise it.
  line_count_ = std::max(line_count_, row_);
}

void TextArtRenderer::PutCell(int column, int32_t row, uint8_t character, uint8_t attribute) {
  // ((row - 1) * width + column - 1) * 2: row 2, column 1 on width 80 gives 160.
  cells_.Put(static_cast<uint32_t>(((row - 1) * width_ + (column - 1)) * 2), character, attribute);
}

void RenderTextArt(VirtualScreen screen, std::string_view file_name, uint16_t width,
                   int32_t maximum_rows, int32_t& line_count, bool black_guard) {
  pc::File file;
  pc::Assign(file, file_name);
  {
    pc::NoIoChecks quiet;
    pc::Reset(file);
  }
  // If the file cannot be opened, nothing is rendered and line_count is left as it was.
  if (pc::IOResult() != 0) return;
  line_count = 0;
  XmsCells cells(screen);
  TextArtRenderer renderer(cells, width, maximum_rows, line_count, black_guard);
  std::array<uint8_t, kBlockBytes> block{};
  while (true) {
    uint16_t count = 0;
    // count receives up to 4096 bytes.
    pc::BlockRead(file, block, &count);
    for (uint16_t i = 0; i < count; ++i) {
      if (!renderer.Feed(block[i])) {
        // The end mark closes the file before the rest is read.
        pc::Close(file);
        return;
      }
    }
    // A short block or a position at the file size ends the loop, so an 8192-byte file takes two
    // reads.
    if (count < kBlockBytes || pc::FilePos(file) >= pc::FileSize(file)) break;
  }
  pc::Close(file);
}

void RenderTextArt(std::span<const uint8_t> bytes, TextArtCells& cells, uint16_t width,
                   int32_t maximum_rows, int32_t& line_count, bool black_guard) {
  // Zeroed first, so the count covers only this render.
  line_count = 0;
  TextArtRenderer renderer(cells, width, maximum_rows, line_count, black_guard);
  for (const uint8_t byte : bytes) {
    if (!renderer.Feed(byte)) return;
  }
}

}  // namespace artview

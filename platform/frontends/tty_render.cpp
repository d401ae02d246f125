#include "platform/frontends/tty_render.h"

#include <algorithm>
#include <utility>

#include "platform/composer.h"
#include "platform/cp437.h"

namespace pc {
namespace {

// Unchanged cells between two changed ones in a row are rewritten rather than jumped over when
// the jump would cost more bytes.
constexpr int kLongestRewrittenGap = 4;

std::array<Rgb24, 16> TextColours(const Vga& vga) {
  std::array<Rgb24, 16> colours{};
  for (int c = 0; c < 16; ++c) {
    const DacColour& dac = vga.dac()[static_cast<size_t>(DacEntryOfTextColour(vga, c))];
    colours[static_cast<size_t>(c)] = {Dac6To8(dac.red), Dac6To8(dac.green), Dac6To8(dac.blue)};
  }
  return colours;
}

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

void AppendMove(std::string& out, int row, int column) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, column + 1);
  out += 'H';
}

}  // namespace

void AppendColours(std::string& out, const Rgb24& foreground, const Rgb24& background) {
  // SGR 38;2 / 48;2: a 24-bit foreground, then a 24-bit background.
  for (const auto& [introducer, colour] :
       {std::pair{"\x1b[38;2;", &foreground}, std::pair{";48;2;", &background}}) {
    out += introducer;
    AppendNumber(out, colour->red);
    out += ';';
    AppendNumber(out, colour->green);
    out += ';';
    AppendNumber(out, colour->blue);
  }
  out += 'm';
}

TtyPage PageOfDisplay(const Vga& vga, int64_t frame) {
  TtyPage page;
  if (vga.mode() != 3) return page;
  const std::array<Rgb24, 16> colours = TextColours(vga);
  const uint32_t first_cell = FirstRowStartCell(vga);  // the same rows as the text dump
  for (int row = 0; row < kTtyRows; ++row) {
    for (int column = 0; column < kTtyColumns; ++column) {
      const uint32_t cell = first_cell + static_cast<uint32_t>(row * kTtyColumns + column);
      const ShownCell shown = CellAsShown(vga, cell, frame);
      page.at(row, column) = {Cp437ToUnicode(shown.character),
                              colours[static_cast<size_t>(shown.foreground)],
                              colours[static_cast<size_t>(shown.background)]};
    }
  }
  const int cursor_start = vga.crtc(0x0A) & 0x1F;
  const int cursor_end = std::min(vga.crtc(0x0B) & 0x1F, vga.max_scan_line());
  const uint32_t cursor_cell = vga.cursor_location();
  if (cursor_cell >= first_cell && cursor_cell < first_cell + kTtyColumns * kTtyRows) {
    page.cursor_row = static_cast<int>((cursor_cell - first_cell) / kTtyColumns);
    page.cursor_column = static_cast<int>((cursor_cell - first_cell) % kTtyColumns);
    page.cursor_shown = (vga.crtc(0x0A) & 0x20) == 0 && cursor_start <= cursor_end;
  }
  return page;
}

namespace {

// The bytes that bring a grid of cells from `before` (nullptr: unknown) to `now`: only the cells
// that changed, colours only where they change.
void AppendChanges(std::string& out, const TtyCell* now, const TtyCell* before, int columns,
                   int rows) {
  int at_row = -1;  // where the terminal's cursor stands; -1: unknown
  int at_column = -1;
  std::optional<TtyCell> pen;  // the colours last set
  for (int row = 0; row < rows; ++row) {
    const TtyCell* line = now + static_cast<ptrdiff_t>(row) * columns;
    const TtyCell* old_line =
        before == nullptr ? nullptr : before + static_cast<ptrdiff_t>(row) * columns;
    auto changed = [&](int c) { return old_line == nullptr || old_line[c] != line[c]; };
    int column = 0;
    while (column < columns) {
      if (!changed(column)) {
        ++column;
        continue;
      }
      // A run of changed cells, taking in short gaps of unchanged ones.
      int end = column + 1;
      while (end < columns) {
        int next = end;
        while (next < columns && !changed(next)) ++next;
        if (next == columns || next - end > kLongestRewrittenGap) break;
        end = next + 1;
      }
      if (at_row != row || at_column != column) AppendMove(out, row, column);
      for (int c = column; c < end; ++c) {
        const TtyCell& cell = line[c];
        if (!pen || pen->foreground != cell.foreground || pen->background != cell.background) {
          AppendColours(out, cell.foreground, cell.background);
          pen = cell;
        }
        AppendUtf8(out, cell.glyph);
      }
      at_row = row;
      at_column = end;
      column = end;
    }
  }
}

}  // namespace

std::string TtyRenderer::Render(const TtyPage& page) {
  if (last_ && *last_ == page) return {};
  std::string out = "\x1b[?2026h\x1b[?25l";
  if (!last_) out += "\x1b[0m";
  AppendChanges(out, page.cells.data(), last_ ? last_->cells.data() : nullptr, kTtyColumns,
                kTtyRows);
  if (page.cursor_shown) {
    AppendMove(out, page.cursor_row, page.cursor_column);
    out += "\x1b[?25h";
  }
  out += "\x1b[?2026l";
  last_ = page;
  return out;
}

TtyPicture PictureOfDisplay(const Vga& vga, int columns, int rows) {
  TtyPicture picture;
  picture.columns = std::max(0, columns);
  picture.rows = std::max(0, rows);
  picture.cells.assign(static_cast<size_t>(picture.columns) * static_cast<size_t>(picture.rows),
                       TtyCell{U'\u2580', {}, {}});
  const std::optional<GraphicsGeometry> geometry = GraphicsGeometryOf(vga.mode());
  if (!geometry) return picture;
  std::array<Rgb24, kDacEntries> colours{};
  for (int i = 0; i < kDacEntries; ++i) {
    const DacColour& dac = vga.dac()[static_cast<size_t>(i & vga.pel_mask())];
    colours[static_cast<size_t>(i)] = {Dac6To8(dac.red), Dac6To8(dac.green), Dac6To8(dac.blue)};
  }
  const std::span<const uint8_t> memory = vga.video_memory();
  auto pixel = [&](int x, int y) -> Rgb24 {
    if (x < 0 || x >= geometry->width || y >= geometry->height) return {};
    return colours[memory[static_cast<size_t>(y) * static_cast<size_t>(geometry->bytes_per_line) +
                          static_cast<size_t>(x)]];
  };
  // The middle column of the terminal shows the middle of the frame.
  const int first_x = geometry->width / 2 - picture.columns / 2;
  for (int row = 0; row < picture.rows; ++row) {
    for (int column = 0; column < picture.columns; ++column) {
      TtyCell& cell = picture.at(row, column);
      cell.foreground = pixel(first_x + column, row * 2);
      cell.background = pixel(first_x + column, row * 2 + 1);
    }
  }
  return picture;
}

std::string TtyPictureRenderer::Render(const TtyPicture& picture) {
  const bool same_size = last_ && last_->columns == picture.columns && last_->rows == picture.rows;
  if (same_size && *last_ == picture) return {};
  std::string out = "\x1b[?2026h\x1b[?25l";
  if (!same_size) out += "\x1b[0m";
  AppendChanges(out, picture.cells.data(), same_size ? last_->cells.data() : nullptr,
                picture.columns, picture.rows);
  out += "\x1b[?2026l";
  last_ = picture;
  return out;
}

}  // namespace pc

namespace pc {

std::string FinalPageText(const TtyPage& page) {
  int rows = kTtyRows;
  if (page.cursor_row >= 0) {
    rows = page.cursor_row;
    for (int column = 0; column < page.cursor_column; ++column) {
      if (page.at(page.cursor_row, column).glyph != U' ') {
        rows = page.cursor_row + 1;
        break;
      }
    }
  }
  const Rgb24 kBlack;
  std::string out;
  for (int row = 0; row < rows; ++row) {
    int end = kTtyColumns;
    while (end > 0 && page.at(row, end - 1).glyph == U' ' &&
           page.at(row, end - 1).background == kBlack) {
      --end;
    }
    std::optional<TtyCell> pen;
    for (int column = 0; column < end; ++column) {
      const TtyCell& cell = page.at(row, column);
      if (!pen || pen->foreground != cell.foreground || pen->background != cell.background) {
        AppendColours(out, cell.foreground, cell.background);
        pen = cell;
      }
      AppendUtf8(out, cell.glyph);
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace pc

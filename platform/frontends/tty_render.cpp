/*
 * Turns VGA state into terminal cells, and cells into xterm escape bytes. PageOfDisplay reads the
 * 80x25 text page, with colours from the DAC and the cursor from the CRT controller;
 * PictureOfDisplay samples a graphics frame at two pixels per cell. TtyRenderer and
 * TtyPictureRenderer each keep the last grid they emitted and pass it to AppendChanges, so only
 * changed cells are written; a new size or Invalidate drops it, and the next output is drawn
 * whole. AsWritten replaces glyphs the character set lacks, and FinalPageText writes the page once
 * more as plain coloured lines.
 */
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

// Each of the 16 text colours goes through DacEntryOfTextColour to its DAC entry, and each 6-bit
// component is widened to 8 bits.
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

// Cursor positions in the escape sequence are 1-based: row 2, column 9 gives ESC [3;10H.
void AppendMove(std::string& out, int row, int column) {
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, column + 1);
  out += 'H';
}

}  // namespace

// A 100x30 terminal gives row (30-25)/2 = 2 and column (100-80)/2 = 10. A smaller terminal gives
// negative halves, which are clamped to 0; an 81-column one gives column 0.
PagePlace PlaceOfPage(int columns, int rows) {
  return {std::max(0, (rows - kTtyRows) / 2), std::max(0, (columns - kTtyColumns) / 2)};
}

TtyPage PageOfDisplay(const Vga& vga, int64_t frame) {
  TtyPage page;
  // Any mode but 3 returns default cells with cursor_row -1, so no cursor is drawn.
  if (vga.mode() != 3) return page;
  const std::array<Rgb24, 16> colours = TextColours(vga);
  const uint32_t first_cell = FirstRowStartCell(vga);  // the same rows as the text dump
  for (int row = 0; row < kTtyRows; ++row) {
    for (int column = 0; column < kTtyColumns; ++column) {
      // Cells follow each other linearly from the first shown row: row 1, column 0 is first_cell +
      // 80.
      const uint32_t cell = first_cell + static_cast<uint32_t>(row * kTtyColumns + column);
      const ShownCell shown = CellAsShown(vga, cell, frame);
      page.at(row, column) = {Cp437ToUnicode(shown.character),
                              colours[static_cast<size_t>(shown.foreground)],
                              colours[static_cast<size_t>(shown.background)]};
    }
  }
  // The cursor's start and end lines are the low five bits of CRTC registers 0x0A and 0x0B. The
  // end line is clipped to the character's last scan line.
  const int cursor_start = vga.crtc(0x0A) & 0x1F;
  const int cursor_end = std::min(vga.crtc(0x0B) & 0x1F, vga.max_scan_line());
  const uint32_t cursor_cell = vga.cursor_location();
  // A cursor location outside the 2000 shown cells leaves the cursor at -1 and hidden.
  if (cursor_cell >= first_cell && cursor_cell < first_cell + kTtyColumns * kTtyRows) {
    page.cursor_row = static_cast<int>((cursor_cell - first_cell) / kTtyColumns);
    page.cursor_column = static_cast<int>((cursor_cell - first_cell) % kTtyColumns);
    // The cursor is drawn in its cell's foreground colour: on a cell whose foreground looks
    // like its background, nobody sees it.
    const ShownCell under = CellAsShown(vga, cursor_cell, 0);
    const bool visible_colour = colours[static_cast<size_t>(under.foreground)] !=
                                colours[static_cast<size_t>(under.background)];
    // Bit 5 of register 0x0A switches the cursor off. A start line below the end line draws
    // nothing.
    page.cursor_shown =
        (vga.crtc(0x0A) & 0x20) == 0 && cursor_start <= cursor_end && visible_colour;
    page.cursor_block = (cursor_end - cursor_start + 1) * 2 > vga.max_scan_line() + 1;
  }
  return page;
}

namespace {

// The bytes that bring a grid of cells from `before` (nullptr: unknown) to `now`: only the cells
// that changed, colours only where they change.
// A cell as it is written in the terminal's character set: a full block it has not becomes a
// space in the block's colour.
TtyCell AsWritten(const TtyCell& cell, const TerminalCharset& charset) {
  if (cell.glyph == U'\u2588' && !charset.HasGlyph(cell.glyph)) {
    return {U' ', cell.foreground, cell.foreground};
  }
  return cell;
}

// Rows are scanned for runs of changed cells. Each run is preceded by a cursor move and then
// written cell by cell, with colours emitted only where they differ from the last ones set. For
// example, changes at columns 3, 5 and 12 give one run of 3-5, which rewrites the unchanged 4,
// then a jump to 12, since the gap 6-11 exceeds kLongestRewrittenGap.
void AppendChanges(std::string& out, const TtyCell* now, const TtyCell* before, int columns,
                   int rows, const TtyOutput& output, PagePlace place = {}) {
  // The -1 starting values force a move before the first run.
  int at_row = -1;  // where the terminal's cursor stands; -1: unknown
  int at_column = -1;
  // The pen spans rows within one call, because colours set in the terminal stay set until
  // changed.
  std::optional<TtyCell> pen;  // the colours last set
  for (int row = 0; row < rows; ++row) {
    const TtyCell* line = now + static_cast<ptrdiff_t>(row) * columns;
    const TtyCell* old_line =
        before == nullptr ? nullptr : before + static_cast<ptrdiff_t>(row) * columns;
    // With no earlier grid, every cell counts as changed, so the whole grid is written.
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
        // When no changed cell remains in the row, the run ends at its last changed cell.
        if (next == columns || next - end > kLongestRewrittenGap) break;
        end = next + 1;
      }
      if (at_row != row || at_column != column) {
        AppendMove(out, place.row + row, place.column + column);
      }
      for (int c = column; c < end; ++c) {
        const TtyCell cell = AsWritten(line[c], output.charset);
        if (!pen || pen->foreground != cell.foreground || pen->background != cell.background) {
          AppendColours(out, cell.foreground, cell.background, output.colours);
          pen = cell;
        }
        output.charset.AppendGlyph(out, cell.glyph);
      }
      // The terminal's cursor now stands just past the last cell written.
      at_row = row;
      at_column = end;
      column = end;
    }
  }
}

// The terminal around the page, in the PC's black: whole rows above and below it, and the cells
// left and right of it.
void AppendMargins(std::string& out, PagePlace place, int columns, int rows, ColourDepth depth) {
  // A terminal no larger than the page in either direction has no margin. One larger in only one
  // direction still gets its margin filled.
  if (columns <= kTtyColumns && rows <= kTtyRows) return;
  AppendColours(out, Rgb24{}, Rgb24{}, depth);
  // In a 100x30 terminal at place (2, 10): rows 0-1 and 27-29 are blanked whole, and rows 2-26 get
  // 10 blanks at column 0 and 10 at column 90.
  const int right = place.column + kTtyColumns;
  for (int row = 0; row < rows; ++row) {
    const bool page_row = row >= place.row && row < place.row + kTtyRows;
    if (!page_row) {
      AppendMove(out, row, 0);
      out.append(static_cast<size_t>(columns), ' ');
      continue;
    }
    if (place.column > 0) {
      AppendMove(out, row, 0);
      out.append(static_cast<size_t>(place.column), ' ');
    }
    if (right < columns) {
      AppendMove(out, row, right);
      out.append(static_cast<size_t>(columns - right), ' ');
    }
  }
}

}  // namespace

std::string TtyRenderer::Render(const TtyPage& page, int columns, int rows) {
  // A new size moves the page's place, so the earlier grid is dropped and the page is redrawn with
  // its margins.
  if (columns != columns_ || rows != rows_) {
    columns_ = columns;
    rows_ = rows;
    last_.reset();
  }
  // An empty result tells the caller there is nothing to write.
  if (last_ && *last_ == page) return {};
  const PagePlace place = PlaceOfPage(columns, rows);
  // The update opens synchronised output and hides the cursor, so that the cursor is not seen
  // jumping between runs while cells are written.
  std::string out = "\x1b[?2026h\x1b[?25l";
  if (!last_) {
    // Resets attributes before a whole draw, since the terminal's state is unknown.
    out += "\x1b[0m";
    AppendMargins(out, place, columns, rows, output_.colours);
  }
  AppendChanges(out, page.cells.data(), last_ ? last_->cells.data() : nullptr, kTtyColumns,
                kTtyRows, output_, place);
  if (output_.cursor_shape && (!last_ || last_->cursor_block != page.cursor_block)) {
    // ESC [1 q is a blinking block and ESC [3 q a blinking underline. They are sent only when the
    // terminal takes shapes and the shape changed or the page is drawn whole.
    out += page.cursor_block ? "\x1b[1 q" : "\x1b[3 q";  // blinking, as the PC's
  }
  // A page whose cursor is hidden leaves it hidden from the start of this update.
  if (page.cursor_shown) {
    AppendMove(out, place.row + page.cursor_row, place.column + page.cursor_column);
    out += "\x1b[?25h";
  }
  out += "\x1b[?2026l";
  // The page is kept whole, so the next call can compare against it.
  last_ = page;
  return out;
}

TtyPicture PictureOfDisplay(const Vga& vga, int columns, int rows) {
  TtyPicture picture;
  // Negative sizes become 0, giving an empty picture.
  picture.columns = std::max(0, columns);
  picture.rows = std::max(0, rows);
  picture.cells.assign(static_cast<size_t>(picture.columns) * static_cast<size_t>(picture.rows),
                       TtyCell{U'\u2580', {}, {}});
  const std::optional<GraphicsGeometry> geometry = GraphicsGeometryOf(vga.mode());
  if (!geometry) return picture;
  std::array<Rgb24, kDacEntries> colours{};
  for (int i = 0; i < kDacEntries; ++i) {
    // Each DAC index is first masked by the PEL mask, so one pixel byte looks up its colour
    // directly.
    const DacColour& dac = vga.dac()[static_cast<size_t>(i & vga.pel_mask())];
    colours[static_cast<size_t>(i)] = {Dac6To8(dac.red), Dac6To8(dac.green), Dac6To8(dac.blue)};
  }
  const std::span<const uint8_t> memory = vga.video_memory();
  // A pixel outside the frame is black. The y < 0 case cannot arise, since rows start at 0.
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

std::string TtyPictureRenderer::Render(const TtyPicture& given) {
  // Without the half block, each cell shows the mean of its two pixels.
  TtyPicture halves;
  const bool whole_cells = !output_.charset.HasGlyph(U'\u2580');
  if (whole_cells) {
    halves = given;
    for (TtyCell& cell : halves.cells) {
      // The mean rounds half up: components 10 and 13 give 12.
      auto mean = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a + b + 1) / 2); };
      const Rgb24 colour = {mean(cell.foreground.red, cell.background.red),
                            mean(cell.foreground.green, cell.background.green),
                            mean(cell.foreground.blue, cell.background.blue)};
      cell = {U' ', colour, colour};
    }
  }
  const TtyPicture& picture = whole_cells ? halves : given;
  // Any change of size, or no earlier picture, draws every cell. Pictures have no margins and
  // start at the top left.
  const bool same_size = last_ && last_->columns == picture.columns && last_->rows == picture.rows;
  if (same_size && *last_ == picture) return {};
  std::string out = "\x1b[?2026h\x1b[?25l";
  if (!same_size) out += "\x1b[0m";
  AppendChanges(out, picture.cells.data(), same_size ? last_->cells.data() : nullptr,
                picture.columns, picture.rows, output_);
  out += "\x1b[?2026l";
  // What is kept is the converted picture. It is compared against the next converted one under the
  // same fixed output settings.
  last_ = picture;
  return out;
}

}  // namespace pc

namespace pc {

std::string FinalPageText(const TtyPage& page, const TtyOutput& output) {
  // With the cursor at row 5, column 0, rows 0-4 are written. A non-blank cell left of the cursor
  // at column 3 makes it 6 rows. With the cursor off the page, all 25 rows are written.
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
  std::string out;
  for (int row = 0; row < rows; ++row) {
    // The pen restarts on each row, because each line ends with an attribute reset.
    std::optional<TtyCell> pen;
    for (int column = 0; column < kTtyColumns; ++column) {
      const TtyCell cell = AsWritten(page.at(row, column), output.charset);
      if (!pen || pen->foreground != cell.foreground || pen->background != cell.background) {
        AppendColours(out, cell.foreground, cell.background, output.colours);
        pen = cell;
      }
      output.charset.AppendGlyph(out, cell.glyph);
    }
    // The reset before CR LF keeps the terminal's own colours from picking up the page's colours.
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace pc

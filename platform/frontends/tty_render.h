// The terminal's picture: the text page as cells (a CP437 glyph as Unicode, two 24-bit colours),
// and the bytes that bring an xterm-compatible terminal from one page to the next. Pure: the
// page comes from the VGA state, the bytes go to whoever writes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/frontends/terminal_caps.h"
#include "platform/frontends/terminal_charset.h"
#include "platform/vga.h"

namespace pc {

inline constexpr int kTtyColumns = 80;
inline constexpr int kTtyRows = 25;

struct TtyCell {
  char32_t glyph = U' ';
  Rgb24 foreground;
  Rgb24 background;
  friend bool operator==(const TtyCell&, const TtyCell&) = default;
};

struct TtyPage {
  std::array<TtyCell, kTtyColumns * kTtyRows> cells{};
  // Where the CRT controller's cursor location falls on the page (-1: off the page), whether the
  // cursor can be seen there (switched on and drawn in a colour other than its cell's
  // background), and its shape: a block (more than half the cell) or an underline.
  int cursor_row = -1;
  int cursor_column = -1;
  bool cursor_shown = false;
  bool cursor_block = false;
  TtyCell& at(int row, int column) {
    return cells[static_cast<size_t>(row * kTtyColumns + column)];
  }
  const TtyCell& at(int row, int column) const {
    return cells[static_cast<size_t>(row * kTtyColumns + column)];
  }
  friend bool operator==(const TtyPage&, const TtyPage&) = default;
};

// The page as the display shows it in frame `frame` (whose blink phase hides blinking
// characters): 25 rows of 80 cells from the display start rounded to whole rows, as the text
// dump has them; colours from the palette and the DAC; the cursor where the CRT controller puts
// it, unless it is switched off or off the page. A graphics mode gives a blank page.
TtyPage PageOfDisplay(const Vga& vga, int64_t frame);

// How cells are written for the terminal at hand: the colour depth, whether it takes cursor
// shapes, and its character set. A full block the set has not is written as a space in the
// block's colour, which looks the same; in a graphics picture, an upper half block the set has
// not is written as a space in the mean colour of its two pixels.
struct TtyOutput {
  ColourDepth colours = ColourDepth::k24Bit;
  bool cursor_shape = false;
  TerminalCharset charset;
};

// Where the 80x25 page stands in a terminal of columns x rows: centred both ways (the top left
// in a terminal that is not larger, or whose size is unknown).
struct PagePlace {
  int row = 0;
  int column = 0;
};
PagePlace PlaceOfPage(int columns, int rows);

// Draws pages on the terminal, each after the last. The terminal is assumed in the state this
// renderer left it (autowrap off), or, after Invalidate, unknown.
class TtyRenderer {
 public:
  TtyRenderer() = default;
  explicit TtyRenderer(TtyOutput output) : output_(std::move(output)) {}

  // The bytes that turn the last page drawn into this one in a terminal of columns x rows: only
  // the cells that changed, colours only where they change, wrapped in synchronised output.
  // Drawn whole (after Invalidate or a new size), the page comes with black margins around it
  // that fill the terminal. Empty when nothing changed. No byte of the page's content is ever a
  // control code.
  std::string Render(const TtyPage& page, int columns = kTtyColumns, int rows = kTtyRows);

  // The terminal's screen was cleared or changed: the next page is drawn whole.
  void Invalidate() { last_.reset(); }

 private:
  TtyOutput output_;
  std::optional<TtyPage> last_;
  int columns_ = 0;
  int rows_ = 0;
};

// A graphics mode's picture for a terminal of columns x rows cells: each cell an upper half
// block whose foreground is one frame pixel and background the pixel below it, so a cell is one
// pixel wide and two tall. The terminal's columns are centred on the frame (its middle column
// shows the frame's middle); its rows show the frame from the top down as far as they reach.
// What lies outside the frame is black; in a text mode the whole picture is.
struct TtyPicture {
  int columns = 0;
  int rows = 0;
  std::vector<TtyCell> cells;  // rows of columns cells
  TtyCell& at(int row, int column) {
    return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                 static_cast<size_t>(column)];
  }
  const TtyCell& at(int row, int column) const {
    return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                 static_cast<size_t>(column)];
  }
  friend bool operator==(const TtyPicture&, const TtyPicture&) = default;
};
TtyPicture PictureOfDisplay(const Vga& vga, int columns, int rows);

// Draws pictures on the terminal, each after the last, as TtyRenderer draws pages: only the
// cells that changed (all of them after a change of size or Invalidate).
class TtyPictureRenderer {
 public:
  TtyPictureRenderer() = default;
  explicit TtyPictureRenderer(TtyOutput output) : output_(std::move(output)) {}
  std::string Render(const TtyPicture& picture);
  void Invalidate() { last_.reset(); }

 private:
  TtyOutput output_;
  std::optional<TtyPicture> last_;
};

}  // namespace pc

namespace pc {

// The page as it stays in the terminal after the program: rows from the top down to the cursor's
// row (that row only when something stands left of the cursor; the whole page when the cursor is
// off it), each a whole 80-cell row in its own colours from column 1, so that it stands as a
// clean rectangle on a terminal of any colours; each line is reset to the terminal's colours and
// ended by CR LF. The shell's prompt then follows where DOS's would.
std::string FinalPageText(const TtyPage& page, const TtyOutput& output = {});

}  // namespace pc

// The terminal's picture: the text page as cells (a CP437 glyph as Unicode, two 24-bit colours),
// and the bytes that bring an xterm-compatible terminal from one page to the next. Pure: the
// page comes from the VGA state, the bytes go to whoever writes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/vga.h"

namespace pc {

inline constexpr int kTtyColumns = 80;
inline constexpr int kTtyRows = 25;

struct Rgb24 {
  uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb24&, const Rgb24&) = default;
};

struct TtyCell {
  char32_t glyph = U' ';
  Rgb24 foreground;
  Rgb24 background;
  friend bool operator==(const TtyCell&, const TtyCell&) = default;
};

struct TtyPage {
  std::array<TtyCell, kTtyColumns * kTtyRows> cells{};
  // Where the CRT controller's cursor location falls on the page (-1: off the page), and whether
  // the cursor is drawn there.
  int cursor_row = -1;
  int cursor_column = -1;
  bool cursor_shown = false;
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

// Draws pages on the terminal, each after the last. The terminal is assumed in the state this
// renderer left it (autowrap off), or, after Invalidate, unknown.
class TtyRenderer {
 public:
  // The bytes that turn the last page drawn into this one: only the cells that changed, colours
  // only where they change, wrapped in synchronised output. Empty when nothing changed. Every
  // glyph is written as UTF-8; no byte of the page's content is ever a control code.
  std::string Render(const TtyPage& page);

  // The terminal's screen was cleared or changed: the next page is drawn whole.
  void Invalidate() { last_.reset(); }

 private:
  std::optional<TtyPage> last_;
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
  std::string Render(const TtyPicture& picture);
  void Invalidate() { last_.reset(); }

 private:
  std::optional<TtyPicture> last_;
};

// SGR parameters that set the foreground and background to these colours.
void AppendColours(std::string& out, const Rgb24& foreground, const Rgb24& background);

}  // namespace pc

namespace pc {

// The page as it stays in the terminal after the program: rows from the top down to the cursor's
// row (that row only when something stands left of the cursor; the whole page when the cursor is
// off it), in colour, trailing blank cells on black left out, each line reset to the terminal's
// colours and ended by CR LF. The shell's prompt then follows where DOS's would.
std::string FinalPageText(const TtyPage& page);

}  // namespace pc

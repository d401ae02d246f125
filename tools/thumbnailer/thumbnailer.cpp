// artscene-thumbnailer: the picture a file manager shows for a piece of ANSI art, the first
// screen artview's text view shows of it, at the monitor's 4:3 shape. With --crop it draws a
// square of the screen instead: the programs' icons are made that way at build time.
//
//   artscene-thumbnailer [-s SIZE] [--crop=COLUMN,ROW,COLUMNS,ROWS] INPUT OUTPUT.png
//
// Exit status 0 with OUTPUT written; 1 when the input gives no picture (OUTPUT untouched); 2 for
// a bad command line. A run that takes longer than a few seconds is ended by an alarm, so a
// hostile file can never hold a file manager's thumbnail queue.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/checkpoints.h"
#include "tools/thumbnailer/art_picture.h"

namespace {

constexpr int kDefaultSize = 256;
constexpr int kMaxSize = 1024;
constexpr unsigned kAlarmSeconds = 10;

int Usage(const char* message) {
  std::fprintf(stderr,
               "artscene-thumbnailer: %s\n"
               "usage: artscene-thumbnailer [-s SIZE] [--crop=COLUMN,ROW,COLUMNS,ROWS] INPUT "
               "OUTPUT.png\n",
               message);
  return 2;
}

bool ParseInt(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseCrop(std::string_view text, thumbnailer::CellRect& rect) {
  int values[4] = {};
  for (int i = 0; i < 4; ++i) {
    const size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos || !ParseInt(text.substr(0, comma), values[i])) {
      return false;
    }
    text.remove_prefix(std::min(text.size(), comma + 1));
  }
  rect = {values[0], values[1], values[2], values[3]};
  return rect.column >= 0 && rect.row >= 0 && rect.columns > 0 && rect.rows > 0 &&
         rect.column + rect.columns <= 80 && rect.row + rect.rows <= 50;
}

// Writes the picture beside output and renames it over it: a reader never sees half a file.
bool WriteAtomically(const pc::RgbaImage& image, const std::string& output) {
  const std::string temporary = output + ".part" + std::to_string(getpid());
  if (!pc::WritePng(image, temporary)) {
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::remove(temporary.c_str());
    std::perror(output.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int size = kDefaultSize;
  bool crop = false;
  thumbnailer::CellRect cells;
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-s" && i + 1 < argc) {
      if (!ParseInt(argv[++i], size) || size < 1 || size > kMaxSize) {
        return Usage("-s: a size from 1 to 1024 pixels");
      }
    } else if (argument.starts_with("--crop=")) {
      if (!ParseCrop(argument.substr(7), cells)) return Usage("--crop: cells of the screen");
      crop = true;
    } else if (input.empty() && !argument.starts_with("-")) {
      input = argument;
    } else if (output.empty() && !argument.starts_with("-")) {
      output = argument;
    } else {
      return Usage("unexpected argument");
    }
  }
  if (output.empty()) return Usage("give INPUT and OUTPUT");
  alarm(kAlarmSeconds);

  pc::RgbaImage screen;
  std::string why;
  if (!thumbnailer::RenderFirstScreen(input, screen, why)) {
    std::fprintf(stderr, "artscene-thumbnailer: %s: %s\n", input.c_str(), why.c_str());
    return 1;
  }
  // The thumbnail has the monitor's 4:3 shape, its longer side the size asked for; an icon is
  // square, its cells drawn at the monitor's shape when the crop is about 12 x 5 cells.
  const pc::RgbaImage picture =
      crop ? thumbnailer::Scale(thumbnailer::CropCells(screen, cells), size, size)
           : thumbnailer::Scale(screen, size, std::max(1, size * 3 / 4));
  return WriteAtomically(picture, output) ? 0 : 1;
}

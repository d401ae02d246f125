/*
 * Renders an art file's first screen by starting an emulated PC whose C: drive is the file's
 * folder, running artview's loader and text view inside it, and composing the VGA output into an
 * RGBA picture. CropCells then cuts that picture along 9 x 16 pixel cell edges, and Scale resizes
 * it by area averaging. A file is refused before the machine starts if it is not a regular file or
 * its size is out of range.
 */
#include "tools/thumbnailer/art_picture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "artview/ansi_loader.h"
#include "artview/text_view.h"
#include "platform/host_paths.h"
#include "platform/machine.h"
#include "screen/text_screen.h"

namespace thumbnailer {
namespace {

// Pixels per text cell, so 80 x 25 cells make the 720 x 400 picture.
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;

// Draws the view's first screen of the DOS file name into text memory, as ViewAnsiText does
// before it waits for a key. False when the file cannot be opened or read.
bool DrawFirstScreen(const std::string& dos_name) {
  artview::FileReader reader;
  artview::CellBuffer buffer;
  artview::TextView view;
  if (!artview::OpenReader(reader, dos_name)) return false;
  artview::InitBuffer(buffer);
  const bool loaded = artview::LoadAnsi(reader, buffer);
  // The reader is closed before the load result is checked, so it is closed on a failed load too.
  artview::CloseReader(reader);
  if (!loaded) return false;
  screen::ClearScreen();
  artview::OpenView(view, buffer);
  artview::SetViewWindow(view, 0, 0, artview::ScreenColumns(), artview::ScreenRows());
  artview::SetViewOrigin(view, 0, 0);
  artview::DrawView(view, buffer);
  artview::FreeBuffer(buffer);
  return true;
}

}  // namespace

bool RenderFirstScreen(const std::string& host_path, pc::RgbaImage& image, std::string& why) {
  std::error_code error;
  // Resolving links first means the size check and the C: root both refer to the real file and its
  // real folder; a missing path sets error.
  const std::filesystem::path real = std::filesystem::canonical(host_path, error);
  struct stat st {};
  if (error || ::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return false;
  }
  if (st.st_size == 0 || st.st_size > kMaxArtBytes) {
    why = st.st_size == 0 ? "an empty file" : "too large for art";
    return false;
  }
  // The emulated PC sees the file's folder as C:, and nothing else.
  pc::MachineSetup setup;
  setup.dos = pc::DosSetup{};
  setup.dos.drive_roots[2] = real.parent_path().string();
  setup.dos.host_working_directory = real.parent_path().string();
  setup.xms_driver = false;
  // Turns the host path into the name DOS uses on C:. When this gives no reason, a generic one is
  // reported.
  const pc::HostArgument file = pc::MapHostArgument(real.string(), "", setup.dos);
  if (file.kind != pc::HostArgument::Kind::kFile) {
    why = file.error.empty() ? "cannot be reached" : file.error;
    return false;
  }
  pc::Machine machine(std::move(setup));
  pc::MachineScope scope(machine);
  try {
    machine.Start();
    if (!DrawFirstScreen(file.dos_argument)) {
      why = "cannot be read";
      return false;
    }
  } catch (const pc::ProgramEnd&) {
    why = "cannot be read";  // a read error ends a program with a run-time error
    return false;
  }
  // Composing happens only after a successful draw; the result is false just when composing yields
  // an empty picture.
  pc::ComposeDisplay(machine.vga(), 0, image);
  return image.width > 0 && image.height > 0;
}

pc::RgbaImage CropCells(const pc::RgbaImage& image, const CellRect& cells) {
  // For column 34, row 10, 12 columns and 5 rows on 720 x 400, this gives left 306, top 160, right
  // 414 and bottom 240, a 108 x 80 cut. Clamping right and bottom to at least left and top means a
  // rectangle past the edge gives an empty picture, never a negative size.
  const int left = std::clamp(cells.column * kCellWidth, 0, image.width);
  const int top = std::clamp(cells.row * kCellHeight, 0, image.height);
  const int right = std::clamp((cells.column + cells.columns) * kCellWidth, left, image.width);
  const int bottom = std::clamp((cells.row + cells.rows) * kCellHeight, top, image.height);
  pc::RgbaImage out;
  out.width = right - left;
  out.height = bottom - top;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    const auto from =
        image.pixels.begin() + ((static_cast<ptrdiff_t>(top) + y) * image.width + left) * 4;
    std::copy_n(from, out.width * 4,
                out.pixels.begin() + static_cast<ptrdiff_t>(y) * out.width * 4);
  }
  return out;
}

pc::RgbaImage Scale(const pc::RgbaImage& image, int width, int height) {
  pc::RgbaImage out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  // With an empty source or target, the result is the requested size filled with zero bytes.
  if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) return out;
  // Each output pixel covers [x0, x1) x [y0, y1) of the source, in source pixels.
  const double step_x = static_cast<double>(image.width) / width;
  const double step_y = static_cast<double>(image.height) / height;
  for (int y = 0; y < height; ++y) {
    const double y0 = y * step_y;
    const double y1 = y0 + step_y;
    for (int x = 0; x < width; ++x) {
      const double x0 = x * step_x;
      const double x1 = x0 + step_x;
      double sum[4] = {0, 0, 0, 0};
      double area = 0;
      // For 720 pixels scaled to 256, the step is 2.8125, so output x 1 covers [2.8125, 5.625):
      // source column 2 weighs 0.1875, columns 3 and 4 weigh 1, and column 5 weighs 0.625.
      for (int sy = static_cast<int>(y0); sy < image.height && sy < y1; ++sy) {
        const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < image.width && sx < x1; ++sx) {
          const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
          if (w <= 0) continue;
          const uint8_t* p = &image.pixels[(static_cast<size_t>(sy) * image.width + sx) * 4];
          for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
          area += w;
        }
      }
      uint8_t* q = &out.pixels[(static_cast<size_t>(y) * width + x) * 4];
      for (int c = 0; c < 4; ++c) {
        // Adding 0.5 rounds to the nearest value, and the clamp keeps floating-point error inside
        // 0 to 255.
        q[c] = area > 0 ? static_cast<uint8_t>(std::clamp(sum[c] / area + 0.5, 0.0, 255.0)) : 0;
      }
    }
  }
  return out;
}

}  // namespace thumbnailer

// ANSI art as a picture: the first screen artview's text view shows of a file, composed as the
// monitor shows it, and that picture cut and scaled.
#pragma once

#include <cstdint>
#include <string>

#include "platform/composer.h"

namespace thumbnailer {

// Files larger than this are not art a thumbnail is made of.
inline constexpr int64_t kMaxArtBytes = 4 * 1024 * 1024;

// The 720x400 picture of the text view's first screen of the host file. False with why set when
// the file is not a regular file of 1 byte to kMaxArtBytes, cannot be read, or the view fails.
bool RenderFirstScreen(const std::string& host_path, pc::RgbaImage& image, std::string& why);

// A rectangle of the picture in text cells (9 x 16 pixels each), clipped to it.
struct CellRect {
  int column = 0;
  int row = 0;
  int columns = 80;
  int rows = 25;
};
pc::RgbaImage CropCells(const pc::RgbaImage& image, const CellRect& cells);

// The picture at width x height, each pixel the area-weighted mean of what it covers.
pc::RgbaImage Scale(const pc::RgbaImage& image, int width, int height);

}  // namespace thumbnailer

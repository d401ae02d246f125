#include "platform/frontends/picture_scaler.h"

#include <algorithm>

namespace pc {
namespace {

uint32_t Mix(uint32_t a, uint32_t b, int weight) {
  if (weight == 0 || a == b) return a;
  uint32_t mixed = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int ca = static_cast<int>(a >> shift & 0xFF);
    const int cb = static_cast<int>(b >> shift & 0xFF);
    mixed |= static_cast<uint32_t>((ca * (256 - weight) + cb * weight) >> 8) << shift;
  }
  return mixed;
}

}  // namespace

// Each of the `shown` window pixels covers 1/shown of the picture's `size` pixels and takes the
// colours it covers in proportion: inside one picture pixel it is that pixel, across a border a mix
// of the two (when the window is smaller than the picture, of the first and the last it covers).
std::vector<PictureScaler::Sample> PictureScaler::Samples(int shown, int size) {
  std::vector<Sample> samples(static_cast<size_t>(std::max(shown, 0)));
  for (int i = 0; i < shown; ++i) {
    const int64_t begin = static_cast<int64_t>(i) * size * 256 / shown;  // in 256ths of a pixel
    const int64_t end = static_cast<int64_t>(i + 1) * size * 256 / shown;
    Sample& sample = samples[static_cast<size_t>(i)];
    sample.from = static_cast<int>(begin / 256);
    sample.to = static_cast<int>(std::max(begin, end - 1) / 256);
    sample.weight = sample.from == sample.to
                        ? 0
                        : static_cast<int>((end - int64_t{sample.to} * 256) * 256 / (end - begin));
  }
  return samples;
}

void PictureScaler::SetLayout(const PictureLayout& layout, int picture_width, int picture_height) {
  layout_ = layout;
  columns_ = Samples(layout.width, picture_width);
  rows_ = Samples(layout.height, picture_height);
  wide_row_[0] = wide_row_[1] = -1;
}

const std::vector<uint32_t>& PictureScaler::WideRow(const RgbaImage& picture, int row) {
  if (wide_picture_ != &picture) {
    wide_row_[0] = wide_row_[1] = -1;
    wide_picture_ = &picture;
  }
  for (int slot = 0; slot < 2; ++slot) {
    if (wide_row_[slot] == row) {
      last_slot_ = slot;
      return wide_[slot];
    }
  }
  // The other slot than the one handed out last, which the caller may still be reading.
  const int slot = 1 - last_slot_;
  std::vector<uint32_t>& wide = wide_[slot];
  wide.resize(columns_.size());
  const uint8_t* source = &picture.pixels[static_cast<size_t>(row * picture.width * 4)];
  auto rgb = [source](int x) {
    const uint8_t* p = source + x * 4;
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  };
  for (size_t x = 0; x < columns_.size(); ++x) {
    const Sample& s = columns_[x];
    wide[x] = Mix(rgb(s.from), rgb(s.to), s.weight);
  }
  wide_row_[slot] = row;
  last_slot_ = slot;
  return wide;
}

PictureScaler::Rows PictureScaler::Scale(const RgbaImage& picture, int top, int bottom,
                                         uint32_t* pixels, int pitch_pixels,
                                         const PixelLayout& format) {
  wide_picture_ = nullptr;  // the picture's rows may have changed since the last call
  Rows written{layout_.height, 0};
  for (int y = 0; y < static_cast<int>(rows_.size()); ++y) {
    const Sample& s = rows_[static_cast<size_t>(y)];
    const bool affected = (s.from >= top && s.from < bottom) || (s.to >= top && s.to < bottom);
    if (!affected) continue;
    const std::vector<uint32_t>& upper = WideRow(picture, s.from);
    const std::vector<uint32_t>* lower = s.weight != 0 ? &WideRow(picture, s.to) : nullptr;
    uint32_t* out = pixels + static_cast<ptrdiff_t>(layout_.y + y) * pitch_pixels + layout_.x;
    for (size_t x = 0; x < upper.size(); ++x) {
      const uint32_t c = lower != nullptr ? Mix(upper[x], (*lower)[x], s.weight) : upper[x];
      out[x] = (c >> 16 & 0xFF) << format.red_shift | (c >> 8 & 0xFF) << format.green_shift |
               (c & 0xFF) << format.blue_shift | format.opaque;
    }
    written.first = std::min(written.first, y);
    written.last = std::max(written.last, y + 1);
  }
  if (written.first >= written.last) return {};
  return {layout_.y + written.first, layout_.y + written.last};
}

}  // namespace pc

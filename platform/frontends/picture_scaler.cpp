#include "platform/frontends/picture_scaler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {
namespace {

// (a * (256 - weight) + b * weight) / 256 in each of the three low bytes, two at a time: the
// products of the outer bytes stay apart (each below 2^16), so one multiply serves both.
inline uint32_t Mix(uint32_t a, uint32_t b, int weight) {
  if (weight == 0 || a == b) return a;
  const auto keep = static_cast<uint32_t>(256 - weight);
  const auto take = static_cast<uint32_t>(weight);
  const uint32_t outer = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * take) >> 8 & 0xFF00FF;
  const uint32_t middle = ((a & 0x00FF00) * keep + (b & 0x00FF00) * take) >> 8 & 0x00FF00;
  return outer | middle;
}

// A picture pixel as it lies in memory (red, green, blue, alpha bytes), without its alpha, as
// 0x00BBGGRR.
inline uint32_t PicturePixel(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16;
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
  picture_height_ = std::max(picture_height, 0);
  const size_t rows_kept = keep_all_ ? static_cast<size_t>(picture_height_) : 2;
  wide_.assign(columns_.size() * rows_kept, 0);
  wide_kept_.assign(keep_all_ ? rows_kept : 0, 0);
  slot_row_[0] = slot_row_[1] = -1;
}

const uint32_t* PictureScaler::WideRow(const RgbaImage& picture, int row) {
  uint32_t* wide = nullptr;
  if (keep_all_) {
    wide = wide_.data() + static_cast<size_t>(row) * columns_.size();
    if (wide_kept_[static_cast<size_t>(row)] != 0) return wide;
    wide_kept_[static_cast<size_t>(row)] = 1;
  } else {
    for (int slot = 0; slot < 2; ++slot) {
      if (slot_row_[slot] == row) {
        last_slot_ = slot;
        return wide_.data() + static_cast<size_t>(slot) * columns_.size();
      }
    }
    // The other slot than the one handed out last, which the caller may still be reading.
    last_slot_ = 1 - last_slot_;
    slot_row_[last_slot_] = row;
    wide = wide_.data() + static_cast<size_t>(last_slot_) * columns_.size();
  }
  const uint8_t* source = &picture.pixels[static_cast<size_t>(row * picture.width * 4)];
  const PixelLayout& f = format_;
  for (size_t x = 0; x < columns_.size(); ++x) {
    const Sample& s = columns_[x];
    const uint32_t c =
        Mix(PicturePixel(source + s.from * 4), PicturePixel(source + s.to * 4), s.weight);
    wide[x] = (c & 0xFF) << f.red_shift | (c >> 8 & 0xFF) << f.green_shift |
              (c >> 16 & 0xFF) << f.blue_shift | f.opaque;
  }
  return wide;
}

namespace {

// out = (upper * (256 - weight) + lower * weight) / 256, byte by byte: the same sums as Mix for
// each colour, and the alpha bits of two opaque pixels stay as they are.
void MixBytes(const uint8_t* upper, const uint8_t* lower, int weight, uint8_t* out, size_t bytes) {
  const auto keep = static_cast<uint16_t>(256 - weight);
  const auto take = static_cast<uint16_t>(weight);
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i keep8 = _mm_set1_epi16(static_cast<short>(keep));
  const __m128i take8 = _mm_set1_epi16(static_cast<short>(take));
  for (; i + 16 <= bytes; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    const __m128i low =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keep8),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), take8)),
                       8);
    const __m128i high =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keep8),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), take8)),
                       8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < bytes; ++i) {
    out[i] = static_cast<uint8_t>(static_cast<uint16_t>(upper[i] * keep + lower[i] * take) >> 8);
  }
}

}  // namespace

void PictureScaler::WriteRow(const RgbaImage& picture, int y, uint32_t* pixels, int pitch_pixels,
                             const PixelLayout& format) {
  if (format.red_shift != format_.red_shift || format.green_shift != format_.green_shift ||
      format.blue_shift != format_.blue_shift || format.opaque != format_.opaque) {
    format_ = format;  // the rows kept are in the window's pixel order: another order, anew
    Forget(0, static_cast<int>(wide_kept_.size()));
  }
  const Sample& s = rows_[static_cast<size_t>(y)];
  const size_t width = columns_.size();
  uint32_t* out = pixels + static_cast<ptrdiff_t>(layout_.y + y) * pitch_pixels + layout_.x;
  const uint32_t* upper = WideRow(picture, s.from);
  if (s.weight == 0) {
    std::memcpy(out, upper, width * sizeof(uint32_t));
    return;
  }
  MixBytes(reinterpret_cast<const uint8_t*>(upper),
           reinterpret_cast<const uint8_t*>(WideRow(picture, s.to)), s.weight,
           reinterpret_cast<uint8_t*>(out), width * sizeof(uint32_t));
}

PictureScaler::Rows PictureScaler::Scale(const RgbaImage& picture, int top, int bottom,
                                         uint32_t* pixels, int pitch_pixels,
                                         const PixelLayout& format) {
  Forget(top, bottom);
  Rows written{layout_.height, 0};
  for (int y = 0; y < static_cast<int>(rows_.size()); ++y) {
    const Sample& s = rows_[static_cast<size_t>(y)];
    const bool affected = (s.from >= top && s.from < bottom) || (s.to >= top && s.to < bottom);
    if (!affected) continue;
    WriteRow(picture, y, pixels, pitch_pixels, format);
    written.first = std::min(written.first, y);
    written.last = std::max(written.last, y + 1);
  }
  if (written.first >= written.last) return {};
  return {layout_.y + written.first, layout_.y + written.last};
}

void PictureScaler::Forget(int top, int bottom) {
  for (int& row : slot_row_) {
    if (row >= top && row < bottom) row = -1;
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, static_cast<int>(wide_kept_.size()));
  for (int row = top; row < bottom; ++row) wide_kept_[static_cast<size_t>(row)] = 0;
}

void PictureScaler::Scroll(int lines) {
  if (lines == 0) return;
  if (!keep_all_) {
    // The first scroll: from now on every row is kept, so that the next ones move them.
    keep_all_ = true;
    wide_.assign(columns_.size() * static_cast<size_t>(picture_height_), 0);
    wide_kept_.assign(static_cast<size_t>(picture_height_), 0);
    return;
  }
  const int height = static_cast<int>(wide_kept_.size());
  if (lines >= height || -lines >= height) {
    Forget(0, height);
    return;
  }
  const size_t width = columns_.size();
  const auto moved = static_cast<size_t>(height - std::abs(lines));
  if (lines > 0) {
    std::memmove(wide_.data(), wide_.data() + static_cast<size_t>(lines) * width,
                 moved * width * sizeof(uint32_t));
    std::memmove(wide_kept_.data(), wide_kept_.data() + lines, moved);
    Forget(height - lines, height);
  } else {
    std::memmove(wide_.data() + static_cast<size_t>(-lines) * width, wide_.data(),
                 moved * width * sizeof(uint32_t));
    std::memmove(wide_kept_.data() - lines, wide_kept_.data(), moved);
    Forget(0, -lines);
  }
}

PictureScaler::Rows PictureScaler::Redraw(const RgbaImage& picture, uint32_t* pixels,
                                          int pitch_pixels, const PixelLayout& format) {
  for (int y = 0; y < static_cast<int>(rows_.size()); ++y) {
    WriteRow(picture, y, pixels, pitch_pixels, format);
  }
  if (rows_.empty()) return {};
  return {layout_.y, layout_.y + static_cast<int>(rows_.size())};
}

}  // namespace pc

/*
 * Records the display into animated GIF files. Each frame, CaptureDisplayState reduces the VGA
 * state to bytes so that an unchanged picture is spotted cheaply; a changed one is copied into a
 * private Vga and added to a GifTimeline at its time in centiseconds. The timeline's callback
 * composes the copy and passes it to GifFileWriter, which holds one picture back so repeats only
 * lengthen it, then encodes just the rectangle that changed against its canvas, picking the global
 * or a local colour table and transparency. giflib's bytes are buffered, written to a
 * ReplacingFile and committed or abandoned; a mode change starts a numbered file.
 */
#include "platform/gif_recorder.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/composer.h"
#include "platform/dos/safe_file.h"
#include "platform/frame_clock.h"

namespace pc {
namespace {

constexpr int kCrtcRegisters = 0x19;
constexpr int kAttributeRegisters = 0x15;
// Each text cell takes two bytes: a character and its attribute.
constexpr uint32_t kTextCells = kTextMemoryBytes / 2;

// Whether a cell the display shows has the blink bit: only then does the blink phase matter.
bool BlinkingCellShown(const Vga& vga) {
  const int char_height = vga.max_scan_line() + 1;
  // The rows of 400 scan lines, one more for a smooth scroll's partial row at the bottom.
  const uint32_t rows = (400u + static_cast<uint32_t>(char_height) - 1) / char_height + 1;
  const uint32_t first = vga.latches().start_address;
  const uint32_t end = std::min(first + rows * 80, kTextCells);
  const auto& memory = vga.text_segment();
  for (uint32_t cell = first; cell < end; ++cell) {
    // Bit 7 of the attribute byte, at the cell's odd offset, is the blink bit.
    if ((memory[cell * 2 + 1] & 0x80) != 0) return true;
  }
  return false;
}

// Everything the composed picture depends on, as bytes: equal states give equal pictures.
void CaptureDisplayState(const Vga& vga, int64_t frame, std::vector<uint8_t>& state) {
  // The vector is cleared and refilled, so one buffer is reused across frames.
  state.clear();
  state.push_back(static_cast<uint8_t>(vga.mode() >> 8));
  state.push_back(static_cast<uint8_t>(vga.mode() & 0xFF));
  state.push_back(vga.pel_mask());
  for (int i = 0; i < kCrtcRegisters; ++i) state.push_back(vga.crtc(i));
  for (int i = 0; i < kAttributeRegisters; ++i) state.push_back(vga.attribute(i));
  const DisplayLatches& latches = vga.latches();
  state.push_back(static_cast<uint8_t>(latches.start_address >> 8));
  state.push_back(static_cast<uint8_t>(latches.start_address & 0xFF));
  state.push_back(latches.preset_row_scan);
  // As the composer draws it: switched on, and a start line not below the end line.
  const int cursor_start = vga.crtc(0x0A) & 0x1F;
  const int cursor_end = std::min(vga.crtc(0x0B) & 0x1F, vga.max_scan_line());
  const bool text = vga.text_mode();
  const bool cursor_on = text && (vga.crtc(0x0A) & 0x20) == 0 && cursor_start <= cursor_end;
  const bool blinking = text && vga.blink_enabled() && BlinkingCellShown(vga);
  // The blink phase flips every 16 frames, and the cursor's every 8. Writing 2 when the phase
  // cannot show makes frames that differ only in phase compare equal.
  state.push_back(blinking ? static_cast<uint8_t>((frame / 16) % 2) : uint8_t{2});
  state.push_back(cursor_on ? static_cast<uint8_t>((frame / 8) % 2) : uint8_t{2});
  for (const DacColour& colour : vga.dac()) {
    state.push_back(colour.red);
    state.push_back(colour.green);
    state.push_back(colour.blue);
  }
  // Only the first bytes_per_line x height bytes of video memory are shown. Font and text memory
  // are left out, so changes there do not count.
  if (const std::optional<GraphicsGeometry> graphics = GraphicsGeometryOf(vga.mode())) {
    // A graphics picture depends on its pixels and the DAC alone.
    const auto shown = vga.video_memory().first(static_cast<size_t>(graphics->bytes_per_line) *
                                                static_cast<size_t>(graphics->height));
    state.insert(state.end(), shown.begin(), shown.end());
    return;
  }
  state.insert(state.end(), vga.font().begin(), vga.font().end());
  const auto& memory = vga.text_segment();
  state.insert(state.end(), memory.begin(), memory.begin() + kTextMemoryBytes);
}

namespace fs = std::filesystem;

// 10 ms are one centisecond, the unit of GIF frame delays.
constexpr int64_t kNsPerCs = 10 * kNsPerMs;
// Output is handed to write() in pieces of this size.
constexpr size_t kFlushBytes = 64 * 1024;
// Every colour the composer makes is a DAC colour, 6 bits a component scaled to 8: the top six
// bits of each component name it exactly.
constexpr size_t kColourKeys = size_t{1} << 18;
// A small rectangle (a cursor, a blinking word) costs more in a colour table of its own than in
// the file's wider codes.
constexpr int64_t kSmallRectPixels = 4096;

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// memcpy reads four bytes at any alignment.
uint32_t Load(const uint8_t* bytes) {
  uint32_t pixel = 0;
  std::memcpy(&pixel, bytes, 4);
  return pixel;
}

uint32_t PixelAt(const RgbaImage& image, int x, int y) {
  return Load(&image.pixels[(static_cast<size_t>(y) * image.width + x) * 4]);
}

// Builds an 18-bit key from the top six bits of bytes 0-2; byte 3 is ignored. Bytes 0xFC, 0x00,
// 0x04 give 63<<12 | 0<<6 | 1.
uint32_t KeyOf(uint32_t pixel) {
  uint8_t bytes[4];
  std::memcpy(bytes, &pixel, 4);
  return static_cast<uint32_t>(bytes[0] >> 2) << 12 | static_cast<uint32_t>(bytes[1] >> 2) << 6 |
         static_cast<uint32_t>(bytes[2] >> 2);
}

GifColorType ColourOf(uint32_t pixel) {
  uint8_t bytes[4];
  std::memcpy(bytes, &pixel, 4);
  return GifColorType{bytes[0], bytes[1], bytes[2]};
}

// The smallest GIF colour table (a power of two, at least 2) with room for count entries.
int TableBits(int count) {
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  return bits;
}

// The bounding rectangle of the pixels that differ; empty when none does.
Rect ChangedRect(const RgbaImage& before, const RgbaImage& after) {
  const size_t row_bytes = static_cast<size_t>(after.width) * 4;
  auto row_differs = [&](int y) {
    const size_t at = static_cast<size_t>(y) * row_bytes;
    return std::memcmp(&before.pixels[at], &after.pixels[at], row_bytes) != 0;
  };
  int top = 0;
  int bottom = after.height;
  while (top < bottom && !row_differs(top)) ++top;
  while (bottom > top && !row_differs(bottom - 1)) --bottom;
  if (top == bottom) return {};
  int left = after.width;
  int right = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < left; ++x) {
      if (PixelAt(before, x, y) != PixelAt(after, x, y)) {
        left = x;
        break;
      }
    }
    for (int x = after.width - 1; x >= right; --x) {
      if (PixelAt(before, x, y) != PixelAt(after, x, y)) {
        right = x + 1;
        break;
      }
    }
  }
  return {left, top, right - left, bottom - top};
}

// A colour table: colours in the order first met, looked up by colour key.
class Palette {
 public:
  // index_ maps every colour key to its table index, or -1.
  Palette() : index_(kColourKeys, -1) {}

  void Clear() {
    // Only the keys in use are reset, which is far less work than refilling all 2^18 entries.
    for (uint32_t key : keys_) index_[key] = -1;
    keys_.clear();
    colours_.clear();
  }
  // The colour's index, added when new; -1 when the table is full.
  int Add(uint32_t pixel) {
    const uint32_t key = KeyOf(pixel);
    if (index_[key] >= 0) return index_[key];
    // Pixels with the same key share one entry, holding the first such pixel's exact colour.
    if (colours_.size() >= kDacEntries) return -1;
    index_[key] = static_cast<int16_t>(colours_.size());
    keys_.push_back(key);
    colours_.push_back(ColourOf(pixel));
    return index_[key];
  }
  int Find(uint32_t pixel) const { return index_[KeyOf(pixel)]; }
  int size() const { return static_cast<int>(colours_.size()); }

  // As giflib takes it, with room for `extra` more entries (a transparent one).
  ColorMapObject* MakeMap(int extra) const {
    // The table is padded with black up to a power of two, as GIF tables must be.
    const int bits = TableBits(size() + extra);
    std::vector<GifColorType> colours(static_cast<size_t>(1) << bits, GifColorType{0, 0, 0});
    std::copy(colours_.begin(), colours_.end(), colours.begin());
    return GifMakeMapObject(1 << bits, colours.data());
  }

 private:
  std::vector<int16_t> index_;
  std::vector<uint32_t> keys_;
  std::vector<GifColorType> colours_;
};

}  // namespace

// ---- GifFileWriter --------------------------------------------------------------------------

struct GifFileWriter::State {
  ReplacingFile file;
  GifFileType* gif = nullptr;
  // An errno value, kept through close so error() can report it.
  int error = 0;
  // Once set, every later write and encode step does nothing and reports failure.
  bool failed = false;
  // Set while abandoning: Output swallows giflib's closing bytes, so nothing more reaches the
  // file.
  bool discarding = false;
  std::vector<uint8_t> buffer;
  bool screen_written = false;
  RgbaImage canvas;  // what the file shows after its frames so far
  Palette global;
  // The global table's slot after its last colour, or -1 when the table is full.
  int global_transparent = -1;
  int global_bits = 8;
  Palette local;
  std::vector<GifPixelType> row;
  RgbaImage held;  // the latest picture, not encoded yet
  int64_t held_delay_cs = 0;
  bool has_held = false;

  // Loops over partial writes and retries on EINTR. A write of 0 bytes counts as EIO. The buffer
  // is emptied even on failure.
  bool Flush() {
    size_t done = 0;
    while (!failed && done < buffer.size()) {
      const ssize_t written = ::write(file.fd(), buffer.data() + done, buffer.size() - done);
      if (written > 0) {
        done += static_cast<size_t>(written);
      } else if (!(written < 0 && errno == EINTR)) {
        error = written < 0 ? errno : EIO;
        failed = true;
      }
    }
    buffer.clear();
    return !failed;
  }

  // giflib's write callback. Returning less than length reports failure to giflib.
  static int Output(GifFileType* gif, const GifByteType* data, int length) {
    State& state = *static_cast<State*>(gif->UserData);
    if (state.discarding) return length;
    if (state.failed || length < 0) return 0;
    state.buffer.insert(state.buffer.end(), data, data + length);
    if (state.buffer.size() >= kFlushBytes && !state.Flush()) return 0;
    return length;
  }

  // Keeps the first error recorded, using EIO when none was. It returns false so that callers can
  // return it directly.
  bool GifFailed() {
    if (!failed) {
      failed = true;
      error = error != 0 ? error : EIO;
    }
    return false;
  }

  bool WriteScreen(const RgbaImage& picture) {
    const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
    for (size_t i = 0; i < pixels; ++i) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, &picture.pixels[i * 4], 4);
      global.Add(pixel);
    }
    // With 5 colours, slot 5 is kept for transparency, and the table has TableBits(6) = 3 bits, so
    // 8 entries.
    global_transparent = global.size() < kDacEntries ? global.size() : -1;
    ColorMapObject* map = global.MakeMap(global_transparent >= 0 ? 1 : 0);
    global_bits = map != nullptr ? map->BitsPerPixel : 8;
    // The GIF89 format is needed for the extensions written after this.
    EGifSetGifVersion(gif, true);
    const bool ok = map != nullptr &&
                    EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok) return GifFailed();
    // Played in a loop, as animated pictures on the web are.
    static const GifByteType kLoopName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block 1 with a loop count of 0, which the looping extension treats as repeating forever.
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, sizeof kLoopName, kLoopName) != GIF_OK ||
        EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) != GIF_OK ||
        EGifPutExtensionTrailer(gif) != GIF_OK) {
      return GifFailed();
    }
    canvas.width = picture.width;
    canvas.height = picture.height;
    screen_written = true;
    return true;
  }

  // The latest picture waits to be encoded: an identical one after it only lengthens it.
  bool Write(RgbaImage& picture, int64_t delay_cs) {
    if (failed) return false;
    if (has_held && held.width == picture.width && held.height == picture.height &&
        held.pixels == picture.pixels) {
      held_delay_cs += delay_cs;
      return true;
    }
    if (has_held && !Encode(held, held_delay_cs)) return false;
    std::swap(held, picture);
    held_delay_cs = delay_cs;
    has_held = true;
    return true;
  }

  bool EncodeHeld() {
    // With nothing held, only an earlier failure is reported.
    if (!has_held) return !failed;
    has_held = false;
    return Encode(held, held_delay_cs);
  }

  // Encodes picture as the next frame; it becomes the canvas (and picture holds the old one).
  bool Encode(RgbaImage& picture, int64_t delay_cs) {
    if (failed) return false;
    const bool first = !screen_written;
    if (first && !WriteScreen(picture)) return false;
    if (picture.width != canvas.width || picture.height != canvas.height) {
      error = EINVAL;  // one size per file
      return GifFailed();
    }
    Rect rect = first ? Rect{0, 0, picture.width, picture.height} : ChangedRect(canvas, picture);
    // A frame is still written, so its delay lasts in the file.
    if (rect.width == 0) rect = {0, 0, 1, 1};  // nothing changed: the frame only lasts
    const size_t rect_bytes = static_cast<size_t>(rect.width) * 4;
    auto row_of = [&rect](const RgbaImage& image, int y) {
      return &image.pixels[(static_cast<size_t>(y) * image.width + rect.left) * 4];
    };

    // The rectangle's colours, and whether making its unchanged pixels transparent gives longer
    // runs of one value (what LZW codes best).
    local.Clear();
    int64_t unchanged = 0;
    int64_t runs_opaque = 0;
    int64_t runs_transparent = 0;
    bool all_in_global = true;
    // Starting from the complement of the first pixel makes that pixel count as a colour change.
    uint32_t previous = ~Load(row_of(picture, rect.top));
    bool previous_kept = false;
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
      const uint8_t* now = row_of(picture, y);
      const uint8_t* before = first ? now : row_of(canvas, y);
      const bool row_kept = !first && std::memcmp(now, before, rect_bytes) == 0;
      for (size_t at = 0; at < rect_bytes; at += 4) {
        const uint32_t pixel = Load(now + at);
        const bool changed = pixel != previous;
        if (changed) {
          const int colours = local.size();
          local.Add(pixel);
          // all_in_global turns false as soon as a colour new to the local table is missing from
          // the global one.
          if (local.size() != colours && global.Find(pixel) < 0) all_in_global = false;
        }
        const bool kept = row_kept || (!first && Load(before + at) == pixel);
        unchanged += kept ? 1 : 0;
        runs_opaque += changed ? 1 : 0;
        // Counts runs for each encoding. With the old row A B C X and the new A B C D, keeping
        // unchanged pixels as transparent gives runs T T T F, which is 2 runs, against 4 colour
        // runs. Transparency wins.
        runs_transparent += kept != previous_kept || (!kept && changed) ? 1 : 0;
        previous = pixel;
        previous_kept = kept;
      }
    }
    const bool transparent =
        unchanged > 0 && local.size() < kDacEntries && runs_transparent < runs_opaque;

    // The file's colour table where it holds them all, else one of the frame's own.
    const int local_bits = TableBits(local.size() + (transparent ? 1 : 0));
    const int64_t rect_pixels = int64_t{rect.width} * rect.height;
    // The global table needs every colour and, when transparency is used, its own slot. It is
    // chosen when its codes are no wider than a local table's, or when the rectangle is small,
    // such as a 640-pixel cursor.
    const bool use_global = all_in_global && (!transparent || global_transparent >= 0) &&
                            (global_bits <= local_bits || rect_pixels < kSmallRectPixels);
    const Palette& palette = use_global ? global : local;
    // In a local table, the transparent slot follows its colours, which is why MakeMap gets one
    // extra entry.
    const int transparent_index =
        transparent ? (use_global ? global_transparent : local.size()) : NO_TRANSPARENT_COLOR;

    GraphicsControlBlock control{};
    // Frames stay on screen, so each later frame draws only its changes over the canvas.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // The delay field has 16 bits, so delays over 65535 centiseconds are cut to that.
    control.DelayTime = static_cast<int>(std::min<int64_t>(delay_cs, 0xFFFF));
    control.TransparentColor = transparent_index;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_OK) {
      return GifFailed();
    }
    // No map means the frame uses the global table.
    ColorMapObject* map = use_global ? nullptr : local.MakeMap(transparent ? 1 : 0);
    if (!use_global && map == nullptr) return GifFailed();
    if (map == nullptr && gif->Image.ColorMap != nullptr) {
      // giflib 5.2.1 forgets the previous frame's own colour table here without freeing it.
      GifFreeMapObject(gif->Image.ColorMap);
      gif->Image.ColorMap = nullptr;
    }
    const bool described =
        EGifPutImageDesc(gif, rect.left, rect.top, rect.width, rect.height, false, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!described) return GifFailed();
    row.resize(static_cast<size_t>(rect.width));
    uint32_t last_pixel = 0;
    int last_index = -1;
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
      const uint8_t* now = row_of(picture, y);
      const uint8_t* before = first ? now : row_of(canvas, y);
      for (size_t at = 0, x = 0; at < rect_bytes; at += 4, ++x) {
        const uint32_t pixel = Load(now + at);
        // The table lookup is redone only when the colour changes along the rows.
        if (last_index < 0 || pixel != last_pixel) {
          last_pixel = pixel;
          last_index = std::max(palette.Find(pixel), 0);  // every colour is there
        }
        const bool kept = transparent && Load(before + at) == pixel;
        row[x] = static_cast<GifPixelType>(kept ? transparent_index : last_index);
      }
      if (EGifPutLine(gif, row.data(), rect.width) != GIF_OK) return GifFailed();
    }
    canvas.pixels.swap(picture.pixels);
    return !failed;
  }
};

GifFileWriter::GifFileWriter() = default;

GifFileWriter::~GifFileWriter() {
  Abandon();
}

int GifFileWriter::Open(const fs::path& path) {
  // Any file still open is dropped first. state_ is set only after both steps succeed, so a failed
  // Open leaves the writer closed.
  Abandon();
  auto state = std::make_unique<State>();
  if (const int error = state->file.Open(path); error != 0) return error;
  int gif_error = 0;
  state->gif = EGifOpen(state.get(), &State::Output, &gif_error);
  // A null handle from EGifOpen is reported as ENOMEM.
  if (state->gif == nullptr) return ENOMEM;
  state_ = std::move(state);
  return 0;
}

bool GifFileWriter::is_open() const {
  return state_ != nullptr;
}

bool GifFileWriter::Write(RgbaImage& picture, int64_t delay_cs) {
  return state_ != nullptr && state_->Write(picture, delay_cs);
}

bool GifFileWriter::Commit() {
  if (state_ == nullptr) return false;
  State& state = *state_;
  // A failure while encoding is recorded in failed, which the checks below read.
  state.EncodeHeld();
  int gif_error = 0;
  const bool closed = EGifCloseFile(state.gif, &gif_error) == GIF_OK;
  // The handle is cleared so that Abandon cannot close it a second time.
  state.gif = nullptr;
  if (!closed) state.GifFailed();
  // The rest of the buffer is written before the file is committed. A file with no screen
  // description fails with EINVAL.
  if (state.screen_written && state.Flush()) {
    if (const int error = state.file.Commit(); error != 0) {
      state.error = error;
      state.failed = true;
    }
  } else if (!state.screen_written && !state.failed) {
    state.error = EINVAL;  // a file without a single picture is no GIF
    state.failed = true;
  }
  const bool ok = !state.failed;
  if (!ok) state.file.Abandon();
  // The error is kept past state_.reset() so that error() can still report it.
  error_after_close_ = state.error;
  state_.reset();
  return ok;
}

void GifFileWriter::Abandon() {
  if (state_ == nullptr) return;
  error_after_close_ = state_->error;
  if (state_->gif != nullptr) {
    state_->discarding = true;
    int gif_error = 0;
    // The handle is closed while discarding, so its trailer never reaches the file.
    EGifCloseFile(state_->gif, &gif_error);
  }
  state_->file.Abandon();
  state_.reset();
}

int GifFileWriter::error() const {
  return state_ != nullptr ? state_->error : error_after_close_;
}

// ---- GifRecorder ----------------------------------------------------------------------------

void CopyDisplay(const Vga& from, Vga& to) {
  to.set_mode(from.mode());
  for (int i = 0; i < 0x19; ++i) to.set_crtc(i, from.crtc(i));
  for (int i = 0; i < 0x15; ++i) to.set_attribute(i, from.attribute(i));
  to.set_latches(from.latches());
  // The PEL mask is set by writing its port, 0x3C6.
  to.Out(0x3C6, from.pel_mask());
  to.dac() = from.dac();
  if (const std::optional<GraphicsGeometry> graphics = GraphicsGeometryOf(from.mode())) {
    const size_t shown = std::min(
        static_cast<size_t>(graphics->bytes_per_line) * static_cast<size_t>(graphics->height),
        from.video_memory().size());
    std::copy_n(from.video_memory().begin(), shown, to.video_memory().begin());
    return;
  }
  to.font() = from.font();
  std::copy_n(from.text_segment().begin(), kTextMemoryBytes, to.text_segment().begin());
}

GifRecorder::GifRecorder(fs::path path) : path_(std::move(path)) {}

GifRecorder::~GifRecorder() = default;

fs::path GifRecorder::PathOfFile(const fs::path& path, int n) {
  // "rec.gif" with n 3 gives "rec-3.gif". The first file, n 1, uses the path unchanged.
  if (n <= 1) return path;
  fs::path numbered = path;
  numbered.replace_filename(path.stem().string() + "-" + std::to_string(n) +
                            path.extension().string());
  return numbered;
}

bool GifRecorder::Open(std::string& error) {
  std::error_code ignored;
  // An empty file name or a directory is rejected with EISDIR before any file is opened.
  if (path_.filename().empty() || fs::is_directory(path_, ignored)) {
    error = "cannot write " + path_.string() + ": " + std::strerror(EISDIR);
    return false;
  }
  if (const int code = writer_.Open(path_); code != 0) {
    error = "cannot write " + path_.string() + ": " + std::strerror(code);
    return false;
  }
  return true;
}

int64_t GifRecorder::CentisecondsAt(int64_t time_ns) const {
  // Rounds to the nearest centisecond: 15 ms gives (15e6 + 5e6) / 1e7 = 2, and 14 ms gives 1.
  return (time_ns - file_start_ns_ + kNsPerCs / 2) / kNsPerCs;
}

void GifRecorder::Frame(const Vga& vga, int64_t frame, int64_t time_ns) {
  // After a failure, or before a successful Open, frames are ignored.
  if (failed_ || !writer_.is_open()) return;
  Take(vga, frame, time_ns);
}

bool GifRecorder::Finish(const Vga& vga, int64_t frame, int64_t time_ns) {
  if (failed_ || !writer_.is_open()) return false;
  Take(vga, frame, time_ns);
  // The file ends at the last time seen, which was just clamped in Take.
  if (!failed_) EndFile(last_time_ns_);
  return !failed_;
}

void GifRecorder::Take(const Vga& vga, int64_t frame, int64_t time_ns) {
  // Time is kept from going backwards, so no frame gets a negative delay.
  time_ns = std::max(time_ns, last_time_ns_);
  last_time_ns_ = time_ns;
  CaptureDisplayState(vga, frame, shot_.state);
  if (timeline_) {
    if (shot_.state == timeline_->latest()->state) return;  // the same picture goes on
    // The old file ends at this frame's time, and the new file starts with it.
    if (vga.mode() != file_mode_) {
      // GIF fixes the picture's size in its header: another mode goes on in the next file.
      EndFile(time_ns);
      if (failed_) return;
      ++file_number_;
      if (const int code = writer_.Open(PathOfFile(path_, file_number_)); code != 0) {
        std::fprintf(stderr, "platform: the recording stops: cannot write %s: %s\n",
                     PathOfFile(path_, file_number_).c_str(), std::strerror(code));
        failed_ = true;
        return;
      }
    }
  }
  // There is no timeline on the first frame or after a mode change, so this frame starts the file
  // at 0 centiseconds.
  if (!timeline_) StartFile(time_ns);
  file_mode_ = vga.mode();
  // The private Vga is created once and reused for every later frame.
  if (!shot_.display) shot_.display = std::make_unique<Vga>();
  CopyDisplay(vga, *shot_.display);
  shot_.frame = frame;
  timeline_->Add(shot_, CentisecondsAt(time_ns));
}

void GifRecorder::StartFile(int64_t time_ns) {
  file_start_ns_ = time_ns;
  timeline_ = std::make_unique<GifTimeline<Shot>>(
      [this](const Shot& shot, int64_t delay_cs) {
        if (failed_) return;
        ComposeDisplay(*shot.display, shot.frame, image_);
        if (!writer_.Write(image_, delay_cs)) Fail();
      },
      [](const Shot& a, const Shot& b) { return a.state == b.state; });
}

void GifRecorder::EndFile(int64_t time_ns) {
  // Ending the timeline at this time gives the last picture its duration before the file is
  // committed.
  if (timeline_) timeline_->End(CentisecondsAt(time_ns));
  timeline_.reset();
  if (!failed_ && !writer_.Commit()) Fail();
}

void GifRecorder::Fail() {
  // Reports the current numbered file, using EIO when the writer recorded no error, then discards
  // that file.
  const fs::path path = PathOfFile(path_, file_number_);
  const int code = writer_.error();
  std::fprintf(stderr, "platform: the recording stops: cannot write %s: %s\n", path.c_str(),
               std::strerror(code != 0 ? code : EIO));
  writer_.Abandon();
  failed_ = true;
}

// ---- StopSignalWatch ------------------------------------------------------------------------

namespace {

// The only state the handler touches, typed so that a signal handler may write it.
volatile sig_atomic_t stop_signal_arrived = 0;
constexpr std::array<int, 3> kWatchedSignals = {SIGTERM, SIGHUP, SIGINT};
struct sigaction watched_old_actions[kWatchedSignals.size()] = {};

void OnWatchedSignal(int) {
  stop_signal_arrived = 1;
}

}  // namespace

StopSignalWatch::StopSignalWatch() {
  // The flag is cleared, and each signal's old action is saved so the destructor can put it back.
  stop_signal_arrived = 0;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnWatchedSignal;
  for (size_t i = 0; i < kWatchedSignals.size(); ++i) {
    sigaction(kWatchedSignals[i], &action, &watched_old_actions[i]);
  }
}

StopSignalWatch::~StopSignalWatch() {
  for (size_t i = 0; i < kWatchedSignals.size(); ++i) {
    sigaction(kWatchedSignals[i], &watched_old_actions[i], nullptr);
  }
}

bool StopSignalWatch::Arrived() {
  return stop_signal_arrived != 0;
}

}  // namespace pc

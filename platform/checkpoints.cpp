/*
 * Writes what a script run records about the screen. PNG screenshots are composed from the VGA
 * state and encoded with libpng, text dumps convert the shown text page to UTF-8, raw dumps copy
 * text memory, and marks print the time and frame on standard error. RunScriptCheckpoint routes
 * each script step kind to one of these writers.
 */
#include "platform/checkpoints.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/cp437.h"
#include "platform/frame_clock.h"
#include "platform/machine.h"

namespace pc {
namespace {

bool WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The stream is checked after the write as well, so a failed open and a failed write both reach
  // the error message.
  if (out) out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "platform: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

std::string TextDump(const Vga& vga) {
  // Only mode 3 is dumped, and any other mode gives an empty string.
  if (vga.mode() != 3) return {};
  const uint32_t first_cell = FirstRowStartCell(vga);
  std::string text;
  for (uint32_t row = 0; row < 25; ++row) {
    for (uint32_t column = 0; column < 80; ++column) {
      // Reading starts at the display's first whole row, so a smooth-scrolled screen dumps the
      // rows a viewer mostly sees.
      const ShownCell shown = CellAsShown(vga, first_cell + row * 80 + column, 0);
      AppendUtf8(text, Cp437ToUnicode(shown.character));
    }
    text += '\n';
  }
  return text;
}

bool WritePng(const RgbaImage& image, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "platform: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = png != nullptr && info != nullptr;
  // If libpng fails later it jumps back here with a nonzero value. That sets ok to false and skips
  // to the cleanup below.
  if (ok && setjmp(png_jmpbuf(png)) != 0) ok = false;  // libpng reports errors by longjmp
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
      // Each row starts at y * width * 4 bytes, the RGBA layout of RgbaImage.
      png_write_row(png, &image.pixels[static_cast<size_t>(y * image.width * 4)]);
    }
    png_write_end(png, nullptr);
  }
  // Cleanup runs on every path, and the file is closed even when encoding failed.
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "platform: cannot write %s\n", path.c_str());
  return ok;
}

bool WriteScreenshot(const Machine& machine, const std::string& path) {
  RgbaImage image;
  ComposeDisplay(machine.vga(), machine.frame(), image);
  return WritePng(image, path);
}

bool WriteTextDump(const Machine& machine, const std::string& path) {
  const std::string text = TextDump(machine.vga());
  return WriteFile(path, text.data(), text.size());
}

bool WriteVramDump(const Machine& machine, const std::string& path) {
  return WriteFile(path, machine.vga().text_segment().data(), kTextMemoryBytes);
}

void RunScriptCheckpoint(const Machine& machine, const KeyScriptStep& step) {
  switch (step.kind) {
    case KeyScriptStep::Kind::kScreenshot:
      WriteScreenshot(machine, step.argument);
      break;
    case KeyScriptStep::Kind::kTextDump:
      WriteTextDump(machine, step.argument);
      break;
    case KeyScriptStep::Kind::kVramDump:
      WriteVramDump(machine, step.argument);
      break;
    case KeyScriptStep::Kind::kMark:
      // A mark prints its label, the emulated time in milliseconds and the frame number.
      std::fprintf(stderr, "%s %lld %lld\n", step.argument.c_str(),
                   static_cast<long long>(machine.now_ns() / kNsPerMs),
                   static_cast<long long>(machine.frame()));
      break;
    case KeyScriptStep::Kind::kKey:
    // Key and wait steps are handled elsewhere, so they write nothing here.
    case KeyScriptStep::Kind::kWait:
      break;
  }
}

}  // namespace pc

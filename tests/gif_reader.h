// Reads an animated GIF back with giflib's decoder and plays it as a browser does: each frame's
// rectangle is drawn over the picture before it (its transparent pixels keep what was there) and
// stays for its delay.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct PlayedFrame {
  int64_t start_cs = 0;  // from the start of the file
  int64_t delay_cs = 0;
  int left = 0, top = 0, width = 0, height = 0;  // the rectangle the frame stores
  bool transparency = false;
  std::vector<uint8_t> rgba;  // the whole picture after the frame: red, green, blue, 255
};

struct PlayedGif {
  std::string error;  // empty when the file was read
  int width = 0;
  int height = 0;
  int loop_count = -1;  // from the NETSCAPE2.0 block; -1 when there is none
  std::vector<PlayedFrame> frames;

  int64_t duration_cs() const {
    return frames.empty() ? 0 : frames.back().start_cs + frames.back().delay_cs;
  }
  // The frame shown at ms milliseconds from the start (the last one past the end).
  const PlayedFrame* At(int64_t ms) const {
    const PlayedFrame* shown = nullptr;
    for (const PlayedFrame& frame : frames) {
      if (frame.start_cs * 10 > ms) break;
      shown = &frame;
    }
    return shown;
  }
};

inline PlayedGif ReadGif(const std::string& path) {
  PlayedGif played;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    played.error = "cannot open: " + std::string(GifErrorString(error));
    return played;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    played.error = "cannot decode: " + std::string(GifErrorString(gif->Error));
    DGifCloseFile(gif, &error);
    return played;
  }
  played.width = gif->SWidth;
  played.height = gif->SHeight;
  std::vector<uint8_t> canvas(static_cast<size_t>(played.width) * played.height * 4, 0);
  int64_t at_cs = 0;
  for (int i = 0; i < gif->ImageCount && played.error.empty(); ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
          e + 1 < image.ExtensionBlockCount && image.ExtensionBlocks[e + 1].ByteCount == 3) {
        const GifByteType* data = image.ExtensionBlocks[e + 1].Bytes;
        played.loop_count = data[1] | data[2] << 8;
      }
    }
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    const GifImageDesc& desc = image.ImageDesc;
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr || desc.Left + desc.Width > played.width ||
        desc.Top + desc.Height > played.height) {
      played.error = "frame " + std::to_string(i) + " has no colours or lies outside";
      break;
    }
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        if (index == control.TransparentColor) continue;
        if (index >= map->ColorCount) {
          played.error = "frame " + std::to_string(i) + ": a colour outside its table";
          break;
        }
        const GifColorType colour = map->Colors[index];
        uint8_t* out =
            &canvas[(static_cast<size_t>(desc.Top + y) * played.width + desc.Left + x) * 4];
        out[0] = colour.Red;
        out[1] = colour.Green;
        out[2] = colour.Blue;
        out[3] = 0xFF;
      }
    }
    PlayedFrame frame;
    frame.start_cs = at_cs;
    frame.delay_cs = control.DelayTime;
    frame.left = desc.Left;
    frame.top = desc.Top;
    frame.width = desc.Width;
    frame.height = desc.Height;
    frame.transparency = control.TransparentColor != NO_TRANSPARENT_COLOR;
    frame.rgba = canvas;
    at_cs += control.DelayTime;
    played.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return played;
}

}  // namespace testing_support

// Plays back a GIF that --record wrote, for the end-to-end tests.
// Usage: gif_probe FILE.gif            prints "WIDTHxHEIGHT FRAMES DURATION_MS LOOPS", then
//                                      "START_MS DELAY_MS" for each frame
//        gif_probe FILE.gif MS OUT.png writes the picture shown at MS ms as a PNG, the way the
//                                      headless screenshots are written
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/checkpoints.h"
#include "tests/gif_reader.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: gif_probe FILE.gif [MS OUT.png]\n");
    return 2;
  }
  const testing_support::PlayedGif gif = testing_support::ReadGif(argv[1]);
  if (!gif.error.empty() || gif.frames.empty()) {
    std::fprintf(stderr, "gif_probe: %s: %s\n", argv[1],
                 gif.error.empty() ? "no frames" : gif.error.c_str());
    return 1;
  }
  if (argc == 2) {
    std::printf("%dx%d %zu %lld %d\n", gif.width, gif.height, gif.frames.size(),
                static_cast<long long>(gif.duration_cs() * 10), gif.loop_count);
    for (const testing_support::PlayedFrame& frame : gif.frames) {
      std::printf("%lld %lld\n", static_cast<long long>(frame.start_cs * 10),
                  static_cast<long long>(frame.delay_cs * 10));
    }
    return 0;
  }
  const testing_support::PlayedFrame* frame = gif.At(std::atoll(argv[2]));
  pc::RgbaImage image;
  image.width = gif.width;
  image.height = gif.height;
  image.pixels = frame->rgba;
  return pc::WritePng(image, argv[3]) ? 0 : 1;
}

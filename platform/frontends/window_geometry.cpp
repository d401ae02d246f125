/*
 * Places a picture in a window and chooses window sizes. LayoutPicture either scales the picture
 * by one whole factor for square pixels, or fits the largest 4:3 rectangle and records the whole
 * scales nearest it. WindowSizeForPicture calls it to decide whether the current window can stay,
 * and InitialWindowSize picks a starting size from the screen.
 */
#include "platform/frontends/window_geometry.h"

#include <algorithm>
#include <cstdint>

namespace pc {

PictureLayout LayoutPicture(int window_width, int window_height, int picture_width,
                            int picture_height, bool square_pixels) {
  PictureLayout layout;
  // Any size of zero or less gives an empty rectangle at 0,0.
  if (window_width <= 0 || window_height <= 0 || picture_width <= 0 || picture_height <= 0) {
    layout.width = layout.height = 0;
    return layout;
  }
  if (square_pixels) {
    // A 1920x1080 window with a 720x400 picture gives min(2, 2) = 2: 1440x800 at (240, 140). A
    // picture larger than the window keeps scale 1, so the rectangle overflows and x goes
    // negative.
    const int scale =
        std::max(1, std::min(window_width / picture_width, window_height / picture_height));
    layout.scale_x = layout.scale_y = scale;
    layout.width = picture_width * scale;
    layout.height = picture_height * scale;
  } else {
    // The largest 4:3 rectangle in the window.
    if (int64_t{window_width} * 3 >= int64_t{window_height} * 4) {
      layout.height = window_height;
      layout.width = std::max(1, window_height * 4 / 3);
    } else {
      layout.width = window_width;
      layout.height = std::max(1, window_width * 3 / 4);
    }
    // The scales round up: 1440/720 = 2 and 1080/400 = 2.7, which becomes 3, so exact is false.
    layout.scale_x = std::max(1, (layout.width + picture_width - 1) / picture_width);
    layout.scale_y = std::max(1, (layout.height + picture_height - 1) / picture_height);
    layout.exact = layout.width == picture_width * layout.scale_x &&
                   layout.height == picture_height * layout.scale_y;
  }
  layout.x = (window_width - layout.width) / 2;
  layout.y = (window_height - layout.height) / 2;
  return layout;
}

WindowSize InitialWindowSize(int screen_width, int screen_height, int picture_width,
                             int picture_height, bool square_pixels) {
  // Room for the window's frame and the desktop's panels.
  const int room_width = std::max(0, screen_width) * 9 / 10;
  const int room_height = std::max(0, screen_height) * 9 / 10;
  if (square_pixels) {
    const int scale = std::max(1, std::min(room_width / std::max(1, picture_width),
                                           room_height / std::max(1, picture_height)));
    return {picture_width * scale, picture_height * scale};
  }
  // At least scale 2, so the window is never smaller than 640x480. A 1920x1080 screen gives room
  // for 1728x972, min(5, 4) = 4, and 1280x960.
  const int scale = std::max(2, std::min(room_width / 320, room_height / 240));
  return {320 * scale, 240 * scale};
}

WindowSize WindowSizeForPicture(int window_width, int window_height, int picture_width,
                                int picture_height, int screen_width, int screen_height,
                                bool square_pixels) {
  const PictureLayout layout =
      LayoutPicture(window_width, window_height, picture_width, picture_height, square_pixels);
  const bool fits = layout.width <= window_width && layout.height <= window_height;
  // The window stays when the rectangle lies inside it and is at least the picture's size, so no
  // picture pixel is lost.
  if (fits && layout.width >= picture_width && layout.height >= picture_height) {
    return {window_width, window_height};
  }
  // Square pixels: the picture as it is. At 4:3: the 4:3 rectangle around it (800x600 is
  // already 4:3; 720x400 needs 720x540).
  int width = picture_width;
  int height = picture_height;
  if (!square_pixels) {
    // For 720x400: (1600 + 2) / 3 = 534, so the width stays 720, and the height is max(400, 2163 /
    // 4 = 540) = 540.
    width = std::max(picture_width, (picture_height * 4 + 2) / 3);
    height = std::max(picture_height, (width * 3 + 3) / 4);
  }
  // The window never shrinks below its current size, and only the screen limits its growth.
  width = std::max(window_width, std::min(width, std::max(1, screen_width)));
  height = std::max(window_height, std::min(height, std::max(1, screen_height)));
  return {width, height};
}

}  // namespace pc

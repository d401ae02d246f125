// Where the picture goes in the window. A VGA monitor showed every mode at 4:3, so the 720x400
// text picture has pixels 1.35 times as tall as wide: it fills the largest letterboxed 4:3
// rectangle (PictureScaler keeps its pixels crisp there); with square pixels it is shown at the
// largest whole multiple that fits.
#pragma once

namespace pc {

struct PictureLayout {
  int x = 0, y = 0, width = 0, height = 0;  // the rectangle in the window's pixels
  int scale_x = 1, scale_y = 1;             // whole multiples of the picture nearest the rectangle
  // The rectangle is exactly the picture at (scale_x, scale_y): one nearest-neighbour step.
  bool exact = true;
};

PictureLayout LayoutPicture(int window_width, int window_height, int picture_width,
                            int picture_height, bool square_pixels);

struct WindowSize {
  int width = 0, height = 0;
};

// The window's first size on a screen whose usable area is this big: the largest that fits with
// a margin, at whole multiples (of the picture with square pixels, of 320x240 at 4:3).
WindowSize InitialWindowSize(int screen_width, int screen_height, int picture_width,
                             int picture_height, bool square_pixels);

// The window's size when the picture changes to picture_width x picture_height (another video
// mode): unchanged when the picture's rectangle in it shows every picture pixel at least once;
// otherwise the smallest size that does (the picture at 4:3 or at scale 1), as far as the
// screen's usable area allows.
WindowSize WindowSizeForPicture(int window_width, int window_height, int picture_width,
                                int picture_height, int screen_width, int screen_height,
                                bool square_pixels);

}  // namespace pc

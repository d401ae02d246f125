// artview itself: the splash and its squash, the list and the views in turn, the slide-down and
// the exit screen.
#pragma once

#include <cstdint>

namespace artview {

// Program-wide state of the shell, beside the browsing context of the browser core.
struct Shell {
  int32_t line_count = 0;              // rows the last graphics render produced
  uint16_t virtual_screen_handle = 0;  // the extended-memory block of a graphics view
};
Shell& TheShell();

// The program: start-up, the main loop, the closing.
void ArtviewMain();
// Shows SelectedName in the current view mode.
void ViewFile();
// 80 cells of character and attribute into row (from 1) of the current graphics view's block.
void FillVirtualRow(int row, uint8_t character, uint8_t attribute);
// Rows 1 to 1000 become spaces in attribute 7.
void FillVirtualRows();
// The splash is squeezed upwards: the character height shrinks from 16 lines to 2, a line per
// retrace, while the blank memory below the page comes into view; then mode 3 again.
void SquashSplash();
// The page slides down out of view, a row per retrace, leaving it black.
void SlideDownOut();

}  // namespace artview

/*
 * Runs the program around the browser core. ArtviewMain shows the splash, squashes it away and
 * starts the browser with ViewFile. It then loops, showing the list and viewing the chosen file,
 * until the selection is "*"; after that the page slides out and the exit screen appears. ViewFile
 * sends view mode 1 to the text view. For modes 2-4 it takes an extended-memory block, blanks
 * rows, renders the file into the block and previews it as pixels, then frees the block. TheShell
 * holds the block handle and the rendered row count shared by these steps.
 */
#include "artview/shell.h"

#include <algorithm>
#include <string_view>

#include "artview/error_report.h"
#include "artview/preview.h"
#include "artview/text_art_renderer.h"
#include "artview/text_view.h"
#include "artview/xms.h"
#include "assets/artview/browser_screen.h"
#include "assets/artview/exit_screen.h"
#include "assets/artview/help_screen.h"
#include "assets/artview/splash_screen.h"
#include "browser/browser.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace artview {
namespace {

constexpr std::string_view kVersion = "1.3b1";
constexpr uint16_t kStartCursor = 0x2000;  // hidden
constexpr uint32_t kSplashMs = 1000;
constexpr uint16_t kCrtcIndex = 0x3D4;
constexpr uint16_t kCrtcData = 0x3D5;
constexpr uint8_t kMaximumScanLine = 9;
constexpr int kExitPromptRow = 13;
constexpr uint16_t kVirtualScreenKb = 626;
constexpr uint16_t kVirtualWidth = 80;
constexpr int32_t kVirtualRows = 2000;
// FillVirtualRows blanks rows 1 to this count before each render.
constexpr int kFilledRows = 1000;
// Two bytes per cell, character then attribute: 80 cells make 160 bytes.
constexpr uint16_t kRowBytes = kVirtualWidth * 2;
constexpr bool kBlackOnBlackGuard = false;  // black on black stays invisible, as drawn

void ShowImage(const std::array<uint8_t, screen::kPageBytes>& cells) {
  std::copy(cells.begin(), cells.end(), screen::TextScreen().begin());
}

void FillCells(std::span<uint8_t> memory, uint8_t character, uint8_t attribute) {
  // Stops while a full pair still fits, so a trailing odd byte is left untouched.
  for (size_t i = 0; i + 1 < memory.size(); i += 2) {
    memory[i] = character;
    memory[i + 1] = attribute;
  }
}

}  // namespace

Shell& TheShell() {
  static Shell shell;
  return shell;
}

void FillVirtualRow(int row, uint8_t character, uint8_t attribute) {
  std::array<uint8_t, kRowBytes> cells{};
  FillCells(cells, character, attribute);
  // Rows count from 1: row 3 goes to offset 2 * 160 = 320 in the block.
  XmsCopyTo(TheShell().virtual_screen_handle, cells, static_cast<uint32_t>(row - 1) * kRowBytes);
}

void FillVirtualRows() {
  for (int row = 1; row <= kFilledRows; ++row) FillVirtualRow(row, ' ', 7);
}

void ViewFile() {
  const browser::Browsing& b = browser::Context();
  switch (b.view_mode) {
    case 1:
      browser::ClearVideoMemory();
      screen::CursorOff();
      ViewAnsiText();
      screen::SetScrollLine(0);
      screen::CursorOff();
      break;
    case 2:
    case 3:
    case 4: {
      Shell& shell = TheShell();
      pc::SetTextAttr(7);
      screen::ClearScreen();
      // Stored in TheShell before filling, because FillVirtualRow reads the handle from there.
      shell.virtual_screen_handle = XmsAllocate(kVirtualScreenKb);
      // Without the block there is nowhere to render to: back to the list.
      if (shell.virtual_screen_handle == 0) break;
      FillVirtualRows();
      RenderTextArt({shell.virtual_screen_handle}, b.selected_name, kVirtualWidth, kVirtualRows,
                    shell.line_count, kBlackOnBlackGuard);
      // The rendered row count is narrowed to 16 bits for the preview.
      PreviewTextArt(kRowBytes, static_cast<uint16_t>(shell.line_count), b.view_mode,
                     shell.virtual_screen_handle);
      screen::CursorOff();
      // Freed after every graphics view, so each view takes a fresh block.
      XmsFree(shell.virtual_screen_handle);
      break;
    }
    default:
      break;
  }
}

void SquashSplash() {
  const std::span<uint8_t> memory = pc::Segment(0xB800);
  // Blanks the 16000 bytes after the visible page, so the area that comes into view as the rows
  // shrink shows spaces.
  FillCells(memory.subspan(screen::kPageBytes, 8000 * 2), ' ', 7);
  // Register values 15 down to 1 give character heights of 16 down to 2 lines, one step per
  // vertical retrace.
  for (uint8_t lines = 15; lines >= 1; --lines) {
    pc::PortOut(kCrtcIndex, kMaximumScanLine);
    pc::PortOut(kCrtcData, lines);
    screen::WaitRetrace();
  }
  // The page is blanked and the register set back to 15 before mode 3 is set.
  FillCells(memory.first(screen::kPageBytes), ' ', 7);
  pc::PortOut(kCrtcIndex, kMaximumScanLine);
  pc::PortOut(kCrtcData, 15);
  pc::bios::SetVideoMode(3);
}

void SlideDownOut() {
  const std::span<uint8_t> page = pc::Segment(0xB800).first(screen::kPageBytes);
  // The top row is zeroed first. Each step then copies rows 0-23 one row down, so the zeroed row
  // is repeated downwards; after 25 steps the whole page is zeros.
  std::fill_n(page.begin(), screen::kRowBytes, uint8_t{0});
  for (int step = 0; step < screen::kRows; ++step) {
    screen::WaitRetrace();
    std::copy_backward(page.begin(), page.begin() + 24 * screen::kRowBytes, page.end());
  }
}

void ArtviewMain() {
  // Extended memory is detected before any block can be requested.
  XmsDetect();
  InstallErrorReport();
  browser::Browsing& b = browser::Context();
  b.view_mode = 1;
  b.mask_input = std::string_view("*.*");
  b.mode_name = browser::kModeNames[0];
  pc::bios::SetCursorShape(kStartCursor);
  ShowImage(artview_assets::kSplashScreenCells);
  pc::Delay(kSplashMs);
  SquashSplash();
  // Set again because SquashSplash ends with a mode set.
  pc::bios::SetCursorShape(kStartCursor);
  browser::StartBrowsing(ViewFile, browser::EndBrowsing);
  b.version_text = kVersion;
  browser::ScanDirectory();

  const browser::ListLayout layout = browser::ArtviewListLayout(artview_assets::kBrowserScreenCells,
                                                                artview_assets::kHelpScreenCells);
  do {
    browser::BrowseFiles(layout);
    // "*" from the browser means leave; any other name is viewed, and then the list is shown
    // again.
    if (b.selected_name != "*") {
      browser::ClearVideoMemory();
      ViewFile();
    }
  } while (b.selected_name != "*");

  SlideDownOut();
  screen::CursorOn();
  browser::EndBrowsing();
  ShowImage(artview_assets::kExitScreenCells);
  // The cursor is left at column 1, row 13, below the exit screen's text.
  pc::GotoXY(1, kExitPromptRow);
  screen::CursorOn();
}

}  // namespace artview

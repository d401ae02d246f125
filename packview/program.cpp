/*
 * Runs packview from start to finish: the credit check, the paced start-up messages and main
 * screen ending in a key prompt, then the browser loop over the current directory with the
 * smooth-scroll viewer, and the closing sequence. The music starts just before the main screen and
 * stops only at the end of ClosingSequence. Program keeps the key that answered the prompt.
 */
#include "packview/program.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "assets/packview/list_screen.h"
#include "assets/packview/main_screen.h"
#include "browser/browser.h"
#include "packview/music.h"
#include "packview/pipe_text.h"
#include "packview/viewer.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace packview {
namespace {

constexpr std::string_view kTitleLine = "[|15ZUL ViEW 1.ob|07] code by vex/zUl in 1996";
constexpr std::string_view kBanner =
    "|08[|07zUl viEw 1b|08] ... |15visit us at:|08 [ |07"
    "zul.scene.org"
    " |08&|07 "
    "www.zul.ee"
    " |08]";
// The prompt of row 23, in three parts.
constexpr std::string_view kPromptLead = "                             ,, ...x(";
constexpr std::string_view kPromptKey = "hit a key";
constexpr std::string_view kPromptTail = ")x... ,,";
constexpr uint8_t kLightGrey = 7;
constexpr uint8_t kDarkGrey = 8;
constexpr uint8_t kBlinkingWhite = 0x8F;
constexpr uint8_t kShimmerColumn = 38;
constexpr uint8_t kPromptRow = 23;
constexpr uint8_t kAnimationPauseMs = 100;
// From a cursor on row 1, these 22 line breaks end on row 23, the prompt's row.
constexpr int kLineBreaksToPrompt = 22;

// The pacing of the start-up messages: waits (ms) and dots in turn.
enum class Step : uint8_t { kWait, kDot };
struct Pace {
  Step step;
  uint32_t ms;
};
constexpr std::array<Pace, 9> kFirstDots = {{{Step::kWait, 200},
                                             {Step::kDot, 0},
                                             {Step::kWait, 400},
                                             {Step::kDot, 0},
                                             {Step::kWait, 400},
                                             {Step::kDot, 0},
                                             {Step::kWait, 200},
                                             {Step::kDot, 0},
                                             {Step::kWait, 300}}};
constexpr std::array<Pace, 9> kSecondDots = {{{Step::kWait, 200},
                                              {Step::kDot, 0},
                                              {Step::kWait, 200},
                                              {Step::kDot, 0},
                                              {Step::kWait, 200},
                                              {Step::kDot, 0},
                                              {Step::kWait, 200},
                                              {Step::kDot, 0},
                                              {Step::kWait, 300}}};

// Only kWait steps use ms: the first pacing waits 1500 ms in all, the second 1100 ms, each with
// four dots.
void Dots(const std::array<Pace, 9>& pace) {
  for (const Pace& p : pace) {
    if (p.step == Step::kWait) {
      pc::Delay(p.ms);
    } else {
      pc::Write('.');
    }
  }
}

// Copies the stored cells straight into text memory from its first cell, without the console
// cursor or attribute.
void ShowMainScreen() {
  const auto& cells = packview_assets::kMainScreenCells;
  std::copy(cells.begin(), cells.end(), screen::TextScreen().begin());
}

}  // namespace

Program& TheProgram() {
  static Program program;
  return program;
}

void StartupShow() {
  WritePipeLine(kTitleLine);
  Dots(kFirstDots);
  pc::WriteLn("Initializing Graphic Driver");
  Dots(kSecondDots);
  screen::SetForeground(kBlinkingWhite);
  pc::Write("found");
  screen::SetForeground(kLightGrey);
  pc::WriteLn(" SoundCard");
  Dots(kSecondDots);
  screen::SetForeground(kLightGrey);
  pc::WriteLn("Decrypting Config File");
  Dots(kSecondDots);
  pc::WriteLn("Loading ZUL MainScreen");
  MusicOn();
  screen::ClearScreen();
  // The saved palette is never filled: this is a pause of 64 retraces on the cleared screen.
  screen::FadeFromBlack();
  ShowMainScreen();
  screen::SetBackground(0);
  for (int i = 0; i < kLineBreaksToPrompt; ++i) pc::WriteLn();
  screen::SetForeground(kDarkGrey);
  pc::Write(kPromptLead);
  screen::SetForeground(kBlinkingWhite);
  pc::Write(kPromptKey);
  screen::SetForeground(kDarkGrey);
  pc::Write(kPromptTail);
  HitAKeyShimmer(kShimmerColumn, kPromptRow, kAnimationPauseMs);
  // Consumes the key the shimmer left waiting and keeps its low byte.
  TheProgram().prompt_key = static_cast<uint8_t>(pc::ReadKey());
}

void ClosingSequence() {
  // The screen fades to black before browsing ends and the banner and sweep are written.
  screen::FadeToBlack();
  browser::EndBrowsing();
  pc::WriteLn();
  screen::SetBackground(0);
  screen::SetBackground(0);
  WritePipeLine(kBanner);
  FarewellSweep(1, 3, kAnimationPauseMs);
  // MusicOff's 2000 ms fade is the last pause before returning.
  MusicOff();
}

void PackviewMain() {
  // Runs first, so the credit line comes before the title line.
  MusicAddOnCredit();
  StartupShow();
  // The viewer and the closing sequence are handed to the browser as well as called directly
  // below.
  browser::StartBrowsing(SmoothScrollView, ClosingSequence);
  browser::ScanDirectory();
  browser::Browsing& b = browser::Context();
  const browser::ListLayout layout = browser::PackviewListLayout(packview_assets::kListScreenCells);
  do {
    browser::BrowseFiles(layout);
    // A selection of "*" ends the loop; any other name clears video memory and is shown by
    // SmoothScrollView, and then the list returns.
    if (b.selected_name != "*") {
      browser::ClearVideoMemory();
      SmoothScrollView();
    }
  } while (b.selected_name != "*");
  ClosingSequence();
}

}  // namespace packview

// The run of the program: the intro, the menu loop with its way back from the forms, the file, the
// final screen and the exit. The music plays from the intro to the closing screen.
#include <cstdint>

#include "appgen/appgen.h"
#include "appgen/credits.h"
#include "assets/appgen/final_screen.h"
#include "assets/appgen/intro_logo.h"
#include "assets/appgen/menu_screen.h"
#include "assets/songs/appgen.h"
#include "screen/screen.h"

namespace appgen {
namespace {

// The display shows the memory right below the page: whatever is drawn now is out of view.
constexpr uint16_t kBelowThePage = 400;

void Decode(const screen::CrunchedScreen& stored) {
  screen::UncrunchScreen(stored.data, 1, 1, stored.length);
}

void StartMusic() {
  pc::hsc::HscPlayer& player = pc::hsc::ThePlayer();
  player.Init(0);
  player.SetData(appgen_assets::kAppgenSong.data());
  player.Start();
}

// The whole page slides off to the right, one column per step.
void WipeRight(int top, int bottom) {
  for (int step = 0; step < screen::kColumns; ++step) {
    screen::Delay(3);
    screen::ShiftRight(0, top, 79, bottom);
  }
}

// The menu screen drops in from above.
void DropInMenuScreen() {
  screen::SetScrollLine(kBelowThePage);
  Decode(appgen_assets::kMenuScreen);
  screen::ScrollIn();
}

}  // namespace

Appgen& Program() {
  static Appgen program;
  return program;
}

void Intro() {
  screen::SavePalette();
  screen::FadeToBlack();
  screen::BlackPalette();
  screen::SetBackground(0);
  screen::ClearScreen();
  StartMusic();
  // Setting the mode brings the default colours back, so the logo falls in full colour.
  screen::LogoDrop(appgen_assets::kIntroLogo);
  screen::SetTextAttr(8);
  screen::BannerSlide(kIntroGroupLine, kIntroTitleLine, 4, 21, 15);
  screen::AnyKeyPrompt();
  WipeRight(0, 24);
  screen::ClearScreen();
  DropInMenuScreen();
  screen::Flush();  // the key that ended the prompt
}

void FinalScreen() {
  screen::HideCursor();
  screen::ScrollOut();
  screen::ClearScreen();
  Decode(appgen_assets::kFinalScreen);
  // The abbreviation fills the two blank cells of the file name line.
  screen::SetForeground(7);
  screen::GotoXY(20, 14);
  screen::Write(pc::ShortString<2>(Program().answers.General(3).view()));
  screen::ScrollIn();
  screen::AnyKeyPrompt();
  screen::Melt();
}

void ExitSequence() {
  pc::hsc::HscPlayer& player = pc::hsc::ThePlayer();
  screen::Melt();
  screen::SetTextAttr(7);
  screen::ClearScreen();
  player.FadeOut();  // heard over the closing screen
  screen::ClosingScreen({kClosingTitleLine, kClosingCreditLine});
  player.Stop();
  player.Done();
  screen::SetTextAttr(7);
}

void AppgenMain() {
  Appgen& program = Program();
  program.position_code = kShowMenu;
  Intro();
  while (program.position_code == kShowMenu) {
    uint8_t code = PositionMenu();
    if (code == 3) code = ArtistKindMenu();
    program.position_code = code;
    if (code >= 1 && code <= 15) {
      PreparePages();
      FormLoop();
      if (program.position_code == kShowMenu) {
        // Esc in a field: back to the menu, every answer kept.
        screen::Melt();
        DropInMenuScreen();
      } else {
        WriteApplication();
        FinalScreen();
      }
    }
    // 27 from the artist menu shows the first menu again; 255 ends the loop.
  }
  ExitSequence();
}

}  // namespace appgen

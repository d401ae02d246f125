// fxdemo: every animation of the screen toolkit in the order a generator uses them. The logo
// drops in and bounces, banners slide in, the key prompt pulses; the page is wiped to the right
// and a question page slides in, whose fields are edited with the line editor; a save prompt
// drops in with its yes/no toggle; then the page melts and the closing screen ends the run.
#include <array>
#include <string>

#include "platform/entry.h"
#include "platform/pc.h"
#include "screen/screen.h"

#include "assets/demo/fx_form.h"
#include "assets/demo/fx_logo.h"

namespace {

// The fields of the question page: where the dots start, and how many there are.
struct Field {
  int column;
  int row;
  int max_length;
};
constexpr std::array<Field, 6> kFields = {
    {{22, 9, 25}, {22, 11, 10}, {22, 13, 55}, {22, 15, 2}, {22, 17, 25}, {22, 19, 55}}};

constexpr int kPromptRow = 23;
constexpr uint8_t kIntroBannerColour = 0x07;

// The last character of an edited text is the key that ended the edit when it is one of the
// navigation codes (a control character typed as text counts too, as in the generators).
bool IsNavigationCode(char c) {
  using namespace screen::navigation;
  return c == kUp || c == kDown || c == kSave || c == kEscape || c == kPageUp || c == kPageDown;
}

void ReadOneKey() {
  if (pc::ReadKey() == 0) pc::ReadKey();
}

void Intro() {
  screen::LogoDrop(demo_assets::kFxLogo);
  screen::SetTextAttr(kIntroBannerColour);
  screen::BannerSlide("  the screen toolkit of the artscene programs, one effect at a time  ",
                      "  drop \xFE bounce \xFE slide \xFE melt \xFE noise \xFE fall away  ", 16,
                      18, 10);
  screen::AnyKeyPrompt();
  ReadOneKey();
  // The whole page is wiped to the right, one column per step.
  for (int step = 0; step < screen::kColumns; ++step) {
    pc::Delay(3);
    screen::ShiftRight(0, 0, 79, 24);
  }
}

// Shows the question page: its frame at once, its fields sliding in from the right.
void ShowQuestionPage(const screen::ScreenImage& page) {
  auto text = screen::TextScreen();
  for (int row = 1; row <= screen::kRows; ++row) {
    if (row >= 8 && row <= 21) continue;
    const size_t offset = screen::CellOffset(1, row);
    std::copy_n(page.begin() + static_cast<std::ptrdiff_t>(offset), screen::kRowBytes,
                text.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  screen::SlideColumnsIn(page, true, 15);
}

// The save prompt on the key line; true when the answers are to be kept.
bool AskToSave(const screen::ScreenImage& page) {
  screen::GotoXY(1, kPromptRow);
  screen::SetTextAttr(7);
  screen::Write(screen::Spaces(79).view());
  screen::DropText("save these answers?", 2, kPromptRow, {8, 7, 15, 15}, 50);
  const bool yes = screen::YesNoToggle(24, kPromptRow);
  // The key line comes back.
  auto text = screen::TextScreen();
  const size_t offset = screen::CellOffset(1, kPromptRow);
  std::copy_n(page.begin() + static_cast<std::ptrdiff_t>(offset), screen::kRowBytes,
              text.begin() + static_cast<std::ptrdiff_t>(offset));
  return yes;
}

// Edits the fields until the answers are saved (F10 or Enter on the last field, then yes) or
// the page is left with Esc.
void EditQuestionPage(const screen::ScreenImage& page) {
  std::array<screen::EditText, kFields.size()> answers{};
  size_t current = 0;
  for (;;) {
    const Field& field = kFields[current];
    screen::GotoXY(field.column, field.row);
    screen::ShowCursor();
    screen::EditText answer = screen::EditLine(answers[current].view(), field.max_length);
    char code = 0;
    if (!answer.empty() && IsNavigationCode(answer.back())) {
      code = answer.back();
      answer.pop_back();
    }
    answers[current] = answer;
    switch (code) {
      case screen::navigation::kEscape:
        return;
      case screen::navigation::kUp:
        if (current > 0) --current;
        break;
      case screen::navigation::kPageUp:
        current = 0;
        break;
      case screen::navigation::kPageDown:
        current = kFields.size() - 1;
        break;
      case screen::navigation::kSave:
        if (AskToSave(page)) return;
        break;
      default:  // Enter, Down and the keys without a code
        if (current + 1 < kFields.size()) {
          ++current;
        } else if (AskToSave(page)) {
          return;
        }
        break;
    }
  }
}

void Closing() {
  screen::Melt();
  screen::SetTextAttr(7);
  screen::ClearScreen();
  // The title line is 79 characters, the credit line 77.
  screen::ClosingScreen(
      {"        fx - The Effects Crew of Artscene Application Generator version2       ",
       "      code: fx \xFE art: ice \xFE (c) 1996 by the artscene \xFE all rights reserved   "});
}

void EffectsDemoMain() {
  Intro();
  screen::ScreenImage page;
  std::copy(demo_assets::kFxFormCells.begin(), demo_assets::kFxFormCells.end(), page.begin());
  ShowQuestionPage(page);
  EditQuestionPage(page);
  Closing();
}

}  // namespace

int main(int argc, char** argv) {
  const pc::ProgramInfo info = {"fxdemo", "shows every animation of the screen toolkit", ""};
  return pc::RunDosProgram(argc, argv, info, EffectsDemoMain);
}

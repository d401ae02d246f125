// The run of the program: the intro, the two form pages, the sending instructions and the quit
// screen. Every screen is drawn right after a mode reset and then faded in from black.
#include <span>
#include <string>

#include "appform/appform.h"
#include "appform/credits.h"
#include "assets/appform/form_page1.h"
#include "assets/appform/form_page2.h"
#include "assets/appform/intro.h"
#include "screen/crunch.h"
#include "screen/text_screen.h"

namespace appform {
namespace {

// The character BiosReadKey returns for the Esc key.
constexpr uint8_t kEsc = 27;
// The pause after each of a fade's 64 steps: 64 × 10 ms = 640 ms, plus one retrace wait per step.
constexpr uint16_t kFadePauseMs = 10;
// The quit screen fades in at half that pause: 64 × 5 ms = 320 ms plus the retraces.
constexpr uint16_t kQuitFadePauseMs = 5;
// Answers are typed from the first dot of their field on.
constexpr int kFieldColumn = 33;

// A field's row on its page; its column is always kFieldColumn.
struct FieldPlace {
  Field field;
  int row;
};

// Page 1 has ten fields on rows 14 to 23, one per row. With page 2's eight, each of the 18 fields
// is read exactly once.
constexpr FieldPlace kPage1Fields[] = {
    {Field::Alias, 14},      {Field::RealName, 15}, {Field::Age, 16},      {Field::VoiceNumber, 17},
    {Field::DataNumber, 18}, {Field::RunsBbs, 19},  {Field::BbsPhone, 20}, {Field::YearsBbsing, 21},
    {Field::Email, 22},      {Field::Website, 23},
};

// Row 20 is skipped, so Position and TimePerPiece sit one row lower than the fields above them.
constexpr FieldPlace kPage2Fields[] = {
    {Field::Reason1, 14}, {Field::Reason2, 15},   {Field::Reason3, 16},  {Field::YearsInScene, 17},
    {Field::IrcNick, 18}, {Field::IcqNumber, 19}, {Field::Position, 21}, {Field::TimePerPiece, 22},
};

// The stored screen is unpacked from the top-left cell (1, 1).
void ShowScreen(const screen::CrunchedScreen& stored) {
  screen::UncrunchScreen(stored.data, 1, 1, stored.length);
}

// Fields are read in table order, so the cursor goes down the page; each read replaces that
// field's answer.
void ReadFields(std::span<const FieldPlace> places) {
  for (const FieldPlace& place : places) {
    ReadField(kFieldColumn, place.row, Program().answers[place.field]);
  }
}

}  // namespace

// The cursor is moved first so the console's echo of the typing lands on the field's dots.
void ReadField(int column, int row, Answer& answer) {
  BiosGotoXY(column, row);
  answer = pc::ReadLn();
}

// This page saves the colour table again after drawing. That copy replaces the one from
// AppformMain, and page 2, the instructions and the file's screens all fade to it.
void FormPage1() {
  ResetVideoMode();
  ShowScreen(appform_assets::kFormPage1);
  BlankHomeCell();
  SavePalette();
  BlankHomeCell();
  FadePaletteIn(kFadePauseMs);
  // Typed answers appear in colour 15 only after the fade, on top of the page's own colours.
  screen::SetForeground(15);
  ReadFields(kPage1Fields);
  FadePaletteOut(kFadePauseMs);
}

void FormPage2() {
  ResetVideoMode();
  ShowScreen(appform_assets::kFormPage2);
  BlankHomeCell();
  FadePaletteIn(kFadePauseMs);
  screen::SetForeground(15);
  ReadFields(kPage2Fields);
  FadePaletteOut(kFadePauseMs);
  // The mode is reset after the fade-out, so the next screen starts on a cleared page.
  ResetVideoMode();
}

// The text is written first and then faded from black up to the saved colour table.
void SendingInstructions() {
  ResetVideoMode();
  BlankHomeCell();
  BiosGotoXY(1, 1);
  screen::SetForeground(7);
  BiosGotoXY(1, 1);
  pc::Write("Now, zip ");
  screen::SetForeground(15);
  pc::Write("plonkari.app ");
  screen::SetForeground(7);
  pc::WriteLn("and 3 pieces of ");
  pc::WriteLn("work into a zip (ie.  pk-app.zip)");
  pc::WriteLn("Then send it to vusk via the house of klemdor");
  pc::Write("or at ");
  pc::Write(kCoderEmail);
  pc::WriteLn(" - thanks for joining!");
  pc::WriteLn();
  pc::WriteLn(kCreditLine);
  pc::WriteLn(std::string(30, ' '));
  pc::WriteLn();
  FadePaletteIn(kFadePauseMs);
}

void QuitScreen() {
  BlankHomeCell();
  ResetVideoMode();
  BiosGotoXY(1, 1);
  screen::SetForeground(7);
  pc::Write(' ');
  pc::WriteLn(kCreditLine);
  pc::WriteLn(std::string(31, ' '));
  BlankHomeCell();
  FadePaletteIn(kQuitFadePauseMs);
  // The cursor is left on row 3, below the credit line and the blank line, so any later output
  // starts there.
  BiosGotoXY(1, 3);
}

void AppformMain() {
  ResetVideoMode();
  // The colour table is saved right after a mode reset, so the intro fades in to the mode's
  // default colours.
  SavePalette();

  ResetVideoMode();
  ShowScreen(appform_assets::kIntro);
  BlankHomeCell();
  FadePaletteIn(kFadePauseMs);

  // Only Esc quits. Any other key continues to the form, including a key without a character,
  // which reads as 0.
  const uint8_t key = BiosReadKey();
  FadePaletteOut(kFadePauseMs);
  ResetVideoMode();
  if (key == kEsc) {
    QuitScreen();
    return;
  }
  FormPage1();
  FormPage2();
  SendingInstructions();
  // The file is written after both pages are done, so it holds all 18 answers.
  WriteAppFile();
}

}  // namespace appform

// appgen: the zul application generator. An animated intro with music, a menu for the position
// applied for, three to five question pages with a required-answer check, the application file
// "<abbreviation>-zul.app", a final screen and a closing screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/pc.h"
#include "screen/text_screen.h"

namespace appgen {

// ---- the position applied for ------------------------------------------------------------------
// 1 ansi, 2 ascii, 3 vga, 4 BBS modder, 5 musician, 6 ansi+ascii, 7 ansi+vga, 8 ascii+vga,
// 9 ansi+ascii+vga; the two values below steer the menu loop.
inline constexpr uint8_t kShowMenu = 27;  // no position yet, or the applicant backed out
inline constexpr uint8_t kQuit = 255;     // Esc in the first menu

// Which kinds of page a position code brings.
bool HasAnsi(uint8_t code);
bool HasAscii(uint8_t code);
bool HasVga(uint8_t code);
bool IsModder(uint8_t code);
bool IsMusician(uint8_t code);

// ---- the answers --------------------------------------------------------------------------------
inline constexpr int kGeneralAnswers = 21;
inline constexpr int kSharedAnswers = 10;
inline constexpr int kAsciiAnswers = 9;
inline constexpr int kVgaAnswers = 10;

using GeneralAnswer = pc::ShortString<60>;
using PositionAnswer = pc::ShortString<75>;
// The answer being edited, with the navigation code the editor appended.
using EditBuffer = pc::ShortString<75>;

// Every answer of the run; never cleared. Slots are numbered from 1, as the questions are.
struct AnswerStore {
  std::array<GeneralAnswer, kGeneralAnswers> general_slots;
  // The ansi, modder and musician pages all answer into these.
  std::array<PositionAnswer, kSharedAnswers> shared_slots;
  std::array<PositionAnswer, kAsciiAnswers> ascii_slots;
  std::array<PositionAnswer, kVgaAnswers> vga_slots;

  GeneralAnswer& General(int n) { return general_slots.at(static_cast<size_t>(n - 1)); }
  PositionAnswer& Shared(int n) { return shared_slots.at(static_cast<size_t>(n - 1)); }
  PositionAnswer& Ascii(int n) { return ascii_slots.at(static_cast<size_t>(n - 1)); }
  PositionAnswer& Vga(int n) { return vga_slots.at(static_cast<size_t>(n - 1)); }
  const GeneralAnswer& General(int n) const { return general_slots.at(static_cast<size_t>(n - 1)); }
  const PositionAnswer& Shared(int n) const { return shared_slots.at(static_cast<size_t>(n - 1)); }
  const PositionAnswer& Ascii(int n) const { return ascii_slots.at(static_cast<size_t>(n - 1)); }
  const PositionAnswer& Vga(int n) const { return vga_slots.at(static_cast<size_t>(n - 1)); }
};

// ---- the question pages -------------------------------------------------------------------------
enum class PageKind : uint8_t { General, GeneralII, Ansi, Ascii, Vga, Modder, Musician };

// Where a field is drawn: "(" or "[" at open_column, one dot per character from input_column,
// the closing bracket at close_column.
struct FieldShape {
  int open_column;
  int input_column;
  int close_column;
  int max_length;
};
inline constexpr FieldShape kGeneralShape = {20, 21, 76, 55};
inline constexpr FieldShape kGeneralShortShape = {20, 21, 23, 2};
inline constexpr FieldShape kShortShape = {50, 51, 61, 10};
inline constexpr FieldShape kMediumShape = {50, 51, 76, 25};
inline constexpr FieldShape kLongShape = {3, 4, 76, 72};

struct Question {
  std::string_view label;  // as the page shows it
  int row;
  FieldShape shape;
  bool required;  // the save check wants it answered
};

// A page kind's questions, its title in the status line and its first question number (the
// General II page numbers on from the General page).
struct PageTable {
  PageKind kind;
  std::string_view name;
  int first_question;
  std::span<const Question> questions;
  int LastQuestion() const { return first_question + static_cast<int>(questions.size()) - 1; }
  const Question& At(int number) const {
    return questions[static_cast<size_t>(number - first_question)];
  }
};
const PageTable& TableOf(PageKind kind);

inline constexpr int kMaxPages = 5;

// The page kinds a position code brings, in page order: General, General II, then the modder
// or the musician page or the artist kinds in the order ansi, ascii, vga.
struct PageSet {
  std::array<PageKind, kMaxPages> kinds{};
  int count = 0;
};
PageSet PagesFor(uint8_t code);

// The field the cursor is in.
struct FieldGeometry {
  int row = 0;
  int input_column = 0;
  int open_column = 0;
  int close_column = 0;
  int max_length = 0;
};

struct Pages {
  std::array<PageKind, kMaxPages> kinds{};
  std::array<pc::ShortString<15>, kMaxPages> names;
  // Each page as it looks now, answers included.
  std::array<screen::ScreenImage, kMaxPages> images{};
  int current = 0;  // 1..count; 0 before the first page is entered
  int count = 0;
  int question = 1;
  int last_question = 0;
  FieldGeometry field;

  PageKind CurrentKind() const { return kinds.at(static_cast<size_t>(current - 1)); }
};

// ---- the program's state ------------------------------------------------------------------------
struct Appgen {
  uint8_t position_code = kShowMenu;
  AnswerStore answers;
  EditBuffer edit_buffer;
  Pages pages;
};
Appgen& Program();

// ---- the menus (menus.cpp) ----------------------------------------------------------------------
// Animates one entry at (column, row): lighting ends white on a blue bar, unlighting light grey on
// black.
void MenuItemHighlight(std::string_view text, int column, int row, bool unlight);
// 3 artist, 4 modder, 5 musician; 255 after Esc.
uint8_t PositionMenu();
// The tagged kinds folded into 1, 2, 3, 6, 7, 8 or 9; 27 after Esc.
uint8_t ArtistKindMenu();

// ---- the forms (forms.cpp) ----------------------------------------------------------------------
void PreparePages();
void ShowPage();
void SetFieldGeometry();
void ResetPageQuestion();
void LoadAnswer();
void StoreAnswer();
// The questions until a confirmed save (the position code unchanged) or Esc (code 27).
void FormLoop();
// Every required answer given: asks; true when the applicant said yes. Else the refusal flashes.
bool SaveCheck();
bool RequiredAnswersGiven();

// ---- the application file (app_file.cpp) --------------------------------------------------------
// "<abbreviation>-zul.app" in the current directory.
pc::ShortString<79> ApplicationFileName();
void WriteApplication();

// ---- the run (program.cpp) ----------------------------------------------------------------------
void Intro();
void FinalScreen();
void ExitSequence();
void AppgenMain();

}  // namespace appgen

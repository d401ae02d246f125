// The question pages: two General pages for everyone, then one page per artist kind chosen, or
// the modder or the musician page. The cursor walks from field to field; each field is edited
// with the line editor, whose navigation code says where to go next. Saving is refused until
// every significant question is answered.
#include <iterator>
#include <string>
#include <string_view>

#include "appgen/appgen.h"
#include "assets/appgen/ansi_page.h"
#include "assets/appgen/ascii_page.h"
#include "assets/appgen/modder_page.h"
#include "assets/appgen/musician_page.h"
#include "assets/appgen/question_page1.h"
#include "assets/appgen/question_page2.h"
#include "assets/appgen/vga_page.h"
#include "screen/screen.h"

namespace appgen {
namespace {

// ---- the questions of each page -----------------------------------------------------------------
constexpr Question kGeneralQuestions[] = {
    {"Handle", 8, kGeneralShape, true},
    {"IRC Nick", 9, kGeneralShape, false},
    {"Abbreviation", 10, kGeneralShortShape, true},
    {"Real Name", 12, kGeneralShape, true},
    {"Voice Number", 13, kGeneralShape, true},
    {"Data Number", 14, kGeneralShape, true},
    {"City, State", 15, kGeneralShape, true},
    {"Country", 16, kGeneralShape, true},
    {"Age", 17, kGeneralShortShape, true},
    {"Email Address", 20, kGeneralShape, true},
    {"Home Webpage", 21, kGeneralShape, false},
};

// Page 2 numbers its questions on from page 1, 12 to 21, so both General pages share one General
// answer store. The nameless entry on row 21 is a second line under Comments.
constexpr Question kGeneralIIQuestions[] = {
    {"Years BBSing", 8, kGeneralShape, true},     {"Years on Inet", 9, kGeneralShape, false},
    {"Current Affilz", 11, kGeneralShape, false}, {"Past Affiliates", 13, kGeneralShape, false},
    {"Board Name", 15, kGeneralShape, false},     {"Board Number", 16, kGeneralShape, false},
    {"BBS Software", 17, kGeneralShape, false},   {"Board Specialty", 18, kGeneralShape, false},
    {"Comments", 20, kGeneralShape, false},       {"", 21, kGeneralShape, false},
};

// The Ansi, Modder and Musician pages all keep their answers in the Shared store. This works
// because no position code selects two of them.
constexpr Question kAnsiQuestions[] = {
    {"Years you've been drawing ansi", 8, kShortShape, true},
    {"Biggest ansi in line length", 9, kShortShape, true},
    {"Total works produced", 10, kShortShape, true},
    {"Average time to complete an ansi", 11, kShortShape, true},
    {"How much can you produce monthly", 12, kShortShape, true},
    {"Best drawing mode [80x25,80x50,etc]", 13, kMediumShape, true},
    {"Your specialty [i.e. logos, login, etc.]", 16, kLongShape, true},
    {"Your favorite ansi artists", 18, kLongShape, true},
    {"Comments", 20, kLongShape, false},
    {"", 21, kLongShape, false},
};

constexpr Question kAsciiQuestions[] = {
    {"Years you've been drawing ascii", 8, kShortShape, true},
    {"Total works produced", 9, kShortShape, true},
    {"Average time to complete an ascii", 10, kShortShape, true},
    {"How much can you produce monthly", 11, kShortShape, true},
    {"Your style [i.e. newschool, oldschool]", 14, kLongShape, true},
    {"Your specialty [i.e. logos, login, etc.]", 16, kLongShape, true},
    {"Your favorite ascii artists", 18, kLongShape, true},
    {"Comments", 20, kLongShape, false},
    {"", 21, kLongShape, false},
};

constexpr Question kVgaQuestions[] = {
    {"Years you've been drawing vga", 8, kShortShape, true},
    {"Total works produced", 9, kShortShape, true},
    {"Average time to complete a vga", 10, kShortShape, true},
    {"How much can you produce monthly", 11, kShortShape, true},
    {"Best drawing mode [640x480,320x200]", 12, kMediumShape, true},
    {"Preferred vga drawing program", 13, kMediumShape, true},
    {"Your specialty [i.e. freehand, rendered, scanned, etc]", 16, kLongShape, true},
    {"Your favorite VGA artists", 18, kLongShape, true},
    {"Comments", 20, kLongShape, false},
    {"", 21, kLongShape, false},
};

// The nameless required entry on row 18 is a second line for the question on row 17. It is checked
// for an answer like any other required question.
constexpr Question kModderQuestions[] = {
    {"Years you've been modding", 8, kShortShape, true},
    {"Total mods produced", 9, kShortShape, true},
    {"Average time to complete a mod", 10, kShortShape, true},
    {"How much can you produce monthly", 11, kShortShape, true},
    {"BBS software(s) you can mod best", 12, kMediumShape, true},
    {"Moddification style(s) [i.e. litebars, matrix, etc]", 15, kLongShape, true},
    {"Describe some of your best BBS mods you've done in tha past", 17, kLongShape, true},
    {"", 18, kLongShape, true},
    {"Comments", 20, kLongShape, false},
    {"", 21, kLongShape, false},
};

constexpr Question kMusicianQuestions[] = {
    {"Years tracking music", 8, kShortShape, true},
    {"Longest song duration", 9, kShortShape, true},
    {"Total songs composed", 10, kShortShape, true},
    {"Average time to complete a song", 11, kShortShape, true},
    {"How much can you produce monthly", 12, kShortShape, true},
    {"Music format [eg s3m,mod,mtm,etc]", 13, kMediumShape, true},
    {"Your music style [i.e. rave,demo,house,etc.]", 16, kLongShape, true},
    {"Your favorite computer musicians", 18, kLongShape, true},
    {"Comments", 20, kLongShape, false},
    {"", 21, kLongShape, false},
};

// The third value is the number of each page's first question: 12 on General II, so General(n)
// indexes both General pages with one running number.
constexpr PageTable kTables[] = {
    {PageKind::General, "General", 1, kGeneralQuestions},
    {PageKind::GeneralII, "General II", 12, kGeneralIIQuestions},
    {PageKind::Ansi, "Ansi Artist", 1, kAnsiQuestions},
    {PageKind::Ascii, "Ascii Artist", 1, kAsciiQuestions},
    {PageKind::Vga, "VGA Artist", 1, kVgaQuestions},
    {PageKind::Modder, "BBS Modder", 1, kModderQuestions},
    {PageKind::Musician, "Musician", 1, kMusicianQuestions},
};

// Every PageKind case returns, so the trailing return is only reached for a value outside the
// enumeration.
const screen::CrunchedScreen& StoredPage(PageKind kind) {
  switch (kind) {
    case PageKind::General:
      return appgen_assets::kQuestionPage1;
    case PageKind::GeneralII:
      return appgen_assets::kQuestionPage2;
    case PageKind::Ansi:
      return appgen_assets::kAnsiPage;
    case PageKind::Ascii:
      return appgen_assets::kAsciiPage;
    case PageKind::Vga:
      return appgen_assets::kVgaPage;
    case PageKind::Modder:
      return appgen_assets::kModderPage;
    case PageKind::Musician:
      return appgen_assets::kMusicianPage;
  }
  return appgen_assets::kQuestionPage1;
}

// Unpacks a stored page onto the screen, starting at column 1, row 1.
void Decode(const screen::CrunchedScreen& stored) {
  screen::UncrunchScreen(stored.data, 1, 1, stored.length);
}

void WriteAt(int column, int row, std::string_view text) {
  screen::GotoXY(column, row);
  screen::Write(text);
}

std::string Number(int n) {
  return std::to_string(n);
}

// ---- the status line, row 24 --------------------------------------------------------------------
constexpr int kStatusRow = 24;

// Draws the page name at column 3 and the page number at column 75. pages.current is 1-based,
// hence the minus one, and the trailing spaces cover a longer name left by the previous page. The
// page total at column 77 is written once, by PreparePages.
void WriteStatusLine() {
  const Pages& pages = Program().pages;
  screen::SetTextAttr(15);
  WriteAt(3, kStatusRow,
          pages.names.at(static_cast<size_t>(pages.current - 1)).str() + " Information     ");
  screen::SetTextAttr(8);
  WriteAt(29, kStatusRow, "[");
  screen::SetTextAttr(7);
  WriteAt(30, kStatusRow, "\x1E\x1F");
  screen::SetTextAttr(15);
  WriteAt(75, kStatusRow, Number(pages.current));
}

// ---- the save prompt ----------------------------------------------------------------------------
constexpr int kPromptRow = 22;
constexpr std::string_view kRefusal = "Please answer all significant questions before saving.";
// Pins the message to 54 characters, columns 13 to 66 of row 22, which the blanking at the end of
// FlashRefusal overwrites with the same number of spaces.
static_assert(kRefusal.size() == 54);

// The refusal flashes up through three colours, stands for a second and goes.
void FlashRefusal() {
  // Each colour is held for its matching entry in kHoldMs, 100 + 100 + 1050 ms. The refusal is
  // therefore on screen about 1.25 seconds before the attribute-7 blanks erase it.
  constexpr uint8_t kFlash[] = {8, 7, 15};
  constexpr uint32_t kHoldMs[] = {100, 100, 1050};
  for (size_t i = 0; i < std::size(kFlash); ++i) {
    screen::SetTextAttr(kFlash[i]);
    WriteAt(13, kPromptRow, kRefusal);
    screen::Delay(kHoldMs[i]);
  }
  screen::SetTextAttr(7);
  WriteAt(13, kPromptRow, std::string(kRefusal.size(), ' '));
}

// The line editor can end its result with one of these codes to say how the edit was left.
// FormLoop strips the code off before storing the answer.
bool IsNavigationCode(char c) {
  namespace nav = screen::navigation;
  return c == nav::kUp || c == nav::kDown || c == nav::kSave || c == nav::kEscape ||
         c == nav::kPageUp || c == nav::kPageDown;
}

}  // namespace

// ---- position codes and page sets ---------------------------------------------------------------
bool HasAnsi(uint8_t code) {
  // Codes 1, 2 and 3 are a single artist kind (ansi, ascii, vga) and 6 to 9 are combinations; 4 is
  // modder and 5 musician. For example, code 7 has Ansi and Vga but not Ascii.
  return code == 1 || code == 6 || code == 7 || code == 9;
}
bool HasAscii(uint8_t code) {
  return code == 2 || code == 6 || code == 8 || code == 9;
}
bool HasVga(uint8_t code) {
  return code == 3 || code == 7 || code == 8 || code == 9;
}
bool IsModder(uint8_t code) {
  return code == 4;
}
bool IsMusician(uint8_t code) {
  return code == 5;
}

// Every PageKind has a row in kTables, so the fallback to the General table only covers a value
// outside the enumeration.
const PageTable& TableOf(PageKind kind) {
  for (const PageTable& table : kTables) {
    if (table.kind == kind) return table;
  }
  return kTables[0];
}

// Builds the page order: the two General pages, then modder or musician, then the artist kinds in
// ansi, ascii, vga order. Code 8 gives General, General II, Ascii, Vga, a count of 4; code 9 gives
// the most, five pages.
PageSet PagesFor(uint8_t code) {
  PageSet set;
  const auto add = [&set](PageKind kind) { set.kinds.at(static_cast<size_t>(set.count++)) = kind; };
  add(PageKind::General);
  add(PageKind::GeneralII);
  if (IsModder(code)) add(PageKind::Modder);
  if (IsMusician(code)) add(PageKind::Musician);
  if (HasAnsi(code)) add(PageKind::Ansi);
  if (HasAscii(code)) add(PageKind::Ascii);
  if (HasVga(code)) add(PageKind::Vga);
  return set;
}

// ---- the pages ----------------------------------------------------------------------------------
void PreparePages() {
  Pages& pages = Program().pages;
  // A current page of 0 tells FormLoop the pages were just built, so it starts on page 1 without
  // the sliding transition.
  pages.current = 0;
  pages.question = 1;
  // The palette stays black while every page is decoded, so the building is not seen.
  screen::FadeToBlack();
  screen::BlackPalette();
  // Each page is decoded once on a cleared page and kept as an image; the position pages draw
  // only rows 8-21.
  const PageSet set = PagesFor(Program().position_code);
  pages.count = 0;
  for (int i = 0; i < set.count; ++i) {
    const PageKind kind = set.kinds.at(static_cast<size_t>(i));
    screen::ClearScreen();
    Decode(StoredPage(kind));
    pages.kinds.at(static_cast<size_t>(i)) = kind;
    pages.names.at(static_cast<size_t>(i)) = TableOf(kind).name;
    // This saved image is what ShowPage slides in, and what FormLoop overwrites after each edit.
    screen::SaveScreen(pages.images.at(static_cast<size_t>(i)));
    ++pages.count;
  }
  // The screen is left showing page 1, which FormLoop takes as already on view.
  screen::ClearScreen();
  Decode(StoredPage(PageKind::General));
  screen::SetForeground(7);
  // The page total goes beside the current page number that WriteStatusLine writes at column 75.
  WriteAt(77, kStatusRow, Number(pages.count));
  screen::FadeFromBlack();
}

// pages.current must already name the new page, since both the status line and the image are taken
// from it.
void ShowPage() {
  Pages& pages = Program().pages;
  WriteStatusLine();
  // The old page's middle part slides off to the right, the new one in from the right.
  for (int step = 0; step < screen::kColumns; ++step) {
    // The shift runs screen::kColumns times with a 3 ms pause each, pushing the old middle rows
    // off before the stored image slides in.
    screen::Delay(3);
    screen::ShiftRight(0, 7, 79, 20);
  }
  screen::SlideColumnsIn(pages.images.at(static_cast<size_t>(pages.current - 1)), true, 15);
}

// Looks up the current question's row and columns in its page table. It also records the page's
// last question number, which FormLoop compares against after moving.
void SetFieldGeometry() {
  Pages& pages = Program().pages;
  const PageTable& table = TableOf(pages.CurrentKind());
  const Question& question = table.At(pages.question);
  pages.field = {question.row, question.shape.input_column, question.shape.open_column,
                 question.shape.close_column, question.shape.max_length};
  pages.last_question = table.LastQuestion();
}

void ResetPageQuestion() {
  Pages& pages = Program().pages;
  // Page 2 is always General II, as PagesFor adds it second, and its numbering starts at 12. Every
  // other page starts at 1.
  pages.question = pages.current == 2 ? 12 : 1;
}

// Copies the stored answer for the current page and question into the edit buffer. The store
// chosen for each kind must match StoreAnswer and RequiredAnswersGiven, or answers would be read
// from one place and saved or checked in another.
void LoadAnswer() {
  Appgen& program = Program();
  const int n = program.pages.question;
  switch (program.pages.CurrentKind()) {
    case PageKind::General:
    case PageKind::GeneralII:
      program.edit_buffer = program.answers.General(n).view();
      break;
    case PageKind::Ansi:
    case PageKind::Modder:
    case PageKind::Musician:
      program.edit_buffer = program.answers.Shared(n).view();
      break;
    case PageKind::Ascii:
      program.edit_buffer = program.answers.Ascii(n).view();
      break;
    case PageKind::Vga:
      program.edit_buffer = program.answers.Vga(n).view();
      break;
  }
}

// Writes the edit buffer back to the same store that LoadAnswer read from.
void StoreAnswer() {
  Appgen& program = Program();
  const int n = program.pages.question;
  switch (program.pages.CurrentKind()) {
    case PageKind::General:
    case PageKind::GeneralII:
      program.answers.General(n) = program.edit_buffer.view();
      break;
    case PageKind::Ansi:
    case PageKind::Modder:
    case PageKind::Musician:
      program.answers.Shared(n) = program.edit_buffer.view();
      break;
    case PageKind::Ascii:
      program.answers.Ascii(n) = program.edit_buffer.view();
      break;
    case PageKind::Vga:
      program.answers.Vga(n) = program.edit_buffer.view();
      break;
  }
}

// Rebuilds the page set from the position code and walks each page from its first question to its
// last. The first empty required answer ends the check with false; optional questions such as IRC
// Nick may stay empty.
bool RequiredAnswersGiven() {
  const Appgen& program = Program();
  const AnswerStore& answers = program.answers;
  const PageSet set = PagesFor(program.position_code);
  for (int i = 0; i < set.count; ++i) {
    const PageTable& table = TableOf(set.kinds.at(static_cast<size_t>(i)));
    for (int n = table.first_question; n <= table.LastQuestion(); ++n) {
      if (!table.At(n).required) continue;
      bool given = true;
      switch (table.kind) {
        case PageKind::General:
        case PageKind::GeneralII:
          given = !answers.General(n).empty();
          break;
        case PageKind::Ansi:
        case PageKind::Modder:
        case PageKind::Musician:
          given = !answers.Shared(n).empty();
          break;
        case PageKind::Ascii:
          given = !answers.Ascii(n).empty();
          break;
        case PageKind::Vga:
          given = !answers.Vga(n).empty();
          break;
      }
      if (!given) return false;
    }
  }
  return true;
}

// Refuses without asking when a required answer is missing. Otherwise it shows the prompt with a
// yes/no toggle at column 45, then blanks 27 columns from column 26. Returns true only when saving
// was chosen.
bool SaveCheck() {
  if (!RequiredAnswersGiven()) {
    FlashRefusal();
    return false;
  }
  screen::DropText("Save application:", 26, kPromptRow, {8, 7, 15, 15}, 50);
  const bool save = screen::YesNoToggle(45, kPromptRow);
  WriteAt(26, kPromptRow, std::string(27, ' '));
  return save;
}

// Edits one field per turn: it lights the field's brackets, edits, dims them and saves the page
// image, then moves by the navigation code. Returns on Escape with position_code set to kShowMenu,
// or once a save is confirmed.
void FormLoop() {
  Appgen& program = Program();
  Pages& pages = program.pages;
  // After PreparePages, page 1 is already on screen, so only its status line is drawn; otherwise
  // the current page slides in.
  if (pages.current == 0) {
    pages.current = 1;
    WriteStatusLine();
  } else {
    ShowPage();
  }
  bool done = false;
  while (!done) {
    SetFieldGeometry();
    const FieldGeometry field = pages.field;
    // The current field's brackets light up while it is edited.
    screen::SetTextAttr(7);
    WriteAt(field.open_column, field.row, "(");
    WriteAt(field.close_column, field.row, ")");
    LoadAnswer();
    screen::GotoXY(field.input_column, field.row);
    program.edit_buffer = screen::EditLine(program.edit_buffer, field.max_length).view();
    screen::SetTextAttr(8);
    WriteAt(field.open_column, field.row, "(");
    WriteAt(field.close_column, field.row, ")");
    // Saving the image here keeps the typed text when this page is later slid out and back in.
    screen::SaveScreen(pages.images.at(static_cast<size_t>(pages.current - 1)));

    char code = 0;
    // An empty buffer, or one ending in an ordinary character, leaves code 0, which is handled
    // like Enter.
    if (!program.edit_buffer.empty() && IsNavigationCode(program.edit_buffer.back())) {
      code = program.edit_buffer.back();
      program.edit_buffer.pop_back();
    }
    // The answer is stored before the code is acted on, so even Escape keeps what was typed.
    StoreAnswer();
    switch (code) {
      case screen::navigation::kEscape:
        // AppgenMain reads kShowMenu as the way back to the position menu.
        program.position_code = kShowMenu;
        return;
      case screen::navigation::kUp:
        --pages.question;
        break;
      case screen::navigation::kDown:
        ++pages.question;
        break;
      case screen::navigation::kPageUp:
        // PageUp on page 1 and PageDown on the last page do nothing, and the question stays where
        // it was.
        if (pages.current > 1) {
          --pages.current;
          ShowPage();
          ResetPageQuestion();
        }
        break;
      case screen::navigation::kPageDown:
        if (pages.current < pages.count) {
          ++pages.current;
          ShowPage();
          ResetPageQuestion();
        }
        break;
      case screen::navigation::kSave:
        // A refused or declined save leaves the cursor on the same field.
        done = SaveCheck();
        break;
      default:  // Enter, or a key that ended the edit without a code
        ++pages.question;
        break;
    }
    // Up from the first question of General II goes back to page 1.
    if (pages.current == 2 && pages.question < 12) pages.question = 0;
    // Up from question 12 of General II gives 11, forced to 0, which lands on page 1 at question
    // 1. Up from question 1 of page 3 lands on General II at 12; on page 1 the question stays at
    // 1.
    if (pages.question == 0) {
      if (pages.current > 1) {
        --pages.current;
        ResetPageQuestion();
        ShowPage();
      } else {
        pages.question = 1;
      }
    }
    // The page may have changed since the field was set up: its own last question counts.
    pages.last_question = TableOf(pages.CurrentKind()).LastQuestion();
    // Down or Enter past the last question moves to the next page's first question. For example,
    // Down from question 11 on page 1 goes to General II at 12. Past the last page no slide is
    // made.
    if (pages.question > pages.last_question) {
      ++pages.current;
      if (pages.current <= pages.count) ShowPage();
      ResetPageQuestion();
    }
    // Past the last field: the save check; refused, editing goes on at the last page's top.
    if (pages.current > pages.count) {
      done = SaveCheck();
      pages.current = pages.count;
      ResetPageQuestion();
    }
  }
}

}  // namespace appgen

/*
 * Interprets ANSI text-art bytes one at a time through a three-state machine, turning printable
 * bytes and control characters into cursor moves and PutCell calls on an AnsiOutput, and ESC [
 * sequences into cursor, erase, colour and save/restore commands. All lasting state lives in
 * AnsiInterpreter, and each AnsiWrite call only wraps it in a short-lived Interpreter, so a
 * sequence split across two calls resumes where it stopped. Ansi() is the viewer's one state,
 * drawn through MachineOutput into text memory; any other output can be passed instead.
 */
#include "packview/ansi.h"

#include <algorithm>
#include <span>

#include "screen/screen.h"

namespace packview {
namespace {

constexpr char kBell = 7;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kVerticalTab = 11;
constexpr char kFormFeed = 12;
constexpr char kCarriageReturn = 13;
constexpr char kEscape = 27;
// Also the row stride of the linear cell index, so a column past 80 lands on the next row.
constexpr int kLastColumn = 80;
// Clamps only the H, A and B commands; written characters and line feeds may go well below row 25
// on the tall canvas.
constexpr int kLastRow = 25;
constexpr uint16_t kBellHz = 2000;
// The budget is checked before adding, so the beep that first reaches 2000 still sounds: 26 beeps
// make 1950 ms, the 27th brings 2025 ms, and the 28th is silent.
constexpr uint32_t kBellMs = 75;

enum State : uint8_t { kText = 0, kAfterEscape = 1, kInSequence = 2 };

// ANSI colour numbers 0-7 (black, red, green, yellow, blue, magenta, cyan, white) as the
// adapter's colour bits.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Takes the value before the first ";" (or the end) off the parameter text; no digits give 0.
// The value saturates at 65535 instead of overflowing.
uint32_t TakeParameter(pc::ShortString<255>& text) {
  const std::string_view all = text.view();
  const size_t end = std::min(all.find(';'), all.size());
  uint32_t value = 0;
  // Only digits and ';' reach the parameter text, so ch - '0' is 0 to 9. For "12;5" the call
  // returns 12 and leaves "5"; "3;" leaves nothing, and ";7" gives 0 and leaves "7".
  for (char ch : all.substr(0, end)) value = std::min<uint32_t>(value * 10 + (ch - '0'), 0xFFFF);
  text = end < all.size() ? all.substr(end + 1) : std::string_view{};
  return value;
}

uint32_t AtLeastOne(uint32_t n) {
  return n == 0 ? 1 : n;
}

void GotoXY(AnsiInterpreter& a, uint8_t column, uint8_t row) {
  a.column = column;
  a.row = row;
}

// One pass of the interpreter over some text: the state it carries on and the output it acts on.
class Interpreter {
 public:
  Interpreter(AnsiInterpreter& state, AnsiOutput& output) : a_(state), out_(output) {}

  void Interpret(char ch) {
    // An ESC followed by anything but '[' is dropped together with that byte. Inside a sequence
    // '?' is skipped, and any other non-digit byte ends it as its command, known or not, clearing
    // the parameters.
    switch (a_.state) {
      case kText:
        if (ch == kEscape) {
          a_.state = kAfterEscape;
        } else if (ch == kTab) {
          // Stops at 8, 16, 24, ...; no wrap, so from column 80 the cursor goes to 88.
          GotoXY(a_, static_cast<uint8_t>((a_.column / 8 + 1) * 8), static_cast<uint8_t>(a_.row));
        } else {
          WriteCharacter(ch);
        }
        return;
      case kAfterEscape:
        if (ch == '[') {
          a_.state = kInSequence;
          a_.parameters = std::string_view{};
        } else {
          a_.state = kText;
        }
        return;
      default:
        if ((ch >= '0' && ch <= '9') || ch == ';') {
          a_.parameters += ch;
        } else if (ch != '?') {
          Command(ch);
          a_.state = kText;
          a_.parameters = std::string_view{};
        }
        return;
    }
  }

 private:
  // The cell at (column, row), linearly: out-of-canvas cells are dropped.
  void PutCell(int column, int row, uint8_t character) {
    // Row 2, column 3 gives 82; row 1, column 88 gives 87, the same cell as row 2, column 8. A
    // column or row of 0 can give a negative index, dropped like any at or past 16384.
    const int32_t index = (row - 1) * kLastColumn + (column - 1);
    if (index < 0 || index >= kCanvasCells) return;
    out_.PutCell(index, character);
  }

  // Keeps blink and foreground (mask 0x8F) and makes the background black.
  void ClearBackground() { out_.SetAttribute(static_cast<uint8_t>(out_.Attribute() & 0x8F)); }

  void ApplyColour(uint32_t n) {
    uint8_t attribute = out_.Attribute();
    // Other codes leave the attribute as it was, though it is still written back. For "1;34" from
    // 0x07: 1 gives 0x0F, then 34 gives (0x0F & 0xF8) | 1 = 0x09.
    if (n == 0) {
      attribute = 0x07;
    } else if (n == 1) {
      attribute |= 0x08;
    } else if (n == 5) {
      attribute |= 0x80;
    } else if (n == 7) {
      // Reverse: foreground and background bits exchanged, intensity off, blink kept.
      attribute &= 0xF7;
      attribute = static_cast<uint8_t>((attribute & 0x80) | ((attribute & 0x07) << 4) |
                                       ((attribute & 0x70) >> 4));
    } else if (n >= 30 && n <= 37) {
      attribute = static_cast<uint8_t>((attribute & 0xF8) | kAnsiToPc[n - 30]);
    } else if (n >= 40 && n <= 47) {
      attribute = static_cast<uint8_t>((attribute & 0x8F) | (kAnsiToPc[n - 40] << 4));
    }
    out_.SetAttribute(attribute);
  }

  void ColourCommand(pc::ShortString<255>& parameters) {
    // An empty ESC[m resets to 0x07. Empty fields count as 0, so "1;;" sets intensity and then
    // resets.
    if (parameters.empty()) parameters = std::string_view("0");
    while (!parameters.empty()) ApplyColour(TakeParameter(parameters));
  }

  // Carries out the command of a final letter; false for a letter that is none.
  bool Command(char letter) {
    pc::ShortString<255>& p = a_.parameters;
    switch (letter) {
      case 'H':
      case 'f': {
        // Row comes first: "2;3H" puts the cursor on row 2, column 3. Missing or zero fields mean
        // 1.
        const uint32_t row = std::min<uint32_t>(AtLeastOne(TakeParameter(p)), kLastRow);
        const uint32_t column = std::min<uint32_t>(AtLeastOne(TakeParameter(p)), kLastColumn);
        GotoXY(a_, static_cast<uint8_t>(column), static_cast<uint8_t>(row));
        return true;
      }
      case 'A': {
        const int32_t row =
            std::max<int32_t>(a_.row - static_cast<int32_t>(AtLeastOne(TakeParameter(p))), 1);
        GotoXY(a_, static_cast<uint8_t>(a_.column), static_cast<uint8_t>(row));
        return true;
      }
      case 'B': {
        // A row already past 25, reached by line feeds, comes back to 25 here.
        const int32_t row = std::min<int32_t>(
            a_.row + static_cast<int32_t>(AtLeastOne(TakeParameter(p))), kLastRow);
        GotoXY(a_, static_cast<uint8_t>(a_.column), static_cast<uint8_t>(row));
        return true;
      }
      case 'C': {
        int32_t column = a_.column + static_cast<int32_t>(AtLeastOne(TakeParameter(p)));
        if (column > kLastColumn) column = 1;  // the same row's first column, not its last
        GotoXY(a_, static_cast<uint8_t>(column), static_cast<uint8_t>(a_.row));
        return true;
      }
      case 'D': {
        const int32_t column =
            std::max<int32_t>(a_.column - static_cast<int32_t>(AtLeastOne(TakeParameter(p))), 1);
        GotoXY(a_, static_cast<uint8_t>(column), static_cast<uint8_t>(a_.row));
        return true;
      }
      case 'J':
        out_.ClearScreen();
        GotoXY(a_, 1, 1);
        return true;
      case 'K':
        // Beyond column 80 only the cursor's own cell.
        for (int column = a_.column; column <= std::max<int>(a_.column, kLastColumn); ++column) {
          PutCell(column, a_.row, ' ');
        }
        return true;
      case 'm':
        ColourCommand(p);
        return true;
      case 's':
        a_.saved_column = static_cast<uint8_t>(a_.column);
        a_.saved_row = static_cast<uint8_t>(a_.row);
        return true;
      case 'u':
        GotoXY(a_, a_.saved_column, a_.saved_row);
        return true;
      default:
        return false;
    }
  }

  void Beep() {
    if (a_.bell_ms >= kBellBudgetMs) return;
    a_.bell_ms += kBellMs;
    out_.Beep(kBellHz, kBellMs);
  }

  // Everything in text state but ESC and TAB.
  void WriteCharacter(char ch) {
    switch (ch) {
      case kBell:
        Beep();
        break;
      case kBackspace:
        // At column 1 the cursor backs onto column 80 of the row above and blanks it; at row 1,
        // column 1 nothing happens. A column past 80 just steps back.
        if (a_.column > 1) {
          --a_.column;
          PutCell(a_.column, a_.row, ' ');
        } else if (a_.row > 1) {
          a_.column = kLastColumn;
          --a_.row;
          PutCell(a_.column, a_.row, ' ');
        }
        break;
      case kLineFeed:
        ClearBackground();
        ++a_.row;
        break;
      case kVerticalTab:
        GotoXY(a_, 1, 1);
        break;
      case kFormFeed:
        ClearBackground();
        GotoXY(a_, 1, 1);
        break;
      case kCarriageReturn:
        ClearBackground();
        a_.column = 1;
        break;
      default:
        PutCell(a_.column, a_.row, static_cast<uint8_t>(ch));
        ++a_.column;
        // Wraps only on reaching exactly 81, so a column already past 80 after a tab keeps growing
        // and the linear index runs on into later rows.
        if (a_.column == kLastColumn + 1) {
          a_.column = 1;
          ++a_.row;
        }
        break;
    }
    // Every character written here, BEL included, updates max_row; cursor commands and tabs do
    // not.
    a_.max_row = std::max(a_.max_row, a_.row);
  }

  AnsiInterpreter& a_;
  AnsiOutput& out_;
};

// The machine's text memory, console and speaker.
class MachineOutput : public AnsiOutput {
 public:
  uint8_t Attribute() override { return pc::TextAttr(); }
  void SetAttribute(uint8_t attribute) override { pc::SetTextAttr(attribute); }
  void PutCell(int index, uint8_t character) override {
    const std::span<uint8_t> canvas =
        pc::Segment(0xB800).first(static_cast<size_t>(kCanvasCells) * 2);
    canvas[static_cast<size_t>(index) * 2] = character;
    canvas[static_cast<size_t>(index) * 2 + 1] = pc::TextAttr();
  }
  void ClearScreen() override { screen::ClearScreen(); }
  void Beep(uint16_t hz, uint32_t ms) override {
    pc::Sound(hz);
    pc::Delay(ms);
    pc::NoSound();
  }
};

}  // namespace

AnsiInterpreter& Ansi() {
  // One state for the whole program, shared by AnsiGotoXY and the machine AnsiWrite, so it carries
  // over between files.
  static AnsiInterpreter interpreter;
  return interpreter;
}

void AnsiGotoXY(uint8_t column, uint8_t row) {
  GotoXY(Ansi(), column, row);
}

void AnsiWrite(std::string_view text) {
  MachineOutput output;
  AnsiWrite(Ansi(), output, text);
}

void AnsiWrite(AnsiInterpreter& interpreter, AnsiOutput& output, std::string_view text) {
  Interpreter pass(interpreter, output);
  for (char ch : text) pass.Interpret(ch);
}

}  // namespace packview

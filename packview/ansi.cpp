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
constexpr int kLastColumn = 80;
constexpr int kLastRow = 25;
constexpr uint16_t kBellHz = 2000;
constexpr uint32_t kBellMs = 75;

enum State : uint8_t { kText = 0, kAfterEscape = 1, kInSequence = 2 };

// ANSI colour numbers 0-7 (black, red, green, yellow, blue, magenta, cyan, white) as the
// adapter's colour bits.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::span<uint8_t> Canvas() {
  return pc::Segment(0xB800).first(static_cast<size_t>(kCanvasCells) * 2);
}

// The cell at (column, row), linearly: out-of-canvas cells are dropped.
void PutCell(int column, int row, uint8_t character) {
  const int32_t index = (row - 1) * kLastColumn + (column - 1);
  if (index < 0 || index >= kCanvasCells) return;
  const std::span<uint8_t> canvas = Canvas();
  canvas[static_cast<size_t>(index) * 2] = character;
  canvas[static_cast<size_t>(index) * 2 + 1] = pc::TextAttr();
}

void ClearBackground() {
  pc::SetTextAttr(pc::TextAttr() & 0x8F);
}

// Takes the value before the first ";" (or the end) off the parameter text; no digits give 0.
// The value saturates at 65535 instead of overflowing.
uint32_t TakeParameter(pc::ShortString<255>& text) {
  const std::string_view all = text.view();
  const size_t end = std::min(all.find(';'), all.size());
  uint32_t value = 0;
  for (char ch : all.substr(0, end)) value = std::min<uint32_t>(value * 10 + (ch - '0'), 0xFFFF);
  text = end < all.size() ? all.substr(end + 1) : std::string_view{};
  return value;
}

uint32_t AtLeastOne(uint32_t n) {
  return n == 0 ? 1 : n;
}

void ApplyColour(uint32_t n) {
  uint8_t attribute = pc::TextAttr();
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
  pc::SetTextAttr(attribute);
}

void ColourCommand(pc::ShortString<255>& parameters) {
  if (parameters.empty()) parameters = std::string_view("0");
  while (!parameters.empty()) ApplyColour(TakeParameter(parameters));
}

// Carries out the command of a final letter; false for a letter that is none.
bool Command(char letter) {
  AnsiInterpreter& a = Ansi();
  pc::ShortString<255>& p = a.parameters;
  switch (letter) {
    case 'H':
    case 'f': {
      const uint32_t row = std::min<uint32_t>(AtLeastOne(TakeParameter(p)), kLastRow);
      const uint32_t column = std::min<uint32_t>(AtLeastOne(TakeParameter(p)), kLastColumn);
      AnsiGotoXY(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
      return true;
    }
    case 'A': {
      const int32_t row =
          std::max<int32_t>(a.row - static_cast<int32_t>(AtLeastOne(TakeParameter(p))), 1);
      AnsiGotoXY(static_cast<uint8_t>(a.column), static_cast<uint8_t>(row));
      return true;
    }
    case 'B': {
      const int32_t row =
          std::min<int32_t>(a.row + static_cast<int32_t>(AtLeastOne(TakeParameter(p))), kLastRow);
      AnsiGotoXY(static_cast<uint8_t>(a.column), static_cast<uint8_t>(row));
      return true;
    }
    case 'C': {
      int32_t column = a.column + static_cast<int32_t>(AtLeastOne(TakeParameter(p)));
      if (column > kLastColumn) column = 1;  // the same row's first column, not its last
      AnsiGotoXY(static_cast<uint8_t>(column), static_cast<uint8_t>(a.row));
      return true;
    }
    case 'D': {
      const int32_t column =
          std::max<int32_t>(a.column - static_cast<int32_t>(AtLeastOne(TakeParameter(p))), 1);
      AnsiGotoXY(static_cast<uint8_t>(column), static_cast<uint8_t>(a.row));
      return true;
    }
    case 'J':
      screen::ClearScreen();
      AnsiGotoXY(1, 1);
      return true;
    case 'K':
      // Beyond column 80 only the cursor's own cell.
      for (int column = a.column; column <= std::max<int>(a.column, kLastColumn); ++column) {
        PutCell(column, a.row, ' ');
      }
      return true;
    case 'm':
      ColourCommand(p);
      return true;
    case 's':
      a.saved_column = static_cast<uint8_t>(a.column);
      a.saved_row = static_cast<uint8_t>(a.row);
      return true;
    case 'u':
      AnsiGotoXY(a.saved_column, a.saved_row);
      return true;
    default:
      return false;
  }
}

void Beep() {
  AnsiInterpreter& a = Ansi();
  if (a.bell_ms >= kBellBudgetMs) return;
  a.bell_ms += kBellMs;
  pc::Sound(kBellHz);
  pc::Delay(kBellMs);
  pc::NoSound();
}

// Everything in text state but ESC and TAB.
void WriteCharacter(char ch) {
  AnsiInterpreter& a = Ansi();
  switch (ch) {
    case kBell:
      Beep();
      break;
    case kBackspace:
      if (a.column > 1) {
        --a.column;
        PutCell(a.column, a.row, ' ');
      } else if (a.row > 1) {
        a.column = kLastColumn;
        --a.row;
        PutCell(a.column, a.row, ' ');
      }
      break;
    case kLineFeed:
      ClearBackground();
      ++a.row;
      break;
    case kVerticalTab:
      AnsiGotoXY(1, 1);
      break;
    case kFormFeed:
      ClearBackground();
      AnsiGotoXY(1, 1);
      break;
    case kCarriageReturn:
      ClearBackground();
      a.column = 1;
      break;
    default:
      PutCell(a.column, a.row, static_cast<uint8_t>(ch));
      ++a.column;
      if (a.column == kLastColumn + 1) {
        a.column = 1;
        ++a.row;
      }
      break;
  }
  a.max_row = std::max(a.max_row, a.row);
}

void Interpret(char ch) {
  AnsiInterpreter& a = Ansi();
  switch (a.state) {
    case kText:
      if (ch == kEscape) {
        a.state = kAfterEscape;
      } else if (ch == kTab) {
        // Stops at 8, 16, 24, ...; no wrap, so from column 80 the cursor goes to 88.
        AnsiGotoXY(static_cast<uint8_t>((a.column / 8 + 1) * 8), static_cast<uint8_t>(a.row));
      } else {
        WriteCharacter(ch);
      }
      return;
    case kAfterEscape:
      if (ch == '[') {
        a.state = kInSequence;
        a.parameters = std::string_view{};
      } else {
        a.state = kText;
      }
      return;
    default:
      if ((ch >= '0' && ch <= '9') || ch == ';') {
        a.parameters += ch;
      } else if (ch != '?') {
        Command(ch);
        a.state = kText;
        a.parameters = std::string_view{};
      }
      return;
  }
}

}  // namespace

AnsiInterpreter& Ansi() {
  static AnsiInterpreter interpreter;
  return interpreter;
}

void AnsiGotoXY(uint8_t column, uint8_t row) {
  Ansi().column = column;
  Ansi().row = row;
}

void AnsiWrite(std::string_view text) {
  for (char ch : text) Interpret(ch);
}

}  // namespace packview

#include "screen/line_editor.h"

#include <algorithm>
#include <array>
#include <optional>

#include "screen/cells.h"
#include "screen/effects.h"
#include "screen/text_screen.h"

namespace screen {
namespace {

constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr char kEsc = 27;
constexpr uint32_t kLetterStepMs = 50;

// The navigation code of a key with a 0 prefix, by its second byte; none for keys not listed.
std::optional<char> NavigationCode(uint8_t code) {
  switch (code) {
    case 72:  // Up
    case 75:  // Left
      return navigation::kUp;
    case 80:  // Down
    case 77:  // Right
      return navigation::kDown;
    case 73:
      return navigation::kPageUp;
    case 81:
      return navigation::kPageDown;
    case 68:  // F10
      return navigation::kSave;
    default:
      return std::nullopt;
  }
}

// Writes one character of an answer at the cursor. The four codes the console acts on (beep,
// backspace, line feed, carriage return) are shown as their glyphs, as the letter drop showed
// them when they were typed: an answer holding one never moves the cursor out of its field or
// writes over the fields around it.
void WriteAnswerCharacter(char c) {
  if (c == 7 || c == 8 || c == 10 || c == 13) {
    const int x = WhereX();
    const int y = WhereY();
    cells::Put(x, y, static_cast<uint8_t>(c), TextAttr());
    cells::CursorAfter(x, y);
  } else {
    Write(c);
  }
}

void DeleteLastLetter(EditText& buffer) {
  const int x = WhereX();
  const int y = WhereY();
  SetTextAttr(kPlaceholderColour);
  Write(kBackspace);
  Write(kPlaceholder);
  Write(kBackspace);
  FallAway(buffer.back(), x - 1, y, kLetterStepMs);
  GotoXY(x - 1, y);
  SetTextAttr(kPlaceholderColour);
  buffer.pop_back();
}

void TypeLetter(EditText& buffer, char letter, size_t max_length) {
  if (buffer.size() < max_length) {
    buffer += letter;
    DropLetter(letter, WhereX(), WhereY(), {8, 7, 15, 15}, kLetterStepMs);
    return;
  }
  // A full field takes the key in place of its last character.
  if (buffer.empty()) return;
  buffer[buffer.size() - 1] = letter;
  Write(kBackspace);
  WriteAnswerCharacter(letter);
}

}  // namespace

EditText EditLine(std::string_view text, int max_length) {
  EditText buffer = text.substr(0, std::min<size_t>(text.size(), kEditBufferMax));
  const auto limit = static_cast<size_t>(std::clamp(max_length, 0, kEditBufferMax));
  SetTextAttr(15);
  for (const char c : buffer.view()) WriteAnswerCharacter(c);
  for (;;) {
    const char key = ReadKey();
    switch (key) {
      case kBackspace:
        if (!buffer.empty()) DeleteLastLetter(buffer);
        break;
      case 0: {
        const auto code = static_cast<uint8_t>(ReadKey());
        if (const auto navigation = NavigationCode(code)) buffer += *navigation;
        Flush();
        return buffer;
      }
      case kEsc:
        buffer += navigation::kEscape;
        return buffer;
      case kEnter:
        return buffer;
      default:
        TypeLetter(buffer, key, limit);
        break;
    }
  }
}

bool YesNoToggle(int column, int row) {
  constexpr uint32_t kStepMs = 100;
  HideCursor();
  bool yes = false;
  GotoXY(column, row);
  SetTextAttr(8);
  Write("yeh  nah");
  // Each rewrite steps back over the word and writes it again in the next colour.
  auto fade = [](std::string_view word, std::initializer_list<uint8_t> colours) {
    bool first = true;
    for (const uint8_t colour : colours) {
      if (!first) {
        Delay(kStepMs);
        Write("\b\b\b");
      }
      first = false;
      SetTextAttr(colour);
      Write(word);
    }
  };
  char key = 0;
  do {
    const int off_column = yes ? column + 5 : column;
    const int on_column = yes ? column : column + 5;
    GotoXY(off_column, row);
    fade(yes ? "nah" : "yeh", {7, 8});
    GotoXY(on_column, row);
    fade(yes ? "yeh" : "nah", {8, 7, 15});

    key = ReadKey();
    if (key == 0) key = ReadKey();
    // The key's code alone decides: K and M, which share their codes with the scan codes of
    // Left and Right, switch too.
    switch (key) {
      case 75:
      case 77:
        yes = !yes;
        break;
      case 'Y':
      case 'y':
        yes = true;
        break;
      case 'N':
      case 'n':
        yes = false;
        break;
      default:
        break;
    }
  } while (key != kEnter);
  return yes;
}

pc::ShortString<80> Spaces(int n) {
  pc::ShortString<80> spaces;
  for (int i = 0; i < std::clamp(n, 0, 80); ++i) spaces += ' ';
  return spaces;
}

}  // namespace screen

// The console's line input: one line typed with echo, as the runtime reads standard input.
//
// Keys: a character from the space up is added and echoed (at most 126 characters; further ones
// are not taken); Backspace or Ctrl-S takes back the last one, Esc or Ctrl-A the whole line;
// Ctrl-D brings back the next character of the previous line at this place of the buffer, Ctrl-F
// all of them; Enter ends the line and moves to column 1 of the next row. Other control keys are
// ignored, and a key without a character (an arrow, a function key) is swallowed whole.
#include "platform/machine.h"

namespace pc {
namespace {

constexpr size_t kMaxLineLength = 126;  // the buffer also holds the line's CR and LF

// Rubs out the last echoed character: back, blank, back. At column 1 the step back goes
// nowhere, so a character that wrapped onto the row above stays on the screen.
void RubOut() { Write("\b \b"); }

}  // namespace

ShortString<255> ReadLn() {
  Runtime& runtime = CurrentMachine().runtime();
  auto& buffer = runtime.line_buffer;
  size_t length = 0;
  auto echo_recalled = [&] {
    Write(buffer[length]);
    ++length;
  };
  while (true) {
    const auto key = static_cast<uint8_t>(ReadKey());
    switch (key) {
      case 0:
        ReadKey();  // the scan code of a key without a character
        break;
      case 8:   // Backspace
      case 19:  // Ctrl-S
        if (length > 0) {
          RubOut();
          --length;
        }
        break;
      case 27:  // Esc
      case 1:   // Ctrl-A
        while (length > 0) {
          RubOut();
          --length;
        }
        break;
      case 4:  // Ctrl-D
        if (length < runtime.line_recall_length) echo_recalled();
        break;
      case 6:  // Ctrl-F
        while (length < runtime.line_recall_length) echo_recalled();
        break;
      case 13:
        Write("\r\n");
        runtime.line_recall_length = length;
        return std::string_view(buffer.data(), length);
      default:
        if (key >= 32 && length < kMaxLineLength) {
          buffer[length++] = static_cast<char>(key);
          Write(static_cast<char>(key));
        }
        break;
    }
  }
}

}  // namespace pc

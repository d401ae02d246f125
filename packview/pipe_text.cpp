/*
 * Writes pipe-coded text through the console and builds the two prompt animations on it. WritePipe
 * scans for codes and passes every other byte to pc::Write. Each animation first writes its text
 * plainly in dark grey, then repaints it frame by frame through WriteFrame, each frame going back
 * to the same column and row and ending with a line break.
 */
#include "packview/pipe_text.h"

#include "platform/pc.h"
#include "screen/screen.h"

namespace packview {

// Centres 0 to 10 forward over the nine letters, all dark, centres 10 back to 0, all dark.
// Frame 6 lights "k" too.
// clang-format off
const std::array<std::string_view, 24> kShimmerFrames = {
    "|07h|08it_a_key",
    "|15h|07i|08t_a_key",
    "|07h|15i|07t|08_a_key",
    "|08h|07i|15t|07_|08a_key",
    "|08hi|07t|15_|07a|08_key",
    "|08hit|07_|15a|07_k|08ey",
    "|08hit_|07a|15_|07k|08ey",
    "|08hit_a|07_|15k|07e|08y",
    "|08hit_a_|07k|15e|07y",
    "|08hit_a_k|07e|15y",
    "|08hit_a_ke|07y",
    "|08hit_a_key",
    "|08hit_a_ke|07y",
    "|08hit_a_k|07e|15y",
    "|08hit_a_|07k|15e|07y",
    "|08hit_a|07_|15k|07e|08y",
    "|08hit_|07a|15_|07k|08ey",
    "|08hit|07_|15a|07_|08key",
    "|08hi|07t|15_|07a|08_key",
    "|08h|07i|15t|07_|08a_key",
    "|07h|15i|07t|08_a_key",
    "|15h|07i|08t_a_key",
    "|07h|08it_a_key",
    "|08hit_a_key",
};

// Centres 0 to 16 over the 15 characters, all dark, the wipe. Frame 6 lights the blank after
// "b" too; frame 15 leaves the last "u" dark.
const std::array<std::string_view, 19> kFarewellFrames = {
    "|07z|080l be with you",
    "|15z|070|08l be with you",
    "|07z|150|07l|08 be with you",
    "|08z|070|15l|07 |08be with you",
    "|08z0|07l|15 |07b|08e with you",
    "|08z0l|07 |15b|07e |08with you",
    "|08z0l |07b|15e|07 |08with you",
    "|08z0l b|07e|15 |07w|08ith you",
    "|08z0l be|07 |15w|07i|08th you",
    "|08z0l be |07w|15i|07t|08h you",
    "|08z0l be w|07i|15t|07h|08 you",
    "|08z0l be wi|07t|15h|07 |08you",
    "|08z0l be wit|07h|15 |07y|08ou",
    "|08z0l be with|07 |15y|07o|08u",
    "|08z0l be with |07y|15o|08u",
    "|08z0l be with y|07o|15u|08",
    "|08z0l be with yo|07u|15",
    "|08z0l be with you",
    "|08               ",
};
// clang-format on

namespace {

constexpr uint8_t kDarkGrey = 8;

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// The pause is skipped while a key is waiting, so once one is pressed the remaining frames of a
// pass are drawn at once.
void WriteFrame(uint8_t column, uint8_t row, std::string_view frame, uint8_t pause_ms) {
  if (!pc::KeyPressed()) pc::Delay(pause_ms);
  pc::GotoXY(column, row);
  WritePipeLine(frame);
}

}  // namespace

void WritePipe(std::string_view text) {
  text = text.substr(0, pc::ShortString<255>::kCapacity);  // a text holds at most 255
  for (size_t i = 0; i < text.size(); ++i) {
    // A first digit of 0-3 admits 00 to 39: "|15" sets foreground 15, "|20" background 4, and
    // "|35" falls through so all three characters print. A "|" in the last two positions also
    // prints as text.
    if (text[i] == '|' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3' &&
        IsDigit(text[i + 2])) {
      const int value = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
      if (value < 16) {
        screen::SetForeground(static_cast<uint8_t>(value));
        i += 2;
        continue;
      }
      if (value < 32) {
        screen::SetBackground(static_cast<uint8_t>(value - 16));
        i += 2;
        continue;
      }
    }
    pc::Write(text[i]);
  }
}

void WritePipeLine(std::string_view text) {
  WritePipe(text);
  pc::WriteLn();
}

void HitAKeyShimmer(uint8_t column, uint8_t row, uint8_t pause_ms) {
  screen::SetBackground(0);
  screen::SetForeground(kDarkGrey);
  pc::GotoXY(column, row);
  pc::Write("hit_a_key");
  // The key test comes only after all 24 frames, so a pass always finishes on the all-dark frame;
  // the key is not read here.
  do {
    for (std::string_view frame : kShimmerFrames) WriteFrame(column, row, frame, pause_ms);
  } while (!pc::KeyPressed());
}

void FarewellSweep(uint8_t column, uint8_t row, uint8_t pause_ms) {
  screen::SetBackground(0);
  screen::SetForeground(kDarkGrey);
  pc::GotoXY(column, row);
  pc::Write("z0l be with you");
  // The 19 frames run once whatever the keyboard does; the last one overwrites the text with
  // dark-grey spaces.
  for (std::string_view frame : kFarewellFrames) WriteFrame(column, row, frame, pause_ms);
}

}  // namespace packview

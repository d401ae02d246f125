// appform: the plonkari application form. An intro waits for a key (Esc quits), two form pages
// take 18 answers one after the other, the sending instructions fade in, and the answers are
// written to "plonkari.app".
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc.h"

namespace appform {

// The answers in the order the form asks for them.
enum class Field : uint8_t {
  Alias,
  RealName,
  Age,
  VoiceNumber,
  DataNumber,
  RunsBbs,
  BbsPhone,
  YearsBbsing,
  Email,
  Website,
  Reason1,
  Reason2,
  Reason3,
  YearsInScene,
  IrcNick,
  IcqNumber,
  Position,
  TimePerPiece,
};
inline constexpr int kFieldCount = 18;

using Answer = pc::ShortString<255>;

struct Answers {
  std::array<Answer, kFieldCount> texts;
  Answer& operator[](Field field) { return texts[static_cast<size_t>(field)]; }
  const Answer& operator[](Field field) const { return texts[static_cast<size_t>(field)]; }
};

// Red, green, blue of the 256 colour table entries, 6 bits each, entry 0 first.
using SavedPalette = std::array<uint8_t, 256 * 3>;

// Everything the program keeps for the whole run.
struct Appform {
  Answers answers;
  SavedPalette saved_palette{};
};
Appform& Program();

// ---- the screen and timing operations (bios_video.cpp, fades.cpp) -----------------------------
// Sets the current video mode again: the page is cleared, the cursor goes home and the colour
// table gets its defaults.
void ResetVideoMode();
// Moves the BIOS cursor (and so the console's next output) to column, row, clamped to 1..80 and
// 1..25.
void BiosGotoXY(int column, int row);
void BiosWait(uint16_t milliseconds);
// Waits for a key and returns its character (0 for a key without one); the whole key is taken.
uint8_t BiosReadKey();
// Cell (1, 1) becomes a blank in black on the current background; the cursor ends there.
void BlankHomeCell();
// Returns at the end of the next vertical retrace.
void WaitRetraceEnd();
void SavePalette();
// Writes the whole colour table as the saved one scaled by level / 63, rounded down.
void SetPaletteLevel(uint8_t level);
// 64 steps, one per retrace: level 0 up to 63, or 63 down to 0.
void FadePaletteIn(uint16_t pause_ms);
void FadePaletteOut(uint16_t pause_ms);

// ---- the form (form.cpp) ------------------------------------------------------------------------
// One line of console input at column, row into answer.
void ReadField(int column, int row, Answer& answer);
void FormPage1();
void FormPage2();
void SendingInstructions();
void QuitScreen();
// The whole run: intro, then the quit screen or the form, the instructions and the file.
void AppformMain();

// ---- the application file (app_file.cpp) ---------------------------------------------------
// Creates or replaces "plonkari.app" in the current directory with the answers.
void WriteAppFile();

}  // namespace appform

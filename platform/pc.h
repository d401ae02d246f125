// The emulated PC as a DOS program of the time saw it.
//
// This is the one header a program includes. It offers what a real-mode program had: I/O ports,
// the memory segments of the video adapter and the BIOS data area, the BIOS video, keyboard and
// wait services, and the language runtime (console, keyboard, Delay, arguments, exit handlers,
// run-time errors). Everything runs on the machine of the current run (see machine.h); time
// passes inside these calls, as it did on the hardware.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/short_string.h"

namespace pc {

// ---- I/O ports -----------------------------------------------------------------------------
// Ports emulated: 0x21 (interrupt mask), 0x3C0/0x3C1 (attribute controller), 0x3C6-0x3C9 (DAC),
// 0x3D4/0x3D5 (CRT controller), 0x3DA (input status 1). Other ports read 0xFF and ignore writes.
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
// A 16-bit OUT: the low byte goes to port, the high byte to port + 1 (the usual CRTC idiom).
void PortOutWord(uint16_t port, uint16_t value);

// ---- Memory ----------------------------------------------------------------------------------
// The bytes of a real-mode segment the programs address directly: 0xB800 (64 KB from the text
// memory; the first 32 KB are shown in text mode), 0xA000 (64 KB of graphics memory) and 0x0040
// (the 256 bytes of the BIOS data area). Any other segment is a programming error and aborts.
std::span<uint8_t> Segment(uint16_t segment);

// ---- BIOS (int 10h video, int 15h wait, int 16h keyboard) -------------------------------------
namespace bios {
uint8_t GetVideoMode();                          // int 10h AH=0Fh
void SetVideoMode(uint8_t mode);                 // int 10h AH=00h; mode 3 is 80x25 colour text
void SetCursorShape(uint16_t shape);             // int 10h AH=01h, CH = high byte, CL = low byte
void SetCursorPosition(uint8_t column, uint8_t row);  // int 10h AH=02h, page 0, both 0-based
void GetCursorPosition(uint8_t& column, uint8_t& row);  // int 10h AH=03h, page 0
void SetBlink(bool blink);                       // int 10h AX=1003h: BL=1 blink, BL=0 bright bg
void LoadRomFont8x16();                          // int 10h AX=1114h: 25 rows
void LoadRomFont8x8();                           // int 10h AX=1112h: 50 rows
void Wait(uint32_t microseconds);                // int 15h AH=86h
struct Key {
  uint8_t character = 0;
  uint8_t scan_code = 0;
};
Key ReadKey();                  // int 16h AH=00h: waits; the whole key at once
std::optional<Key> PeekKey();   // int 16h AH=01h: the waiting key, if any, left in the buffer
}  // namespace bios

// ---- Runtime: console (the text screen through the cursor) ------------------------------------
// The console writes at the BIOS cursor of page 0 in the current text attribute.
uint8_t TextAttr();
void SetTextAttr(uint8_t attribute);
void GotoXY(int column, int row);  // 1-based; outside 1..80 / 1..25 is ignored
int WhereX();
int WhereY();
void ClrScr();  // every cell a space in the current attribute; cursor to (1, 1)
// Writes characters at the cursor. 7 beeps, 8 steps left (never past column 1), 10 moves down a
// row, 13 returns to column 1; every other code is written as a glyph. Past column 80 the cursor
// goes on in column 1 of the next row; moving below row 25 scrolls the page up one row.
void Write(std::string_view text);
void Write(char ch);
void WriteLn(std::string_view text = {});
// One line of console input with echo (at most 126 characters), ended by Enter; the cursor ends
// in column 1 of the next row. Editing keys: Backspace/Ctrl-S, Esc/Ctrl-A, Ctrl-D, Ctrl-F.
ShortString<255> ReadLn();

// ---- Runtime: keyboard and time ---------------------------------------------------------------
// ReadKey returns a key's character; a key without one comes as 0, then its scan code.
char ReadKey();
bool KeyPressed();
void Delay(uint32_t milliseconds);
// Time a program spends computing (an empty counting loop, say): the clock moves on by exactly
// this much, with no waiting-loop shortcut.
void SpendCpuTime(uint32_t nanoseconds);

struct DateTime {
  uint16_t year = 0;
  uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
};
DateTime GetDateTime();    // the DOS clock
uint32_t TimerTicks();     // the BIOS tick count (18.2 Hz) since midnight, 0040:006C

// ---- Runtime: arguments, ending, errors -------------------------------------------------------
int ParamCount();
ShortString<255> ParamStr(int index);  // 0 is the program's full DOS path

using ExitHandler = void (*)();
ExitHandler GetExitProc();
void SetExitProc(ExitHandler handler);
int ExitCode();
void SetExitCode(int code);
struct ErrorAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
};
std::optional<ErrorAddress> ErrorAddr();
void SetErrorAddr(std::optional<ErrorAddress> address);

// Ends the program: runs the exit handlers, then the runtime's own report.
[[noreturn]] void Halt(int code = 0);
// Ends the program with a run-time error raised at address.
[[noreturn]] void RunError(int code, ErrorAddress address);

// The result of the last checked I/O operation, cleared by reading it (0 = success).
int IOResult();

// ---- PC speaker --------------------------------------------------------------------------------
// Sound programs the timer's channel 2 for hz (divisor 1193182 / hz, so 2000 Hz sounds at
// 2001.98 Hz) and turns the speaker on; NoSound turns it off. Sound(0) is silence.
void Sound(uint16_t hz);
void NoSound();

// ---- Music kit: the HSC-Tracker player ---------------------------------------------------------
// Plays an HSC-Tracker AdLib module on the OPL2 chip from the 18.2 Hz timer tick, on its own once
// started, looping the song at its end marker. Without a sound card every call behaves the same
// and nothing is heard.
namespace hsc {

struct SongPosition {
  int order = 0;
  int pattern = 0;
  int row = 0;
};

// The kit's player object. What it keeps (the module's address, playing, fading) belongs to the
// machine's sound card, so the one static object serves every run.
class HscPlayer {
 public:
  // Probes for the chip and resets it; takes 30 ms. Reports nothing. port: always 0.
  void Init(uint16_t port);
  // Records the module's address. The module is played in place: it must stay there while the
  // music plays. Its size comes from the module itself (the patterns its order list reaches).
  void SetData(const uint8_t* module);
  // Plays the module from its first order from the next timer tick on. A module that fails the
  // kit's check is not played.
  void Start();
  // Lowers the volume by one of 63 steps (0.75 dB) per timer tick; silence after 63 ticks.
  void FadeOut();
  // Stops playback, unless a fade was started: then it does nothing.
  void Stop();
  // Stops playback at once (also while fading), silences the chip, gives the timer tick back.
  void Done();
  // Where the song is, for a player's display.
  SongPosition Position() const;
};

HscPlayer& ThePlayer();

}  // namespace hsc

}  // namespace pc

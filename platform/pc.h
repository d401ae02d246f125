// The emulated PC as a DOS program of the time saw it.
//
// This is the one header a program includes. It offers what a real-mode program had: I/O ports,
// the memory segments of the video adapter and the BIOS data area, the BIOS video, keyboard and
// wait services, and the language runtime (console, keyboard, Delay, arguments, exit handlers,
// run-time errors). Everything runs on the machine of the current run (see machine.h); time
// passes inside these calls, as it did on the hardware.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <source_location>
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
uint8_t GetVideoMode();               // int 10h AH=0Fh
void SetVideoMode(uint8_t mode);      // int 10h AH=00h; mode 3 is 80x25 colour text
void SetCursorShape(uint16_t shape);  // int 10h AH=01h, CH = high byte, CL = low byte
void SetCursorPosition(uint8_t column, uint8_t row);    // int 10h AH=02h, page 0, both 0-based
void GetCursorPosition(uint8_t& column, uint8_t& row);  // int 10h AH=03h, page 0
void SetBlink(bool blink);         // int 10h AX=1003h: BL=1 blink, BL=0 bright bg
void LoadRomFont8x16();            // int 10h AX=1114h: 25 rows
void LoadRomFont8x8();             // int 10h AX=1112h: 50 rows
void Wait(uint32_t microseconds);  // int 15h AH=86h
struct Key {
  uint8_t character = 0;
  uint8_t scan_code = 0;
};
Key ReadKey();                 // int 16h AH=00h: waits; the whole key at once
std::optional<Key> PeekKey();  // int 16h AH=01h: the waiting key, if any, left in the buffer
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

// The runtime's random generator: RandSeed := RandSeed * 134775813 + 1 per number drawn.
// Randomize seeds it from the DOS clock (hours, minutes, seconds, hundredths), so a headless
// run, whose clock is virtual, draws the same numbers every time.
void Randomize();
uint16_t Random(uint16_t range);  // 0..range-1, the high half of RandSeed * range; 0 for 0
uint32_t RandSeed();
void SetRandSeed(uint32_t seed);

struct DateTime {
  uint16_t year = 0;
  uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
};
DateTime GetDateTime();  // the DOS clock
uint32_t TimerTicks();   // the BIOS tick count (18.2 Hz) since midnight, 0040:006C

// ---- DOS (int 21h) --------------------------------------------------------------------------
// Drives are letters mapped to host directories (C: is the host's root unless --drive maps it;
// A: and B: are there but never ready). Names are DOS 8.3 names in upper case; a host name that
// does not fit is seen under a unique alias (NAME~N.EXT) that leads back to it. Only regular
// files and directories are ever seen: no FIFOs, devices or sockets. Paths take "\" (or "/"),
// an optional drive letter, "." and "..".
namespace dos {

// DOS error numbers (as int 21h returns them in AX).
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kCurrentDirectory = 16;
inline constexpr int kNoMoreFiles = 18;

// File attributes.
inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSysFile = 0x04;
inline constexpr uint8_t kVolumeId = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;
inline constexpr uint8_t kAnyFile = 0x3F;

// One directory search (the disk transfer area of find first / find next).
struct SearchRec {
  uint32_t search = 0;   // the platform's handle of the search in progress
  uint8_t attr = 0;      // of the entry found
  uint32_t time = 0;     // DOS packed date and time
  uint32_t size = 0;     // bytes
  ShortString<12> name;  // 8.3, upper case, with its dot
};

// int 21h AH=4Eh / 4Fh. Normal files (read-only and archive ones included) are always returned;
// hidden (host names beginning with "."), directories and system files only when attributes
// asks for them. Entries come in the host byte order of their names. Both return 0 or the DOS
// error (18 once there are no more) and leave it in DosError().
int FindFirst(std::string_view path_mask, uint8_t attributes, SearchRec& rec);
int FindNext(SearchRec& rec);
int DosError();  // the result of the last FindFirst/FindNext

// int 21h AH=41h: deletes a file (never a directory). 0, 2, 3 or 5; 150+ on a write-protected
// disk (see --fault). Leaves IOResult alone.
int DeleteFile(std::string_view path);
// int 21h AH=36h: the total size in bytes of drive (0 = current, 1 = A:, ...), -1 when the drive
// is not valid or not ready. Below 2 GB, as DOS's 16-bit cluster counts made it.
int32_t DiskSize(uint8_t drive);
// int 21h AH=19h / 0Eh: drive 0 = A:.
uint8_t GetCurrentDrive();
void SetCurrentDrive(uint8_t drive);

}  // namespace dos

// ---- Runtime: files and directories -------------------------------------------------------------
// The language runtime's files. With I/O checking on (the default) a failing operation ends the
// program with a run-time error (the DOS error number, or 100 disk read error, 101 disk write
// error, 103 file not open, 150 disk is write-protected, 152 drive not ready) raised at the
// caller's place. Inside a NoIoChecks scope the error is only kept for IOResult, and every file
// operation does nothing until IOResult has been asked for.
class NoIoChecks {
 public:
  NoIoChecks();
  ~NoIoChecks();
  NoIoChecks(const NoIoChecks&) = delete;
  NoIoChecks& operator=(const NoIoChecks&) = delete;

 private:
  bool was_checking_;
};

using Where = std::source_location;

// A file of bytes (an untyped file with records of one byte).
struct File {
  ShortString<79> name;
  int handle = -1;  // -1: closed
};
void Assign(File& file, std::string_view name);
void Reset(File& file, Where where = Where::current());  // opens for reading only
uint32_t FileSize(File& file, Where where = Where::current());
uint32_t FilePos(File& file, Where where = Where::current());
void Seek(File& file, uint32_t position, Where where = Where::current());
// Reads up to buffer.size() bytes. With count given, the number read is stored there; without
// it, reading fewer than asked for is error 100.
void BlockRead(File& file, std::span<uint8_t> buffer, uint16_t* count = nullptr,
               Where where = Where::current());
void Close(File& file, Where where = Where::current());
void Erase(File& file, Where where = Where::current());

// A text file for writing: lines end with CR LF; output goes through a 128-byte buffer that is
// written out when full and at Close (where a full disk shows as error 101).
struct Text {
  ShortString<79> name;
  int handle = -1;  // -1: closed
  std::array<char, 128> buffer{};
  size_t buffered = 0;
};
void Assign(Text& file, std::string_view name);
// Creates the file, or empties an existing one (whose name matches case-insensitively). A name
// holding a separator, ":", wildcards, control characters or other characters DOS refuses
// is refused with error 3.
void Rewrite(Text& file, Where where = Where::current());
void Write(Text& file, std::string_view text, Where where = Where::current());
void WriteLn(Text& file, std::string_view text = {}, Where where = Where::current());
void Close(Text& file, Where where = Where::current());

// Changes the current directory, and with a drive letter the current drive too ("A:" alone
// changes only the drive).
void ChDir(std::string_view path, Where where = Where::current());
// The current directory of drive (0 = current, 1 = A:), as DOS gives it: "C:\ART".
ShortString<255> GetDir(uint8_t drive = 0);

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
// The two 16-bit halves that locate a place of the program in a run-time error report: a
// segment for its source file and the line as offset.
ErrorAddress ErrorAddressOf(const Where& where);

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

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
// memory; the first 32 KB are shown in text mode), 0xA000 (the 64 KB window onto video memory:
// mode 13h's linear 320x200 pixels; in a VESA mode the bank window A is at, so a span taken
// before the window moves still shows the old bank) and 0x0040 (the 256 bytes of the BIOS data
// area). Any other segment is a programming error and aborts.
std::span<uint8_t> Segment(uint16_t segment);

// ---- BIOS (int 10h video, int 15h wait, int 16h keyboard) -------------------------------------
namespace bios {
uint8_t GetVideoMode();  // int 10h AH=0Fh (in a VESA mode: the adapter's own number, 5Fh or 5Ch)
// int 10h AH=00h: mode 3 is 80x25 colour text; mode 13h is 320x200 in 256 colours, segment A000h
// as linear memory, the 256-colour default palette. Bit 7 set: video memory is not cleared.
// Other modes are not offered and change nothing.
void SetVideoMode(uint8_t mode);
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

// int 10h AH=09h: count copies of character at the cursor of page 0, which does not move.
// Text mode: character and attribute into the cells. Graphics modes (all 256-colour): the
// glyph of the ROM font (8x8 in mode 13h, 8x16 in the VESA modes) in colour `attribute` (all 8
// bits) on colour 0. Cut at the end of the screen.
void WriteCharAndAttribute(uint8_t character, uint8_t attribute, uint16_t count);
// int 10h AH=0Eh: teletype output at the cursor: 7 beeps, 8 steps left, 10 moves down, 13 goes to
// column 0, other codes are written (in graphics modes in colour `colour`, in text mode keeping
// the cell's attribute) and the cursor moves on; past the last row the screen scrolls up one row.
void WriteTeletype(uint8_t character, uint8_t colour);
// int 10h AH=06h: scrolls the window (rows top..bottom, columns left..right, 0-based, inclusive)
// up by lines (0: clears it), filling with blanks of `attribute` (graphics: colour `attribute`).
void ScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
              uint8_t right);
// Character columns and rows of the current mode: 80x25 text, 40x25 in mode 13h, 80x30 in
// 640x480, 100x37 in 800x600 (the data area's bytes 4Ah and 84h hold them too).
int TextColumns();
int TextRows();

// ---- VESA BIOS extensions (int 10h AH=4Fh), version 1.2 ---------------------------------------
// Every call returns AX: 004Fh when it succeeded, 014Fh when it failed (AL=4Fh: supported).
// The adapter has 1 MB of video memory, seen through window A: 64 KB at segment A000h, movable
// in 64 KB steps (granularity 64 KB). Window B does not exist. Modes offered: 101h (640x480) and
// 103h (800x600), 256 colours, 8 bits per pixel, packed pixels, a scan line of width bytes.
inline constexpr uint16_t kVbeSuccess = 0x004F;
inline constexpr uint16_t kVbeFailed = 0x014F;
inline constexpr uint16_t kVbeMode640x480 = 0x101;
inline constexpr uint16_t kVbeMode800x600 = 0x103;
inline constexpr uint16_t kVbeKeepMemory = 0x8000;  // in a mode number: do not clear memory

// AX=4F00h: the controller information block (VbeInfoBlock), fields as the standard lays them.
struct VbeControllerInfo {
  std::array<char, 4> signature{};   // "VESA"
  uint16_t version = 0;              // 0102h
  ShortString<63> oem_string;        // the adapter's name
  uint32_t capabilities = 0;         // bit 0 clear: the DAC is 6 bits wide
  std::array<uint16_t, 16> modes{};  // the mode list, ended by FFFFh
  uint16_t total_memory = 0;         // in 64 KB units
};
uint16_t VbeGetControllerInfo(VbeControllerInfo& info);

// AX=4F01h, CX=mode: the mode information block (ModeInfoBlock) of a mode of the list; an unknown
// mode fails and leaves info alone.
struct VbeModeInfo {
  uint16_t mode_attributes = 0;     // bit 0 supported, 1 extended info, 2 BIOS output, 3 colour,
                                    // 4 graphics
  uint8_t window_a_attributes = 0;  // bit 0 exists, 1 readable, 2 writable
  uint8_t window_b_attributes = 0;
  uint16_t window_granularity_kb = 0;
  uint16_t window_size_kb = 0;
  uint16_t window_a_segment = 0;
  uint16_t window_b_segment = 0;
  uint16_t bytes_per_scan_line = 0;
  uint16_t x_resolution = 0;
  uint16_t y_resolution = 0;
  uint8_t x_char_size = 0;
  uint8_t y_char_size = 0;
  uint8_t number_of_planes = 0;
  uint8_t bits_per_pixel = 0;
  uint8_t number_of_banks = 0;
  uint8_t memory_model = 0;  // 4: packed pixel
  uint8_t bank_size_kb = 0;
  uint8_t number_of_image_pages = 0;
};
uint16_t VbeGetModeInfo(uint16_t mode, VbeModeInfo& info);

// AX=4F02h, BX=mode: sets a VESA mode (bit 15: keep video memory), or a BIOS mode below 100h as
// AH=00h does. Window A goes to position 0; the 256-colour default palette is loaded.
uint16_t VbeSetMode(uint16_t mode);
// AX=4F03h: the current mode in BX (a BIOS mode number below 100h outside the VESA modes).
uint16_t VbeGetMode(uint16_t& mode);
// AX=4F05h, BH=0: window (BL, 0 = A) to position (DX, in granularity units); BH=1: reads it.
// Window B, or a position past video memory, fails.
uint16_t VbeSetWindow(uint8_t window, uint16_t position);
uint16_t VbeGetWindow(uint8_t window, uint16_t& position);
}  // namespace bios

// ---- VESA driver kit ----------------------------------------------------------------------------
// The small library a program links to draw in a VESA mode through the BIOS above.
namespace vesa {
// Controller information (00h; fails unless 004Fh and "VESA"), mode information (01h), set mode
// (02h; bit 15 set when clear is false), then window A to 0 (05h). Returns 0, or the failing
// call's status (AX). The kit remembers the mode's scan-line length and window granularity.
uint16_t VesaOpenMode(uint16_t mode, bool clear);
// The byte at y * bytes per scan line + x of video memory := colour, through window A at
// A000h, moving the window (05h) only when the pixel lies in another bank than the last one.
// Outside the open mode's width and height, or with no mode open, nothing is written.
void VesaPutPixel(int x, int y, uint8_t colour);
}  // namespace vesa

// ---- XMS driver (eXtended Memory Specification 2.0) -------------------------------------------
// Found through the multiplex interrupt, then called at its entry point with AH = function.
// The machine has 15 MB of extended memory (16 MB in all) and 32 handles. New blocks hold zeros.
namespace xms {
// int 2Fh AX=4300h: AL, 80h when a driver is installed.
uint8_t InstallationCheck();
// int 2Fh AX=4310h: the driver's entry point ES:BX; 0000:0000 without a driver.
struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;
  friend bool operator==(const FarPointer&, const FarPointer&) = default;
};
FarPointer EntryPoint();

// The registers of a call: AX (AH = function), BX and DX in; AX, BX and DX as the driver leaves
// them. AX = 0 means failure with the error code in BL.
struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t dx = 0;
};

// Function numbers (AH).
inline constexpr uint8_t kGetVersion = 0x00;       // AX version 0200h, BX revision, DX HMA
inline constexpr uint8_t kRequestHma = 0x01;       // fails: DOS holds the HMA (91h)
inline constexpr uint8_t kReleaseHma = 0x02;       // fails: not allocated to the caller (93h)
inline constexpr uint8_t kGlobalEnableA20 = 0x03;  // 03h-06h: AX=1 (A20 stays enabled)
inline constexpr uint8_t kGlobalDisableA20 = 0x04;
inline constexpr uint8_t kLocalEnableA20 = 0x05;
inline constexpr uint8_t kLocalDisableA20 = 0x06;
inline constexpr uint8_t kQueryA20 = 0x07;       // AX=1: enabled
inline constexpr uint8_t kQueryFree = 0x08;      // AX largest free block, DX total, in KB
inline constexpr uint8_t kAllocate = 0x09;       // DX=KB -> DX=handle
inline constexpr uint8_t kFree = 0x0A;           // DX=handle
inline constexpr uint8_t kMove = 0x0B;           // the move structure (DS:SI)
inline constexpr uint8_t kLock = 0x0C;           // DX=handle -> DX:BX 32-bit address
inline constexpr uint8_t kUnlock = 0x0D;         // DX=handle
inline constexpr uint8_t kGetHandleInfo = 0x0E;  // DX=handle -> BH lock count, BL free
                                                 // handles, DX size in KB
inline constexpr uint8_t kReallocate = 0x0F;     // DX=handle, BX=new KB
// 10h-12h (upper memory blocks) and anything else: 80h, not implemented.

// Error codes (BL).
inline constexpr uint8_t kNotImplemented = 0x80;
inline constexpr uint8_t kHmaInUse = 0x91;
inline constexpr uint8_t kHmaNotAllocated = 0x93;
inline constexpr uint8_t kAllMemoryAllocated = 0xA0;
inline constexpr uint8_t kAllHandlesInUse = 0xA1;
inline constexpr uint8_t kInvalidHandle = 0xA2;
inline constexpr uint8_t kInvalidSourceHandle = 0xA3;
inline constexpr uint8_t kInvalidSourceOffset = 0xA4;
inline constexpr uint8_t kInvalidDestinationHandle = 0xA5;
inline constexpr uint8_t kInvalidDestinationOffset = 0xA6;
inline constexpr uint8_t kInvalidLength = 0xA7;
inline constexpr uint8_t kInvalidOverlap = 0xA8;
inline constexpr uint8_t kBlockNotLocked = 0xAA;
inline constexpr uint8_t kBlockLocked = 0xAB;
inline constexpr uint8_t kLockCountOverflow = 0xAC;

// The extended memory move structure of function 0Bh. Handle 0 is conventional memory: there
// the program's own bytes stand in for the segment:offset address, and the offset counts from
// the start of that span. Lengths must be even; every range is checked (A3h-A7h).
struct MoveStruct {
  uint32_t length = 0;
  uint16_t source_handle = 0;
  uint32_t source_offset = 0;
  std::span<const uint8_t> source_memory{};  // with source_handle 0
  uint16_t dest_handle = 0;
  uint32_t dest_offset = 0;
  std::span<uint8_t> dest_memory{};  // with dest_handle 0
};

// A far call to entry with the registers (and, for 0Bh, the move structure; a missing one fails
// with A7h). An entry point that is not the driver's, as after a failed detection, returns
// AX=0, BL=80h.
Registers Call(FarPointer entry, Registers registers, const MoveStruct* move = nullptr);
}  // namespace xms

// ---- Runtime: console (the text screen through the cursor) ------------------------------------
// The console writes at the BIOS cursor of page 0 in the current text attribute.
uint8_t TextAttr();
void SetTextAttr(uint8_t attribute);
void GotoXY(int column, int row);  // 1-based; outside 1..80 / 1..25 is ignored
int WhereX();
int WhereY();
void ClrScr();  // every cell a space in the current attribute; cursor to (1, 1)
// DirectVideo: true (the start) writes the console straight into text memory; false sends it
// through the BIOS (int 10h AH=09h per character, cursor moved, AH=06h to scroll and clear), so
// it also shows in a graphics mode.
bool DirectVideo();
void SetDirectVideo(bool direct);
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

// The place in the program that called an I/O service, for the address of its run-time error:
// the source file and line, as std::source_location gives them. Made with the builtins that g++
// and clang have long had, because clang before 15 cannot build std::source_location::current()
// with libstdc++ (Debian 12 has clang 14).
class Where {
 public:
  static constexpr Where current(const char* file_name = __builtin_FILE(),
                                 uint32_t line = __builtin_LINE()) noexcept {
    return Where(file_name, line);
  }
  constexpr const char* file_name() const noexcept { return file_name_; }
  constexpr uint32_t line() const noexcept { return line_; }

 private:
  constexpr Where(const char* file_name, uint32_t line) noexcept
      : file_name_(file_name), line_(line) {}
  const char* file_name_;
  uint32_t line_;
};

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

// A text file, open for writing (Rewrite) or for reading (Reset).
// Writing: lines end with CR LF; output goes through the buffer, which is written out when full
// and at Close (where a full disk shows as error 101).
// Reading: the buffer is refilled from the file whenever it has been used up. A Ctrl-Z (26) in
// the file counts as its end: Eof is true there and nothing after it is ever read.
struct Text {
  ShortString<79> name;
  int handle = -1;  // -1: closed
  bool input = false;
  std::array<char, 128> buffer{};
  // A larger buffer of the program's own (SetTextBuf), used instead of the 128 bytes above.
  char* own_buffer = nullptr;
  size_t own_buffer_size = 0;
  size_t buffered = 0;  // writing: bytes waiting; reading: bytes in the buffer
  size_t position = 0;  // reading: the next byte in the buffer
};
void Assign(Text& file, std::string_view name);
// Makes the file use buffer (which must outlive its use) from the next Reset or Rewrite on; a
// larger buffer means fewer DOS calls on a long file.
void SetTextBuf(Text& file, std::span<char> buffer);
// Creates the file, or empties an existing one (whose name matches case-insensitively). A name
// holding a separator, ":", wildcards, control characters or other characters DOS refuses
// is refused with error 3.
void Rewrite(Text& file, Where where = Where::current());
void Write(Text& file, std::string_view text, Where where = Where::current());
void WriteLn(Text& file, std::string_view text = {}, Where where = Where::current());
void Close(Text& file, Where where = Where::current());
// Opens an existing file for reading only (error 2 when there is none).
void Reset(Text& file, Where where = Where::current());
// True at the end of the file or at a Ctrl-Z.
bool Eof(Text& file, Where where = Where::current());
// True where a line ends: before a carriage return (13), and wherever Eof is true.
bool Eoln(Text& file, Where where = Where::current());
// Reads one character; at the end of the file (or a Ctrl-Z) it is 26 and the file stays there.
void Read(Text& file, char& ch, Where where = Where::current());
// Skips the rest of the line and its end: everything up to and including the next carriage
// return, and a line feed right after it. Stops before a Ctrl-Z.
void ReadLn(Text& file, Where where = Where::current());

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

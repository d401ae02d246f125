// The functions of pc.h: ports, memory, BIOS services and the language runtime, on the current
// machine.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/frame_clock.h"
#include "platform/machine.h"

namespace pc {
namespace {

// The console's page is fixed at 80x25 whatever the mode or font. PageCell, ScrollPageUp, ClrScr
// and GotoXY all assume it.
constexpr int kColumns = 80;
constexpr int kRows = 25;
// One BIOS service call costs a few microseconds of the program's time.
constexpr int64_t kBiosCallNs = 2'000;
// The periodic interrupt of the real-time clock that paces the BIOS wait: 1024 Hz.
constexpr int64_t kRtcTicksPerSecond = 1024;
// 1,000,000 / 1024 is 976.5625 µs, taken down to whole microseconds as the BIOS counts them.
constexpr uint32_t kRtcTickUs = 976;
// Writing a short text through the console, cursor update included.
constexpr int64_t kConsoleWriteNs = 1'000;

// The machine is looked up again on every call, so each function acts on whichever run is current.
Machine& M() { return CurrentMachine(); }

// Cells are two bytes, the character and then the attribute, row by row from offset 0 (page 0).
// Column 3, row 2 is byte (2*80+3)*2 = 326. Nothing here checks the bounds: callers keep column
// and row inside the page.
uint8_t* PageCell(int column, int row) {  // 0-based
  return &M().vga().text_segment()[static_cast<size_t>((row * kColumns + column) * 2)];
}

void ScrollPageUp() {
  auto& memory = M().vga().text_segment();
  // Moves bytes 160..3999 (rows 1..24) down to offset 0. The freed last row is then blanked in the
  // current text attribute, not the attribute of the text that scrolled.
  std::copy(memory.begin() + kColumns * 2, memory.begin() + kColumns * kRows * 2, memory.begin());
  uint8_t* last = PageCell(0, kRows - 1);
  for (int column = 0; column < kColumns; ++column) {
    last[column * 2] = ' ';
    last[column * 2 + 1] = M().runtime().text_attr;
  }
}

// Writes one character at (column, row), 0-based, and moves them on; no BIOS call.
void PutChar(uint8_t ch, int& column, int& row) {
  // Scrolls only when the cursor would leave the last row, and the cursor then stays on row 24.
  auto next_row = [&] {
    if (++row == kRows) {
      ScrollPageUp();
      row = kRows - 1;
    }
  };
  // These four codes write no cell. 10 moves down without going back to column 0, which is why
  // WriteLn sends CR before LF.
  switch (ch) {
    case 7:
      M().Beep();
      return;
    case 8:
      if (column > 0) --column;
      return;
    case 10:
      next_row();
      return;
    case 13:
      column = 0;
      return;
    default:
      break;
  }
  uint8_t* cell = PageCell(column, row);
  cell[0] = ch;
  cell[1] = M().runtime().text_attr;
  // Writing in column 79 wraps to column 0 of the next row, scrolling from the last row, so the
  // cursor never rests past column 79.
  if (++column == kColumns) {
    column = 0;
    next_row();
  }
}

// The tail of the DOS command line split as the runtime does: at blanks and control characters.
std::vector<std::string> Parameters() {
  std::vector<std::string> words;
  const std::string& tail = M().runtime().command_tail;
  size_t i = 0;
  // Any byte at or below space, control codes included, separates words. The tail " a  b\t" gives
  // "a" and "b", and an empty tail gives no words. The list is rebuilt on every call.
  while (i < tail.size()) {
    while (i < tail.size() && static_cast<uint8_t>(tail[i]) <= ' ') ++i;
    const size_t start = i;
    while (i < tail.size() && static_cast<uint8_t>(tail[i]) > ' ') ++i;
    if (i > start) words.push_back(tail.substr(start, i - start));
  }
  return words;
}

}  // namespace

// ---- ports and memory ------------------------------------------------------------------------

uint8_t PortIn(uint16_t port) { return M().PortIn(port); }
void PortOut(uint16_t port, uint8_t value) { M().PortOut(port, value); }
// The low byte goes to port and then the high byte to port + 1, as two separate writes: on the
// CRTC that is the index, then the data.
void PortOutWord(uint16_t port, uint16_t value) {
  M().PortOut(port, static_cast<uint8_t>(value & 0xFF));
  M().PortOut(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

// The spans are the machine's own buffers, so writes through them change adapter memory and the
// BIOS data area directly.
std::span<uint8_t> Segment(uint16_t segment) {
  switch (segment) {
    case 0xB800:
      return M().vga().text_segment();
    case 0xA000:
      return M().vga().graphics_segment();
    case 0x0040:
      return M().bios_data();
    default:
      std::fprintf(stderr, "platform: segment %04X is not emulated\n", segment);
      std::abort();
  }
}

// ---- BIOS ------------------------------------------------------------------------------------

namespace bios {

uint8_t GetVideoMode() {
  M().Spend(kBiosCallNs);
  // Byte 0x49 of the BIOS data area holds the current video mode.
  return M().bios_data()[0x49];
}
void SetVideoMode(uint8_t mode) {
  M().Spend(kBiosCallNs);
  M().SetVideoMode(mode);
}
void SetCursorShape(uint16_t shape) {
  M().Spend(kBiosCallNs);
  M().SetCursorShape(shape);
}
void SetCursorPosition(uint8_t column, uint8_t row) {
  M().Spend(kBiosCallNs);
  M().SetCursorPosition(column, row);
}
void GetCursorPosition(uint8_t& column, uint8_t& row) {
  M().Spend(kBiosCallNs);
  column = static_cast<uint8_t>(M().cursor_column());
  row = static_cast<uint8_t>(M().cursor_row());
}
void SetBlink(bool blink) {
  M().Spend(kBiosCallNs);
  // The BIOS resets the attribute flip-flop, then rewrites mode control bit 3.
  M().PortIn(0x3DA);
  const uint8_t mode_control = M().vga().attribute(0x10);
  M().PortOut(0x3C0, 0x30);
  M().PortOut(0x3C0, static_cast<uint8_t>(blink ? mode_control | 0x08 : mode_control & ~0x08));
  // Bit 5 of the BIOS data area's mode-select copy at 0x65 is kept in step with the blink setting.
  M().bios_data()[0x65] =
      static_cast<uint8_t>(blink ? M().bios_data()[0x65] | 0x20 : M().bios_data()[0x65] & ~0x20);
}
void LoadRomFont8x16() {
  M().Spend(kBiosCallNs);
  M().LoadRomFont(16);
}
void LoadRomFont8x8() {
  M().Spend(kBiosCallNs);
  M().LoadRomFont(8);
}

// The BIOS counts the microseconds down by 976 at each interrupt of the real-time clock, so a
// wait ends on that clock's 1024 Hz beat.
void Wait(uint32_t microseconds) {
  Machine& m = M();
  m.NoteIo();
  // The count of interrupts is microseconds / 976 rounded up, and at least one even for 0. The
  // first interrupt is the next 1024 Hz beat after now. For 2000 µs at now 0: 3 interrupts, first
  // = 1, ending at 3*1e9/1024 = 2,929,687 ns.
  const int64_t interrupts = std::max<int64_t>(1, (microseconds + kRtcTickUs - 1) / kRtcTickUs);
  const int64_t first = m.now_ns() * kRtcTicksPerSecond / 1'000'000'000 + 1;
  m.AdvanceTo((first + interrupts - 1) * 1'000'000'000 / kRtcTicksPerSecond);
}

Key ReadKey() {
  // Gives character and scan code together, unlike the runtime ReadKey below.
  const KeyStroke key = M().WaitKey();
  return {key.character, key.scan_code};
}

std::optional<Key> PeekKey() {
  if (auto key = M().PollKey()) return Key{key->character, key->scan_code};
  return std::nullopt;
}

}  // namespace bios

// ---- console ---------------------------------------------------------------------------------

uint8_t TextAttr() { return M().runtime().text_attr; }
void SetTextAttr(uint8_t attribute) { M().runtime().text_attr = attribute; }

void GotoXY(int column, int row) {
  // Out-of-range positions leave the cursor where it is. In-range ones are converted to 0-based.
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  M().SetCursorPosition(column - 1, row - 1);
}
int WhereX() { return M().cursor_column() + 1; }
int WhereY() { return M().cursor_row() + 1; }

// Fills all 2000 cells of page 0 directly, without the BIOS-call cost that the bios functions
// spend.
void ClrScr() {
  const uint8_t attribute = M().runtime().text_attr;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      uint8_t* cell = PageCell(column, row);
      cell[0] = ' ';
      cell[1] = attribute;
    }
  }
  M().SetCursorPosition(0, 0);
}

void Write(std::string_view text) {
  Machine& m = M();
  m.NoteIo();  // console output ends a waiting loop, as any other output does
  // One fixed cost per call, whatever the length of the text.
  m.Spend(kConsoleWriteNs);
  int column = m.cursor_column();
  int row = m.cursor_row();
  for (char ch : text) PutChar(static_cast<uint8_t>(ch), column, row);
  // The cursor is tracked in locals and written back once, after the whole text.
  m.SetCursorPosition(column, row);
}
void Write(char ch) { Write(std::string_view(&ch, 1)); }
void WriteLn(std::string_view text) {
  Write(text);
  // CR returns to column 0 and LF then moves down, scrolling if needed.
  Write("\r\n");
}

// ---- keyboard and time -----------------------------------------------------------------------

char ReadKey() {
  Runtime& runtime = M().runtime();
  // A key with character 0 is returned as 0 and its scan code is kept. The next call returns that
  // scan code without waiting, and KeyPressed reports true meanwhile.
  if (runtime.pending_scan_code != 0) {
    const auto scan_code = static_cast<char>(runtime.pending_scan_code);
    runtime.pending_scan_code = 0;
    return scan_code;
  }
  const KeyStroke key = M().WaitKey();
  if (key.character == 0) runtime.pending_scan_code = key.scan_code;
  return static_cast<char>(key.character);
}

bool KeyPressed() {
  if (M().runtime().pending_scan_code != 0) return true;
  return M().PollKey().has_value();
}

void Delay(uint32_t milliseconds) {
  M().NoteIo();
  // Widened to 64 bits before multiplying, so even 4294967295 ms does not overflow.
  M().Spend(static_cast<int64_t>(milliseconds) * kNsPerMs);
}

void SpendCpuTime(uint32_t nanoseconds) {
  M().NoteIo();
  M().Spend(nanoseconds);
}

DateTime GetDateTime() {
  M().Spend(kBiosCallNs);
  return M().Now();
}

void Randomize() {
  const DateTime now = GetDateTime();
  // Packs hour, minute, second and hundredths from the high byte down: 13:05:07.42 gives
  // 0x0D05072A.
  M().runtime().rand_seed = static_cast<uint32_t>(now.hour) << 24 |
                            static_cast<uint32_t>(now.minute) << 16 |
                            static_cast<uint32_t>(now.second) << 8 | now.hundredths;
}

uint16_t Random(uint16_t range) {
  uint32_t& seed = M().runtime().rand_seed;
  // Unsigned 32-bit arithmetic makes the update wrap modulo 2^32.
  seed = seed * 134775813u + 1u;
  // The high 32 bits of seed * range: seed 0x80000000 with range 10 gives 5, and range 0 always
  // gives 0.
  return static_cast<uint16_t>((static_cast<uint64_t>(seed) * range) >> 32);
}

uint32_t RandSeed() { return M().runtime().rand_seed; }
void SetRandSeed(uint32_t seed) { M().runtime().rand_seed = seed; }

uint32_t TimerTicks() {
  const auto& data = M().bios_data();
  // The four-byte tick count, read little-endian from 0x6C..0x6F.
  return static_cast<uint32_t>(data[0x6C] | data[0x6D] << 8 | data[0x6E] << 16 | data[0x6F] << 24);
}

// ---- arguments, ending, errors ---------------------------------------------------------------

int ParamCount() { return static_cast<int>(Parameters().size()); }

ShortString<255> ParamStr(int index) {
  // Index 0 is the program path. Indexes 1..count select words from the tail, and any other index
  // gives an empty string.
  if (index == 0) return std::string_view(M().runtime().program_path);
  const std::vector<std::string> words = Parameters();
  if (index < 0 || index > static_cast<int>(words.size())) return {};
  return std::string_view(words[static_cast<size_t>(index - 1)]);
}

ExitHandler GetExitProc() { return M().runtime().exit_proc; }
void SetExitProc(ExitHandler handler) { M().runtime().exit_proc = handler; }
int ExitCode() { return M().runtime().exit_code; }
void SetExitCode(int code) { M().runtime().exit_code = code; }
std::optional<ErrorAddress> ErrorAddr() { return M().runtime().error_address; }
void SetErrorAddr(std::optional<ErrorAddress> address) { M().runtime().error_address = address; }

void Halt(int code) {
  M().runtime().exit_code = code;
  // Clearing the error address marks this as a normal end rather than a run-time error. The throw
  // unwinds the program to whoever catches ProgramEnd.
  M().runtime().error_address.reset();
  throw ProgramEnd{ProgramEnd::Cause::kHalt, code};
}

void RunError(int code, ErrorAddress address) {
  M().runtime().exit_code = code;
  M().runtime().error_address = address;
  throw ProgramEnd{ProgramEnd::Cause::kRunError, code};
}

// Reading the result clears it, so a second call returns 0.
int IOResult() {
  const int result = M().runtime().io_result;
  M().runtime().io_result = 0;
  return result;
}

}  // namespace pc

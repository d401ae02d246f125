#include "packview/viewer.h"

#include <array>

#include "browser/browser.h"
#include "packview/ansi.h"
#include "platform/pc.h"
#include "screen/screen.h"

namespace packview {
namespace {

constexpr char kFormFeed = 12;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kSpace = 32;
constexpr uint16_t kMaxRowLoaded = 255;
constexpr int kScreenRows = 25;
constexpr int kScanLinesPerRow = 16;
// A bigger read buffer than the runtime's 128 bytes: a long file costs fewer DOS calls.
constexpr size_t kReadBufferBytes = 16 * 1024;

// Adds in 8 bits, wrapping: 127 + 16 gives -113.
int8_t Wrapped(int8_t speed, int delta) {
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint8_t>(speed) + delta));
}

// Reads one key's first byte; a key without a character leaves its scan code waiting.
uint8_t ReadFirstByte() {
  return static_cast<uint8_t>(pc::ReadKey());
}

void WaitForEsc() {
  while (ReadFirstByte() != kEsc) {
  }
}

// Down to the end of the art and back up, one row per frame, until a key is waiting.
void Glide(Scroll& scroll) {
  bool interrupted = false;
  for (int i = 0; i <= scroll.bottom; ++i) {
    if (pc::KeyPressed()) {
      scroll.pos = i * kScanLinesPerRow;
      interrupted = true;
      break;
    }
    screen::SetScrollLine(static_cast<uint16_t>(i * kScanLinesPerRow));
  }
  if (!interrupted) {
    for (int i = scroll.bottom; i >= 0; --i) {
      if (!pc::KeyPressed()) screen::SetScrollLine(static_cast<uint16_t>(i * kScanLinesPerRow));
      if (pc::KeyPressed()) {
        scroll.pos = i * kScanLinesPerRow;
        break;
      }
    }
  }
  scroll.last_key = pc::KeyPressed() ? ReadFirstByte() : 0;
}

void ScrollInteractively(Scroll& scroll) {
  do {
    screen::SetScrollLine(static_cast<uint16_t>(scroll.pos));
    uint8_t extended_key = 0;
    if (pc::KeyPressed()) {
      scroll.last_key = ReadFirstByte();
      if (scroll.last_key == 0) extended_key = ReadFirstByte();
    }
    ScrollPhysics(scroll, extended_key);
  } while (scroll.last_key != kEsc);
}

}  // namespace

void ScrollPhysics(Scroll& s, uint8_t extended_key) {
  // The brake holds in every frame while Enter or space is the last key.
  if (s.last_key == kEnter || s.last_key == kSpace) s.speed = 0;
  const int32_t lowest = s.bottom * kScanLinesPerRow;
  switch (extended_key) {
    case kHome:
      s.speed = 0;
      s.pos = 0;
      break;
    case kEnd:
      s.speed = 0;
      s.pos = lowest;
      break;
    case kUp:
      s.speed = Wrapped(s.speed, -3);
      break;
    case kPageUp:
      s.speed = Wrapped(s.speed, s.pos > 160 ? -16 : -6);
      break;
    case kDown:
      s.speed = Wrapped(s.speed, 3);
      break;
    case kPageDown: {
      // Computed in 16 bits and taken as unsigned: below 30 rows of art it is very large.
      const auto limit = static_cast<uint16_t>((s.max_row - 30) * kScanLinesPerRow);
      s.speed = Wrapped(s.speed, s.pos < limit ? 16 : 6);
      break;
    }
    default:
      break;
  }
  s.pos += s.speed;
  if (++s.frame_counter == 3) {
    s.frame_counter = 0;
    if (s.speed > 0) s.speed = Wrapped(s.speed, -1);
    if (s.speed < 0) s.speed = Wrapped(s.speed, 1);
  }
  if (s.pos > lowest) {
    s.pos = lowest;
    s.speed = static_cast<int8_t>(-(s.speed / 2));
  }
  if (s.pos < 0) {
    s.pos = 0;
    s.speed = static_cast<int8_t>(-(s.speed / 2));
  }
}

void LoadArt(std::string_view name) {
  static std::array<char, kReadBufferBytes> read_buffer;
  AnsiInterpreter& a = Ansi();
  pc::Text file;
  pc::Assign(file, name);
  pc::SetTextBuf(file, read_buffer);
  screen::SetForeground(7);
  screen::SetBackground(0);
  a.max_row = 0;
  a.bell_ms = 0;
  AnsiGotoXY(1, 1);
  {
    // A file that cannot be opened draws nothing; reading errors are run-time errors as ever.
    pc::NoIoChecks quiet;
    pc::Reset(file);
    if (pc::IOResult() != 0) return;
  }
  while (!pc::Eof(file) && a.max_row < kMaxRowLoaded) {
    pc::ShortString<255> piece;  // characters past the 255th of a piece are lost
    char ch = 0;
    do {
      pc::Read(file, ch);
      if (ch != kFormFeed) piece += ch;
    } while (!pc::Eoln(file) && ch != ' ' && ch != 'm');
    AnsiWrite(piece);
    if (pc::Eoln(file) && !pc::Eof(file)) {
      pc::ReadLn(file);
      ++a.row;
      a.column = 1;
    }
  }
  pc::Close(file);
}

void SmoothScrollView() {
  LoadArt(browser::Context().selected_name);
  const AnsiInterpreter& a = Ansi();
  if (a.max_row <= kScreenRows) {
    WaitForEsc();
  } else {
    Scroll scroll;
    scroll.max_row = a.max_row;
    scroll.bottom = static_cast<uint16_t>(a.max_row - kScreenRows);
    Glide(scroll);
    ScrollInteractively(scroll);
  }
  if (pc::KeyPressed()) ReadFirstByte();
  screen::SetScrollLine(0);
  screen::ClearScreen();
}

}  // namespace packview

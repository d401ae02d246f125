// The timing of the VGA scan-out and of the system timer, as functions of emulated time.
//
// 80x25 text mode: a 28.322 MHz dot clock, 900 dots per line, 449 lines per frame, so a line is
// 31.777 us and a frame 14.268 ms (70.087 Hz). Lines 0-399 are displayed; vertical retrace spans
// lines 412-413; the display is disabled from line 400 to the end of the frame. Times are whole
// nanoseconds, computed from line numbers so that nothing drifts over a long run.
// The system timer ticks at 1193182 / 65536 Hz (18.2 Hz).
#pragma once

#include <cstdint>
#include <initializer_list>

namespace pc {

// Products of times and clock rates need more than 64 bits.
__extension__ typedef __int128 Int128;

inline constexpr int64_t kLinesPerFrame = 449;
inline constexpr int64_t kDisplayEndLine = 400;
inline constexpr int64_t kRetraceStartLine = 412;
inline constexpr int64_t kRetraceEndLine = 414;
inline constexpr int64_t kNsPerMs = 1'000'000;
inline constexpr int64_t kNsPerUs = 1'000;

// Start of scan line `line` (counted from time 0 over all frames).
inline int64_t LineStartNs(int64_t line) {
  return static_cast<int64_t>(static_cast<Int128>(line) * 900'000'000 / 28'322);
}

// The line being scanned at time ns.
inline int64_t LineAt(int64_t ns) {
  int64_t line = static_cast<int64_t>(static_cast<Int128>(ns) * 28'322 / 900'000'000);
  while (LineStartNs(line + 1) <= ns) ++line;
  while (line > 0 && LineStartNs(line) > ns) --line;
  return line;
}

inline int64_t FrameStartNs(int64_t frame) { return LineStartNs(frame * kLinesPerFrame); }
inline int64_t FrameAt(int64_t ns) { return LineAt(ns) / kLinesPerFrame; }

inline bool InRetraceAt(int64_t ns) {
  const int64_t in_frame = LineAt(ns) % kLinesPerFrame;
  return in_frame >= kRetraceStartLine && in_frame < kRetraceEndLine;
}
inline bool DisplayDisabledAt(int64_t ns) { return LineAt(ns) % kLinesPerFrame >= kDisplayEndLine; }

// The first time after ns at which the input status register can change.
inline int64_t NextScanEdgeNs(int64_t ns) {
  const int64_t line = LineAt(ns);
  const int64_t frame_first = line - line % kLinesPerFrame;
  for (int64_t edge : {kDisplayEndLine, kRetraceStartLine, kRetraceEndLine, kLinesPerFrame}) {
    const int64_t t = LineStartNs(frame_first + edge);
    if (t > ns) return t;
  }
  return LineStartNs(frame_first + kLinesPerFrame + kDisplayEndLine);
}

// Timer ticks.
inline int64_t TickStartNs(int64_t tick) {
  return static_cast<int64_t>(static_cast<Int128>(tick) * 65536 * 1'000'000'000 / 1'193'182);
}
inline int64_t TickAt(int64_t ns) {
  int64_t tick =
      static_cast<int64_t>(static_cast<Int128>(ns) * 1'193'182 / (65536LL * 1'000'000'000));
  while (TickStartNs(tick + 1) <= ns) ++tick;
  return tick;
}

}  // namespace pc

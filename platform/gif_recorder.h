// Recording what the display shows as animated GIF files, written while the run goes on.
//
// Where the pictures come from: each front end hands the recorder every frame it composes or
// presents, with its time, in one call, GifRecorder::Frame:
//  - headless: HeadlessFrontEnd::OnFrame, which the machine calls at every frame start while a
//    recorder is attached (FrontEnd::wants_frames), in virtual time;
//  - window and terminal: their OnFrame, next to presenting, with the wall-clock moment the frame
//    is due.
// RunDosProgram gives the first picture (the DOS prompt, when the run starts) and the last (the
// display as the run ends, however it ends) and commits the files.
//
// What is written: every picture unscaled (720x400 in text mode, a graphics mode at its own size)
// in the DAC's exact colours (a picture never holds more than 256). Identical pictures are merged.
// Each picture starts at its time from the file's start rounded to GIF's 10 ms steps, so a frame
// is never more than 5 ms off, however long the run; a picture that would last less than 20 ms
// (which browsers slow down) is not shown: the one before it stays until the next one (a file's
// first picture gives way to the next one instead, which then starts up to 15 ms early). The last
// picture lasts until the run ends, at least 20 ms. Each frame stores only the rectangle that
// changed, with unchanged pixels transparent where that makes it smaller. A change of mode (of
// picture size) ends the file and starts the next: FILE.gif, FILE-2.gif, FILE-3.gif ... Each file
// is written under a temporary name and renamed when complete; a write error stops the recording
// with one line on standard error and leaves no partial file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/composer.h"
#include "platform/vga.h"

namespace pc {

// When each picture of one file is shown. Pictures come in order with their start in
// centiseconds from the file's start; the timeline holds back at most two of them (the one whose
// length is not known yet and the one before it, which may still be lengthened) and hands each
// picture to be written with its delay once that is certain. Picture is anything swappable.
template <typename Picture>
class GifTimeline {
 public:
  using Write = std::function<void(const Picture& picture, int64_t delay_cs)>;
  using Same = std::function<bool(const Picture&, const Picture&)>;

  // The shortest delay a picture is written with: browsers play shorter ones much slower.
  static constexpr int64_t kMinDelayCs = 2;

  GifTimeline(Write write, Same same) : write_(std::move(write)), same_(std::move(same)) {}

  // A picture that differs from the latest one, shown from at_cs (not before the latest one's
  // start). Takes the picture by swapping: `picture` is left holding one no longer needed.
  void Add(Picture& picture, int64_t at_cs) {
    if (!pending_) {
      std::swap(pending_picture_, picture);
      pending_at_cs_ = at_cs;
      pending_ = true;
      return;
    }
    const int64_t span_cs = at_cs - pending_at_cs_;
    if (span_cs <= 0 || (span_cs < kMinDelayCs && !held_)) {
      // The same 10 ms step, or the file's first picture too short: the new one takes its place.
      std::swap(pending_picture_, picture);
      if (held_ && same_(pending_picture_, held_picture_)) pending_ = false;
      return;
    }
    if (span_cs < kMinDelayCs) {
      // Too short to be shown: the held picture stays until the new one.
      std::swap(pending_picture_, picture);
      pending_at_cs_ = at_cs;
      if (same_(pending_picture_, held_picture_)) pending_ = false;
      return;
    }
    if (held_) write_(held_picture_, pending_at_cs_ - held_at_cs_);
    std::swap(held_picture_, pending_picture_);
    held_at_cs_ = pending_at_cs_;
    held_ = true;
    std::swap(pending_picture_, picture);
    pending_at_cs_ = at_cs;
  }

  // The file ends at end_cs: what is held back is written, the last picture lasting until then.
  void End(int64_t end_cs) {
    if (held_) {
      write_(
          held_picture_,
          (pending_ ? pending_at_cs_ : std::max(end_cs, held_at_cs_ + kMinDelayCs)) - held_at_cs_);
    }
    if (pending_) write_(pending_picture_, std::max(end_cs - pending_at_cs_, kMinDelayCs));
    held_ = pending_ = false;
  }

  // The latest picture, which a new one is compared with; nullptr before the first.
  const Picture* latest() const {
    if (pending_) return &pending_picture_;
    return held_ ? &held_picture_ : nullptr;
  }

 private:
  Write write_;
  Same same_;
  Picture held_picture_{};  // its start is known, its end not yet
  int64_t held_at_cs_ = 0;
  bool held_ = false;
  Picture pending_picture_{};  // the latest picture: it may still turn out too short
  int64_t pending_at_cs_ = 0;
  bool pending_ = false;
};

// One GIF file being written: frames go out as they come, each holding only the rectangle that
// differs from what the file shows so far.
class GifFileWriter {
 public:
  GifFileWriter();
  ~GifFileWriter();  // abandons an uncommitted file
  GifFileWriter(const GifFileWriter&) = delete;
  GifFileWriter& operator=(const GifFileWriter&) = delete;

  // Makes the temporary file for path. Returns 0 or the host's errno.
  int Open(const std::filesystem::path& path);
  bool is_open() const;
  // Writes picture as the next frame, shown for delay_cs: an identical picture only lengthens the
  // frame before. Takes the picture by swapping (leaving one no longer needed in its place).
  // False on a write error (error()).
  bool Write(RgbaImage& picture, int64_t delay_cs);
  // Ends the file and renames it to its name. False on a write error; the file is then gone.
  bool Commit();
  // Removes the temporary file.
  void Abandon();
  // The host's error of the failure, 0 when none is known.
  int error() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  int error_after_close_ = 0;
};

// Copies what the scan-out reads (the mode, the registers and latches, the DAC, the font, the
// text memory, the shown part of graphics memory) into `to`, so that ComposeDisplay gives the
// same picture from either.
void CopyDisplay(const Vga& from, Vga& to);

class GifRecorder {
 public:
  // The first file is path; later ones (after a change of picture size) PathOfFile(path, n).
  explicit GifRecorder(std::filesystem::path path);
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // Makes the first file's temporary. False, with the reason in error, when it cannot be written.
  bool Open(std::string& error);

  // The display as composed in frame `frame` (its blink phases), at time_ns: virtual time in a
  // headless run, the wall clock (a monotonic one) in a live run. Times never go back.
  void Frame(const Vga& vga, int64_t frame, int64_t time_ns);

  // The run has ended at time_ns with the display as it stands: the last picture lasts until
  // then, and the file is completed and renamed. False when it could not be (said on stderr).
  bool Finish(const Vga& vga, int64_t frame, int64_t time_ns);

  // Whether every file so far was written without an error.
  bool ok() const { return !failed_; }

  // FILE.gif for n = 1, FILE-n.gif after it.
  static std::filesystem::path PathOfFile(const std::filesystem::path& path, int n);

 private:
  // A picture as the display showed it, composed only if it is written: most pictures of an
  // animation at 70 Hz are replaced within 20 ms.
  struct Shot {
    std::unique_ptr<Vga> display;  // a copy of what the scan-out read (CopyDisplay)
    int64_t frame = 0;             // for the blink phases
    std::vector<uint8_t> state;    // CaptureDisplayState: equal states give equal pictures
  };

  void Take(const Vga& vga, int64_t frame, int64_t time_ns);
  void StartFile(int64_t time_ns);
  void EndFile(int64_t time_ns);
  void Fail();
  int64_t CentisecondsAt(int64_t time_ns) const;

  std::filesystem::path path_;
  int file_number_ = 1;
  GifFileWriter writer_;
  std::unique_ptr<GifTimeline<Shot>> timeline_;
  uint16_t file_mode_ = 0;  // the display mode of the current file's pictures
  bool failed_ = false;
  int64_t file_start_ns_ = 0;
  int64_t last_time_ns_ = 0;
  Shot shot_;        // scratch: the newest picture
  RgbaImage image_;  // scratch: a picture being written
};

// A headless run ends on SIGTERM, SIGHUP and SIGINT the way a live one does (status 252), so that
// a recording is completed and a file half written is dropped: while a watch stands, those
// signals only set a flag that the headless front end reads at the next frame.
class StopSignalWatch {
 public:
  StopSignalWatch();
  ~StopSignalWatch();  // puts back the handlers that were there
  StopSignalWatch(const StopSignalWatch&) = delete;
  StopSignalWatch& operator=(const StopSignalWatch&) = delete;
  static bool Arrived();
};

}  // namespace pc

// The terminal front end: the text page centred on the alternate screen, in as many colours as the
// terminal has, the keyboard in raw mode, real time. The terminal is given back as it was on every
// way out: the normal end, a run-time error, the emergency exit (Ctrl+\), SIGTERM, SIGHUP and
// SIGINT (which end the run with status 252), and a crash (the signal handler restores it before
// the handler that was there).
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/frame_clock.h"
#include "platform/frontends/display_state.h"
#include "platform/frontends/frame_pacer.h"
#include "platform/frontends/live.h"
#include "platform/frontends/paste.h"
#include "platform/frontends/terminal_caps.h"
#include "platform/frontends/tty_keys.h"
#include "platform/frontends/tty_render.h"
#include "platform/gif_recorder.h"
#include "platform/machine.h"

namespace pc {
namespace {

// What the signal handlers may touch: plain data and async-signal-safe calls only.
volatile sig_atomic_t terminal_taken = 0;
volatile sig_atomic_t stop_requested = 0;
volatile sig_atomic_t size_changed = 0;
volatile sig_atomic_t cursor_shape_set = 0;  // the terminal's cursor shape is to be reset
termios saved_termios{};
int saved_stderr = -1;  // the terminal, while standard error goes to a file during the run
int wake_pipe[2] = {-1, -1};

// The alternate screen, autowrap off, the cursor hidden, bracketed paste on; and back.
constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?2004h\x1b[0m\x1b[2J";
constexpr std::string_view kLeaveScreen = "\x1b[0m\x1b[?2004l\x1b[?25h\x1b[?7h\x1b[?1049l";
constexpr std::string_view kDefaultCursorShape = "\x1b[0 q";
// Asks the terminal to grow to 25 rows of 80 columns (xterm's window operation; many ignore it).
constexpr std::string_view kAskFor80x25 = "\x1b[8;25;80t";

void RestoreTerminal() {
  if (terminal_taken == 0) return;
  terminal_taken = 0;
  if (cursor_shape_set != 0) {
    ssize_t ignored = write(STDOUT_FILENO, kDefaultCursorShape.data(), kDefaultCursorShape.size());
    (void)ignored;
  }
  ssize_t ignored = write(STDOUT_FILENO, kLeaveScreen.data(), kLeaveScreen.size());
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_termios);
  if (saved_stderr >= 0) dup2(saved_stderr, STDERR_FILENO);
}

void Wake() {
  const char byte = 0;
  ssize_t ignored = write(wake_pipe[1], &byte, 1);
  (void)ignored;
}

void OnStopSignal(int) {
  stop_requested = 1;
  Wake();
}

void OnResize(int) {
  size_changed = 1;
  Wake();
}

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction crash_old_actions[std::size(kCrashSignals)] = {};

void OnCrash(int signal_number) {
  RestoreTerminal();
  // The handler that was there before (the default: a core dump; or a sanitizer's report) takes
  // the signal again: a fault repeats when its instruction runs again, abort raises once more.
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal_number) sigaction(signal_number, &crash_old_actions[i], nullptr);
  }
}

void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written > 0) {
      data.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd out = {fd, POLLOUT, 0};
      poll(&out, 1, 100);
    } else if (!(written < 0 && errno == EINTR)) {
      return;  // the terminal is gone
    }
  }
}

// The terminal's size; 0 x 0 when it cannot be told.
void QuerySize(int& columns, int& rows) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) {
    size = {};
  }
  columns = size.ws_col;
  rows = size.ws_row;
}

bool BigEnough(int columns, int rows) {
  // A terminal that cannot tell its size is taken at its word that it is one.
  return (columns == 0 && rows == 0) || (columns >= kTtyColumns && rows >= kTtyRows);
}

class TtyFrontEnd final : public LiveFrontEnd {
 public:
  explicit TtyFrontEnd(LiveOptions options) : options_(std::move(options)) {}
  ~TtyFrontEnd() override { Leave(); }
  TtyFrontEnd(const TtyFrontEnd&) = delete;
  TtyFrontEnd& operator=(const TtyFrontEnd&) = delete;

  bool Start(std::string& error);
  void OnFrame(Machine& machine, int64_t frame_start_ns) override;
  int64_t PassFrames(Machine& machine, int64_t first_frame, int64_t last_frame,
                     bool key_ends_wait) override;
  void OnProgramEnd(Machine& machine, int status) override;
  LiveStats stats() const override { return stats_; }

 private:
  // Shows the picture of frame `frame` (see ShowFrame) unless the host is too far behind.
  void PresentFrame(const Machine& machine, int64_t frame);
  // The one place where the terminal's picture is made: the page (or a graphics mode's picture)
  // of the frame that starts at emulated time FrameStartNs(frame), written as far as it changed.
  void ShowFrame(const Machine& machine, int64_t frame);
  // Takes input until the wall clock reaches deadline_ns, sleeping in between. Returns early
  // (true) when stop_on_key and a key reached the keyboard.
  bool WaitUntil(Machine& machine, int64_t deadline_ns, bool stop_on_key = false);
  void Deliver(Machine& machine);
  // Types what waits of a paste, as far as the BIOS buffer has room, noting a key put in.
  void FeedPaste(Machine& machine);
  // While the terminal is smaller than the page: shows why and holds the PC (its clock stands,
  // keys typed meanwhile are dropped), until it is large enough or the run is ended.
  void WaitWhileTooSmall(Machine& machine);
  void ShowTooSmall();
  // Reads what the terminal sent into events_; false when it hung up.
  bool ReadInput();
  void Bell();
  void CheckSignals(Machine& machine);
  void UpdateSize();
  // Gives the terminal back and replays what went to standard error meanwhile.
  void Leave();

  LiveOptions options_;
  FramePacer pacer_;
  TtyKeyParser parser_;
  TerminalCaps caps_;
  TtyOutput output_;
  TtyRenderer renderer_;
  TtyPictureRenderer picture_renderer_;
  PasteFeeder paste_;
  int64_t last_bell_ns_ = 0;
  DisplayTracker tracker_{false};  // what the terminal shows was made from; its own cursor blinks
  bool showing_text_ = true;
  bool key_arrived_ = false;  // a key reached the keyboard in the current PassFrames
  std::vector<TtyInputEvent> events_;
  LiveStats stats_;
  int columns_ = 0;
  int rows_ = 0;
  bool message_shown_ = false;
  bool started_ = false;
  FILE* captured_stderr_ = nullptr;
  struct sigaction old_actions_[std::size(kStopSignals) + 1] = {};
};

bool TtyFrontEnd::Start(std::string& error) {
  if (tcgetattr(STDIN_FILENO, &saved_termios) != 0) {
    error = "cannot set up the terminal";
    return false;
  }
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = "cannot set up the terminal";
    return false;
  }
  started_ = true;
  stop_requested = 0;
  size_changed = 0;

  size_t slot = 0;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnStopSignal;
  for (int signal_number : kStopSignals) sigaction(signal_number, &action, &old_actions_[slot++]);
  action.sa_handler = OnCrash;
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &action, &crash_old_actions[i]);
  }
  action.sa_handler = OnResize;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &old_actions_[slot]);

  // Whatever goes to standard error on the terminal would vanish with the alternate screen: it
  // is kept and shown after the final page.
  if (isatty(STDERR_FILENO) != 0) {
    captured_stderr_ = std::tmpfile();
    saved_stderr = captured_stderr_ != nullptr ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
    if (saved_stderr >= 0) {
      dup2(fileno(captured_stderr_), STDERR_FILENO);
    } else if (captured_stderr_ != nullptr) {
      std::fclose(captured_stderr_);
      captured_stderr_ = nullptr;
    }
  }

  termios raw = saved_termios;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  terminal_taken = 1;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  caps_ = DetectTerminalCaps(options_.colours);
  output_ = {caps_.colours, caps_.cursor_shape, TerminalCharset::Named(caps_.charset)};
  parser_.SetCharset(output_.charset);
  const TtyOutput& output = output_;
  renderer_ = TtyRenderer(output);
  picture_renderer_ = TtyPictureRenderer(output);
  cursor_shape_set = caps_.cursor_shape ? 1 : 0;
  WriteAll(STDOUT_FILENO, kEnterScreen);
  QuerySize(columns_, rows_);
  if (!BigEnough(columns_, rows_)) WriteAll(STDOUT_FILENO, kAskFor80x25);
  return true;
}

void TtyFrontEnd::Leave() {
  if (!started_) return;
  started_ = false;
  RestoreTerminal();
  size_t slot = 0;
  for (int signal_number : kStopSignals) sigaction(signal_number, &old_actions_[slot++], nullptr);
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &crash_old_actions[i], nullptr);
  }
  sigaction(SIGWINCH, &old_actions_[slot], nullptr);
  if (saved_stderr >= 0) {
    close(saved_stderr);
    saved_stderr = -1;
  }
  if (captured_stderr_ != nullptr) {
    std::rewind(captured_stderr_);
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, captured_stderr_)) > 0) {
      WriteAll(STDERR_FILENO, std::string_view(buffer, got));
    }
    std::fclose(captured_stderr_);
    captured_stderr_ = nullptr;
  }
  close(wake_pipe[0]);
  close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
}

void TtyFrontEnd::CheckSignals(Machine& machine) {
  if (stop_requested != 0) machine.Stop(kStatusEmergencyExit);
  if (size_changed != 0) {
    size_changed = 0;
    UpdateSize();
  }
}

void TtyFrontEnd::UpdateSize() {
  int columns = 0;
  int rows = 0;
  QuerySize(columns, rows);
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  WriteAll(STDOUT_FILENO, "\x1b[0m\x1b[2J");
  renderer_.Invalidate();
  picture_renderer_.Invalidate();
  tracker_.Invalidate();
  message_shown_ = false;
}

void TtyFrontEnd::OnFrame(Machine& machine, int64_t frame_start_ns) {
  const int64_t frame = FrameAt(frame_start_ns);
  PassFrames(machine, frame, frame, false);
}

// Sleeps from one change of the page to the next: a still page wakes the host only for a blink
// phase it shows, a key, a signal or a change of the terminal's size.
int64_t TtyFrontEnd::PassFrames(Machine& machine, int64_t first_frame, int64_t last_frame,
                                bool key_ends_wait) {
  key_arrived_ = false;
  CheckSignals(machine);
  WaitWhileTooSmall(machine);
  FeedPaste(machine);
  PresentFrame(machine, first_frame);
  if (key_ends_wait && key_arrived_) {
    stats_.frames += 1;
    return first_frame;
  }
  return PassFramesUntilChange(
      tracker_, pacer_, first_frame, last_frame, stats_.frames,
      [&](int64_t frame) {
        WaitWhileTooSmall(machine);
        return WaitUntil(machine, pacer_.DeadlineNs(FrameStartNs(frame), WallNowNs()),
                         key_ends_wait);
      },
      [&](int64_t frame) { PresentFrame(machine, frame); });
}

void TtyFrontEnd::PresentFrame(const Machine& machine, int64_t frame) {
  const int64_t now_ns = WallNowNs();
  const int64_t deadline_ns = pacer_.DeadlineNs(FrameStartNs(frame), now_ns);
  // --record: every picture that changes passes here, with the moment it is due.
  if (options_.recorder != nullptr) options_.recorder->Frame(machine.vga(), frame, deadline_ns);
  // Far behind, drawing would only delay catching up.
  if (pacer_.ShouldPresent(deadline_ns, now_ns)) ShowFrame(machine, frame);
}

void TtyFrontEnd::ShowFrame(const Machine& machine, int64_t frame) {
  if (!BigEnough(columns_, rows_)) {
    ShowTooSmall();
    return;
  }
  // A graphics mode is drawn as a picture of half blocks over the whole terminal.
  const bool text = machine.vga().text_mode();
  if (text != showing_text_) {
    showing_text_ = text;
    WriteAll(STDOUT_FILENO, "\x1b[0m\x1b[2J");
    renderer_.Invalidate();
    picture_renderer_.Invalidate();
    tracker_.Invalidate();
  }
  // Nothing the page is made from changed: it is not made again.
  if (tracker_.Take(machine.vga(), frame).empty()) return;
  const std::string bytes =
      text ? renderer_.Render(PageOfDisplay(machine.vga(), frame), columns_, rows_)
           : picture_renderer_.Render(PictureOfDisplay(machine.vga(), columns_, rows_));
  if (bytes.empty()) return;
  WriteAll(STDOUT_FILENO, bytes);
  stats_.NotePicture(WallNowNs());
}

void TtyFrontEnd::Deliver(Machine& machine) {
  const int keys_before = machine.keyboard().size();
  // While the terminal is too small nobody sees what a key would act on: only the exit counts.
  const bool seen = BigEnough(columns_, rows_);
  for (const TtyInputEvent& event : events_) {
    if (!seen && event.kind != TtyInputEvent::Kind::kEmergencyExit) continue;
    switch (event.kind) {
      case TtyInputEvent::Kind::kEmergencyExit:
        events_.clear();
        machine.Stop(kStatusEmergencyExit);
      case TtyInputEvent::Kind::kPaste:
        if (!paste_.Add(event.text)) Bell();
        break;
      case TtyInputEvent::Kind::kKey:
        // A key the full buffer cannot hold is lost, and the BIOS says so.
        if (!machine.PressKey(event.key) && !machine.keyboard().masked()) Bell();
        break;
    }
  }
  events_.clear();
  paste_.Feed(machine.keyboard());
  if (machine.keyboard().size() > keys_before) {
    key_arrived_ = true;
    stats_.NoteKey(WallNowNs());
  }
}

void TtyFrontEnd::FeedPaste(Machine& machine) {
  const int keys_before = machine.keyboard().size();
  paste_.Feed(machine.keyboard());
  if (machine.keyboard().size() > keys_before) key_arrived_ = true;
}

void TtyFrontEnd::Bell() {
  // One bell for a burst of lost keys (a held key repeats 30 times a second).
  const int64_t now_ns = WallNowNs();
  if (now_ns - last_bell_ns_ < 100'000'000) return;
  last_bell_ns_ = now_ns;
  WriteAll(STDOUT_FILENO, "\a");
}

bool TtyFrontEnd::ReadInput() {
  char bytes[512];
  const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
  if (got > 0) {
    parser_.Feed(std::string_view(bytes, static_cast<size_t>(got)), WallNowNs(), events_);
    return true;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

void TtyFrontEnd::WaitWhileTooSmall(Machine& machine) {
  while (!BigEnough(columns_, rows_)) {
    ShowTooSmall();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    const int64_t wait_ns = parser_.deadline_ns() ? TtyKeyParser::kLoneEscNs : 1'000'000'000;
    const timespec timeout = {static_cast<time_t>(wait_ns / 1'000'000'000),
                              static_cast<long>(wait_ns % 1'000'000'000)};
    if (ppoll(fds, 2, &timeout, nullptr) > 0) {
      if (fds[1].revents != 0) {
        char drain[64];
        while (read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
      }
      if (fds[0].revents != 0 && !ReadInput()) machine.Stop(kStatusEmergencyExit);
    }
    parser_.Expire(WallNowNs(), events_);
    // Nobody can see what a key would act on: only the emergency exit counts.
    for (const TtyInputEvent& event : events_) {
      if (event.kind == TtyInputEvent::Kind::kEmergencyExit) {
        events_.clear();
        machine.Stop(kStatusEmergencyExit);
      }
    }
    events_.clear();
    CheckSignals(machine);
  }
}

void TtyFrontEnd::ShowTooSmall() {
  if (message_shown_) return;
  message_shown_ = true;
  // Short lines, cut to the width, so that no terminal wraps them; on the PC's black.
  const std::string lines[] = {
      "The terminal is " + std::to_string(columns_) + "x" + std::to_string(rows_) + ";",
      options_.program_name + " needs 80x25.", "Enlarge it to go on."};
  std::string text = "\x1b[?25l";
  AppendColours(text, {170, 170, 170}, {}, caps_.colours);
  text += "\x1b[2J";
  for (int row = 0; row < 3 && row < rows_; ++row) {
    text += "\x1b[" + std::to_string(row + 1) + ";1H";
    text += lines[row].substr(0, static_cast<size_t>(columns_));
  }
  text += "\x1b[0m";
  WriteAll(STDOUT_FILENO, text);
}

bool TtyFrontEnd::WaitUntil(Machine& machine, int64_t deadline_ns, bool stop_on_key) {
  while (true) {
    const int64_t now_ns = WallNowNs();
    parser_.Expire(now_ns, events_);
    Deliver(machine);
    if (stop_on_key && key_arrived_) return true;
    if (now_ns >= deadline_ns) return false;
    const int64_t wake_ns = std::min(deadline_ns, parser_.deadline_ns().value_or(deadline_ns));
    const int64_t wait_ns = std::max<int64_t>(wake_ns - now_ns, 0);
    const timespec timeout = {static_cast<time_t>(wait_ns / 1'000'000'000),
                              static_cast<long>(wait_ns % 1'000'000'000)};
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    const int ready = ppoll(fds, 2, &timeout, nullptr);
    ++stats_.wakes;
    if (ready <= 0) continue;  // the time has come, or a signal
    if (fds[1].revents != 0) {
      char drain[64];
      while (read(wake_pipe[0], drain, sizeof drain) > 0) {
      }
      CheckSignals(machine);
    }
    if (fds[0].revents != 0) {
      if (!ReadInput()) machine.Stop(kStatusEmergencyExit);  // the terminal hung up
      Deliver(machine);
    }
  }
}

void TtyFrontEnd::OnProgramEnd(Machine& machine, int status) {
  if (!started_) return;
  // The page stays, seen in its blink's on phase, unless the person cut the run short.
  std::string final_page;
  if (status != kStatusEmergencyExit) {
    final_page = FinalPageText(PageOfDisplay(machine.vga(), 0), output_);
  }
  RestoreTerminal();
  WriteAll(STDOUT_FILENO, final_page);
  Leave();
}

}  // namespace

bool TtyAvailable() {
  return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

std::unique_ptr<LiveFrontEnd> CreateTtyFrontEnd(const LiveOptions& options, std::string& error) {
  if (!TtyAvailable()) {
    error = "standard input and output are not a terminal";
    return nullptr;
  }
  if (terminal_taken != 0) {
    error = "the terminal is already in use";
    return nullptr;
  }
  auto front_end = std::make_unique<TtyFrontEnd>(options);
  if (!front_end->Start(error)) return nullptr;
  return front_end;
}

}  // namespace pc

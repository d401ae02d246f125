// Measures a live front end as a person meets it: the emulated frame rate against the wall
// clock, the CPU taken and the wake-ups while a program waits for a key with blinking text and
// the cursor on the screen, and the time from a key reaching the keyboard to the picture that
// answers it (timestamped inside the process; the keys are typed by KEY_COMMAND, run every
// 300 ms: xdotool in the window, tmux send-keys in the terminal).
//
// Usage: live_bench --display=sdl|tty [--rate-seconds=10] [--cpu-seconds=60] [--keys=20]
//                   [--key-command="xdotool key x"] [--aspect=off] [--out=FILE]
// The figures go to FILE (standard output by default; under tmux the terminal is the picture).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/frame_clock.h"
#include "platform/frontends/live.h"
#include "platform/machine.h"
#include "platform/pc.h"

extern char** environ;

namespace {

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64_t CpuNs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ns = [](const timeval& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + static_cast<int64_t>(t.tv_usec) * 1'000;
  };
  return ns(usage.ru_utime) + ns(usage.ru_stime);
}

struct Settings {
  std::string display = "sdl";
  double rate_seconds = 10;
  double cpu_seconds = 60;
  int keys = 20;
  std::string key_command;
  bool square_pixels = false;
  std::string out;
};

// The phases of a measurement, moved on by the timeline thread.
enum class Phase : int { kWarmUp, kRate, kCpu, kKeys, kDone };

// Runs the measurement's timeline on its own thread: the warm-up, the rate and CPU phases, then
// a key typed every 300 ms.
void RunTimeline(const Settings& settings, std::atomic<Phase>& phase) {
  auto sleep_s = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
  sleep_s(2.0);
  phase = Phase::kRate;
  sleep_s(settings.rate_seconds);
  phase = Phase::kCpu;
  sleep_s(settings.cpu_seconds);
  phase = Phase::kKeys;
  for (int i = 0; i < settings.keys && !settings.key_command.empty(); ++i) {
    sleep_s(0.3);
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                    const_cast<char*>(settings.key_command.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, argv, environ) == 0) waitpid(pid, nullptr, 0);
  }
  sleep_s(0.5);
  phase = Phase::kDone;
}

// Wraps the live front end: notes the frames passed, the wall clock and the CPU clock as the
// timeline's phases change, and ends the run (status 250) when everything is measured.
class Measuring final : public pc::FrontEnd {
 public:
  Measuring(pc::LiveFrontEnd& inner, const std::atomic<Phase>& phase)
      : inner_(inner), phase_(phase) {}

  bool real_time() const override { return true; }
  bool live_keyboard() const override { return true; }
  bool passes_frames() const override { return true; }
  void OnProgramEnd(pc::Machine&, int) override {}
  void OnFrame(pc::Machine& machine, int64_t frame_start_ns) override {
    Note(machine, pc::FrameAt(frame_start_ns));
    inner_.OnFrame(machine, frame_start_ns);
  }
  int64_t PassFrames(pc::Machine& machine, int64_t first_frame, int64_t last_frame,
                     bool key_ends_wait) override {
    Note(machine, first_frame);
    return inner_.PassFrames(machine, first_frame, last_frame, key_ends_wait);
  }

  // stats: the front end's own, at the end.
  void Report(FILE* out, const Settings& settings, const pc::LiveStats& stats) const {
    std::fprintf(out, "display %s\n", settings.display.c_str());
    std::fprintf(out,
                 "frame rate: emulated frames %.3f Hz over %.1f s of wall clock (%.3f%% off "
                 "70.0866 Hz)\n",
                 rate_hz_, settings.rate_seconds, 100.0 * (rate_hz_ / 70.0866 - 1.0));
    std::fprintf(out,
                 "cpu: %.2f%% of one core over %.0f s, waiting for a key with blinking text "
                 "and the cursor on screen (%.1f pictures drawn, %.1f wake-ups per second)\n",
                 cpu_percent_, settings.cpu_seconds, presented_per_second_, wakes_per_second_);
    if (stats.keys_answered > 0) {
      std::fprintf(out,
                   "key to screen: %lld keys, mean %.2f ms, worst %.2f ms from the key reaching "
                   "the keyboard to its picture %s\n",
                   static_cast<long long>(stats.keys_answered),
                   static_cast<double>(stats.key_to_picture_total_ns) / 1e6 /
                       static_cast<double>(stats.keys_answered),
                   static_cast<double>(stats.key_to_picture_worst_ns) / 1e6,
                   settings.display == "sdl" ? "presented" : "written");
    } else if (settings.keys > 0) {
      std::fprintf(out, "key to screen: not measured (no key arrived; was --key-command right?)\n");
    }
  }

 private:
  void Note(pc::Machine& machine, int64_t frame) {
    const Phase phase = phase_.load();
    if (phase == seen_) return;
    const int64_t now = NowNs();
    const pc::LiveStats stats = inner_.stats();
    if (seen_ == Phase::kRate) {
      rate_hz_ =
          static_cast<double>(frame - mark_frame_) / (static_cast<double>(now - mark_ns_) / 1e9);
    } else if (seen_ == Phase::kCpu) {
      const double wall_s = static_cast<double>(now - mark_ns_) / 1e9;
      cpu_percent_ = 100.0 * static_cast<double>(CpuNs() - mark_cpu_ns_) / 1e9 / wall_s;
      presented_per_second_ = static_cast<double>(stats.presented - mark_presented_) / wall_s;
      wakes_per_second_ = static_cast<double>(stats.wakes - mark_wakes_) / wall_s;
    }
    seen_ = phase;
    mark_ns_ = now;
    mark_frame_ = frame;
    mark_cpu_ns_ = CpuNs();
    mark_presented_ = stats.presented;
    mark_wakes_ = stats.wakes;
    if (phase == Phase::kDone) machine.Stop(pc::kStatusScriptUsedUp);
  }

  pc::LiveFrontEnd& inner_;
  const std::atomic<Phase>& phase_;
  Phase seen_ = Phase::kWarmUp;
  int64_t mark_ns_ = 0;
  int64_t mark_frame_ = 0;
  int64_t mark_cpu_ns_ = 0;
  int64_t mark_presented_ = 0;
  int64_t mark_wakes_ = 0;
  double rate_hz_ = 0;
  double cpu_percent_ = 0;
  double presented_per_second_ = 0;
  double wakes_per_second_ = 0;
};

// The program measured: a screen of text with a blinking line and the cursor on, waiting for
// keys; each key is written into the page, so that its picture changes.
void WaitingProgram() {
  pc::SetTextAttr(0x1F);
  pc::ClrScr();
  for (int row = 1; row <= 20; ++row) {
    pc::GotoXY(1, row);
    pc::Write("live front end measurement: text on the screen, the cursor on, waiting for keys");
  }
  pc::SetTextAttr(0x8E);  // blinking yellow
  pc::GotoXY(30, 22);
  pc::Write("press any key");
  pc::SetTextAttr(0x1F);
  int column = 1;
  while (true) {
    const char ch = pc::ReadKey();
    pc::GotoXY(column, 24);
    pc::Write(ch == 0 ? '?' : ch);
    column = column % 79 + 1;
  }
}

bool ParseArguments(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const std::string value(equals == std::string_view::npos ? "" : argument.substr(equals + 1));
    if (name == "--display" && (value == "sdl" || value == "tty")) {
      settings.display = value;
    } else if (name == "--rate-seconds") {
      settings.rate_seconds = std::atof(value.c_str());
    } else if (name == "--cpu-seconds") {
      settings.cpu_seconds = std::atof(value.c_str());
    } else if (name == "--keys") {
      settings.keys = std::atoi(value.c_str());
    } else if (name == "--key-command") {
      settings.key_command = value;
    } else if (name == "--aspect" && (value == "on" || value == "off")) {
      settings.square_pixels = value == "off";
    } else if (name == "--out") {
      settings.out = value;
    } else {
      return false;
    }
  }
  return settings.rate_seconds > 0 && settings.cpu_seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!ParseArguments(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: live_bench --display=sdl|tty [--rate-seconds=S] [--cpu-seconds=S] "
                 "[--keys=N] [--key-command=COMMAND] [--aspect=off] [--out=FILE]\n");
    return 2;
  }
  pc::Mixer mixer;
  const pc::LiveOptions options = {settings.square_pixels, "live_bench", &mixer, {}};
  std::string error;
  std::unique_ptr<pc::LiveFrontEnd> live = settings.display == "sdl"
                                               ? pc::CreateSdlFrontEnd(options, error)
                                               : pc::CreateTtyFrontEnd(options, error);
  if (!live) {
    std::fprintf(stderr, "live_bench: %s\n", error.c_str());
    return 1;
  }
  if (settings.key_command.empty() && settings.display == "sdl") {
    settings.key_command = "xdotool key x";
  }
  std::atomic<Phase> phase{Phase::kWarmUp};
  std::thread timeline(RunTimeline, std::cref(settings), std::ref(phase));
  Measuring measuring(*live, phase);
  pc::MachineSetup setup;
  setup.start_time = {1996, 10, 31, 20, 0, 0, 0};
  setup.current_directory = "C:\\";
  setup.command_line = "live_bench";
  setup.program_path = "C:\\LIVE.EXE";
  setup.front_end = &measuring;
  {
    pc::Machine machine(std::move(setup));
    pc::MachineScope scope(machine);
    try {
      machine.Start();
      WaitingProgram();
    } catch (const pc::ProgramEnd&) {
    }
    live->OnProgramEnd(machine, pc::kStatusEmergencyExit);  // gives the terminal back
  }
  const pc::LiveStats stats = live->stats();
  live.reset();
  timeline.join();
  FILE* out = settings.out.empty() ? stdout : std::fopen(settings.out.c_str(), "w");
  if (out == nullptr) {
    std::perror(settings.out.c_str());
    return 1;
  }
  measuring.Report(out, settings, stats);
  if (out != stdout) std::fclose(out);
  return 0;
}

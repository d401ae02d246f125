// Measures a live front end as a person meets it: the frame rate against the wall clock, the CPU
// taken while a program waits for a key with blinking text and the cursor on the screen, and (in
// the window, with xdotool) how many frames pass from a key to its picture on the screen.
//
// Usage: live_bench --display=sdl|tty [--rate-seconds=10] [--cpu-seconds=60] [--keys=20]
//                   [--aspect=off] [--out=FILE]
// The figures go to FILE (standard output by default; under tmux the terminal is the picture).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/composer.h"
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
  bool square_pixels = false;
  std::string out;
};

// Wraps the live front end: counts its frames, reads the CPU clock, types keys with xdotool and
// watches for their pictures. Ends the run (status 250) when everything is measured.
class Measuring final : public pc::FrontEnd {
 public:
  Measuring(pc::LiveFrontEnd& inner, const Settings& settings)
      : inner_(inner), settings_(settings) {}

  bool real_time() const override { return true; }
  bool live_keyboard() const override { return true; }
  void OnProgramEnd(pc::Machine&, int) override {}

  void OnFrame(pc::Machine& machine, int64_t frame_start_ns) override {
    const int64_t now = NowNs();
    if (start_ns_ == 0) start_ns_ = now;
    const double elapsed = static_cast<double>(now - start_ns_) / 1e9;
    const int64_t frame = machine.frame();
    constexpr double kWarmUp = 2.0;
    if (phase_ == Phase::kWarmUp && elapsed >= kWarmUp) {
      phase_ = Phase::kRate;
      mark_ns_ = now;
      mark_frame_ = frame;
      mark_calls_ = calls_;
    } else if (phase_ == Phase::kRate && now - mark_ns_ >= Seconds(settings_.rate_seconds)) {
      const double wall = static_cast<double>(now - mark_ns_) / 1e9;
      rate_hz_ = static_cast<double>(calls_ - mark_calls_) / wall;
      emulated_rate_hz_ = static_cast<double>(frame - mark_frame_) / wall;
      phase_ = Phase::kCpu;
      mark_ns_ = now;
      mark_cpu_ns_ = CpuNs();
      mark_presented_ = inner_.stats().presented;
    } else if (phase_ == Phase::kCpu && now - mark_ns_ >= Seconds(settings_.cpu_seconds)) {
      cpu_percent_ =
          100.0 * static_cast<double>(CpuNs() - mark_cpu_ns_) / static_cast<double>(now - mark_ns_);
      presented_per_second_ = static_cast<double>(inner_.stats().presented - mark_presented_) /
                              (static_cast<double>(now - mark_ns_) / 1e9);
      phase_ = settings_.display == "sdl" && settings_.keys > 0 ? Phase::kKeys : Phase::kDone;
      mark_ns_ = now;
    }
    if (phase_ == Phase::kKeys) WatchKeys(machine, now);
    if (phase_ == Phase::kDone) machine.Stop(pc::kStatusScriptUsedUp);

    ++calls_;
    const int64_t presented_before = inner_.stats().presented;
    inner_.OnFrame(machine, frame_start_ns);
    if (awaiting_picture_ && picture_changed_ && inner_.stats().presented > presented_before) {
      latencies_frames_.push_back(frame - key_frame_);
      latencies_ms_.push_back(static_cast<double>(now - inject_ns_) / 1e6);
      awaiting_picture_ = false;
      mark_ns_ = NowNs();
    }
    if (awaiting_key_ && !machine.keyboard().empty()) {
      // The key arrived while this frame waited: the program sees it from now on.
      awaiting_key_ = false;
      awaiting_picture_ = true;
      picture_changed_ = false;
      key_frame_ = frame;
      pc::ComposeDisplay(machine.vga(), frame, before_);
    }
  }

  void Report(FILE* out) const {
    std::fprintf(out, "display %s\n", settings_.display.c_str());
    std::fprintf(out,
                 "frame rate: %.3f Hz OnFrame calls over %.0f s of wall clock (%.3f%% off "
                 "70.0866 Hz); emulated frames %.3f Hz\n",
                 rate_hz_, settings_.rate_seconds, 100.0 * (rate_hz_ / 70.0866 - 1.0),
                 emulated_rate_hz_);
    std::fprintf(out,
                 "cpu: %.2f%% of one core over %.0f s, waiting for a key with blinking text "
                 "and the cursor on screen (%.1f pictures drawn per second)\n",
                 cpu_percent_, settings_.cpu_seconds, presented_per_second_);
    if (!latencies_frames_.empty()) {
      const int64_t worst = *std::max_element(latencies_frames_.begin(), latencies_frames_.end());
      double mean_frames = 0;
      for (int64_t f : latencies_frames_) mean_frames += static_cast<double>(f);
      mean_frames /= static_cast<double>(latencies_frames_.size());
      const double worst_ms = *std::max_element(latencies_ms_.begin(), latencies_ms_.end());
      std::fprintf(out,
                   "key to screen: %zu keys, mean %.2f frames, worst %lld frames from the "
                   "key's arrival to its picture presented; worst %.1f ms from xdotool's start\n",
                   latencies_frames_.size(), mean_frames, static_cast<long long>(worst), worst_ms);
    } else if (settings_.display == "sdl" && settings_.keys > 0) {
      std::fprintf(out, "key to screen: not measured (no key arrived; is xdotool there?)\n");
    }
  }

 private:
  enum class Phase { kWarmUp, kRate, kCpu, kKeys, kDone };

  static int64_t Seconds(double s) { return static_cast<int64_t>(s * 1e9); }

  void WatchKeys(pc::Machine& machine, int64_t now) {
    // Reap xdotool runs that have finished.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    if (awaiting_picture_) {
      pc::RgbaImage after;
      pc::ComposeDisplay(machine.vga(), machine.frame(), after);
      picture_changed_ = after.pixels != before_.pixels;
    }
    const bool idle = !awaiting_key_ && !awaiting_picture_;
    if (idle && static_cast<int>(latencies_frames_.size()) >= settings_.keys) {
      phase_ = Phase::kDone;
      return;
    }
    // A key every 300 ms; one that never arrives in 3 s is given up.
    if (awaiting_key_ && now - inject_ns_ > Seconds(3)) awaiting_key_ = false;
    if (!idle || now - mark_ns_ < Seconds(0.3)) return;
    char* argv[] = {const_cast<char*>("xdotool"), const_cast<char*>("key"), const_cast<char*>("x"),
                    nullptr};
    pid_t pid = 0;
    inject_ns_ = NowNs();
    mark_ns_ = inject_ns_;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv, environ) == 0) awaiting_key_ = true;
    if (++attempts_ > settings_.keys * 3) phase_ = Phase::kDone;
  }

  pc::LiveFrontEnd& inner_;
  const Settings& settings_;
  Phase phase_ = Phase::kWarmUp;
  int64_t start_ns_ = 0;
  int64_t mark_ns_ = 0;
  int64_t mark_frame_ = 0;
  int64_t calls_ = 0;
  int64_t mark_calls_ = 0;
  int64_t mark_cpu_ns_ = 0;
  int64_t mark_presented_ = 0;
  double rate_hz_ = 0;
  double emulated_rate_hz_ = 0;
  double cpu_percent_ = 0;
  double presented_per_second_ = 0;

  bool awaiting_key_ = false;
  bool awaiting_picture_ = false;
  bool picture_changed_ = false;
  int attempts_ = 0;
  int64_t inject_ns_ = 0;
  int64_t key_frame_ = 0;
  pc::RgbaImage before_;
  std::vector<int64_t> latencies_frames_;
  std::vector<double> latencies_ms_;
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
                 "[--keys=N] [--aspect=off] [--out=FILE]\n");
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
  Measuring measuring(*live, settings);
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
  live.reset();
  FILE* out = settings.out.empty() ? stdout : std::fopen(settings.out.c_str(), "w");
  if (out == nullptr) {
    std::perror(settings.out.c_str());
    return 1;
  }
  measuring.Report(out);
  if (out != stdout) std::fclose(out);
  return 0;
}

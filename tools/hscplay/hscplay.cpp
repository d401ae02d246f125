// hscplay: plays an HSC-Tracker AdLib module file on the emulated PC's music kit, with a small
// text screen showing where the song is, until a key is pressed.
//
//   hscplay [platform options] [--seconds=N] [--fade-at=S] FILE.HSC
//
// --seconds=N ends the playing after N seconds (with Done, exit status 0); --fade-at=S starts the
// fade S seconds after the start. Headless, hscplay --display=none --wav=OUT.wav --seconds=N
// FILE.HSC renders the module into a WAV file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/entry.h"
#include "platform/pc.h"
#include "tools/hscplay/module_file.h"

namespace {

// The player's own state for the run.
struct HscplayState {
  // Taken from the first argument that is not an option; the argument is still passed on to the
  // platform.
  std::string host_path;           // the module file as the host names it
  std::optional<int64_t> play_ms;  // --seconds
  std::optional<int64_t> fade_ms;  // --fade-at
  std::unique_ptr<hscplay::ModuleFile> module;
};
// Global because HscplayMain takes no arguments and runs inside RunDosProgram.
HscplayState state;

// How often the screen shows the position.
constexpr uint32_t kRefreshMs = 50;

// Converts seconds with up to three decimals into milliseconds: "2.5" gives 2500, "12" gives
// 12000, "1." gives 1000, while ".5", "-1" and "1.2345" are refused.
std::optional<int64_t> ParseSeconds(std::string_view text) {
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  // Seven whole digits at most keep the milliseconds far inside int64_t.
  if (whole.empty() || whole.size() > 7 || fraction.size() > 3) return std::nullopt;
  int64_t ms = 0;
  for (const char ch : whole) {
    if (ch < '0' || ch > '9') return std::nullopt;
    ms = ms * 10 + (ch - '0');
  }
  for (size_t i = 0; i < 3; ++i) {
    const char ch = i < fraction.size() ? fraction[i] : '0';
    if (ch < '0' || ch > '9') return std::nullopt;
    ms = ms * 10 + (ch - '0');
  }
  return ms;
}

void WriteAt(int column, int row, const std::string& text) {
  pc::GotoXY(column, row);
  pc::Write(text);
}

std::string Format(const char* format, auto... values) {
  char line[128];
  // Output is cut to 127 characters by the buffer size.
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

void ShowScreen(const std::string& name) {
  pc::SetTextAttr(0x07);
  pc::ClrScr();
  pc::SetTextAttr(0x1F);
  WriteAt(1, 1, Format("%-80s", " hscplay - HSC-Tracker AdLib module player"));
  pc::SetTextAttr(0x07);
  const pc::hsc::ModuleCheck& check = state.module->check;
  WriteAt(2, 3, "File:     " + name.substr(0, 60));
  const uint64_t bytes = state.module->file_bytes;
  // Counts the complete pattern blocks after the header, capped at 50.
  const uint64_t whole_patterns =
      std::min<uint64_t>((bytes - pc::hsc::kPatternOffset) / pc::hsc::kPatternBytes, 50);
  WriteAt(
      2, 4,
      Format("Size:     %llu bytes, %llu whole patterns", static_cast<unsigned long long>(bytes),
             static_cast<unsigned long long>(whole_patterns)));
  if (!check.problem.empty()) {
    pc::SetTextAttr(0x0E);
    // Cut to 78 characters so the note stays on one screen row.
    WriteAt(2, 5, ("Note:     " + check.problem).substr(0, 78));
    pc::SetTextAttr(0x07);
  }
  WriteAt(2, 9, "Any key quits.");
}

void ShowPosition(int64_t elapsed_ms, bool fading) {
  const pc::hsc::SongPosition position = pc::hsc::ThePlayer().Position();
  pc::SetTextAttr(0x0F);
  // Elapsed time is shown as minutes and seconds: 125000 ms shows as 2:05.
  WriteAt(2, 7,
          Format("Order %02d  Pattern %02d  Row %02d   %3lld:%02lld  %-7s", position.order,
                 position.pattern, position.row, static_cast<long long>(elapsed_ms / 60'000),
                 static_cast<long long>(elapsed_ms / 1000 % 60), fading ? "fading" : ""));
  pc::SetTextAttr(0x07);
}

void HscplayMain() {
  // An empty host_path means every argument was an option, leaving no module to load.
  if (pc::ParamCount() < 1 || state.host_path.empty()) {
    pc::WriteLn("usage: hscplay [--seconds=N] [--fade-at=S] FILE.HSC");
    pc::Halt(2);
  }
  // The name shown on screen comes from the platform's first parameter, while loading uses
  // host_path.
  const std::string name(pc::ParamStr(1).view());
  std::string error;
  state.module = hscplay::LoadModuleFile(state.host_path, error);
  if (!state.module) {
    pc::WriteLn("hscplay: " + name + ": " + error);
    pc::Halt(1);
  }
  if (!state.module->check.playable) {
    pc::WriteLn("hscplay: " + name + ": not a playable HSC module: " + state.module->check.problem);
    pc::Halt(1);
  }

  pc::hsc::HscPlayer& player = pc::hsc::ThePlayer();
  ShowScreen(name);
  // The player is initialized, given the module bytes that state.module holds, and only then
  // started.
  player.Init(0);
  player.SetData(state.module->bytes.data());
  player.Start();

  int64_t elapsed_ms = 0;
  bool fading = false;
  // Without --seconds the loop ends only at a key.
  while (!state.play_ms || elapsed_ms < *state.play_ms) {
    // The fade starts once; fading keeps it from being started again.
    if (state.fade_ms && !fading && elapsed_ms >= *state.fade_ms) {
      player.FadeOut();
      fading = true;
    }
    ShowPosition(elapsed_ms, fading);
    if (pc::KeyPressed()) {
      // A zero from ReadKey means an extended key, whose second code is read too so it is not left
      // waiting.
      if (pc::ReadKey() == 0) pc::ReadKey();
      break;
    }
    // Each delay is cut short to land exactly on the end or the fade time: with --seconds=0.12 the
    // steps are 50, 50 and 20 ms.
    uint32_t step = kRefreshMs;
    if (state.play_ms)
      step = static_cast<uint32_t>(std::min<int64_t>(step, *state.play_ms - elapsed_ms));
    if (state.fade_ms && !fading && *state.fade_ms > elapsed_ms) {
      step = static_cast<uint32_t>(std::min<int64_t>(step, *state.fade_ms - elapsed_ms));
    }
    pc::Delay(step);
    elapsed_ms += step;
  }
  player.Done();
  pc::GotoXY(1, 11);
  pc::WriteLn(Format("hscplay: played %lld.%03lld seconds",
                     static_cast<long long>(elapsed_ms / 1000),
                     static_cast<long long>(elapsed_ms % 1000)));
}

}  // namespace

int main(int argc, char** argv) {
  // hscplay's own options come off the command line first; the platform takes the rest.
  std::vector<const char*> rest = {argv[0]};
  // After "--", arguments starting with "--" are no longer taken as options, so one of them can be
  // the module path.
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Prints the error for this argument; the callers then return status 254 before the platform
    // starts.
    const auto value = [&](std::string_view option) -> std::optional<int64_t> {
      const std::optional<int64_t> ms = ParseSeconds(argument.substr(option.size()));
      if (!ms) std::fprintf(stderr, "hscplay: %s: not a number of seconds\n", argv[i]);
      return ms;
    };
    if (!options_ended && argument.starts_with("--seconds=")) {
      state.play_ms = value("--seconds=");
      if (!state.play_ms) return 254;
    } else if (!options_ended && argument.starts_with("--fade-at=")) {
      state.fade_ms = value("--fade-at=");
      if (!state.fade_ms) return 254;
    } else {
      if (argument == "--") options_ended = true;
      const bool platform_option = !options_ended && argument.starts_with("--");
      // Every argument that is not one of hscplay's options, "--" included, goes on to the
      // platform.
      if (!platform_option && argument != "--" && state.host_path.empty()) {
        state.host_path = argument;
      }
      rest.push_back(argv[i]);
    }
  }
  const pc::ProgramInfo info = {
      "hscplay", "plays an HSC-Tracker AdLib module", "[--seconds=N] [--fade-at=S] FILE.HSC", false,
      "hscplay's options:\n"
      "  --seconds=N             stop after N seconds of playing instead of at a key\n"
      "  --fade-at=S             start the song's fade S seconds after the start\n"};
  return pc::RunDosProgram(static_cast<int>(rest.size()), rest.data(), info, HscplayMain);
}

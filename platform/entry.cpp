#include "platform/entry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"
#include "platform/audio/wav_writer.h"
#include "platform/cp437.h"
#include "platform/dos/dos.h"
#include "platform/frame_clock.h"
#include "platform/frontends/frame_pacer.h"
#include "platform/frontends/headless.h"
#include "platform/frontends/live.h"
#include "platform/gif_recorder.h"
#include "platform/host_paths.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/version.h"

namespace pc {
namespace {

// Headless runs start on this date and time, so that nothing depends on when they ran.
constexpr DateTime kHeadlessStart = {1996, 10, 31, 20, 0, 0, 0};

// Host text (UTF-8) as the CP437 bytes DOS would have been given; '?' where CP437 has no glyph.
std::string ToCp437(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::optional<char32_t> ch = TakeUtf8(text);
    const std::optional<uint8_t> code = ch ? UnicodeToCp437(*ch) : std::nullopt;
    out += code ? static_cast<char>(*code) : '?';
  }
  return out;
}

int Fail(const ProgramInfo& info, const std::string& message) {
  std::fprintf(stderr, "%s: %s (see --help)\n", info.name, message.c_str());
  return kStatusBadOption;
}

// The wall clock's local date and time, where a live run's clock starts.
DateTime LocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  DateTime t;
  t.year = static_cast<uint16_t>(local.tm_year + 1900);
  t.month = static_cast<uint8_t>(local.tm_mon + 1);
  t.day = static_cast<uint8_t>(local.tm_mday);
  t.hour = static_cast<uint8_t>(local.tm_hour);
  t.minute = static_cast<uint8_t>(local.tm_min);
  t.second = static_cast<uint8_t>(std::min(local.tm_sec, 59));  // no leap second on a PC
  t.hundredths = static_cast<uint8_t>(now.tv_nsec / 10'000'000);
  return t;
}

// Picks the display: the one asked for, or the window where a display is, else this terminal.
// Returns the live front end (nothing for headless) or sets status and says why on stderr.
std::unique_ptr<LiveFrontEnd> OpenDisplay(const ProgramInfo& info, const PlatformOptions& options,
                                          Mixer& mixer, GifRecorder* recorder, bool& headless,
                                          int& status) {
  using Display = PlatformOptions::Display;
  headless = false;
  status = 0;
  Display display = options.display;
  if (display == Display::kNone) {
    headless = true;
    return nullptr;
  }
  const bool automatic = display == Display::kAuto;
  std::string display_error;
  if (automatic) {
    if (SdlDisplayAvailable(display_error)) {
      display = Display::kSdl;
    } else if (TtyAvailable()) {
      display = Display::kTty;
    } else if (const char* x_display = std::getenv("DISPLAY"),
               *wayland_display = std::getenv("WAYLAND_DISPLAY");
               (x_display && *x_display) || (wayland_display && *wayland_display)) {
      std::fprintf(stderr,
                   "%s: cannot open a window (%s) and there is no terminal "
                   "(--display=none runs headless)\n",
                   info.name, display_error.c_str());
      status = kStatusNoDisplay;
      return nullptr;
    } else {
      std::fprintf(stderr,
                   "%s: no display and no terminal to run on (--display=none runs headless)\n",
                   info.name);
      status = kStatusNoDisplay;
      return nullptr;
    }
  }
  if (const char* option = HeadlessOnlyOptionGiven(options)) {
    status = Fail(info, std::string(option) + " works only with --display=none");
    return nullptr;
  }
  // At volume 0 no sound device is opened at all: the music goes on, unheard, in emulated time.
  const LiveOptions live = {options.square_pixels, info.name,
                            options.volume_percent > 0 ? &mixer : nullptr, options.colours,
                            recorder};
  std::string error;
  std::unique_ptr<LiveFrontEnd> front_end;
  if (display == Display::kSdl) {
    front_end = CreateSdlFrontEnd(live, error);
    // A display that would not open a window after all: the terminal still serves.
    if (!front_end && automatic && TtyAvailable()) {
      error.clear();
      display = Display::kTty;
    }
  }
  if (display == Display::kTty) front_end = CreateTtyFrontEnd(live, error);
  if (!front_end) {
    std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
    status = kStatusNoDisplay;
  }
  return front_end;
}

// The whole of a key script file into text, read once into a string of its size where the size is
// known (a pipe's grows as it is read). False when it cannot be read.
bool ReadKeyScriptFile(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text.clear();
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (!error) text.reserve(static_cast<size_t>(size));
  char chunk[64 * 1024];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(file.gcount()));
  }
  return !file.bad();
}

// Writes the runtime's report of a run-time error left standing by the exit handlers.
void ReportRunError(int code, ErrorAddress address) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X.", code, address.segment,
                address.offset);
  WriteLn(line);
  std::fprintf(stderr, "%s\n", line);
}

// The music kit gives the timer tick back at every end of a program, as Done does: a program that
// ends without calling it (a run-time error, Halt) would otherwise leave its song looping on
// under the last screen.
void ReleaseMusicKit() {
  Machine& machine = CurrentMachine();
  SoundHardware& sound = machine.sound();
  sound.CatchUp(machine.now_ns(), true);
  std::lock_guard<std::mutex> lock(sound.mixer().mutex());
  if (sound.music().playing() || sound.music().fading()) sound.music().Done();
}

}  // namespace

int FinishProgram() {
  Runtime& runtime = CurrentMachine().runtime();
  while (runtime.exit_proc != nullptr) {
    const ExitHandler handler = runtime.exit_proc;
    runtime.exit_proc = nullptr;
    try {
      handler();
    } catch (const ProgramEnd& end) {
      if (end.cause == ProgramEnd::Cause::kPlatformStop) throw;
      // Halt or a run-time error inside a handler: the chain goes on with the new state.
    }
  }
  ReleaseMusicKit();
  // Files still open for writing take their names at a normal end, as DOS closed them; after a
  // run-time error they go with the machine, and what their names held before stays.
  if (!runtime.error_address) {
    for (const std::string& path : CurrentMachine().dos().CommitOpenFiles()) {
      std::fprintf(stderr, "%s could not be saved; what it held before is kept\n", path.c_str());
    }
  }
  if (runtime.error_address) ReportRunError(runtime.exit_code, *runtime.error_address);
  return runtime.exit_code;
}

int RunDosProgram(int argc, const char* const* argv, const ProgramInfo& info, ProgramMain program) {
  CommandLine command_line = ParseCommandLine(argc, argv);
  if (!command_line.error.empty()) return Fail(info, command_line.error);
  const PlatformOptions& options = command_line.options;
  if (options.help) {
    std::printf("%s - %s\nUsage: %s [platform options] %s\n\n%s%s%s", info.name, info.description,
                info.name, info.usage, info.options_help ? info.options_help : "",
                info.options_help ? "\n" : "", PlatformOptionsHelp());
    return 0;
  }
  if (options.version) {
    std::printf("%s (%s) %s\n", info.name, kProjectName, kProjectVersion);
    return 0;
  }

  MachineSetup setup;
  {
    // The text is let go once parsed: only the compact steps stay for the run.
    std::string script_text = options.keys;
    if (options.keys_from_file && !ReadKeyScriptFile(options.keys_file, script_text)) {
      return Fail(info, "cannot read key script " + options.keys_file);
    }
    KeyScriptResult script = ParseKeyScript(script_text, options.keys_from_file);
    if (const auto* error = std::get_if<KeyScriptError>(&script)) {
      return Fail(info, "key script: " + error->message);
    }
    setup.script = std::move(std::get<KeyScript>(script));
  }
  setup.max_ns = options.max_ms >= 0 ? options.max_ms * kNsPerMs : -1;

  setup.dos = DefaultDosSetup();
  for (const PlatformOptions::DriveMapping& mapping : options.drives) {
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(mapping.host_directory, error);
    if (error || !std::filesystem::is_directory(root, error)) {
      return Fail(info, "--drive=" + std::string(1, mapping.letter) + ":" + mapping.host_directory +
                            ": not a directory");
    }
    setup.dos.drive_roots[mapping.letter - 'A'] = root.string();
  }
  setup.dos.full_disk = options.fault_full_disk;
  setup.dos.write_protect = options.fault_write_protect;
  setup.dos.read_fault = options.fault_read;
  setup.dos.close_fault = options.fault_close;
  setup.xms_driver = options.xms_driver;
  setup.vesa_bios = options.vesa_bios;

  // What the display shows, recorded by whichever front end runs: refused before anything starts
  // when the file cannot be written.
  std::unique_ptr<GifRecorder> recorder;
  if (!options.record_path.empty()) {
    recorder = std::make_unique<GifRecorder>(options.record_path);
    std::string error;
    if (!recorder->Open(error)) return Fail(info, "--record: " + error);
  }

  // A viewer's host path: the folder to start in and the DOS name; nothing starts elsewhere,
  // and a refused path ends the run before a window opens.
  HostArgument host_argument;
  const std::vector<std::string>& arguments = command_line.program_arguments;
  if (info.first_argument_is_path && !arguments.empty()) {
    const char* home = std::getenv("HOME");
    host_argument = MapHostArgument(arguments.front(), home ? home : "", setup.dos);
    if (host_argument.kind == HostArgument::Kind::kRefused) {
      std::fprintf(stderr, "%s: %s\n", info.name, host_argument.error.c_str());
      return kStatusBadOption;
    }
  }

  // Declared before the front end, which plays it until it goes.
  Mixer mixer;
  mixer.set_volume_percent(options.volume_percent);
  bool headless = false;
  int display_status = 0;
  std::unique_ptr<LiveFrontEnd> live_front_end =
      OpenDisplay(info, options, mixer, recorder.get(), headless, display_status);
  if (!headless && !live_front_end) return display_status;
  // A recording's time: virtual time headless, the wall clock in a live run.
  auto recording_time_ns = [headless](const Machine& machine) {
    return headless ? machine.now_ns() : WallNowNs();
  };
  std::optional<StopSignalWatch> stop_signals;
  if (headless) stop_signals.emplace();
  // A live run's clock shows the real date and time; a headless run's never depends on when it ran.
  setup.start_time = headless ? kHeadlessStart : LocalNow();

  std::error_code error;
  setup.program_path = Dos(setup.dos).DosPathOfHost(std::filesystem::absolute(argv[0], error));
  if (setup.program_path.find('.') == std::string::npos ||
      setup.program_path.rfind('.') < setup.program_path.rfind('\\')) {
    setup.program_path += ".EXE";
  }
  setup.command_line = info.name;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i == 0 && host_argument.kind == HostArgument::Kind::kDirectory) continue;
    // A file's DOS name comes as the DOS layer lists it; a mask is host text like the rest.
    std::string argument = arguments[i];
    if (i == 0 && host_argument.kind != HostArgument::Kind::kAsTyped) {
      argument = host_argument.dos_argument;
    }
    const bool dos_name = i == 0 && host_argument.kind == HostArgument::Kind::kFile;
    setup.arguments.push_back(dos_name ? argument : ToCp437(argument));
    setup.command_line += " " + setup.arguments.back();
  }

  // A headless run's sound, made in virtual time.
  WavWriter wav(mixer.sample_rate());
  if (!options.wav_path.empty()) {
    if (!wav.Open(options.wav_path)) return Fail(info, "cannot write " + options.wav_path);
    setup.audio_sink = &wav;
  }
  setup.mixer = &mixer;

  // Made only for a headless run; a live front end handles the stop signals itself.
  std::optional<HeadlessFrontEnd> headless_front_end;
  if (!live_front_end) {
    headless_front_end.emplace(
        HeadlessOutputs{options.screenshot_path, options.text_dump_path, options.vram_dump_path},
        recorder.get());
  }
  FrontEnd& front_end =
      live_front_end ? static_cast<FrontEnd&>(*live_front_end) : *headless_front_end;
  setup.front_end = &front_end;

  Machine machine(std::move(setup));
  MachineScope scope(machine);
  if (recorder) recorder->Frame(machine.vga(), machine.frame(), recording_time_ns(machine));
  int status = 0;
  try {
    machine.Start();
    try {
      program();
    } catch (const ProgramEnd& end) {
      if (end.cause == ProgramEnd::Cause::kPlatformStop) throw;
    }
    status = FinishProgram() & 0xFF;
  } catch (const ProgramEnd& end) {
    status = end.code;  // the platform stopped the run
  }
  machine.FlushSound();
  if (!options.wav_path.empty() && !wav.Close()) {
    std::fprintf(stderr, "%s: the sound could not be written completely to %s\n", info.name,
                 options.wav_path.c_str());
  }
  // However the run ended, the recording's last picture is the display as it stands now.
  if (recorder) recorder->Finish(machine.vga(), machine.frame(), recording_time_ns(machine));
  front_end.OnProgramEnd(machine, status);
  return status;
}

}  // namespace pc

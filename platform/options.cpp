/*
 * Splits the host command line into platform options and the program's own arguments.
 * ParseCommandLine walks argv from index 1, so argv[0] is skipped. Any argument not starting with
 * "--", and every argument after a bare "--", goes to the program. Each option is "--name" or
 * "--name=value", and the first bad one sets result.error and ends the scan, leaving later
 * arguments unread. A final check refuses options that only work headless when the display is
 * live, and PlatformOptionsHelp returns the fixed text that describes all of them.
 */
#include "platform/options.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace pc {
namespace {

// Converts whole seconds with up to three decimals to milliseconds, returning false and leaving ms
// untouched on rejection; "2.5" splits into "2" and "5", the fraction pads to 500, and ms becomes
// 2500.
bool ParseSeconds(std::string_view text, int64_t& ms) {
  // Whole seconds, or seconds with up to three decimals.
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  // Rejects an empty whole part (".5"), a fourth decimal ("1.2345") and a dot with nothing after
  // it ("3.").
  if (whole.empty() || fraction.size() > 3 || (dot != std::string_view::npos && fraction.empty())) {
    return false;
  }
  int64_t seconds = 0;
  auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), seconds);
  // from_chars must consume the whole part, so "1x" fails; the cap of 100 million seconds keeps
  // seconds * 1000 far inside int64_t.
  if (error != std::errc() || end != whole.data() + whole.size() || seconds > 100'000'000) {
    return false;
  }
  int64_t thousandths = 0;
  // Exactly three digits are read, missing ones counting as '0': "1.05" gives 50 thousandths and
  // ms 1050.
  for (size_t i = 0; i < 3; ++i) {
    const char ch = i < fraction.size() ? fraction[i] : '0';
    if (ch < '0' || ch > '9') return false;
    thousandths = thousandths * 10 + (ch - '0');
  }
  ms = seconds * 1000 + thousandths;
  return true;
}

}  // namespace

// Options and program arguments may be interleaved: "--volume=50 a.txt --xms=off" leaves only
// "a.txt" for the program; later values of the same option overwrite earlier ones.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine result;
  PlatformOptions& options = result.options;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options_ended || !argument.starts_with("--")) {
      result.program_arguments.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    const size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const bool has_value = equals != std::string_view::npos;
    // The value is copied into a std::string so the error messages below can concatenate it.
    const std::string value(has_value ? argument.substr(equals + 1) : "");
    // Fails, recording "<name> needs a value", both for "--name" and for "--name=".
    auto need_value = [&]() {
      if (!has_value || value.empty()) result.error = std::string(name) + " needs a value";
      return result.error.empty();
    };
    // "--help" and "--version" count only without "=": "--help=x" reaches the final else and is an
    // unknown option.
    if (name == "--help" && !has_value) {
      options.help = true;
    } else if (name == "--version" && !has_value) {
      options.version = true;
    } else if (name == "--display") {
      if (!need_value()) break;
      if (value == "sdl") {
        options.display = PlatformOptions::Display::kSdl;
      } else if (value == "tty") {
        options.display = PlatformOptions::Display::kTty;
      } else if (value == "none") {
        options.display = PlatformOptions::Display::kNone;
      } else {
        result.error = "--display=" + value + ": the displays are sdl, tty and none";
        break;
      }
    } else if (name == "--aspect") {
      if (!need_value()) break;
      if (value != "on" && value != "off") {
        result.error = "--aspect=" + value + ": on or off";
        break;
      }
      // "off" means square pixels at a whole scale, "on" keeps the 4:3 shape.
      options.square_pixels = value == "off";
    } else if (name == "--volume") {
      if (!need_value()) break;
      int percent = -1;
      // The end check rejects trailing text such as "50%", and the range check rejects "101" and
      // "-1".
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), percent);
      if (error != std::errc() || end != value.data() + value.size() || percent < 0 ||
          percent > 100) {
        result.error = "--volume=" + value + ": a whole number from 0 to 100";
        break;
      }
      options.volume_percent = percent;
    } else if (name == "--colors") {
      if (!need_value()) break;
      options.colours = ParseColourDepth(value);
      if (!options.colours) {
        result.error = "--colors=" + value + ": 24bit, 256 or 16";
        break;
      }
    } else if (name == "--keys") {
      // Unlike the other options, "--keys=" with an empty value is accepted and sets an empty
      // script; whichever of --keys and --keys-file comes last decides keys_from_file.
      if (!has_value) {
        result.error = "--keys needs a value";
        break;
      }
      options.keys = value;
      options.keys_from_file = false;
    } else if (name == "--keys-file") {
      if (!need_value()) break;
      options.keys_file = value;
      options.keys_from_file = true;
    } else if (name == "--screenshot") {
      if (!need_value()) break;
      options.screenshot_path = value;
    } else if (name == "--text-dump") {
      if (!need_value()) break;
      options.text_dump_path = value;
    } else if (name == "--vram-dump") {
      if (!need_value()) break;
      options.vram_dump_path = value;
    } else if (name == "--wav") {
      if (!need_value()) break;
      options.wav_path = value;
    } else if (name == "--record") {
      if (!need_value()) break;
      options.record_path = value;
    } else if (name == "--max-seconds") {
      if (!need_value()) break;
      // ParseSeconds writes max_ms only on success, so a rejected value leaves the earlier
      // setting.
      if (!ParseSeconds(value, options.max_ms)) {
        result.error = "--max-seconds=" + value + ": not a number of seconds";
        break;
      }
    } else if (name == "--drive") {
      if (!need_value()) break;
      // need_value has ensured value is not empty, so value[0] exists; the letter is upper-cased,
      // so "c:/dos" maps drive 'C' to "/dos".
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
      // A length under 3 rejects "C:" with no directory; each valid --drive appends an entry in
      // command-line order.
      if (value.size() < 3 || value[1] != ':' || letter < 'A' || letter > 'Z') {
        result.error = "--drive=" + value + ": give a drive letter, a colon and a directory";
        break;
      }
      options.drives.push_back({letter, value.substr(2)});
    } else if (name == "--fault") {
      if (!need_value()) break;
      // Each --fault sets one flag, so repeating the option combines faults.
      if (value == "full-disk") {
        options.fault_full_disk = true;
      } else if (value == "write-protect") {
        options.fault_write_protect = true;
      } else if (value == "read-error") {
        options.fault_read = true;
      } else if (value == "close-error") {
        options.fault_close = true;
      } else {
        result.error = "--fault=" + value +
                       ": the faults are full-disk, write-protect, read-error and close-error";
        break;
      }
    } else if (name == "--xms" || name == "--vesa") {
      if (!need_value()) break;
      if (value != "on" && value != "off") {
        result.error = std::string(name) + "=" + value + ": on or off";
        break;
      }
      (name == "--xms" ? options.xms_driver : options.vesa_bios) = value == "on";
    } else {
      result.error = "unknown option " + std::string(argument);
      break;
    }
  }
  // Only sdl and tty count as live; any other display value skips the headless-only check.
  const bool live = options.display == PlatformOptions::Display::kSdl ||
                    options.display == PlatformOptions::Display::kTty;
  // An earlier parse error wins, so only one message is ever reported.
  if (result.error.empty() && live) {
    if (const char* option = HeadlessOnlyOptionGiven(options)) {
      result.error = std::string(option) + " works only with --display=none";
    }
  }
  return result;
}

// Returns the first headless-only option present, checked in this fixed order, or nullptr; a
// max_ms below 0 means --max-seconds was not given.
const char* HeadlessOnlyOptionGiven(const PlatformOptions& options) {
  if (!options.screenshot_path.empty()) return "--screenshot";
  if (!options.text_dump_path.empty()) return "--text-dump";
  if (!options.vram_dump_path.empty()) return "--vram-dump";
  if (!options.wav_path.empty()) return "--wav";
  if (options.max_ms >= 0) return "--max-seconds";
  return nullptr;
}

// Returns a string literal with static storage, so the caller neither frees nor copies it.
const char* PlatformOptionsHelp() {
  return "Platform options (taken off the command line before the program sees it):\n"
         "  --display=sdl           a window with sound (the default where a display is)\n"
         "  --display=tty           this terminal (the default on a terminal without a display)\n"
         "  --display=none          run headless in virtual time (tests and batch runs)\n"
         "  --aspect=off            window: square pixels at a whole scale, instead of 4:3\n"
         "  --volume=N              the sound's volume, 0 to 100 (default 100); 0 opens no\n"
         "                          sound device at all\n"
         "  --colors=24bit|256|16   terminal: draw in this many colours, whatever the terminal\n"
         "                          says (by default: COLORTERM, then terminfo for TERM)\n"
         "  --keys=SCRIPT           type this key script (see README: key scripts); in a\n"
         "                          window or a terminal, in addition to what you type\n"
         "  --keys-file=FILE        type the key script in FILE ('#' lines are comments)\n"
         "  --screenshot=FILE.png   at the end of a headless run: the display as a PNG\n"
         "  --text-dump=FILE.txt    at the end of a headless run: the text page as UTF-8\n"
         "  --vram-dump=FILE        at the end of a headless run: the 32 KB of text memory\n"
         "  --wav=FILE.wav          headless: all the run's sound (44.1 kHz, 16-bit mono)\n"
         "  --record=FILE.gif       what the display shows, as an animated GIF, in any display;\n"
         "                          a change of mode goes on in FILE-2.gif, FILE-3.gif, ...\n"
         "  --max-seconds=N         headless: stop after N seconds of virtual time (status 251)\n"
         "  --drive=L:DIR           drive L: is the host directory DIR (C: is the host's root\n"
         "                          unless mapped; A: and B: have no disk unless mapped)\n"
         "  --fault=full-disk       every write stores nothing, as on a full disk\n"
         "  --fault=write-protect   creating, writing and deleting fail, as on a protected disk\n"
         "  --fault=read-error      every read from a file fails (DOS read fault)\n"
         "  --fault=close-error     closing a file fails (DOS general failure)\n"
         "  --xms=off               no XMS driver: no extended memory for the programs\n"
         "  --vesa=off              a video BIOS without VESA extensions (no 640x480, 800x600)\n"
         "  --help                  this list\n"
         "  --version               the program's name and version\n"
         "Keys: Ctrl+Break ends the run at once in the window, Ctrl+\\ in the terminal (252);\n"
         "Alt+Enter toggles full screen; Print Screen saves shotNNNN.png.\n"
         "Window: Ctrl+Shift+V pastes the clipboard, the middle button the selection.\n"
         "Exit statuses of the platform: 250 key script used up (headless: the program blocked\n"
         "for a key, or polled for one for 60 s of virtual time, with none left), 251 time limit\n"
         "reached, 252 window closed or emergency exit, 253 no display and no terminal\n"
         "(a terminal smaller than 80x25 gets a message and a wait), 254 bad option or key\n"
         "script.\n";
}

}  // namespace pc

// The window front end: the composed display at the shape of a VGA monitor, the keyboard as the
// BIOS reports it, the mixer's sound, real time. Video and events stay on the program's thread;
// the audio device's thread only pulls samples from the mixer.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/audio/beep.h"
#include "platform/audio/mixer.h"
#include "platform/checkpoints.h"
#include "platform/composer.h"
#include "platform/cp437.h"
#include "platform/frame_clock.h"
#include "platform/frontends/display_state.h"
#include "platform/frontends/frame_pacer.h"
#include "platform/frontends/live.h"
#include "platform/frontends/paste.h"
#include "platform/frontends/pc_keys.h"
#include "platform/frontends/picture_scaler.h"
#include "platform/frontends/window_geometry.h"
#include "platform/frontends/x11_errors.h"
#include "platform/gif_recorder.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 400;
constexpr int kAudioBufferFrames = 1024;
constexpr int kVideoStartAttempts = 5;
constexpr Uint32 kVideoStartRetryMs = 200;

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

bool HaveWindowSystem() {
  return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

// What was tried, for a message: the display and the video driver.
std::string WhatWasTried() {
  std::string tried;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    if (Set(variable)) {
      tried += std::string(tried.empty() ? "" : ", ") + variable + "=" + std::getenv(variable);
    }
  }
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  tried +=
      std::string(", video driver ") + (driver != nullptr && *driver != '\0'
                                            ? driver
                                            : (Set("WAYLAND_DISPLAY") ? "wayland or x11" : "x11"));
  return tried;
}

// Moves the picture's rows up by `lines` (down when negative), as a smooth scroll moves them; the
// rows that come in are left for the composer.
void ScrollPicture(RgbaImage& image, int lines) {
  const int height = image.height;
  if (lines == 0 || lines >= height || -lines >= height) return;
  const size_t row_bytes = static_cast<size_t>(image.width) * 4;
  const size_t moved = static_cast<size_t>(height - std::abs(lines)) * row_bytes;
  uint8_t* pixels = image.pixels.data();
  if (lines > 0) {
    std::memmove(pixels, pixels + static_cast<size_t>(lines) * row_bytes, moved);
  } else {
    std::memmove(pixels + static_cast<size_t>(-lines) * row_bytes, pixels, moved);
  }
}

// Starts SDL's video on the window system that is there, and on nothing else: left to itself SDL
// would also try drivers that open no window at all. On failure, error says in one line what was
// tried and why it failed; what the window system's libraries print meanwhile is not shown.
bool StartVideo(std::string& error) {
  if (!HaveWindowSystem()) {
    error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  TolerateVanishedX11Windows();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, Set("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
  const int saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_stderr >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
  // A display server busy with another client's exit can refuse a moment: a few tries.
  bool started = false;
  for (int attempt = 0; attempt < kVideoStartAttempts && !started; ++attempt) {
    if (attempt > 0) SDL_Delay(kVideoStartRetryMs);
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (saved_stderr >= 0) {
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
  }
  if (null_fd >= 0) close(null_fd);
  if (!started) {
    error = WhatWasTried() + ": " + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr &&
      (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0)) {
    return true;
  }
  error = WhatWasTried() + ": no window system driver (SDL chose " +
          (driver != nullptr ? driver : "none") + ")";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

void AudioCallback(void* user_data, Uint8* stream, int length) {
  static_cast<Mixer*>(user_data)->Render(reinterpret_cast<int16_t*>(stream),
                                         static_cast<size_t>(length) / sizeof(int16_t));
}

std::optional<PcKey> SpecialKey(SDL_Keycode sym, bool num_lock) {
  switch (sym) {
    case SDLK_ESCAPE:
      return PcKey::kEsc;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return PcKey::kEnter;
    case SDLK_BACKSPACE:
      return PcKey::kBackspace;
    case SDLK_TAB:
      return PcKey::kTab;
    case SDLK_SPACE:
      return PcKey::kSpace;
    case SDLK_F1:
      return PcKey::kF1;
    case SDLK_F2:
      return PcKey::kF2;
    case SDLK_F3:
      return PcKey::kF3;
    case SDLK_F4:
      return PcKey::kF4;
    case SDLK_F5:
      return PcKey::kF5;
    case SDLK_F6:
      return PcKey::kF6;
    case SDLK_F7:
      return PcKey::kF7;
    case SDLK_F8:
      return PcKey::kF8;
    case SDLK_F9:
      return PcKey::kF9;
    case SDLK_F10:
      return PcKey::kF10;
    case SDLK_HOME:
      return PcKey::kHome;
    case SDLK_UP:
      return PcKey::kUp;
    case SDLK_PAGEUP:
      return PcKey::kPgUp;
    case SDLK_LEFT:
      return PcKey::kLeft;
    case SDLK_RIGHT:
      return PcKey::kRight;
    case SDLK_END:
      return PcKey::kEnd;
    case SDLK_DOWN:
      return PcKey::kDown;
    case SDLK_PAGEDOWN:
      return PcKey::kPgDn;
    case SDLK_INSERT:
      return PcKey::kIns;
    case SDLK_DELETE:
      return PcKey::kDel;
    default:
      break;
  }
  if (num_lock) return std::nullopt;  // the keypad types digits, as text input
  switch (sym) {
    case SDLK_KP_7:
      return PcKey::kHome;
    case SDLK_KP_8:
      return PcKey::kUp;
    case SDLK_KP_9:
      return PcKey::kPgUp;
    case SDLK_KP_4:
      return PcKey::kLeft;
    case SDLK_KP_6:
      return PcKey::kRight;
    case SDLK_KP_1:
      return PcKey::kEnd;
    case SDLK_KP_2:
      return PcKey::kDown;
    case SDLK_KP_3:
      return PcKey::kPgDn;
    case SDLK_KP_0:
      return PcKey::kIns;
    case SDLK_KP_PERIOD:
      return PcKey::kDel;
    default:
      return std::nullopt;
  }
}

bool IsModifierKey(SDL_Scancode code) {
  return (code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI) ||
         code == SDL_SCANCODE_CAPSLOCK || code == SDL_SCANCODE_NUMLOCKCLEAR ||
         code == SDL_SCANCODE_SCROLLLOCK || code == SDL_SCANCODE_MODE;
}

class SdlFrontEnd final : public LiveFrontEnd {
 public:
  explicit SdlFrontEnd(LiveOptions options) : options_(std::move(options)) {}
  ~SdlFrontEnd() override;
  SdlFrontEnd(const SdlFrontEnd&) = delete;
  SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

  bool Start(std::string& error);
  void OnFrame(Machine& machine, int64_t frame_start_ns) override;
  int64_t PassFrames(Machine& machine, int64_t first_frame, int64_t last_frame,
                     bool key_ends_wait) override;
  void OnProgramEnd(Machine& machine, int status) override;
  LiveStats stats() const override { return stats_; }

 private:
  enum class Meaning { kNothing, kKey, kClose };

  // Handles one event. During the run keys go to the machine and closing stops it; after the
  // run (running false) the meaning tells the waiting window what happened.
  Meaning Handle(const SDL_Event& event, Machine& machine, bool running);
  Meaning HandleKeyDown(const SDL_KeyboardEvent& event, Machine& machine, bool running);
  void HandleText(const char* text, Machine& machine);
  // The text the key just pressed typed, taken off the event queue (empty: none).
  std::string TextOfKey();
  // A key for the BIOS buffer.
  void Type(Machine& machine, KeyStroke key);
  // Text from the clipboard or the primary selection, typed as the BIOS buffer empties.
  void Paste(char* text);
  // Handles one event during the run, noting when it put a key into the keyboard.
  void HandleInRun(const SDL_Event& event, Machine& machine);
  // Types what waits of a paste, as far as the BIOS buffer has room, noting a key put in.
  void FeedPaste(Machine& machine);
  // Handles events until the wall clock reaches deadline_ns, sleeping in between. Returns early
  // (true) after the run on a key or close, and during it when stop_on_key and a key arrived.
  bool WaitUntil(Machine& machine, int64_t deadline_ns, bool running, bool stop_on_key = false);
  // Shows the picture of frame `frame` (see ShowFrame) unless the host is too far behind.
  void PresentFrame(const Machine& machine, int64_t frame);
  // The one place where the window's picture is made: the picture of the frame that starts at
  // emulated time FrameStartNs(frame) is brought up to date in shown_image_ (only the lines that
  // changed are composed) and the lines that changed are brought to the window.
  void ShowFrame(const Machine& machine, int64_t frame);
  // Brings the picture's lines in runs to the window, or, when the picture moved by `scrolled`
  // lines, all of its rows; the whole window after a resize.
  void Draw(const std::vector<LineRun>& runs, int scrolled = 0);
  void FitWindowTo(int picture_width, int picture_height);
  void SaveScreenshot(const Machine& machine);
  void StartAudio();
  void OpenAudioDevice();

  LiveOptions options_;
  bool video_started_ = false;
  SDL_Window* window_ = nullptr;
  PictureScaler scaler_;
  SDL_AudioDeviceID audio_device_ = 0;
  std::optional<Beep> beep_;  // with a sound device: the full keyboard buffer's beep
  PasteFeeder paste_;

  FramePacer pacer_;
  LiveStats stats_;
  DisplayTracker tracker_;  // what shown_image_ was composed from
  bool picture_valid_ = false;
  bool window_stale_ = true;  // exposed or resized: every pixel of the window is drawn again
  bool key_arrived_ = false;  // a key reached the keyboard in the current PassFrames
  RgbaImage shown_image_;     // the picture the window shows
  std::vector<SDL_Rect> changed_rects_;
  // The last key went to the program as a key: the text SDL makes of it is not typed again.
  bool swallow_text_ = false;
};

SdlFrontEnd::~SdlFrontEnd() {
  if (audio_device_ != 0) SDL_CloseAudioDevice(audio_device_);
  if (beep_) options_.mixer->RemoveSource(&*beep_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (video_started_) SDL_Quit();
}

bool SdlFrontEnd::Start(std::string& error) {
  // The picture is scaled here, row by row, into the window's own pixels: a changed text row
  // costs a few window rows on any machine, where a GPU renderer redraws the whole window.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (std::string why; !StartVideo(why)) {
    error = "cannot open a window (" + why + ")";
    return false;
  }
  video_started_ = true;
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  const WindowSize size =
      InitialWindowSize(usable.w, usable.h, kPictureWidth, kPictureHeight, options_.square_pixels);
  window_ = SDL_CreateWindow(options_.program_name.c_str(), SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, size.width, size.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  if (options_.square_pixels) {
    SDL_SetWindowMinimumSize(window_, kPictureWidth, kPictureHeight);
  } else {
    SDL_SetWindowMinimumSize(window_, 320, 240);
  }
  if (SDL_GetWindowSurface(window_) == nullptr) {
    error = std::string("cannot draw in a window: ") + SDL_GetError();
    return false;
  }
  SDL_StartTextInput();
  StartAudio();
  return true;
}

void SdlFrontEnd::StartAudio() {
  if (options_.mixer == nullptr) return;
  // The sound libraries report a missing sound card at length on standard error; no card only
  // means silence here.
  const int saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_stderr >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
  OpenAudioDevice();
  if (saved_stderr >= 0) {
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
  }
  if (null_fd >= 0) close(null_fd);
}

void SdlFrontEnd::OpenAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec wanted{};
  wanted.freq = options_.mixer->sample_rate();
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kAudioBufferFrames;
  wanted.callback = AudioCallback;
  wanted.userdata = options_.mixer;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device wants.
  audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (audio_device_ != 0) {
    beep_.emplace(options_.mixer->sample_rate());
    options_.mixer->AddSource(&*beep_);
    options_.mixer->set_device_attached(true);  // the device's callback paces the sound now
    SDL_PauseAudioDevice(audio_device_, 0);
  } else {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);  // without a device: silence, and no driver threads
  }
}

void SdlFrontEnd::OnFrame(Machine& machine, int64_t frame_start_ns) {
  const int64_t frame = FrameAt(frame_start_ns);
  PassFrames(machine, frame, frame, false);
}

// Sleeps from one picture change to the next: a still screen wakes the host only for the blink
// and cursor phases it shows, a key, or a window event.
int64_t SdlFrontEnd::PassFrames(Machine& machine, int64_t first_frame, int64_t last_frame,
                                bool key_ends_wait) {
  key_arrived_ = false;
  FeedPaste(machine);
  PresentFrame(machine, first_frame);
  if (key_ends_wait && key_arrived_) {
    stats_.frames += 1;
    return first_frame;
  }
  return PassFramesUntilChange(
      tracker_, pacer_, first_frame, last_frame, stats_.frames,
      [&](int64_t frame) {
        return WaitUntil(machine, pacer_.DeadlineNs(FrameStartNs(frame), WallNowNs()), true,
                         key_ends_wait);
      },
      [&](int64_t frame) { PresentFrame(machine, frame); });
}

void SdlFrontEnd::PresentFrame(const Machine& machine, int64_t frame) {
  const int64_t now_ns = WallNowNs();
  const int64_t deadline_ns = pacer_.DeadlineNs(FrameStartNs(frame), now_ns);
  // --record: every picture that changes passes here, with the moment it is due.
  if (options_.recorder != nullptr) options_.recorder->Frame(machine.vga(), frame, deadline_ns);
  // Far behind, drawing would only delay catching up.
  if (pacer_.ShouldPresent(deadline_ns, now_ns)) ShowFrame(machine, frame);
}

void SdlFrontEnd::FeedPaste(Machine& machine) {
  const int keys_before = machine.keyboard().size();
  paste_.Feed(machine.keyboard());
  if (machine.keyboard().size() > keys_before) key_arrived_ = true;
}

void SdlFrontEnd::HandleInRun(const SDL_Event& event, Machine& machine) {
  const int keys_before = machine.keyboard().size();
  Handle(event, machine, true);
  paste_.Feed(machine.keyboard());  // a paste just made starts at once
  if (machine.keyboard().size() > keys_before) {
    key_arrived_ = true;
    stats_.NoteKey(WallNowNs());
  }
}

bool SdlFrontEnd::WaitUntil(Machine& machine, int64_t deadline_ns, bool running, bool stop_on_key) {
  constexpr int kLongestWaitMs = 1000;
  bool looked = false;  // events are looked at at least once, even when already late
  while (true) {
    if (window_stale_ && picture_valid_) Draw({});  // exposed or resized while nothing changed
    const int64_t left_ns = deadline_ns - WallNowNs();
    if (left_ns <= 0 && looked) return false;
    looked = true;
    // SDL waits in whole milliseconds: rounding up returns less than a millisecond late, which
    // the pacer's fixed deadlines absorb, and saves a second wake-up per frame.
    const auto timeout_ms = static_cast<int>(
        std::clamp<int64_t>((left_ns + kNsPerMs - 1) / kNsPerMs, 0, kLongestWaitMs));
    SDL_Event event;
    const int got = SDL_WaitEventTimeout(&event, timeout_ms);
    ++stats_.wakes;
    if (got == 0) continue;
    do {
      if (!running) {
        if (Handle(event, machine, false) != Meaning::kNothing) return true;
        continue;
      }
      HandleInRun(event, machine);
    } while (SDL_PollEvent(&event) != 0);
    if (stop_on_key && key_arrived_) return true;
  }
}

SdlFrontEnd::Meaning SdlFrontEnd::Handle(const SDL_Event& event, Machine& machine, bool running) {
  switch (event.type) {
    case SDL_QUIT:
      if (running) machine.Stop(kStatusEmergencyExit);
      return Meaning::kClose;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        if (running) machine.Stop(kStatusEmergencyExit);
        return Meaning::kClose;
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_stale_ = true;
      }
      return Meaning::kNothing;
    case SDL_KEYDOWN:
      return HandleKeyDown(event.key, machine, running);
    case SDL_TEXTINPUT:
      if (running) HandleText(event.text.text, machine);
      return Meaning::kNothing;
    case SDL_MOUSEBUTTONDOWN:
      // The middle button pastes the primary selection, as in every X program.
      if (running && event.button.button == SDL_BUTTON_MIDDLE) {
        Paste(SDL_GetPrimarySelectionText());
      }
      return Meaning::kNothing;
    default:
      return Meaning::kNothing;
  }
}

SdlFrontEnd::Meaning SdlFrontEnd::HandleKeyDown(const SDL_KeyboardEvent& event, Machine& machine,
                                                bool running) {
  const SDL_Keysym& keysym = event.keysym;
  const KeyModifiers modifiers = {(keysym.mod & KMOD_SHIFT) != 0, (keysym.mod & KMOD_CTRL) != 0,
                                  (keysym.mod & KMOD_ALT) != 0};
  swallow_text_ = true;
  if (modifiers.alt && (keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER)) {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    window_stale_ = true;
    return Meaning::kNothing;
  }
  if (keysym.scancode == SDL_SCANCODE_PRINTSCREEN) {
    SaveScreenshot(machine);
    return Meaning::kNothing;
  }
  if (IsModifierKey(keysym.scancode)) return Meaning::kNothing;
  if (!running) return event.repeat != 0 ? Meaning::kNothing : Meaning::kKey;
  if (modifiers.ctrl && (keysym.scancode == SDL_SCANCODE_PAUSE || keysym.sym == SDLK_PAUSE)) {
    machine.Stop(kStatusEmergencyExit);  // Ctrl+Break
  }
  if (modifiers.ctrl && modifiers.shift && !modifiers.alt && keysym.sym == SDLK_v) {
    Paste(SDL_GetClipboardText());  // the platform's, as in a terminal: the PC never sees it
    return Meaning::kNothing;
  }
  HostKeyPress press;
  press.special = SpecialKey(keysym.sym, (keysym.mod & KMOD_NUM) != 0);
  if ((keysym.sym & SDLK_SCANCODE_MASK) == 0 && keysym.sym > 0 && keysym.sym < 0x110000) {
    press.base = static_cast<char32_t>(keysym.sym);
  }
  press.scan_code = ScanCodeOfUsbKey(keysym.scancode);
  press.modifiers = modifiers;
  press.left_alt = (keysym.mod & KMOD_LALT) != 0;
  const std::string text = TextOfKey();
  const std::vector<KeyStroke> keys = KeysOfPress(press, text);
  for (const KeyStroke& key : keys) Type(machine, key);
  // A key whose text has not come yet (an input method's) is typed when it comes, unless the
  // key already went to the program.
  swallow_text_ = !keys.empty() || !text.empty();
  return Meaning::kKey;
}

std::string SdlFrontEnd::TextOfKey() {
  // SDL queues the text a key types right behind the key's own event.
  SDL_PumpEvents();
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 ||
      next.type != SDL_TEXTINPUT) {
    return {};
  }
  SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  return next.text.text;
}

void SdlFrontEnd::HandleText(const char* text, Machine& machine) {
  if (swallow_text_) {
    swallow_text_ = false;
    return;
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::optional<char32_t> ch = TakeUtf8(rest);
    const std::optional<uint8_t> code = ch ? UnicodeToCp437(*ch) : std::nullopt;
    if (!code) continue;  // no such key on a PC
    Type(machine, *code < 0x80 ? KeyForCharacter(*code) : KeyStroke{*code, 0});
  }
}

void SdlFrontEnd::Paste(char* text) {
  if (text != nullptr && !paste_.Add(text) && beep_) {
    std::lock_guard<std::mutex> lock(options_.mixer->mutex());
    beep_->Start();  // more than can wait: the rest is dropped
  }
  SDL_free(text);
}

void SdlFrontEnd::Type(Machine& machine, KeyStroke key) {
  if (machine.PressKey(key) || !beep_ || machine.keyboard().masked()) return;
  // The buffer was full: the key is lost, and the BIOS says so.
  std::lock_guard<std::mutex> lock(options_.mixer->mutex());
  beep_->Start();
}

void SdlFrontEnd::ShowFrame(const Machine& machine, int64_t frame) {
  const Vga& vga = machine.vga();
  const std::vector<LineRun>& runs = tracker_.Take(vga, frame);
  if (runs.empty() && !window_stale_) return;
  if (tracker_.whole()) {
    const int width = PictureWidth(vga);
    const int height = PictureHeight(vga);
    if (width != shown_image_.width || height != shown_image_.height) {
      window_stale_ = true;  // another mode: the picture's place in the window changes
      // A graphics picture is shown pixel for pixel; text keeps the window the person has.
      if (!vga.text_mode()) FitWindowTo(width, height);
    }
  }
  // A smooth scroll moves what is composed and scaled already; only the lines that come in are
  // made anew (the window's rows all change, but from kept rows).
  const int scrolled = tracker_.scrolled_lines();
  if (scrolled != 0) ScrollPicture(shown_image_, scrolled);
  for (const LineRun& run : runs) ComposeDisplayLines(vga, frame, shown_image_, run.first, run.end);
  picture_valid_ = true;
  Draw(runs, scrolled);
  stats_.NotePicture(WallNowNs());
}

// A graphics picture bigger than the window can show pixel for pixel (800x600 in a small window)
// makes the window grow, unless the person made it full screen or maximised it.
void SdlFrontEnd::FitWindowTo(int picture_width, int picture_height) {
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  SDL_Rect usable{0, 0, width, height};
  SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable);
  const WindowSize size = WindowSizeForPicture(width, height, picture_width, picture_height,
                                               usable.w, usable.h, options_.square_pixels);
  if (size.width != width || size.height != height) {
    SDL_SetWindowSize(window_, size.width, size.height);
  }
}

void SdlFrontEnd::Draw(const std::vector<LineRun>& runs, int scrolled) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
  const SDL_PixelFormat& format = *surface->format;
  const PixelLayout pixel_layout = {format.Rshift, format.Gshift, format.Bshift, format.Amask};
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* pixels = static_cast<uint32_t*>(surface->pixels);
  const int pitch_pixels = surface->pitch / 4;
  const bool whole = window_stale_;
  if (whole) {
    const PictureLayout layout = LayoutPicture(surface->w, surface->h, shown_image_.width,
                                               shown_image_.height, options_.square_pixels);
    scaler_.SetLayout(layout, shown_image_.width, shown_image_.height);
    for (int y = 0; y < surface->h; ++y) {
      std::fill_n(pixels + static_cast<ptrdiff_t>(y) * pitch_pixels, surface->w, format.Amask);
    }
    scaler_.Scale(shown_image_, 0, shown_image_.height, pixels, pitch_pixels, pixel_layout);
  }
  std::vector<SDL_Rect>& changed = changed_rects_;
  changed.clear();
  if (!whole && scrolled != 0) {
    scaler_.Scroll(scrolled);
    for (const LineRun& run : runs) scaler_.Forget(run.first, run.end);
    const PictureScaler::Rows rows =
        scaler_.Redraw(shown_image_, pixels, pitch_pixels, pixel_layout);
    if (rows.first < rows.last)
      changed.push_back({0, rows.first, surface->w, rows.last - rows.first});
  }
  for (const LineRun& run : whole || scrolled != 0 ? std::vector<LineRun>{} : runs) {
    const PictureScaler::Rows rows =
        scaler_.Scale(shown_image_, run.first, run.end, pixels, pitch_pixels, pixel_layout);
    if (rows.first < rows.last)
      changed.push_back({0, rows.first, surface->w, rows.last - rows.first});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
    window_stale_ = false;
  } else if (!changed.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
  }
}

void SdlFrontEnd::SaveScreenshot(const Machine& machine) {
  // The first free number: an existing file is never replaced.
  for (int number = 1; number <= 9999; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "shot%04d.png", number);
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      std::fprintf(stderr, "platform: cannot write %s: %s\n", name, std::strerror(errno));
      return;
    }
    close(fd);
    RgbaImage image;
    ComposeDisplay(machine.vga(), machine.frame(), image);
    WritePng(image, name);
    return;
  }
  std::fputs("platform: no free screenshot name (shot0001.png to shot9999.png all exist)\n",
             stderr);
}

void SdlFrontEnd::OnProgramEnd(Machine& machine, int status) {
  if (status == kStatusEmergencyExit) return;  // closed or cut short: the window goes at once
  // The last screen stands, blinking as before, until a key or the window is closed. Keys
  // pressed or held while the program ended do not count.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  const std::string title = options_.program_name + " has ended - press a key to close";
  SDL_SetWindowTitle(window_, title.c_str());
  const int64_t end_frame = machine.frame();
  const int64_t start_ns = WallNowNs();
  int64_t frame = end_frame;
  while (true) {
    ShowFrame(machine, frame);
    // Nothing changes before the cursor's or the characters' blink phase does, if either shows.
    const std::optional<int64_t> change = tracker_.NextPhaseChange(frame);
    const int64_t wake_ns =
        change ? start_ns + FrameStartNs(*change - end_frame) : std::numeric_limits<int64_t>::max();
    if (WaitUntil(machine, wake_ns, false)) return;
    frame = end_frame + FrameAt(WallNowNs() - start_ns);
  }
}

}  // namespace

bool SdlDisplayAvailable(std::string& error) {
  if (!StartVideo(error)) return false;
  const bool available = SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return available;
}

std::unique_ptr<LiveFrontEnd> CreateSdlFrontEnd(const LiveOptions& options, std::string& error) {
  auto front_end = std::make_unique<SdlFrontEnd>(options);
  if (!front_end->Start(error)) return nullptr;
  return front_end;
}

}  // namespace pc

// The emulated PC of one run: its hardware, its BIOS and DOS state, its runtime, and its clock.
//
// The program runs on the calling thread and owns the machine; the functions of pc.h act on the
// current machine (MachineScope installs one). Time passes only inside machine calls:
//  - every port access and status poll costs a small fixed time (about what an ISA access took);
//  - a run of identical polls with no other I/O between them is a waiting loop: instead of
//    spinning, the clock jumps to the next event (a scan-out edge, a timer tick, a key, a script
//    step) and the poll is answered after the jump; in real time the machine sleeps instead;
//  - Delay, the BIOS wait and blocking key reads move the clock on to their end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/xms.h"
#include "platform/dos/dos.h"
#include "platform/frontend.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/script_runner.h"
#include "platform/vga.h"

namespace pc {

class AudioSink;
class Mixer;
class SoundHardware;

// Thrown to end the run of a program. Halt and RunError throw it; so does the platform when it
// stops a run (script used up, time limit, emergency exit).
struct ProgramEnd {
  enum class Cause { kHalt, kRunError, kPlatformStop };
  Cause cause = Cause::kHalt;
  int code = 0;
};

// Exit statuses of the platform, outside every program's own.
inline constexpr int kStatusScriptUsedUp = 250;
inline constexpr int kStatusTimeLimit = 251;
inline constexpr int kStatusEmergencyExit = 252;
inline constexpr int kStatusNoDisplay = 253;
inline constexpr int kStatusBadOption = 254;

struct MachineSetup {
  KeyScript script;
  int64_t max_ns = -1;                 // stop the run at this virtual time (status 251); -1: never
  DateTime start_time;                 // the clock's reading at time 0
  std::string command_line;            // shown after the prompt on row 1, as typed
  DosSetup dos = DefaultDosSetup();    // drives, the working directory, simulated faults
  std::string current_directory;       // shown in the prompt, e.g. "C:\ART"; empty: DOS's own
  std::string program_path;            // ParamStr(0), e.g. "C:\ART\ARTVIEW.EXE"
  std::vector<std::string> arguments;  // the program's own arguments (CP437 bytes)
  bool xms_driver = true;              // false: no XMS driver is loaded (--xms=off)
  bool vesa_bios = true;               // false: the video BIOS has no VESA extensions (--vesa=off)
  FrontEnd* front_end = nullptr;       // nullptr: headless in virtual time, no person typing
  Mixer* mixer = nullptr;              // the sound card's output; nullptr: the machine's own
  AudioSink* audio_sink = nullptr;     // without an audio device: where the sound goes, if any
};

// What the VESA driver kit keeps of the mode it opened.
struct VesaKitState {
  bool open = false;
  int width = 0;
  int height = 0;
  uint32_t bytes_per_scan_line = 0;
  uint32_t granularity_kb = 64;
  int bank = -1;  // the bank window A was last put at by the kit
};

// The runtime state of the language library.
struct Runtime {
  uint8_t text_attr = 7;
  std::string command_tail;  // the DOS command tail (at most 126 characters)
  std::string program_path;
  ExitHandler exit_proc = nullptr;
  int exit_code = 0;
  std::optional<ErrorAddress> error_address;
  int io_result = 0;
  bool io_checks = true;          // a failing file operation is a run-time error
  bool direct_video = true;       // the console writes text memory itself (false: through BIOS)
  int dos_error = 0;              // the result of the last directory search
  uint8_t pending_scan_code = 0;  // ReadKey's second half of a key without a character
  uint32_t rand_seed = 0;         // the random generator's state (RandSeed)
  // The console's line input keeps its buffer between lines: Ctrl-D and Ctrl-F recall from it.
  std::array<char, 128> line_buffer{};
  size_t line_recall_length = 0;
};

class Machine : private ScriptActions {
 public:
  explicit Machine(MachineSetup setup);
  ~Machine() override;
  // Runs what the key script has due at time 0. May end the run (ProgramEnd).
  void Start();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Vga& vga() { return vga_; }
  const Vga& vga() const { return vga_; }
  Keyboard& keyboard() { return keyboard_; }
  Runtime& runtime() { return runtime_; }
  Dos& dos() { return dos_; }
  std::array<uint8_t, 256>& bios_data() { return bios_data_; }
  XmsDriver& xms() { return xms_; }
  VesaKitState& vesa_kit() { return vesa_kit_; }
  const MachineSetup& setup() const { return setup_; }

  // ---- time
  int64_t now_ns() const { return now_ns_; }
  int64_t frame() const;
  // The program computes for ns: time moves on, events on the way are handled.
  void Spend(int64_t ns);
  // Moves the clock to ns (not backwards), handling every event on the way; with until_key, stops
  // early once a key waits in the keyboard.
  void AdvanceTo(int64_t ns, bool until_key = false);
  // The next moment anything can change: a scan-out edge, a timer tick, a script step, a stop.
  int64_t NextEventNs() const;
  // Wall-clock date and time of the run at the current emulated time.
  DateTime Now() const;

  // ---- I/O as the program does it
  uint8_t PortIn(uint16_t port);
  void PortOut(uint16_t port, uint8_t value);
  // Any I/O that is not a poll ends a waiting loop.
  void NoteIo() { io_since_poll_ = true; }

  // ---- keyboard
  // int 16h AH=01h: the waiting key, a poll.
  std::optional<KeyStroke> PollKey();
  // int 16h AH=00h: waits for a key and takes it.
  KeyStroke WaitKey();
  // A key from a person (live front ends) or a script. Returns false when it was lost.
  bool PressKey(KeyStroke key);

  // ---- video (BIOS level)
  // int 10h AH=00h: modes 3 and 13h (bit 7: keep memory); other modes change nothing.
  void SetVideoMode(uint8_t mode);
  // A 256-colour graphics mode (kMode320x200, kMode640x480, kMode800x600): registers, the
  // default palette, the data area, window A at 0, memory cleared unless keep_memory.
  void SetGraphicsMode(uint16_t mode, bool keep_memory);
  void SetCursorShape(uint16_t shape);
  void SetCursorPosition(int column, int row);  // 0-based
  int cursor_column() const { return bios_data_[0x50]; }
  int cursor_row() const { return bios_data_[0x51]; }
  void LoadRomFont(int height);
  // A beep of the console (character 7).
  void Beep();
  int beeps() const { return beeps_; }

  // ---- sound
  SoundHardware& sound() { return *sound_; }
  // Makes the sound of all emulated time so far (a headless run's WAV file is complete up to now).
  void FlushSound();

  // ---- ending
  // Stops the run from the platform side (status 250-252).
  [[noreturn]] void Stop(int status);

 private:
  // ScriptActions
  void TypeKey(KeyStroke key) override;
  void RunCheckpoint(const KeyScriptStep& step) override;

  // Moves the clock to ns, which lies before or at the next script event. A live front end may
  // stop it early, at the start of the frame in which a key the program waits for arrived.
  void MoveClockTo(int64_t ns);
  // Latches what the scan-out latches between from_ns and to_ns (nothing the program can change
  // in between).
  void LatchScanOut(int64_t from_ns, int64_t to_ns);
  // Where a blocked key read in real time sleeps to: the next script step or stop, or a second on.
  int64_t NextWaitEndNs() const;
  // Runs what is due at the current time: script steps and stops.
  void RunDueEvents();
  void UpdateTickCount();
  // Whether a poll answered with value is the latest of a waiting loop's identical polls.
  bool IsWaitingLoop(uint16_t source, int value) const;
  void NotePoll(uint16_t source, int value);
  void ShowDosPrompt();

  MachineSetup setup_;
  FrontEnd* front_end_ = nullptr;
  Vga vga_;
  Keyboard keyboard_;
  Runtime runtime_;
  Dos dos_;
  std::array<uint8_t, 256> bios_data_{};
  XmsDriver xms_;
  VesaKitState vesa_kit_;
  ScriptRunner script_;

  int64_t now_ns_ = 0;
  int64_t last_tick_ = 0;
  int64_t start_ticks_since_midnight_ = 0;

  // Waiting-loop detection.
  uint16_t last_poll_source_ = 0;
  int last_poll_value_ = -1;
  int identical_polls_ = 0;
  bool io_since_poll_ = true;
  // The program polled for a key and found none: the next time that passes counts as a wait.
  bool waiting_for_key_ = false;
  // Since when the program has polled for keys and found none, neither blocking for one nor
  // taking one, and no script step ran (-1: it has not).
  int64_t polling_since_ns_ = -1;
  int beeps_ = 0;
  std::unique_ptr<SoundHardware> sound_;
};

Machine& CurrentMachine();

// Makes a machine the current one for its lifetime.
class MachineScope {
 public:
  explicit MachineScope(Machine& machine);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

}  // namespace pc

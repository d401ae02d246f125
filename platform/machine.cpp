#include "platform/machine.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/audio/sound.h"
#include "platform/bios/bios_tables.h"
#include "platform/checkpoints.h"
#include "platform/frame_clock.h"

namespace pc {
namespace {

Machine* current_machine = nullptr;

// What one ISA bus access took; also the cost of a BIOS keyboard status call.
constexpr int64_t kIoCostNs = 1'000;
// A pseudo port number for the BIOS keyboard status poll in the waiting-loop detector.
constexpr uint16_t kKeyboardPollSource = 0x0016;
// This many identical polls in a row with no other I/O between them make a waiting loop. Two
// are not enough: a loop waiting for the retrace to end may follow one that saw it begin.
constexpr int kPollsMakingALoop = 3;
// With the key script used up, a program that has polled for keys this long without blocking or
// taking one ends the run (status 250), as one blocking for a key does at once.
constexpr int64_t kPollingEndsScriptNs = 60'000'000'000;
// The longest a blocked key read sleeps in one go before it looks at the script and the clock
// again.
constexpr int64_t kLongestSleepNs = 1'000'000'000;
// The system timer's tick count wraps at midnight (0x1800B0 ticks).
constexpr int64_t kTicksPerDay = 0x1800B0;

int64_t DaysFromCivil(int year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const auto yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, unsigned& month, unsigned& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

Machine& CurrentMachine() {
  if (current_machine == nullptr) {
    std::fputs("platform: no machine is running\n", stderr);
    std::abort();
  }
  return *current_machine;
}

MachineScope::MachineScope(Machine& machine) : previous_(current_machine) {
  current_machine = &machine;
}
MachineScope::~MachineScope() {
  current_machine = previous_;
}

Machine::Machine(MachineSetup setup)
    : setup_(std::move(setup)),
      front_end_(setup_.front_end),
      dos_(setup_.dos),
      xms_(setup_.xms_driver),
      script_(std::move(setup_.script)),
      sound_(std::make_unique<SoundHardware>(setup_.mixer, setup_.audio_sink)) {
  const DateTime& t = setup_.start_time;
  start_ticks_since_midnight_ = (t.hour * 3600LL + t.minute * 60LL + t.second) * 1'193'182 / 65536;
  runtime_.program_path = setup_.program_path;
  for (const std::string& argument : setup_.arguments) {
    if (!runtime_.command_tail.empty()) runtime_.command_tail += ' ';
    runtime_.command_tail += argument;
  }
  runtime_.command_tail.resize(std::min<size_t>(runtime_.command_tail.size(), 126));
  SetVideoMode(3);
  UpdateTickCount();
  ShowDosPrompt();
}

void Machine::Start() {
  RunDueEvents();
}

Machine::~Machine() = default;

// The screen a DOS user saw as the program started: the prompt and the command on row 1.
void Machine::ShowDosPrompt() {
  const std::string directory =
      setup_.current_directory.empty() ? dos_.CurrentDirectory() : setup_.current_directory;
  std::string line = directory + ">" + setup_.command_line;
  line.resize(std::min<size_t>(line.size(), 80));
  auto& memory = vga_.text_segment();
  for (size_t i = 0; i < line.size(); ++i) {
    memory[i * 2] = static_cast<uint8_t>(line[i]);
    memory[i * 2 + 1] = 0x07;
  }
  SetCursorPosition(0, 1);
  runtime_.text_attr = 0x07;
}

int64_t Machine::frame() const {
  return FrameAt(now_ns_);
}

DateTime Machine::Now() const {
  const DateTime& t = setup_.start_time;
  const int64_t start_seconds =
      DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second;
  const int64_t centis = t.hundredths + now_ns_ / 10'000'000;
  const int64_t seconds = start_seconds + centis / 100;
  DateTime result;
  int year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(seconds / 86400, year, month, day);
  result.year = static_cast<uint16_t>(year);
  result.month = static_cast<uint8_t>(month);
  result.day = static_cast<uint8_t>(day);
  result.hour = static_cast<uint8_t>(seconds % 86400 / 3600);
  result.minute = static_cast<uint8_t>(seconds % 3600 / 60);
  result.second = static_cast<uint8_t>(seconds % 60);
  result.hundredths = static_cast<uint8_t>(centis % 100);
  return result;
}

// ---- time ------------------------------------------------------------------------------------

void Machine::Spend(int64_t ns) {
  AdvanceTo(now_ns_ + ns);
}

void Machine::AdvanceTo(int64_t target_ns, bool until_key) {
  target_ns = std::max(target_ns, now_ns_);
  while (true) {
    RunDueEvents();
    if (now_ns_ >= target_ns || (until_key && !keyboard_.empty())) return;
    int64_t step_to = target_ns;
    if (auto due = script_.NextDueNs(waiting_for_key_)) step_to = std::min(step_to, *due);
    if (auto stop = script_.StopNs()) step_to = std::min(step_to, *stop);
    if (setup_.max_ns >= 0) step_to = std::min(step_to, setup_.max_ns);
    MoveClockTo(std::max(step_to, now_ns_));
  }
}

void Machine::MoveClockTo(int64_t ns) {
  if (ns <= now_ns_) return;
  const int64_t old_ns = now_ns_;
  const bool real_time = front_end_ != nullptr && front_end_->real_time();
  if (!real_time && front_end_ != nullptr && front_end_->wants_frames()) {
    // Virtual time being recorded: each frame start is seen with the latches of that moment.
    for (int64_t f = FrameAt(old_ns) + 1; f <= FrameAt(ns); ++f) {
      LatchScanOut(old_ns, FrameStartNs(f));
      now_ns_ = FrameStartNs(f);
      front_end_->OnFrame(*this, now_ns_);
    }
  }
  const DisplayLatches latches_before = vga_.latches();
  LatchScanOut(old_ns, ns);

  if (real_time) {
    const int64_t first_frame = FrameAt(old_ns) + 1;
    const int64_t last_frame = FrameAt(ns);
    if (first_frame <= last_frame && front_end_->passes_frames()) {
      const int64_t passed =
          front_end_->PassFrames(*this, first_frame, last_frame, waiting_for_key_);
      if (passed < last_frame) {
        // A key the program waits for came in frame `passed`: the clock stops at its start.
        ns = FrameStartNs(std::max(passed, first_frame));
        vga_.set_latches(latches_before);
        LatchScanOut(old_ns, ns);
      }
    } else {
      for (int64_t f = first_frame; f <= last_frame; ++f) {
        now_ns_ = FrameStartNs(f);
        UpdateTickCount();
        sound_->CatchUp(now_ns_, false);
        front_end_->OnFrame(*this, now_ns_);
      }
    }
  }
  now_ns_ = ns;
  UpdateTickCount();
  sound_->CatchUp(now_ns_, false);
}

// The registers cannot change while the clock moves, so one latch per kind suffices.
void Machine::LatchScanOut(int64_t from_ns, int64_t to_ns) {
  const int64_t end_line = LineAt(to_ns);
  const int64_t end_frame_first = end_line - end_line % kLinesPerFrame;
  const int64_t last_retrace = end_line % kLinesPerFrame >= kRetraceStartLine
                                   ? end_frame_first + kRetraceStartLine
                                   : end_frame_first - kLinesPerFrame + kRetraceStartLine;
  if (last_retrace >= 0 && LineStartNs(last_retrace) > from_ns) vga_.LatchStartAddress();
  if (LineStartNs(end_frame_first) > from_ns) vga_.LatchRowScan();
}

void Machine::FlushSound() {
  sound_->CatchUp(now_ns_, true);
}

void Machine::UpdateTickCount() {
  const int64_t tick = TickAt(now_ns_);
  if (tick == last_tick_ && now_ns_ != 0) return;
  const int64_t total = start_ticks_since_midnight_ + tick;
  if (total / kTicksPerDay != (start_ticks_since_midnight_ + last_tick_) / kTicksPerDay) {
    bios_data_[0x70] = 1;  // midnight passed
  }
  last_tick_ = tick;
  const auto count = static_cast<uint32_t>(total % kTicksPerDay);
  for (int i = 0; i < 4; ++i) bios_data_[0x6C + i] = static_cast<uint8_t>(count >> (8 * i));
}

void Machine::RunDueEvents() {
  if (setup_.max_ns >= 0 && now_ns_ >= setup_.max_ns) Stop(kStatusTimeLimit);
  script_.RunDue(now_ns_, waiting_for_key_, *this);
  if (auto stop = script_.StopNs(); stop && now_ns_ >= *stop) Stop(kStatusScriptUsedUp);
}

int64_t Machine::NextEventNs() const {
  int64_t next = std::min(NextScanEdgeNs(now_ns_), TickStartNs(TickAt(now_ns_) + 1));
  if (auto due = script_.NextDueNs(waiting_for_key_)) next = std::min(next, *due);
  if (auto stop = script_.StopNs()) next = std::min(next, *stop);
  if (setup_.max_ns >= 0) next = std::min(next, setup_.max_ns);
  return std::max(next, now_ns_ + 1);
}

// ---- ports -----------------------------------------------------------------------------------

uint8_t Machine::PortIn(uint16_t port) {
  Spend(kIoCostNs);
  auto read = [&] {
    if (port == 0x21) return keyboard_.interrupt_mask();
    return vga_.In(port, InRetraceAt(now_ns_), DisplayDisabledAt(now_ns_));
  };
  if (port != 0x3DA) {
    NoteIo();
    return read();
  }
  uint8_t value = read();
  if (IsWaitingLoop(port, value)) {
    AdvanceTo(NextEventNs());  // skip to when the answer can change
    value = read();
  }
  NotePoll(port, value);
  return value;
}

void Machine::PortOut(uint16_t port, uint8_t value) {
  Spend(kIoCostNs);
  NoteIo();
  if (port == 0x21) {
    keyboard_.set_interrupt_mask(value);
  } else {
    vga_.Out(port, value);
  }
}

bool Machine::IsWaitingLoop(uint16_t source, int value) const {
  return !io_since_poll_ && last_poll_source_ == source && last_poll_value_ == value &&
         identical_polls_ + 1 >= kPollsMakingALoop;
}

void Machine::NotePoll(uint16_t source, int value) {
  if (!io_since_poll_ && last_poll_source_ == source && last_poll_value_ == value) {
    ++identical_polls_;
  } else {
    identical_polls_ = 1;
  }
  last_poll_source_ = source;
  last_poll_value_ = value;
  io_since_poll_ = false;
}

// ---- keyboard --------------------------------------------------------------------------------

std::optional<KeyStroke> Machine::PollKey() {
  Spend(kIoCostNs);
  auto value_of = [](const std::optional<KeyStroke>& key) {
    return key ? key->character | key->scan_code << 8 : -2;
  };
  std::optional<KeyStroke> key = keyboard_.Peek();
  if (IsWaitingLoop(kKeyboardPollSource, value_of(key))) {
    AdvanceTo(NextEventNs());
    key = keyboard_.Peek();
  }
  NotePoll(kKeyboardPollSource, value_of(key));
  if (key) {
    polling_since_ns_ = -1;
    return key;
  }
  waiting_for_key_ = true;
  if (polling_since_ns_ < 0) polling_since_ns_ = now_ns_;
  // A prompt that animates while it waits (a shimmer, an "any key" screen) with no script left
  // to answer it would poll for ever: after a minute of it the run ends as a blocking read does.
  const bool person_typing = front_end_ != nullptr && front_end_->live_keyboard();
  if (script_.used_up() && !script_.StopNs() && !person_typing &&
      now_ns_ - polling_since_ns_ >= kPollingEndsScriptNs) {
    Stop(kStatusScriptUsedUp);
  }
  return key;
}

KeyStroke Machine::WaitKey() {
  NoteIo();
  while (true) {
    if (std::optional<KeyStroke> key = keyboard_.Take()) {
      waiting_for_key_ = false;
      polling_since_ns_ = -1;
      Spend(kIoCostNs);
      return *key;
    }
    waiting_for_key_ = true;
    RunDueEvents();
    if (!keyboard_.empty()) continue;
    const bool person_typing = front_end_ != nullptr && front_end_->live_keyboard();
    if (script_.used_up() && !script_.StopNs() && !person_typing) Stop(kStatusScriptUsedUp);
    if (front_end_ != nullptr && front_end_->real_time() && front_end_->passes_frames()) {
      // Nothing the program does can happen before a key, a script step or a stop: the front end
      // sleeps through the frames until then, waking only when the picture changes.
      AdvanceTo(NextWaitEndNs(), true);
    } else {
      AdvanceTo(NextEventNs());
    }
  }
}

int64_t Machine::NextWaitEndNs() const {
  int64_t next = now_ns_ + kLongestSleepNs;
  if (auto due = script_.NextDueNs(waiting_for_key_)) next = std::min(next, *due);
  if (auto stop = script_.StopNs()) next = std::min(next, *stop);
  if (setup_.max_ns >= 0) next = std::min(next, setup_.max_ns);
  return std::max(next, now_ns_ + 1);
}

bool Machine::PressKey(KeyStroke key) {
  return keyboard_.Press(key);
}

void Machine::TypeKey(KeyStroke key) {
  waiting_for_key_ = false;
  polling_since_ns_ = -1;
  keyboard_.Press(key);
}

void Machine::RunCheckpoint(const KeyScriptStep& step) {
  polling_since_ns_ = -1;
  RunScriptCheckpoint(*this, step);
}

// ---- video -----------------------------------------------------------------------------------

void Machine::SetVideoMode(uint8_t mode) {
  NoteIo();
  const bool keep_memory = (mode & 0x80) != 0;
  mode &= 0x7F;
  if (mode == kMode320x200) {
    SetGraphicsMode(kMode320x200, keep_memory);
    return;
  }
  if (mode != kModeText80x25) return;  // the only text mode this adapter's BIOS offers

  vga_.set_window_a(0);
  vga_.set_mode(mode);
  for (int i = 0; i < static_cast<int>(kMode3Crtc.size()); ++i) vga_.set_crtc(i, kMode3Crtc[i]);
  for (int i = 0; i < static_cast<int>(kMode3Attributes.size()); ++i) {
    vga_.set_attribute(i, kMode3Attributes[i]);
  }
  vga_.Out(0x3C6, 0xFF);
  auto& dac = vga_.dac();
  std::fill(dac.begin(), dac.end(), DacColour{});
  std::copy(kEgaDac.begin(), kEgaDac.end(), dac.begin());
  if (!keep_memory) {
    auto& memory = vga_.text_segment();
    for (uint32_t i = 0; i < kTextMemoryBytes; i += 2) {
      memory[i] = 0x20;
      memory[i + 1] = 0x07;
    }
  }
  LoadRomFont(16);
  vga_.LatchStartAddress();
  vga_.LatchRowScan();

  bios_data_[0x49] = mode;
  bios_data_[0x4A] = 80;
  bios_data_[0x4B] = 0;
  bios_data_[0x4C] = 0x00;  // page size 4096 bytes
  bios_data_[0x4D] = 0x10;
  bios_data_[0x4E] = 0;
  bios_data_[0x4F] = 0;
  std::fill(bios_data_.begin() + 0x50, bios_data_.begin() + 0x60, uint8_t{0});
  bios_data_[0x62] = 0;
  bios_data_[0x63] = 0xD4;
  bios_data_[0x64] = 0x03;
  bios_data_[0x65] = 0x29;
  bios_data_[0x66] = 0x30;
  bios_data_[0x87] = 0x60;
  bios_data_[0x89] = 0x11;
  SetCursorShape(0x0607);
  SetCursorPosition(0, 0);
}

void Machine::LoadRomFont(int height) {
  NoteIo();
  const std::span<const uint8_t> glyphs = height == 8 ? RomFont8x8() : RomFont8x16();
  auto& font = vga_.font();
  for (int ch = 0; ch < 256; ++ch) {
    std::copy_n(glyphs.begin() + ch * height, height, font.begin() + ch * kFontSlotBytes);
  }
  vga_.set_crtc(0x09, static_cast<uint8_t>((vga_.crtc(0x09) & 0xE0) | (height - 1)));
  vga_.set_crtc(0x0A, static_cast<uint8_t>(height - 2 - (height > 8 ? 1 : 0)));
  vga_.set_crtc(0x0B, static_cast<uint8_t>(height - 1 - (height > 8 ? 1 : 0)));
  const int rows = 400 / height;
  const int page_bytes = rows * 80 * 2;
  bios_data_[0x84] = static_cast<uint8_t>(rows - 1);
  bios_data_[0x85] = static_cast<uint8_t>(height);
  bios_data_[0x86] = 0;
  bios_data_[0x4C] = static_cast<uint8_t>(page_bytes & 0xFF);
  bios_data_[0x4D] = static_cast<uint8_t>(page_bytes >> 8);
}

// The BIOS scales cursor shapes meant for the 8-line CGA cell to the current character height,
// as the IBM VGA BIOS did; shapes with bit 5 of the start set hide the cursor.
void Machine::SetCursorShape(uint16_t shape) {
  NoteIo();
  bios_data_[0x60] = static_cast<uint8_t>(shape & 0xFF);
  bios_data_[0x61] = static_cast<uint8_t>(shape >> 8);
  int first = shape >> 8;
  int last = shape & 0xFF;
  const int height = bios_data_[0x85] != 0 ? bios_data_[0x85] - 1 : 15;
  if ((first & 0x60) == 0x20) {
    first = 0x1E;
    last = 0x00;
  } else if ((first & 0xE0) == 0 && (last & 0xE0) == 0) {
    if (last < first) {
      if (last != 0) {
        first = last;
        last = height;
      }
    } else if ((first | last) >= height || last != height - 1 || first != height) {
      if (last > 3) {
        if (first + 2 < last) {
          if (first > 2) first = (height + 1) / 2;
          last = height;
        } else {
          first = first - last + height;
          last = height;
          if (height > 0x0C) {
            --first;
            --last;
          }
        }
      }
    }
  }
  vga_.set_crtc(0x0A, static_cast<uint8_t>(first));
  vga_.set_crtc(0x0B, static_cast<uint8_t>(last));
}

void Machine::SetCursorPosition(int column, int row) {
  NoteIo();
  bios_data_[0x50] = static_cast<uint8_t>(column);
  bios_data_[0x51] = static_cast<uint8_t>(row);
  const int columns = bios_data_[0x4A] != 0 ? bios_data_[0x4A] : 80;
  const auto location = static_cast<uint16_t>(row * columns + column);
  vga_.set_crtc(0x0E, static_cast<uint8_t>(location >> 8));
  vga_.set_crtc(0x0F, static_cast<uint8_t>(location & 0xFF));
}

void Machine::Beep() {
  ++beeps_;
}

[[noreturn]] void Machine::Stop(int status) {
  throw ProgramEnd{ProgramEnd::Cause::kPlatformStop, status};
}

}  // namespace pc

// The key-script language of the test and batch runs.
//
// A script is a sequence of steps: keys (plain characters or named keys), waits, timed keys and
// checkpoints (screenshot, text dump, memory dump, mark). Parsing is kept apart from running: the
// parser turns text into steps or an error, the machine runs the steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pc {

struct KeyStroke {
  uint8_t character = 0;
  uint8_t scan_code = 0;
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

struct KeyScriptStep {
  enum class Kind {
    kKey,         // key: typed when the program next waits for a key (or at at_ms)
    kWait,        // milliseconds: pass before the next step
    kScreenshot,  // argument: PNG file
    kTextDump,    // argument: UTF-8 text file
    kVramDump,    // argument: raw text memory file
    kMark,        // argument: label printed with the time and frame
  };
  Kind kind = Kind::kKey;
  KeyStroke key;
  int64_t milliseconds = 0;  // kWait: the pause
  int64_t at_ms = -1;        // kKey: the virtual time to put it into the buffer, or -1
  std::string argument;
  friend bool operator==(const KeyScriptStep&, const KeyScriptStep&) = default;
};

// A parsed script, held compactly: about one byte per plain key, never more bytes than the text
// it was parsed from. Steps are read in order, each at a position: StepAt(0), then StepAt(After(0))
// and so on up to end().
class KeyScript {
 public:
  using Position = size_t;

  // Appends a step. Milliseconds (a wait's, a key's at_ms) lie in 0 .. 4294967295.
  void Add(const KeyScriptStep& step);
  // Room for this many bytes of steps, so that appending does not copy them again.
  void Reserve(size_t bytes) { code_.reserve(bytes); }

  bool empty() const { return code_.empty(); }
  Position end() const { return code_.size(); }
  // The step at position (< end()) and the position of the one after it.
  KeyScriptStep StepAt(Position position) const;
  KeyScriptStep::Kind KindAt(Position position) const;
  Position After(Position position) const;
  bool ends_with_wait() const { return last_kind_ == KeyScriptStep::Kind::kWait && !empty(); }

  // Every step, in order.
  std::vector<KeyScriptStep> Steps() const;
  // The bytes the steps take.
  size_t bytes() const { return code_.size(); }

 private:
  std::vector<uint8_t> code_;
  KeyScriptStep::Kind last_kind_ = KeyScriptStep::Kind::kKey;
};

struct KeyScriptError {
  std::string message;  // names the offending text
};

using KeyScriptResult = std::variant<KeyScript, KeyScriptError>;

// Parses a script given with --keys. With from_file (--keys-file) line breaks are ignored and a
// line whose first character is '#' is a comment.
KeyScriptResult ParseKeyScript(std::string_view text, bool from_file);

// The key a plain character of the script types: the character with the scan code of its key on
// a US keyboard (with Shift where needed); CP437 bytes above 0x7F come with scan code 0, as when
// typed with Alt and the numeric keypad.
KeyStroke KeyForCharacter(uint8_t character);

}  // namespace pc

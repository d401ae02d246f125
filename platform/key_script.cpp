/*
 * Turns key-script text into a compact byte code and reads the steps back out of it. Parser walks
 * the text (a file line by line, skipping '#' lines), turning ASCII into keys with US scan codes,
 * other UTF-8 into CP437 glyph keys, and <...> directives into named keys, waits, timed keys or
 * checkpoints. The first error ends the parse, placed by offset or by line and column. A pending
 * <at MS> is held for the next key; any other step, or the end of the text, before that key fails.
 * KeyScript::Add encodes each step, and StepAt, KindAt and After decode one at a position from 0
 * up to end().
 */
#include "platform/key_script.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/cp437.h"

namespace pc {
namespace {

// The US keyboard: each key's scan code with the character it types alone, with Shift and with
// Ctrl (-1: none of its own). Where two keys type the same character, the key alone wins over
// Shift, Shift over Ctrl, and an earlier row over a later one: 0x0D is Enter, not Ctrl-M.
struct UsKey {
  uint8_t scan_code;
  int plain;
  int shifted;
  int ctrl;
};

// Every code from 0x00 to 0x7F must occur in some column, or the static_assert below fails: 0x00
// comes only from Ctrl-2 and 0x7F only from Ctrl with Backspace.
constexpr UsKey kUsLayout[] = {
    {0x01, 0x1B, 0x1B, -1},  // Esc
    {0x02, '1', '!', -1},     {0x03, '2', '@', 0x00}, {0x04, '3', '#', -1},
    {0x05, '4', '$', -1},     {0x06, '5', '%', -1},   {0x07, '6', '^', 0x1E},
    {0x08, '7', '&', -1},     {0x09, '8', '*', -1},   {0x0A, '9', '(', -1},
    {0x0B, '0', ')', -1},     {0x0C, '-', '_', 0x1F}, {0x0D, '=', '+', -1},
    {0x0E, '\b', '\b', 0x7F},  // Backspace
    {0x0F, '\t', '\t', -1},    // Tab
    {0x10, 'q', 'Q', 0x11},   {0x11, 'w', 'W', 0x17}, {0x12, 'e', 'E', 0x05},
    {0x13, 'r', 'R', 0x12},   {0x14, 't', 'T', 0x14}, {0x15, 'y', 'Y', 0x19},
    {0x16, 'u', 'U', 0x15},   {0x17, 'i', 'I', 0x09}, {0x18, 'o', 'O', 0x0F},
    {0x19, 'p', 'P', 0x10},   {0x1A, '[', '{', 0x1B}, {0x1B, ']', '}', 0x1D},
    {0x1C, '\r', '\r', -1},  // Enter
    {0x1E, 'a', 'A', 0x01},   {0x1F, 's', 'S', 0x13}, {0x20, 'd', 'D', 0x04},
    {0x21, 'f', 'F', 0x06},   {0x22, 'g', 'G', 0x07}, {0x23, 'h', 'H', 0x08},
    {0x24, 'j', 'J', 0x0A},   {0x25, 'k', 'K', 0x0B}, {0x26, 'l', 'L', 0x0C},
    {0x27, ';', ':', -1},     {0x28, '\'', '"', -1},  {0x29, '`', '~', -1},
    {0x2B, '\\', '|', 0x1C},  {0x2C, 'z', 'Z', 0x1A}, {0x2D, 'x', 'X', 0x18},
    {0x2E, 'c', 'C', 0x03},   {0x2F, 'v', 'V', 0x16}, {0x30, 'b', 'B', 0x02},
    {0x31, 'n', 'N', 0x0E},   {0x32, 'm', 'M', 0x0D}, {0x33, ',', '<', -1},
    {0x34, '.', '>', -1},     {0x35, '/', '?', -1},   {0x39, ' ', ' ', -1},
};

// The scan code of the key that types each ASCII character, or -1.
constexpr std::array<int, 128> BuildScanCodes() {
  std::array<int, 128> scan{};
  scan.fill(-1);
  auto put = [&scan](int ch, uint8_t code) {
    if (ch >= 0 && scan[static_cast<size_t>(ch)] < 0) scan[static_cast<size_t>(ch)] = code;
  };
  // There is one pass per column, and put fills only an empty slot, so the first writer wins and
  // -1 entries are skipped. For 0x0D, Enter's plain pass takes the slot before M's Ctrl entry is
  // reached.
  for (const UsKey& key : kUsLayout) put(key.plain, key.scan_code);
  for (const UsKey& key : kUsLayout) put(key.shifted, key.scan_code);
  for (const UsKey& key : kUsLayout) put(key.ctrl, key.scan_code);
  return scan;
}

constexpr std::array<int, 128> kScanCodes = BuildScanCodes();
static_assert(std::ranges::none_of(kScanCodes, [](int code) { return code < 0; }),
              "every ASCII character has a key");

// The result pairs a character with the scan code of the key that types it, and the Shift or Ctrl
// state is not kept. Typed('A') is {0x41, 0x1E}, the same key as 'a', and bytes from 0x80 get scan
// code 0.
constexpr KeyStroke Typed(uint8_t character) {
  if (character >= 0x80) return {character, 0};
  return {character, static_cast<uint8_t>(kScanCodes[character])};
}

constexpr KeyStroke Extended(uint8_t scan_code) {
  return {0, scan_code};
}

struct NamedKey {
  std::string_view name;
  KeyStroke key;
};

// FindKey matches these names ignoring case; "lt" exists because a bare '<' always opens a
// directive.
constexpr NamedKey kNamedKeys[] = {
    {"lt", Typed('<')},       {"Enter", Typed('\r')},   {"Esc", Typed(0x1B)},
    {"Bksp", Typed('\b')},    {"Tab", Typed('\t')},     {"Space", Typed(' ')},
    {"F1", Extended(0x3B)},   {"F2", Extended(0x3C)},   {"F3", Extended(0x3D)},
    {"F4", Extended(0x3E)},   {"F5", Extended(0x3F)},   {"F6", Extended(0x40)},
    {"F7", Extended(0x41)},   {"F8", Extended(0x42)},   {"F9", Extended(0x43)},
    {"F10", Extended(0x44)},  {"Home", Extended(0x47)}, {"Up", Extended(0x48)},
    {"PgUp", Extended(0x49)}, {"Left", Extended(0x4B)}, {"Right", Extended(0x4D)},
    {"End", Extended(0x4F)},  {"Down", Extended(0x50)}, {"PgDn", Extended(0x51)},
    {"Ins", Extended(0x52)},  {"Del", Extended(0x53)},
};

// This caps the digits of a wait or an <at>, so the running value stays far from int64 overflow
// and inside the 32 bits that Add stores.
constexpr int64_t kMaxMs = 1'000'000'000;

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// It tries the named keys first, then "Ctrl-" with one letter, then "0x" with two hex digits.
// "ctrl-m" gives {0x0D, 0x32} with the M key's scan code, unlike <Enter>'s {0x0D, 0x1C}, and
// "0x41" gives {0x41, 0}.
std::optional<KeyStroke> FindKey(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (EqualsIgnoreCase(name, named.name)) return named.key;
  }
  if (name.size() == 6 && StartsWithIgnoreCase(name, "Ctrl-")) {
    const char letter = Lower(name[5]);
    if (letter >= 'a' && letter <= 'z') {
      return KeyStroke{static_cast<uint8_t>(letter - 'a' + 1), Typed(letter).scan_code};
    }
  }
  if (name.size() == 4 && StartsWithIgnoreCase(name, "0x")) {
    const int high = HexDigit(name[2]);
    const int low = HexDigit(name[3]);
    if (high >= 0 && low >= 0) return KeyStroke{static_cast<uint8_t>(high * 16 + low), 0};
  }
  return std::nullopt;
}

// The result is uppercase hex, zero-padded to digits, so Hex(0x1B, 2) is "1B".
std::string Hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

std::string ControlName(uint8_t byte) {
  std::string name = "0x" + Hex(byte, 2);
  switch (byte) {
    case '\t':
      return name + " (tab)";
    case '\n':
      return name + " (line feed)";
    case '\r':
      return name + " (carriage return)";
    case 0x08:
      return name + " (backspace)";
    case 0x1B:
      return name + " (escape)";
    case 0x7F:
      return name + " (delete)";
    default:
      return name;
  }
}

bool IsControl(uint8_t byte) {
  return byte < 0x20 || byte == 0x7F;
}

// One Parser makes one parse, and text_ only views the text, so the text must outlive the Parser.
// A method returns false once Fail has recorded error_, and callers pass that false straight up,
// so the first error is the one reported.
class Parser {
 public:
  Parser(std::string_view text, bool from_file) : text_(text), from_file_(from_file) {
    // No step takes more bytes than its text: the steps never outgrow this.
    script_.Reserve(text.size());
  }

  // A file is cut at each line feed and each line is parsed alone, so a directive cannot span
  // lines, and a CR is dropped only where a line feed follows it. "a\r\n#x\nb" parses as "a" then
  // "b". Without from_file, a line feed is a raw control character.
  KeyScriptResult Run() {
    if (from_file_) {
      size_t line_start = 0;
      while (true) {
        const size_t line_feed = text_.find('\n', line_start);
        const bool last = line_feed == std::string_view::npos;
        size_t end = last ? text_.size() : line_feed;
        if (!last && end > line_start && text_[end - 1] == '\r') --end;
        const bool comment = line_start < text_.size() && text_[line_start] == '#';
        if (!comment && !ParseSegment(line_start, end)) return *error_;
        if (last) break;
        line_start = line_feed + 1;
      }
    } else if (!ParseSegment(0, text_.size())) {
      return *error_;
    }
    if (at_offset_ && !FailAtWithoutKey()) return *error_;
    return std::move(script_);
  }

 private:
  // Parses text_[begin, end), which holds no line break of a file.
  bool ParseSegment(size_t begin, size_t end) {
    size_t pos = begin;
    while (pos < end) {
      const auto byte = static_cast<uint8_t>(text_[pos]);
      if (byte == '<') {
        if (!ParseDirective(pos, end)) return false;
      } else if (IsControl(byte)) {
        return Fail(pos, "raw control character " + ControlName(byte),
                    "write keys by name, e.g. <Enter>");
      } else if (byte < 0x80) {
        AddKey(Typed(byte));
        ++pos;
      } else {
        const size_t start = pos;
        std::optional<char32_t> ch = TakeCharacter(pos, end);
        // TakeCharacter has advanced pos past the whole sequence; on failure it has already
        // recorded the error.
        if (!ch) return false;
        const std::optional<uint8_t> code = UnicodeToCp437(*ch);
        if (!code) {
          return Fail(start, "U+" + Hex(*ch, 4) + " \"" +
                                 std::string(text_.substr(start, pos - start)) +
                                 "\" has no CP437 code");
        }
        // A glyph, typed as with Alt and the numeric keypad.
        AddKey(KeyStroke{*code, 0});
      }
    }
    return true;
  }

  // Decodes the UTF-8 character at pos and moves past it, or fails on a malformed one
  // (including overlong forms, surrogates and code points above U+10FFFF).
  std::optional<char32_t> TakeCharacter(size_t& pos, size_t end) {
    std::string_view rest = text_.substr(pos, end - pos);
    const size_t before = rest.size();
    const std::optional<char32_t> ch = TakeUtf8(rest);
    const size_t length = before - rest.size();
    if (ch) {
      const size_t expected = *ch < 0x80 ? 1 : *ch < 0x800 ? 2 : *ch < 0x10000 ? 3 : 4;
      if (expected == length && *ch <= 0x10FFFF && (*ch < 0xD800 || *ch > 0xDFFF)) {
        pos += length;
        return ch;
      }
    }
    Fail(pos, "invalid UTF-8 byte 0x" + Hex(static_cast<uint8_t>(text_[pos]), 2));
    return std::nullopt;
  }

  // Parses the directive whose '<' is at pos and moves past its '>'.
  bool ParseDirective(size_t& pos, size_t end) {
    const size_t open = pos;
    // The search finds the next '<' or '>'. Finding '<' first, or finding '>' only past the
    // segment (on a later line), leaves this '<' unclosed: "<a<b>" fails at its first '<'.
    const size_t close = text_.find_first_of("<>", open + 1);
    if (close == std::string_view::npos || close >= end || text_[close] != '>') {
      return Fail(open, "\"<\" without \">\"", "type \"<\" as <lt>");
    }
    // Check the body before quoting it in messages.
    for (size_t i = open + 1; i < close;) {
      const auto byte = static_cast<uint8_t>(text_[i]);
      if (IsControl(byte)) return Fail(i, "raw control character " + ControlName(byte));
      if (byte < 0x80) {
        ++i;
      } else if (!TakeCharacter(i, close)) {
        return false;
      }
    }
    const std::string_view body = text_.substr(open + 1, close - open - 1);
    const std::string quoted = "<" + std::string(body) + ">";
    pos = close + 1;
    if (body.empty()) return Fail(open, "empty <>");

    // The name ends at the first space and the argument is everything after it, so "<shot a
    // b.png>" has the argument "a b.png".
    const size_t space = body.find(' ');
    const std::string_view name = body.substr(0, space);
    const bool has_argument = space != std::string_view::npos;
    const std::string_view argument = has_argument ? body.substr(space + 1) : std::string_view();

    struct Directive {
      std::string_view name;
      KeyScriptStep::Kind kind;
      const char* argument;
    };
    // Names match ignoring case. The kind given for "at" is never read, because an <at> returns
    // before any step is built.
    static constexpr Directive kDirectives[] = {
        {"wait", KeyScriptStep::Kind::kWait, "milliseconds"},
        {"at", KeyScriptStep::Kind::kKey, "milliseconds"},
        {"shot", KeyScriptStep::Kind::kScreenshot, "a file name"},
        {"dump", KeyScriptStep::Kind::kTextDump, "a file name"},
        {"vram", KeyScriptStep::Kind::kVramDump, "a file name"},
        {"mark", KeyScriptStep::Kind::kMark, "a label"},
    };
    for (const Directive& directive : kDirectives) {
      if (!EqualsIgnoreCase(name, directive.name)) continue;
      const std::string what = "<" + std::string(directive.name) + ">";
      if (argument.empty()) return Fail(open, what + " needs " + directive.argument);
      if (argument.front() == ' ') {
        return Fail(open, "more than one space after the name in " + quoted);
      }
      const bool is_at = EqualsIgnoreCase(name, "at");
      if (is_at && at_offset_) return FailAtWithoutKey();
      KeyScriptStep step;
      step.kind = directive.kind;
      if (directive.kind == KeyScriptStep::Kind::kWait || is_at) {
        int64_t ms = 0;
        // Only digits are taken, with no sign. Checking after each digit keeps ms at most 10 ×
        // kMaxMs + 9. "<wait 250>" gives 250, while "<wait 1000000001>" fails at its last digit.
        for (const char c : argument) {
          if (c < '0' || c > '9') return Fail(open, "bad milliseconds in " + quoted);
          ms = ms * 10 + (c - '0');
          if (ms > kMaxMs) {
            return Fail(open, "milliseconds too large in " + quoted,
                        "at most " + std::to_string(kMaxMs));
          }
        }
        // An <at> adds no step: its time waits in the fields below until AddKey attaches it to the
        // next key.
        if (is_at) {
          at_offset_ = open;
          at_ms_ = ms;
          at_text_ = quoted;
          return true;
        }
        step.milliseconds = ms;
      } else {
        step.argument = std::string(argument);
      }
      return AddStep(step);
    }

    // A body that is not a directive must be a key name, and key names take no argument, so
    // "<Enter x>" is refused as unexpected while "<Foo x>" is reported as unknown.
    const std::optional<KeyStroke> key = FindKey(name);
    if (key && has_argument) return Fail(open, "unexpected argument in " + quoted);
    if (!key) return Fail(open, "unknown key name " + quoted);
    AddKey(*key);
    return true;
  }

  // AddKey is the only place that consumes a pending <at>; it moves the time into at_ms and clears
  // the pending state.
  void AddKey(KeyStroke key) {
    KeyScriptStep step;
    step.key = key;
    if (at_offset_) {
      step.at_ms = at_ms_;
      at_offset_.reset();
    }
    script_.Add(step);
  }

  // Any non-key step while an <at> is pending fails, so a timed key always directly follows its
  // <at>.
  bool AddStep(const KeyScriptStep& step) {
    if (at_offset_) return FailAtWithoutKey();
    script_.Add(step);
    return true;
  }

  bool FailAtWithoutKey() { return Fail(*at_offset_, at_text_ + " not followed by a key"); }

  // Records "WHAT at LOCATION" (and "; HINT") as the error.
  bool Fail(size_t offset, const std::string& what, const std::string& hint = "") {
    error_ = KeyScriptError{what + " at " + Location(offset) + (hint.empty() ? "" : "; " + hint)};
    return false;
  }

  std::string Location(size_t offset) const {
    if (!from_file_) return "offset " + std::to_string(offset);
    const std::string_view before = text_.substr(0, offset);
    const size_t line = 1 + static_cast<size_t>(std::ranges::count(before, '\n'));
    const size_t last_break = before.rfind('\n');
    const std::string_view in_line =
        last_break == std::string_view::npos ? before : before.substr(last_break + 1);
    // Columns count characters: a UTF-8 continuation byte adds none.
    const size_t column = 1 + static_cast<size_t>(std::ranges::count_if(in_line, [](char c) {
                            return (static_cast<uint8_t>(c) & 0xC0) != 0x80;
                          }));
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }

  std::string_view text_;
  bool from_file_;
  KeyScript script_;
  std::optional<size_t> at_offset_;  // a pending <at MS>, waiting for its key
  int64_t at_ms_ = 0;
  std::string at_text_;
  std::optional<KeyScriptError> error_;
};

// The code of a KeyScript. A byte of 0x20-0x7E or 0x80-0xFF is a key typed as that character
// (Typed); every other step begins with one of these, followed by its operands. Milliseconds are
// 4 bytes, low byte first; an argument is its length (7 bits a byte, low first, the top bit set
// on all but the last byte) and its bytes.
enum Op : uint8_t {
  kOpKey = 0x00,         // character, scan code
  kOpKeyAt = 0x01,       // at_ms, character, scan code
  kOpWait = 0x02,        // milliseconds
  kOpScreenshot = 0x03,  // argument; the four checkpoints in the order of their kinds
  kOpTextDump = 0x04,
  kOpVramDump = 0x05,
  kOpMark = 0x06,
};

// These bytes can stand alone as a key because none of them can be an op (0x00-0x06). Control
// characters and DEL are left out, so Tab, Enter and Esc take the three-byte kOpKey form.
bool IsTypedCharacter(uint8_t byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte >= 0x80;
}

uint32_t CheckedMs(int64_t ms) {
  if (ms < 0 || ms > int64_t{UINT32_MAX}) throw std::out_of_range("key script: milliseconds");
  return static_cast<uint32_t>(ms);
}

// Values are written low byte first, so 250 becomes FA 00 00 00.
void PutMs(std::vector<uint8_t>& code, uint32_t ms) {
  for (int shift = 0; shift < 32; shift += 8) code.push_back(static_cast<uint8_t>(ms >> shift));
}

// The top byte is shifted as uint32_t; the lower three, promoted to int, fit in 24 bits.
uint32_t GetMs(const uint8_t* at) {
  return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16) | static_cast<uint32_t>(at[3])
                                                                       << 24;
}

// The length of a checkpoint's argument at position, and the bytes its count took.
std::pair<size_t, size_t> GetLength(const std::vector<uint8_t>& code, size_t position) {
  size_t length = 0;
  size_t used = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t byte = code[position + used++];
    length |= static_cast<size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return {length, used};
  }
}

}  // namespace

// A key takes one of three forms. With at_ms it becomes kOpKeyAt, 4 time bytes, the character and
// the scan code. A key equal to Typed of a typable character becomes that byte alone, as 'A'
// {0x41, 0x1E} does. Anything else becomes kOpKey, character, scan code: Ctrl-A {0x01, 0x1E} is
// stored as 00 01 1E.
void KeyScript::Add(const KeyScriptStep& step) {
  switch (step.kind) {
    case KeyScriptStep::Kind::kKey:
      // The kOpKeyAt and kOpKey branches continue to the shared character and scan code bytes
      // below, while the one-byte form breaks out early.
      if (step.at_ms >= 0) {
        code_.push_back(kOpKeyAt);
        PutMs(code_, CheckedMs(step.at_ms));
      } else if (step.key == Typed(step.key.character) && IsTypedCharacter(step.key.character)) {
        code_.push_back(step.key.character);
        break;
      } else {
        code_.push_back(kOpKey);
      }
      code_.push_back(step.key.character);
      code_.push_back(step.key.scan_code);
      break;
    case KeyScriptStep::Kind::kWait:
      code_.push_back(kOpWait);
      PutMs(code_, CheckedMs(step.milliseconds));
      break;
    case KeyScriptStep::Kind::kScreenshot:
    case KeyScriptStep::Kind::kTextDump:
    case KeyScriptStep::Kind::kVramDump:
    case KeyScriptStep::Kind::kMark: {
      code_.push_back(static_cast<uint8_t>(
          kOpScreenshot +
          (static_cast<int>(step.kind) - static_cast<int>(KeyScriptStep::Kind::kScreenshot))));
      size_t length = step.argument.size();
      // The do loop writes at least one byte, so an empty argument is stored as a single 0x00, and
      // a length of 300 is stored as AC 02.
      do {
        code_.push_back(static_cast<uint8_t>((length & 0x7F) | (length > 0x7F ? 0x80 : 0)));
        length >>= 7;
      } while (length != 0);
      code_.insert(code_.end(), step.argument.begin(), step.argument.end());
      break;
    }
  }
  last_kind_ = step.kind;
}

// This reverses Add's choice of op; position must be the start of a step, as StepAt and After keep
// it.
KeyScriptStep::Kind KeyScript::KindAt(Position position) const {
  const uint8_t op = code_[position];
  if (IsTypedCharacter(op) || op == kOpKey || op == kOpKeyAt) return KeyScriptStep::Kind::kKey;
  if (op == kOpWait) return KeyScriptStep::Kind::kWait;
  return static_cast<KeyScriptStep::Kind>(static_cast<int>(KeyScriptStep::Kind::kScreenshot) +
                                          (op - kOpScreenshot));
}

// A one-byte key is rebuilt with Typed, which restores its scan code, because Add uses one byte
// only when the key equals Typed of its character.
KeyScriptStep KeyScript::StepAt(Position position) const {
  const uint8_t op = code_[position];
  const uint8_t* operands = code_.data() + position + 1;
  KeyScriptStep step;
  step.kind = KindAt(position);
  if (IsTypedCharacter(op)) {
    step.key = Typed(op);
  } else if (op == kOpKey) {
    step.key = {operands[0], operands[1]};
  } else if (op == kOpKeyAt) {
    step.at_ms = GetMs(operands);
    step.key = {operands[4], operands[5]};
  } else if (op == kOpWait) {
    step.milliseconds = GetMs(operands);
  } else {
    const auto [length, used] = GetLength(code_, position + 1);
    step.argument.assign(reinterpret_cast<const char*>(operands + used), length);
  }
  return step;
}

// The step sizes are 1 for a typed key, 3 for kOpKey, 7 for kOpKeyAt and 5 for a wait; a
// checkpoint takes the op, its length count and its bytes.
KeyScript::Position KeyScript::After(Position position) const {
  const uint8_t op = code_[position];
  if (IsTypedCharacter(op)) return position + 1;
  switch (op) {
    case kOpKey:
      return position + 3;
    case kOpKeyAt:
      return position + 7;
    case kOpWait:
      return position + 5;
    default: {
      const auto [length, used] = GetLength(code_, position + 1);
      return position + 1 + used + length;
    }
  }
}

std::vector<KeyScriptStep> KeyScript::Steps() const {
  std::vector<KeyScriptStep> steps;
  for (Position at = 0; at < end(); at = After(at)) steps.push_back(StepAt(at));
  return steps;
}

KeyScriptResult ParseKeyScript(std::string_view text, bool from_file) {
  return Parser(text, from_file).Run();
}

KeyStroke KeyForCharacter(uint8_t character) {
  return Typed(character);
}

}  // namespace pc

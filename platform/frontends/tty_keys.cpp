#include "platform/frontends/tty_keys.h"

#include <charconv>

#include "platform/cp437.h"
#include "platform/frontends/pc_keys.h"

namespace pc {
namespace {

constexpr char kEsc = 0x1B;
constexpr char kCtrlBackslash = 0x1C;
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

TtyInputEvent Key(KeyStroke key) {
  return {TtyInputEvent::Kind::kKey, key, {}};
}

// The modifier parameter of xterm's sequences: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
KeyModifiers ModifiersOf(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0};
}

std::optional<PcKey> KeyOfLetter(char final_byte) {
  switch (final_byte) {
    case 'A':
      return PcKey::kUp;
    case 'B':
      return PcKey::kDown;
    case 'C':
      return PcKey::kRight;
    case 'D':
      return PcKey::kLeft;
    case 'H':
      return PcKey::kHome;
    case 'F':
      return PcKey::kEnd;
    case 'P':
      return PcKey::kF1;
    case 'Q':
      return PcKey::kF2;
    case 'R':
      return PcKey::kF3;
    case 'S':
      return PcKey::kF4;
    case 'M':
      return PcKey::kEnter;  // keypad Enter in application mode
    default:
      return std::nullopt;
  }
}

std::optional<PcKey> KeyOfNumber(int number) {
  switch (number) {
    case 1:
    case 7:
      return PcKey::kHome;
    case 2:
      return PcKey::kIns;
    case 3:
      return PcKey::kDel;
    case 4:
    case 8:
      return PcKey::kEnd;
    case 5:
      return PcKey::kPgUp;
    case 6:
      return PcKey::kPgDn;
    case 11:
      return PcKey::kF1;
    case 12:
      return PcKey::kF2;
    case 13:
      return PcKey::kF3;
    case 14:
      return PcKey::kF4;
    case 15:
      return PcKey::kF5;
    case 17:
      return PcKey::kF6;
    case 18:
      return PcKey::kF7;
    case 19:
      return PcKey::kF8;
    case 20:
      return PcKey::kF9;
    case 21:
      return PcKey::kF10;
    default:
      return std::nullopt;
  }
}

// The numbers of a parameter string "1;5": missing ones are 0; nothing for private forms ("?1").
std::optional<std::vector<int>> NumbersOf(std::string_view parameters) {
  std::vector<int> numbers(1, 0);
  for (char ch : parameters) {
    if (ch == ';') {
      numbers.push_back(0);
    } else if (ch >= '0' && ch <= '9') {
      int& n = numbers.back();
      if (n > 10'000) return std::nullopt;
      n = n * 10 + (ch - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// A complete CSI or SS3 sequence (introducer 'O' or '['), its parameters and final byte.
std::optional<KeyStroke> DecodeSequence(char introducer, std::string_view parameters,
                                        char final_byte) {
  const std::optional<std::vector<int>> numbers = NumbersOf(parameters);
  if (!numbers) return std::nullopt;
  const int modifier = numbers->size() > 1 ? (*numbers)[1] : 1;
  if (introducer == '[' && final_byte == 'Z') return BiosKey(PcKey::kTab, {.shift = true});
  if (final_byte == '~' || final_byte == '^') {
    if (introducer != '[') return std::nullopt;
    const std::optional<PcKey> key = KeyOfNumber((*numbers)[0]);
    if (!key) return std::nullopt;
    KeyModifiers modifiers = ModifiersOf(modifier);
    if (final_byte == '^') modifiers.ctrl = true;  // rxvt's Ctrl variants
    return BiosKey(*key, modifiers);
  }
  const std::optional<PcKey> key = KeyOfLetter(final_byte);
  if (!key) return std::nullopt;
  // "ESC O 5 P" and "ESC [ 1 ; 5 P" both carry the modifier; "ESC [ 5 P" would not be a key.
  const int letter_modifier =
      introducer == 'O' && numbers->size() == 1 && (*numbers)[0] != 0 ? (*numbers)[0] : modifier;
  return BiosKey(*key, ModifiersOf(letter_modifier));
}

// The key a single byte below 0x80 types.
TtyInputEvent KeyOfByte(uint8_t byte) {
  if (byte == kCtrlBackslash) return {TtyInputEvent::Kind::kEmergencyExit, {}, {}};
  // Terminals send DEL (and some ^H) for the Backspace key; Ctrl+H reads the same on a PC.
  if (byte == 0x7F || byte == 0x08) return Key(BiosKey(PcKey::kBackspace, {}));
  return Key(KeyForCharacter(byte));
}

// A character typed: its CP437 code (nothing for one CP437 has not).
void AddCharacter(char32_t ch, std::vector<TtyInputEvent>& events) {
  if (const std::optional<uint8_t> code = UnicodeToCp437(ch)) {
    events.push_back(Key(*code < 0x80 ? KeyForCharacter(*code) : KeyStroke{*code, 0}));
  }
}

size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;  // a stray continuation byte or an invalid lead: taken alone, then dropped
}

}  // namespace

void TtyKeyParser::Feed(std::string_view bytes, int64_t now_ns,
                        std::vector<TtyInputEvent>& events) {
  if (bytes.empty()) return;
  if (pending_.empty()) pending_since_ns_ = now_ns;
  pending_.append(bytes);
  Drain(false, events);
  if (!pending_.empty()) {
    // What is left waits from now: its bytes just came, or it waited for them.
    pending_since_ns_ = now_ns;
  }
}

void TtyKeyParser::Expire(int64_t now_ns, std::vector<TtyInputEvent>& events) {
  if (pending_.empty() || now_ns - pending_since_ns_ < kLoneEscNs) return;
  Drain(true, events);
}

std::optional<int64_t> TtyKeyParser::deadline_ns() const {
  if (pending_.empty()) return std::nullopt;
  return pending_since_ns_ + kLoneEscNs;
}

void TtyKeyParser::DrainPaste(size_t& at, bool flush, std::vector<TtyInputEvent>& events) {
  const std::string_view text = std::string_view(pending_).substr(at);
  size_t end = text.find(kPasteEnd);
  size_t taken = end == std::string_view::npos ? text.size() : end + kPasteEnd.size();
  if (end == std::string_view::npos) {
    end = text.size();
    // What could be the start of the end marker waits for the bytes after it.
    if (!flush) {
      for (size_t keep = std::min(kPasteEnd.size() - 1, text.size()); keep > 0; --keep) {
        if (kPasteEnd.starts_with(text.substr(text.size() - keep))) {
          end -= keep;
          break;
        }
      }
    }
    taken = end;
  }
  const std::string_view pasted = text.substr(0, end);
  if (pasted.find(kCtrlBackslash) != std::string_view::npos) {
    events.push_back({TtyInputEvent::Kind::kEmergencyExit, {}, {}});
  }
  if (!pasted.empty()) events.push_back({TtyInputEvent::Kind::kPaste, {}, PastedText(pasted)});
  at += taken;
  if (taken > end) in_paste_ = false;
}

std::string TtyKeyParser::PastedText(std::string_view bytes) const {
  if (charset_.utf8()) return std::string(bytes);
  std::string text;
  for (const char byte : bytes) {
    const auto code = static_cast<uint8_t>(byte);
    if (code < 0x80) {
      text += byte;
    } else if (const std::optional<char32_t> ch = charset_.CharacterOfByte(code)) {
      AppendUtf8(text, *ch);
    }
  }
  return text;
}

void TtyKeyParser::Drain(bool flush, std::vector<TtyInputEvent>& events) {
  size_t at = 0;
  const std::string_view text = pending_;
  while (at < text.size()) {
    if (in_paste_) {
      const size_t before = at;
      DrainPaste(at, flush, events);
      if (in_paste_ || at == before) break;
      continue;
    }
    if (text.substr(at).starts_with(kPasteStart)) {
      in_paste_ = true;
      at += kPasteStart.size();
      continue;
    }
    const auto lead = static_cast<uint8_t>(text[at]);
    if (lead >= 0x80 && !charset_.utf8()) {
      // One byte, one character of the terminal's own set.
      ++at;
      const std::optional<char32_t> ch = charset_.CharacterOfByte(lead);
      if (ch) AddCharacter(*ch, events);
      continue;
    }
    if (lead >= 0x80) {
      const size_t length = Utf8Length(lead);
      if (at + length > text.size()) {
        if (!flush) break;
        at = text.size();  // an unfinished character that never finished
        break;
      }
      std::string_view one = text.substr(at, length);
      const std::optional<char32_t> ch = TakeUtf8(one);
      at += length - one.size();
      if (ch) AddCharacter(*ch, events);
      continue;
    }
    if (lead != static_cast<uint8_t>(kEsc)) {
      events.push_back(KeyOfByte(lead));
      ++at;
      continue;
    }
    // An escape: a sequence, Alt with a key, or the Esc key itself.
    if (at + 1 >= text.size()) {
      if (!flush) break;
      events.push_back(Key(BiosKey(PcKey::kEsc, {})));
      ++at;
      continue;
    }
    const char second = text[at + 1];
    if (second == '[' || second == 'O') {
      // The Linux console's F1-F5: ESC [ [ A-E.
      if (second == '[' && at + 2 < text.size() && text[at + 2] == '[') {
        if (at + 3 < text.size()) {
          const char letter = text[at + 3];
          if (letter >= 'A' && letter <= 'E') {
            events.push_back(Key(
                BiosKey(static_cast<PcKey>(static_cast<int>(PcKey::kF1) + (letter - 'A')), {})));
          }
          at += 4;
          continue;
        }
        if (!flush) break;
      }
      // Parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, then a final byte 0x40-0x7E.
      size_t end = at + 2;
      while (end < text.size() && text[end] >= 0x20 && text[end] <= 0x3F) ++end;
      if (end < text.size() && text[end] >= 0x40 && text[end] <= 0x7E) {
        const std::string_view parameters = text.substr(at + 2, end - at - 2);
        if (std::optional<KeyStroke> key = DecodeSequence(second, parameters, text[end])) {
          events.push_back(Key(*key));
        }
        at = end + 1;  // unknown sequences (mouse, focus, replies) are swallowed whole
        continue;
      }
      if (end >= text.size() && end - at <= kMaxSequenceBytes && !flush) break;
      if (end - at > kMaxSequenceBytes) {
        at = end;  // runaway sequence: dropped
        continue;
      }
      // Broken off by another byte, or never finished: it was Esc typed before other keys.
      events.push_back(Key(BiosKey(PcKey::kEsc, {})));
      ++at;
      continue;
    }
    // Esc followed by a printable character is that character with Alt.
    if (second >= 0x20 && second <= 0x7E) {
      if (std::optional<KeyStroke> key = BiosKeyForCharacter(second, {.alt = true})) {
        events.push_back(Key(*key));
        at += 2;
        continue;
      }
    }
    events.push_back(Key(BiosKey(PcKey::kEsc, {})));
    ++at;
  }
  pending_.erase(0, at);
}

}  // namespace pc

// The keyboard of a terminal: the bytes an xterm-compatible terminal sends in raw mode, turned
// into the keys a PC's BIOS would have reported. Bytes in, key events out; no terminal is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/frontends/terminal_charset.h"
#include "platform/key_script.h"

namespace pc {

struct TtyInputEvent {
  enum class Kind : uint8_t {
    kKey,            // key: a key for the BIOS buffer
    kEmergencyExit,  // Ctrl+\ ends the run at once
    kPaste,          // text: pasted text (bracketed paste), bytes as the terminal sent them
  };
  Kind kind = Kind::kKey;
  KeyStroke key;
  std::string text;
  friend bool operator==(const TtyInputEvent&, const TtyInputEvent&) = default;
};

class TtyKeyParser {
 public:
  // An Esc with nothing after it for this long was the Esc key, not the start of a sequence.
  static constexpr int64_t kLoneEscNs = 40'000'000;
  // A sequence longer than this is nobody's key: it is dropped.
  static constexpr size_t kMaxSequenceBytes = 32;

  // Bytes read from the terminal at wall-clock time now_ns; the keys they complete are added to
  // events. An unfinished sequence or UTF-8 character is kept for the next call. Text between
  // the bracketed-paste markers (ESC [ 200 ~ and ESC [ 201 ~) comes as paste events, in pieces
  // as it arrives; a Ctrl+\ in it still ends the run.
  void Feed(std::string_view bytes, int64_t now_ns, std::vector<TtyInputEvent>& events);

  // Nothing more came: what has waited since kLoneEscNs before now_ns is taken as typed (a lone
  // Esc is the Esc key; an unfinished UTF-8 character is dropped).
  void Expire(int64_t now_ns, std::vector<TtyInputEvent>& events);

  // When Expire has something to do, if anything is pending.
  std::optional<int64_t> deadline_ns() const;

  // The terminal's character set (UTF-8 unless set): in a set of one byte per character, a byte
  // of 0x80-0xFF is that set's character, typed or pasted; in a set of several bytes per
  // character other than UTF-8 such bytes are dropped.
  void SetCharset(TerminalCharset charset) { charset_ = std::move(charset); }

 private:
  // Takes complete items off the front of pending_. With flush, an unfinished one is taken too.
  void Drain(bool flush, std::vector<TtyInputEvent>& events);

  // Inside a bracketed paste: takes pasted text off the front of pending_, up to and including
  // the end marker; what could begin the end marker waits for more bytes unless flush.
  void DrainPaste(size_t& at, bool flush, std::vector<TtyInputEvent>& events);

  // Pasted bytes as UTF-8, whatever the terminal's set.
  std::string PastedText(std::string_view bytes) const;

  TerminalCharset charset_;
  std::string pending_;
  int64_t pending_since_ns_ = 0;
  bool in_paste_ = false;
};

}  // namespace pc

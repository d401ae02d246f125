/*
 * Queues pasted UTF-8 text and turns it into keystrokes as the keyboard buffer has room, with CR
 * LF taken as a single Enter.
 */
#include "platform/frontends/paste.h"

#include "platform/cp437.h"
#include "platform/frontends/pc_keys.h"

namespace pc {

bool PasteFeeder::Add(std::string_view text) {
  // Text already fed is dropped first, so kMaxPendingBytes counts only what is pending; false
  // means the text was cut.
  if (at_ > 0) {
    text_.erase(0, at_);
    at_ = 0;
  }
  const size_t room = kMaxPendingBytes - text_.size();
  text_.append(text.substr(0, room));
  return text.size() <= room;
}

void PasteFeeder::Clear() {
  text_.clear();
  at_ = 0;
  after_return_ = false;
}

std::optional<KeyStroke> PasteFeeder::Next() {
  while (at_ < text_.size()) {
    std::string_view rest = std::string_view(text_).substr(at_);
    const std::optional<char32_t> ch = TakeUtf8(rest);
    at_ = text_.size() - rest.size();
    const bool line_feed_after_return = ch == U'\n' && after_return_;
    after_return_ = ch == U'\r';
    // Bytes that do not decode and the LF of a CR LF pair give no key; so do characters
    // TypedCharacter cannot type.
    if (!ch || line_feed_after_return) continue;
    if (*ch == U'\r' || *ch == U'\n') return BiosKey(PcKey::kEnter, {});
    if (*ch == U'\t') return BiosKey(PcKey::kTab, {});
    if (std::optional<KeyStroke> key = TypedCharacter(*ch, 0)) return key;
  }
  return std::nullopt;
}

void PasteFeeder::Feed(Keyboard& keyboard) {
  while (!empty() && !keyboard.masked() && keyboard.size() < Keyboard::kCapacity) {
    if (const std::optional<KeyStroke> key = Next()) keyboard.Press(*key);
  }
  if (empty()) {
    text_.clear();
    at_ = 0;
  }
}

}  // namespace pc

// Text pasted into a live front end (the window's clipboard or selection, the terminal's
// bracketed paste), typed into the BIOS buffer as it empties, so that no pasted key is lost.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key_script.h"
#include "platform/keyboard.h"

namespace pc {

class PasteFeeder {
 public:
  // Pasted text waiting to be typed is held up to this size; what comes beyond it is dropped.
  static constexpr size_t kMaxPendingBytes = size_t{16} << 20;

  // Adds pasted text (UTF-8). Returns false when some of it was dropped for want of room.
  bool Add(std::string_view text);

  // Types what waits into the keyboard while its buffer has room and its interrupt is not masked.
  // Line ends (CR, LF or CR LF) are Enter, a tab is Tab; characters CP437 has not, other control
  // characters and broken UTF-8 are skipped.
  void Feed(Keyboard& keyboard);

  bool empty() const { return at_ >= text_.size(); }
  void Clear();

 private:
  // Takes the next key off the text; nothing at its end.
  std::optional<KeyStroke> Next();

  std::string text_;
  size_t at_ = 0;              // what was typed already
  bool after_return_ = false;  // the last character typed was a CR (an LF then ends no line)
};

}  // namespace pc

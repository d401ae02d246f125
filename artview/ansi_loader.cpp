#include "artview/ansi_loader.h"

#include <algorithm>
#include <string_view>

namespace artview {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kEndMark = 26;  // Ctrl-Z: a SAUCE record may follow
constexpr uint16_t kWidth = 80;
// The letters that end a sequence begun with a digit or ";".
constexpr std::string_view kFinalLetters = "ABCDHJKfhmsu";
// ANSI colour order to PC order.
constexpr std::array<uint8_t, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void AnsiLoader::Feed(uint8_t c) {
  switch (state_) {
    case 0:
      if (c == kEsc) {
        state_ = 1;
      } else {
        Text(c);
      }
      break;
    case 1:
      if (c == '[') {
        state_ = 2;
      } else {
        // A lone ESC is a character of the picture; so is a second ESC right after it.
        EmitChar(kEsc);
        state_ = 0;
        Text(c);
      }
      break;
    case 2:
      sequence_ = std::string_view{};
      sequence_ += static_cast<char>(c);
      if (IsDigit(c) || c == ';') {
        // Runs on to the next final letter, through "?", "=" and every other byte.
        state_ = 3;
      } else {
        Sequence(c);
        state_ = 0;
      }
      break;
    default:
      sequence_ += static_cast<char>(c);
      if (kFinalLetters.find(static_cast<char>(c)) != std::string_view::npos) {
        Sequence(c);
        state_ = 0;
      }
      break;
  }
}

void AnsiLoader::Finish() {
  if (y_ < buffer_.rows) buffer_.rows = static_cast<uint16_t>(y_ + 1);
}

uint8_t AnsiLoader::Attribute() const {
  return static_cast<uint8_t>(background_ * 16 + bold_ * 8 + foreground_ + blink_ * 128);
}

uint16_t AnsiLoader::LastRow() const {
  return static_cast<uint16_t>(buffer_.rows - 1);
}

void AnsiLoader::Text(uint8_t c) {
  switch (c) {
    case 10:
      ++y_;
      if (y_ >= buffer_.rows) {
        y_ = LastRow();
        ended_ = true;
      }
      break;
    case 13:
      x_ = 0;
      break;
    case kEndMark:
      ended_ = true;
      break;
    default:
      EmitChar(c);  // control codes too: tab and backspace are glyphs here
      break;
  }
}

void AnsiLoader::EmitChar(uint8_t ch) {
  StoreCell(buffer_, x_, y_, Attribute(), ch);
  // Past the right edge of the last row x stays out of the picture, so the characters that
  // follow are dropped until a carriage return or a cursor command. It stops short of wrapping
  // round to column 0 on a very long line.
  if (x_ < 0xFFFF) ++x_;
  if (x_ >= buffer_.width && y_ + 1 <= LastRow()) {
    ++y_;
    x_ = 0;
  }
}

void AnsiLoader::SelectColours(int n) {
  if (n == 0) {
    ResetColours();
    return;
  }
  for (int k = 0; k < n; ++k) {
    if (!params_[static_cast<size_t>(k)].Valid()) continue;
    const uint16_t value = params_[static_cast<size_t>(k)].Value();
    if (value >= 30 && value <= 37) {
      foreground_ = kPcColour[value - 30];
    } else if (value >= 40 && value <= 47) {
      background_ = kPcColour[value - 40];
    } else {
      switch (value) {
        case 0:
          ResetColours();
          break;
        case 1:
          bold_ = 1;
          break;
        case 2:
        case 22:
          bold_ = 0;
          break;
        case 5:
          blink_ = 1;
          break;
        case 25:
          blink_ = 0;
          break;
        case 7:
        case 27:  // exchanges again, whether or not 7 came before
          std::swap(foreground_, background_);
          break;
        default:
          break;
      }
    }
  }
}

void AnsiLoader::ResetColours() {
  foreground_ = 7;
  background_ = 0;
  bold_ = 0;
  blink_ = 0;
}

void AnsiLoader::Sequence(uint8_t command) {
  const int n = SplitParams(sequence_, params_);
  const bool has_first = n >= 1 && params_[0].Valid();
  const bool has_second = n >= 2 && params_[1].Valid();
  const int count = has_first && params_[0].Value() != 0 ? params_[0].Value() : 1;
  switch (command) {
    case 'A':
      y_ = count > y_ ? 0 : static_cast<uint16_t>(y_ - count);
      break;
    case 'B':
      if (y_ + count > LastRow()) {
        y_ = LastRow();
        ended_ = true;
      } else {
        y_ = static_cast<uint16_t>(y_ + count);
      }
      break;
    case 'C':
      x_ = static_cast<uint16_t>(std::min(x_ + count, buffer_.width - 1));
      break;
    case 'D':
      x_ = count > x_ ? 0 : static_cast<uint16_t>(x_ - count);
      break;
    case 'H':
    case 'f': {
      const int row = has_first ? std::max(params_[0].Value() - 1, 0) : 0;
      const int column = has_second ? std::max(params_[1].Value() - 1, 0) : 0;
      x_ = static_cast<uint16_t>(std::min(column, buffer_.width - 1));
      if (row >= buffer_.rows) {
        y_ = LastRow();
        ended_ = true;
      } else {
        y_ = static_cast<uint16_t>(row);
      }
      break;
    }
    case 'J':
      // Any parameter clears the whole picture and homes; the value is not looked at.
      if (n >= 1) {
        foreground_ = 7;
        background_ = 0;
        blink_ = 0;
        FillBuffer(buffer_, Attribute(), ' ');
        x_ = 0;
        y_ = 0;
      }
      break;
    case 'K':
      ClearToLineEnd(buffer_, x_, y_, 7, ' ');  // always attribute 7
      break;
    case 'm':
      SelectColours(n);
      break;
    case 's':
      saved_x_ = x_;
      saved_y_ = y_;
      break;
    case 'u':
      x_ = saved_x_;
      y_ = saved_y_;
      break;
    default:
      break;
  }
}
uint16_t AnsiParam::Value() const {
  uint32_t value = 0;
  for (char digit : digits.view()) value = value * 10 + static_cast<uint32_t>(digit - '0');
  return static_cast<uint16_t>(value);
}

int SplitParams(std::string_view text, AnsiParams& params) {
  if (text.size() == 1) return 0;
  int count = 0;
  size_t at = 0;
  while (at < text.size()) {
    AnsiParam param;
    while (at < text.size() && IsDigit(static_cast<uint8_t>(text[at]))) param.digits += text[at++];
    ++at;  // the character that closes the parameter
    if (count < kMaxParams) params[static_cast<size_t>(count++)] = param;
  }
  return count;
}

bool LoadAnsi(FileReader& reader, CellBuffer& buffer) {
  if (!AllocBuffer(buffer, kWidth)) return false;
  AnsiLoader loader(buffer);
  // A reader already at its end (one that never opened) is not read from.
  while (reader.at_end == 0 && !loader.ended()) {
    const uint8_t c = ReadByte(reader);
    if (reader.at_end != 0) break;
    loader.Feed(c);
  }
  loader.Finish();
  return true;
}

bool LoadAnsi(std::span<const uint8_t> bytes, CellBuffer& buffer) {
  if (!AllocBuffer(buffer, kWidth)) return false;
  AnsiLoader loader(buffer);
  for (size_t i = 0; i < bytes.size() && !loader.ended(); ++i) loader.Feed(bytes[i]);
  loader.Finish();
  return true;
}

}  // namespace artview

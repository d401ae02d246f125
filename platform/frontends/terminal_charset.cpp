#include "platform/frontends/terminal_charset.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>

#include "platform/cp437.h"

namespace pc {
namespace {

// Look-alikes of 0x00-0x1F (the ROM's symbols: faces, card suits, arrows) and 0x80-0xFF.
constexpr std::string_view kLowLookAlikes = " oO*****#o#**dd*><|!PS-|^v><L-^v";
constexpr std::string_view kHighLookAlikes =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--//!<>"   // 0xA0
    ".:#|++++++|+++++"   // 0xB0: shades, box drawing
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#_[]\""  // 0xD0: box drawing, blocks
    "aBGpEsutFOOd8oen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0
static_assert(kLowLookAlikes.size() == 32 && kHighLookAlikes.size() == 128);

bool IsUtf8Name(std::string_view name) {
  std::string lower;
  for (char c : name) {
    if (c != '-' && c != '_')
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower == "utf8";
}

// A byte a terminal shows as a character: not C0, DEL or C1.
bool Printable(uint8_t byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
}

// iconv for one conversion, closed when done.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The whole of `in` converted, shift sequences included; nothing when any of it cannot be.
  std::optional<std::string> Convert(std::string_view in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // the initial state
    std::string out(16, '\0');
    char* in_at = const_cast<char*>(in.data());
    size_t in_left = in.size();
    char* out_at = out.data();
    size_t out_left = out.size();
    if (iconv(cd_, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1) ||
        in_left != 0 ||
        iconv(cd_, nullptr, nullptr, &out_at, &out_left) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    out.resize(out.size() - out_left);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

char AsciiLookAlike(uint8_t code) {
  if (code < 0x20) return kLowLookAlikes[code];
  if (code == 0x7F) return '^';  // the house
  if (code >= 0x80) return kHighLookAlikes[code - 0x80];
  return static_cast<char>(code);
}

TerminalCharset TerminalCharset::Named(std::string_view name) {
  TerminalCharset charset;
  if (IsUtf8Name(name)) return charset;
  charset.utf8_ = false;
  const std::string name_z(name);
  Converter to_set(name_z.c_str(), "UTF-8");
  for (int code = 0; code < 256; ++code) {
    const auto cp437 = static_cast<uint8_t>(code);
    char byte = AsciiLookAlike(cp437);
    std::string utf8;
    AppendUtf8(utf8, Cp437ToUnicode(cp437));
    const std::optional<std::string> own =
        to_set.ok() ? to_set.Convert(utf8) : std::optional<std::string>();
    if (own && own->size() == 1 && Printable(static_cast<uint8_t>((*own)[0]))) {
      byte = (*own)[0];
      charset.own_glyph_.set(cp437);
    }
    charset.glyph_bytes_[cp437] = byte;
  }
  // Bytes read: only a set where every byte stands alone (none begins a longer character).
  Converter from_set("UTF-8", name_z.c_str());
  if (!from_set.ok()) return charset;
  std::array<char32_t, 128> high{};
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const char in = static_cast<char>(byte);
    const std::optional<std::string> utf8 = from_set.Convert(std::string_view(&in, 1));
    if (!utf8) {
      // EINVAL (an unfinished character) means a set of several bytes per character; EILSEQ a
      // byte the set leaves out. Either way this byte alone is no character; a set where some
      // byte begins a longer character is not read byte by byte at all.
      if (errno == EINVAL) return charset;
      continue;
    }
    std::string_view rest = *utf8;
    const std::optional<char32_t> ch = TakeUtf8(rest);
    if (ch && rest.empty() && *ch >= 0xA0) high[static_cast<size_t>(byte - 0x80)] = *ch;
  }
  charset.high_bytes_ = high;
  return charset;
}

void TerminalCharset::AppendGlyph(std::string& out, char32_t glyph) const {
  if (utf8_) {
    AppendUtf8(out, glyph);
    return;
  }
  if (glyph >= 0x20 && glyph < 0x7F) {
    out += static_cast<char>(glyph);
    return;
  }
  const std::optional<uint8_t> code = UnicodeToCp437(glyph);
  out += code ? glyph_bytes_[*code] : '?';
}

bool TerminalCharset::HasGlyph(char32_t glyph) const {
  if (utf8_ || (glyph >= 0x20 && glyph < 0x7F)) return true;
  const std::optional<uint8_t> code = UnicodeToCp437(glyph);
  return code && own_glyph_.test(*code);
}

std::optional<char32_t> TerminalCharset::CharacterOfByte(uint8_t byte) const {
  if (utf8_ || byte < 0x80) return std::nullopt;
  const char32_t ch = high_bytes_[byte - 0x80];
  if (ch == 0) return std::nullopt;
  return ch;
}

}  // namespace pc

// Code page 437 and Unicode, both ways, and the UTF-8 reader.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace {

TEST(Cp437, EveryGlyphMapsToUnicodeAndBack) {
  for (int code = 1; code < 255; ++code) {
    if (code == 0x20) continue;
    const char32_t ch = pc::Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_NE(ch, U' ') << code;
    EXPECT_EQ(pc::UnicodeToCp437(ch), code) << code;
  }
  // The blank cells all show as a space.
  for (int code : {0x00, 0x20, 0xFF}) EXPECT_EQ(pc::Cp437ToUnicode(static_cast<uint8_t>(code)), U' ');
  EXPECT_EQ(pc::UnicodeToCp437(U'\u03B2'), 0xE1);  // the other reading of ß
  EXPECT_FALSE(pc::UnicodeToCp437(U'\u20AC').has_value());  // no euro sign
}

TEST(Cp437, Utf8IsWrittenAndReadBack) {
  std::string text;
  for (char32_t ch : {U'A', U'\u00E9', U'\u2591', U'\U0001F600'}) pc::AppendUtf8(text, ch);
  std::string_view view = text;
  for (char32_t ch : {U'A', U'\u00E9', U'\u2591', U'\U0001F600'}) EXPECT_EQ(pc::TakeUtf8(view), ch);
  EXPECT_TRUE(view.empty());
}

TEST(Cp437, MalformedUtf8IsRefusedOneByteAtATime) {
  const char* cases[] = {"\x80", "\xC1\x81", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                         "\xE2\x96", "\xFF"};
  for (const char* bytes : cases) {
    std::string_view view = bytes;
    const size_t size = view.size();
    EXPECT_FALSE(pc::TakeUtf8(view).has_value()) << bytes;
    EXPECT_EQ(view.size(), size - 1);
  }
}

}  // namespace

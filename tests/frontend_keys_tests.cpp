// The keys of the live front ends: the BIOS codes of a PC keyboard, and the terminal's byte
// sequences turned into them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/frontends/paste.h"
#include "platform/frontends/pc_keys.h"
#include "platform/frontends/tty_keys.h"

namespace {

using pc::KeyStroke;
using pc::PcKey;
using pc::TtyInputEvent;
using pc::TtyKeyParser;

constexpr int64_t kMs = 1'000'000;

TEST(BiosKeyTest, KeysWithAndWithoutModifiers) {
  struct Case {
    PcKey key;
    pc::KeyModifiers modifiers;
    KeyStroke expected;
  };
  const Case cases[] = {
      {PcKey::kEsc, {}, {0x1B, 0x01}},
      {PcKey::kEnter, {}, {0x0D, 0x1C}},
      {PcKey::kEnter, {.ctrl = true}, {0x0A, 0x1C}},
      {PcKey::kBackspace, {}, {0x08, 0x0E}},
      {PcKey::kBackspace, {.ctrl = true}, {0x7F, 0x0E}},
      {PcKey::kTab, {}, {0x09, 0x0F}},
      {PcKey::kTab, {.shift = true}, {0x00, 0x0F}},
      {PcKey::kSpace, {.shift = true}, {0x20, 0x39}},
      {PcKey::kF1, {}, {0, 0x3B}},
      {PcKey::kF10, {}, {0, 0x44}},
      {PcKey::kF1, {.shift = true}, {0, 0x54}},
      {PcKey::kF10, {.ctrl = true}, {0, 0x67}},
      {PcKey::kF5, {.alt = true}, {0, 0x6C}},
      {PcKey::kF2, {.ctrl = true, .alt = true}, {0, 0x69}},  // Alt wins, as in the BIOS
      {PcKey::kHome, {}, {0, 0x47}},
      {PcKey::kUp, {}, {0, 0x48}},
      {PcKey::kPgUp, {}, {0, 0x49}},
      {PcKey::kLeft, {}, {0, 0x4B}},
      {PcKey::kRight, {}, {0, 0x4D}},
      {PcKey::kEnd, {}, {0, 0x4F}},
      {PcKey::kDown, {}, {0, 0x50}},
      {PcKey::kPgDn, {}, {0, 0x51}},
      {PcKey::kIns, {}, {0, 0x52}},
      {PcKey::kDel, {}, {0, 0x53}},
      {PcKey::kLeft, {.ctrl = true}, {0, 0x73}},
      {PcKey::kPgUp, {.ctrl = true}, {0, 0x84}},
      // No code of its own: the plain key.
      {PcKey::kUp, {.ctrl = true}, {0, 0x48}},
      {PcKey::kLeft, {.shift = true}, {0, 0x4B}},
      {PcKey::kEsc, {.alt = true}, {0x1B, 0x01}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::BiosKey(c.key, c.modifiers), c.expected)
        << "key " << static_cast<int>(c.key) << " shift " << c.modifiers.shift << " ctrl "
        << c.modifiers.ctrl << " alt " << c.modifiers.alt;
  }
}

TEST(BiosKeyTest, CharactersWithCtrlAndAlt) {
  struct Case {
    char ch;
    pc::KeyModifiers modifiers;
    std::optional<KeyStroke> expected;
  };
  const Case cases[] = {
      {'a', {}, KeyStroke{'a', 0x1E}},
      {'A', {.shift = true}, KeyStroke{'A', 0x1E}},
      {'c', {.ctrl = true}, KeyStroke{0x03, 0x2E}},
      {'C', {.shift = true, .ctrl = true}, KeyStroke{0x03, 0x2E}},
      {'z', {.ctrl = true}, KeyStroke{0x1A, 0x2C}},
      {'[', {.ctrl = true}, KeyStroke{0x1B, 0x1A}},
      {'x', {.alt = true}, KeyStroke{0x00, 0x2D}},
      {'1', {.alt = true}, KeyStroke{0x00, 0x78}},
      {'0', {.alt = true}, KeyStroke{0x00, 0x81}},
      {'=', {.alt = true}, KeyStroke{0x00, 0x83}},
      {'1', {.ctrl = true}, std::nullopt},
      {';', {.alt = true}, std::nullopt},
      {'\x7F', {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::BiosKeyForCharacter(c.ch, c.modifiers), c.expected) << "'" << c.ch << "'";
  }
}

// Feeds bytes all at once, then lets the lone-Esc time pass.
std::vector<TtyInputEvent> Parse(const std::string& bytes) {
  TtyKeyParser parser;
  std::vector<TtyInputEvent> events;
  parser.Feed(bytes, 0, events);
  parser.Expire(TtyKeyParser::kLoneEscNs, events);
  EXPECT_FALSE(parser.deadline_ns().has_value()) << "left pending after the timeout";
  return events;
}

std::vector<TtyInputEvent> Keys(const std::vector<KeyStroke>& keys) {
  std::vector<TtyInputEvent> events;
  for (const KeyStroke& key : keys) events.push_back({TtyInputEvent::Kind::kKey, key, {}});
  return events;
}

// A key of the window's keyboard with the text the layout made of it (German and French layouts,
// and a US one whose right Alt is a plain Alt).
TEST(HostKeyTest, TheLayoutsCharactersAreTypedAndCombinationsStayCombinations) {
  using pc::HostKeyPress;
  const pc::KeyModifiers none;
  const pc::KeyModifiers alt = {.alt = true};
  const pc::KeyModifiers ctrl = {.ctrl = true};
  const uint8_t q = pc::ScanCodeOfUsbKey(0x14);  // the key US keyboards print Q on
  const uint8_t seven = pc::ScanCodeOfUsbKey(0x24);
  const uint8_t space = pc::ScanCodeOfUsbKey(0x2C);
  const uint8_t y = pc::ScanCodeOfUsbKey(0x1C);
  const uint8_t less = pc::ScanCodeOfUsbKey(0x64);
  struct Case {
    const char* what;
    HostKeyPress press;
    const char* text;
    std::vector<KeyStroke> expected;
  };
  const Case cases[] = {
      {"AltGr+Q on a German keyboard", {std::nullopt, U'q', q, alt, false}, "@", {{'@', 0x10}}},
      {"AltGr+7", {std::nullopt, U'7', seven, alt, false}, "{", {{'{', 0x08}}},
      {"AltGr+< types |", {std::nullopt, U'<', less, alt, false}, "|", {{'|', 0x56}}},
      {"AltGr+E types the euro sign, which CP437 has not",
       {std::nullopt, U'e', 0x12, alt, false},
       "\u20ac",
       {}},
      {"the left Alt with Q", {std::nullopt, U'q', q, alt, true}, "q", {{0, 0x10}}},
      {"a right Alt that is a plain Alt", {std::nullopt, U'q', q, alt, false}, "q", {{0, 0x10}}},
      {"a right Alt with Shift, plain Alt", {std::nullopt, U'q', q, alt, false}, "Q", {{0, 0x10}}},
      {"Alt with no text", {std::nullopt, U'x', 0x2D, alt, true}, "", {{0, 0x2D}}},
      {"Ctrl+A", {std::nullopt, U'a', 0x1E, ctrl, false}, "", {{1, 0x1E}}},
      {"Ctrl with a text is still Ctrl", {std::nullopt, U'a', 0x1E, ctrl, false}, "a", {{1, 0x1E}}},
      {"a dead key then Space types the accent",
       {pc::PcKey::kSpace, U' ', space, none, false},
       "^",
       {{'^', 0x39}}},
      {"Space alone", {pc::PcKey::kSpace, U' ', space, none, false}, " ", {{' ', 0x39}}},
      {"Ctrl+Space", {pc::PcKey::kSpace, U' ', space, ctrl, false}, "", {{' ', 0x39}}},
      {"a dead key alone types nothing yet", {std::nullopt, 0, 0x29, none, false}, "", {}},
      {"a dead key then E", {std::nullopt, U'e', 0x12, none, false}, "\u00ea", {{0x88, 0x12}}},
      {"Z on a German keyboard, at the US Y",
       {std::nullopt, U'z', y, none, false},
       "z",
       {{'z', 0x15}}},
      {"Enter", {pc::PcKey::kEnter, 0x0D, 0x1C, none, false}, "", {{0x0D, 0x1C}}},
      {"Alt+F4", {pc::PcKey::kF4, 0, 0, alt, true}, "", {{0, 0x6B}}},
      {"an input method's whole word",
       {std::nullopt, U'a', 0x1E, none, false},
       "ab",
       {{'a', 0x1E}, {'b', 0x1E}}},
      {"broken UTF-8 types nothing", {std::nullopt, U'a', 0x1E, none, false}, "\xC3", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::KeysOfPress(c.press, c.text), c.expected) << c.what;
  }
}

TEST(HostKeyTest, ScanCodesFollowTheKeysPlaceNotItsLabel) {
  EXPECT_EQ(pc::ScanCodeOfUsbKey(0x04), 0x1E);  // A
  EXPECT_EQ(pc::ScanCodeOfUsbKey(0x1D), 0x2C);  // Z
  EXPECT_EQ(pc::ScanCodeOfUsbKey(0x27), 0x0B);  // 0
  EXPECT_EQ(pc::ScanCodeOfUsbKey(0x38), 0x35);  // /
  EXPECT_EQ(pc::ScanCodeOfUsbKey(0x5F), 0x47);  // keypad 7
  EXPECT_EQ(pc::ScanCodeOfUsbKey(0x64), 0x56);  // the European key beside the left Shift
  EXPECT_EQ(pc::ScanCodeOfUsbKey(0x03), 0);
  EXPECT_EQ(pc::ScanCodeOfUsbKey(0xE6), 0);  // AltGr itself
}

// Pasted text goes into the BIOS buffer only as far as it has room, so nothing is lost.
TEST(PasteFeederTest, FeedsAsTheBufferEmptiesAndSkipsWhatAPcCannotType) {
  pc::PasteFeeder paste;
  pc::Keyboard keyboard;
  paste.Add(
      "ab\r\ncd\n\te\u20ac\x01"
      "f\xFF"
      "\u00e4\r");
  paste.Add("\nlast");
  std::string typed;
  for (int round = 0; round < 10 && !(paste.empty() && keyboard.empty()); ++round) {
    paste.Feed(keyboard);
    EXPECT_LE(keyboard.size(), pc::Keyboard::kCapacity);
    while (std::optional<KeyStroke> key = keyboard.Take())
      typed += static_cast<char>(key->character);
  }
  EXPECT_EQ(typed, "ab\rcd\r\tef\x84\rlast");  // CR LF split between two pastes is one Enter
}

TEST(PasteFeederTest, AMegabytePasteWaitsForRoomAndAMaskedKeyboardGetsNothing) {
  pc::PasteFeeder paste;
  pc::Keyboard keyboard;
  const std::string megabyte(1 << 20, 'x');
  EXPECT_TRUE(paste.Add(megabyte));
  keyboard.set_interrupt_mask(0xBA);  // the keyboard's interrupt masked
  paste.Feed(keyboard);
  EXPECT_TRUE(keyboard.empty());
  keyboard.set_interrupt_mask(0xB8);
  size_t typed = 0;
  while (!paste.empty()) {
    paste.Feed(keyboard);
    if (!paste.empty()) {
      ASSERT_EQ(keyboard.size(), pc::Keyboard::kCapacity);
    }
    while (keyboard.Take()) ++typed;
  }
  EXPECT_EQ(typed, megabyte.size());
  EXPECT_FALSE(paste.Add(std::string(pc::PasteFeeder::kMaxPendingBytes + 1, 'y')));
}

TEST(TtyKeyParserTest, SequencesOfXtermAndItsRelatives) {
  struct Case {
    const char* bytes;
    KeyStroke expected;
  };
  const Case cases[] = {
      {"\x1b[A", {0, 0x48}},     {"\x1bOA", {0, 0x48}},     {"\x1b[B", {0, 0x50}},
      {"\x1b[C", {0, 0x4D}},     {"\x1b[D", {0, 0x4B}},     {"\x1b[H", {0, 0x47}},
      {"\x1bOH", {0, 0x47}},     {"\x1b[1~", {0, 0x47}},    {"\x1b[7~", {0, 0x47}},
      {"\x1b[F", {0, 0x4F}},     {"\x1bOF", {0, 0x4F}},     {"\x1b[4~", {0, 0x4F}},
      {"\x1b[8~", {0, 0x4F}},    {"\x1b[2~", {0, 0x52}},    {"\x1b[3~", {0, 0x53}},
      {"\x1b[5~", {0, 0x49}},    {"\x1b[6~", {0, 0x51}},    {"\x1bOP", {0, 0x3B}},
      {"\x1bOS", {0, 0x3E}},     {"\x1b[11~", {0, 0x3B}},   {"\x1b[14~", {0, 0x3E}},
      {"\x1b[[A", {0, 0x3B}},    {"\x1b[[E", {0, 0x3F}},    {"\x1b[15~", {0, 0x3F}},
      {"\x1b[17~", {0, 0x40}},   {"\x1b[21~", {0, 0x44}},   {"\x1b[Z", {0, 0x0F}},
      {"\x1b[1;5D", {0, 0x73}},  {"\x1b[1;5C", {0, 0x74}},  {"\x1b[1;2P", {0, 0x54}},
      {"\x1b[15;5~", {0, 0x62}}, {"\x1b[21;3~", {0, 0x71}}, {"\x1bO5P", {0, 0x5E}},
      {"\x1b[5^", {0, 0x84}},    {"\x1b[1;2A", {0, 0x48}},  {"\x1bOM", {0x0D, 0x1C}},
  };
  for (const Case& c : cases) {
    std::string printable = c.bytes;
    printable.replace(0, 1, "ESC");
    EXPECT_EQ(Parse(c.bytes), Keys({c.expected})) << printable;
  }
}

TEST(TtyKeyParserTest, SingleBytesAreTheKeysOfAPc) {
  EXPECT_EQ(Parse("a"), Keys({{'a', 0x1E}}));
  EXPECT_EQ(Parse("\r"), Keys({{0x0D, 0x1C}}));
  EXPECT_EQ(Parse("\t"), Keys({{0x09, 0x0F}}));
  EXPECT_EQ(Parse(" "), Keys({{0x20, 0x39}}));
  EXPECT_EQ(Parse("\x7f"), Keys({{0x08, 0x0E}}));  // Backspace sends DEL
  EXPECT_EQ(Parse("\x08"), Keys({{0x08, 0x0E}}));
  EXPECT_EQ(Parse("\x03"), Keys({{0x03, 0x2E}}));  // Ctrl+C is a key
  EXPECT_EQ(Parse("\x1a"), Keys({{0x1A, 0x2C}}));
  EXPECT_EQ(Parse("!"), Keys({{'!', 0x02}}));
  EXPECT_EQ(Parse("\x1c"),
            (std::vector<TtyInputEvent>{{TtyInputEvent::Kind::kEmergencyExit, {}, {}}}));
  // UTF-8 is typed as CP437, a character CP437 lacks is no key.
  EXPECT_EQ(Parse("\xc3\xa9\xe2\x96\x91\xe2\x82\xac"), Keys({{0x82, 0}, {0xB0, 0}}));
  // Malformed UTF-8 is dropped, what follows it is not.
  EXPECT_EQ(Parse("\x80\xff"
                  "b"),
            Keys({{'b', 0x30}}));
}

TEST(TtyKeyParserTest, EscAloneAltCombinationsAndUnknownSequences) {
  EXPECT_EQ(Parse("\x1b"), Keys({{0x1B, 0x01}}));
  EXPECT_EQ(Parse("\x1b\x1b"), Keys({{0x1B, 0x01}, {0x1B, 0x01}}));
  EXPECT_EQ(Parse("\x1bx"), Keys({{0x00, 0x2D}}));  // Alt+X
  EXPECT_EQ(Parse("\x1b;"), Keys({{0x1B, 0x01}, {';', 0x27}}));
  EXPECT_EQ(Parse("\x1b\r"), Keys({{0x1B, 0x01}, {0x0D, 0x1C}}));
  // Mouse reports, focus events, private replies: swallowed whole, the next key survives.
  EXPECT_EQ(Parse("\x1b[<0;12;5M"
                  "\x1b[I"
                  "\x1b[?1;2c"
                  "\x1b[99~"
                  "q"),
            Keys({{'q', 0x10}}));
  // Broken off by a control byte: it was Esc, then the rest as typed.
  EXPECT_EQ(Parse("\x1b[1\r"), Keys({{0x1B, 0x01}, {'[', 0x1A}, {'1', 0x02}, {0x0D, 0x1C}}));
  // A runaway sequence is dropped rather than held forever.
  const std::string runaway = "\x1b[" + std::string(100, '1');
  TtyKeyParser parser;
  std::vector<TtyInputEvent> events;
  parser.Feed(runaway, 0, events);
  parser.Expire(TtyKeyParser::kLoneEscNs, events);
  EXPECT_FALSE(parser.deadline_ns().has_value());
}

TEST(TtyKeyParserTest, EscWaitsForTheRestOfASequenceButNotLong) {
  TtyKeyParser parser;
  std::vector<TtyInputEvent> events;
  parser.Feed("\x1b", 0, events);
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(parser.deadline_ns().has_value());
  EXPECT_GE(*parser.deadline_ns(), 25 * kMs);
  EXPECT_LE(*parser.deadline_ns(), 50 * kMs);
  parser.Expire(10 * kMs, events);
  EXPECT_TRUE(events.empty());
  // The rest arrives in two reads, within the time.
  parser.Feed("[1;", 20 * kMs, events);
  parser.Feed("5A", 30 * kMs, events);
  EXPECT_EQ(events, Keys({{0, 0x48}}));
  EXPECT_FALSE(parser.deadline_ns().has_value());

  // Esc alone: the key once the time is up, not before.
  events.clear();
  parser.Feed("\x1b", 100 * kMs, events);
  parser.Expire(100 * kMs + TtyKeyParser::kLoneEscNs - 1, events);
  EXPECT_TRUE(events.empty());
  parser.Expire(100 * kMs + TtyKeyParser::kLoneEscNs, events);
  EXPECT_EQ(events, Keys({{0x1B, 0x01}}));

  // A UTF-8 character split between reads is typed once whole.
  events.clear();
  parser.Feed("\xe2\x96", 200 * kMs, events);
  parser.Feed("\x88", 201 * kMs, events);
  EXPECT_EQ(events, Keys({{0xDB, 0}}));
}

// A bracketed paste: its text comes as paste events whatever bytes it holds, in pieces as it
// arrives, even when the end marker is split between two reads or never comes.
TEST(TtyKeyParserTest, BracketedPasteIsTextNotKeys) {
  auto pasted = [](const std::vector<TtyInputEvent>& events) {
    std::string text;
    for (const TtyInputEvent& event : events) {
      if (event.kind == TtyInputEvent::Kind::kPaste) text += event.text;
    }
    return text;
  };
  TtyKeyParser parser;
  std::vector<TtyInputEvent> events;
  parser.Feed("a\x1b[200~x\x1b[Ay\r\n\xff\xc3", 0, events);
  parser.Feed("\xa9\x1b[20", kMs, events);
  parser.Feed("1~b", 2 * kMs, events);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), Keys({{'a', 0x1E}}).front());
  EXPECT_EQ(pasted(events), "x\x1b[Ay\r\n\xff\xc3\xa9");  // an arrow's bytes are text here
  EXPECT_EQ(events.back(), Keys({{'b', 0x30}}).front());
  EXPECT_FALSE(parser.deadline_ns().has_value());

  // Ctrl+\ in a paste still ends the run; a paste that never ends keeps being text.
  events.clear();
  parser.Feed("\x1b[200~no end\x1c", 3 * kMs, events);
  parser.Feed("\x1b[201", 4 * kMs, events);
  parser.Expire(4 * kMs + TtyKeyParser::kLoneEscNs, events);
  EXPECT_EQ(pasted(events), "no end\x1c\x1b[201");
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const TtyInputEvent& event) {
                            return event.kind == TtyInputEvent::Kind::kEmergencyExit;
                          }),
            1);
  EXPECT_FALSE(parser.deadline_ns().has_value());
}

// A terminal in a locale of one byte per character sends its own set's bytes, typed or pasted.
TEST(TtyKeyParserTest, KeysOfATerminalThatIsNotUtf8) {
  struct Case {
    const char* charset;
    std::string bytes;
    std::vector<KeyStroke> keys;
  };
  const Case cases[] = {
      {"ISO-8859-1", "\xe9\xfc", {{0x82, 0}, {0x81, 0}}},  // not the start of a UTF-8 character
      {"ISO-8859-1", "\x85\xbe", {}},          // a C1 control; three quarters, which CP437 has not
      {"KOI8-R", "\xa5\xc1", {{0xC9, 0}}},     // a box corner; a Cyrillic letter CP437 has not
      {"EUC-JP", "\xa4\xa2x", {{'x', 0x2D}}},  // a set of several bytes per character
      {"ANSI_X3.4-1968", "a\xe9", {{'a', 0x1E}}},
  };
  for (const Case& c : cases) {
    TtyKeyParser parser;
    parser.SetCharset(pc::TerminalCharset::Named(c.charset));
    std::vector<TtyInputEvent> events;
    parser.Feed(c.bytes, 0, events);
    EXPECT_FALSE(parser.deadline_ns().has_value()) << c.charset;
    EXPECT_EQ(events, Keys(c.keys)) << c.charset;
  }
  TtyKeyParser parser;
  parser.SetCharset(pc::TerminalCharset::Named("ISO-8859-1"));
  std::vector<TtyInputEvent> events;
  parser.Feed("\x1b[200~caf\xe9 \x85!\x1b[201~", 0, events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].text, "caf\u00e9 !");  // as UTF-8, the C1 control left out
}

TEST(TtyKeyParserTest, AnyBytesGiveOnlyKeysAndNothingIsHeldForever) {
  std::mt19937 random(1234);
  // Mostly escapes and sequence bytes, to reach the parser's corners.
  const std::string alphabet = "\x1b\x1b\x1b[[O;~0123456789ABCDHFPSZ^\x7f\x1c\xc3\xa9\xe2\x80";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      bytes += random() % 4 == 0 ? static_cast<char>(random() % 256)
                                 : alphabet[random() % alphabet.size()];
    }
    TtyKeyParser parser;
    std::vector<TtyInputEvent> events;
    for (size_t at = 0; at < bytes.size(); at += 3) parser.Feed(bytes.substr(at, 3), 0, events);
    parser.Expire(TtyKeyParser::kLoneEscNs, events);
    EXPECT_FALSE(parser.deadline_ns().has_value());
    EXPECT_LE(events.size(), bytes.size());
    for (const TtyInputEvent& event : events) {
      if (event.kind == TtyInputEvent::Kind::kKey) {
        EXPECT_TRUE(event.key.character != 0 || event.key.scan_code != 0);
      }
    }
  }
}

}  // namespace

/*
 * Checks that ParseKeyScript turns script text into KeyScriptStep values. Plain characters and
 * UTF-8 characters (as CP437 codes) become key steps, names in angle brackets become named keys,
 * and <wait>, <at>, <shot>, <dump>, <vram> and <mark> become waits, key timings and checkpoints.
 * The builders Key, Wait and Checkpoint make the expected steps, ExpectParses compares them with
 * each case's parse, and the PrintTo overloads let GoogleTest print mismatches. The from_file flag
 * allows line breaks and # comment lines, and reports error positions as line and column instead
 * of byte offsets. KeyForCharacter's US-layout scan codes are checked both directly and through
 * the parser.
 */
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace pc {

// Readable failures: GoogleTest finds these by argument-dependent lookup.
void PrintTo(const KeyStroke& key, std::ostream* out) {
  // The longest text is 22 characters, e.g. "{char 0xFF, scan 0xFF}", because %02X of a uint8_t
  // never gives more than two digits, so 32 bytes hold it and its terminator.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "{char 0x%02X, scan 0x%02X}", key.character, key.scan_code);
  *out << buffer;
}

// Prints only the fields that matter for the step's kind. A key step shows at_ms only when it is 0
// or more, since Key() uses -1 for a key without <at>.
void PrintTo(const KeyScriptStep& step, std::ostream* out) {
  switch (step.kind) {
    case KeyScriptStep::Kind::kKey:
      *out << "key ";
      PrintTo(step.key, out);
      if (step.at_ms >= 0) *out << " at " << step.at_ms;
      break;
    case KeyScriptStep::Kind::kWait:
      *out << "wait " << step.milliseconds;
      break;
    case KeyScriptStep::Kind::kScreenshot:
      *out << "shot \"" << step.argument << '"';
      break;
    case KeyScriptStep::Kind::kTextDump:
      *out << "dump \"" << step.argument << '"';
      break;
    case KeyScriptStep::Kind::kVramDump:
      *out << "vram \"" << step.argument << '"';
      break;
    case KeyScriptStep::Kind::kMark:
      *out << "mark \"" << step.argument << '"';
      break;
  }
}

namespace {

using Steps = std::vector<KeyScriptStep>;

// Leaves kind as KeyScriptStep default-constructs it, so these expected key steps only match
// parsed ones if that default is the key kind; at_ms of -1 stands for an untimed key.
KeyScriptStep Key(uint8_t character, uint8_t scan_code, int64_t at_ms = -1) {
  KeyScriptStep step;
  step.key = {character, scan_code};
  step.at_ms = at_ms;
  return step;
}

KeyScriptStep Wait(int64_t milliseconds) {
  KeyScriptStep step;
  step.kind = KeyScriptStep::Kind::kWait;
  step.milliseconds = milliseconds;
  return step;
}

// Builds a step that carries a file name or label. Shot, Dump, Vram and Mark below only fix its
// kind.
KeyScriptStep Checkpoint(KeyScriptStep::Kind kind, std::string argument) {
  KeyScriptStep step;
  step.kind = kind;
  step.argument = std::move(argument);
  return step;
}

KeyScriptStep Shot(std::string file) {
  return Checkpoint(KeyScriptStep::Kind::kScreenshot, std::move(file));
}
KeyScriptStep Dump(std::string file) {
  return Checkpoint(KeyScriptStep::Kind::kTextDump, std::move(file));
}
KeyScriptStep Vram(std::string file) {
  return Checkpoint(KeyScriptStep::Kind::kVramDump, std::move(file));
}
KeyScriptStep Mark(std::string label) {
  return Checkpoint(KeyScriptStep::Kind::kMark, std::move(label));
}

// One script that must parse, with the exact steps it must give, in order.
struct GoodCase {
  std::string script;
  Steps expected;
};

// Parses each script and compares its steps.
void ExpectParses(const std::vector<GoodCase>& cases, bool from_file) {
  // SCOPED_TRACE puts the script into every failure from this case. A parse error is reported with
  // ADD_FAILURE and the loop goes on, so one bad case does not hide the ones after it.
  for (const GoodCase& c : cases) {
    SCOPED_TRACE("script: \"" + c.script + "\"");
    const KeyScriptResult result = ParseKeyScript(c.script, from_file);
    if (const auto* error = std::get_if<KeyScriptError>(&result)) {
      ADD_FAILURE() << "unexpected error: " << error->message;
      continue;
    }
    // Compares whole step lists with KeyScriptStep's operator==, so kind, key, timing,
    // milliseconds and argument must all agree.
    EXPECT_EQ(std::get<KeyScript>(result).Steps(), c.expected);
  }
}

// Names match in any letter case. Keys with no character (function and cursor keys) give character
// 0 and their scan code. Ctrl-letter gives the letter's control code with the letter's scan code,
// so Ctrl-M is 0x0D like Enter but with scan code 0x32 instead of 0x1C. <0xNN> takes exactly two
// hex digits as the character with scan code 0, and <lt> types '<' with the comma key's scan code
// 0x33.
TEST(KeyScriptTest, NamedKeysGiveTheBiosCodes) {
  ExpectParses(
      {
          {"<Enter>", {Key(0x0D, 0x1C)}},
          {"<enter>", {Key(0x0D, 0x1C)}},
          {"<ENTER>", {Key(0x0D, 0x1C)}},
          {"<Esc>", {Key(0x1B, 0x01)}},
          {"<Bksp>", {Key(0x08, 0x0E)}},
          {"<Tab>", {Key(0x09, 0x0F)}},
          {"<Space>", {Key(0x20, 0x39)}},
          {"<F1>", {Key(0x00, 0x3B)}},
          {"<f5>", {Key(0x00, 0x3F)}},
          {"<F10>", {Key(0x00, 0x44)}},
          {"<Home>", {Key(0x00, 0x47)}},
          {"<Up>", {Key(0x00, 0x48)}},
          {"<PgUp>", {Key(0x00, 0x49)}},
          {"<Left>", {Key(0x00, 0x4B)}},
          {"<Right>", {Key(0x00, 0x4D)}},
          {"<End>", {Key(0x00, 0x4F)}},
          {"<Down>", {Key(0x00, 0x50)}},
          {"<pgdn>", {Key(0x00, 0x51)}},
          {"<Ins>", {Key(0x00, 0x52)}},
          {"<DEL>", {Key(0x00, 0x53)}},
          {"<Ctrl-A>", {Key(0x01, 0x1E)}},
          {"<ctrl-c>", {Key(0x03, 0x2E)}},
          {"<CTRL-M>", {Key(0x0D, 0x32)}},
          {"<Ctrl-Z>", {Key(0x1A, 0x2C)}},
          {"<0x41>", {Key(0x41, 0x00)}},
          {"<0xb0>", {Key(0xB0, 0x00)}},
          {"<0XfF>", {Key(0xFF, 0x00)}},
          {"<0x00>", {Key(0x00, 0x00)}},
          {"<lt>", {Key('<', 0x33)}},
          {"<LT>", {Key('<', 0x33)}},
          {"<Up><Up><Enter>", {Key(0, 0x48), Key(0, 0x48), Key(0x0D, 0x1C)}},
      },
      false);
}

// Every byte becomes one key step with its US-layout scan code, and shifted and unshifted
// characters share a key, as '1' and '!' share 0x02. Only '<' needs writing as <lt>, because '>'
// types itself. An empty script gives no steps.
TEST(KeyScriptTest, PlainCharactersAreTypedWithTheirKeys) {
  ExpectParses(
      {
          {"", {}},
          {"a", {Key('a', 0x1E)}},
          {"A", {Key('A', 0x1E)}},
          {"1!", {Key('1', 0x02), Key('!', 0x02)}},
          {"y n", {Key('y', 0x15), Key(' ', 0x39), Key('n', 0x31)}},
          {">", {Key('>', 0x34)}},
          {"a<lt>b", {Key('a', 0x1E), Key('<', 0x33), Key('b', 0x30)}},
          {"#~`", {Key('#', 0x04), Key('~', 0x29), Key('`', 0x29)}},
      },
      false);
}

// Characters outside ASCII become their CP437 code with scan code 0. Both ß and β give 0xE1, and ☺
// gives the control code 0x01.
TEST(KeyScriptTest, Utf8CharactersAreTypedAsCp437) {
  ExpectParses(
      {
          {"░", {Key(0xB0, 0)}},
          {"é", {Key(0x82, 0)}},
          {"Ç", {Key(0x80, 0)}},
          {"█▀", {Key(0xDB, 0), Key(0xDF, 0)}},
          {"ß", {Key(0xE1, 0)}},
          {"β", {Key(0xE1, 0)}},  // an accepted alternative spelling
          {"☺", {Key(0x01, 0)}},  // a glyph of a control code, typed with Alt and the keypad
          {"aé<Enter>", {Key('a', 0x1E), Key(0x82, 0), Key(0x0D, 0x1C)}},
      },
      false);
}

// Milliseconds take leading zeros ("007" gives 7) and go up to 1,000,000,000. <at N> makes no step
// of its own: it sets at_ms on the next key only, whether plain, named, hex or UTF-8, so in "<At
// 20><0x41>y" the y stays untimed. A checkpoint's argument runs from after the single space to the
// first '>', spaces and UTF-8 included, which is why "<Mark a>b>" gives the label "a" and then
// types b and >.
TEST(KeyScriptTest, WaitsAtKeysAndCheckpoints) {
  ExpectParses(
      {
          {"<wait 100>", {Wait(100)}},
          {"<WAIT 0>", {Wait(0)}},
          {"<wait 1000000000>", {Wait(1'000'000'000)}},
          {"<wait 007>", {Wait(7)}},
          {"a<wait 250>b", {Key('a', 0x1E), Wait(250), Key('b', 0x30)}},
          {"<at 500>x", {Key('x', 0x2D, 500)}},
          {"<at 0><Esc>", {Key(0x1B, 0x01, 0)}},
          {"<At 20><0x41>y", {Key(0x41, 0, 20), Key('y', 0x15)}},
          {"<at 10>é", {Key(0x82, 0, 10)}},
          {"<shot title.png>", {Shot("title.png")}},
          {"<SHOT out/a b.png>", {Shot("out/a b.png")}},
          {"<dump screen.txt>", {Dump("screen.txt")}},
          {"<vram text.bin>", {Vram("text.bin")}},
          {"<mark menu shown>", {Mark("menu shown")}},
          {"<mark ░ é>", {Mark("░ é")}},
          {"<Mark a>b>", {Mark("a"), Key('b', 0x30), Key('>', 0x34)}},
          {"<wait 10><shot a.png><at 30>q<dump b.txt>",
           {Wait(10), Shot("a.png"), Key('q', 0x10, 30), Dump("b.txt")}},
      },
      false);
}

// With from_file, \n and \r\n are dropped. A line whose first byte is '#' is skipped to its end
// unchecked, even with control bytes, invalid UTF-8 or an unclosed '<'. A '#' anywhere else, even
// after a leading space, is typed. A pending <at> carries over line breaks and comment lines to
// the next key.
TEST(KeyScriptTest, FilesIgnoreLineBreaksAndComments) {
  ExpectParses(
      {
          {"ab\ncd\n", {Key('a', 0x1E), Key('b', 0x30), Key('c', 0x2E), Key('d', 0x20)}},
          {"ab\r\ncd", {Key('a', 0x1E), Key('b', 0x30), Key('c', 0x2E), Key('d', 0x20)}},
          {"# a comment <Foo>\n<Enter>\n", {Key(0x0D, 0x1C)}},
          {"#\n\n\n", {}},
          {"a\n#\tcomment: \x01 \xFF <Foo\nb", {Key('a', 0x1E), Key('b', 0x30)}},
          {"x #y\n #z",
           {Key('x', 0x2D), Key(' ', 0x39), Key('#', 0x04), Key('y', 0x15), Key(' ', 0x39),
            Key('#', 0x04), Key('z', 0x2C)}},  // not comments
          {"<at 100>\n# the key comes next\n<Enter>", {Key(0x0D, 0x1C, 100)}},
          {"<wait 5>\r\n<shot x.png>\r\n", {Wait(5), Shot("x.png")}},
      },
      true);
}

// The steps are held compactly: never more bytes than the text, one byte for a plain key, and
// arguments of any length come back whole.
TEST(KeyScriptTest, StepsTakeNoMoreBytesThanTheirText) {
  // 200 is below 256 and 20,000 is above it, so labels of both sizes must come back whole.
  const std::string long_label(200, 'x');
  const std::string longer_label(20'000, 'y');
  const std::vector<GoodCase> cases = {
      {"hello", {Key('h', 0x23), Key('e', 0x12), Key('l', 0x26), Key('l', 0x26), Key('o', 0x18)}},
      {"<lt><Space>░", {Key('<', 0x33), Key(' ', 0x39), Key(0xB0, 0)}},
      {"<at 0>a<at 4294967>b", {Key('a', 0x1E, 0), Key('b', 0x30, 4'294'967)}},
      {"<wait 0><wait 1000000000>", {Wait(0), Wait(1'000'000'000)}},
      {"<Enter><Ctrl-M><0x0D><F1><0x00>",
       {Key(0x0D, 0x1C), Key(0x0D, 0x32), Key(0x0D, 0), Key(0, 0x3B), Key(0, 0)}},
      {"<mark " + long_label + "><shot " + longer_label + ">",
       {Mark(long_label), Shot(longer_label)}},
      {"<dump a.txt><vram b.bin>", {Dump("a.txt"), Vram("b.bin")}},
  };
  // Checks the steps first, then that bytes() never exceeds the script's length, e.g. "hello" is
  // held in at most 5 bytes.
  ExpectParses(cases, false);
  for (const GoodCase& c : cases) {
    const KeyScriptResult result = ParseKeyScript(c.script, false);
    ASSERT_TRUE(std::holds_alternative<KeyScript>(result));
    EXPECT_LE(std::get<KeyScript>(result).bytes(), c.script.size()) << c.script.substr(0, 40);
  }
  // 1000 'a' and a two-byte "é" make a 1002-byte script; the expected 1001 bytes mean one byte per
  // key, with the UTF-8 character held as its single CP437 byte.
  const KeyScriptResult plain = ParseKeyScript(std::string(1000, 'a') + "é", false);
  EXPECT_EQ(std::get<KeyScript>(plain).bytes(), 1001u);
}

// from_file is set per case because it changes both what is an error and how the position is
// written.
struct BadCase {
  std::string script;
  bool from_file;
  std::string message;  // the whole error message
};

// Without from_file the position is the byte offset of the '<' or the bad byte. With from_file it
// is a line and a column counted in characters, so in "é<Foo>" the column is 2 although é takes
// two bytes. An unclosed '<', even one followed by another '<' as in "<wait 1<Enter>", is reported
// at the first '<'. In files a line feed is allowed, but a lone carriage return or a tab is not.
TEST(KeyScriptTest, MalformedScriptsAreErrors) {
  // The hint is added only when a raw control character stands outside angle brackets; the tab
  // inside "<wait\t1>" gets no hint.
  const std::string kByName = "write keys by name, e.g. <Enter>";
  const std::vector<BadCase> cases = {
      {"abc<Foo>", false, "unknown key name <Foo> at offset 3"},
      {"<F11>", false, "unknown key name <F11> at offset 0"},
      {"<F0>", false, "unknown key name <F0> at offset 0"},
      {"<Ctrl-1>", false, "unknown key name <Ctrl-1> at offset 0"},
      {"<Ctrl-AB>", false, "unknown key name <Ctrl-AB> at offset 0"},
      {"<0x4>", false, "unknown key name <0x4> at offset 0"},
      {"<0x4G>", false, "unknown key name <0x4G> at offset 0"},
      {"<0x123>", false, "unknown key name <0x123> at offset 0"},
      {"<Page Up>", false, "unknown key name <Page Up> at offset 0"},
      {"<Enter 2>", false, "unexpected argument in <Enter 2> at offset 0"},
      {"<>", false, "empty <> at offset 0"},
      {"ab<", false, "\"<\" without \">\" at offset 2; type \"<\" as <lt>"},
      {"<wait 100", false, "\"<\" without \">\" at offset 0; type \"<\" as <lt>"},
      {"<wait 1<Enter>", false, "\"<\" without \">\" at offset 0; type \"<\" as <lt>"},
      {"<wait>", false, "<wait> needs milliseconds at offset 0"},
      {"<wait >", false, "<wait> needs milliseconds at offset 0"},
      {"<wait  100>", false, "more than one space after the name in <wait  100> at offset 0"},
      {"<wait -1>", false, "bad milliseconds in <wait -1> at offset 0"},
      {"<wait +1>", false, "bad milliseconds in <wait +1> at offset 0"},
      {"<wait 1.5>", false, "bad milliseconds in <wait 1.5> at offset 0"},
      {"<wait 10 >", false, "bad milliseconds in <wait 10 > at offset 0"},
      {"<wait ten>", false, "bad milliseconds in <wait ten> at offset 0"},
      {"<wait 1000000001>", false,
       "milliseconds too large in <wait 1000000001> at offset 0; at most 1000000000"},
      {"<wait 99999999999999999999999>", false,
       "milliseconds too large in <wait 99999999999999999999999> at offset 0; at most 1000000000"},
      {"<waitx 1>", false, "unknown key name <waitx 1> at offset 0"},
      {"<wait\t1>", false, "raw control character 0x09 (tab) at offset 5"},
      {"<at>", false, "<at> needs milliseconds at offset 0"},
      {"<at x>a", false, "bad milliseconds in <at x> at offset 0"},
      {"<at 10>", false, "<at 10> not followed by a key at offset 0"},
      {"a<at 10><wait 5>b", false, "<at 10> not followed by a key at offset 1"},
      {"<at 10><shot a.png>b", false, "<at 10> not followed by a key at offset 0"},
      {"<at 10><at 20>b", false, "<at 10> not followed by a key at offset 0"},
      {"<shot>", false, "<shot> needs a file name at offset 0"},
      {"<dump >", false, "<dump> needs a file name at offset 0"},
      {"<vram  x>", false, "more than one space after the name in <vram  x> at offset 0"},
      {"<mark>", false, "<mark> needs a label at offset 0"},
      {"<mark a<lt>b>", false, "\"<\" without \">\" at offset 0; type \"<\" as <lt>"},
      {"a\nb", false, "raw control character 0x0A (line feed) at offset 1; " + kByName},
      {"a\r", false, "raw control character 0x0D (carriage return) at offset 1; " + kByName},
      {"\t", false, "raw control character 0x09 (tab) at offset 0; " + kByName},
      {"x\x7F", false, "raw control character 0x7F (delete) at offset 1; " + kByName},
      {"\x01", false, "raw control character 0x01 at offset 0; " + kByName},
      {"ab\xFF", false, "invalid UTF-8 byte 0xFF at offset 2"},
      {"\xC3", false, "invalid UTF-8 byte 0xC3 at offset 0"},
      {"\xC3(", false, "invalid UTF-8 byte 0xC3 at offset 0"},
      {"\x80", false, "invalid UTF-8 byte 0x80 at offset 0"},
      {"\xC1\x81", false, "invalid UTF-8 byte 0xC1 at offset 0"},      // overlong 'A'
      {"\xED\xA0\x80", false, "invalid UTF-8 byte 0xED at offset 0"},  // a surrogate
      {"<shot \xFF.png>", false, "invalid UTF-8 byte 0xFF at offset 6"},
      {"a€", false, "U+20AC \"€\" has no CP437 code at offset 1"},
      {"😀", false, "U+1F600 \"😀\" has no CP437 code at offset 0"},
      {"ab\n<Foo>", true, "unknown key name <Foo> at line 2, column 1"},
      {"é<Foo>", true, "unknown key name <Foo> at line 1, column 2"},
      {"# comment\nab\r\ncd<Esc\n>", true,
       "\"<\" without \">\" at line 3, column 3; type \"<\" as <lt>"},
      {"<wait 1\n00>", true, "\"<\" without \">\" at line 1, column 1; type \"<\" as <lt>"},
      {"a\rb", true,
       "raw control character 0x0D (carriage return) at line 1, column 2; " + kByName},
      {"a\r", true, "raw control character 0x0D (carriage return) at line 1, column 2; " + kByName},
      {"a\tb", true, "raw control character 0x09 (tab) at line 1, column 2; " + kByName},
      {"x\n <at 5>\n", true, "<at 5> not followed by a key at line 2, column 2"},
      {"<at 5>\n<wait 1>a", true, "<at 5> not followed by a key at line 1, column 1"},
  };
  // ASSERT_NE leaves the whole test at the first script that parses, because a null error has no
  // message to compare.
  for (const BadCase& c : cases) {
    SCOPED_TRACE("script: \"" + c.script + "\"" + (c.from_file ? " (file)" : ""));
    const KeyScriptResult result = ParseKeyScript(c.script, c.from_file);
    const auto* error = std::get_if<KeyScriptError>(&result);
    ASSERT_NE(error, nullptr) << "parsed without error";
    EXPECT_EQ(error->message, c.message);
  }
}

struct CharacterCase {
  uint8_t character;
  uint8_t scan_code;
};

// Upper and lower case share a key, and each shifted symbol uses its base key. The control codes
// come from keys too: \r from Enter 0x1C, \t from Tab, \b and 0x7F from Backspace 0x0E, 0x1B from
// Esc, and letter codes from their letter (0x01 from A 0x1E, 0x0A from J 0x24). 0x00 comes from 2,
// 0x1C from backslash, 0x1D from ], 0x1E from 6 and 0x1F from -. Bytes from 0x80 up have no key
// and get scan code 0.
TEST(KeyForCharacterTest, UsLayout) {
  const std::vector<CharacterCase> cases = {
      {'a', 0x1E},  {'A', 0x1E},  {'q', 0x10},  {'Z', 0x2C},  {'m', 0x32},  {'1', 0x02},
      {'!', 0x02},  {'2', 0x03},  {'@', 0x03},  {'0', 0x0B},  {')', 0x0B},  {'-', 0x0C},
      {'_', 0x0C},  {'=', 0x0D},  {'+', 0x0D},  {'[', 0x1A},  {'{', 0x1A},  {']', 0x1B},
      {'}', 0x1B},  {';', 0x27},  {':', 0x27},  {'\'', 0x28}, {'"', 0x28},  {'`', 0x29},
      {'~', 0x29},  {'\\', 0x2B}, {'|', 0x2B},  {',', 0x33},  {'<', 0x33},  {'.', 0x34},
      {'>', 0x34},  {'/', 0x35},  {'?', 0x35},  {' ', 0x39},  {'\r', 0x1C}, {'\t', 0x0F},
      {'\b', 0x0E}, {0x1B, 0x01}, {0x01, 0x1E}, {0x0A, 0x24}, {0x1A, 0x2C}, {0x00, 0x03},
      {0x1C, 0x2B}, {0x1D, 0x1B}, {0x1E, 0x07}, {0x1F, 0x0C}, {0x7F, 0x0E}, {0x80, 0x00},
      {0xB0, 0x00}, {0xFF, 0x00},
  };
  for (const CharacterCase& c : cases) {
    SCOPED_TRACE("character 0x" + std::to_string(c.character));
    EXPECT_EQ(KeyForCharacter(c.character), (KeyStroke{c.character, c.scan_code}));
  }
}

TEST(KeyForCharacterTest, ControlCodesOfLettersComeFromTheirLetterKeys) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    SCOPED_TRACE(std::string("letter ") + letter);
    const auto code = static_cast<uint8_t>(letter - 'A' + 1);
    const uint8_t letter_scan_code = KeyForCharacter(static_cast<uint8_t>(letter)).scan_code;
    // Backspace, Tab and Enter type 0x08, 0x09 and 0x0D themselves.
    if (letter != 'H' && letter != 'I' && letter != 'M') {
      EXPECT_EQ(KeyForCharacter(code).scan_code, letter_scan_code);
    }
    const KeyScriptResult result = ParseKeyScript(std::string("<Ctrl-") + letter + ">", false);
    ASSERT_TRUE(std::holds_alternative<KeyScript>(result));
    EXPECT_EQ(std::get<KeyScript>(result).Steps(), Steps{Key(code, letter_scan_code)});
  }
}

// Covers 0x20 to 0x7E. '<' still needs a scan code, but a lone '<' is an unclosed-bracket error
// when parsed, so its parse check is skipped.
TEST(KeyForCharacterTest, EveryPrintableCharacterHasAKeyAndIsTypedAsItStands) {
  for (int ch = 0x20; ch < 0x7F; ++ch) {
    SCOPED_TRACE("character " + std::string(1, static_cast<char>(ch)));
    const auto character = static_cast<uint8_t>(ch);
    EXPECT_NE(KeyForCharacter(character).scan_code, 0);
    if (ch == '<') continue;
    const KeyScriptResult result = ParseKeyScript(std::string(1, static_cast<char>(ch)), false);
    ASSERT_TRUE(std::holds_alternative<KeyScript>(result));
    EXPECT_EQ(std::get<KeyScript>(result).Steps(),
              Steps{Key(character, KeyForCharacter(character).scan_code)});
  }
}

}  // namespace
}  // namespace pc

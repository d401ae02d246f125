// appgen's application file: which lines each answer and position code bring, the banner's shape,
// the name taken from the abbreviation, and the run-time errors of a file that cannot be made.
// (The e2e test checks whole files byte for byte.)
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "appgen/appgen.h"
#include "appgen/credits.h"
#include "tests/machine_fixture.h"
#include "tests/scratch_directory.h"

namespace {

using testing_support::MachineTest;
using testing_support::ScratchDirectory;

// Each test boots a machine whose drive root at index 2 and host working directory are both the
// scratch directory, so the file WriteApplication makes lands where Write and the tests can list
// and read it.
class AppgenFileTest : public MachineTest {
 protected:
  // The DosSetup is filled before Boot, which is given it. The program is reset after Boot, so
  // every test starts from empty answers.
  void SetUp() override {
    dos_.drive_roots[2] = scratch_.path().string();
    dos_.host_working_directory = scratch_.path().string();
    Boot("", &dos_);
    appgen::Program() = appgen::Appgen{};
    // General(3) is the abbreviation the file name is built from. "XY" gives "XY-zul.app", which
    // the read-only test relies on.
    Answers().General(3) = std::string_view("XY");
  }

  appgen::AnswerStore& Answers() { return appgen::Program().answers; }

  // Writes the file for code and returns its lines (split at CR LF; the file must end in one).
  std::vector<std::string> Write(uint8_t code) {
    // WriteApplication reads position_code to choose the position line and sections, so it must be
    // set first.
    appgen::Program().position_code = code;
    appgen::WriteApplication();
    // DOS names match regardless of case: an older file keeps its host spelling.
    std::string name = appgen::ApplicationFileName().str();
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
      if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0) {
        name = entry.path().filename().string();
      }
    }
    const std::string text = scratch_.Read(name);
    // The ending is checked first because the split loop below drops any bytes after the last CR
    // LF.
    EXPECT_TRUE(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n");
    std::vector<std::string> lines;
    size_t start = 0;
    // Each CR LF closes a line and start skips its two bytes. Example: "a\r\n\r\n" gives {"a",
    // ""}.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    // Once the loop ends, start equals the size only when nothing follows the last CR LF. An empty
    // file gives no lines and start 0, so it also passes here.
    EXPECT_EQ(start, text.size()) << "bytes after the last CR LF";
    return lines;
  }

  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Index of the first line equal to text, or -1.
  static int Find(const std::vector<std::string>& lines, const std::string& text) {
    const auto it = std::find(lines.begin(), lines.end(), text);
    // Returns -1 when the line is absent. The ordering test turns that into a failure, since -1 is
    // never greater than its starting -1.
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
  }
  // The caller keeps from + n within lines.size(); no bounds are checked here.
  static std::vector<std::string> Slice(const std::vector<std::string>& lines, int from, int n) {
    return {lines.begin() + from, lines.begin() + from + n};
  }

  ScratchDirectory scratch_;
  pc::DosSetup dos_;
};

// These are the section banners compared byte for byte, including the high byte at their start.
const std::string kAnsiHeader =
    "-+\xF6+-  a n s i    a r t i s t    i n f o r m a t i o n ,.. .  .   .    .";
const std::string kAsciiHeader =
    "-+\xF6+-  a s c i i    a r t i s t    i n f o r m a t i o n ,.. .  .   .    .";
const std::string kVgaHeader =
    "-+\xF6+-  v g a    a r t i s t    i n f o r m a t i o n ,.. .  .   .    .";
const std::string kModderHeader =
    "-+\xF6+-  m o d d e r    i n f o r m a t i o n ,.. .  .   .    .";
const std::string kMusicianHeader =
    "-+\xF6+-  m u s i c i a n    i n f o r m a t i o n ,.. .  .   .    .";

// Codes 1 to 5 each bring one section. Codes 6 to 9 combine the artist kinds, with the position
// line joining them by "/".
TEST_F(AppgenFileTest, ThePositionLineAndTheSectionsFollowTheCode) {
  Answers().Shared(5) = std::string_view("Renegade");
  // Shared(5) and Shared(6) fill the modder's and musician's position lines. The artist kinds show
  // a fixed word instead.
  Answers().Shared(6) = std::string_view("s3m");
  struct Case {
    uint8_t code;
    std::string position;
    std::vector<std::string> sections;  // in file order
  };
  const Case cases[] = {
      {1, "[ ARTIST: ansi ]", {kAnsiHeader}},
      {2, "[ ARTIST: ascii ]", {kAsciiHeader}},
      {3, "[ ARTIST: vga ]", {kVgaHeader}},
      {4, "[ MODDER: Renegade ]", {kModderHeader}},
      {5, "[ MUSICIAN: s3m ]", {kMusicianHeader}},
      {6, "[ ARTIST: ansi/ascii ]", {kAnsiHeader, kAsciiHeader}},
      {7, "[ ARTIST: ansi/vga ]", {kAnsiHeader, kVgaHeader}},
      {8, "[ ARTIST: ascii/vga ]", {kAsciiHeader, kVgaHeader}},
      {9, "[ ARTIST: ansi/ascii/vga ]", {kAnsiHeader, kAsciiHeader, kVgaHeader}},
  };
  // Every section banner, so that a section the code does not bring can be proven absent.
  const std::string all[] = {kAnsiHeader, kAsciiHeader, kVgaHeader, kModderHeader, kMusicianHeader};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    const std::vector<std::string> lines = Write(c.code);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], c.position);
    // Each listed banner must be found after the one before it. A missing banner gives -1, which
    // fails the first comparison.
    int previous = -1;
    for (const std::string& header : c.sections) {
      const int at = Find(lines, header);
      EXPECT_GT(at, previous) << header;
      previous = at;
    }
    for (const std::string& header : all) {
      // Only banners outside the case's own list must be missing.
      if (std::find(c.sections.begin(), c.sections.end(), header) == c.sections.end()) {
        EXPECT_FALSE(Has(lines, header)) << header;
      }
    }
  }
}

TEST_F(AppgenFileTest, TheBannerHasItsLogoCreditsAndDots) {
  const std::vector<std::string> lines = Write(1);
  ASSERT_GE(lines.size(), 30u);
  EXPECT_EQ(lines[2], "");
  // Lines 4-25: the logo, its three words spelled out on top, none wider than 78.
  for (int i = 3; i < 25; ++i) EXPECT_LE(lines[static_cast<size_t>(i)].size(), 78u) << i + 1;
  EXPECT_NE(lines[3].find("z e r o"), std::string::npos);
  EXPECT_NE(lines[4].find("u n d e r g r o u n d"), std::string::npos);
  EXPECT_NE(lines[5].find("l i g h t w o r k s"), std::string::npos);
  EXPECT_EQ(lines[25], "      a p p l i c a t i o n    g e n a r a t o r    v2x              .");
  // The coder's credit: two dots, "by", a spaced handle, the closing dot in column 62.
  EXPECT_EQ(lines[26].size(), 62u);
  EXPECT_EQ(lines[26].back(), '.');
  EXPECT_NE(lines[26].find(".. by "), std::string::npos);
  // Here 73 blanks and the dot make a line of 74 characters.
  EXPECT_EQ(lines[27], std::string(73, ' ') + ".");
  EXPECT_EQ(lines[28], "");
  EXPECT_EQ(lines[29], "-+\xF6+-  g e n e r a l   i n f o r m a t i o n ,.. .  .   .    .");
  // The end: the separator and the footer.
  const size_t n = lines.size();
  // The separator is 2 + 74 + 3 = 79 bytes. The footer below it is 78.
  EXPECT_EQ(lines[n - 2], "\xC4-" + std::string(74, '\xC4') + "-\xC4\xC4");
  EXPECT_EQ(lines[n - 1].size(), 78u);
  // rfind at position 0 returns 0 only when the line starts with that text.
  EXPECT_EQ(lines[n - 1].rfind(" +zUl Application Generator v2x", 0), 0u);
  EXPECT_EQ(lines[n - 1].back(), '+');
}

TEST_F(AppgenFileTest, OptionalGeneralAnswersBringTheirLinesOnlyWhenGiven) {
  // Nothing optional answered: no webpage line, no board block, no comments.
  Answers().General(17) = std::string_view("+1 555 0199");  // a board number without a name
  Answers().General(21) = std::string_view("second");       // a second comment without a first
  std::vector<std::string> lines = Write(1);
  int email = Find(lines, "    Email Address: ");
  ASSERT_GE(email, 0);
  EXPECT_EQ(Slice(lines, email, 3),
            (std::vector<std::string>{"    Email Address: ", "", "     Years BBSing: "}));
  int past = Find(lines, "  Past Affiliates: ");
  ASSERT_GE(past, 0);
  EXPECT_EQ(Slice(lines, past, 4),
            (std::vector<std::string>{"  Past Affiliates: ", "", "", kAnsiHeader}));

  // Everything answered.
  Answers().General(11) = std::string_view("http://example.org/~xy");
  Answers().General(16) = std::string_view("the dark side");
  Answers().General(18) = std::string_view("Renegade");
  Answers().General(19) = std::string_view("ansi");
  Answers().General(20) = std::string_view("first");
  lines = Write(1);
  email = Find(lines, "    Email Address: ");
  // With an answer, the webpage line sits right after the email line.
  EXPECT_EQ(lines[static_cast<size_t>(email + 1)], "     Home Webpage: http://example.org/~xy");
  past = Find(lines, "  Past Affiliates: ");
  // The board block follows one blank line. The second comment line is labelled only by ": ",
  // aligned under "Comments".
  EXPECT_EQ(
      Slice(lines, past, 11),
      (std::vector<std::string>{"  Past Affiliates: ", "", "       Board Name: the dark side",
                                "     Board Number: +1 555 0199", "     BBS Software: Renegade",
                                "  Board Specialty: ansi", "", "         Comments: first",
                                "                 : second", "", ""}));
}

TEST_F(AppgenFileTest, PositionCommentsAndTheModdersSecondLineAreWrittenWhenGiven) {
  // A second comment line without a first stands alone, without "   Comments:".
  Answers().Shared(10) = std::string_view("only the second");
  std::vector<std::string> lines = Write(4);
  int mods = Find(lines, "   Describe some of your best BBS mods you've done in tha past:");
  ASSERT_GE(mods, 0);
  // The four-space line is written even though nothing was answered for it. Only "    only the
  // second" follows.
  EXPECT_EQ(Slice(lines, mods, 5),
            (std::vector<std::string>{
                "   Describe some of your best BBS mods you've done in tha past:", "    ",
                "    only the second", "", ""}));

  Answers().Shared(8) = std::string_view("more mods");
  Answers().Shared(9) = std::string_view("the first");
  lines = Write(4);
  mods = Find(lines, "   Describe some of your best BBS mods you've done in tha past:");
  // With a first comment, a "   Comments:" heading comes before both comment lines. The mods
  // answer takes the line after the four-space one.
  EXPECT_EQ(Slice(lines, mods, 8),
            (std::vector<std::string>{
                "   Describe some of your best BBS mods you've done in tha past:", "    ",
                "    more mods", "", "   Comments:", "    the first", "    only the second", ""}));
}

TEST_F(AppgenFileTest, AnswersAreWrittenExactlyAsTyped) {
  // Control bytes, a tab, escape, high bytes and path characters are all written without change or
  // filtering.
  const std::string odd = std::string("\x01\x02 tab\there \x1B\xFA\xDB\xB0 ") + "..\\x/y:*?";
  Answers().General(1) = std::string_view(odd);
  Answers().Shared(7) = std::string_view(odd);
  const std::vector<std::string> lines = Write(1);
  EXPECT_TRUE(Has(lines, "           Handle: " + odd));
  // With code 1, Shared(7) appears as its own line, indented by four spaces.
  EXPECT_TRUE(Has(lines, "    " + odd));
}

TEST_F(AppgenFileTest, TheFileIsNamedAfterTheAbbreviationAndReplacesAnOldOne) {
  scratch_.Write("X-ZUL.APP", "an older application\r\n");
  Answers().General(3) = std::string_view("X");
  const std::vector<std::string> lines = Write(2);
  // The name is the abbreviation followed by "-zul.app".
  EXPECT_EQ(appgen::ApplicationFileName(), std::string_view("X-zul.app"));
  EXPECT_TRUE(Has(lines,
                  "   ..., this file [X-zul.app] can be sent to any of tha council members "
                  "or"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"X-ZUL.APP"});
  // Position line of code 2, proving the read content is the new file, not the old text.
  EXPECT_EQ(lines[1], "[ ARTIST: ascii ]");
}

// An abbreviation DOS refuses in a name ends the program with the run-time error report; no file
// is made, here or anywhere else.
TEST_F(AppgenFileTest, AnAbbreviationDosRefusesIsARunTimeErrorAndMakesNoFile) {
  // The directory "A" makes "A\\" and "A/" name a place inside an existing directory. The
  // recursive count below therefore also checks that nothing was made in it.
  scratch_.MakeDirectory("A");
  for (const char* abbreviation : {"A\\", "A/", "C:", "*", "?", "\x01", "a>"}) {
    SCOPED_TRACE(abbreviation);
    Answers().General(3) = std::string_view(abbreviation);
    appgen::Program().position_code = 1;
    const testing_support::RunResult result = Run([] { appgen::WriteApplication(); });
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.end.cause, pc::ProgramEnd::Cause::kRunError);
    // Every refused abbreviation ends with run-time error 3.
    EXPECT_EQ(result.end.code, 3);
    size_t files = 0;
    // Only regular files are counted, so the directory "A" itself does not count.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.path())) {
      files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 0u);
  }
}

TEST_F(AppgenFileTest, AReadOnlyFileOfThatNameIsARunTimeErrorAndStaysAsItWas) {
  // The upper-case name is the one the program opens for "XY", since DOS names match regardless of
  // case.
  const auto path = scratch_.Write("XY-ZUL.APP", "kept\r\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  appgen::Program().position_code = 1;
  const testing_support::RunResult result = Run([] { appgen::WriteApplication(); });
  ASSERT_TRUE(result.ended);
  // Opening a read-only file for writing ends with run-time error 5, and the content read back
  // shows it was not truncated.
  EXPECT_EQ(result.end.code, 5);
  EXPECT_EQ(scratch_.Read("XY-ZUL.APP"), "kept\r\n");
}

}  // namespace

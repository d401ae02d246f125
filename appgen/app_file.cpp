// The application file the applicant sends to the group: a banner with the position, one section
// per topic with right-aligned labels, where to send it, and the footer. CP437, CR LF lines, no
// end mark; answers are written exactly as typed. Any failing file operation ends the program
// with the runtime's error report.
#include <string>
#include <string_view>

#include "appgen/appgen.h"
#include "appgen/credits.h"

namespace appgen {
namespace {

// A label and the answer slot written after it.
struct AnswerLine {
  // Each label is right-aligned to 19 characters ending in ": ". For example, "           Handle:
  // " is 11 spaces plus 8 characters, so every answer starts in column 20.
  std::string_view label;
  // The slot is 1-based and goes to the accessor of the store in use. AnswerStore uses at(), so a
  // slot of 0 or past the store's size throws.
  int slot;
};

// Slot 3, the abbreviation, also names the file and appears in the notes section.
constexpr AnswerLine kIdentityLines[] = {
    {"           Handle: ", 1},
    {"         IRC Nick: ", 2},
    {"     Abbreviation: ", 3},
};
constexpr AnswerLine kPersonLines[] = {
    {"        Real Name: ", 4}, {"     Voice Number: ", 5}, {"      Data Number: ", 6},
    {"      City, State: ", 7}, {"          Country: ", 8}, {"              Age: ", 9},
};
// These four lines are written only when slot 16, the board name, is not empty.
constexpr AnswerLine kBoardLines[] = {
    {"       Board Name: ", 16},
    {"     Board Number: ", 17},
    {"     BBS Software: ", 18},
    {"  Board Specialty: ", 19},
};

// One position section: its header, the right-aligned lines, then up to three questions answered
// on a line of their own, and where its two comment lines are.
struct PositionSection {
  std::string_view header;
  // There is room for six lines, but only the first line_count are written.
  AnswerLine lines[6];
  int line_count;
  // Only the first long_count entries are written.
  AnswerLine long_lines[3];  // label on its own line, the answer indented below
  int long_count;
  // Comment slots are read through the same accessor as the section's other answers.
  int comment_1;
  int comment_2;
};

// The ansi section uses shared slots 1 to 6 for its lines, 7 and 8 for its long questions, and 9
// and 10 for comments: all ten shared slots.
constexpr PositionSection kAnsiSection = {
    "-+\xF6+-  a n s i    a r t i s t    i n f o r m a t i o n ,.. .  .   .    .",
    {{"                 Years you've been drawing ansi: ", 1},
     {"                    Biggest ansi in line length: ", 2},
     {"                           Total works produced: ", 3},
     {"               Average time to complete an ansi: ", 4},
     {"               How much can you produce monthly: ", 5},
     {"            Best drawing mode [80x25,80x50,etc]: ", 6}},
    6,
    {{"   Your specialty [i.e. logos, login, etc.]:", 7}, {"   Your favorite ansi artists:", 8}},
    2,
    9,
    10};

// The ascii section has 4 lines, 3 long questions and comments 8 and 9, which fill exactly the
// nine ascii slots.
constexpr PositionSection kAsciiSection = {
    "-+\xF6+-  a s c i i    a r t i s t    i n f o r m a t i o n ,.. .  .   .    .",
    {{"                Years you've been drawing ascii: ", 1},
     {"                           Total works produced: ", 2},
     {"              Average time to complete an ascii: ", 3},
     {"               How much can you produce monthly: ", 4}},
    4,
    {{"   Your style [i.e. newschool, oldschool]:", 5},
     {"   Your specialty [i.e. logos, login, etc.]:", 6},
     {"   Your favorite ascii artists:", 7}},
    3,
    8,
    9};

// The vga section has 6 lines, 2 long questions and comments 9 and 10, which fill exactly the ten
// vga slots.
constexpr PositionSection kVgaSection = {
    "-+\xF6+-  v g a    a r t i s t    i n f o r m a t i o n ,.. .  .   .    .",
    {{"                  Years you've been drawing vga: ", 1},
     {"                           Total works produced: ", 2},
     {"                 Average time to complete a vga: ", 3},
     {"               How much can you produce monthly: ", 4},
     {"            Best drawing mode [640x480,320x200]: ", 5},
     {"                  Preferred vga drawing program: ", 6}},
    6,
    {{"   Your specialty [i.e. freehand, rendered, scanned, etc]:", 7},
     {"   Your favorite VGA artists:", 8}},
    2,
    9,
    10};

// The musician section reads the same shared slots as the ansi one. Slot 6 (music format) is also
// what PositionText puts in the banner.
constexpr PositionSection kMusicianSection = {
    "-+\xF6+-  m u s i c i a n    i n f o r m a t i o n ,.. .  .   .    .",
    {{"                           Years tracking music: ", 1},
     {"                          Longest song duration: ", 2},
     {"                           Total songs composed: ", 3},
     {"                Average time to complete a song: ", 4},
     {"               How much can you produce monthly: ", 5},
     {"              Music format [eg s3m,mod,mtm,etc]: ", 6}},
    6,
    {{"   Your music style [i.e. rave,demo,house,etc.]:", 7},
     {"   Your favorite computer musicians:", 8}},
    2,
    9,
    10};

// The modder section is written by hand: its mods answer may take a second line.
constexpr std::string_view kModderHeader =
    "-+\xF6+-  m o d d e r    i n f o r m a t i o n ,.. .  .   .    .";
// The modder's slots 1 to 5 are followed by 6 for the style, 7 and 8 for the mods, and 9 and 10
// for comments.
constexpr AnswerLine kModderLines[] = {
    {"                      Years you've been modding: ", 1},
    {"                            Total mods produced: ", 2},
    {"                 Average time to complete a mod: ", 3},
    {"               How much can you produce monthly: ", 4},
    {"               BBS software(s) you can mod best: ", 5},
};

constexpr std::string_view kGeneralHeader =
    "-+\xF6+-  g e n e r a l   i n f o r m a t i o n ,.. .  .   .    .";
constexpr std::string_view kNotesHeader = "-+\xF6+-  n o t e s  ,.. .  .   .    .";
// The assert pins this line at 70 characters.
constexpr std::string_view kGeneratorLine =
    "      a p p l i c a t i o n    g e n a r a t o r    v2x              .";
static_assert(kGeneratorLine.size() == 70);
constexpr std::string_view kAnswerIndent = "    ";
// 79 characters of horizontal line with a dash near each end.
std::string Separator() {
  // 2 + 74 + 3 = 79 characters.
  return "\xC4-" + std::string(74, '\xC4') + "-\xC4\xC4";
}

// The position line's text for the chosen code.
pc::ShortString<255> PositionText(uint8_t code, const AnswerStore& answers) {
  // Modders get shared slot 5 (the BBS software) and musicians get slot 6. Artists get their kinds
  // joined by "/": code 7 gives "ARTIST: ansi/vga", code 9 gives "ansi/ascii/vga", and code 3
  // gives just "vga", since "/vga" needs ansi or ascii before it.
  pc::ShortString<255> text;
  if (IsModder(code)) {
    text = std::string_view("MODDER: ");
    text += answers.Shared(5);
  } else if (IsMusician(code)) {
    text = std::string_view("MUSICIAN: ");
    text += answers.Shared(6);
  } else {
    text = std::string_view("ARTIST: ");
    if (HasAnsi(code)) {
      text += "ansi";
    } else if (HasAscii(code)) {
      text += "ascii";
    } else if (HasVga(code)) {
      text += "vga";
    }
    if (HasAnsi(code) && HasAscii(code)) text += "/ascii";
    if ((HasAnsi(code) || HasAscii(code)) && HasVga(code)) text += "/vga";
  }
  return text;
}

// The writer only holds a reference, so it must not be used after the file it was built on is
// gone.
class ApplicationWriter {
 public:
  explicit ApplicationWriter(pc::Text& file) : file_(file) {}

  void Line(std::string_view text = {}) { pc::WriteLn(file_, text); }
  void Line(std::string_view label, std::string_view answer) {
    pc::Write(file_, label);
    pc::WriteLn(file_, answer);
  }
  void Indented(std::string_view answer) { Line(kAnswerIndent, answer); }

  // Every section ends alike: the comments, if any, then two empty lines. A second comment line
  // is written even without a first.
  void CommentBlock(std::string_view comment_1, std::string_view comment_2) {
    // When both comments are empty, only the two empty lines are written.
    if (!comment_1.empty()) {
      Line();
      Line("   Comments:");
      Indented(comment_1);
    }
    if (!comment_2.empty()) Indented(comment_2);
    Line();
    Line();
  }

 private:
  pc::Text& file_;
};

void WriteBanner(ApplicationWriter& out, const Appgen& program) {
  out.Line();
  // str() turns the short string into a std::string so it can be joined with the brackets.
  out.Line("[ " + PositionText(program.position_code, program.answers).str() + " ]");
  out.Line();
  for (std::string_view line : kFileLogo) out.Line(line);
  out.Line(kGeneratorLine);
  out.Line(kFileCoderLine);
  out.Line(std::string(73, ' ') + ".");
  out.Line();
}

void WriteGeneral(ApplicationWriter& out, const AnswerStore& answers) {
  out.Line(kGeneralHeader);
  out.Line();
  for (const AnswerLine& line : kIdentityLines) out.Line(line.label, answers.General(line.slot));
  out.Line();
  for (const AnswerLine& line : kPersonLines) out.Line(line.label, answers.General(line.slot));
  out.Line();
  out.Line("    Email Address: ", answers.General(10));
  if (!answers.General(11).empty()) out.Line("     Home Webpage: ", answers.General(11));
  out.Line();
  out.Line("     Years BBSing: ", answers.General(12));
  out.Line("    Years on Inet: ", answers.General(13));
  out.Line();
  out.Line("   Current Affilz: ", answers.General(14));
  out.Line();
  out.Line("  Past Affiliates: ", answers.General(15));
  if (!answers.General(16).empty()) {  // no board name: none of the board's lines
    out.Line();
    for (const AnswerLine& line : kBoardLines) out.Line(line.label, answers.General(line.slot));
  }
  if (!answers.General(20).empty()) {
    out.Line();
    out.Line("         Comments: ", answers.General(20));
    if (!answers.General(21).empty()) out.Line("                 : ", answers.General(21));
  }
  out.Line();
  out.Line();
}

// answer maps a slot number to the text of whichever store the section uses, so one writer serves
// all the stores.
template <typename Slots>
void WriteSection(ApplicationWriter& out, const PositionSection& section, Slots&& answer) {
  out.Line(section.header);
  out.Line();
  for (int i = 0; i < section.line_count; ++i) {
    out.Line(section.lines[i].label, answer(section.lines[i].slot));
  }
  for (int i = 0; i < section.long_count; ++i) {
    out.Line();
    out.Line(section.long_lines[i].label);
    out.Indented(answer(section.long_lines[i].slot));
  }
  out.CommentBlock(answer(section.comment_1), answer(section.comment_2));
}

// Here the second mods line (slot 8) is skipped when empty, unlike the second comment line, which
// CommentBlock writes even without a first.
void WriteModder(ApplicationWriter& out, const AnswerStore& answers) {
  out.Line(kModderHeader);
  out.Line();
  for (const AnswerLine& line : kModderLines) out.Line(line.label, answers.Shared(line.slot));
  out.Line();
  out.Line("   Moddification style(s) [i.e. litebars, matrix, etc]:");
  out.Indented(answers.Shared(6));
  out.Line();
  out.Line("   Describe some of your best BBS mods you've done in tha past:");
  out.Indented(answers.Shared(7));
  if (!answers.Shared(8).empty()) out.Indented(answers.Shared(8));
  out.CommentBlock(answers.Shared(9), answers.Shared(10));
}

void WriteNotes(ApplicationWriter& out, const AnswerStore& answers) {
  out.Line(kNotesHeader);
  out.Line();
  // This repeats the name ApplicationFileName builds, so the notes point to the file actually
  // written.
  out.Line("   ..., this file [" + answers.General(3).str() +
           "-zul.app] can be sent to any of tha council members or");
  out.Line("   ..., staff any which way you can, or via --");
  out.Line();
  for (std::string_view line : kFileContactLines) out.Line(line);
  out.Line();
  out.Line("   ..., please keep in mind to include at least 3 samples of your best work");
  out.Line("   ..., for tha position you are applying for...  .    .");
  out.Line();
  out.Line(Separator());
  out.Line(kFileFooter);
}

}  // namespace

// An abbreviation "abc" gives "abc-zul.app"; an empty one gives "-zul.app".
pc::ShortString<79> ApplicationFileName() {
  pc::ShortString<79> name = Program().answers.General(3);
  name += "-zul.app";
  return name;
}

// Sections follow the fixed order ansi, ascii, vga, modder, musician. A code writes only the ones
// it brings, between the general section and the notes.
void WriteApplication() {
  const Appgen& program = Program();
  const AnswerStore& answers = program.answers;
  const uint8_t code = program.position_code;
  pc::Text file;
  pc::Assign(file, ApplicationFileName());
  pc::Rewrite(file);
  ApplicationWriter out(file);
  WriteBanner(out, program);
  WriteGeneral(out, answers);
  // The ansi and musician sections both use this lambda, because both answer into the shared
  // slots.
  const auto shared = [&](int n) { return answers.Shared(n).view(); };
  if (HasAnsi(code)) WriteSection(out, kAnsiSection, shared);
  if (HasAscii(code))
    WriteSection(out, kAsciiSection, [&](int n) { return answers.Ascii(n).view(); });
  if (HasVga(code)) WriteSection(out, kVgaSection, [&](int n) { return answers.Vga(n).view(); });
  if (IsModder(code)) WriteModder(out, answers);
  if (IsMusician(code)) WriteSection(out, kMusicianSection, shared);
  WriteNotes(out, answers);
  // The file is closed only after the notes and footer are written.
  pc::Close(file);
}

}  // namespace appgen

// The runtime's text files for reading: characters, line ends, Ctrl-Z as the end, the errors.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/pc.h"
#include "tests/machine_fixture.h"
#include "tests/scratch_directory.h"

namespace {

using testing_support::MachineTest;
using testing_support::ScratchDirectory;

class TextInputTest : public MachineTest {
 protected:
  void BootWith(const std::string& contents) {
    scratch_.Write("art.txt", contents);
    dos_.drive_roots[2] = scratch_.path().string();
    dos_.host_working_directory = scratch_.path().string();
    Boot("", &dos_);
  }

  // The file as read: each character with '|' after it where Eoln was true before reading it,
  // and the reading stops where Eof is true.
  std::string Trace(size_t buffer_bytes = 0) {
    std::string trace;
    std::string own(buffer_bytes, '\0');
    pc::Text file;
    pc::Assign(file, "ART.TXT");
    if (buffer_bytes > 0) pc::SetTextBuf(file, own);
    pc::Reset(file);
    while (!pc::Eof(file)) {
      if (pc::Eoln(file)) trace += '|';
      char ch = 0;
      pc::Read(file, ch);
      trace += ch;
    }
    pc::Close(file);
    return trace;
  }

  ScratchDirectory scratch_;
  pc::DosSetup dos_;
};

TEST_F(TextInputTest, ReadsCharactersAndSeesLineEndsBeforeCarriageReturns) {
  struct Case {
    std::string contents;
    std::string trace;
  };
  const Case cases[] = {
      {"", ""},
      {"ab", "ab"},
      {"ab\r\ncd", "ab|\r\ncd"},
      {"a\nb", "a\nb"},  // a line feed alone is no line end
      {"ab\x1A"
       "cd",
       "ab"},  // Ctrl-Z ends the file: the SAUCE record after it is never read
      {"\x1A", ""},
      {"\r\r\n", "|\r|\r\n"},
  };
  for (const Case& c : cases) {
    BootWith(c.contents);
    EXPECT_EQ(Trace(), c.trace) << testing::PrintToString(c.contents);
  }
  // Across buffer refills, with the runtime's 128 bytes and with a buffer of the program's.
  std::string long_line(1000, 'x');
  long_line[500] = '\r';
  long_line[501] = '\n';
  std::string expected = long_line;
  expected.insert(500, "|");
  for (size_t buffer : {size_t{0}, size_t{7}, size_t{4096}}) {
    BootWith(long_line);
    EXPECT_EQ(Trace(buffer), expected) << buffer;
  }
}

TEST_F(TextInputTest, ReadStaysAtTheEndAndReadLnSkipsToTheNextLine) {
  BootWith(
      "one\r\ntwo\rthree\x1A"
      "after");
  pc::Text file;
  pc::Assign(file, "ART.TXT");
  pc::Reset(file);
  char ch = 0;
  pc::Read(file, ch);
  EXPECT_EQ(ch, 'o');
  pc::ReadLn(file);  // the rest of "one" and CR LF
  pc::Read(file, ch);
  EXPECT_EQ(ch, 't');
  pc::ReadLn(file);  // a CR without LF ends a line too
  pc::Read(file, ch);
  EXPECT_EQ(ch, 't');
  pc::ReadLn(file);  // stops before the Ctrl-Z
  EXPECT_TRUE(pc::Eof(file));
  EXPECT_TRUE(pc::Eoln(file));
  for (int i = 0; i < 3; ++i) {
    pc::Read(file, ch);
    EXPECT_EQ(ch, '\x1A');
  }
  pc::Close(file);
  EXPECT_EQ(file.handle, -1);
}

TEST_F(TextInputTest, ErrorsAreTheRuntimesOnes) {
  BootWith("x");
  Run([] {
    pc::NoIoChecks quiet;
    pc::Text file;
    pc::Assign(file, "MISSING.TXT");
    pc::Reset(file);
    EXPECT_EQ(pc::IOResult(), 2);
    EXPECT_TRUE(pc::Eof(file));  // a closed file
    EXPECT_EQ(pc::IOResult(), 103);
    pc::Assign(file, "ART.TXT");
    pc::Reset(file);
    EXPECT_EQ(pc::IOResult(), 0);
    pc::Write(file, "y");  // open for reading only
    EXPECT_EQ(pc::IOResult(), 105);
    pc::Close(file);
    EXPECT_EQ(pc::IOResult(), 0);
  });
  EXPECT_EQ(scratch_.Read("art.txt"), "x");
  // With checking on, reading a file open for writing ends the program with error 104.
  BootWith("x");
  const auto result = Run([] {
    pc::Text file;
    pc::Assign(file, "NEW.TXT");
    pc::Rewrite(file);
    char ch = 0;
    pc::Read(file, ch);
  });
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.end.code, 104);
}

}  // namespace

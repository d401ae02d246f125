// The browser core on a real directory: the scan's order and limits, the SAUCE probe, and the
// start-up and shut-down of browsing with its command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "tests/machine_fixture.h"
#include "tests/scratch_directory.h"

namespace {

using testing_support::MachineTest;
using testing_support::ScratchDirectory;

// Builds a 128-byte record: "SAUCE00", the title padded with spaces to 35, the author padded to
// 20, then zeros. The title must be at most 35 characters and the author at most 20, because the
// pad counts are computed by unsigned subtraction.
std::string Sauce(std::string_view title, std::string_view author) {
  std::string record = "SAUCE00";
  record += std::string(title).append(35 - title.size(), ' ');
  record += std::string(author).append(20 - author.size(), ' ');
  record.resize(128, '\0');
  return record;
}

class BrowserDosTest : public MachineTest {
 protected:
  // C: is the scratch directory; the run starts in start (below it) with these arguments.
  void BootIn(const std::string& start = "", const std::string& arguments = "",
              const std::string& script = "") {
    // Each boot starts from a fresh DosSetup. Slot 2 of drive_roots maps C: to the scratch
    // directory, and the host working directory becomes start below it.
    dos_ = pc::DosSetup{};
    dos_.drive_roots[2] = scratch_.path().string();
    dos_.host_working_directory = (scratch_.path() / start).string();
    pc::MachineSetup setup = testing_support::SetupWithScript(script);
    setup.dos = dos_;
    if (!arguments.empty()) setup.arguments = {arguments};
    // The old scope is released before machine_ is replaced, so it never refers to a destroyed
    // machine.
    scope_.reset();
    machine_ = std::make_unique<pc::Machine>(std::move(setup));
    scope_ = std::make_unique<pc::MachineScope>(*machine_);
    machine_->Start();
    // The browser context is global and outlives a boot. It is reset here and given the new
    // machine's current directory on the default drive as its start directory.
    browser::Context() = browser::Browsing{};
    browser::Context().start_directory = pc::GetDir(0).view();
  }

  // Collects the names of the first entry_count slots, which are the entries the scan filled.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    const browser::Browsing& b = browser::Context();
    for (int i = 0; i < b.entry_count; ++i) names.push_back(b.entry_table[i].name.str());
    return names;
  }

  ScratchDirectory scratch_;
  pc::DosSetup dos_;
};

// Names come out in upper case and sorted by bytes: directories (with "..") first, then files,
// then drives A: up to last_drive. Names starting with a dot never appear, and the slot after the
// last drive is kEmptySlot.
TEST_F(BrowserDosTest, DirectoriesThenMatchingFilesThenDrivesEachInNameOrder) {
  for (const char* name : {"b.ans", "A.ANS", "zz.txt", "readme"})
    scratch_.Write(std::string("ART/") + name, "x");
  for (const char* name : {"ART/SUB", "ART/!FIRST", "ART/0DIR", "ART/.hidden"})
    scratch_.MakeDirectory(name);
  scratch_.Write("ART/.secret.ans", "x");
  BootIn("ART");
  // last_drive 'C' limits the drive entries to A:, B: and C:.
  browser::Context().last_drive = 'C';
  browser::ScanDirectory();
  EXPECT_EQ(Names(), (std::vector<std::string>{"!FIRST", "..", "0DIR", "SUB", "A.ANS", "B.ANS",
                                               "README", "ZZ.TXT", "A:", "B:", "C:"}));
  EXPECT_EQ(browser::Context().entry_table[1].kind, browser::EntryKind::kDirectory);
  EXPECT_EQ(browser::Context().entry_table[4].kind, browser::EntryKind::kFile);
  EXPECT_EQ(browser::Context().entry_table[10].kind, browser::EntryKind::kDrive);
  EXPECT_EQ(browser::Context().entry_table[11].kind, browser::EntryKind::kEmptySlot);

  // A mask limits the files only.
  browser::Context().file_mask = std::string_view("*.ANS");
  browser::ScanDirectory();
  EXPECT_EQ(Names(), (std::vector<std::string>{"!FIRST", "..", "0DIR", "SUB", "A.ANS", "B.ANS",
                                               "A:", "B:", "C:"}));
  // A mask naming another directory lists no files, so nothing shown can be a file elsewhere.
  for (const char* mask : {"..\\*.*", "\\", "C:*.*", "..", ".", ""}) {
    browser::Context().file_mask = std::string_view(mask);
    browser::ScanDirectory();
    EXPECT_EQ(Names(), (std::vector<std::string>{"!FIRST", "..", "0DIR", "SUB", "A:", "B:", "C:"}))
        << mask;
  }
}

// Directories and files share a cap of 225. The 300 directories fill it, so FILE.ANS is dropped.
// Drives are added past the cap, giving 227 entries; a root has no "..".
TEST_F(BrowserDosTest, AtMost225DirectoriesAndFilesThenTheDrives) {
  for (int i = 0; i < 300; ++i) scratch_.MakeDirectory("D" + std::to_string(1000 + i));
  scratch_.Write("FILE.ANS", "x");
  BootIn();
  browser::Context().last_drive = 'B';
  browser::ScanDirectory();
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 227u);  // no ".." in a root; 225 directories, no file, A: and B:
  EXPECT_EQ(names[0], "D1000");
  EXPECT_EQ(names[224], "D1224");
  EXPECT_EQ(names[225], "A:");
  EXPECT_EQ(names[226], "B:");
}

// ".." takes one of the 225 places, leaving 224 files.
TEST_F(BrowserDosTest, TenThousandFilesListTheFirst225AndNamesOutsideDosGetAliases) {
  for (int i = 0; i < 10000; ++i) scratch_.Write("PACK/F" + std::to_string(10000 + i) + ".ANS", "");
  scratch_.Write("PACK/\xff\xfe bad name.ans", "x");
  scratch_.Write("PACK/Case.ans", "x");
  scratch_.Write("PACK/CASE.ANS", "x");
  BootIn("PACK");
  browser::ScanDirectory();
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 1u + 224u + 2u);  // "..", then 224 files, then A: and B:
  EXPECT_EQ(names[0], "..");
  // Each listed file must compare strictly greater than the one before it. This means the 224
  // names are sorted and distinct, even though Case.ans and CASE.ANS would collide in upper case.
  for (size_t i = 2; i < 225; ++i) EXPECT_TRUE(browser::NameGreater(names[i], names[i - 1]));
}

TEST_F(BrowserDosTest, DriveHasSizeForMappedDrivesOnly) {
  BootIn();
  // Drive letters are accepted in either case. A: exists but has no disk, D: is not mapped, and
  // '[' is the character after 'Z'.
  EXPECT_TRUE(browser::DriveHasSize('C'));
  EXPECT_TRUE(browser::DriveHasSize('c'));
  EXPECT_FALSE(browser::DriveHasSize('A'));  // no disk
  EXPECT_FALSE(browser::DriveHasSize('D'));
  EXPECT_FALSE(browser::DriveHasSize('['));
}

// Only files longer than 128 bytes are read, so a file that is exactly one record long stays
// kFile. Every probe, even of an empty file, sets sauce_probed to 1. VERSION.ANS ends in a record
// whose version reads "99", and it still counts.
TEST_F(BrowserDosTest, ProbeSauceReadsTheLast128BytesOfLongerFilesOnce) {
  const std::string record = Sauce("a title", "an author");
  struct Case {
    const char* name;
    std::string contents;
    browser::EntryKind kind;
  };
  const Case cases[] = {
      {"EXACT.ANS", record, browser::EntryKind::kFile},  // 128 bytes: not read
      {"ONEMORE.ANS", "x" + record, browser::EntryKind::kSauceFile},
      {"MID.ANS", std::string(40000 - 128, 'a') + record, browser::EntryKind::kSauceFile},
      {"BIG.ANS", std::string(70000 - 128, 'a') + record, browser::EntryKind::kSauceFile},
      {"NONE.ANS", std::string(70000, 'a'), browser::EntryKind::kFile},
      {"VERSION.ANS", "xSAUCE99" + record.substr(7), browser::EntryKind::kSauceFile},
      {"EMPTY.ANS", "", browser::EntryKind::kFile},
  };
  for (const Case& c : cases) scratch_.Write(c.name, c.contents);
  BootIn();
  for (const Case& c : cases) {
    browser::DirEntry entry;
    entry.name = std::string_view(c.name);
    entry.kind = browser::EntryKind::kFile;
    browser::ProbeSauce(entry);
    EXPECT_EQ(entry.kind, c.kind) << c.name;
    EXPECT_EQ(entry.sauce_probed, 1) << c.name;
  }
  browser::DirEntry entry;
  entry.name = std::string_view("ONEMORE.ANS");
  entry.kind = browser::EntryKind::kFile;
  browser::ProbeSauce(entry);
  // The title and author come back with their space padding intact.
  EXPECT_EQ(browser::SauceTitle(entry), "a title" + std::string(28, ' '));
  EXPECT_EQ(browser::SauceAuthor(entry), "an author" + std::string(11, ' '));

  // Tried once per scan: a file that appears later is not looked at again, nor is a gone one.
  browser::DirEntry gone;
  gone.name = std::string_view("GONE.ANS");
  gone.kind = browser::EntryKind::kFile;
  browser::ProbeSauce(gone);
  EXPECT_EQ(gone.kind, browser::EntryKind::kFile);
  scratch_.Write("GONE.ANS", "x" + record);
  browser::ProbeSauce(gone);
  EXPECT_EQ(gone.kind, browser::EntryKind::kFile);
  // The failed open leaves no I/O error pending.
  EXPECT_EQ(pc::IOResult(), 0);  // nothing left pending
}

TEST_F(BrowserDosTest, StartBrowsingTakesMaskAndDirectoryFromTheCommandLine) {
  scratch_.Write("ART/ONE.ANS", "x");
  scratch_.Write("ART/TWO.ANS", "x");
  scratch_.Write("ART/SUB/INNER.ANS", "x");
  scratch_.Write("ART/SUB/OTHER.TXT", "x");
  struct Case {
    const char* argument;
    const char* mask;
    const char* directory_after_scan;
    std::vector<std::string> names;
  };
  // A bare name without an extension becomes a mask with ".*" ("SUB" gives "SUB.*"). A trailing
  // backslash means the part before it is the directory. That directory is entered by the later
  // ScanDirectory, not by StartBrowsing, while start_directory stays C:\ART.
  const Case cases[] = {
      {"", "*.*", "C:\\ART", {"..", "SUB", "ONE.ANS", "TWO.ANS", "A:", "B:", "C:"}},
      {"*.ANS", "*.ANS", "C:\\ART", {"..", "SUB", "ONE.ANS", "TWO.ANS", "A:", "B:", "C:"}},
      {"SUB", "SUB.*", "C:\\ART", {"..", "SUB", "A:", "B:", "C:"}},
      {"SUB\\*.*", "*.*", "C:\\ART\\SUB", {"..", "INNER.ANS", "OTHER.TXT", "A:", "B:", "C:"}},
      {"SUB\\", "*.*", "C:\\ART\\SUB", {"..", "INNER.ANS", "OTHER.TXT", "A:", "B:", "C:"}},
      {"C:\\ART\\SUB\\I*", "I*.*", "C:\\ART\\SUB", {"..", "INNER.ANS", "A:", "B:", "C:"}},
      // A directory that cannot be entered: back in the start directory, only matching
      // directories listed.
      {"X:\\NONE\\*.ANS", "*.ANS", "C:\\ART", {"ONE.ANS", "TWO.ANS", "A:", "B:", "C:"}},
      {"NONE\\S*", "S*.*", "C:\\ART", {"SUB", "A:", "B:", "C:"}},
  };
  for (const Case& c : cases) {
    BootIn("ART", c.argument);
    Run([&] {
      browser::StartBrowsing(
          +[] {}, +[] {});
    });
    EXPECT_EQ(browser::Context().file_mask, c.mask) << c.argument;
    EXPECT_EQ(browser::Context().start_directory, "C:\\ART");
    EXPECT_EQ(browser::Context().last_drive, 'C');
    browser::ScanDirectory();
    EXPECT_EQ(pc::GetDir(0), c.directory_after_scan) << c.argument;
    EXPECT_EQ(Names(), c.names) << c.argument;
  }
}

// The callbacks are plain function pointers and cannot capture, so they count calls in these
// globals.
int views = 0;
int closings = 0;

// When exactly one file matches, it is viewed once and the closing callback runs once. The program
// then ends with code 0, and selected_name keeps the argument as typed.
TEST_F(BrowserDosTest, OneMatchingFileIsViewedAndTheProgramEnds) {
  scratch_.Write("ART/ONE.ANS", "x");
  scratch_.Write("ART/TWO.ANS", "x");
  for (const char* argument : {"one.ans", "O*.ANS"}) {
    BootIn("ART", argument);
    views = closings = 0;
    const auto result = Run([] {
      browser::StartBrowsing(
          +[] { ++views; }, +[] { ++closings; });
    });
    EXPECT_TRUE(result.ended) << argument;
    EXPECT_EQ(result.end.code, 0);
    EXPECT_EQ(views, 1);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(browser::Context().selected_name, argument);  // as typed
  }
  BootIn("ART", "*.ANS");  // two matches: only the mask
  views = 0;
  EXPECT_FALSE(Run([] {
                 browser::StartBrowsing(
                     +[] { ++views; }, +[] {});
               }).ended);
  EXPECT_EQ(views, 0);
}

// EndBrowsing goes back to the start directory from SUB and from video mode 0x13 to text mode 3,
// without leaving an I/O error.
TEST_F(BrowserDosTest, EndBrowsingRestoresModeDirectoryAndCursor) {
  scratch_.MakeDirectory("ART/SUB");
  BootIn("ART");
  Run([] {
    browser::StartBrowsing(
        +[] {}, +[] {});
  });
  pc::ChDir("SUB");
  pc::bios::SetVideoMode(0x13);
  browser::EndBrowsing();
  EXPECT_EQ(pc::GetDir(0), "C:\\ART");
  EXPECT_EQ(pc::bios::GetVideoMode(), 3);
  EXPECT_EQ(pc::IOResult(), 0);
}

TEST_F(BrowserDosTest, AnUnreadableDirectoryFallsBackToTheStartDirectory) {
  scratch_.Write("ART/A.ANS", "x");
  const std::filesystem::path locked = scratch_.MakeDirectory("ART/LOCKED");
  scratch_.Write("ART/LOCKED/IN.ANS", "x");
  // Mode 0 takes every permission off LOCKED for the host user. The script presses Down twice,
  // Enter on the entry, then Esc.
  chmod(locked.c_str(), 0);
  BootIn("ART", "", "<Down><Down><Enter><Esc>");
  browser::Context().last_drive = 'C';
  browser::ScanDirectory();
  // ".." sorts before "LOCKED", so index 1 is LOCKED.
  ASSERT_EQ(Names()[1], "LOCKED");
  browser::Context().list_cursor = 1;
  // Whether or not the host lets us in, the list never shows what is inside and nothing ends.
  const auto result = Run([] { browser::BrowseFiles(browser::PackviewListLayout({})); });
  EXPECT_FALSE(result.ended);
  // After Esc, selected_name is "*".
  EXPECT_EQ(browser::Context().selected_name, "*");
  for (const std::string& name : Names()) EXPECT_NE(name, "IN.ANS");
  EXPECT_EQ(pc::IOResult(), 0);
  // Permissions are restored so the scratch directory can be removed.
  chmod(locked.c_str(), 0755);
}

}  // namespace

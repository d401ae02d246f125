// The DOS layer: names, wildcards, searches, drives and directories, files, faults, and the
// runtime's I/O checking.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/entry.h"
#include "tests/machine_fixture.h"
#include "tests/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MachineTest;
using testing_support::ScratchDirectory;

// DosNamesOf takes the whole listing, because each alias depends on its siblings, and gives the
// names back in the same order. "Long File Name.ansi" would be LONGFI~1.ANS, but a real file owns
// that name, so it gets ~2 and "Long Fine.ansi" ~3. "x.y.z" keeps its last extension and drops the
// inner dot from the base.
TEST(DosNamesTest, FittingNamesKeepTheirNameAndTheRestGetAliases) {
  // In host byte order, as a directory listing gives them.
  const std::vector<std::string> host = {"ABC.ANS",        "LONGFI~1.ANS", "Long File Name.ansi",
                                         "Long Fine.ansi", "abc.ans",      "readme.txt",
                                         "x.y.z",          "\xFF\xFE.ans"};
  const std::vector<std::string> expected = {"ABC.ANS",      "LONGFI~1.ANS",
                                             "LONGFI~2.ANS",  // ~1 belongs to a real name
                                             "LONGFI~3.ANS",
                                             "ABC~1.ANS",  // the same as ABC.ANS in upper case
                                             "README.TXT",   "XY~1.Z",       "\xFF\xFE.ANS"};
  EXPECT_EQ(pc::DosNamesOf(host), expected);
}

TEST(DosNamesTest, WildcardsMatchNameAndExtensionApart) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "ABC.ANS", true},
      {"*.*", "README", true},
      {"*.ANS", "ABC.ANS", true},
      {"*.ans", "ABC.ANS", true},
      {"*.ANS", "ABC.TXT", false},
      {"*.AN", "ABC.ANS", false},
      {"A?C.*", "ABC.X", true},
      {"A?C.*", "AC.X", false},
      {"AB???.*", "AB.X", true},  // "?" also matches the padding
      {"*", "ABC", true},
      {"*", "ABC.ANS", false},                    // no dot: no extension
      {"AB*XYZ.A*", "ABQQ.ANS", true},            // "*" ends its part
      {"ABCDEFGHIJ.ANSI", "ABCDEFGH.ANS", true},  // over-long parts cut
      {"..", "..", true},
      {"*.*", "..", true},
      {"*.ANS", "..", false},
      {"", "ABC", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::MatchesFcbPattern(pc::FcbPatternOf(c.mask), c.name), c.matches)
        << c.mask << " against " << c.name;
  }
}

class DosTest : public MachineTest {
 protected:
  // Drive C: is the scratch directory, and the run starts in start (relative to it).
  void BootIn(const std::string& start = "") {
    dos_.drive_roots[2] = scratch_.path().string();
    dos_.host_working_directory = (scratch_.path() / start).string();
    Boot("", &dos_);
  }

  std::vector<std::string> Search(std::string_view mask, uint8_t attributes) {
    std::vector<std::string> names;
    pc::dos::SearchRec rec;
    for (int error = pc::dos::FindFirst(mask, attributes, rec); error == 0;
         error = pc::dos::FindNext(rec)) {
      names.push_back(rec.name.str());
    }
    return names;
  }

  // Sorted, so comparisons do not depend on the order the host lists a directory.
  std::vector<std::string> HostNames(const fs::path& directory) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDirectory scratch_;
  pc::DosSetup dos_;
};

// The tree mixes case, dot-names, a subdirectory, a FIFO, a dangling link and a directory link.
TEST_F(DosTest, SearchesAnswerWithDosAttributesInHostOrder) {
  scratch_.Write("b.ans", "b");
  scratch_.Write("A.ANS", "a");
  scratch_.Write(".hidden", "h");
  scratch_.Write("notes", "n");
  scratch_.MakeDirectory("sub");
  scratch_.MakeDirectory(".cache");
  scratch_.Write("sub/inner.ans", "i");
  mkfifo((scratch_.path() / "pipe").c_str(), 0600);
  fs::create_symlink("gone.ans", scratch_.path() / "dangling.ans");
  fs::create_directory_symlink("sub", scratch_.path() / "linked");
  BootIn();

  // The root has no "." and "..": directories and files in host byte order.
  EXPECT_EQ(Search("*.*", pc::dos::kDirectory),
            (std::vector<std::string>{"A.ANS", "B.ANS", "LINKED", "NOTES", "SUB"}));
  // Read-only still lists every plain file, because DOS always includes normal files.
  EXPECT_EQ(Search("*.*", pc::dos::kReadOnly),
            (std::vector<std::string>{"A.ANS", "B.ANS", "NOTES"}));
  // "*" has no extension part, so only the extensionless NOTES matches.
  EXPECT_EQ(Search("*", pc::dos::kReadOnly), (std::vector<std::string>{"NOTES"}));
  // Dot-names show up only as aliases, first because "." sorts before letters in host byte order.
  EXPECT_EQ(Search("*.*", pc::dos::kDirectory | pc::dos::kHidden),
            (std::vector<std::string>{"CACHE~1", "HIDDEN~1", "A.ANS", "B.ANS", "LINKED", "NOTES",
                                      "SUB"}));
  // No volume label is ever reported, and the search ends with no-more-files.
  EXPECT_EQ(Search("*.*", pc::dos::kVolumeId), std::vector<std::string>{});
  EXPECT_EQ(pc::dos::DosError(), pc::dos::kNoMoreFiles);

  // A subdirectory opens with "." and ".."; a search may name its directory.
  EXPECT_EQ(Search("SUB\\*.*", pc::dos::kDirectory),
            (std::vector<std::string>{".", "..", "INNER.ANS"}));
  // A directory link inside the drive is followed like a directory.
  EXPECT_EQ(Search("linked\\*.ANS", 0), (std::vector<std::string>{"INNER.ANS"}));
  // A missing directory in the mask gives path not found rather than no more files.
  EXPECT_EQ(Search("NONE\\*.*", pc::dos::kDirectory), std::vector<std::string>{});
  EXPECT_EQ(pc::dos::DosError(), pc::dos::kPathNotFound);
}

TEST_F(DosTest, DirectoriesAreKeptPerDriveAndDotDotGoesUpByName) {
  scratch_.MakeDirectory("art/sub");
  ScratchDirectory other;
  other.MakeDirectory("pack");
  // Slot 3 is D:.
  dos_.drive_roots[3] = other.path().string();
  BootIn("art");
  EXPECT_EQ(pc::GetDir().view(), "C:\\ART");
  // GetDir numbers drives from 1, with 0 meaning the current drive, so 3 is C:.
  EXPECT_EQ(pc::GetDir(3).view(), "C:\\ART");

  const auto moves = Run([] {
    pc::ChDir("sub");
    EXPECT_EQ(pc::GetDir().view(), "C:\\ART\\SUB");
    pc::ChDir("D:\\PACK");
    EXPECT_EQ(pc::GetDir().view(), "D:\\PACK");
    // A bare drive letter switches drive and returns to that drive's own current directory.
    pc::ChDir("C:");  // back to C:, which kept its own directory
    EXPECT_EQ(pc::GetDir().view(), "C:\\ART\\SUB");
    pc::ChDir("..\\..");
    EXPECT_EQ(pc::GetDir().view(), "C:\\");
  });
  ASSERT_FALSE(moves.ended) << pc::ExitCode() << " at line " << pc::ErrorAddr()->offset;

  struct Case {
    const char* path;
    int error;
  };
  // At the root, ".." fails with 3. A: and B: give 152, drive not ready. Q: gives 15, invalid
  // drive. A wildcard is no directory and gives 3.
  const Case failures[] = {{"..", 3},     {"NOWHERE", 3}, {"A:", 152},
                           {"B:\\", 152}, {"Q:", 15},     {"*", 3}};
  for (const Case& c : failures) {
    Run([&] {
      pc::NoIoChecks quiet;
      pc::ChDir(c.path);
    });
    // The error is read after Run returns, so it outlives the run. Each failure leaves the
    // directory where the earlier moves left it.
    EXPECT_EQ(pc::IOResult(), c.error) << c.path;
    EXPECT_EQ(pc::GetDir().view(), "C:\\") << c.path;
  }
}

TEST_F(DosTest, AnAliasLeadsBackToItsHostFile) {
  scratch_.Write("Long Name.ansi", "0123456789");
  scratch_.Write("other.ans", "x");
  BootIn();
  EXPECT_EQ(Search("*.*", 0), (std::vector<std::string>{"LONGNA~1.ANS", "OTHER.ANS"}));
  Run([] {
    pc::File file;
    pc::Assign(file, "longna~1.ans");
    pc::Reset(file);
    EXPECT_EQ(pc::FileSize(file), 10u);
    pc::Seek(file, 6);
    std::array<uint8_t, 8> bytes{};
    uint16_t count = 0;
    // Reading 8 bytes from offset 6 of a 10-byte file yields 4, and with a count pointer the short
    // read is no error.
    pc::BlockRead(file, bytes, &count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + count), "6789");
    pc::Close(file);
  });
  // Deleting through the alias removes the long-named host file.
  EXPECT_EQ(pc::dos::DeleteFile("LONGNA~1.ANS"), 0);
  EXPECT_EQ(HostNames(scratch_.path()), std::vector<std::string>{"other.ans"});
}

TEST_F(DosTest, OnlyRegularFilesOpenAndDeletingSparesDirectories) {
  scratch_.MakeDirectory("sub");
  scratch_.Write("locked.ans", "l");
  // Without owner write permission the file is listed with the read-only attribute.
  fs::permissions(scratch_.path() / "locked.ans", fs::perms::owner_read | fs::perms::group_read);
  mkfifo((scratch_.path() / "pipe").c_str(), 0600);
  BootIn();
  EXPECT_EQ(Search("LOCKED.ANS", 0).size(), 1u);
  pc::dos::SearchRec rec;
  pc::dos::FindFirst("LOCKED.ANS", 0, rec);
  EXPECT_EQ(rec.attr & pc::dos::kReadOnly, pc::dos::kReadOnly);

  struct Case {
    const char* name;
    int open_error;
    int delete_error;
  };
  // A FIFO counts as absent (2). A directory is access denied (5) for both operations. A read-only
  // file opens for reading but cannot be deleted. A missing directory in the path gives 3.
  const Case cases[] = {{"PIPE", 2, 2},
                        {"SUB", 5, 5},
                        {"LOCKED.ANS", 0, 5},
                        {"MISSING", 2, 2},
                        {"NONE\\X.ANS", 3, 3}};
  for (const Case& c : cases) {
    Run([&] {
      pc::NoIoChecks quiet;
      pc::File file;
      pc::Assign(file, c.name);
      pc::Reset(file);
      EXPECT_EQ(pc::IOResult(), c.open_error) << c.name;
      // The handle is nonnegative only if Reset opened the file.
      if (file.handle >= 0) pc::Close(file);
    });
    EXPECT_EQ(pc::dos::DeleteFile(c.name), c.delete_error) << c.name;
  }
  // Every delete failed, so all three host entries remain.
  EXPECT_EQ(HostNames(scratch_.path()), (std::vector<std::string>{"locked.ans", "pipe", "sub"}));
}

TEST_F(DosTest, RewriteCreatesTheNameAsSpelledOrReplacesItsCaseInsensitiveTwin) {
  scratch_.MakeDirectory("sub");
  scratch_.Write("sub/PLONKARI.APP", "old contents that are longer");
  BootIn("sub");
  Run([] {
    pc::Text file;
    // The lowercase name replaces PLONKARI.APP and keeps its existing spelling. "Fresh.App" has no
    // twin, so it is created as spelled.
    pc::Assign(file, "plonkari.app");
    pc::Rewrite(file);
    pc::WriteLn(file, "new");
    pc::Close(file);
    pc::Assign(file, "Fresh.App");
    pc::Rewrite(file);
    pc::Write(file, std::string(300, 'x'));  // more than one buffer
    pc::Close(file);
  });
  EXPECT_EQ(HostNames(scratch_.path() / "sub"),
            (std::vector<std::string>{"Fresh.App", "PLONKARI.APP"}));
  // WriteLn ends the line with CR LF, and the longer old contents are gone entirely.
  EXPECT_EQ(scratch_.Read("sub/PLONKARI.APP"), "new\r\n");
  EXPECT_EQ(scratch_.Read("sub/Fresh.App"), std::string(300, 'x'));
}

TEST_F(DosTest, RewriteRefusesNamesThatCouldLandElsewhere) {
  scratch_.MakeDirectory("sub");
  BootIn("sub");
  // Each name could reach another directory or drive, match more than one file, or not fit a plain
  // 8.3 form. All fail with 3 and nothing is created.
  for (const char* name : {"..\\x.app", "../x.app", "a\\b", "c:x.app", "*.app", "a?.app",
                           "a\x01.app", "", ".app", "a b.app", "a.b.c"}) {
    Run([&] {
      pc::NoIoChecks quiet;
      pc::Text file;
      pc::Assign(file, name);
      pc::Rewrite(file);
      EXPECT_EQ(pc::IOResult(), 3) << name;
    });
  }
  EXPECT_EQ(HostNames(scratch_.path()), std::vector<std::string>{"sub"});
  EXPECT_EQ(HostNames(scratch_.path() / "sub"), std::vector<std::string>{});
}

TEST_F(DosTest, FaultsFailAsOnAFullOrProtectedDisk) {
  scratch_.Write("keep.ans", "k");
  scratch_.Write("ro.app", "r");
  fs::permissions(scratch_.path() / "ro.app", fs::perms::owner_read);
  struct Case {
    const char* what;
    bool full_disk;
    bool write_protect;
    const char* name;
    size_t bytes;
    int rewrite_error;
    int close_error;
  };
  const Case cases[] = {
      {"protected", false, true, "a.app", 10, 150, 0},
      {"read-only file", false, false, "RO.APP", 10, 5, 0},
      {"full, short text", true, false, "a.app", 10, 0, 101},
      {"full, long text", true, false, "b.app", 300, 0, 101},
  };
  for (const Case& c : cases) {
    // Each case boots a fresh machine with only its own fault turned on.
    dos_ = pc::DosSetup{};
    dos_.drive_roots[2] = scratch_.path().string();
    dos_.host_working_directory = scratch_.path().string();
    dos_.full_disk = c.full_disk;
    dos_.write_protect = c.write_protect;
    Boot("", &dos_);
    int rewrite_error = -1;
    int close_error = -1;
    Run([&] {
      pc::NoIoChecks quiet;
      pc::Text file;
      pc::Assign(file, c.name);
      pc::Rewrite(file);
      rewrite_error = pc::IOResult();
      // Once Rewrite fails there is no file to write to or close, so close_error stays -1.
      if (rewrite_error != 0) return;
      pc::Write(file, std::string(c.bytes, 'x'));
      pc::Close(file);
      // IOResult after Close reports whatever error arose since Rewrite. On a full disk that is
      // 101 for both the short and the long text.
      close_error = pc::IOResult();
    });
    EXPECT_EQ(rewrite_error, c.rewrite_error) << c.what;
    if (c.rewrite_error == 0) {
      EXPECT_EQ(close_error, c.close_error) << c.what;
    }
    if (c.write_protect) {
      // A write-protected drive also refuses deletes, with code 19.
      EXPECT_EQ(pc::dos::DeleteFile("KEEP.ANS"), 19);
    }
  }
  // Neither the protected drive nor the read-only file let any change through.
  EXPECT_EQ(scratch_.Read("keep.ans"), "k");
  EXPECT_EQ(scratch_.Read("ro.app"), "r");
}

TEST_F(DosTest, ReadAndCloseFaultsFailAsADeviceErrorAndTheFileIsClosedAnyway) {
  scratch_.Write("art.ans", "0123456789");
  struct Case {
    const char* what;
    bool read_fault;
    bool close_fault;
    int read_error;
    int close_error;
  };
  const Case cases[] = {
      {"none", false, false, 0, 0},
      {"read", true, false, 161, 0},
      {"close", false, true, 0, 162},
  };
  for (const Case& c : cases) {
    dos_ = pc::DosSetup{};
    dos_.drive_roots[2] = scratch_.path().string();
    dos_.host_working_directory = scratch_.path().string();
    dos_.read_fault = c.read_fault;
    dos_.close_fault = c.close_fault;
    Boot("", &dos_);
    int read_error = -1;
    int close_error = -1;
    // The file lives outside Run so its handle can be checked after the run.
    pc::File file;
    Run([&] {
      pc::NoIoChecks quiet;
      pc::Assign(file, "ART.ANS");
      pc::Reset(file);
      ASSERT_EQ(pc::IOResult(), 0) << c.what;
      std::array<uint8_t, 4> buffer{};
      uint16_t got = 0;
      // A read fault gives 161 and a close fault 162.
      pc::BlockRead(file, buffer, &got);
      read_error = pc::IOResult();
      pc::Close(file);
      close_error = pc::IOResult();
    });
    EXPECT_EQ(read_error, c.read_error) << c.what;
    EXPECT_EQ(close_error, c.close_error) << c.what;
    // Whatever failed, Close still released the handle.
    EXPECT_EQ(file.handle, -1) << c.what;
  }
}

TEST_F(DosTest, CheckedErrorsEndTheProgramAtTheCallersPlace) {
  BootIn();
  // Four lines down is the Reset call, and the run error's offset must name that line.
  const int line = __LINE__ + 4;
  const auto result = Run([] {
    pc::File file;
    pc::Assign(file, "MISSING.ANS");
    pc::Reset(file);
  });
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.end.cause, pc::ProgramEnd::Cause::kRunError);
  // Code 2, file not found, is the error the checked Reset ends with.
  EXPECT_EQ(result.end.code, 2);
  ASSERT_TRUE(pc::ErrorAddr().has_value());
  EXPECT_EQ(pc::ErrorAddr()->offset, line);

  // Unchecked, the error waits for IOResult, and until then file operations do nothing.
  scratch_.Write("there.ans", "t");
  // A fresh boot is needed because the run above ended.
  BootIn();
  Run([] {
    pc::NoIoChecks quiet;
    pc::ChDir("NOWHERE");
    pc::File file;
    pc::Assign(file, "THERE.ANS");
    // The ChDir error is still pending, so this Reset leaves the handle at -1.
    pc::Reset(file);
    EXPECT_EQ(file.handle, -1);
    EXPECT_EQ(pc::IOResult(), 3);
    // Reading IOResult clears the error, so it returns 0 the second time and the next Reset works.
    EXPECT_EQ(pc::IOResult(), 0);
    pc::Reset(file);
    EXPECT_GE(file.handle, 0);
    std::array<uint8_t, 4> bytes{};
    // The file holds one byte. Without a count pointer, reading 4 bytes is an error, 100, disk
    // read error.
    pc::BlockRead(file, bytes);  // fewer bytes than asked for, and no count to take them
    EXPECT_EQ(pc::IOResult(), 100);
    pc::Close(file);
  });
}

// A drive whose links lead everywhere: to files and folders on the drive, out of it, up, to the
// host's root, round in a loop, and nowhere.
class DriveBoundaryTest : public DosTest {
 protected:
  // The drive is a subdirectory, so "outside" lies beside it on the host. Links use relative and
  // absolute targets, "..", the host root, a two-link loop and a missing target. Booting here
  // means each test starts on that drive.
  void SetUp() override {
    drive_ = scratch_.MakeDirectory("drive");
    scratch_.Write("outside/victim.ans", "outside");
    scratch_.Write("drive/art/inner.ans", "inner");
    scratch_.Write("drive/top.ans", "top");
    fs::create_symlink("art/inner.ans", drive_ / "filelink.ans");
    fs::create_directory_symlink("art", drive_ / "dirlink");
    fs::create_directory_symlink(scratch_.path() / "outside", drive_ / "outdir");
    fs::create_symlink(scratch_.path() / "outside" / "victim.ans", drive_ / "outfile.ans");
    fs::create_directory_symlink("..", drive_ / "up");
    fs::create_directory_symlink("/", drive_ / "root");
    fs::create_symlink("loop2", drive_ / "loop1");
    fs::create_symlink("loop1", drive_ / "loop2");
    fs::create_symlink("nothing", drive_ / "gone.ans");
    dos_.drive_roots[2] = drive_.string();
    dos_.host_working_directory = drive_.string();
    Boot("", &dos_);
  }
  fs::path drive_;
};

TEST_F(DriveBoundaryTest, LinksInsideTheDriveWorkAndTheRestAreNotThere) {
  // Only real entries and links that resolve inside the drive are listed.
  EXPECT_EQ(Search("*.*", pc::dos::kDirectory),
            (std::vector<std::string>{"ART", "DIRLINK", "FILELINK.ANS", "TOP.ANS"}));
  EXPECT_EQ(Search("DIRLINK\\*.ANS", 0), std::vector<std::string>{"INNER.ANS"});
  // "DIRLINK\\..\\..\\" goes up by name: first to the root, then above it, which fails.
  for (const char* path : {"OUTDIR", "UP", "ROOT", "LOOP1", "UP\\OUTSIDE", "DIRLINK\\..\\..\\"}) {
    Run([&] {
      pc::NoIoChecks quiet;
      pc::ChDir(path);
      EXPECT_EQ(pc::IOResult(), 3) << path;
    });
    EXPECT_EQ(Search(std::string(path) + "\\*.*", pc::dos::kDirectory), std::vector<std::string>{})
        << path;
  }
  // Each of these either leaves the drive, loops or resolves to nothing, so opening and deleting
  // both fail.
  for (const char* name : {"OUTFILE.ANS", "OUTDIR\\VICTIM.ANS", "GONE.ANS", "LOOP1"}) {
    Run([&] {
      pc::NoIoChecks quiet;
      pc::File file;
      pc::Assign(file, name);
      pc::Reset(file);
      EXPECT_NE(pc::IOResult(), 0) << name;
    });
    EXPECT_NE(pc::dos::DeleteFile(name), 0) << name;
  }
  Run([] {
    pc::File file;
    pc::Assign(file, "FILELINK.ANS");
    pc::Reset(file);
    // The link resolves to inner.ans, whose 5 bytes are the size.
    EXPECT_EQ(pc::FileSize(file), 5u);
    pc::Close(file);
  });
  EXPECT_EQ(scratch_.Read("outside/victim.ans"), "outside");
}

TEST_F(DriveBoundaryTest, ALinkPlantedAfterTheListingStillCannotLeadOut) {
  EXPECT_EQ(Search("TOP.ANS", 0), std::vector<std::string>{"TOP.ANS"});
  // Swapped for a link out of the drive between the listing and the open, same directory time.
  struct stat before {};
  // The directory's times are saved so they can be put back after the swap.
  stat(drive_.c_str(), &before);
  fs::remove(drive_ / "top.ans");
  fs::create_symlink(scratch_.path() / "outside" / "victim.ans", drive_ / "top.ans");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  // Restoring those times means a check of the directory's modification time sees no change.
  utimensat(AT_FDCWD, drive_.c_str(), times, AT_SYMLINK_NOFOLLOW);
  Run([] {
    pc::NoIoChecks quiet;
    pc::File file;
    pc::Assign(file, "TOP.ANS");
    pc::Reset(file);
    EXPECT_NE(pc::IOResult(), 0);
  });
}

// A link to a file outside, a dangling link and a FIFO are all refused with 5.
TEST_F(DosTest, RewriteNeverWritesThroughALinkOrIntoAFifo) {
  scratch_.Write("elsewhere/target", "precious");
  scratch_.MakeDirectory("work");
  fs::create_symlink(scratch_.path() / "elsewhere" / "target",
                     scratch_.path() / "work" / "plonkari.app");
  fs::create_symlink("missing", scratch_.path() / "work" / "zz-zul.app");
  mkfifo((scratch_.path() / "work" / "PIPE.APP").c_str(), 0600);
  BootIn("work");  // C: holds both: the link to the target lies on the drive
  for (const char* name : {"PLONKARI.APP", "zz-zul.app", "PIPE.APP"}) {
    Run([&] {
      pc::NoIoChecks quiet;
      pc::Text file;
      pc::Assign(file, name);
      pc::Rewrite(file);
      EXPECT_EQ(pc::IOResult(), 5) << name;
    });
  }
  EXPECT_EQ(scratch_.Read("elsewhere/target"), "precious");
  // The link itself stays a link, and nothing was created beside it.
  EXPECT_TRUE(fs::is_symlink(scratch_.path() / "work" / "plonkari.app"));
  EXPECT_EQ(HostNames(scratch_.path() / "work"),
            (std::vector<std::string>{"PIPE.APP", "plonkari.app", "zz-zul.app"}));
}

TEST_F(DosTest, AFileTakesItsNameOnlyWhenItIsComplete) {
  scratch_.Write("work/ZUL.APP", "old application\r\n");
  fs::permissions(scratch_.path() / "work" / "ZUL.APP",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  BootIn("work");
  // While it is written, the old file stands and the new one is nowhere in a listing.
  Run([&] {
    pc::Text file;
    pc::Assign(file, "zul.app");
    pc::Rewrite(file);
    pc::Write(file, std::string(300, 'n'));
    EXPECT_EQ(scratch_.Read("work/ZUL.APP"), "old application\r\n");
    // A search that includes hidden entries still shows only the old file, so the new content is
    // written under no listed name.
    EXPECT_EQ(Search("*.*", pc::dos::kHidden), std::vector<std::string>{"ZUL.APP"});
    pc::Close(file);
  });
  EXPECT_EQ(scratch_.Read("work/ZUL.APP"), std::string(300, 'n'));
  // The replaced file keeps the permissions of the one it replaced.
  EXPECT_EQ(fs::status(scratch_.path() / "work" / "ZUL.APP").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // A run-time error while it is open: the old file stays, a new name never appears.
  const auto failed = Run([] {
    pc::Text file;
    pc::Assign(file, "ZUL.APP");
    pc::Rewrite(file);
    pc::WriteLn(file, "half");
    pc::Text fresh;
    pc::Assign(fresh, "NEW.APP");
    pc::Rewrite(fresh);
    pc::WriteLn(fresh, "half");
    // A run error ends the program while both files are still open.
    pc::RunError(204, {0x1000, 1});
  });
  ASSERT_TRUE(failed.ended);
  // Tearing down the scope and the machine here means the host is checked after the machine is
  // gone. The old contents stay, and NEW.APP never appears.
  scope_.reset();
  machine_.reset();
  EXPECT_EQ(scratch_.Read("work/ZUL.APP"), std::string(300, 'n'));
  EXPECT_EQ(HostNames(scratch_.path() / "work"), std::vector<std::string>{"ZUL.APP"});

  // A normal end with the file still open: it is saved, as DOS closed it.
  BootIn("work");
  Run([] {
    pc::Text file;
    pc::Assign(file, "NEW.APP");
    pc::Rewrite(file);
    pc::Write(file, std::string(200, 'o'));  // one buffer's worth reaches DOS, the rest is lost
  });
  // On a normal end, FinishProgram writes out what DOS already holds. Only the first full 128-byte
  // buffer of the 200 bytes had reached it.
  EXPECT_EQ(pc::FinishProgram(), 0);
  EXPECT_EQ(scratch_.Read("work/NEW.APP"), std::string(128, 'o'));
}

TEST_F(DosTest, AFailedSaveKeepsTheOldFileAndIsReported) {
  scratch_.Write("ZUL.APP", "old");
  struct Case {
    const char* what;
    bool full_disk;
    bool close_fault;
    int close_error;
  };
  // A full disk fails the close with 101 and a close fault with 162. Either way the old file stays
  // and no temporary name is left behind.
  const Case cases[] = {
      {"full disk", true, false, 101},
      {"close fails", false, true, 162},
  };
  for (const Case& c : cases) {
    dos_ = pc::DosSetup{};
    dos_.drive_roots[2] = scratch_.path().string();
    dos_.host_working_directory = scratch_.path().string();
    dos_.full_disk = c.full_disk;
    dos_.close_fault = c.close_fault;
    Boot("", &dos_);
    int close_error = -1;
    Run([&] {
      pc::NoIoChecks quiet;
      pc::Text file;
      pc::Assign(file, "ZUL.APP");
      pc::Rewrite(file);
      pc::WriteLn(file, "new");
      pc::Close(file);
      close_error = pc::IOResult();
    });
    EXPECT_EQ(close_error, c.close_error) << c.what;
    EXPECT_EQ(scratch_.Read("ZUL.APP"), "old") << c.what;
    EXPECT_EQ(HostNames(scratch_.path()), std::vector<std::string>{"ZUL.APP"}) << c.what;
  }
}

TEST_F(DosTest, NamesAProgramCreatesAreUtf8OnTheHostAndListedBackAsGiven) {
  scratch_.Write("caf\xC3\xA9.ans", "");   // "café.ans"
  scratch_.Write("\xE6\x97\xA5.ans", "");  // a character CP437 lacks: an alias
  scratch_.Write("\xFF\xFE.ans", "");      // not UTF-8: byte for byte, as before
  BootIn();
  Run([] {
    pc::Text file;
    pc::Assign(file, "\x84y-zul.app");  // "äy-zul.app" in CP437
    pc::Rewrite(file);
    pc::Close(file);
  });
  EXPECT_TRUE(fs::exists(scratch_.path() / "\xC3\xA4y-zul.app"));
  // The order follows the host bytes of the names, not the DOS names. The name CP437 cannot show
  // gets the alias "_~1.ANS".
  EXPECT_EQ(Search("*.*", 0),
            (std::vector<std::string>{"CAF\x82.ANS", "\x84Y-ZUL.APP", "_~1.ANS", "\xFF\xFE.ANS"}));
  Run([] {
    pc::Text file;
    // The uppercase DOS name finds the host file stored in lowercase UTF-8, and replaces it.
    pc::Assign(file, "\x84Y-ZUL.APP");  // the same file, replaced under its DOS name
    pc::Rewrite(file);
    pc::WriteLn(file, "again");
    pc::Close(file);
  });
  EXPECT_EQ(scratch_.Read("\xC3\xA4y-zul.app"), "again\r\n");
}

TEST_F(DosTest, DiskSizesAreBelowTwoGigabytesAndMissingDrivesHaveNone) {
  BootIn();
  EXPECT_GT(pc::dos::DiskSize(3), 0);
  // 65525 clusters of 32768 bytes is 2,147,123,200, which still fits in a signed 32-bit size.
  EXPECT_LE(pc::dos::DiskSize(3), 65525 * 32768);
  // Drive 0 means the current drive, here C: (3).
  EXPECT_EQ(pc::dos::DiskSize(0), pc::dos::DiskSize(3));
  EXPECT_EQ(pc::dos::DiskSize(1), -1);  // A: has no disk
  EXPECT_EQ(pc::dos::DiskSize(4), -1);  // D: is not there
}

TEST_F(DosTest, ALargeDirectoryIsListedWhole) {
  // Numbering from 100000 gives every name the same length and an 8.3 form, so there are no
  // aliases and text order equals numeric order.
  for (int i = 0; i < 10'000; ++i) {
    scratch_.Write("f" + std::to_string(100'000 + i) + ".ans", "");
  }
  BootIn();
  const std::vector<std::string> names = Search("*.ANS", 0);
  ASSERT_EQ(names.size(), 10'000u);
  EXPECT_EQ(names.front(), "F100000.ANS");
  // A sorted result shows the whole listing came back in host byte order, with no entry dropped or
  // repeated.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

}  // namespace

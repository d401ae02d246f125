/*
 * Exercises pc::ReplacingFile, which writes new contents under a temporary name beside the target
 * and puts them in place only on Commit. Each test opens one, writes through its raw descriptor,
 * then commits, abandons or drops it, and inspects the scratch directory. The checks are that the
 * old contents survive until Commit, that permission bits carry over, that a link under the name
 * is replaced, and that no temporary remains. Open and Commit return an errno-style number, zero
 * on success.
 */
#include "platform/dos/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDirectory;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t EntryCount(const fs::path& directory) {
  // Counts only direct entries; the tests expect 1 to show that no temporary survived beside the
  // target.
  return static_cast<size_t>(std::distance(fs::directory_iterator(directory), {}));
}

void WriteAll(const pc::ReplacingFile& file, std::string_view text) {
  ASSERT_EQ(write(file.fd(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(ReplacingFile, TheOldFileStaysUntilCommitThenKeepsItsPermissions) {
  ScratchDirectory scratch;
  const fs::path target = scratch.Write("ZUL.APP", "old answers\r\n");
  // A distinct mode, so the check after Commit shows the replacement took over the old file's
  // permission bits.
  chmod(target.c_str(), 0640);
  pc::ReplacingFile file;
  ASSERT_EQ(file.Open(target), 0);
  EXPECT_TRUE(pc::IsTemporaryName(file.temporary_path().filename().string()));
  WriteAll(file, "new answers\r\n");
  EXPECT_EQ(Contents(target), "old answers\r\n");
  ASSERT_EQ(file.Commit(), 0);
  EXPECT_EQ(Contents(target), "new answers\r\n");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(EntryCount(scratch.path()), 1u);
}

TEST(ReplacingFile, AbandoningLeavesNoTraceOfANewNameAndTheOldFileWhole) {
  ScratchDirectory scratch;
  const fs::path kept = scratch.Write("KEPT.APP", "kept");
  {
    // This object leaves scope with neither Commit nor Abandon, so its destructor must discard the
    // temporary and leave KEPT.APP untouched.
    pc::ReplacingFile file;
    ASSERT_EQ(file.Open(kept), 0);
    WriteAll(file, "half");
  }  // dropped without a commit
  {
    pc::ReplacingFile file;
    ASSERT_EQ(file.Open(scratch.path() / "NEW.APP"), 0);
    WriteAll(file, "half");
    file.Abandon();
  }
  EXPECT_EQ(Contents(kept), "kept");
  EXPECT_FALSE(fs::exists(scratch.path() / "NEW.APP"));
  EXPECT_EQ(EntryCount(scratch.path()), 1u);
}

TEST(ReplacingFile, ALinkUnderTheNameIsReplacedNeverWrittenThrough) {
  ScratchDirectory scratch;
  const fs::path elsewhere = scratch.Write("elsewhere/secret", "secret");
  const fs::path name = scratch.path() / "out" / "NAME.APP";
  fs::create_directories(name.parent_path());
  fs::create_symlink(elsewhere, name);
  pc::ReplacingFile file;
  ASSERT_EQ(file.Open(name), 0);
  WriteAll(file, "new");
  ASSERT_EQ(file.Commit(), 0);
  EXPECT_EQ(Contents(elsewhere), "secret");
  EXPECT_FALSE(fs::is_symlink(name));
  EXPECT_EQ(Contents(name), "new");
}

TEST(ReplacingFile, AFailedRenameKeepsTheOldNameAndRemovesTheTemporary) {
  ScratchDirectory scratch;
  // A directory under the final name: rename() cannot put a file over it.
  fs::create_directories(scratch.path() / "BUSY.APP" / "inside");
  pc::ReplacingFile file;
  ASSERT_EQ(file.Open(scratch.path() / "BUSY.APP"), 0);
  WriteAll(file, "data");
  // rename() onto a non-empty directory fails and Commit passes that on as a nonzero result; the
  // count of 1 afterwards shows the temporary was removed.
  EXPECT_NE(file.Commit(), 0);
  EXPECT_TRUE(fs::is_directory(scratch.path() / "BUSY.APP" / "inside"));
  EXPECT_EQ(EntryCount(scratch.path()), 1u);
}

TEST(ReplacingFile, NoTemporaryCanBeMadeInADirectoryWithoutWritePermission) {
  // Root ignores directory permission bits, so the EACCES case could not arise.
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  ScratchDirectory scratch;
  const fs::path locked = scratch.path() / "locked";
  fs::create_directories(locked);
  chmod(locked.c_str(), 0555);
  pc::ReplacingFile file;
  // The errno value itself comes back, and the object stays closed.
  EXPECT_EQ(file.Open(locked / "X.APP"), EACCES);
  EXPECT_FALSE(file.is_open());
}

}  // namespace

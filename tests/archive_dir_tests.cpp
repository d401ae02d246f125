// The archive backend on archives made by tests/data/make_archives.py: well-made ones of every
// format, and hostile ones (names that lead elsewhere, encrypted and unknown methods, bombs,
// truncation, files that only look like archives).
#include "platform/dos/archive_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/pc.h"
#include "tests/scratch_directory.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// Every test in this fixture reads the same archives, which the suite builds once into one scratch
// directory. The test that renames and truncates an archive first copies it into a scratch
// directory of its own.
class ArchiveDirTest : public ::testing::Test {
 protected:
  // The script path is joined to ARTSCENE_SOURCE_DIR by string-literal concatenation at compile
  // time. Only the output directory is added at run time, and a non-zero exit status from the
  // script fails the suite setup.
  static void SetUpTestSuite() {
    scratch_ = new testing_support::ScratchDirectory();
    const std::string command =
        "python3 " ARTSCENE_SOURCE_DIR "/tests/data/make_archives.py " + scratch_->path().string();
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  static fs::path Fixture(const std::string& name) { return scratch_->path() / name; }
  // Reads the file as raw bytes into a string. A file that cannot be opened yields an empty string
  // rather than an error, so comparisons against it simply fail.
  static std::string Bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }
  // Returns null both when the fixture cannot be opened and when OpenFile refuses it, which is why
  // callers check the result with ASSERT_NE before using it.
  static std::unique_ptr<ArchiveDir> Open(const std::string& name) {
    const int fd = ::open(Fixture(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return ArchiveDir::OpenFile(fd, 0);
  }
  // "NAME:size" for files, "NAME/" for folders, in listing order.
  static std::string Listing(ArchiveDir& dir, const BackendPath& path = {}) {
    std::vector<BackendEntry> entries;
    // A failing List becomes "error N" with List's own code. This lets the tables compare errors
    // and listings as one string, and an empty folder gives "".
    if (const int error = dir.List(path, entries); error != 0)
      return "error " + std::to_string(error);
    std::string out;
    for (const BackendEntry& entry : entries) {
      if (!out.empty()) out += ' ';
      out += entry.name;
      // Folders are told apart only by the kDirectory bit, and their size is never printed.
      out += (entry.attr & dos::kDirectory) != 0 ? "/" : ":" + std::to_string(entry.size);
    }
    return out;
  }
  // The whole file, or "error N".
  static std::string Read(ArchiveDir& dir, const BackendPath& path, const std::string& name) {
    std::unique_ptr<FileReader> reader;
    if (const int error = dir.OpenForReading(path, name, reader); error != 0) {
      return "error " + std::to_string(error);
    }
    uint32_t size = 0;
    reader->Size(size);
    std::string data(size, '\0');
    uint32_t count = 0;
    // The whole file is requested in a single Read call, so these checks also show that one read
    // hands back every byte of the entry.
    EXPECT_EQ(reader->Read(reinterpret_cast<uint8_t*>(data.data()), size, count), 0);
    EXPECT_EQ(count, size);
    return data;
  }

  // Static, so one scratch directory and one run of the generator serve every test of the suite.
  static testing_support::ScratchDirectory* scratch_;
};

testing_support::ScratchDirectory* ArchiveDirTest::scratch_ = nullptr;

// ArchiveKindOfHead classifies each head alone. The table shows that the magic must start at
// offset 0, since a prefix in front gives kNone. It also shows the magic must be whole: the LHA
// method missing its closing dash and the tar head cut to 260 bytes both give kNone. Empty input
// gives kNone too.
TEST(ArchiveKindTest, MagicAtTheStartAndUstarAt257) {
  auto kind = [](std::string head) {
    return ArchiveKindOfHead(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(head.data()), head.size()));
  };
  // A tar head here is 512 zero bytes with "ustar" and a NUL at offset 257.
  std::string tar(512, '\0');
  // The explicit length of 6 is needed because without it the literal's NUL would end the copied
  // text.
  tar.replace(257, 6, "ustar\0", 6);
  const struct {
    std::string head;
    ArchiveKind kind;
  } cases[] = {
      {"PK\x03\x04rest", ArchiveKind::kZip},
      {std::string("PK\x05\x06", 4) + std::string(18, '\0'), ArchiveKind::kZip},
      {"PK\x01\x02", ArchiveKind::kNone},
      {std::string("Rar!\x1a\x07\x00", 7), ArchiveKind::kRar},
      {std::string("Rar!\x1a\x07\x01\x00", 8), ArchiveKind::kRar5},
      {"7z\xbc\xaf\x27\x1c", ArchiveKind::kSevenZip},
      {std::string("\x20\x00-lh5-", 7), ArchiveKind::kLha},
      {std::string("\x20\x00-lz4-", 7), ArchiveKind::kLha},
      {std::string("\x20\x00-lh5", 6), ArchiveKind::kNone},
      {tar, ArchiveKind::kTar},
      {tar.substr(0, 260), ArchiveKind::kNone},
      {"\x1f\x8b\x08", ArchiveKind::kGzip},
      {"BZh9", ArchiveKind::kBzip2},
      {std::string("\xfd"
                   "7zXZ\0",
                   6),
       ArchiveKind::kXz},
      {"\x1b[0;1mPK\x03\x04", ArchiveKind::kNone},
      {"", ArchiveKind::kNone},
  };
  // Streaming c.head prints the failing head's bytes next to the failure.
  for (const auto& c : cases) EXPECT_EQ(kind(c.head), c.kind) << c.head;
}

// Each row names an archive, a folder path inside it and the expected Listing string. Names come
// in byte order, so upper-case names sort before lower-case ones ("ZULLOGO.ANS" before "art/").
// The last two rows give error 3 both for a folder that does not exist and for a path that runs
// through a file.
TEST_F(ArchiveDirTest, EveryFormatListsItsFoldersAndFiles) {
  const struct {
    std::string archive;
    BackendPath path;
    std::string listing;
  } cases[] = {
      {"pack.zip", {}, "NEON.ANS:2992 ZULLOGO.ANS:1570 art/ readme.txt:100"},
      {"pack.zip", {"art"}, "ICE.ANS:900 deep/"},
      {"pack.zip", {"art", "deep"}, "FIRE.ANS:7280"},
      {"pack.lzh", {}, "ART/ LEVEL2.ANS:400 OLD.ANS:300 ZULLOGO.ANS:700"},
      {"pack.lzh", {"ART"}, "NEON.ANS:500"},
      {"pack.rar", {}, "PACKED.ANS:300 RAR4.ANS:800 SUB/"},
      {"pack.rar", {"SUB"}, "DEEP.ANS:200"},
      {"pack5.rar", {}, "RAR5.ANS:900 dir/"},
      {"pack5.rar", {"dir"}, "INNER.ANS:250"},
      // Links, hard links and FIFOs are left out; "../UP.ANS" stays inside.
      {"pack.tar", {}, "TAR.ANS:1000 UP.ANS:10 sub/"},
      {"pack.tgz", {}, "TAR.ANS:1000 UP.ANS:10 sub/"},
      {"pack.tbz", {}, "TAR.ANS:1000 UP.ANS:10 sub/"},
      {"pack.txz", {"sub"}, "IN.ANS:3000"},
      {"empty.zip", {}, ""},
      {"pack.zip", {"missing"}, "error 3"},
      {"pack.zip", {"readme.txt"}, "error 3"},
  };
  for (const auto& c : cases) {
    auto dir = Open(c.archive);
    ASSERT_NE(dir, nullptr) << c.archive;
    EXPECT_EQ(Listing(*dir, c.path), c.listing) << c.archive;
  }
}

TEST_F(ArchiveDirTest, EntriesKeepTheirDatesAndAreNeverReadOnly) {
  auto dir = Open("pack.zip");
  ASSERT_NE(dir, nullptr);
  BackendEntry entry;
  ASSERT_EQ(dir->Stat({"art", "deep"}, "FIRE.ANS", entry), 0);
  // 1996-10-31 23:58:00, local time as DOS keeps it.
  EXPECT_EQ(entry.time, ((1996u - 1980) << 9 | 10 << 5 | 31) << 16 | (23u << 11 | 58 << 5));
  // The attribute is exactly kArchive with no read-only bit, even though the directory as a whole
  // reports read_only() below.
  EXPECT_EQ(entry.attr, dos::kArchive);
  // A missing name in an existing folder gives kFileNotFound, while a missing folder in the path
  // gives kPathNotFound.
  EXPECT_EQ(dir->Stat({}, "NOPE.ANS", entry), dos::kFileNotFound);
  EXPECT_EQ(dir->Stat({"nope"}, "FIRE.ANS", entry), dos::kPathNotFound);
  EXPECT_TRUE(dir->read_only());
}

// names.zip holds entries whose names must be rewritten. The expected root shows repeated names
// listed as "DUP.ANS (2)" and "A (2)", and a 255-character name kept whole.
TEST_F(ArchiveDirTest, NamesAreMadeSafeAndEveryEntryStaysReachable) {
  auto dir = Open("names.zip");
  ASSERT_NE(dir, nullptr);
  std::vector<BackendEntry> root;
  ASSERT_EQ(dir->List({}, root), 0);
  std::vector<std::string> names;
  for (const BackendEntry& entry : root) names.push_back(entry.name);
  const std::string long_name = std::string(255, 'x');
  const std::vector<std::string> expected = {
      "A",   "A (2)", "DOT",       "DRIVE.ANS",     "DUP.ANS",       "DUP.ANS (2)", "EVIL.ANS",
      "abs", "back",  "ctl__.ans", "longname1.ans", "longname2.ans", long_name};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(Listing(*dir, {"A"}), "B.ANS:100");
  EXPECT_EQ(Listing(*dir, {"abs"}), "ABS.ANS:100");
  EXPECT_EQ(Listing(*dir, {"back"}), "SLASH.ANS:100");
  EXPECT_EQ(Listing(*dir, {"DOT"}), "X.ANS:100");
  // Each one has a DOS name of its own, and opens.
  const std::vector<std::string> dos = DosNamesOf(names);
  // Comparing the set's size with the vector's proves that every short name is distinct.
  EXPECT_EQ(std::set<std::string>(dos.begin(), dos.end()).size(), dos.size());
  // Indexes 10 and 11 are longname1.ans and longname2.ans in the expected list. Both shorten to
  // the same stem and differ only in the ~1 and ~2 tails.
  EXPECT_EQ(dos[10], "LONGNA~1.ANS");
  EXPECT_EQ(dos[11], "LONGNA~2.ANS");
  // Each entry is read by its rewritten name, showing that renamed entries still lead to their
  // 100-byte data.
  for (const std::string& name :
       std::vector<std::string>{"DUP.ANS", "DUP.ANS (2)", "A (2)", "ctl__.ans", long_name}) {
    EXPECT_EQ(Read(*dir, {}, name).size(), 100u) << name;
  }
}

TEST_F(ArchiveDirTest, FilesReadWholeAsPacked) {
  auto zip = Open("pack.zip");
  ASSERT_NE(zip, nullptr);
  for (const auto& [path, name] :
       std::vector<std::pair<BackendPath, std::string>>{{{}, "ZULLOGO.ANS"},
                                                        {{}, "NEON.ANS"},
                                                        {{"art"}, "ICE.ANS"},
                                                        {{"art", "deep"}, "FIRE.ANS"}}) {
    // expected/ under the scratch directory mirrors the zip's tree, so the folder parts are
    // appended before the file name.
    fs::path expected = Fixture("expected");
    for (const std::string& part : path) expected /= part;
    EXPECT_EQ(Read(*zip, path, name), Bytes(expected / name)) << name;
  }
  // The same tar through each filter.
  const std::string tar = Bytes(Fixture("pack.tar"));
  for (const char* archive : {"pack.tar", "pack.tgz", "pack.tbz", "pack.txz"}) {
    auto dir = Open(archive);
    ASSERT_NE(dir, nullptr);
    // substr(512, 1000) takes the 1000 bytes after the first 512-byte header block, so this check
    // assumes TAR.ANS is the tar's first member.
    EXPECT_EQ(Read(*dir, {}, "TAR.ANS"), tar.substr(512, 1000)) << archive;
  }
  // The LHA and RAR entries are checked by size only.
  auto lha = Open("pack.lzh");
  ASSERT_NE(lha, nullptr);
  EXPECT_EQ(Read(*lha, {}, "LEVEL2.ANS").size(), 400u);
  EXPECT_EQ(Read(*lha, {"ART"}, "NEON.ANS").size(), 500u);
  auto rar = Open("pack.rar");
  ASSERT_NE(rar, nullptr);
  EXPECT_EQ(Read(*rar, {"SUB"}, "DEEP.ANS").size(), 200u);
  auto rar5 = Open("pack5.rar");
  ASSERT_NE(rar5, nullptr);
  EXPECT_EQ(Read(*rar5, {"dir"}, "INNER.ANS").size(), 250u);
}

// readme.txt is 100 bytes long. Seeking to 90 and asking for 256 bytes returns the last 10 and
// leaves the position at 100. A seek past the end succeeds, and a read there returns 0 bytes
// without an error.
TEST_F(ArchiveDirTest, ReadsAndSeeksBehaveAsOnAHostFile) {
  auto dir = Open("pack.zip");
  ASSERT_NE(dir, nullptr);
  std::unique_ptr<FileReader> reader;
  ASSERT_EQ(dir->OpenForReading({}, "readme.txt", reader), 0);
  uint8_t buffer[256];
  uint32_t count = 0;
  uint32_t position = 0;
  ASSERT_EQ(reader->Seek(90), 0);
  ASSERT_EQ(reader->Read(buffer, sizeof buffer, count), 0);
  EXPECT_EQ(count, 10u);
  ASSERT_EQ(reader->Tell(position), 0);
  EXPECT_EQ(position, 100u);
  ASSERT_EQ(reader->Seek(5000), 0);
  ASSERT_EQ(reader->Read(buffer, sizeof buffer, count), 0);
  EXPECT_EQ(count, 0u);
}

// Each entry is listed and Stat succeeds, yet reading it gives error 5. After every attempt,
// including BOMB.ANS, the unpacked data kept must still fit within kArchiveCacheBytes.
TEST_F(ArchiveDirTest, WhatCannotBeUnpackedStaysListedAndIsAccessDenied) {
  const struct {
    std::string archive;
    std::string name;
  } cases[] = {
      {"bad.zip", "SECRET.ANS"},   {"bad.zip", "IMPLODE.ANS"}, {"bad.zip", "BROKEN.ANS"},
      {"bad.zip", "BOMB.ANS"},     {"bad.zip", "LIAR.ANS"},    {"pack.lzh", "OLD.ANS"},
      {"pack.rar", "PACKED.ANS"},  {"secret.7z", "S00.ANS"},   {"secret.7z", "S18.ANS"},
      {"tarbomb.tgz", "ZERO.ANS"},
  };
  for (const auto& c : cases) {
    auto dir = Open(c.archive);
    ASSERT_NE(dir, nullptr) << c.archive;
    BackendEntry entry;
    EXPECT_EQ(dir->Stat({}, c.name, entry), 0) << c.name;
    EXPECT_EQ(Read(*dir, {}, c.name), "error 5") << c.archive << " " << c.name;
    EXPECT_LE(dir->stats().cached_bytes, kArchiveCacheBytes);
  }
  auto dir = Open("bad.zip");
  // BOMB.ANS is listed with its stated size of 41943040 bytes (40 × 2^20) even though it cannot be
  // read.
  EXPECT_EQ(Listing(*dir),
            "BOMB.ANS:41943040 BROKEN.ANS:300 GOOD.ANS:300 IMPLODE.ANS:300 "
            "LIAR.ANS:100 SECRET.ANS:300");
  EXPECT_EQ(Read(*dir, {}, "GOOD.ANS").size(), 300u);
  // A name that is not in the archive gives error 2, unlike the 5 for listed entries. Opening a
  // folder for reading also gives 5.
  EXPECT_EQ(Read(*dir, {}, "NOPE.ANS"), "error 2");
  auto pack = Open("pack.zip");
  EXPECT_EQ(Read(*pack, {}, "art"), "error 5");
}

// Only pack.zip, pack.lzh, empty.zip and solid.7z count as archives here. Every other file, the
// readme text file included, must be refused by both IsArchive and OpenFile.
TEST_F(ArchiveDirTest, FilesThatOnlyLookLikeArchivesAreFiles) {
  for (const char* name : {"fake.zip", "truncated.zip", "art.ans.gz", "truncated.tgz", "pack.zip",
                           "empty.zip", "solid.7z", "pack.lzh", "expected/readme.txt"}) {
    const int fd = ::open(Fixture(name).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << name;
    const bool archive = ArchiveDir::IsArchive(fd);
    const bool expected = std::string(name).find("pack") == 0 || std::string(name) == "empty.zip" ||
                          std::string(name) == "solid.7z";
    EXPECT_EQ(archive, expected) << name;
    // On this branch the descriptor is handed to OpenFile. The test closes it itself only on the
    // other branch.
    if (!expected)
      EXPECT_EQ(ArchiveDir::OpenFile(fd, 0), nullptr) << name;
    else
      ::close(fd);
  }
}

// Going by the test's name, many.zip holds a hundred thousand entries. The listing is cut to
// exactly kMaxArchiveEntries, kept in order from the first entry. The last kept entry still opens
// and reads as an empty file.
TEST_F(ArchiveDirTest, AHundredThousandEntriesListUpToTheBound) {
  auto dir = Open("many.zip");
  ASSERT_NE(dir, nullptr);
  std::vector<BackendEntry> entries;
  ASSERT_EQ(dir->List({}, entries), 0);
  ASSERT_EQ(entries.size(), kMaxArchiveEntries);
  EXPECT_EQ(entries.front().name, "F000000.ANS");
  EXPECT_EQ(entries.back().name, "F016383.ANS");
  EXPECT_EQ(Read(*dir, {}, "F016383.ANS"), "");
}

// After comparing every file, the stats must show one unpack pass for the whole solid archive.
// They must also show 20 × 2000 = 40000 unpacked bytes, so each 2000-byte file was unpacked once.
TEST_F(ArchiveDirTest, ASolidArchiveIsUnpackedOnceForAllItsFiles) {
  auto dir = Open("solid.7z");
  ASSERT_NE(dir, nullptr);
  std::vector<BackendEntry> entries;
  ASSERT_EQ(dir->List({}, entries), 0);
  ASSERT_EQ(entries.size(), 20u);  // 19 files and "sub"
  for (const BackendEntry& entry : entries) {
    if ((entry.attr & dos::kDirectory) != 0) continue;
    EXPECT_EQ(Read(*dir, {}, entry.name), Bytes(Fixture("expected7z") / entry.name));
  }
  EXPECT_EQ(Read(*dir, {"sub"}, "DEEP.ANS"), Bytes(Fixture("expected7z/sub/DEEP.ANS")));
  EXPECT_EQ(dir->stats().unpack_passes, 1);
  EXPECT_EQ(dir->stats().unpacked_bytes, 20u * 2000);
}

// Five 8 MiB files (8 << 20 = 8388608 bytes), each filled with one letter from 'A' to 'E', are
// read twice over. cached_bytes must stay within kArchiveCacheBytes after every read.
TEST_F(ArchiveDirTest, UnpackedDataKeptForReuseStaysWithinItsBound) {
  for (const char* archive : {"big.zip", "big.txz"}) {
    auto dir = Open(archive);
    ASSERT_NE(dir, nullptr);
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 5; ++i) {
        const std::string data = Read(*dir, {}, "BIG" + std::to_string(i) + ".ANS");
        ASSERT_EQ(data.size(), 8u << 20) << archive;
        EXPECT_EQ(data.find_first_not_of(static_cast<char>('A' + i)), std::string::npos);
        EXPECT_LE(dir->stats().cached_bytes, kArchiveCacheBytes) << archive;
      }
    }
    if (std::string(archive) == "big.txz") {
      // The listing's pass keeps four; the fifth, and each one dropped for it, take one more.
      EXPECT_LE(dir->stats().unpack_passes, 8);
    }
  }
}

// A private copy is used because this test renames over it and truncates it, which would spoil the
// shared fixtures.
TEST_F(ArchiveDirTest, AnArchiveReplacedOrCutWhileListedNeverBreaksAReader) {
  testing_support::ScratchDirectory scratch;
  const fs::path copy = scratch.path() / "pack.zip";
  fs::copy_file(Fixture("pack.zip"), copy);
  const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  auto dir = ArchiveDir::OpenFile(fd, 0);
  ASSERT_NE(dir, nullptr);
  // Replaced by a new file under the name: the listing reads the version it listed.
  scratch.Write("new.zip", "not a zip at all");
  // The rename replaces the file under that name while dir keeps its descriptor open. The read
  // below must therefore come from the archive as it was listed.
  fs::rename(scratch.path() / "new.zip", copy);
  EXPECT_EQ(Read(*dir, {}, "NEON.ANS"), Bytes(Fixture("expected/NEON.ANS")));
  // Cut short in place: what is gone cannot be read, and says so.
  const fs::path cut_copy = scratch.path() / "cut.zip";
  fs::copy_file(Fixture("pack.zip"), cut_copy);
  const int cut_fd = ::open(cut_copy.c_str(), O_RDONLY | O_CLOEXEC);
  auto cut_dir = ArchiveDir::OpenFile(cut_fd, 0);
  ASSERT_NE(cut_dir, nullptr);
  // The truncation to 10 bytes comes after OpenFile, so FIRE.ANS is still known but its data is
  // gone, and reading it gives error 5.
  ASSERT_EQ(::truncate(cut_copy.c_str(), 10), 0);
  EXPECT_EQ(Read(*cut_dir, {"art", "deep"}, "FIRE.ANS"), "error 5");
}

}  // namespace
}  // namespace pc

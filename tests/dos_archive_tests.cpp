// The DOS layer with archives on its drives: an archive is a read-only folder, entered, listed,
// read and left as a program of the time does it with a folder, and it never lets a write through.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "tests/machine_fixture.h"
#include "tests/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MachineTest;
using testing_support::ScratchDirectory;

// The tests copy this pack onto the scratch drive before booting; the write test later compares
// the copy's bytes with this file.
const fs::path kExamplePack = fs::path(ARTSCENE_SOURCE_DIR) / "examples" / "ZUL0397.ZIP";

// Binary mode keeps every byte as stored, so entries compare exactly with what the runtime reads.
std::string Bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// A ZIP with the given (name, contents) entries, made by Python's zipfile.
void WriteZip(const fs::path& zip, const std::vector<std::pair<std::string, std::string>>& files) {
  // Names and contents go between single quotes unescaped, so they must contain no quote or
  // backslash. Every entry gets the same fixed timestamp, so listings never depend on the clock.
  std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
  for (const auto& [name, data] : files) {
    script += "z.writestr(zipfile.ZipInfo('" + name + "',(1997,3,31,14,0,0)),'" + data + "')\n";
  }
  script += "z.close()\n";
  // The script is written next to the ZIP and removed once Python has run.
  const fs::path source = zip.parent_path() / "make_zip.py";
  std::ofstream(source) << script;
  // Both paths are single-quoted so names with spaces reach Python whole.
  const std::string command = "python3 '" + source.string() + "' '" + zip.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  fs::remove(source);
}

class DosArchiveTest : public MachineTest {
 protected:
  // Slot 2 of drive_roots is C:, and the run starts at its root.
  void BootIn() {
    dos_.drive_roots[2] = scratch_.path().string();
    dos_.host_working_directory = scratch_.path().string();
    Boot("", &dos_);
  }

  // "NAME attr size" for each entry a search finds.
  std::vector<std::string> Search(std::string_view mask, uint8_t attributes) {
    std::vector<std::string> found;
    pc::dos::SearchRec rec;
    for (int error = pc::dos::FindFirst(mask, attributes, rec); error == 0;
         error = pc::dos::FindNext(rec)) {
      found.push_back(rec.name.str() + " " + std::to_string(rec.attr) + " " +
                      std::to_string(rec.size));
    }
    return found;
  }

  // The whole file as the runtime reads it, or "error N".
  std::string ReadWhole(const std::string& name) {
    // NoIoChecks leaves a failed Reset pending in IOResult instead of ending the program, so a
    // failure comes back as text. On success the whole FileSize is taken in one BlockRead.
    std::string data;
    Run([&] {
      pc::NoIoChecks quiet;
      pc::File file;
      pc::Assign(file, name);
      pc::Reset(file);
      if (const int error = pc::IOResult(); error != 0) {
        data = "error " + std::to_string(error);
        return;
      }
      const uint32_t size = pc::FileSize(file);
      data.resize(size);
      pc::BlockRead(file, std::span(reinterpret_cast<uint8_t*>(data.data()), size));
      pc::Close(file);
    });
    return data;
  }

  ScratchDirectory scratch_;
  pc::DosSetup dos_;
};

// One copy gets a long name that becomes the alias MARCHP~1.ZIP. FAKE.ZIP has the local-header
// signature followed by 400 filler bytes, so its size is 4 + 400 = 404.
TEST_F(DosArchiveTest, AnArchiveIsAFolderEnteredAndLeftByName) {
  fs::copy_file(kExamplePack, scratch_.path() / "ZUL0397.ZIP");
  fs::copy_file(kExamplePack, scratch_.path() / "march pack 1997.zip");
  scratch_.Write("FAKE.ZIP", std::string("PK\x03\x04", 4) + std::string(400, 'x'));
  scratch_.Write("ART.ANS", "art");
  BootIn();
  // Archives are directories (hidden from a search for files); a file with a ZIP's first bytes
  // and nothing else of one stays a file.
  EXPECT_EQ(Search("*.*", pc::dos::kDirectory),
            (std::vector<std::string>{"ART.ANS 32 3", "FAKE.ZIP 32 404", "ZUL0397.ZIP 16 0",
                                      "MARCHP~1.ZIP 16 0"}));
  // Without kDirectory both archives drop out of the search.
  EXPECT_EQ(Search("*.*", 0), (std::vector<std::string>{"ART.ANS 32 3", "FAKE.ZIP 32 404"}));

  // With I/O checks on, a failed ChDir would end the program, so moves.ended tells whether every
  // step succeeded.
  const auto moves = Run([&] {
    pc::ChDir("MARCHP~1.ZIP");
    EXPECT_EQ(pc::GetDir().view(), "C:\\MARCHP~1.ZIP");
    EXPECT_EQ(
        Search("*.*", pc::dos::kDirectory),
        (std::vector<std::string>{". 16 0", ".. 16 0", "ARCADE.ANS 32 3601", "FILE_ID.DIZ 32 249",
                                  "LOGOS 16 0", "RAINDAY.ANS 32 5320", "ZULSPRNG.ANS 32 2358"}));
    EXPECT_EQ(Search("*.DIZ", 0), (std::vector<std::string>{"FILE_ID.DIZ 32 249"}));
    // The lowercase name still finds the entry directory LOGOS.
    pc::ChDir("logos");
    EXPECT_EQ(pc::GetDir().view(), "C:\\MARCHP~1.ZIP\\LOGOS");
    EXPECT_EQ(Search("*.*", 0), (std::vector<std::string>{"MIRAGE.ANS 32 1639"}));
    // Two levels up leads from inside the archive back to the drive's root.
    pc::ChDir("..\\..");
    EXPECT_EQ(pc::GetDir().view(), "C:\\");
    pc::ChDir("C:\\ZUL0397.ZIP\\LOGOS");
    EXPECT_EQ(pc::GetDir().view(), "C:\\ZUL0397.ZIP\\LOGOS");
  });
  // If the run ended, this prints the exit code and the source line that ErrorAddr's offset
  // carries in this harness.
  ASSERT_FALSE(moves.ended) << pc::ExitCode() << " at line " << pc::ErrorAddr()->offset;
  // Entries keep their dates: ARCADE.ANS is 1997-03-24 14:01.
  pc::dos::SearchRec rec;
  ASSERT_EQ(pc::dos::FindFirst("C:\\ZUL0397.ZIP\\ARCADE.ANS", 0, rec), 0);
  // DOS packs the date in the high word as (year-1980)<<9 | month<<5 | day, giving 17<<9 | 96 | 24
  // = 8824. The time goes in the low word as hour<<11 | minute<<5, giving 28672 + 32 = 28704.
  EXPECT_EQ(rec.time, ((1997u - 1980) << 9 | 3 << 5 | 24) << 16 | (14u << 11 | 1 << 5));
}

// The host path walks through the long-named archive into its entries. DosPathOfHost must give
// back the alias that the DOS side lists, and ChangeDirectory must accept that path.
TEST_F(DosArchiveTest, AHostPathLeadsOnIntoAnArchiveByItsEntriesNames) {
  scratch_.MakeDirectory("packs");
  fs::copy_file(kExamplePack, scratch_.path() / "packs" / "march pack.zip");
  BootIn();
  pc::Dos& dos = pc::CurrentMachine().dos();
  EXPECT_EQ(
      dos.DosPathOfHost(scratch_.path() / "packs" / "march pack.zip" / "LOGOS" / "MIRAGE.ANS"),
      "C:\\PACKS\\MARCHP~1.ZIP\\LOGOS\\MIRAGE.ANS");
  EXPECT_EQ(dos.ChangeDirectory("C:\\PACKS\\MARCHP~1.ZIP\\LOGOS"), 0);
}

// Python's own zipfile extraction serves as the reference each entry's bytes must equal.
TEST_F(DosArchiveTest, EntriesReadAsTheUnpackedFilesDo) {
  fs::copy_file(kExamplePack, scratch_.path() / "PACK.ZIP");
  ScratchDirectory unpacked;
  const std::string unzip =
      "python3 -m zipfile -e '" + kExamplePack.string() + "' '" + unpacked.path().string() + "'";
  ASSERT_EQ(std::system(unzip.c_str()), 0);
  BootIn();
  for (const char* name : {"ARCADE.ANS", "FILE_ID.DIZ", "RAINDAY.ANS", "ZULSPRNG.ANS"}) {
    EXPECT_EQ(ReadWhole(std::string("PACK.ZIP\\") + name), Bytes(unpacked.path() / name)) << name;
  }
  EXPECT_EQ(ReadWhole("C:\\PACK.ZIP\\LOGOS\\MIRAGE.ANS"),
            Bytes(unpacked.path() / "LOGOS/MIRAGE.ANS"));
  // A seek and a short read inside an entry, as the SAUCE probe makes them.
  Run([&] {
    pc::File file;
    pc::Assign(file, "PACK.ZIP\\ARCADE.ANS");
    pc::Reset(file);
    // SAUCE metadata sits in the last 128 bytes of an ANSI file, so this seeks there and reads
    // exactly that much.
    pc::Seek(file, pc::FileSize(file) - 128);
    std::array<uint8_t, 128> tail{};
    pc::BlockRead(file, tail);
    EXPECT_EQ(std::string(tail.begin(), tail.begin() + 5), "SAUCE");
    pc::Close(file);
  });
  // A folder inside the archive opened as a file gives 5 (access denied), and a missing entry
  // gives 2 (file not found).
  EXPECT_EQ(ReadWhole("PACK.ZIP\\LOGOS"), "error 5");
  EXPECT_EQ(ReadWhole("PACK.ZIP\\NONE.ANS"), "error 2");
  EXPECT_EQ(ReadWhole("PACK.ZIP"), "error 5");  // the archive itself is a folder now
}

TEST_F(DosArchiveTest, NothingInsideAnArchiveCanBeWrittenOrDeleted) {
  fs::copy_file(kExamplePack, scratch_.path() / "PACK.ZIP");
  BootIn();
  // -1 shows whether the run stopped before the value was stored.
  int rewrite_error = -1;
  int erase_error = -1;
  Run([&] {
    pc::NoIoChecks quiet;
    pc::ChDir("PACK.ZIP");
    pc::Text text;
    pc::Assign(text, "NEW.TXT");
    pc::Rewrite(text);
    rewrite_error = pc::IOResult();
    // Replacing an existing entry is refused too. Its error is read here to clear it, because a
    // pending error would make the Erase below do nothing.
    pc::Assign(text, "ARCADE.ANS");
    pc::Rewrite(text);
    pc::IOResult();
    pc::File file;
    pc::Assign(file, "RAINDAY.ANS");
    pc::Erase(file);
    erase_error = pc::IOResult();
  });
  EXPECT_EQ(rewrite_error, 150);  // write-protected (19), as the runtime reports it
  EXPECT_EQ(erase_error, 150);
  // At the DOS level the raw code 19 comes back, not the runtime's 150.
  EXPECT_EQ(pc::dos::DeleteFile("C:\\PACK.ZIP\\ZULSPRNG.ANS"), 19);
  EXPECT_EQ(pc::dos::DeleteFile("C:\\PACK.ZIP\\NONE.ANS"), 2);
  EXPECT_EQ(pc::dos::DeleteFile("C:\\PACK.ZIP"), 5);  // a directory, as DOS sees it
  // The archive is byte-identical to the example, and the drive holds only that one file.
  EXPECT_EQ(Bytes(scratch_.path() / "PACK.ZIP"), Bytes(kExamplePack));
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 1);
}

TEST_F(DosArchiveTest, AnArchiveChangedOrRemovedWhileInsideIsListedAsItNowIs) {
  // INNER.ZIP holds just the two bytes "PK", so it stays a 2-byte file.
  WriteZip(scratch_.path() / "PACK.ZIP", {{"ONE.ANS", "1"}, {"INNER.ZIP", "PK"}});
  BootIn();
  Run([&] { pc::ChDir("PACK.ZIP"); });
  // Archives inside archives are files.
  EXPECT_EQ(Search("*.*", pc::dos::kDirectory),
            (std::vector<std::string>{". 16 0", ".. 16 0", "INNER.ZIP 32 2", "ONE.ANS 32 1"}));
  const fs::path replacement = scratch_.path() / "new" / "PACK.ZIP";
  fs::create_directory(replacement.parent_path());
  WriteZip(replacement, {{"TWO.ANS", "22"}});
  // The archive is replaced while it is the current directory. The next listing shows TWO.ANS, and
  // ONE.ANS is gone.
  fs::rename(replacement, scratch_.path() / "PACK.ZIP");
  EXPECT_EQ(Search("*.ANS", 0), (std::vector<std::string>{"TWO.ANS 32 2"}));
  EXPECT_EQ(ReadWhole("TWO.ANS"), "22");
  // With the archive deleted, the current directory no longer exists. Searches and opens in it
  // report path not found (3).
  fs::remove(scratch_.path() / "PACK.ZIP");
  EXPECT_EQ(Search("*.*", pc::dos::kDirectory), std::vector<std::string>{});
  EXPECT_EQ(pc::dos::DosError(), pc::dos::kPathNotFound);
  EXPECT_EQ(ReadWhole("TWO.ANS"), "error 3");
  // ".." still leads out of the vanished archive to the root.
  Run([&] { pc::ChDir(".."); });
  EXPECT_EQ(pc::GetDir().view(), "C:\\");
}

}  // namespace

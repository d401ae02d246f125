// Host paths on a viewer's command line: where the program starts and what argument it gets.
#include "platform/host_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using Kind = pc::HostArgument::Kind;
using testing_support::ScratchDirectory;

// C: is the scratch folder, D: its "pack"; the run starts in the scratch folder.
struct HostTree {
  ScratchDirectory scratch;
  fs::path root = fs::canonical(scratch.path());
  fs::path outside = root / ".." / (root.filename().string() + "-outside");

  HostTree() {
    scratch.Write("pack/NEON.ANS", "neon");
    scratch.Write("pack/long name.ans", "long");
    scratch.Write("Art Packs/x.ans", "blank");
    scratch.Write("Art Packs/caf\xC3\xA9.ans", "utf-8");
    scratch.Write("Art Packs/sub/y.ans", "sub");
    scratch.Write("Art Packs/.hidden.ans", "dot");
    std::string deep = "deep";
    for (int i = 0; i < 8; ++i) deep += "/abcdefghij";
    scratch.Write(deep + "/z.ans", "deep");
    scratch.Write("locked/in.ans", "locked");
    fs::create_directories(outside);
    fs::create_symlink(root / "pack/NEON.ANS", root / "Art Packs/link.ans");
    fs::create_symlink(outside, root / "escape");
    mkfifo((root / "fifo").c_str(), 0600);
    chmod((root / "locked").c_str(), 0);
  }
  ~HostTree() {
    chmod((root / "locked").c_str(), 0700);
    std::error_code error;
    fs::remove_all(outside, error);
  }
  pc::DosSetup Setup() const {
    pc::DosSetup setup;
    setup.drive_roots[2] = root.string();
    setup.drive_roots[3] = (root / "pack").string();
    setup.host_working_directory = root.string();
    return setup;
  }
};

TEST(HostPathsTest, ViewerArgumentsStartWhereTheyLeadOrStayAsTyped) {
  const HostTree tree;
  const bool root_user = geteuid() == 0;  // reads every folder, locked or not
  struct Case {
    std::string argument;
    Kind kind;
    std::string directory;  // the DOS directory the program starts in ("" = as before)
    std::string dos_argument;
  };
  const std::string long_path = "no/" + std::string(3990, 'x');
  const Case cases[] = {
      // Files: their folder, their DOS name (an alias for blanks, lower case or length).
      {"Art Packs/x.ans", Kind::kFile, "C:\\ARTPAC~1", "X.ANS"},
      {tree.root.string() + "/Art Packs/caf\xC3\xA9.ans", Kind::kFile, "C:\\ARTPAC~1",
       "CAF\x82.ANS"},  // CP437's é
      {"./Art Packs/sub/../x.ans", Kind::kFile, "C:\\ARTPAC~1", "X.ANS"},
      {"Art Packs/.hidden.ans", Kind::kFile, "C:\\ARTPAC~1", "HIDDEN~1.ANS"},
      // The deepest drive holding the folder wins.
      {"pack/long name.ans", Kind::kFile, "D:\\", "LONGNA~1.ANS"},
      // A link to a file elsewhere on the drives: where the file really is.
      {"Art Packs/link.ans", Kind::kFile, "D:\\", "NEON.ANS"},
      // Folders: started in, the argument dropped.
      {"Art Packs", Kind::kDirectory, "C:\\ARTPAC~1", ""},
      {"Art Packs/sub/", Kind::kDirectory, "C:\\ARTPAC~1\\SUB", ""},
      {".", Kind::kDirectory, "C:\\", ""},
      {"~", Kind::kDirectory, "C:\\ARTPAC~1", ""},  // home is "Art Packs" here
      // Past DOS's 63 characters: a drive of its own, the first free letter.
      {"deep/abcdefghij/abcdefghij/abcdefghij/abcdefghij/abcdefghij/abcdefghij/abcdefghij/"
       "abcdefghij/z.ans",
       Kind::kFile, "E:\\", "Z.ANS"},
      // A folder and a mask: started in the folder, the mask kept.
      {"Art Packs/*.ANS", Kind::kMask, "C:\\ARTPAC~1", "*.ANS"},
      {"~/sub/A?.*", Kind::kMask, "C:\\ARTPAC~1\\SUB", "A?.*"},
      // Not host paths: as typed.
      {"*.ANS", Kind::kAsTyped, "", ""},
      {"NOSUCH.ANS", Kind::kAsTyped, "", ""},
      {"nosuch/*.ANS", Kind::kAsTyped, "", ""},
      {"C:\\PACK\\NEON.ANS", Kind::kAsTyped, "", ""},
      {"x:none", Kind::kAsTyped, "", ""},
      {"pack\\NEON.ANS", Kind::kAsTyped, "", ""},
      {"/#", Kind::kAsTyped, "", ""},
      {"", Kind::kAsTyped, "", ""},
      {long_path, Kind::kAsTyped, "", ""},
      // Refused before the program starts.
      {"escape", Kind::kRefused, "", ""},  // a link out of every drive
      {tree.outside.string(), Kind::kRefused, "", ""},
      {"fifo", Kind::kRefused, "", ""},
      {"locked/in.ans", root_user ? Kind::kFile : Kind::kRefused, root_user ? "C:\\LOCKED" : "",
       root_user ? "IN.ANS" : ""},
      {std::string(300, 'n'), Kind::kRefused, "", ""},  // a name longer than the host allows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument.substr(0, 100));
    pc::DosSetup setup = tree.Setup();
    const pc::HostArgument result =
        pc::MapHostArgument(c.argument, (tree.root / "Art Packs").string(), setup);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.dos_argument, c.dos_argument);
    if (c.kind == Kind::kAsTyped || c.kind == Kind::kRefused) {
      // The run starts where it would have, with the drives it had.
      EXPECT_EQ(setup.host_working_directory, tree.root.string());
      EXPECT_EQ(setup.drive_roots, tree.Setup().drive_roots);
      EXPECT_EQ(result.error.empty(), c.kind == Kind::kAsTyped);
      EXPECT_EQ(result.error.find('\n'), std::string::npos);
      continue;
    }
    EXPECT_EQ(pc::Dos(setup).CurrentDirectory(), c.directory);
    EXPECT_EQ(result.mapped_drive != 0, c.directory.starts_with("E:"));
  }
}

TEST(HostPathsTest, AnArchiveIsEnteredLikeAFolderAndItsFilesByTheirDosNames) {
  const HostTree tree;
  const fs::path pack = fs::path(ARTSCENE_SOURCE_DIR) / "examples" / "ZUL0397.ZIP";
  fs::copy_file(pack, tree.root / "Art Packs" / "march pack.zip");
  fs::copy_file(pack, tree.root / "pack" / "ZUL0397.ZIP");
  struct Case {
    std::string argument;
    Kind kind;
    std::string directory;
    std::string dos_argument;
  };
  const Case cases[] = {
      {"Art Packs/march pack.zip", Kind::kDirectory, "C:\\ARTPAC~1\\MARCHP~1.ZIP", ""},
      {"~/march pack.zip/", Kind::kDirectory, "C:\\ARTPAC~1\\MARCHP~1.ZIP", ""},
      {"Art Packs/march pack.zip/ARCADE.ANS", Kind::kFile, "C:\\ARTPAC~1\\MARCHP~1.ZIP",
       "ARCADE.ANS"},
      {"pack/ZUL0397.ZIP/LOGOS/MIRAGE.ANS", Kind::kFile, "D:\\ZUL0397.ZIP\\LOGOS", "MIRAGE.ANS"},
      {"pack/ZUL0397.ZIP/./LOGOS", Kind::kDirectory, "D:\\ZUL0397.ZIP\\LOGOS", ""},
      {"pack/ZUL0397.ZIP/*.ANS", Kind::kMask, "D:\\ZUL0397.ZIP", "*.ANS"},
      // Names the archive does not hold, and paths through a file that is no archive: as typed.
      {"pack/ZUL0397.ZIP/NONE.ANS", Kind::kAsTyped, "", ""},
      {"pack/ZUL0397.ZIP/ARCADE.ANS/X", Kind::kAsTyped, "", ""},
      {"pack/ZUL0397.ZIP/../NEON.ANS", Kind::kAsTyped, "", ""},
      {"pack/NEON.ANS/X.ANS", Kind::kAsTyped, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    pc::DosSetup setup = tree.Setup();
    const pc::HostArgument result =
        pc::MapHostArgument(c.argument, (tree.root / "Art Packs").string(), setup);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.dos_argument, c.dos_argument);
    if (c.kind == Kind::kAsTyped) {
      EXPECT_EQ(setup.host_working_directory, tree.root.string());
      continue;
    }
    EXPECT_EQ(pc::Dos(setup).CurrentDirectory(), c.directory);
  }
}

}  // namespace

// Host paths on a viewer's command line: what a shell or a file manager passes ("~/packs/x.ans",
// "/home/me/Art Packs", "packs/*.ANS") turned, before the program starts, into the DOS directory
// it starts in and the DOS name or mask it is given. Everything else stays as typed.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace pc {

struct HostArgument {
  enum class Kind {
    kAsTyped,    // not a host path: the program gets the argument unchanged
    kDirectory,  // an existing folder: the program starts in it, the argument is dropped
    kFile,       // an existing file: the program starts in its folder and gets its DOS name
    kMask,       // an existing folder and a mask: the program starts there and gets the mask
    kRefused,    // the program must not start: error says why, in one line
  };
  Kind kind = Kind::kAsTyped;
  std::string dos_argument;    // kFile: the file's DOS name (CP437); kMask: the mask as typed
  std::string host_directory;  // the real path of the folder the program starts in (inside an
                               // archive: the archive's real path and the folders within it)
  char mapped_drive = 0;       // a drive letter mapped to host_directory, or 0
  std::string error;           // kRefused
};

// Decides what a viewer's first argument stands for and, unless it is kept as typed or refused,
// sets dos.host_working_directory (and maps a drive) so that the DOS layer starts in its folder.
// A relative path counts from dos.host_working_directory; a leading "~/" (quoted, so the shell
// left it) from home. The folder must lie on a drive: the deepest drive whose root, as a real
// path, holds the folder's real path. Where the folder's DOS path would pass DOS's 63 characters,
// or a folder on the way cannot be read, the first free drive letter from C: is mapped to it.
// An archive is a folder here as in the DOS layer: "pack.zip" starts in it, "pack.zip/SUB/X.ANS"
// in its folder SUB with X.ANS's DOS name. Only stat, directory listings and reading (a file's
// first bytes, an archive's index) are used: nothing on the host is changed.
HostArgument MapHostArgument(std::string_view argument, std::string_view home, DosSetup& dos);

}  // namespace pc

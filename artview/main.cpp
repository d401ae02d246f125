// artview: the art-pack viewer. Lists the current directory with the SAUCE title and author of
// every file and shows the chosen one in text mode or as a picture in a graphics mode.
#include "artview/shell.h"
#include "platform/entry.h"

int main(int argc, char** argv) {
  const pc::ProgramInfo info = {"artview", "lists an art pack and shows its ANSI art",
                                "[FILE | FOLDER | [DIR\\]MASK]", true};
  return pc::RunDosProgram(argc, argv, info, artview::ArtviewMain);
}

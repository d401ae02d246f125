// packview: the branded art-pack viewer. A start-up show, music, the list of the current
// directory with SAUCE titles, and a viewer that draws the whole art into text memory and
// scrolls it smoothly in hardware.
#include "packview/program.h"
#include "platform/entry.h"

int main(int argc, char** argv) {
  const pc::ProgramInfo info = {"packview", "shows an art pack with music and smooth scrolling",
                                "[FILE | FOLDER | [DIR\\]MASK] [/#]", true};
  return pc::RunDosProgram(argc, argv, info, packview::PackviewMain);
}

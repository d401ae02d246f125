// appgen: the zul application generator.
#include "appgen/appgen.h"
#include "platform/entry.h"

int main(int argc, char** argv) {
  const pc::ProgramInfo info = {"appgen",
                                "the zul application generator: writes <abbreviation>-zul.app", ""};
  // Hands the program's name, one-line description and main routine to the platform runner, whose
  // result becomes the exit status.
  return pc::RunDosProgram(argc, argv, info, appgen::AppgenMain);
}

// appform: the plonkari application form generator.
#include "appform/appform.h"
#include "platform/entry.h"

// The platform runner gets AppformMain, the program's name and a one-line description. Whatever it
// returns becomes main's exit status.
int main(int argc, char** argv) {
  const pc::ProgramInfo info = {"appform", "the plonkari application form: writes plonkari.app",
                                ""};
  return pc::RunDosProgram(argc, argv, info, appform::AppformMain);
}

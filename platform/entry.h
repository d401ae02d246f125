// Starting a program on the emulated PC: the platform options, the machine, the front end, the
// run, the exit-handler chain and the exit status.
#pragma once

namespace pc {

struct ProgramInfo {
  const char* name;         // as typed at the DOS prompt, e.g. "appgen"
  const char* description;  // one line for --help
  const char* usage;        // the program's own arguments for --help, e.g. "[FILE | MASK]"
  // The first argument names a file, a folder or a mask: a host path there ("~/packs/x.ans") is
  // turned into the starting directory and a DOS name before the program sees its command tail.
  bool first_argument_is_path = false;
  // The program's own options for --help, one "  --name  what it does" line each; or nothing.
  const char* options_help = nullptr;
};

using ProgramMain = void (*)();

// Runs program as DOS would and returns the process exit status: the program's exit code, or
// one of the platform's statuses (250-254).
int RunDosProgram(int argc, const char* const* argv, const ProgramInfo& info, ProgramMain program);

// Ends a program the way the runtime does: the exit handlers run in turn (each may install
// another or change the exit code and error address), then a run-time error left standing is
// reported as "Runtime error N at SSSS:OOOO." A song the program left playing is stopped there,
// as the music kit's Done would. Returns the exit code. Used by RunDosProgram.
int FinishProgram();

}  // namespace pc

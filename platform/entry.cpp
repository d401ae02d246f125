#include "platform/entry.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/frame_clock.h"
#include "platform/frontends/headless.h"
#include "platform/machine.h"
#include "platform/options.h"

namespace pc {
namespace {

// Headless runs start on this date and time, so that nothing depends on when they ran.
constexpr DateTime kHeadlessStart = {1996, 10, 31, 20, 0, 0, 0};

// Host text (UTF-8) as the CP437 bytes DOS would have been given; '?' where CP437 has no glyph.
std::string ToCp437(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::optional<char32_t> ch = TakeUtf8(text);
    const std::optional<uint8_t> code = ch ? UnicodeToCp437(*ch) : std::nullopt;
    out += code ? static_cast<char>(*code) : '?';
  }
  return out;
}

int Fail(const ProgramInfo& info, const std::string& message) {
  std::fprintf(stderr, "%s: %s (see --help)\n", info.name, message.c_str());
  return kStatusBadOption;
}

// Writes the runtime's report of a run-time error left standing by the exit handlers.
void ReportRunError(int code, ErrorAddress address) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X.", code, address.segment,
                address.offset);
  WriteLn(line);
  std::fprintf(stderr, "%s\n", line);
}

}  // namespace

int FinishProgram() {
  Runtime& runtime = CurrentMachine().runtime();
  while (runtime.exit_proc != nullptr) {
    const ExitHandler handler = runtime.exit_proc;
    runtime.exit_proc = nullptr;
    try {
      handler();
    } catch (const ProgramEnd& end) {
      if (end.cause == ProgramEnd::Cause::kPlatformStop) throw;
      // Halt or a run-time error inside a handler: the chain goes on with the new state.
    }
  }
  if (runtime.error_address) ReportRunError(runtime.exit_code, *runtime.error_address);
  return runtime.exit_code;
}

int RunDosProgram(int argc, const char* const* argv, const ProgramInfo& info,
                  ProgramMain program) {
  CommandLine command_line = ParseCommandLine(argc, argv);
  if (!command_line.error.empty()) return Fail(info, command_line.error);
  const PlatformOptions& options = command_line.options;
  if (options.help) {
    std::printf("%s - %s\nUsage: %s [platform options] %s\n\n%s", info.name, info.description,
                info.name, info.usage, PlatformOptionsHelp());
    return 0;
  }

  MachineSetup setup;
  std::string script_text = options.keys;
  if (options.keys_from_file) {
    std::ifstream file(options.keys_file, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    if (!file) return Fail(info, "cannot read key script " + options.keys_file);
    script_text = contents.str();
  }
  KeyScriptResult script = ParseKeyScript(script_text, options.keys_from_file);
  if (const auto* error = std::get_if<KeyScriptError>(&script)) {
    return Fail(info, "key script: " + error->message);
  }
  setup.script = std::move(std::get<std::vector<KeyScriptStep>>(script));
  setup.max_ns = options.max_ms >= 0 ? options.max_ms * kNsPerMs : -1;
  setup.start_time = kHeadlessStart;

  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  setup.current_directory = DosPathOf(error ? std::filesystem::path("/") : cwd);
  setup.program_path = DosPathOf(std::filesystem::absolute(argv[0], error));
  if (setup.program_path.find('.') == std::string::npos ||
      setup.program_path.rfind('.') < setup.program_path.rfind('\\')) {
    setup.program_path += ".EXE";
  }
  setup.command_line = info.name;
  for (const std::string& argument : command_line.program_arguments) {
    setup.arguments.push_back(ToCp437(argument));
    setup.command_line += " " + setup.arguments.back();
  }

  HeadlessFrontEnd front_end(HeadlessOutputs{options.screenshot_path, options.text_dump_path,
                                             options.vram_dump_path});
  setup.front_end = &front_end;

  Machine machine(std::move(setup));
  MachineScope scope(machine);
  int status = 0;
  try {
    machine.Start();
    try {
      program();
    } catch (const ProgramEnd& end) {
      if (end.cause == ProgramEnd::Cause::kPlatformStop) throw;
    }
    status = FinishProgram() & 0xFF;
  } catch (const ProgramEnd& end) {
    status = end.code;  // the platform stopped the run
  }
  front_end.OnProgramEnd(machine, status);
  return status;
}

}  // namespace pc

// screenc: compiles a screen source (.scr) into a C++ header and source holding the screen as a
// crunched stream and as raw cells.
//
//   screenc INPUT.scr --name NAME --header OUT.h --source OUT.cpp --namespace NS
//
// For NAME Title and NS demo_assets the header declares, in namespace demo_assets:
//   inline constexpr int kTitleWidth, kTitleHeight;
//   extern const screen::CrunchedScreen kTitle;                      // the crunched stream
//   extern const std::array<uint8_t, kTitleWidth * kTitleHeight * 2> kTitleCells;
// Errors go to standard error as FILE:LINE:COLUMN: message (or FILE: message), status 1.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "tools/asset_output/asset_output.h"
#include "tools/screenc/crunch_encoder.h"
#include "tools/screenc/screen_source.h"

namespace {

using asset_output::CompilerOptions;

constexpr char kTool[] = "screenc";
constexpr char kUsage[] =
    "usage: screenc INPUT.scr --name NAME --header OUT.h --source OUT.cpp --namespace NS\n";

std::string HeaderText(const CompilerOptions& options, const screenc::ScreenCells& screen) {
  const std::string k = "k" + options.name;
  std::ostringstream out;
  out << asset_output::GeneratedBy(kTool, options) << "#pragma once\n\n"
      << "#include <array>\n#include <cstdint>\n\n#include \"screen/crunch.h\"\n\n"
      << "namespace " << options.name_space << " {\n\n"
      << "inline constexpr int " << k << "Width = " << screen.width << ";\n"
      << "inline constexpr int " << k << "Height = " << screen.height << ";\n"
      << "// The crunched stream, for screen::UncrunchScreen.\n"
      << "extern const screen::CrunchedScreen " << k << ";\n"
      << "// The cells row by row, each its CP437 character then its attribute.\n"
      << "extern const std::array<uint8_t, " << k << "Width * " << k << "Height * 2> " << k
      << "Cells;\n\n"
      << "}  // namespace " << options.name_space << "\n";
  return out.str();
}

std::string SourceText(const CompilerOptions& options, const screenc::ScreenCells& screen,
                       const std::vector<uint8_t>& stream) {
  const std::string k = "k" + options.name;
  std::string out = asset_output::GeneratedBy(kTool, options) + "#include \"" +
                    asset_output::HeaderIncludePath(options) + "\"\n\nnamespace " +
                    options.name_space + " {\nnamespace {\n\nconstexpr uint8_t " + k + "Stream[" +
                    std::to_string(stream.size()) + "] = {";
  asset_output::AppendBytes(out, stream);
  out += "};\n\n}  // namespace\n\nconst screen::CrunchedScreen " + k + " = {" + k + "Stream, " +
         std::to_string(stream.size()) + "};\n\nconst std::array<uint8_t, " + k + "Width * " + k +
         "Height * 2> " + k + "Cells = {";
  asset_output::AppendBytes(out, screen.cells);
  out += "};\n\n}  // namespace " + options.name_space + "\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<CompilerOptions> options =
      asset_output::ReadCompilerOptions(argc, argv, kTool, kUsage);
  if (!options) return 1;
  const std::optional<std::string> text = asset_output::ReadFile(options->input);
  if (!text) return 1;

  const auto parsed = screenc::ParseScreenSource(*text);
  if (const auto* error = std::get_if<screenc::SourceError>(&parsed)) {
    std::fprintf(stderr, "%s:%d:%d: %s\n", options->input.c_str(), error->line, error->column,
                 error->message.c_str());
    return 1;
  }
  const auto& screen = std::get<screenc::ScreenCells>(parsed);
  // At most 6 bytes a cell (a character below 32 after a change of all three attribute parts):
  // 12 KB for a full page, so the length always fits CrunchedScreen's 16 bits.
  const std::vector<uint8_t> stream = screenc::CrunchCells(screen);
  if (!asset_output::WriteFile(options->header, HeaderText(*options, screen)) ||
      !asset_output::WriteFile(options->source, SourceText(*options, screen, stream))) {
    return 1;
  }
  return 0;
}

// hscc: compiles a song source (a note table, see assets/songs/README.md) into an HSC-Tracker
// module: as a C++ header and source holding the module's bytes, and optionally as a .hsc file.
//
//   hscc INPUT.song --name NAME --header OUT.h --source OUT.cpp --namespace NS [--hsc OUT.hsc]
//
// For NAME AppgenSong and NS appgen_assets the header declares, in namespace appgen_assets:
//   inline constexpr size_t kAppgenSongBytes;
//   extern const std::array<uint8_t, kAppgenSongBytes> kAppgenSong;
// Errors go to standard error as FILE:LINE: message (or FILE: message), status 1.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "tools/asset_output/asset_output.h"
#include "tools/hscc/song_source.h"

namespace {

using asset_output::CompilerOptions;

constexpr char kTool[] = "hscc";
constexpr char kUsage[] =
    "usage: hscc INPUT.song --name NAME --header OUT.h --source OUT.cpp --namespace NS "
    "[--hsc OUT.hsc]\n";

std::string HeaderText(const CompilerOptions& options, const hscc::Song& song) {
  const std::string k = "k" + options.name;
  std::ostringstream out;
  out << asset_output::GeneratedBy(kTool, options)
      << "#pragma once\n\n#include <array>\n#include <cstddef>\n#include <cstdint>\n\n"
      << "namespace " << options.name_space << " {\n\n"
      << "// \"" << song.name << "\": an HSC-Tracker module of " << song.patterns << " patterns, "
      << song.orders << " orders, " << song.instruments << " instruments.\n"
      << "inline constexpr size_t " << k << "Bytes = " << song.module.size() << ";\n"
      << "extern const std::array<uint8_t, " << k << "Bytes> " << k << ";\n\n"
      << "}  // namespace " << options.name_space << "\n";
  return out.str();
}

std::string SourceText(const CompilerOptions& options, const hscc::Song& song) {
  const std::string k = "k" + options.name;
  std::string out = asset_output::GeneratedBy(kTool, options) + "#include \"" +
                    asset_output::HeaderIncludePath(options) + "\"\n\nnamespace " +
                    options.name_space + " {\n\nconst std::array<uint8_t, " + k + "Bytes> " + k +
                    " = {";
  asset_output::AppendBytes(out, song.module);
  out += "};\n\n}  // namespace " + options.name_space + "\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string hsc_path;
  const std::optional<CompilerOptions> options =
      asset_output::ReadCompilerOptions(argc, argv, kTool, kUsage, {{"--hsc", &hsc_path}});
  if (!options) return 1;
  const std::optional<std::string> text = asset_output::ReadFile(options->input);
  if (!text) return 1;
  const hscc::SongResult result = hscc::CompileSong(*text);
  if (const auto* error = std::get_if<hscc::SourceError>(&result)) {
    std::fprintf(stderr, "%s:%d: %s\n", options->input.c_str(), error->line,
                 error->message.c_str());
    return 1;
  }
  const auto& song = std::get<hscc::Song>(result);
  const std::string_view module(reinterpret_cast<const char*>(song.module.data()),
                                song.module.size());
  if (!asset_output::WriteFile(options->header, HeaderText(*options, song)) ||
      !asset_output::WriteFile(options->source, SourceText(*options, song)) ||
      (!hsc_path.empty() && !asset_output::WriteFile(hsc_path, module))) {
    return 1;
  }
  return 0;
}

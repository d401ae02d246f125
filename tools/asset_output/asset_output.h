// What the asset compilers (screenc, hscc) share: their command line and the C++ they write.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace asset_output {

// TOOL INPUT --name NAME --header OUT.h --source OUT.cpp --namespace NS [extra flags]
struct CompilerOptions {
  std::string input;
  std::string name;  // of the C++ constants: kNAME...
  std::string header;
  std::string source;
  std::string name_space;
};

// Reads the options; extra_flags are further optional "--flag VALUE" pairs of the tool. Returns
// nothing after printing what is wrong (with the usage) on standard error.
std::optional<CompilerOptions> ReadCompilerOptions(
    int argc, char** argv, const char* tool, const char* usage,
    const std::map<std::string_view, std::string*>& extra_flags = {});

// The first line of every generated file.
std::string GeneratedBy(const char* tool, const CompilerOptions& options);
// The header's path as the generated source includes it.
std::string HeaderIncludePath(const CompilerOptions& options);

// Appends bytes as a C++ initializer list body, twelve to a line.
void AppendBytes(std::string& out, std::span<const uint8_t> bytes);

// Writes a whole file; false after printing the failure on standard error.
bool WriteFile(const std::string& path, std::string_view bytes);

// The contents of a file, or nothing after printing the failure on standard error.
std::optional<std::string> ReadFile(const std::string& path);

}  // namespace asset_output

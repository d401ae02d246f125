// The DOS name mapping and the wildcard matcher on any bytes: the first line is a search mask,
// the other lines the host names of one directory. Every name gets a valid 8.3 name of its own,
// no two alike; an ASCII name fitting 8.3 keeps its own (upper case) unless an earlier one took it;
// "*.*" and a name's own pattern match it. The first call maps a known directory, so that a run
// shows this target reaches the mapping.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_names.h"

namespace {

// A directory's listing: names in host byte order, none empty, none twice, none holding "/" or
// a zero byte.
std::vector<std::string> Directory(std::string_view text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view name = text.substr(start, end - start);
    if (!name.empty() && name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos) {
      names.emplace_back(name);
    }
    start = end + 1;
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::string> Map(std::string_view mask_text, const std::vector<std::string>& names) {
  const std::vector<std::string> dos = pc::DosNamesOf(names);
  if (dos.size() != names.size()) __builtin_trap();
  const pc::FcbName mask = pc::FcbPatternOf(mask_text);
  const pc::FcbName all = pc::FcbPatternOf("*.*");
  std::set<std::string> seen;
  std::set<std::string> kept;  // upper-case forms of fitting names, as they are taken
  for (size_t i = 0; i < dos.size(); ++i) {
    const std::string& name = dos[i];
    if (!pc::FitsDosName(name) || !seen.insert(name).second) __builtin_trap();
    // An ASCII name is its own DOS form (others are read as UTF-8 into CP437 first).
    std::string upper = names[i];
    const bool ascii = std::all_of(upper.begin(), upper.end(),
                                   [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char ch) {
      return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    });
    if (ascii && pc::FitsDosName(upper) && kept.insert(upper).second && name != upper) {
      __builtin_trap();
    }
    if (!pc::MatchesFcbPattern(all, name) || !pc::MatchesFcbPattern(pc::FcbPatternOf(name), name)) {
      __builtin_trap();
    }
    pc::MatchesFcbPattern(mask, name);
    pc::DosNameOfComponent(names[i]);
  }
  return dos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool reached = [] {
    const std::vector<std::string> dos =
        Map("*.TXT", {"Long File Name.text", "README.TXT", "readme.txt"});
    if (dos != std::vector<std::string>{"LONGFI~1.TEX", "README.TXT", "README~1.TXT"} ||
        !pc::MatchesFcbPattern(pc::FcbPatternOf("*.TXT"), dos[2])) {
      __builtin_trap();
    }
    std::fprintf(stderr, "fuzz_dos_names: DosNamesOf mapped its probe\n");
    return true;
  }();
  (void)reached;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t line_end = std::min(text.find('\n'), text.size());
  const std::string_view mask = text.substr(0, line_end);
  Map(mask, Directory(line_end < text.size() ? text.substr(line_end + 1) : std::string_view()));
  return 0;
}

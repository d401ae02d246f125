/*
 * Maps host file names and paths to the upper-case 8.3 names DOS shows. FitsDosName passes a name
 * through as it is. Otherwise DosNameAmong builds an alias with AliasPartsOf and AliasName. The
 * number comes from the sorted order of the siblings that share its stem and extension, skipping
 * aliases that a fitting sibling already holds. DosPathOf walks a path down from the host root and
 * lists each directory to name each component among its siblings.
 */
#include "platform/dos_names.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

namespace pc {
namespace {

bool IsDosNameChar(unsigned char ch) {
  // Every byte from 0x80 up counts as a name character; below that, only letters, digits and the
  // listed punctuation do.
  if (ch >= 0x80) return true;
  if (std::isalnum(ch)) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(ch)) != std::string_view::npos;
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// The characters of part that a DOS name can hold, upper case, at most limit of them.
std::string Clean(std::string_view part, size_t limit) {
  std::string out;
  for (char ch : part) {
    // Dropped characters do not count toward limit: "my file" with limit 6 gives "MYFILE".
    if (out.size() == limit) break;
    if (IsDosNameChar(static_cast<unsigned char>(ch))) {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
  }
  return out;
}

struct AliasParts {
  std::string stem;       // up to six characters
  std::string extension;  // up to three characters, without the dot
};

AliasParts AliasPartsOf(const std::string& name) {
  std::string_view view(name);
  while (!view.empty() && view.front() == '.') view.remove_prefix(1);
  // Leading dots go first, so ".bashrc" gets stem "BASHRC" and no extension; otherwise the last
  // dot splits, so "a.tar.gz" gives "ATAR" and "GZ".
  const size_t dot = view.rfind('.');
  AliasParts parts;
  parts.stem = Clean(view.substr(0, dot), 6);
  // A name with no usable character still gets a stem.
  if (parts.stem.empty()) parts.stem = "_";
  if (dot != std::string_view::npos) parts.extension = Clean(view.substr(dot + 1), 3);
  return parts;
}

std::string AliasName(const AliasParts& parts, int number) {
  std::string suffix = "~" + std::to_string(number);
  // The stem shrinks as the number grows, so stem and suffix fit in 8: "~1" leaves 6 characters,
  // "~10" leaves 5.
  std::string stem = parts.stem.substr(0, 8 - std::min<size_t>(suffix.size(), 7));
  std::string alias = stem + suffix;
  if (!parts.extension.empty()) alias += "." + parts.extension;
  return alias;
}

}  // namespace

bool FitsDosName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return name == "." || name == "..";
  // The split is at the first dot, so a second dot lands in the extension and fails the character
  // check.
  const size_t dot = name.find('.');
  const std::string stem = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string::npos && extension.empty()) return false;
  auto valid = [](const std::string& part) {
    return std::all_of(part.begin(), part.end(),
                       [](char ch) { return IsDosNameChar(static_cast<unsigned char>(ch)); });
  };
  return valid(stem) && valid(extension);
}

std::string DosNameAmong(const std::string& name, const std::vector<std::string>& siblings) {
  // Lower-case letters pass the check, so a fitting name only needs upper-casing.
  if (FitsDosName(name)) return Upper(name);
  const AliasParts parts = AliasPartsOf(name);
  std::vector<std::string> sorted = siblings;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> taken;
  for (const std::string& sibling : sorted) {
    if (FitsDosName(sibling)) taken.push_back(Upper(sibling));
  }
  int number = 0;
  std::string alias;
  // Each non-fitting sibling with the same parts takes the next free number in sorted order:
  // beside "LONGNA~1.TXT", "longname1.txt" gets ~2 and "longname2.txt" gets ~3.
  for (const std::string& sibling : sorted) {
    if (FitsDosName(sibling)) continue;
    const AliasParts other = AliasPartsOf(sibling);
    if (other.stem != parts.stem || other.extension != parts.extension) continue;
    do {
      alias = AliasName(parts, ++number);
    } while (std::find(taken.begin(), taken.end(), alias) != taken.end());
    if (sibling == name) return alias;
  }
  // Not among the siblings: the next free number.
  do {
    alias = AliasName(parts, ++number);
  } while (std::find(taken.begin(), taken.end(), alias) != taken.end());
  return alias;
}

std::string DosPathOf(const std::filesystem::path& host_path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(host_path, error).lexically_normal();
  std::string dos = "C:";
  std::filesystem::path walked = "/";
  for (const auto& part : absolute.relative_path()) {
    const std::string name = part.string();
    if (name.empty()) continue;
    std::vector<std::string> siblings;
    // A directory that cannot be listed leaves siblings empty; the error is cleared so the next
    // component is still listed.
    for (std::filesystem::directory_iterator it(walked, error), end; !error && it != end;
         it.increment(error)) {
      siblings.push_back(it->path().filename().string());
    }
    error.clear();
    dos += "\\" + DosNameAmong(name, siblings);
    walked /= part;
  }
  // The host root itself maps to "C:\".
  if (dos == "C:") dos += "\\";
  return dos;
}

}  // namespace pc

#include "platform/dos/dos_names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>

#include "platform/cp437.h"

namespace pc {
namespace {

// CP437's last code is a blank with no glyph of its own; in a host name it stands as a no-break
// space, so that it comes back as itself.
constexpr char32_t kHostCodeFF = 0x00A0;

// A host name as DOS reads it: text in CP437; exact when every character had a code there (the
// others stand as "_"). A name that is not UTF-8 is taken byte for byte.
struct DosForm {
  std::string text;
  bool exact = true;
};

DosForm DosFormOf(std::string_view host_name) {
  DosForm form;
  std::string_view rest = host_name;
  while (!rest.empty()) {
    const std::optional<char32_t> ch = TakeUtf8(rest);
    if (!ch) return {std::string(host_name), true};
    if (*ch == kHostCodeFF) {
      form.text += '\xFF';
    } else if (const std::optional<uint8_t> code = UnicodeToCp437(*ch); code && *ch != 0) {
      form.text += static_cast<char>(*code);
    } else {
      form.text += '_';  // the alias keeps the character's place
      form.exact = false;
    }
  }
  return form;
}

char Upper(char ch) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = Upper(ch);
  return out;
}

// The characters of part that a DOS name can hold, upper case, at most limit of them.
std::string Clean(std::string_view part, size_t limit) {
  std::string out;
  for (char ch : part) {
    if (out.size() == limit) break;
    if (IsDosNameChar(static_cast<unsigned char>(ch))) out += Upper(ch);
  }
  return out;
}

struct AliasParts {
  std::string stem;       // up to six characters
  std::string extension;  // up to three characters, without the dot
  bool operator<(const AliasParts& other) const {
    return std::tie(stem, extension) < std::tie(other.stem, other.extension);
  }
};

AliasParts AliasPartsOf(std::string_view name) {
  while (!name.empty() && name.front() == '.') name.remove_prefix(1);
  const size_t dot = name.rfind('.');
  AliasParts parts;
  parts.stem = Clean(name.substr(0, dot), 6);
  if (parts.stem.empty()) parts.stem = "_";
  if (dot != std::string_view::npos) parts.extension = Clean(name.substr(dot + 1), 3);
  return parts;
}

std::string AliasName(const AliasParts& parts, int number) {
  const std::string suffix = "~" + std::to_string(number);
  std::string alias = parts.stem.substr(0, 8 - std::min<size_t>(suffix.size(), 7)) + suffix;
  if (!parts.extension.empty()) alias += "." + parts.extension;
  return alias;
}

// Fills one part of an FCB-style name from a mask part.
void FillFcbPart(std::string_view part, char* out, size_t width) {
  size_t i = 0;
  for (char ch : part) {
    if (i == width) break;
    if (ch == '*') {
      while (i < width) out[i++] = '?';
      break;
    }
    out[i++] = Upper(ch);
  }
  while (i < width) out[i++] = ' ';
}

}  // namespace

bool IsDosNameChar(unsigned char ch) {
  if (ch >= 0x80) return true;
  if (std::isalnum(ch)) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(ch)) != std::string_view::npos;
}

bool FitsDosName(std::string_view name) {
  if (name == "." || name == "..") return true;
  const size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  auto valid = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [](char ch) { return IsDosNameChar(static_cast<unsigned char>(ch)); });
  };
  return valid(stem) && valid(extension);
}

std::vector<std::string> DosNamesOf(const std::vector<std::string>& host_names) {
  std::vector<std::string> dos(host_names.size());
  std::set<std::string> taken;
  std::vector<size_t> needing_alias;
  std::vector<DosForm> forms;
  forms.reserve(host_names.size());
  for (size_t i = 0; i < host_names.size(); ++i) {
    forms.push_back(DosFormOf(host_names[i]));
    const DosForm& form = forms.back();
    if (form.exact && FitsDosName(form.text) && taken.insert(Upper(form.text)).second) {
      dos[i] = Upper(form.text);
    } else {
      needing_alias.push_back(i);
    }
  }
  std::map<AliasParts, int> last_number;
  for (size_t i : needing_alias) {
    const AliasParts parts = AliasPartsOf(forms[i].text);
    int& number = last_number[parts];
    std::string alias;
    do {
      alias = AliasName(parts, ++number);
    } while (taken.count(alias) != 0);
    taken.insert(alias);
    dos[i] = alias;
  }
  return dos;
}

std::string HostSpellingOf(std::string_view dos_spelling) {
  std::string host;
  for (const char ch : dos_spelling) {
    const auto code = static_cast<uint8_t>(ch);
    AppendUtf8(host, code == 0xFF ? kHostCodeFF : Cp437ToUnicode(code));
  }
  return host;
}

std::string DosNameOfComponent(std::string_view component) {
  if (component == "." || component == "..") return std::string(component);
  const size_t dot = component.find('.');
  std::string name = Upper(component.substr(0, std::min<size_t>(dot, 8)));
  if (dot != std::string_view::npos) {
    name += '.';
    name += Upper(component.substr(dot + 1, 3));
  }
  return name;
}

FcbName FcbPatternOf(std::string_view mask) {
  FcbName fcb{};
  if (mask == "." || mask == "..") {
    FillFcbPart(mask, fcb.data(), 8);
    FillFcbPart("", fcb.data() + 8, 3);
    return fcb;
  }
  const size_t dot = mask.find('.');
  FillFcbPart(mask.substr(0, dot), fcb.data(), 8);
  FillFcbPart(dot == std::string_view::npos ? std::string_view() : mask.substr(dot + 1),
              fcb.data() + 8, 3);
  return fcb;
}

bool MatchesFcbPattern(const FcbName& pattern, std::string_view dos_name) {
  const FcbName name = FcbPatternOf(dos_name);  // a name holds no wildcards: its own FCB form
  for (size_t i = 0; i < name.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

}  // namespace pc

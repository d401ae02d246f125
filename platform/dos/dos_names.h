// Host file names as DOS shows them, and DOS wildcards.
//
// DOS names are 8.3 and upper case. A host name that fits (once in upper case) is shown as it is,
// unless a name earlier in host byte order already took that upper-case form; every other name
// gets an alias: up to six characters of its name, "~", a number, and up to three of its last
// extension ("PROGRAM~1.TXT"), numbered in the host byte order of the names sharing the alias
// stem, skipping numbers whose alias a real name of the directory already has.
//
// Host names are UTF-8: DOS sees them in CP437 ("äy-zul.app" is 84h 'Y' "-ZUL.APP"), and a name a
// program creates is written in UTF-8, so it is listed back under the name the program gave. A
// host name with a character CP437 lacks gets an alias; one that is not UTF-8 is taken byte for
// byte.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// True when the upper-case form of name is a valid DOS 8.3 name ("." and ".." included).
bool FitsDosName(std::string_view name);

// The characters DOS accepts in a name (letters, digits, !#$%&'()-@^_`{}~ and codes from 128).
bool IsDosNameChar(unsigned char ch);

// The DOS names of the entries of one directory. host_names must be in host byte order; the
// result is in the same order.
std::vector<std::string> DosNamesOf(const std::vector<std::string>& host_names);

// The host's UTF-8 spelling of a name given in CP437.
std::string HostSpellingOf(std::string_view dos_spelling);

// A path component as DOS reads it: upper case, the name cut to 8 and the extension to 3
// characters ("verylongname.text" -> "VERYLONG.TEX").
std::string DosNameOfComponent(std::string_view component);

// A search mask in the 11-character form DOS matches names with: name and extension apart, "*"
// filling the rest of its part with "?", later characters of that part ignored, over-long parts
// cut, blanks padding. A mask without a dot has a blank extension.
using FcbName = std::array<char, 11>;
FcbName FcbPatternOf(std::string_view mask);
// True when the DOS name matches the pattern; "?" also matches the padding.
bool MatchesFcbPattern(const FcbName& pattern, std::string_view dos_name);

}  // namespace pc

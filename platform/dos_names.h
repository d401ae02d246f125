// Host file names and paths as DOS shows them.
//
// DOS names are 8.3 and upper case. A host name that fits (once in upper case) is shown as it is;
// any other gets an alias: up to six characters of its name, "~", a number, and up to three of its
// last extension ("PROGRAM~1.TXT" style), numbered in the host byte order of the names that share
// the same alias stem, skipping numbers whose alias a real name in the directory already has.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pc {

// True when the upper-case form of name is a valid DOS 8.3 name.
bool FitsDosName(const std::string& name);

// The DOS name of `name` among the entries of its directory (all host names, any order).
std::string DosNameAmong(const std::string& name, const std::vector<std::string>& siblings);

// The DOS path of a host path with drive C: mapped to the host root, e.g. "C:\WORK\ART".
std::string DosPathOf(const std::filesystem::path& host_path);

}  // namespace pc

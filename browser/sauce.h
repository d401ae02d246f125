// SAUCE records: the 128 bytes at the end of an art file that name its title and author. A file's
// trailer is read the first time its row is shown.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "browser/entry_table.h"

namespace browser {

inline constexpr int kSauceTitleBytes = 35;
inline constexpr int kSauceAuthorBytes = 20;

// Reads the trailer of a file entry not tried yet; afterwards it is a SauceFile or still a File.
void ProbeSauce(DirEntry& entry);
// True when a file's last 128 bytes are a SAUCE record: they begin with "SAUCE".
bool IsSauceTrailer(std::span<const uint8_t> trailer);
// ProbeSauce on a file's bytes in memory: the same trailer and kind as for that file on a drive.
void ProbeSauceBytes(DirEntry& entry, std::span<const uint8_t> bytes);
// The title and author of a SauceFile entry, byte for byte as stored (zeros and blanks kept).
std::string_view SauceTitle(const DirEntry& entry);
std::string_view SauceAuthor(const DirEntry& entry);

}  // namespace browser

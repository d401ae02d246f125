/*
 * Reads the last kTrailerBytes of a file entry into its stored trailer and turns a File into a
 * SauceFile when those bytes begin with "SAUCE". ProbeSauce reads from a drive and ProbeSauceBytes
 * from memory, and both mark the entry as probed. SauceTitle and SauceAuthor are views into that
 * stored trailer.
 */
#include "browser/sauce.h"

#include <algorithm>

namespace browser {
namespace {

constexpr std::string_view kSauceId = "SAUCE";
constexpr int kTitleOffset = 7;
constexpr int kAuthorOffset = 42;

// The view points into entry.trailer without copying, so it is only valid while the entry lives.
std::string_view TrailerText(const DirEntry& entry, int offset, int length) {
  return {reinterpret_cast<const char*>(entry.trailer.data()) + offset,
          static_cast<size_t>(length)};
}

}  // namespace

void ProbeSauce(DirEntry& entry) {
  if (entry.kind != EntryKind::kFile || entry.sauce_probed == 1) return;
  // Marked first, so that a file is tried once per scan whatever happens.
  entry.sauce_probed = 1;

  pc::NoIoChecks quiet;
  pc::File file;
  pc::Assign(file, entry.name);
  pc::Reset(file);
  if (pc::IOResult() != 0) return;
  const uint32_t size = pc::FileSize(file);
  // A file no longer than the trailer stays a File, so a file of exactly 128 bytes is never taken
  // as SAUCE.
  if (pc::IOResult() == 0 && size > kTrailerBytes) {
    pc::Seek(file, size - kTrailerBytes);
    uint16_t read = 0;
    if (pc::IOResult() == 0) pc::BlockRead(file, entry.trailer, &read);
    // A short read leaves the kind as it is, even though some bytes were copied.
    if (pc::IOResult() == 0 && read == kTrailerBytes && IsSauceTrailer(entry.trailer)) {
      entry.kind = EntryKind::kSauceFile;
    }
  }
  pc::Close(file);
  // Close's result is read here and dropped.
  pc::IOResult();
}

bool IsSauceTrailer(std::span<const uint8_t> trailer) {
  return trailer.size() == kTrailerBytes &&
         std::equal(kSauceId.begin(), kSauceId.end(), trailer.begin());
}

void ProbeSauceBytes(DirEntry& entry, std::span<const uint8_t> bytes) {
  if (entry.kind != EntryKind::kFile || entry.sauce_probed == 1) return;
  entry.sauce_probed = 1;
  // This uses the same size rule as ProbeSauce, so the two agree on every length.
  if (bytes.size() <= kTrailerBytes) return;
  const std::span<const uint8_t> trailer = bytes.last(kTrailerBytes);
  std::copy(trailer.begin(), trailer.end(), entry.trailer.begin());
  if (IsSauceTrailer(trailer)) entry.kind = EntryKind::kSauceFile;
}

std::string_view SauceTitle(const DirEntry& entry) {
  return TrailerText(entry, kTitleOffset, kSauceTitleBytes);
}

std::string_view SauceAuthor(const DirEntry& entry) {
  return TrailerText(entry, kAuthorOffset, kSauceAuthorBytes);
}

}  // namespace browser

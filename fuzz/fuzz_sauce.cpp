// SAUCE reading on any file held in memory, and the list line built from what it read, in both
// viewers' layouts: a file is a SauceFile exactly when it is longer than its 128-byte trailer
// and the trailer begins with "SAUCE", and the line shows the record's title and author where
// the layout puts them. The tagging tool's decoder reads the same bytes: a record it decodes is
// one the browser lists, one it can write again decodes to itself, and the untagged size lies
// within the file. The first call probes a known record, so that a run shows this target
// reaches the reader.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "browser/file_list.h"
#include "browser/sauce.h"
#include "tools/sauce/sauce_record.h"

namespace {

constexpr size_t kTitleOffset = 7;
constexpr size_t kAuthorOffset = 42;

void CheckLine(const browser::DirEntry& entry, const browser::ListLayout& layout) {
  const browser::ListLine line = browser::BuildListLine(entry, layout);
  if (entry.kind != browser::EntryKind::kSauceFile) return;
  // The author is written last; the title shows where the author does not cover it.
  for (size_t i = 0; i < browser::kSauceAuthorBytes; ++i) {
    const size_t at = static_cast<size_t>(layout.author_at - 1) + i;
    if (at < line.size() && line[at] != static_cast<char>(entry.trailer[kAuthorOffset + i])) {
      __builtin_trap();
    }
  }
  for (size_t i = 0; i < browser::kSauceTitleBytes; ++i) {
    const size_t at = static_cast<size_t>(layout.title_at - 1) + i;
    if (at < static_cast<size_t>(layout.author_at - 1) && at < line.size() &&
        line[at] != static_cast<char>(entry.trailer[kTitleOffset + i])) {
      __builtin_trap();
    }
  }
}

browser::DirEntry Probe(std::span<const uint8_t> bytes) {
  browser::DirEntry entry;
  entry.name = std::string_view("FUZZ.ANS");
  entry.kind = browser::EntryKind::kFile;
  browser::ProbeSauceBytes(entry, bytes);
  const bool sauce =
      bytes.size() > browser::kTrailerBytes &&
      std::memcmp(bytes.data() + bytes.size() - browser::kTrailerBytes, "SAUCE", 5) == 0;
  if (entry.sauce_probed != 1 || sauce != (entry.kind == browser::EntryKind::kSauceFile)) {
    __builtin_trap();
  }
  if (const auto record = sauce::DecodeRecord(bytes)) {
    if (bytes.size() > browser::kTrailerBytes && entry.kind != browser::EntryKind::kSauceFile) {
      __builtin_trap();
    }
    if (sauce::CheckRecord(*record).empty()) {
      const auto encoded = sauce::EncodeRecord(*record);
      if (sauce::DecodeRecord(encoded) != record) __builtin_trap();
    }
  }
  if (sauce::UntaggedSize(bytes) > bytes.size()) __builtin_trap();
  CheckLine(entry, browser::ArtviewListLayout({}, {}));
  CheckLine(entry, browser::PackviewListLayout({}));
  return entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool reached = [] {
    std::vector<uint8_t> file(200, 'x');
    std::vector<uint8_t> record(browser::kTrailerBytes, ' ');
    std::memcpy(record.data(), "SAUCE00Probe title", 18);
    std::memcpy(record.data() + kAuthorOffset, "Probe author", 12);
    file.insert(file.end(), record.begin(), record.end());
    const browser::DirEntry entry = Probe(file);
    if (entry.kind != browser::EntryKind::kSauceFile ||
        browser::SauceTitle(entry).substr(0, 11) != "Probe title") {
      __builtin_trap();
    }
    std::fprintf(stderr, "fuzz_sauce: ProbeSauceBytes read its probe\n");
    return true;
  }();
  (void)reached;
  Probe({data, size});
  return 0;
}

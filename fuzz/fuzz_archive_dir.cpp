// The archive backend on any bytes: listed as a folder, every folder walked and every file opened
// and read whole. Bytes that start like an archive are read as they are; other bytes rarely carry
// an archive's magic, so their first byte picks one to put in front of the rest (or none), and
// every format's reader gets its share. The first call lists
// a tar made here and reads its file back, so that a run shows the target reaches libarchive.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/archive_dir.h"
#include "platform/pc.h"

namespace {

constexpr std::string_view kMagic[] = {
    {},
    {"PK\x03\x04", 4},
    {"PK\x05\x06", 4},
    {"Rar!\x1a\x07\x00", 7},
    {"Rar!\x1a\x07\x01\x00", 8},
    {"7z\xbc\xaf\x27\x1c", 6},
    {"\x1f\x8b\x08\x00", 4},
    {"BZh9", 4},
    {"\xfd"
     "7zXZ\0",
     6},
};
constexpr size_t kKinds = std::size(kMagic);
constexpr int kMaxDepth = 8;

void Walk(pc::ArchiveDir& dir, pc::BackendPath& path) {
  std::vector<pc::BackendEntry> entries;
  if (dir.List(path, entries) != 0) std::abort();  // every listed folder lists
  for (const pc::BackendEntry& entry : entries) {
    if (entry.name.empty() || entry.name == "." || entry.name == ".." ||
        entry.name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
      std::abort();  // a name the backend promised never to give
    }
    if ((entry.attr & pc::dos::kDirectory) != 0) {
      if (path.size() < kMaxDepth) {
        path.push_back(entry.name);
        Walk(dir, path);
        path.pop_back();
      }
      continue;
    }
    std::unique_ptr<pc::FileReader> reader;
    if (dir.OpenForReading(path, entry.name, reader) != 0) continue;
    uint32_t size = 0;
    reader->Size(size);
    if (size > pc::kMaxArchiveEntryBytes) std::abort();
    std::vector<uint8_t> data(size);
    uint32_t count = 0;
    if (reader->Read(data.data(), size, count) != 0 || count != size) std::abort();
  }
}

// A tar of one file, PROBE.ANS, holding "probe".
std::vector<uint8_t> ProbeTar() {
  std::vector<uint8_t> tar(2048, 0);
  auto put = [&](size_t at, std::string_view text) {
    std::memcpy(&tar[at], text.data(), text.size());
  };
  put(0, "PROBE.ANS");
  put(100, "0000644");
  put(108, "0000000");
  put(116, "0000000");
  put(124, "00000000005");
  put(136, "06226371010");
  std::memset(&tar[148], ' ', 8);
  tar[156] = '0';
  put(257, std::string_view("ustar\0"
                            "00",
                            8));
  unsigned sum = 0;
  for (size_t i = 0; i < 512; ++i) sum += tar[i];
  char checksum[8];
  std::snprintf(checksum, sizeof checksum, "%06o", sum);
  put(148, std::string_view(checksum, 7));
  put(512, "probe");
  return tar;
}

void CheckProbe() {
  auto dir = pc::ArchiveDir::OpenBuffer(ProbeTar());
  std::unique_ptr<pc::FileReader> reader;
  uint8_t data[8] = {};
  uint32_t count = 0;
  if (dir == nullptr || dir->OpenForReading({}, "PROBE.ANS", reader) != 0 ||
      reader->Read(data, sizeof data, count) != 0 || count != 5 ||
      std::memcmp(data, "probe", 5) != 0 || dir->stats().listing_passes != 1) {
    std::fprintf(stderr, "the archive backend did not read its probe\n");
    std::abort();
  }
  std::printf("archive_dir read its probe through libarchive\n");
}

void ListAndWalk(std::vector<uint8_t> bytes) {
  auto dir = pc::ArchiveDir::OpenBuffer(std::move(bytes));
  if (dir == nullptr) return;
  static int listed = 0;
  if (++listed == 1) std::atexit([] { std::printf("%d inputs listed as archives\n", listed); });
  pc::BackendPath path;
  Walk(*dir, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool probed = (CheckProbe(), true);
  (void)probed;
  if (size == 0) return 0;
  // An archive as it is (a seed, or an input that found a magic of its own) is read unchanged.
  if (pc::ArchiveKindOfHead(std::span<const uint8_t>(
          data, std::min(size, pc::kArchiveHeadBytes))) != pc::ArchiveKind::kNone) {
    ListAndWalk(std::vector<uint8_t>(data, data + size));
    return 0;
  }
  const std::string_view magic = kMagic[data[0] % (kKinds + 1) % kKinds];
  std::vector<uint8_t> bytes(magic.begin(), magic.end());
  bytes.insert(bytes.end(), data + 1, data + size);
  if (data[0] % (kKinds + 1) == kKinds) {
    // A tar: "ustar" where tar keeps it.
    if (bytes.size() < 512) bytes.resize(512);
    std::memcpy(&bytes[257], "ustar", 5);
  }
  ListAndWalk(std::move(bytes));
  return 0;
}

// An archive read as a read-only folder, through libarchive: ZIP, LHA/LZH, RAR, RAR5, 7z and tar
// (plain, gzip, bzip2, xz), each format and filter enabled on its own. A file is a candidate only
// when its first bytes carry one of these formats' magic (tar's "ustar" at offset 257), and an
// archive only when libarchive then reads its directory (ZIP: the central directory) or first
// header.
//
// Entry names are made safe once, here: "\" is a separator like "/", drive letters, empty parts,
// "." and ".." are dropped (nothing leads above the archive's root), control bytes become "_" and
// a part is cut to 255 bytes. Folders implied by a path exist even without an entry of their own;
// a name taken twice in one folder gets " (2)", " (3)", ... on its later holders. Links, devices
// and the like are left out, as on a host disk.
//
// Opening a file unpacks it whole into memory. An entry over 32 MB unpacked, an encrypted one, one
// packed by a method libarchive lacks and one the archive breaks off before stays listed and fails
// to open with "access denied". Unpacked entries are kept for reuse within 24 MB. Archives read
// from the start to reach an entry (7z, RAR, RAR5, compressed tar: solid or not, skipping means
// unpacking) are unpacked in one pass when listed, as far as what is unpacked can be kept, so
// that opening every file of a pack that fits costs no further pass; an entry beyond that is
// reached by a pass that keeps what follows it. One pass unpacks at most 256 MB and a listing holds
// at most 16384 entries; what lies beyond is not read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dir_backend.h"

struct archive;

namespace pc {

enum class ArchiveKind : uint8_t {
  kNone,
  kZip,
  kLha,
  kRar,
  kRar5,
  kSevenZip,
  kTar,
  kGzip,
  kBzip2,
  kXz
};

// The bytes at the start of a file that ArchiveKindOfHead looks at.
inline constexpr size_t kArchiveHeadBytes = 512;
// The largest entry opened, and the most unpacked data kept for reuse: less than 32 MB, so that
// the data kept, an entry being unpacked and the library's own buffers stay within 32 MB.
inline constexpr uint64_t kMaxArchiveEntryBytes = 32u << 20;
inline constexpr uint64_t kArchiveCacheBytes = 24u << 20;
// The most entries (folders included) a listing holds.
inline constexpr size_t kMaxArchiveEntries = 16384;
// The most data one pass through an archive unpacks, kept or not.
inline constexpr uint64_t kMaxArchivePassBytes = 256u << 20;

// The kind of archive whose first bytes (up to kArchiveHeadBytes) these are, by magic alone.
ArchiveKind ArchiveKindOfHead(std::span<const uint8_t> head);

// Where an archive's bytes come from: a host file read by position (its descriptor owned), or a
// buffer.
class ArchiveBytes {
 public:
  explicit ArchiveBytes(int fd);
  explicit ArchiveBytes(std::vector<uint8_t> bytes);
  ~ArchiveBytes();
  ArchiveBytes(const ArchiveBytes&) = delete;
  ArchiveBytes& operator=(const ArchiveBytes&) = delete;
  uint64_t size() const { return size_; }
  // Up to size bytes at offset; the number read, or -1 on a read error.
  int64_t ReadAt(uint64_t offset, uint8_t* data, size_t size) const;
  // The bytes at offset without a copy, for a buffer; null for a file.
  const uint8_t* MemoryAt(uint64_t offset) const;

 private:
  int fd_ = -1;
  std::vector<uint8_t> memory_;
  uint64_t size_ = 0;
};

// What the backend did, for tests and benches.
struct ArchiveStats {
  int listing_passes = 0;  // reads of the archive's headers
  int unpack_passes = 0;   // passes from the start that unpacked data (read-from-start kinds)
  int entry_reads = 0;     // entries unpacked one by one (the other kinds)
  uint64_t unpacked_bytes = 0;
  uint64_t cached_bytes = 0;  // unpacked data kept for reuse now
};

class ArchiveDir final : public DirBackend {
 public:
  // The archive in a host file; the descriptor is taken and kept, so the listing and every read
  // see one version of the file even when it is replaced or deleted meanwhile. Null when the
  // file is not an archive this backend reads.
  static std::unique_ptr<ArchiveDir> OpenFile(int fd, time_t file_mtime);
  static std::unique_ptr<ArchiveDir> OpenBuffer(std::vector<uint8_t> bytes);
  // True when the file at fd (not taken) is an archive shown as a folder. A file without an
  // archive's magic costs one read of its first bytes.
  static bool IsArchive(int fd);

  ~ArchiveDir() override;

  int List(const BackendPath& directory, std::vector<BackendEntry>& entries) override;
  int Stat(const BackendPath& directory, const std::string& name, BackendEntry& entry) override;
  int OpenForReading(const BackendPath& directory, const std::string& name,
                     std::unique_ptr<FileReader>& reader) override;
  bool read_only() const override { return true; }

  ArchiveKind kind() const { return kind_; }
  const ArchiveStats& stats() const { return stats_; }

 private:
  struct Node {
    BackendEntry entry;
    int ordinal = -1;  // files: the entry's place among the archive's headers
    uint64_t size = 0;
    bool size_known = false;
    bool readable = true;
    std::map<std::string, size_t> children;  // folders: name -> node
  };
  struct Cached {
    std::shared_ptr<const std::vector<uint8_t>> data;
    uint64_t last_use = 0;
    int pass = 0;
  };
  class Reader;

  ArchiveDir(ArchiveKind kind, std::unique_ptr<ArchiveBytes> bytes, time_t mtime);
  bool ReadsFromStart() const;
  bool ReadListing();
  void AddEntry(const std::string& raw_path, bool directory, int ordinal, uint64_t size,
                bool size_known, bool readable, time_t mtime);
  size_t ChildDirectory(size_t parent, const std::string& name);
  std::string UniqueName(const Node& parent, const std::string& name) const;
  const Node* FindDirectory(const BackendPath& directory) const;
  // Unpacks one entry: from the cache, by one entry's read, or by a pass from the start.
  std::shared_ptr<const std::vector<uint8_t>> Unpack(Node& node);
  std::shared_ptr<const std::vector<uint8_t>> ReadOne(Node& node);
  // A pass from the start, keeping what fits; the target ordinal's data is kept in any case.
  void UnpackPass(Reader& reader, int target);
  std::shared_ptr<const std::vector<uint8_t>> FromCache(int ordinal);
  // Keeps data for reuse, dropping the least recently used entries (but none of pass) for room;
  // false when it does not fit.
  bool Keep(int ordinal, std::shared_ptr<const std::vector<uint8_t>> data, bool evict, int pass);
  Node* NodeOfOrdinal(int ordinal);
  void MarkUnreachable(int ordinal);

  ArchiveKind kind_;
  std::unique_ptr<ArchiveBytes> bytes_;
  time_t mtime_;
  std::vector<Node> nodes_;  // [0] is the root
  std::map<int, size_t> file_of_ordinal_;
  int unreachable_from_ = -1;  // ordinals from here lie beyond a break or the pass bound
  std::map<int, Cached> cache_;
  std::unique_ptr<Reader> cursor_;  // the reader of the last entry read one by one
  int cursor_ordinal_ = -1;         // the last header it read
  uint64_t use_clock_ = 0;
  ArchiveStats stats_;
};

}  // namespace pc

/*
 * Shows an archive as a read-only folder tree through libarchive. The first bytes pick a kind, and
 * a Reader enables only that kind's format and filter, reading an ArchiveBytes source through
 * read, seek and skip callbacks. ReadListing walks the headers once, building nodes with made-safe
 * names and recording each file's header ordinal. Opening a file goes through Unpack: the cache
 * first, then either ReadOne, which steps a kept cursor forward (ZIP, LHA, plain tar), or
 * UnpackPass, a pass from the start (other kinds). Every path shares one least-recently-used cache
 * bounded by kArchiveCacheBytes and one unreachable_from_ mark that later opens respect.
 */
#include "platform/dos/archive_dir.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/pc.h"

namespace pc {
namespace {

// The size of each buffer handed to libarchive and of each chunk pulled from an entry's data;
// ReadData and ReadThrough each put one on the stack, and every Reader holds one more.
constexpr size_t kBlockBytes = 64 * 1024;
// The longest name part a host file system takes.
constexpr size_t kMaxNameBytes = 255;
// A header libarchive asks to be read again is tried this many times before the listing ends.
constexpr int kMaxRetries = 4;

// False when head is too short to hold magic at offset, so a 200-byte head never matches tar's
// "ustar" at 257 and nothing past the head is read.
bool StartsWith(std::span<const uint8_t> head, size_t offset, std::string_view magic) {
  return head.size() >= offset + magic.size() &&
         std::memcmp(head.data() + offset, magic.data(), magic.size()) == 0;
}

// The read-from-memory file every archive in a buffer is read through.
class MemoryReader final : public FileReader {
 public:
  // Shares ownership of the unpacked data with the cache, so an open file keeps its bytes even
  // after Keep drops the cache's copy.
  explicit MemoryReader(std::shared_ptr<const std::vector<uint8_t>> data)
      : data_(std::move(data)) {}
  // left is 0 once position_ reaches or passes the end, so such a read succeeds with count 0.
  // Example: 10 bytes, position 8, request 5 gives count 2 and position 10.
  int Read(uint8_t* data, uint32_t size, uint32_t& count) override {
    const size_t left = position_ < data_->size() ? data_->size() - position_ : 0;
    count = static_cast<uint32_t>(std::min<size_t>(size, left));
    if (count > 0) std::memcpy(data, data_->data() + position_, count);
    position_ += count;
    return 0;
  }
  int Seek(uint32_t position) override {
    position_ = position;  // past the end, as on a host file: reads then give nothing
    return 0;
  }
  // The cast fits: the data comes from ReadData, which never returns more than
  // kMaxArchiveEntryBytes.
  int Tell(uint32_t& position) const override {
    position = static_cast<uint32_t>(position_);
    return 0;
  }
  int Size(uint32_t& size) const override {
    size = static_cast<uint32_t>(data_->size());
    return 0;
  }

 private:
  std::shared_ptr<const std::vector<uint8_t>> data_;
  size_t position_ = 0;
};

// An entry's path as parts, made safe (see archive_dir.h).
std::vector<std::string> SafeParts(std::string_view path) {
  std::vector<std::string> parts;
  // Only a letter and a colon at the very start count as a drive; "1:" is kept.
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    path.remove_prefix(2);
  }
  std::string part;
  auto finish = [&] {
    if (!part.empty() && part != "." && part != "..") {
      // A part longer than 255 bytes keeps its first 255 bytes.
      if (part.size() > kMaxNameBytes) part.resize(kMaxNameBytes);
      parts.push_back(part);
    }
    part.clear();
  };
  for (const char ch : path) {
    if (ch == '/' || ch == '\\') {
      finish();
    } else {
      const auto byte = static_cast<unsigned char>(ch);
      // Bytes below 0x20 and 0x7F become '_'; bytes from 0x80 up are kept as they are.
      part += byte < 0x20 || byte == 0x7F ? '_' : ch;
    }
  }
  // The last part has no separator after it, so it is finished here.
  finish();
  return parts;
}

}  // namespace

// Tried in this order. A literal converts to string_view only up to its first zero byte, so the
// RAR check compares six bytes, which a RAR5 head starts with too; RAR5 must therefore come first.
// The xz magic passes its length so that its zero byte counts.
ArchiveKind ArchiveKindOfHead(std::span<const uint8_t> head) {
  if (StartsWith(head, 0, "PK\x03\x04") || StartsWith(head, 0, "PK\x05\x06")) {
    return ArchiveKind::kZip;
  }
  if (StartsWith(head, 0, "Rar!\x1a\x07\x01\x00")) return ArchiveKind::kRar5;
  if (StartsWith(head, 0, "Rar!\x1a\x07\x00")) return ArchiveKind::kRar;
  if (StartsWith(head, 0, "7z\xbc\xaf\x27\x1c")) return ArchiveKind::kSevenZip;
  // LHA: the method ("-lh5-", "-lz4-", ...) after the header's size and checksum.
  if (head.size() >= 7 && head[2] == '-' && head[3] == 'l' && (head[4] == 'h' || head[4] == 'z') &&
      head[6] == '-') {
    return ArchiveKind::kLha;
  }
  if (StartsWith(head, 257, "ustar")) return ArchiveKind::kTar;
  if (StartsWith(head, 0, "\x1f\x8b")) return ArchiveKind::kGzip;
  if (StartsWith(head, 0, "BZh")) return ArchiveKind::kBzip2;
  if (StartsWith(head, 0,
                 std::string_view("\xfd"
                                  "7zXZ\0",
                                  6)))
    return ArchiveKind::kXz;
  return ArchiveKind::kNone;
}

// ---- the bytes of an archive
// ----------------------------------------------------------------------
ArchiveBytes::ArchiveBytes(int fd) : fd_(fd) {
  // The size stays 0 when fstat fails or the file is empty; ReadAt then gives 0 at every offset.
  struct stat st {};
  if (fstat(fd_, &st) == 0 && st.st_size > 0) size_ = static_cast<uint64_t>(st.st_size);
}

ArchiveBytes::ArchiveBytes(std::vector<uint8_t> bytes)
    : memory_(std::move(bytes)), size_(memory_.size()) {}

ArchiveBytes::~ArchiveBytes() {
  if (fd_ >= 0) ::close(fd_);
}

// Clamps the request to what lies past offset. Example: size_ 100, offset 90, request 64 reads 10.
// A file source retries pread on EINTR and returns a short read as it is.
int64_t ArchiveBytes::ReadAt(uint64_t offset, uint8_t* data, size_t size) const {
  if (offset >= size_) return 0;
  size = static_cast<size_t>(std::min<uint64_t>(size, size_ - offset));
  if (fd_ < 0) {
    std::memcpy(data, memory_.data() + offset, size);
    return static_cast<int64_t>(size);
  }
  while (true) {
    const ssize_t got = ::pread(fd_, data, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

// Null for a file source and at or past the end; ReadCallback then falls back to ReadAt.
const uint8_t* ArchiveBytes::MemoryAt(uint64_t offset) const {
  return fd_ < 0 && offset < size_ ? memory_.data() + offset : nullptr;
}

// ---- a libarchive reader over the bytes, with only the formats of one kind
// ------------------------
class ArchiveDir::Reader {
 public:
  // Only the chosen kind's format and filter are enabled, so bytes with ZIP magic are never tried
  // as another format; kNone enables nothing and leaves open_ false.
  Reader(ArchiveKind kind, const ArchiveBytes& bytes)
      : bytes_(bytes), archive_(archive_read_new()) {
    if (archive_ == nullptr) return;
    switch (kind) {
      case ArchiveKind::kZip:
        // The central directory only: names, sizes and flags as the archive's index gives them.
        archive_read_support_format_zip_seekable(archive_);
        break;
      case ArchiveKind::kLha:
        archive_read_support_format_lha(archive_);
        break;
      case ArchiveKind::kRar:
        archive_read_support_format_rar(archive_);
        break;
      case ArchiveKind::kRar5:
        archive_read_support_format_rar5(archive_);
        break;
      case ArchiveKind::kSevenZip:
        archive_read_support_format_7zip(archive_);
        break;
      case ArchiveKind::kGzip:
        archive_read_support_filter_gzip(archive_);
        archive_read_support_format_tar(archive_);
        break;
      case ArchiveKind::kBzip2:
        archive_read_support_filter_bzip2(archive_);
        archive_read_support_format_tar(archive_);
        break;
      case ArchiveKind::kXz:
        archive_read_support_filter_xz(archive_);
        archive_read_support_format_tar(archive_);
        break;
      case ArchiveKind::kTar:
        archive_read_support_format_tar(archive_);
        break;
      case ArchiveKind::kNone:
        break;
    }
    // The callbacks get this as their data, so a Reader must stay where it is: copying is deleted,
    // and it lives on the stack or in cursor_.
    archive_read_set_read_callback(archive_, &Reader::ReadCallback);
    archive_read_set_seek_callback(archive_, &Reader::SeekCallback);
    archive_read_set_skip_callback(archive_, &Reader::SkipCallback);
    archive_read_set_callback_data(archive_, this);
    // Any result of ARCHIVE_WARN or above counts as open.
    open_ = kind != ArchiveKind::kNone && archive_read_open1(archive_) >= ARCHIVE_WARN;
  }
  // bytes_ is a reference, so the ArchiveBytes must outlive the Reader; IsArchive declares bytes
  // before reader for that reason.
  ~Reader() {
    if (archive_ != nullptr) archive_read_free(archive_);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool open() const { return open_; }
  struct archive* get() const {
    return archive_;
  }

  // The next header: ARCHIVE_OK (warnings and a failed entry included: the entry is there), or
  // ARCHIVE_EOF / ARCHIVE_FATAL when the headers end.
  int Next(archive_entry*& entry, bool& entry_failed) {
    // ARCHIVE_RETRY is tried again, and four in a row end the headers as ARCHIVE_FATAL.
    for (int tries = 0; tries < kMaxRetries; ++tries) {
      const int result = archive_read_next_header(archive_, &entry);
      entry_failed = result == ARCHIVE_FAILED;
      if (result == ARCHIVE_OK || result == ARCHIVE_WARN || result == ARCHIVE_FAILED) {
        return ARCHIVE_OK;
      }
      // Any other result but EOF, ARCHIVE_FATAL included, is reported as ARCHIVE_FATAL.
      if (result != ARCHIVE_RETRY) return result == ARCHIVE_EOF ? ARCHIVE_EOF : ARCHIVE_FATAL;
    }
    return ARCHIVE_FATAL;
  }

  // The current entry's data, whole, or null when it cannot be read or exceeds the bound (read
  // through to its end then, so that the library never unpacks uncounted what follows). budget
  // counts down what the pass may still unpack.
  std::shared_ptr<std::vector<uint8_t>> ReadData(uint64_t& budget, uint64_t size_hint) {
    auto data = std::make_shared<std::vector<uint8_t>>();
    // A header's size hint can never reserve more than the entry bound.
    data->reserve(static_cast<size_t>(std::min(size_hint, kMaxArchiveEntryBytes)));
    uint8_t block[kBlockBytes];
    while (true) {
      const la_ssize_t got = archive_read_data(archive_, block, sizeof block);
      // On a read error, budget keeps what was already taken from it.
      if (got < 0) return nullptr;
      if (got == 0) return data;
      const auto count = static_cast<uint64_t>(got);
      // Setting budget to 0 tells callers the pass bound, not the entry, stopped the read.
      if (count > budget) {
        budget = 0;
        return nullptr;
      }
      budget -= count;
      // Exactly 32 MiB is kept; at 32 MiB plus one byte, the data is dropped and the rest is read
      // through, so the budget counts it and the reader reaches the next header.
      if (data->size() + count > kMaxArchiveEntryBytes) {
        data.reset();
        ReadThrough(budget);
        return nullptr;
      }
      data->insert(data->end(), block, block + count);
    }
  }

  // Reads through the current entry's data without keeping it; false when the budget ran out
  // (or the data broke off).
  bool ReadThrough(uint64_t& budget) {
    uint8_t block[kBlockBytes];
    while (true) {
      const la_ssize_t got = archive_read_data(archive_, block, sizeof block);
      // 0 is the end of the data (true); a negative result is a break (false, budget unchanged).
      if (got <= 0) return got == 0;
      const auto count = static_cast<uint64_t>(got);
      if (count > budget) {
        budget = 0;
        return false;
      }
      budget -= count;
    }
  }

 private:
  // A buffer source hands libarchive up to 64 KiB in place without a copy. A file source reads
  // into block_, which stays valid until the next call; at the end, ReadAt gives 0, which
  // libarchive takes as end of input.
  static la_ssize_t ReadCallback(struct archive*, void* data, const void** buffer) {
    auto* self = static_cast<Reader*>(data);
    if (const uint8_t* memory = self->bytes_.MemoryAt(self->offset_)) {
      const auto count = std::min<uint64_t>(kBlockBytes, self->bytes_.size() - self->offset_);
      *buffer = memory;
      self->offset_ += count;
      return static_cast<la_ssize_t>(count);
    }
    const int64_t got = self->bytes_.ReadAt(self->offset_, self->block_, sizeof self->block_);
    if (got < 0) return ARCHIVE_FATAL;
    *buffer = self->block_;
    self->offset_ += static_cast<uint64_t>(got);
    return static_cast<la_ssize_t>(got);
  }
  // A target past the end is accepted; later reads then give 0. Only a negative target fails.
  static la_int64_t SeekCallback(struct archive*, void* data, la_int64_t offset, int whence) {
    auto* self = static_cast<Reader*>(data);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<int64_t>(self->offset_);
    if (whence == SEEK_END) base = static_cast<int64_t>(self->bytes_.size());
    const int64_t target = base + offset;
    if (target < 0) return ARCHIVE_FATAL;
    self->offset_ = static_cast<uint64_t>(target);
    return target;
  }
  // Skips at most what is left and returns the count actually skipped, 0 at the end.
  static la_int64_t SkipCallback(struct archive*, void* data, la_int64_t request) {
    auto* self = static_cast<Reader*>(data);
    if (request <= 0) return 0;
    const uint64_t left =
        self->offset_ < self->bytes_.size() ? self->bytes_.size() - self->offset_ : 0;
    const auto skipped = std::min<uint64_t>(static_cast<uint64_t>(request), left);
    self->offset_ += skipped;
    return static_cast<la_int64_t>(skipped);
  }

  const ArchiveBytes& bytes_;
  struct archive* archive_;
  uint64_t offset_ = 0;
  bool open_ = false;
  uint8_t block_[kBlockBytes];
};

// ---- the backend
// ----------------------------------------------------------------------------------
ArchiveDir::ArchiveDir(ArchiveKind kind, std::unique_ptr<ArchiveBytes> bytes, time_t mtime)
    : kind_(kind), bytes_(std::move(bytes)), mtime_(mtime) {
  // Node 0 is the root folder, dated by the archive file's time (0 for a buffer).
  Node root;
  root.entry.attr = dos::kDirectory;
  root.entry.time = DosTimeOfHost(mtime_);
  nodes_.push_back(std::move(root));
}

ArchiveDir::~ArchiveDir() = default;

namespace {

// An empty or unreadable source reads nothing and is kNone.
ArchiveKind KindOfBytes(const ArchiveBytes& bytes) {
  uint8_t head[kArchiveHeadBytes];
  const int64_t got = bytes.ReadAt(0, head, sizeof head);
  if (got <= 0) return ArchiveKind::kNone;
  return ArchiveKindOfHead(std::span<const uint8_t>(head, static_cast<size_t>(got)));
}

// A ZIP of nothing but its end record (no entries), which libarchive does not take for one.
bool IsEmptyZip(const ArchiveBytes& bytes) {
  // Only a file that is the 22-byte end record plus its comment counts. The total entry count
  // (bytes 10-11) must be 0, and the 16-bit comment length (bytes 20-21) must cover the rest.
  // Example: 27 bytes with comment length 5.
  uint8_t end[22];
  if (bytes.size() < sizeof end || bytes.size() > sizeof end + 0xFFFF) return false;
  if (bytes.ReadAt(0, end, sizeof end) != static_cast<int64_t>(sizeof end)) return false;
  const uint8_t entries[2] = {end[10], end[11]};
  return std::memcmp(end, "PK\x05\x06", 4) == 0 && entries[0] == 0 && entries[1] == 0 &&
         bytes.size() == sizeof end + (end[20] | end[21] << 8);
}

}  // namespace

// bytes owns fd from here, so every null return also closes the descriptor.
std::unique_ptr<ArchiveDir> ArchiveDir::OpenFile(int fd, time_t file_mtime) {
  auto bytes = std::make_unique<ArchiveBytes>(fd);
  const ArchiveKind kind = KindOfBytes(*bytes);
  if (kind == ArchiveKind::kNone) return nullptr;
  // The constructor is private, hence new rather than make_unique.
  std::unique_ptr<ArchiveDir> dir(new ArchiveDir(kind, std::move(bytes), file_mtime));
  // ReadListing fails only when the reader cannot open and the bytes are not an empty ZIP.
  if (!dir->ReadListing()) return nullptr;
  return dir;
}

std::unique_ptr<ArchiveDir> ArchiveDir::OpenBuffer(std::vector<uint8_t> bytes) {
  auto source = std::make_unique<ArchiveBytes>(std::move(bytes));
  const ArchiveKind kind = KindOfBytes(*source);
  if (kind == ArchiveKind::kNone) return nullptr;
  std::unique_ptr<ArchiveDir> dir(new ArchiveDir(kind, std::move(source), 0));
  if (!dir->ReadListing()) return nullptr;
  return dir;
}

// Reads the head with pread, so fd's offset is untouched.
bool ArchiveDir::IsArchive(int fd) {
  uint8_t head[kArchiveHeadBytes];
  ssize_t got = 0;
  do {
    got = ::pread(fd, head, sizeof head, 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  const ArchiveKind kind =
      ArchiveKindOfHead(std::span<const uint8_t>(head, static_cast<size_t>(got)));
  if (kind == ArchiveKind::kNone) return false;
  // The copy, marked close-on-exec, is what ArchiveBytes owns and closes, leaving the caller's fd
  // open.
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return false;
  const ArchiveBytes bytes(copy);
  Reader reader(kind, bytes);
  if (!reader.open()) return kind == ArchiveKind::kZip && IsEmptyZip(bytes);
  archive_entry* entry = nullptr;
  bool failed = false;
  const int result = reader.Next(entry, failed);
  // An archive without entries is an empty folder; a tar needs one header to be one.
  const bool tar = kind == ArchiveKind::kTar || kind == ArchiveKind::kGzip ||
                   kind == ArchiveKind::kBzip2 || kind == ArchiveKind::kXz;
  // Next reports a failed entry as ARCHIVE_OK, so it counts. Headers that end at once make an
  // empty folder, but a tar kind needs one header.
  return result == ARCHIVE_OK || (result == ARCHIVE_EOF && !tar);
}

// ZIP, LHA and plain tar reach an entry directly through ReadOne; every other kind needs a pass
// from the start.
bool ArchiveDir::ReadsFromStart() const {
  switch (kind_) {
    case ArchiveKind::kZip:
    case ArchiveKind::kLha:
    case ArchiveKind::kTar:
      return false;
    default:
      return true;
  }
}

// ordinal counts every header, skipped ones included, because the for loop's increment runs on
// continue. The same numbers then hold in every later pass.
bool ArchiveDir::ReadListing() {
  Reader reader(kind_, *bytes_);
  if (!reader.open()) return kind_ == ArchiveKind::kZip && IsEmptyZip(*bytes_);
  ++stats_.listing_passes;
  bool unpack = ReadsFromStart();
  if (unpack) ++stats_.unpack_passes;
  uint64_t budget = kMaxArchivePassBytes;
  for (int ordinal = 0;; ++ordinal) {
    archive_entry* entry = nullptr;
    bool failed = false;
    const int result = reader.Next(entry, failed);
    if (result != ARCHIVE_OK) {
      // On EOF the listing is complete; on ARCHIVE_FATAL, this header and later ones cannot be
      // reached.
      if (result == ARCHIVE_FATAL) MarkUnreachable(ordinal);
      break;
    }
    // Compressed tars are read through to list them: the headers' bytes count too.
    const int64_t position = archive_filter_bytes(reader.get(), 0);
    if (nodes_.size() > kMaxArchiveEntries ||
        (position > 0 && static_cast<uint64_t>(position) > kMaxArchivePassBytes)) {
      MarkUnreachable(ordinal);
      break;
    }
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr) name = archive_entry_pathname_utf8(entry);
    const mode_t type = archive_entry_filetype(entry);
    const bool directory = type == AE_IFDIR;
    // Unnamed entries, links, devices and other non-regular entries are left out; their ordinal is
    // still used up.
    if (name == nullptr || (!directory && type != AE_IFREG) ||
        archive_entry_hardlink(entry) != nullptr) {
      continue;
    }
    const bool size_known = archive_entry_size_is_set(entry) != 0;
    // A negative size becomes 0.
    const auto size = static_cast<uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0));
    // A failed header, encryption or a declared size over 32 MB makes an entry unreadable; an
    // unknown size is judged only when unpacked.
    const bool readable = !failed && archive_entry_is_encrypted(entry) == 0 &&
                          !(size_known && size > kMaxArchiveEntryBytes);
    AddEntry(name, directory, ordinal, size, size_known, readable, archive_entry_mtime(entry));
    // Unpacking stops for directories, for kinds that reach entries directly, once the cache is
    // judged full, and once anything is unreachable.
    if (!unpack || directory || unreachable_from_ >= 0) continue;
    // One pass unpacks what a read-from-start archive holds, keeping what fits.
    Node* node = NodeOfOrdinal(ordinal);
    // An entry not kept is still read through, to reach the next header and count its bytes. If
    // the budget runs out or the data breaks, every later ordinal is unreachable.
    if (node == nullptr || !node->readable) {
      if (!reader.ReadThrough(budget)) MarkUnreachable(ordinal + 1);
      continue;
    }
    // Example: 20 MB kept and a 5 MB entry gives 25 MB > 24 MB, so unpacking ends for the rest of
    // the listing. The rest is still listed.
    if (node->size_known && stats_.cached_bytes + node->size > kArchiveCacheBytes) {
      // The rest would not be kept: it is unpacked when it is opened, not now.
      unpack = false;
      continue;
    }
    const uint64_t before = budget;
    auto data = reader.ReadData(budget, size);
    stats_.unpacked_bytes += before - budget;
    if (data == nullptr) {
      node->readable = false;
      // Only a spent budget cuts off later entries; otherwise just this entry is unreadable.
      if (budget == 0) MarkUnreachable(ordinal + 1);
      continue;
    }
    // A header without a size gets it from the unpacked data.
    if (!node->size_known) {
      node->size = data->size();
      node->size_known = true;
      node->entry.size = static_cast<uint32_t>(data->size());
    }
    // No eviction while listing: data that does not fit is simply not kept.
    Keep(ordinal, std::move(data), false, stats_.unpack_passes);
  }
  return true;
}

// Example: "a.txt" and "a.txt (2)" taken gives "a.txt (3)". The name is cut so the result stays
// within 255 bytes: a 255-byte name keeps its first 251 bytes before " (2)".
std::string ArchiveDir::UniqueName(const Node& parent, const std::string& name) const {
  if (parent.children.count(name) == 0) return name;
  for (int number = 2;; ++number) {
    std::string suffix = " (" + std::to_string(number) + ")";
    std::string candidate = name.substr(0, kMaxNameBytes - suffix.size()) + suffix;
    if (parent.children.count(candidate) == 0) return candidate;
  }
}

// Nodes are referred to by index, not pointer, because push_back may move nodes_.
size_t ArchiveDir::ChildDirectory(size_t parent, const std::string& name) {
  auto found = nodes_[parent].children.find(name);
  if (found != nodes_[parent].children.end()) {
    // An existing folder is reused, so every path under "a/" lands in one node.
    if ((nodes_[found->second].entry.attr & dos::kDirectory) != 0) return found->second;
    // A file holds the name a folder needs: the folder takes it, the file moves aside.
    const size_t file = found->second;
    const std::string moved = UniqueName(nodes_[parent], name);
    nodes_[parent].children.erase(found);
    nodes_[file].entry.name = moved;
    nodes_[parent].children[moved] = file;
  }
  Node folder;
  folder.entry.name = name;
  // A leading dot makes a hidden folder, as it does for files.
  folder.entry.attr = dos::kDirectory | (name.front() == '.' ? dos::kHidden : 0);
  folder.entry.time = DosTimeOfHost(mtime_);
  nodes_.push_back(std::move(folder));
  // children is ordered by name, so List returns names in byte order.
  nodes_[parent].children[name] = nodes_.size() - 1;
  return nodes_.size() - 1;
}

void ArchiveDir::AddEntry(const std::string& raw_path, bool directory, int ordinal, uint64_t size,
                          bool size_known, bool readable, time_t mtime) {
  const std::vector<std::string> parts = SafeParts(raw_path);
  // A path of only separators, "." and ".." adds nothing.
  if (parts.empty()) return;
  size_t parent = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) parent = ChildDirectory(parent, parts[i]);
  const std::string& name = parts.back();
  if (directory) {
    // A directory entry only dates its folder, which exists already or is made here; a file
    // holding its name moves aside.
    nodes_[ChildDirectory(parent, name)].entry.time = DosTimeOfHost(mtime);
    return;
  }
  Node file;
  // A file never displaces anything: it takes a suffix when a file or folder holds its name.
  file.entry.name = UniqueName(nodes_[parent], name);
  file.entry.attr = dos::kArchive | (name.front() == '.' ? dos::kHidden : 0);
  // The DOS size field is 32-bit, so larger sizes are clamped to 0xFFFFFFFF; size keeps the full
  // value.
  file.entry.size = static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFF));
  file.entry.time = DosTimeOfHost(mtime);
  file.ordinal = ordinal;
  file.size = size;
  file.size_known = size_known;
  file.readable = readable;
  nodes_.push_back(std::move(file));
  nodes_[parent].children[nodes_.back().entry.name] = nodes_.size() - 1;
  file_of_ordinal_[ordinal] = nodes_.size() - 1;
}

void ArchiveDir::MarkUnreachable(int ordinal) {
  // Keeps the smallest ordinal, so one mark covers every cut-off found.
  if (unreachable_from_ < 0 || ordinal < unreachable_from_) unreachable_from_ = ordinal;
}

ArchiveDir::Node* ArchiveDir::NodeOfOrdinal(int ordinal) {
  auto found = file_of_ordinal_.find(ordinal);
  return found == file_of_ordinal_.end() ? nullptr : &nodes_[found->second];
}

// Follows the path from the root; a missing part, or one that is a file, gives null.
const ArchiveDir::Node* ArchiveDir::FindDirectory(const BackendPath& directory) const {
  size_t at = 0;
  for (const std::string& part : directory) {
    auto found = nodes_[at].children.find(part);
    if (found == nodes_[at].children.end()) return nullptr;
    at = found->second;
    if ((nodes_[at].entry.attr & dos::kDirectory) == 0) return nullptr;
  }
  return &nodes_[at];
}

int ArchiveDir::List(const BackendPath& directory, std::vector<BackendEntry>& entries) {
  entries.clear();
  const Node* folder = FindDirectory(directory);
  if (folder == nullptr) return dos::kPathNotFound;
  entries.reserve(folder->children.size());
  // An empty path lists the root.
  for (const auto& [name, index] : folder->children) entries.push_back(nodes_[index].entry);
  return 0;
}

int ArchiveDir::Stat(const BackendPath& directory, const std::string& name, BackendEntry& entry) {
  const Node* folder = FindDirectory(directory);
  if (folder == nullptr) return dos::kPathNotFound;
  auto found = folder->children.find(name);
  if (found == folder->children.end()) return dos::kFileNotFound;
  entry = nodes_[found->second].entry;
  return 0;
}

int ArchiveDir::OpenForReading(const BackendPath& directory, const std::string& name,
                               std::unique_ptr<FileReader>& reader) {
  const Node* folder = FindDirectory(directory);
  if (folder == nullptr) return dos::kPathNotFound;
  auto found = folder->children.find(name);
  if (found == folder->children.end()) return dos::kFileNotFound;
  Node& node = nodes_[found->second];
  // Folders and entries Unpack cannot supply both fail as access denied.
  if ((node.entry.attr & dos::kDirectory) != 0) return dos::kAccessDenied;
  auto data = Unpack(node);
  if (data == nullptr) return dos::kAccessDenied;
  reader = std::make_unique<MemoryReader>(std::move(data));
  return 0;
}

std::shared_ptr<const std::vector<uint8_t>> ArchiveDir::FromCache(int ordinal) {
  auto found = cache_.find(ordinal);
  if (found == cache_.end()) return nullptr;
  // Each hit advances the use clock, which Keep uses to find the least recently used entry.
  found->second.last_use = ++use_clock_;
  return found->second.data;
}

// Data larger than the whole cache is never kept. Example: 20 MB kept as A (pass 1, use 3) and B
// (pass 2, use 5); keeping 8 MB in pass 2 with evict drops A, since B shares the pass, leaving 18
// MB.
bool ArchiveDir::Keep(int ordinal, std::shared_ptr<const std::vector<uint8_t>> data, bool evict,
                      int pass) {
  const uint64_t size = data->size();
  if (size > kArchiveCacheBytes) return false;
  while (stats_.cached_bytes + size > kArchiveCacheBytes) {
    if (!evict) return false;
    auto oldest = cache_.end();
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      if (it->second.pass == pass) continue;
      if (oldest == cache_.end() || it->second.last_use < oldest->second.last_use) oldest = it;
    }
    // Nothing left to drop but the same pass's data, so it does not fit.
    if (oldest == cache_.end()) return false;
    stats_.cached_bytes -= oldest->second.data->size();
    cache_.erase(oldest);
  }
  stats_.cached_bytes += size;
  cache_[ordinal] = Cached{std::move(data), ++use_clock_, pass};
  return true;
}

std::shared_ptr<const std::vector<uint8_t>> ArchiveDir::Unpack(Node& node) {
  // Order matters: unreadable first, then the cache (served even past unreachable_from_), then the
  // unreachable mark.
  if (!node.readable) return nullptr;
  if (auto cached = FromCache(node.ordinal)) return cached;
  if (unreachable_from_ >= 0 && node.ordinal >= unreachable_from_) return nullptr;
  if (!ReadsFromStart()) return ReadOne(node);
  Reader reader(kind_, *bytes_);
  if (!reader.open()) return nullptr;
  UnpackPass(reader, node.ordinal);
  auto data = FromCache(node.ordinal);
  // A pass that did not keep the target leaves it unreadable, so later opens fail without another
  // pass.
  if (data == nullptr) node.readable = false;
  return data;
}

std::shared_ptr<const std::vector<uint8_t>> ArchiveDir::ReadOne(Node& node) {
  // Files opened in the archive's order (as a listing's probes mostly come) go on from the
  // last one read instead of walking the headers from the start each time.
  if (cursor_ == nullptr || cursor_ordinal_ >= node.ordinal) {
    cursor_ = std::make_unique<Reader>(kind_, *bytes_);
    cursor_ordinal_ = -1;
    if (!cursor_->open()) {
      cursor_.reset();
      return nullptr;
    }
  }
  archive_entry* entry = nullptr;
  bool failed = false;
  // Stepping to the next header lets libarchive pass over the data of entries not read.
  while (cursor_ordinal_ < node.ordinal) {
    if (cursor_->Next(entry, failed) != ARCHIVE_OK) {
      cursor_.reset();
      node.readable = false;
      return nullptr;
    }
    ++cursor_ordinal_;
  }
  ++stats_.entry_reads;
  // One byte over the entry bound, so the entry bound inside ReadData is what stops an oversized
  // entry.
  uint64_t budget = kMaxArchiveEntryBytes + 1;
  const uint64_t before = budget;
  std::shared_ptr<const std::vector<uint8_t>> data = cursor_->ReadData(budget, node.size);
  stats_.unpacked_bytes += before - budget;
  if (data == nullptr) {
    cursor_.reset();  // the library may not go on after a failed entry
    node.readable = false;
    return nullptr;
  }
  // Pass 0 marks single reads. Whether or not Keep finds room, the data is returned.
  Keep(node.ordinal, data, true, 0);
  return data;
}

// Entries before the target are kept without eviction. The target, and entries after it, may evict
// data of older passes. The pass ends once the target is kept and the cache is full, or an entry
// after the target does not fit.
void ArchiveDir::UnpackPass(Reader& reader, int target) {
  const int pass = ++stats_.unpack_passes;
  uint64_t budget = kMaxArchivePassBytes;
  for (int ordinal = 0;; ++ordinal) {
    archive_entry* entry = nullptr;
    bool failed = false;
    if (reader.Next(entry, failed) != ARCHIVE_OK) {
      // Headers ending at or before the target cut off the target and everything after it.
      if (ordinal <= target) MarkUnreachable(ordinal);
      return;
    }
    Node* node = NodeOfOrdinal(ordinal);
    // Wanted means a listed file, still readable, whose header did not fail.
    const bool wanted = node != nullptr && node->readable && !failed;
    if (wanted && ordinal == target) {
      const uint64_t before = budget;
      auto data = reader.ReadData(budget, node->size);
      stats_.unpacked_bytes += before - budget;
      // The target failed; Unpack finds nothing cached and marks it unreadable.
      if (data == nullptr) return;
      Keep(ordinal, std::move(data), true, pass);
      if (stats_.cached_bytes >= kArchiveCacheBytes) return;
      continue;
    }
    if (wanted && cache_.count(ordinal) == 0) {
      // Kept when it fits: freely before the target, making room from older passes after it.
      const uint64_t before = budget;
      auto data = reader.ReadData(budget, node->size);
      stats_.unpacked_bytes += before - budget;
      if (data == nullptr) {
        // A spent budget ends the pass; otherwise only this entry becomes unreadable.
        if (budget == 0) return;
        node->readable = false;
        continue;
      }
      // Before the target, a Keep that fails just drops the data and the pass goes on toward the
      // target.
      if (!Keep(ordinal, std::move(data), ordinal > target, pass) && ordinal > target) return;
      continue;
    }
    // Once the target is kept and the cache is full, nothing more could be kept, so reading on is
    // skipped.
    if (ordinal > target && cache_.count(target) != 0 &&
        stats_.cached_bytes >= kArchiveCacheBytes) {
      return;
    }
    const uint64_t before = budget;
    const bool through = reader.ReadThrough(budget);
    stats_.unpacked_bytes += before - budget;
    if (!through && budget == 0) {
      // A budget spent before the target makes the target and everything after this entry
      // unreachable.
      if (ordinal < target) MarkUnreachable(ordinal + 1);
      return;
    }
  }
}

}  // namespace pc

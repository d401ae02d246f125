// What the DOS layer shows as a directory comes from a backend behind this interface: a host
// directory, or an archive read as a read-only folder. A backend lists a directory by its own
// names (host names, or an archive's entry names made safe), tells about one entry, and opens a
// file for reading; the DOS layer gives the names their 8.3 forms, matches wildcards and keeps the
// handles, once for every backend.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace pc {

// A directory below a backend's root, by its names ({} = the root).
using BackendPath = std::vector<std::string>;

// One entry of a backend's directory.
struct BackendEntry {
  std::string name;   // the backend's name: never empty, ".", ".." or holding "/" or NUL
  uint8_t attr = 0;   // DOS attributes: directory, archive, read-only, hidden
  uint32_t size = 0;  // bytes (files), clamped to 4 GB - 1
  uint32_t time = 0;  // DOS packed date (high word) and time (low word)
};

// A file open for reading. Reads never fail half-way through a file a backend holds in memory;
// a host file may.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // Reads up to size bytes from the position; count gets the number read. A DOS error or 0.
  virtual int Read(uint8_t* data, uint32_t size, uint32_t& count) = 0;
  virtual int Seek(uint32_t position) = 0;
  virtual int Tell(uint32_t& position) const = 0;
  virtual int Size(uint32_t& size) const = 0;
};

class DirBackend {
 public:
  virtual ~DirBackend() = default;
  // The entries of a directory in byte order of their names, without "." and ".."; a DOS error
  // (3 when there is no such directory) or 0.
  virtual int List(const BackendPath& directory, std::vector<BackendEntry>& entries) = 0;
  // One entry of a directory; 2 when it has none by that name, 3 when there is no such directory.
  virtual int Stat(const BackendPath& directory, const std::string& name, BackendEntry& entry) = 0;
  // Opens a file of a directory for reading. A DOS error (5 for a directory or a file that
  // cannot be read) or 0.
  virtual int OpenForReading(const BackendPath& directory, const std::string& name,
                             std::unique_ptr<FileReader>& reader) = 0;
  // True when nothing in it can be created, changed or deleted (a write-protected disk).
  virtual bool read_only() const = 0;
};

// The DOS packed date and time of a host time, in local time; years clamped to 1980..2107.
uint32_t DosTimeOfHost(time_t seconds);

}  // namespace pc

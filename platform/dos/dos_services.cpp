// The DOS services of pc.h and the language runtime's files and directories, on the current
// machine's DOS.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "platform/dos/dos.h"
#include "platform/machine.h"

namespace pc {
namespace {

// One DOS call with its disk access, as the program's time sees it.
constexpr int64_t kDosCallNs = 20'000;
// The runtime's error numbers besides the DOS ones.
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kFileNotOpen = 103;
constexpr int kFileNotOpenForInput = 104;
constexpr int kFileNotOpenForOutput = 105;
constexpr char kCtrlZ = 26;
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

Machine& M() {
  return CurrentMachine();
}

Dos& CallDos() {
  Machine& machine = M();
  machine.NoteIo();
  machine.Spend(kDosCallNs);
  return machine.dos();
}

// The runtime reports DOS's critical errors (write-protected 19, not ready 21, ...) as 150 and up.
int RuntimeErrorOf(int dos_error) {
  return dos_error >= 19 && dos_error <= 31 ? dos_error + 131 : dos_error;
}

// While an earlier error waits for IOResult, file operations do nothing.
bool ErrorPending() {
  return M().runtime().io_result != 0;
}

void Fail(int runtime_error) {
  if (M().runtime().io_result == 0) M().runtime().io_result = runtime_error;
}

// The check the runtime makes after every file operation while I/O checking is on.
void CheckIo(const Where& where) {
  Runtime& runtime = M().runtime();
  if (!runtime.io_checks || runtime.io_result == 0) return;
  const int code = runtime.io_result;
  runtime.io_result = 0;
  RunError(code, ErrorAddressOf(where));
}

// An operation on an open file: skipped while an error is pending, error 103 on a closed file.
template <typename DosCall>
void OnOpenFile(int handle, const Where& where, DosCall&& call) {
  if (!ErrorPending()) {
    if (handle < 0) {
      Fail(kFileNotOpen);
    } else if (const int error = call(CallDos()); error != 0) {
      Fail(RuntimeErrorOf(error));
    }
  }
  CheckIo(where);
}

// Reset and Rewrite: whatever the file held is closed, then open (the DOS open or create) gives
// it a new handle; on failure the handle stays -1 and the error waits for the check.
template <typename DosOpen>
void Reopen(int& file_handle, const Where& where, DosOpen&& open) {
  if (!ErrorPending()) {
    if (file_handle >= 0) CallDos().Close(file_handle);
    file_handle = -1;
    int handle = -1;
    if (const int error = open(CallDos(), handle); error != 0) {
      Fail(RuntimeErrorOf(error));
    } else {
      file_handle = handle;
    }
  }
  CheckIo(where);
}

// The buffer a text file works through: its own 128 bytes, or the program's (SetTextBuf).
std::span<char> BufferOf(Text& file) {
  if (file.own_buffer != nullptr && file.own_buffer_size > 0) {
    return {file.own_buffer, file.own_buffer_size};
  }
  return file.buffer;
}

bool Flush(Text& file) {
  if (file.buffered == 0) return true;
  uint32_t written = 0;
  const int error =
      CallDos().Write(file.handle, reinterpret_cast<const uint8_t*>(BufferOf(file).data()),
                      static_cast<uint32_t>(file.buffered), written);
  const size_t wanted = file.buffered;
  file.buffered = 0;
  if (error != 0) {
    Fail(RuntimeErrorOf(error));
    return false;
  }
  if (written < wanted) {
    Fail(kDiskWriteError);
    return false;
  }
  return true;
}

}  // namespace

// ---- DOS ----------------------------------------------------------------------------------------
namespace dos {

namespace {
void Fill(SearchRec& rec, const DosDirEntry& entry) {
  rec.attr = entry.attr;
  rec.time = entry.time;
  rec.size = entry.size;
  rec.name = entry.dos_name;
}
}  // namespace

int FindFirst(std::string_view path_mask, uint8_t attributes, SearchRec& rec) {
  DosDirEntry entry;
  int& error = M().runtime().dos_error;
  error = CallDos().FindFirst(path_mask, attributes, rec.search, entry);
  if (error == 0) Fill(rec, entry);
  return error;
}

int FindNext(SearchRec& rec) {
  DosDirEntry entry;
  int& error = M().runtime().dos_error;
  error = CallDos().FindNext(rec.search, entry);
  if (error == 0) Fill(rec, entry);
  return error;
}

int DosError() {
  return M().runtime().dos_error;
}

int DeleteFile(std::string_view path) {
  return CallDos().Delete(path);
}

int32_t DiskSize(uint8_t drive) {
  Dos& dos = CallDos();
  return dos.DiskSize(drive == 0 ? dos.current_drive() : drive - 1);
}

uint8_t GetCurrentDrive() {
  return static_cast<uint8_t>(CallDos().current_drive());
}

void SetCurrentDrive(uint8_t drive) {
  CallDos().SetCurrentDrive(drive);
}

}  // namespace dos

// ---- Runtime: files -----------------------------------------------------------------------------
NoIoChecks::NoIoChecks() : was_checking_(M().runtime().io_checks) {
  M().runtime().io_checks = false;
}
NoIoChecks::~NoIoChecks() {
  M().runtime().io_checks = was_checking_;
}

void Assign(File& file, std::string_view name) {
  file.name = name;
  file.handle = -1;
}

void Reset(File& file, Where where) {
  Reopen(file.handle, where,
         [&](Dos& dos, int& handle) { return dos.OpenForReading(file.name, handle); });
}

uint32_t FileSize(File& file, Where where) {
  uint32_t size = 0;
  OnOpenFile(file.handle, where, [&](Dos& dos) { return dos.Size(file.handle, size); });
  return size;
}

uint32_t FilePos(File& file, Where where) {
  uint32_t position = 0;
  OnOpenFile(file.handle, where, [&](Dos& dos) { return dos.Tell(file.handle, position); });
  return position;
}

void Seek(File& file, uint32_t position, Where where) {
  OnOpenFile(file.handle, where, [&](Dos& dos) { return dos.Seek(file.handle, position); });
}

void BlockRead(File& file, std::span<uint8_t> buffer, uint16_t* count, Where where) {
  if (count != nullptr) *count = 0;
  if (!ErrorPending()) {
    const auto wanted = static_cast<uint32_t>(std::min<size_t>(buffer.size(), 0xFFFF));
    uint32_t got = 0;
    if (file.handle < 0) {
      Fail(kFileNotOpen);
    } else if (const int error = CallDos().Read(file.handle, buffer.data(), wanted, got);
               error != 0) {
      Fail(RuntimeErrorOf(error));
    } else if (count != nullptr) {
      *count = static_cast<uint16_t>(got);
    } else if (got < wanted) {
      Fail(kDiskReadError);
    }
  }
  CheckIo(where);
}

void Close(File& file, Where where) {
  OnOpenFile(file.handle, where, [&](Dos& dos) {
    const int error = dos.Close(file.handle);
    file.handle = -1;
    return error;
  });
}

void Erase(File& file, Where where) {
  if (!ErrorPending()) {
    if (const int error = CallDos().Delete(file.name); error != 0) Fail(RuntimeErrorOf(error));
  }
  CheckIo(where);
}

void Assign(Text& file, std::string_view name) {
  file.name = name;
  file.handle = -1;
  file.input = false;
  file.buffered = 0;
  file.position = 0;
}

void SetTextBuf(Text& file, std::span<char> buffer) {
  file.own_buffer = buffer.data();
  file.own_buffer_size = buffer.size();
}

void Rewrite(Text& file, Where where) {
  if (!ErrorPending()) {
    file.input = false;
    file.buffered = 0;
    file.position = 0;
  }
  Reopen(file.handle, where, [&](Dos& dos, int& handle) { return dos.Create(file.name, handle); });
}

void Write(Text& file, std::string_view text, Where where) {
  if (!ErrorPending()) {
    if (file.handle < 0 || file.input) {
      Fail(kFileNotOpenForOutput);
    } else {
      const std::span<char> buffer = BufferOf(file);
      while (!text.empty()) {
        const size_t room = buffer.size() - file.buffered;
        const size_t part = std::min(room, text.size());
        std::memcpy(buffer.data() + file.buffered, text.data(), part);
        file.buffered += part;
        text.remove_prefix(part);
        if (file.buffered == buffer.size() && !Flush(file)) break;
      }
    }
  }
  CheckIo(where);
}

void WriteLn(Text& file, std::string_view text, Where where) {
  if (!ErrorPending()) {
    Write(file, text, where);
    if (!ErrorPending()) Write(file, "\r\n", where);
  }
  CheckIo(where);
}

void Close(Text& file, Where where) {
  if (!ErrorPending()) {
    if (file.handle < 0) {
      Fail(kFileNotOpen);
    } else {
      if (!file.input) Flush(file);
      const int error = CallDos().Close(file.handle);
      // A file being written that cannot be completed is an error like any other; a failed close
      // of a file only read is not one the runtime reports.
      if (error != 0 && !file.input) Fail(RuntimeErrorOf(error));
      file.handle = -1;
      file.buffered = 0;
      file.position = 0;
    }
  }
  CheckIo(where);
}

// ---- Runtime: text files for reading
// --------------------------------------------------------------
namespace {

// The next byte of a file open for reading, refilling the buffer when it is used up; nothing at
// the end of the file, on an error (kept for the check) and on a file not open for reading.
std::optional<char> PeekByte(Text& file) {
  if (ErrorPending()) return std::nullopt;
  if (file.handle < 0 || !file.input) {
    Fail(file.handle < 0 ? kFileNotOpen : kFileNotOpenForInput);
    return std::nullopt;
  }
  if (file.position >= file.buffered) {
    const std::span<char> buffer = BufferOf(file);
    const auto wanted = static_cast<uint32_t>(std::min<size_t>(buffer.size(), 0xFFFF));
    uint32_t got = 0;
    file.position = 0;
    file.buffered = 0;
    if (const int error =
            CallDos().Read(file.handle, reinterpret_cast<uint8_t*>(buffer.data()), wanted, got);
        error != 0) {
      Fail(RuntimeErrorOf(error));
      return std::nullopt;
    }
    file.buffered = got;
    if (got == 0) return std::nullopt;
  }
  return BufferOf(file)[file.position];
}

}  // namespace

void Reset(Text& file, Where where) {
  if (!ErrorPending()) {
    file.input = true;
    file.buffered = 0;
    file.position = 0;
  }
  Reopen(file.handle, where,
         [&](Dos& dos, int& handle) { return dos.OpenForReading(file.name, handle); });
}

bool Eof(Text& file, Where where) {
  const std::optional<char> next = PeekByte(file);
  CheckIo(where);
  return !next.has_value() || *next == kCtrlZ;
}

bool Eoln(Text& file, Where where) {
  const std::optional<char> next = PeekByte(file);
  CheckIo(where);
  return !next.has_value() || *next == kCtrlZ || *next == kCarriageReturn;
}

void Read(Text& file, char& ch, Where where) {
  const std::optional<char> next = PeekByte(file);
  ch = next.value_or(kCtrlZ);
  if (next.has_value() && *next != kCtrlZ) ++file.position;
  CheckIo(where);
}

void ReadLn(Text& file, Where where) {
  while (true) {
    const std::optional<char> next = PeekByte(file);
    if (!next.has_value() || *next == kCtrlZ) break;
    ++file.position;
    if (*next == kCarriageReturn) {
      if (PeekByte(file) == kLineFeed) ++file.position;
      break;
    }
  }
  CheckIo(where);
}

// ---- Runtime: directories -----------------------------------------------------------------------
void ChDir(std::string_view path, Where where) {
  if (!ErrorPending()) {
    if (const int error = CallDos().ChangeDirectory(path); error != 0) {
      Fail(RuntimeErrorOf(error));
    }
  }
  CheckIo(where);
}

ShortString<255> GetDir(uint8_t drive) {
  Dos& dos = CallDos();
  return std::string_view(dos.CurrentDirectory(drive == 0 ? -1 : drive - 1));
}

ErrorAddress ErrorAddressOf(const Where& where) {
  // A segment per source file (from its name alone, so every build reports the same), and the
  // line within it as the offset.
  std::string_view file = where.file_name();
  if (const size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  uint32_t hash = 2166136261u;
  for (char ch : file) hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
  return {static_cast<uint16_t>(0x1000 + hash % 0x7000), static_cast<uint16_t>(where.line())};
}

}  // namespace pc

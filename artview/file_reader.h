// A buffered byte reader over one file, 1000 bytes at a time: the text view's input.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/pc.h"

namespace artview {

inline constexpr uint16_t kReaderBlockBytes = 1000;

struct FileReader {
  pc::File file;
  std::array<uint8_t, kReaderBlockBytes> block{};  // the last block read
  uint16_t position = 0;                           // index of the next byte to deliver
  uint16_t count = 0;                              // valid bytes in block
  uint8_t at_end = 0;                              // 1 once a refill found no more bytes
};

// Opens the file (name cut to 79 characters) for reading from its first byte. False for an
// empty name or a file that cannot be opened; then nothing of the reader is touched.
bool OpenReader(FileReader& reader, std::string_view name);
// The next byte. At the end of the file the byte is a space and at_end is 1: callers test at_end
// after every call and drop that byte. A read error is a run-time error.
uint8_t ReadByte(FileReader& reader);
// False when closing fails.
bool CloseReader(FileReader& reader);

}  // namespace artview

// SAUCE00: the 128-byte description a file of the art scene carries at its end.
//
//   offset size field
//        0    5 "SAUCE"
//        5    2 version "00"
//        7   35 title      (blank-padded)
//       42   20 author     (blank-padded)
//       62   20 group      (blank-padded)
//       82    8 date "CCYYMMDD"
//       90    4 file size (little-endian): the bytes before the end-of-file mark 0x1A
//       94    1 data type (1 character, 8 executable, ...)
//       95    1 file type
//       96    8 tinfo1..tinfo4 (16 bits each, little-endian)
//      104    1 comment lines (a "COMNT" block of 64-byte lines stands before the record)
//      105    1 flags
//      106   22 tinfos (zero-padded)
//
// A tagged file is: its contents, 0x1A, the comment block if any, the record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sauce {

inline constexpr size_t kRecordBytes = 128;
inline constexpr size_t kTitleBytes = 35;
inline constexpr size_t kAuthorBytes = 20;
inline constexpr size_t kGroupBytes = 20;
inline constexpr size_t kDateBytes = 8;
inline constexpr size_t kTInfoSBytes = 22;
inline constexpr size_t kCommentLineBytes = 64;
inline constexpr uint8_t kEndOfFile = 0x1A;

// Data types of the format.
inline constexpr uint8_t kDataTypeNone = 0;
inline constexpr uint8_t kDataTypeCharacter = 1;
inline constexpr uint8_t kDataTypeBitmap = 2;
inline constexpr uint8_t kDataTypeVector = 3;
inline constexpr uint8_t kDataTypeAudio = 4;
inline constexpr uint8_t kDataTypeBinaryText = 5;
inline constexpr uint8_t kDataTypeXBin = 6;
inline constexpr uint8_t kDataTypeArchive = 7;
inline constexpr uint8_t kDataTypeExecutable = 8;

// The fields of a record. Texts are code page 437 bytes.
struct SauceRecord {
  std::string title;
  std::string author;
  std::string group;
  std::string date;  // "CCYYMMDD"
  uint32_t file_size = 0;
  uint8_t data_type = kDataTypeNone;
  uint8_t file_type = 0;
  std::array<uint16_t, 4> tinfo{};  // tinfo1..tinfo4
  uint8_t comments = 0;
  uint8_t flags = 0;
  std::string tinfos;

  friend bool operator==(const SauceRecord&, const SauceRecord&) = default;
};

// Empty when the record can be written as it is; otherwise what is wrong with it, e.g. "the
// title is longer than 35 characters" or "the date is not CCYYMMDD".
std::string CheckRecord(const SauceRecord& record);

// The 128 bytes of a record that passes CheckRecord.
std::array<uint8_t, kRecordBytes> EncodeRecord(const SauceRecord& record);

// The record at the end of contents, or nothing when its last 128 bytes are not one. Texts come
// back with their padding (trailing blanks, or zeros for tinfos) removed.
std::optional<SauceRecord> DecodeRecord(std::span<const uint8_t> contents);

// How many bytes of contents came before the tag: the size without the record, its comment
// block and the end-of-file mark before them. contents.size() when there is no record.
size_t UntaggedSize(std::span<const uint8_t> contents);

// Whether a date is "CCYYMMDD" with a month and day that exist.
bool IsValidDate(const std::string& date);

}  // namespace sauce

/*
 * Converts between SauceRecord and the fixed 128-byte record, and finds how much of a file comes
 * before its tag. EncodeRecord pads each text to its field with blanks (zeros for tinfos) and
 * writes numbers little-endian. DecodeRecord reads the last 128 bytes back the same way and strips
 * that padding. PutText cuts any text longer than its field, so CheckRecord is meant to pass a
 * record before it is encoded. UntaggedSize builds on DecodeRecord to take off the record, its
 * comment block and the end-of-file mark.
 */
#include "tools/sauce/sauce_record.h"

#include <algorithm>
#include <string_view>

namespace sauce {
namespace {

constexpr std::string_view kId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";

// Field offsets inside the record.
constexpr size_t kTitleAt = 7;
// Each offset follows from the previous field's width, e.g. kAuthorAt = 7 + 35 = 42 and
// kFileSizeAt = 82 + 8 = 90, as in the header's table.
constexpr size_t kAuthorAt = kTitleAt + kTitleBytes;
constexpr size_t kGroupAt = kAuthorAt + kAuthorBytes;
constexpr size_t kDateAt = kGroupAt + kGroupBytes;
constexpr size_t kFileSizeAt = kDateAt + kDateBytes;
constexpr size_t kDataTypeAt = kFileSizeAt + 4;
constexpr size_t kFileTypeAt = kDataTypeAt + 1;
constexpr size_t kTInfoAt = kFileTypeAt + 1;
constexpr size_t kCommentsAt = kTInfoAt + 8;
constexpr size_t kFlagsAt = kCommentsAt + 1;
constexpr size_t kTInfoSAt = kFlagsAt + 1;
// The last field ends exactly at the record's end: 106 + 22 = 128.
static_assert(kTInfoSAt + kTInfoSBytes == kRecordBytes);

void PutText(std::array<uint8_t, kRecordBytes>& out, size_t at, size_t width,
             const std::string& text, uint8_t pad) {
  for (size_t i = 0; i < width; ++i) {
    out[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : pad;
  }
}

// Trailing blanks and zeros are both cut, whatever the field, so trailing spaces in a given text
// come back removed. A field of nothing but padding gives an empty string.
std::string GetText(std::span<const uint8_t> record, size_t at, size_t width) {
  std::string text(record.begin() + static_cast<std::ptrdiff_t>(at),
                   record.begin() + static_cast<std::ptrdiff_t>(at + width));
  const size_t end = text.find_last_not_of(std::string_view(" \0", 2));
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

void PutU16(std::array<uint8_t, kRecordBytes>& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetU16(std::span<const uint8_t> record, size_t at) {
  // Little-endian: bytes 0x34, 0x12 give 0x1234.
  return static_cast<uint16_t>(record[at] | (record[at + 1] << 8));
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

bool IsValidDate(const std::string& date) {
  if (date.size() != kDateBytes) return false;
  if (!std::all_of(date.begin(), date.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    return false;
  }
  // The length and all-digit checks above keep stoi from throwing.
  const int year = std::stoi(date.substr(0, 4));
  const int month = std::stoi(date.substr(4, 2));
  const int day = std::stoi(date.substr(6, 2));
  constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  // February gets a 29th day in leap years: 20240229 passes and 20230229 fails. 1900 is not a leap
  // year, but 2000 is.
  const int days = kDaysIn[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  return day <= days;
}

std::string CheckRecord(const SauceRecord& record) {
  struct Limit {
    const char* name;
    const std::string& text;
    size_t width;
  };
  const Limit limits[] = {{"title", record.title, kTitleBytes},
                          {"author", record.author, kAuthorBytes},
                          {"group", record.group, kGroupBytes},
                          {"tinfos", record.tinfos, kTInfoSBytes}};
  for (const Limit& limit : limits) {
    if (limit.text.size() > limit.width) {
      return "the " + std::string(limit.name) + " is longer than " + std::to_string(limit.width) +
             " characters";
    }
  }
  // Only the first problem found is reported: field lengths first, then the date, then the tinfos.
  if (!IsValidDate(record.date)) return "the date '" + record.date + "' is not CCYYMMDD";
  if (record.tinfos.find('\0') != std::string::npos) return "the tinfos hold a zero byte";
  return {};
}

std::array<uint8_t, kRecordBytes> EncodeRecord(const SauceRecord& record) {
  // out starts zeroed, and the copy fills bytes 0-6 with the id and version.
  std::array<uint8_t, kRecordBytes> out{};
  std::copy(kId.begin(), kId.end(), out.begin());
  PutText(out, kTitleAt, kTitleBytes, record.title, ' ');
  PutText(out, kAuthorAt, kAuthorBytes, record.author, ' ');
  PutText(out, kGroupAt, kGroupBytes, record.group, ' ');
  PutText(out, kDateAt, kDateBytes, record.date, ' ');
  for (size_t i = 0; i < 4; ++i) {
    out[kFileSizeAt + i] = static_cast<uint8_t>((record.file_size >> (8 * i)) & 0xFF);
  }
  out[kDataTypeAt] = record.data_type;
  out[kFileTypeAt] = record.file_type;
  for (size_t i = 0; i < record.tinfo.size(); ++i) PutU16(out, kTInfoAt + 2 * i, record.tinfo[i]);
  out[kCommentsAt] = record.comments;
  out[kFlagsAt] = record.flags;
  PutText(out, kTInfoSAt, kTInfoSBytes, record.tinfos, 0);
  return out;
}

std::optional<SauceRecord> DecodeRecord(std::span<const uint8_t> contents) {
  if (contents.size() < kRecordBytes) return std::nullopt;
  // Only the last 128 bytes are looked at, so a record anywhere earlier in the contents is not
  // found.
  const auto record = contents.last(kRecordBytes);
  if (!std::equal(kId.begin(), kId.end(), record.begin())) return std::nullopt;
  SauceRecord out;
  out.title = GetText(record, kTitleAt, kTitleBytes);
  out.author = GetText(record, kAuthorAt, kAuthorBytes);
  out.group = GetText(record, kGroupAt, kGroupBytes);
  out.date = GetText(record, kDateAt, kDateBytes);
  for (size_t i = 0; i < 4; ++i) {
    out.file_size |= static_cast<uint32_t>(record[kFileSizeAt + i]) << (8 * i);
  }
  out.data_type = record[kDataTypeAt];
  out.file_type = record[kFileTypeAt];
  for (size_t i = 0; i < out.tinfo.size(); ++i) out.tinfo[i] = GetU16(record, kTInfoAt + 2 * i);
  out.comments = record[kCommentsAt];
  out.flags = record[kFlagsAt];
  out.tinfos = GetText(record, kTInfoSAt, kTInfoSBytes);
  return out;
}

size_t UntaggedSize(std::span<const uint8_t> contents) {
  const std::optional<SauceRecord> record = DecodeRecord(contents);
  if (!record) return contents.size();
  // Example: 1000 bytes with a record whose comments is 2. block = 5 + 2 * 64 = 133, so size goes
  // 872, then 739, then 738 if byte 738 is 0x1A.
  size_t size = contents.size() - kRecordBytes;
  // The comment block counts only where it is really there.
  const size_t block = kCommentId.size() + kCommentLineBytes * record->comments;
  // When a comment count has no COMNT id where its block would start, size stays at the record's
  // start.
  if (record->comments > 0 && size >= block &&
      std::equal(kCommentId.begin(), kCommentId.end(),
                 contents.begin() + static_cast<std::ptrdiff_t>(size - block))) {
    size -= block;
  }
  // At most one 0x1A is taken off. A tag that has no mark before it still counts.
  if (size > 0 && contents[size - 1] == kEndOfFile) --size;
  return size;
}

}  // namespace sauce

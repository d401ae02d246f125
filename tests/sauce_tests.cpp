// The SAUCE record: its exact bytes, what is refused, and finding an old tag at a file's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/sauce/sauce_record.h"

namespace {

// Every field is set: file_size has four distinct bytes, and tinfo mixes small, two-byte and
// 0xFFFF values, so any byte-order or offset slip shows in the encoded bytes.
sauce::SauceRecord AnsiRecord() {
  sauce::SauceRecord record;
  record.title = "ice fire";
  record.author = "lumen";
  record.group = "plonkari";
  record.date = "19961031";
  record.file_size = 0x01020304;
  record.data_type = sauce::kDataTypeCharacter;
  record.file_type = 1;
  record.tinfo = {80, 0x1234, 0, 0xFFFF};
  record.flags = 0x02;
  record.tinfos = "IBM VGA";
  return record;
}

TEST(SauceRecordTest, EncodesEveryFieldAtItsPlace) {
  const auto bytes = sauce::EncodeRecord(AnsiRecord());
  // The 128-byte layout is the 7-byte signature, then title 35, author 20, group 20, date 8, file
  // size 4, data type, file type, four two-byte tinfo values, comments, flags and a 22-byte
  // tinfos. The texts pad with spaces, except tinfos, which pads with NUL.
  std::string expected = "SAUCE00";
  expected += "ice fire" + std::string(27, ' ');
  expected += "lumen" + std::string(15, ' ');
  expected += "plonkari" + std::string(12, ' ');
  expected += "19961031";
  expected += std::string("\x04\x03\x02\x01", 4);  // file size, little-endian
  expected += std::string("\x01\x01", 2);          // data type, file type
  // Each tinfo value goes low byte first: 80 becomes 50 00, and 0x1234 becomes 34 12.
  expected += std::string("\x50\x00\x34\x12\x00\x00\xFF\xFF", 8);
  expected += std::string("\x00\x02", 2);  // comments, flags
  expected += "IBM VGA" + std::string(15, '\0');
  ASSERT_EQ(expected.size(), sauce::kRecordBytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST(SauceRecordTest, FullWidthTextsFillTheirFieldsExactly) {
  sauce::SauceRecord record = AnsiRecord();
  record.title = std::string(35, 'T');
  record.author = std::string(20, 'A');
  record.group = std::string(20, 'G');
  record.tinfos = std::string(22, 'S');
  // CheckRecord returns an empty string for an acceptable record, so texts at their full widths
  // pass.
  ASSERT_EQ(sauce::CheckRecord(record), "");
  const auto bytes = sauce::EncodeRecord(record);
  const std::string text(bytes.begin(), bytes.end());
  // The offsets follow from the layout: title at 7, author at 7 + 35 = 42, group at 62, date at
  // 82, and tinfos at 106 after 16 bytes of numeric fields, ending exactly at 128.
  EXPECT_EQ(text.substr(7, 35), record.title);
  EXPECT_EQ(text.substr(42, 20), record.author);
  EXPECT_EQ(text.substr(62, 20), record.group);
  EXPECT_EQ(text.substr(82, 8), "19961031");
  EXPECT_EQ(text.substr(106, 22), record.tinfos);
}

TEST(SauceRecordTest, DecodesWhatItEncodes) {
  const auto bytes = sauce::EncodeRecord(AnsiRecord());
  // The record follows a small body and the end-of-file mark, so DecodeRecord has to find it at
  // the end of the whole file.
  std::vector<uint8_t> file = {'h', 'i', sauce::kEndOfFile};
  file.insert(file.end(), bytes.begin(), bytes.end());
  const auto decoded = sauce::DecodeRecord(file);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, AnsiRecord());
}

TEST(SauceRecordTest, RefusesWhatDoesNotFit) {
  struct Case {
    void (*change)(sauce::SauceRecord&);
    const char* problem;  // empty: accepted
  };
  // Each case alters one field of the good record. The dates probe length, non-digits, month 13,
  // day 0, 31 November and 29 February, which the Gregorian leap rule refuses in 1900 and allows
  // in 2000 and 1996.
  const Case cases[] = {
      {[](auto& r) { r.title = std::string(36, 'x'); }, "the title is longer than 35 characters"},
      {[](auto& r) { r.author = std::string(21, 'x'); }, "the author is longer than 20 characters"},
      {[](auto& r) { r.group = std::string(21, 'x'); }, "the group is longer than 20 characters"},
      {[](auto& r) { r.tinfos = std::string(23, 'x'); }, "the tinfos is longer than 22 characters"},
      {[](auto& r) { r.date = "1996103"; }, "the date '1996103' is not CCYYMMDD"},
      {[](auto& r) { r.date = "1996-10-"; }, "the date '1996-10-' is not CCYYMMDD"},
      {[](auto& r) { r.date = "19961301"; }, "the date '19961301' is not CCYYMMDD"},
      {[](auto& r) { r.date = "19961100"; }, "the date '19961100' is not CCYYMMDD"},
      {[](auto& r) { r.date = "19961131"; }, "the date '19961131' is not CCYYMMDD"},
      {[](auto& r) { r.date = "19000229"; }, "the date '19000229' is not CCYYMMDD"},
      {[](auto& r) { r.date = "20000229"; }, ""},
      {[](auto& r) { r.date = "19960229"; }, ""},
      {[](auto& r) { r.title.clear(); }, ""},
  };
  for (const Case& c : cases) {
    sauce::SauceRecord record = AnsiRecord();
    c.change(record);
    EXPECT_EQ(sauce::CheckRecord(record), c.problem);
  }
}

TEST(SauceRecordTest, UntaggedSizeTakesOffRecordCommentsAndEndOfFile) {
  const std::vector<uint8_t> art = {'a', 'r', 't'};
  // Builds the art, then optionally the end-of-file mark, then optionally a block of "COMNT" plus
  // 64 bytes per comment, then a record whose comments field gives that count.
  auto tagged = [&](uint8_t comments, bool with_block, bool with_eof) {
    std::vector<uint8_t> file = art;
    if (with_eof) file.push_back(sauce::kEndOfFile);
    if (with_block) {
      const std::string block = "COMNT" + std::string(64u * comments, 'c');
      file.insert(file.end(), block.begin(), block.end());
    }
    sauce::SauceRecord record = AnsiRecord();
    record.comments = comments;
    const auto bytes = sauce::EncodeRecord(record);
    file.insert(file.end(), bytes.begin(), bytes.end());
    return file;
  };
  EXPECT_EQ(sauce::UntaggedSize(art), 3u);
  EXPECT_EQ(sauce::UntaggedSize(tagged(0, false, true)), 3u);
  EXPECT_EQ(sauce::UntaggedSize(tagged(0, false, false)), 3u);
  // For example, tagged(2, true, true) is 3 + 1 + 5 + 128 + 128 = 265 bytes, and everything but
  // the 3 art bytes is taken off.
  EXPECT_EQ(sauce::UntaggedSize(tagged(2, true, true)), 3u);
  // A comment count without its block: only the record and the mark go.
  EXPECT_EQ(sauce::UntaggedSize(tagged(2, false, true)), 3u);
  // Not a record: "SAUCE00" must open the last 128 bytes.
  std::vector<uint8_t> almost = tagged(0, false, true);
  // Index 5 of the last 128 bytes is the first version digit, so the tag reads SAUCE10 and the
  // whole file counts as untagged data.
  almost[almost.size() - 128 + 5] = '1';
  EXPECT_EQ(sauce::UntaggedSize(almost), almost.size());
}

}  // namespace

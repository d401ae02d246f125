// saucetag: appends the end-of-file mark 0x1A and a SAUCE record to a file.
//
//   saucetag --title=T --author=A --group=G [--date=CCYYMMDD] [--datatype=N] [--filetype=N]
//            [--tinfo1=N] [--tinfo2=N] [--tinfo3=N] [--tinfo4=N] [--flags=N] [--tinfos=TEXT]
//            [--replace] FILE
//
// Texts are given in UTF-8 and stored in code page 437. The date is today's (the UTC date of
// SOURCE_DATE_EPOCH when that is set) unless given. The record's file size is the size of the
// file before the 0x1A. A file that already ends with a record is refused; with --replace the old
// tag (record, comment block, end-of-file mark) is taken off and the new one written in its place.
// Status 0 when the file was tagged, 1 otherwise, with the reason on standard error. --help and
// --version print the usage or the version and end with status 0.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/version.h"
#include "tools/sauce/sauce_record.h"

namespace {

constexpr char kUsage[] =
    "usage: saucetag --title=T --author=A --group=G [--date=CCYYMMDD] [--datatype=N]\n"
    "                [--filetype=N] [--tinfo1=N] [--tinfo2=N] [--tinfo3=N] [--tinfo4=N]\n"
    "                [--flags=N] [--tinfos=TEXT] [--replace] FILE\n"
    "       saucetag --help | --version\n";

constexpr char kHelp[] =
    "Appends the end-of-file mark 0x1A and a 128-byte SAUCE00 record to FILE.\n"
    "Texts are given in UTF-8 and stored in code page 437; a text longer than its field\n"
    "(title 35, author 20, group 20, tinfos 22) is refused. The date defaults to today (the\n"
    "UTC date of SOURCE_DATE_EPOCH when set). --replace takes an existing tag off first.\n"
    "Status 0 when the file was tagged, 1 otherwise (the file is then left as it was).\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "saucetag: %s\n", message.c_str());
  return 1;
}

// UTF-8 as code page 437 bytes; nothing when a character has no CP437 glyph, is a control code
// or the text is not UTF-8.
std::optional<std::string> ToCp437(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::optional<char32_t> ch = pc::TakeUtf8(text);
    if (!ch || *ch < 0x20 || *ch == 0x7F) return std::nullopt;
    const std::optional<uint8_t> code = pc::UnicodeToCp437(*ch);
    if (!code) return std::nullopt;
    out += static_cast<char>(*code);
  }
  return out;
}

std::optional<unsigned> ParseNumber(std::string_view text, unsigned max) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max) {
    return std::nullopt;
  }
  return value;
}

// Today as CCYYMMDD, or the UTC date of SOURCE_DATE_EPOCH for a reproducible build.
std::optional<std::string> DefaultDate() {
  time_t now = std::time(nullptr);
  tm date{};
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    const std::optional<unsigned> seconds = ParseNumber(epoch, 0xFFFFFFFFu);
    if (!seconds) return std::nullopt;
    now = static_cast<time_t>(*seconds);
    gmtime_r(&now, &date);
  } else {
    localtime_r(&now, &date);
  }
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.tm_year + 1900, date.tm_mon + 1,
                date.tm_mday);
  return text;
}

struct Options {
  sauce::SauceRecord record;
  bool title = false, author = false, group = false, date = false;
  bool replace = false;
  std::string file;
};

// Returns an error message, or empty when options were read.
std::string ReadOptions(int argc, char** argv, Options& options) {
  sauce::SauceRecord& record = options.record;
  struct TextFlag {
    std::string* field;
    bool* given;
  };
  const std::map<std::string_view, TextFlag> texts = {
      {"--title", {&record.title, &options.title}},
      {"--author", {&record.author, &options.author}},
      {"--group", {&record.group, &options.group}},
      {"--date", {&record.date, &options.date}},
      {"--tinfos", {&record.tinfos, nullptr}}};
  struct NumberFlag {
    unsigned max;
    void (*set)(sauce::SauceRecord&, unsigned);
  };
  const std::map<std::string_view, NumberFlag> numbers = {
      {"--datatype", {255, [](auto& r, unsigned v) { r.data_type = static_cast<uint8_t>(v); }}},
      {"--filetype", {255, [](auto& r, unsigned v) { r.file_type = static_cast<uint8_t>(v); }}},
      {"--tinfo1", {65535, [](auto& r, unsigned v) { r.tinfo[0] = static_cast<uint16_t>(v); }}},
      {"--tinfo2", {65535, [](auto& r, unsigned v) { r.tinfo[1] = static_cast<uint16_t>(v); }}},
      {"--tinfo3", {65535, [](auto& r, unsigned v) { r.tinfo[2] = static_cast<uint16_t>(v); }}},
      {"--tinfo4", {65535, [](auto& r, unsigned v) { r.tinfo[3] = static_cast<uint16_t>(v); }}},
      {"--flags", {255, [](auto& r, unsigned v) { r.flags = static_cast<uint8_t>(v); }}}};

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--replace") {
      options.replace = true;
      continue;
    }
    if (!arg.starts_with("--")) {
      if (!options.file.empty()) return "more than one file given";
      options.file = arg;
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : arg.substr(equals + 1);
    if (equals == std::string_view::npos)
      return "unknown option or missing value: " + std::string(arg);
    if (const auto text = texts.find(name); text != texts.end()) {
      const std::optional<std::string> cp437 = ToCp437(value);
      if (!cp437)
        return std::string(name) + ": holds a character that code page 437 has no glyph for";
      *text->second.field = *cp437;
      if (text->second.given) *text->second.given = true;
    } else if (const auto number = numbers.find(name); number != numbers.end()) {
      const std::optional<unsigned> parsed = ParseNumber(value, number->second.max);
      if (!parsed) {
        return std::string(name) + ": not a number from 0 to " + std::to_string(number->second.max);
      }
      number->second.set(record, *parsed);
    } else {
      return "unknown option: " + std::string(name);
    }
  }
  if (!options.title || !options.author || !options.group) {
    return "--title, --author and --group are required";
  }
  if (options.file.empty()) return "no file given";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::printf("%s\n%s", kUsage, kHelp);
      return 0;
    }
    if (arg == "--version") {
      std::printf("saucetag (%s) %s\n", pc::kProjectName, pc::kProjectVersion);
      return 0;
    }
  }
  Options options;
  if (const std::string error = ReadOptions(argc, argv, options); !error.empty()) {
    std::fprintf(stderr, "saucetag: %s\n%s", error.c_str(), kUsage);
    return 1;
  }
  sauce::SauceRecord& record = options.record;
  if (!options.date) {
    const std::optional<std::string> today = DefaultDate();
    if (!today) return Fail("SOURCE_DATE_EPOCH is not a number of seconds");
    record.date = *today;
  }
  if (const std::string problem = sauce::CheckRecord(record); !problem.empty()) {
    return Fail(problem);
  }

  const std::string& path = options.file;
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return Fail(path + ": " + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return Fail(path + ": not a regular file");

  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file) return Fail(path + ": cannot be opened for writing");
  const std::vector<uint8_t> contents{std::istreambuf_iterator<char>(file),
                                      std::istreambuf_iterator<char>()};
  if (file.bad()) return Fail(path + ": cannot be read");
  file.clear();

  const size_t size = sauce::UntaggedSize(contents);
  if (size != contents.size() && !options.replace) {
    return Fail(path + ": already ends with a SAUCE record (--replace writes a new one)");
  }
  if (size > 0xFFFFFFFFu) return Fail(path + ": larger than a SAUCE record can describe");
  record.file_size = static_cast<uint32_t>(size);
  record.comments = 0;  // a comment block of an old tag goes with it

  const auto bytes = sauce::EncodeRecord(record);
  file.seekp(static_cast<std::streamoff>(size));
  file.put(static_cast<char>(sauce::kEndOfFile));
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) return Fail(path + ": cannot be written");
  const size_t tagged = size + 1 + bytes.size();
  if (tagged < contents.size() && truncate(path.c_str(), static_cast<off_t>(tagged)) != 0) {
    return Fail(path + ": " + std::strerror(errno));
  }
  return 0;
}

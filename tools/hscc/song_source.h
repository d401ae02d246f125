// Song sources: a readable note table (instruments, patterns of notes per channel, an order
// list) and its translation into an HSC-Tracker module. The format is described in
// assets/songs/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hscc {

struct SourceError {
  int line = 0;
  std::string message;
};

struct Song {
  std::string name;
  int instruments = 0;  // instruments defined
  int patterns = 0;
  int orders = 0;               // entries before the end marker
  std::vector<uint8_t> module;  // the HSC-Tracker module
};

using SongResult = std::variant<Song, SourceError>;

SongResult CompileSong(std::string_view text);

}  // namespace hscc

/*
 * Compiles a song source text into the bytes of an HSC-Tracker module. Compiler reads the text
 * line by line and dispatches on each line's first word: instrument lines write operator and voice
 * settings straight into the instrument records at the front of module_, pattern and channel lines
 * build per-channel tracks of Cell, and one order line fills order_. At the end Build lays out the
 * order list and every pattern cell, then checks the result with pc::hsc::CheckModule. Errors are
 * thrown as Failure at any depth and caught only by CompileSong, which returns the SourceError.
 */
#include "tools/hscc/song_source.h"

#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>

#include "platform/audio/hsc_module.h"

namespace hscc {
namespace {

using pc::hsc::kChannels;
using pc::hsc::kRows;

// Note 0 is an empty cell, 127 a key off, and 0x80 an instrument change whose instrument number
// sits in effect.
struct Cell {
  uint8_t note = 0;
  uint8_t effect = 0;
};
using Track = std::vector<Cell>;  // one channel of a pattern, kRows cells when complete

struct Pattern {
  std::string name;
  std::array<Track, kChannels> tracks;
};

// Thrown from any parsing step with the source line; caught only in CompileSong.
class Failure {
 public:
  Failure(int line, std::string message) : error{line, std::move(message)} {}
  SourceError error;
};

// Splits on whitespace through istringstream, so runs of spaces or tabs yield no empty words and a
// blank line yields an empty vector.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The whole text must parse: "12x" stops early and fails the end check, and an empty text fails in
// from_chars.
std::optional<int> Number(std::string_view text, int base = 10) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Parses and range-checks in one step, throwing a message built from what, for example "a pattern
// number must be a number from 0 to 49, not 'x'".
int NumberIn(std::string_view text, int low, int high, int line, std::string_view what) {
  const std::optional<int> value = Number(text);
  if (!value || *value < low || *value > high) {
    throw Failure(line, std::string(what) + " must be a number from " + std::to_string(low) +
                            " to " + std::to_string(high) + ", not '" + std::string(text) + "'");
  }
  return *value;
}

// ---- instruments ---------------------------------------------------------------------------

// One operator's registers 0x20, 0x40, 0x60, 0x80 and 0xE0.
struct Operator {
  uint8_t reg20 = 0, reg40 = 0, reg60 = 0, reg80 = 0, regE0 = 0;
};

// words[0] is the "modulator" or "carrier" head; every other word is key=value, a key may repeat
// with the last value winning, and keys left out stay 0.
Operator ParseOperator(const std::vector<std::string>& words, int line) {
  int tremolo = 0, vibrato = 0, sustained = 0, ksr = 0, mult = 0, ksl = 0, level = 0;
  int attack = 0, decay = 0, sustain = 0, release = 0, wave = 0;
  const std::map<std::string_view, std::pair<int*, int>> keys = {
      {"tremolo", {&tremolo, 1}},  {"vibrato", {&vibrato, 1}},  {"sustained", {&sustained, 1}},
      {"ksr", {&ksr, 1}},          {"mult", {&mult, 15}},       {"ksl", {&ksl, 3}},
      {"level", {&level, 63}},     {"attack", {&attack, 15}},   {"decay", {&decay, 15}},
      {"sustain", {&sustain, 15}}, {"release", {&release, 15}}, {"wave", {&wave, 3}}};
  for (size_t i = 1; i < words.size(); ++i) {
    const size_t equals = words[i].find('=');
    const std::string_view key = std::string_view(words[i]).substr(0, equals);
    const auto found = keys.find(key);
    // A word without '=' is refused even when the whole word is a known key such as "tremolo".
    if (equals == std::string::npos || found == keys.end()) {
      throw Failure(line, "unknown operator setting '" + words[i] + "'");
    }
    *found->second.first =
        NumberIn(std::string_view(words[i]).substr(equals + 1), 0, found->second.second, line, key);
  }
  Operator op;
  // Packs the flags into bits 7 to 4 and mult into bits 3 to 0: tremolo=1 mult=2 gives 0x82.
  op.reg20 = static_cast<uint8_t>(tremolo << 7 | vibrato << 6 | sustained << 5 | ksr << 4 | mult);
  // ksl takes bits 7 and 6 above the six-bit level: ksl=2 level=10 gives 0x8A.
  op.reg40 = static_cast<uint8_t>(ksl << 6 | level);
  op.reg60 = static_cast<uint8_t>(attack << 4 | decay);
  op.reg80 = static_cast<uint8_t>(sustain << 4 | release);
  op.regE0 = static_cast<uint8_t>(wave);
  return op;
}

// The loader flips bit 7 of the level bytes when bit 6 is set; stored so that it flips it back.
uint8_t StoredLevel(uint8_t reg40) {
  // Bit 6 is unchanged by the XOR, so the loader's flip restores the value: 0x4A becomes 0xCA here
  // and 0x4A again on loading, while 0x8A is stored as is.
  return static_cast<uint8_t>(reg40 ^ ((reg40 & 0x40) << 1));
}

// ---- cells ---------------------------------------------------------------------------------

// "C-4", "C#4", "..." (nothing), "off", "@12" (instrument change), each optionally ":XX" with a
// hexadecimal effect byte.
Cell ParseCell(std::string_view token, int line) {
  Cell cell;
  std::string_view note = token;
  const size_t colon = token.find(':');
  if (colon != std::string_view::npos) {
    note = token.substr(0, colon);
    const std::string_view effect = token.substr(colon + 1);
    // Exactly two characters are taken as hexadecimal, so ":7" and ":123" are refused.
    const std::optional<int> value = effect.size() == 2 ? Number(effect, 16) : std::nullopt;
    if (!value) throw Failure(line, "'" + std::string(token) + "': the effect is two hex digits");
    cell.effect = static_cast<uint8_t>(*value);
  }
  // An empty cell may still carry an effect, as in "...:0F".
  if (note == "." || note == "..." || note == "---") return cell;
  if (note == "off") {
    cell.note = 127;
    return cell;
  }
  if (note.starts_with('@')) {
    if (colon != std::string_view::npos) {
      throw Failure(line, "'" + std::string(token) + "': an instrument change takes no effect");
    }
    // The instrument number goes in the effect byte, which is why an '@' cell refuses its own
    // ":XX".
    cell.note = 0x80;
    cell.effect = static_cast<uint8_t>(NumberIn(note.substr(1), 0, 127, line, "an instrument"));
    return cell;
  }
  static constexpr std::string_view kNames = "C-C#D-D#E-F-F#G-G#A-A#B-";
  if (note.size() == 3 && note[2] >= '0' && note[2] <= '7') {
    const size_t name = kNames.find(note.substr(0, 2));
    // kNames holds two characters per semitone; an odd match position would be a pair straddling
    // two names, such as "-C", and is refused.
    if (name != std::string_view::npos && name % 2 == 0) {
      // The note is octave*12 + semitone + 1: "C-0" gives 1, "C#4" gives 4*12+1+1 = 50 and "B-7"
      // gives 96.
      cell.note = static_cast<uint8_t>((note[2] - '0') * 12 + static_cast<int>(name / 2) + 1);
      return cell;
    }
  }
  throw Failure(line, "'" + std::string(token) + "' is not a note (C-0 .. B-7), '...', 'off', " +
                          "'@N' or one of these with ':XX'");
}

// Appends the cells of a channel line's tokens: cells, '|' (a bar line, ignored) and groups
// "[ ... ]*N" repeated N times.
void ParseCells(const std::vector<std::string>& tokens, size_t& i, Track& track, int line,
                bool in_group) {
  // i is shared with the recursive calls, so a group consumes its tokens and the outer loop
  // continues after its closing token.
  while (i < tokens.size()) {
    const std::string& token = tokens[i++];
    if (token == "|") continue;
    if (token == "[") {
      Track group;
      ParseCells(tokens, i, group, line, true);
      // A group call returns only on a "]*N" token, leaving i one past it, so tokens[i - 1] is
      // that token.
      const std::string& close = tokens[i - 1];
      const int times = NumberIn(std::string_view(close).substr(2), 1, 64, line, "a repeat");
      // "[ C-4 ... ]*4" appends the two cells four times, eight cells in all; nested groups are
      // multiplied in turn.
      for (int n = 0; n < times; ++n) track.insert(track.end(), group.begin(), group.end());
      continue;
    }
    if (token.starts_with("]")) {
      if (!in_group || !token.starts_with("]*")) {
        throw Failure(line, "'" + token + "': a group ends with ']*N'");
      }
      return;
    }
    track.push_back(ParseCell(token, line));
  }
  // Running out of tokens inside a group throws, so a group cannot span lines.
  if (in_group) throw Failure(line, "a group '[' is not closed with ']*N' on its line");
}

// ---- the song ------------------------------------------------------------------------------

class Compiler {
 public:
  Song Compile(std::string_view text) {
    int line_number = 0;
    while (!text.empty()) {
      const size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      // A last line without a final newline is still read, and then text becomes empty.
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      ++line_number;
      // A comment starts with a word beginning with '#' (the '#' of C#4 is part of a note).
      for (size_t i = 0; i < line.size(); ++i) {
        // A '#' after a letter, as in "C#4", does not start a comment.
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
          line = line.substr(0, i);
          break;
        }
      }
      Line(Words(line), line_number);
    }
    // End-of-input errors name the line after the last one.
    ++line_number;
    // Closes the last pattern so it is checked and padded before the checks below and Build.
    FinishPattern(line_number);
    if (patterns_.empty()) throw Failure(line_number, "the song has no pattern");
    if (!order_line_) throw Failure(line_number, "the song has no order list");
    return Build(line_number);
  }

 private:
  void Line(const std::vector<std::string>& words, int line) {
    if (words.empty()) return;
    const std::string& head = words[0];
    if (head == "song") {
      if (words.size() < 2) throw Failure(line, "song needs a name");
      name_ = words[1];
      // Later words are joined with single spaces, so the song name loses any runs of spaces.
      for (size_t i = 2; i < words.size(); ++i) name_ += " " + words[i];
    } else if (head == "instrument") {
      // Closes any open pattern before an instrument starts.
      FinishPattern(line);
      if (words.size() < 2) throw Failure(line, "instrument needs a number");
      const int number = NumberIn(words[1], 0, 127, line, "an instrument number");
      if (defined_[static_cast<size_t>(number)]) {
        throw Failure(line, "instrument " + words[1] + " is defined twice");
      }
      defined_[static_cast<size_t>(number)] = true;
      // While instrument_ is 0 or above, channel lines are refused and operator and voice lines
      // write into that instrument's record.
      instrument_ = number;
    } else if (head == "modulator" || head == "carrier") {
      const Operator op = ParseOperator(words, CurrentInstrument(line, head));
      uint8_t* record = Record();
      // Carrier settings go to the even bytes of each register pair and modulator settings to the
      // odd ones: 0/1, 2/3, 4/5, 6/7 and 9/10.
      const size_t side = head == "carrier" ? 0 : 1;
      record[0 + side] = op.reg20;
      record[2 + side] = StoredLevel(op.reg40);
      record[4 + side] = op.reg60;
      record[6 + side] = op.reg80;
      record[9 + side] = op.regE0;
    } else if (head == "voice") {
      CurrentInstrument(line, head);
      int feedback = 0, additive = 0, fine = 0;
      for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.starts_with("feedback=")) {
          feedback = NumberIn(word.substr(9), 0, 7, line, "feedback");
        } else if (word == "connection=fm") {
          additive = 0;
        } else if (word == "connection=additive") {
          additive = 1;
        } else if (word.starts_with("fine=")) {
          fine = NumberIn(word.substr(5), 0, 15, line, "fine");
        } else {
          throw Failure(line, "unknown voice setting '" + word + "'");
        }
      }
      // Byte 8 is feedback shifted left with the connection in bit 0: feedback=5 with
      // connection=additive gives 0x0B; byte 11 holds fine in the high nibble, fine=3 giving 0x30.
      Record()[8] = static_cast<uint8_t>(feedback << 1 | additive);
      Record()[11] = static_cast<uint8_t>(fine << 4);
    } else if (head == "pattern") {
      FinishPattern(line);
      // Ends the instrument being defined, so channel lines are accepted again.
      instrument_ = -1;
      if (words.size() < 2) throw Failure(line, "pattern needs its number");
      const int number = NumberIn(words[1], 0, 49, line, "a pattern number");
      // Patterns must appear as 0, 1, 2 in turn, so the position in patterns_ is the pattern
      // number.
      if (number != static_cast<int>(patterns_.size())) {
        throw Failure(line, "pattern " + words[1] + " comes out of turn: the next is " +
                                std::to_string(patterns_.size()));
      }
      patterns_.emplace_back();
      patterns_.back().name = words.size() > 2 ? words[2] : "";
      pattern_line_ = line;
    } else if (head.ends_with(":") && head.size() == 2 && head[0] >= '0' && head[0] <= '8') {
      if (patterns_.empty() || instrument_ >= 0) {
        throw Failure(line, "a channel line belongs in a pattern");
      }
      Track& track = patterns_.back().tracks[static_cast<size_t>(head[0] - '0')];
      // "C: = P.C" replaces the whole channel with a copy rather than appending.
      if (words.size() == 3 && words[1] == "=") {
        track = CopiedTrack(words[2], line);
        return;
      }
      size_t i = 1;
      ParseCells(words, i, track, line, false);
      // Cell lines of one channel add up, so a channel may be written over several lines until 64
      // rows.
      if (track.size() > kRows) {
        throw Failure(line, "channel " + head.substr(0, 1) + " has more than 64 rows");
      }
    } else if (head == "order") {
      FinishPattern(line);
      instrument_ = -1;
      if (order_line_) throw Failure(line, "a second order list");
      order_line_ = line;
      for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "end") {
          order_.push_back(pc::hsc::kOrderEnd);
        } else if (words[i] == "jump" && i + 1 < words.size()) {
          // "jump N" sets bit 7 on the order index; a "jump" with nothing after it falls through
          // to the pattern branch and fails there.
          order_.push_back(
              static_cast<uint8_t>(0x80 | NumberIn(words[++i], 0, 49, line, "a jump's order")));
        } else {
          order_.push_back(static_cast<uint8_t>(NumberIn(words[i], 0, 49, line, "a pattern")));
        }
      }
      if (order_.size() > pc::hsc::kOrderBytes) {
        throw Failure(line, "the order list holds at most 51 entries");
      }
    } else {
      throw Failure(line, "'" + head + "' starts no known line");
    }
  }

  // Throws when no instrument is open; returns the line, which ParseOperator uses for its errors.
  int CurrentInstrument(int line, const std::string& what) {
    if (instrument_ < 0) throw Failure(line, what + " belongs to an instrument");
    return line;
  }
  // Points into the instrument record area at the front of module_; callers go through
  // CurrentInstrument first, so instrument_ is not negative here.
  uint8_t* Record() {
    return module_.data() + static_cast<size_t>(instrument_) * pc::hsc::kInstrumentBytes;
  }

  Track CopiedTrack(const std::string& reference, int line) {
    // "P.C": channel C of pattern P (an earlier one).
    const size_t dot = reference.find('.');
    const std::optional<int> pattern = Number(std::string_view(reference).substr(0, dot));
    // No ".": an empty channel, refused below.
    const std::optional<int> channel =
        Number(dot == std::string::npos ? std::string_view()
                                        : std::string_view(reference).substr(dot + 1));
    // Every channel of a closed pattern was padded to 64 rows, so any of them may be copied; a
    // channel of the open pattern qualifies only once it holds all 64 rows.
    if (!pattern || !channel || *channel < 0 || *channel > 8 || *pattern < 0 ||
        *pattern >= static_cast<int>(patterns_.size()) ||
        patterns_[static_cast<size_t>(*pattern)].tracks[static_cast<size_t>(*channel)].size() !=
            kRows) {
      throw Failure(line, "'" + reference + "' names no complete channel P.C written before");
    }
    return patterns_[static_cast<size_t>(*pattern)].tracks[static_cast<size_t>(*channel)];
  }

  // A no-op when no pattern is open, so the repeated calls from instrument, pattern, order and the
  // end are harmless; errors name the pattern's header line.
  void FinishPattern(int line) {
    if (patterns_.empty() || pattern_line_ == 0) return;
    for (size_t c = 0; c < kChannels; ++c) {
      Track& track = patterns_.back().tracks[c];
      if (!track.empty() && track.size() != kRows) {
        throw Failure(pattern_line_, "pattern " + std::to_string(patterns_.size() - 1) +
                                         ", channel " + std::to_string(c) + ": " +
                                         std::to_string(track.size()) + " rows, not 64");
      }
      // A channel that was never written becomes 64 empty cells.
      track.resize(kRows);
    }
    pattern_line_ = 0;
    (void)line;
  }

  Song Build(int line) {
    Song song;
    song.name = name_;
    song.patterns = static_cast<int>(patterns_.size());
    for (bool defined : defined_) song.instruments += defined ? 1 : 0;
    song.orders = 0;
    // Counts the entries before the first end marker, which is what Song::orders reports.
    while (song.orders < static_cast<int>(order_.size()) &&
           order_[static_cast<size_t>(song.orders)] != pc::hsc::kOrderEnd) {
      ++song.orders;
    }
    for (size_t i = 0; i < pc::hsc::kOrderBytes; ++i) {
      // The order area is padded with end markers; order_ never exceeds kOrderBytes, as checked on
      // the order line.
      module_[pc::hsc::kOrderOffset + i] = i < order_.size() ? order_[i] : pc::hsc::kOrderEnd;
    }
    module_.resize(pc::hsc::ModuleBytes(patterns_.size()));
    for (size_t p = 0; p < patterns_.size(); ++p) {
      for (size_t row = 0; row < kRows; ++row) {
        for (size_t c = 0; c < kChannels; ++c) {
          const Cell& cell = patterns_[p].tracks[c][row];
          const size_t at =
              pc::hsc::kPatternOffset + p * pc::hsc::kPatternBytes + (row * kChannels + c) * 2;
          module_[at] = cell.note;
          module_[at + 1] = cell.effect;
        }
      }
    }
    for (uint8_t entry : order_) {
      // Entries with bit 7 set are jumps and are not checked against the pattern count here.
      if (entry < 0x80 && entry >= patterns_.size()) {
        throw Failure(*order_line_, "the order list names pattern " + std::to_string(entry) +
                                        ", which is not defined");
      }
    }
    // What the player will play must be what was written: no entry the kit would repair.
    const pc::hsc::ModuleCheck check = pc::hsc::CheckModule(module_);
    if (!check.playable || check.order_repairs > 0 || check.instrument_repairs > 0) {
      throw Failure(line, "the player would not take the song as written: " + check.problem);
    }
    // A pattern count from CheckModule below the number defined means the trailing patterns are
    // unreachable, and that is refused.
    if (check.patterns != patterns_.size()) {
      throw Failure(*order_line_, "the order list reaches " + std::to_string(check.patterns) +
                                      " of the " + std::to_string(patterns_.size()) +
                                      " patterns: the last ones would never play");
    }
    song.module = module_;
    return song;
  }

  std::string name_;
  // Starts as the zero-filled area before the patterns, holding the instrument records and the
  // order list; Build grows it to the full module.
  std::vector<uint8_t> module_ = std::vector<uint8_t>(pc::hsc::kPatternOffset, 0);
  // Catches a second definition of an instrument number and gives the instrument count of the
  // Song.
  std::array<bool, pc::hsc::kInstrumentCount> defined_{};
  int instrument_ = -1;  // the instrument being defined
  std::vector<Pattern> patterns_;
  // Nonzero only while a pattern is open, holding its header line for FinishPattern's errors.
  int pattern_line_ = 0;
  std::vector<uint8_t> order_;
  // Set by the order line even when it lists nothing, so a second order line is refused and the
  // list's errors can name it.
  std::optional<int> order_line_;
};

}  // namespace

// A fresh Compiler per call, so no state carries over between songs.
SongResult CompileSong(std::string_view text) {
  try {
    return Compiler().Compile(text);
  } catch (const Failure& failure) {
    return failure.error;
  }
}

}  // namespace hscc

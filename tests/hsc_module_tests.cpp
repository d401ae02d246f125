// The checking pass every module goes through before the replayer sees it, and the songs the
// programs play.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "assets/songs/appgen.h"
#include "assets/songs/packview.h"
#include "platform/audio/hsc_module.h"
#include "tests/hsc_test_modules.h"
#include "tools/hscc/song_source.h"

namespace {

using pc::hsc::CheckModule;
using pc::hsc::ModuleBytes;
using testing_support::TestModule;

TEST(HscModuleCheckTest, OrderListsAreRepairedSoEveryReachedEntryIsSafe) {
  struct Case {
    const char* what;
    size_t patterns;
    std::vector<uint8_t> order;
    bool playable;
    int repairs;
    std::vector<uint8_t> played;  // the first entries as they will be played
    size_t patterns_used;
  };
  // 0xFF ends the song, 0x80 + n jumps to order n, and other entries name patterns. Each entry
  // that play can reach and that would not be safe is replaced by 0xFF and counted as a repair.
  // For "missing pattern ends the song", pattern 7 does not exist among 2, so entry 2 becomes
  // 0xFF; entry 3 is no longer reached and keeps its 1.
  const Case cases[] = {
      {"plain", 3, {0, 1, 2, 1}, true, 0, {0, 1, 2, 1, 0xFF}, 3},
      {"missing pattern ends the song", 2, {0, 1, 7, 1}, true, 1, {0, 1, 0xFF, 1}, 2},
      {"pattern past 49", 2, {0, 0x32}, true, 1, {0, 0xFF}, 1},
      {"neither pattern nor jump", 2, {0, 0xB2, 0xFE}, true, 2, {0, 0xFF, 0xFF}, 1},
      {"jump to a pattern", 3, {0, 1, 2, 0x81}, true, 0, {0, 1, 2, 0x81}, 3},
      {"jump onto a jump", 2, {0, 0x82, 0x80}, true, 1, {0, 0xFF, 0x80}, 1},
      {"jump onto the end", 2, {0, 1, 0x83, 0xFF}, true, 1, {0, 1, 0xFF, 0xFF}, 2},
      {"jump past 49", 2, {0, 0xB1}, true, 1, {0, 0xFF}, 1},
      {"starts with a jump", 2, {0x81, 0}, false, 0, {}, 0},
      {"starts with the end", 2, {0xFF, 0}, false, 0, {}, 0},
      {"starts with a missing pattern", 1, {3, 0}, false, 0, {}, 0},
      {"unreached patterns are not needed", 5, {1, 0xFF, 4}, true, 0, {1, 0xFF, 4}, 2},
  };
  for (const Case& c : cases) {
    // The module starts with the requested number of patterns; the case's order entries then
    // overwrite the start of its order list.
    TestModule module(c.patterns, {});
    std::copy(c.order.begin(), c.order.end(), module.bytes().begin() + pc::hsc::kOrderOffset);
    const pc::hsc::ModuleCheck check = CheckModule(module.bytes());
    EXPECT_EQ(check.playable, c.playable) << c.what;
    // A problem is reported exactly when something was repaired or the module cannot be played.
    EXPECT_EQ(check.problem.empty(), c.repairs == 0 && c.playable) << c.what << check.problem;
    if (!c.playable) continue;
    EXPECT_EQ(check.order_repairs, c.repairs) << c.what;
    // Only the listed leading entries are compared; in "plain" the fifth, 0xFF, comes from the
    // module's own list.
    EXPECT_TRUE(std::equal(c.played.begin(), c.played.end(), check.order.begin())) << c.what;
    EXPECT_EQ(check.patterns, c.patterns_used) << c.what;
    // The extent covers only the patterns used. In "unreached patterns are not needed", pattern 4
    // after the end marker is never counted, so 2 patterns (0 and 1) cover pattern 1.
    EXPECT_EQ(check.extent_bytes, ModuleBytes(c.patterns_used)) << c.what;
  }
}

TEST(HscModuleCheckTest, PositionJumpsReachFurtherOrders) {
  // Order 3 lies behind the end marker; a 0xD2 effect in pattern 0 reaches it.
  TestModule module(4, {0, 0xFF, 1, 3});
  // Play stops at order 1's end marker, so only pattern 0 is needed.
  EXPECT_EQ(CheckModule(module.bytes()).patterns, 1u);
  // With the 0xD2 effect in pattern 0, play reaches orders 2 and 3, which name patterns 1 and 3;
  // patterns up to 3 make 4.
  module.SetCell(0, 10, 4, 0, 0xD2);
  EXPECT_EQ(CheckModule(module.bytes()).patterns, 4u);
  // The same byte after an instrument change is the instrument, not an effect.
  module.SetCell(0, 10, 4, 0x80, 0xD2);
  const pc::hsc::ModuleCheck check = CheckModule(module.bytes());
  EXPECT_EQ(check.patterns, 1u);
  EXPECT_EQ(check.instrument_repairs, 1);  // instrument 0xD2 does not exist
}

TEST(HscModuleCheckTest, SizesAndInstrumentNumbers) {
  TestModule module(2, {0, 1});
  module.SetCell(1, 63, 8, 0x80, 127);  // the last instrument: fine
  EXPECT_EQ(CheckModule(module.bytes()).problem, "");
  // Instruments 128 and 255 both lie past 127, and each is repaired.
  module.SetCell(1, 5, 2, 0x80, 128);
  module.SetCell(1, 6, 2, 0x80, 255);
  EXPECT_EQ(CheckModule(module.bytes()).instrument_repairs, 2);

  // Truncates the module, or pads it with zero bytes, to the given size.
  const auto check_of = [&](size_t size) {
    std::vector<uint8_t> bytes = module.bytes();
    bytes.resize(size, 0);
    return CheckModule(bytes);
  };
  // Empty, 1000 bytes, and one byte short of a single pattern are all refused.
  EXPECT_FALSE(check_of(0).playable);
  EXPECT_FALSE(check_of(1000).playable);
  EXPECT_FALSE(check_of(ModuleBytes(1) - 1).playable);
  // Cut inside pattern 1: pattern 1 is left out, and order 1 ends the song.
  const pc::hsc::ModuleCheck cut = check_of(ModuleBytes(2) - 1);
  EXPECT_TRUE(cut.playable);
  EXPECT_EQ(cut.patterns, 1u);
  EXPECT_EQ(cut.order[1], 0xFF);
  // Longer than 50 patterns: the rest is ignored.
  const pc::hsc::ModuleCheck long_one = check_of(pc::hsc::kMaxModuleBytes + 5000);
  EXPECT_TRUE(long_one.playable);
  EXPECT_EQ(long_one.patterns, 2u);
  EXPECT_NE(long_one.problem, "");
  // In place, the module's own order list tells how far to read.
  EXPECT_EQ(pc::hsc::CheckModuleInPlace(module.data()).extent_bytes, ModuleBytes(2));
  EXPECT_FALSE(pc::hsc::CheckModuleInPlace(nullptr).playable);
}

// ---- the programs' songs ---------------------------------------------------------------------

std::vector<uint8_t> OrderOf(std::span<const uint8_t> song) {
  // Copies the raw order list, kOrderBytes entries, as stored in the module.
  return {song.begin() + pc::hsc::kOrderOffset,
          song.begin() + pc::hsc::kOrderOffset + pc::hsc::kOrderBytes};
}

TEST(SongLayoutTest, PackviewSong) {
  const auto& song = packview_assets::kPackviewSong;
  // The module sizes here are 1587 bytes of header (128 instruments of 12 bytes plus 51 orders)
  // and 1152 bytes a pattern (64 rows, 9 channels, 2 bytes a cell). 7347 = 1587 + 5 * 1152, the
  // five patterns the check reports.
  EXPECT_EQ(song.size(), 7347u);
  std::vector<uint8_t> order(51, 0xFF);
  // The highest pattern named is 4, so patterns 0 to 4 are used.
  const uint8_t entries[] = {0, 1, 1, 2, 2, 4, 1, 1, 3, 3, 4};
  std::copy(std::begin(entries), std::end(entries), order.begin());
  EXPECT_EQ(OrderOf(song), order);
  const pc::hsc::ModuleCheck check = CheckModule(song);
  EXPECT_TRUE(check.playable);
  EXPECT_EQ(check.problem, "");
  EXPECT_EQ(check.patterns, 5u);
}

TEST(SongLayoutTest, AppgenSong) {
  const auto& song = appgen_assets::kAppgenSong;
  EXPECT_EQ(song.size(), 16563u);  // 128 instruments, 51 orders, 13 patterns
  EXPECT_EQ(song.size(), ModuleBytes(13));
  const pc::hsc::ModuleCheck check = CheckModule(song);
  EXPECT_TRUE(check.playable);
  EXPECT_EQ(check.problem, "");
  EXPECT_EQ(check.patterns, 13u);  // every pattern is played
  const std::vector<uint8_t> order = OrderOf(song);
  // No entry needed repair, so the checked order equals the written one.
  EXPECT_TRUE(std::equal(check.order.begin(), check.order.end(), order.begin()));  // as written
  EXPECT_EQ(order[0], 0);
}

TEST(SongLayoutTest, EachChannelStartsOnAnInstrumentOfItsOwn) {
  for (std::span<const uint8_t> song : {std::span<const uint8_t>(appgen_assets::kAppgenSong),
                                        std::span<const uint8_t>(packview_assets::kPackviewSong)}) {
    for (size_t channel = 0; channel < 9; ++channel) {
      // Instrument records start at offset 0, 12 bytes each; channel n's record is the nth, and it
      // must not be all zeros.
      const auto record = song.subspan(channel * 12, 12);
      EXPECT_TRUE(std::any_of(record.begin(), record.end(), [](uint8_t b) { return b != 0; }))
          << "instrument " << channel;
    }
  }
}

// ---- the composer ----------------------------------------------------------------------------

std::string OnePattern(const std::string& channel_zero, const std::string& order = "0 end") {
  return "song t\ninstrument 0 x\n  carrier mult=1 level=64\npattern 0\n  0: " + channel_zero +
         "\norder " + order + "\n";
}

TEST(SongSourceTest, NotesEffectsAndErrorsWithTheirLine) {
  // Appended to a first cell, this makes the 64 rows a pattern needs.
  const std::string row63 = " [ ... ]*63";
  struct Case {
    std::string source;
    int error_line;        // 0: compiles
    uint8_t note, effect;  // of row 0, channel 0
  };
  // Note bytes count semitones from 1 at C-0: C-4 is 4 * 12 + 0 + 1 = 49 and B-7 is 7 * 12 + 11 +
  // 1 = 96. "off" is 127, and "@12" is note byte 0x80 with 12 in the effect byte.
  const Case cases[] = {
      {OnePattern("C-4" + row63), 3, 0, 0},  // level 64 is out of range
      {"song t\npattern 0\n  0: C-4" + row63 + "\norder 0 end\n", 0, 49, 0},
      {"pattern 0\n  0: C#0:F3" + row63 + "\norder 0\n", 0, 2, 0xF3},
      {"pattern 0\n  0: B-7" + row63 + "\norder 0\n", 0, 96, 0},
      {"pattern 0\n  0: off" + row63 + "\norder 0\n", 0, 127, 0},
      {"pattern 0\n  0: @12" + row63 + "\norder 0\n", 0, 0x80, 12},
      {"pattern 0  # C#4 in a comment\n  0: [ ... ]*64\norder 0\n", 0, 0, 0},
      {"pattern 0\n  0: H-4" + row63 + "\norder 0\n", 2, 0, 0},
      {"pattern 0\n  0: [ ... ]*63\norder 0\n", 1, 0, 0},             // 63 rows
      {"pattern 0\n  0: [ ... ]*65\norder 0\n", 2, 0, 0},             // 65 rows
      {"pattern 0\n  0: [ ... ]*64\norder 0 1\n", 3, 0, 0},           // no pattern 1
      {"pattern 0\n  0: [ ... ]*64\npattern 1\norder 0\n", 4, 0, 0},  // pattern 1 never played
      {"pattern 1\n", 1, 0, 0},                                       // out of turn
      {"pattern 0\n  0: @128" + row63 + "\norder 0\n", 2, 0, 0},
      {"pattern 0\n  0: = 0.1\norder 0\n", 2, 0, 0},  // copies a channel not written
      {"pattern 0\norder jump 0\n", 3, 0, 0},         // the player would not take it
  };
  for (const Case& c : cases) {
    const hscc::SongResult result = hscc::CompileSong(c.source);
    // Failing sources must report the line that caused the error.
    if (c.error_line != 0) {
      const auto* error = std::get_if<hscc::SourceError>(&result);
      ASSERT_NE(error, nullptr) << c.source;
      EXPECT_EQ(error->line, c.error_line) << c.source << error->message;
      continue;
    }
    const auto* song = std::get_if<hscc::Song>(&result);
    ASSERT_NE(song, nullptr) << c.source << std::get<hscc::SourceError>(result).message;
    // Row 0, channel 0's cell is the first two pattern bytes: the note, then the effect.
    EXPECT_EQ(song->module[pc::hsc::kPatternOffset], c.note) << c.source;
    EXPECT_EQ(song->module[pc::hsc::kPatternOffset + 1], c.effect) << c.source;
  }
}

TEST(SongSourceTest, InstrumentRecordsHoldTheRegistersAsTheLoaderWantsThem) {
  const hscc::SongResult result = hscc::CompileSong(
      "instrument 5 lead\n"
      "  modulator mult=2 level=40 attack=15 decay=2 sustain=3 release=6 sustained=1 ksl=1\n"
      "  carrier mult=1 level=6 attack=14 decay=1 sustain=2 release=5 vibrato=1 wave=2\n"
      "  voice feedback=4 connection=additive fine=3\n"
      "pattern 0\norder 0 0 end\n");
  const auto& song = std::get<hscc::Song>(result);
  const uint8_t expected[12] = {0x41, 0x22, 0x06, 0x68 ^ 0x80, 0xE1, 0xF2,
                                0x25, 0x36, 0x09, 0x02,        0x00, 0x30};
  // Instrument 5's record is the sixth 12-byte record, at 5 * 12.
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), song.module.begin() + 5 * 12));
  EXPECT_EQ(song.instruments, 1);
  // The source lists two orders before its end marker.
  EXPECT_EQ(song.orders, 2);
  EXPECT_EQ(song.module.size(), ModuleBytes(1));
}

}  // namespace

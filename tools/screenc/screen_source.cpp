/*
 * Parses a text screen source into ScreenCells. The source holds a 'size WxH' line, then legend
 * entries that map one ASCII key to an attribute byte, then a 'glyphs' layer of rows written
 * between | marks, then a 'colours' (or 'colors') layer in the same shape. Parser walks the lines
 * once through the shared cursor next, skipping blank and '#' lines. It fills the character byte
 * of each cell from the glyph layer and the attribute byte from the colour layer. Any problem
 * throws Refusal with a line and column, and ParseScreenSource returns that as its SourceError, so
 * only the first problem is reported.
 */
#include "tools/screenc/screen_source.h"

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/cp437.h"

namespace screenc {
namespace {

constexpr std::string_view kBlanks = " \t";
// A UTF-8 byte order mark at the very start is dropped before the lines are split.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// What a blank or a dot in the colour layer means unless the file redefines the dot: the
// colour DOS leaves the page in.
constexpr uint8_t kDefaultBlankAttribute = 0x07;

// Thrown inside the parser only; ParseScreenSource turns it into its result.
struct Refusal {
  SourceError error;
};

[[noreturn]] void Refuse(int line, int column, std::string message) {
  throw Refusal{{line, column, std::move(message)}};
}

// 1-based column of a byte outside the layer rows. Only blanks and ASCII words come before the
// places such errors point at, so bytes and characters count alike there; layer rows count
// their characters themselves.
int ColumnOf(size_t byte) {
  return static_cast<int>(byte) + 1;
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  // Only spaces and tabs count as blanks. SplitLines has already removed a '\r' at the line's end.
  return text.substr(first, last - first + 1);
}

std::string Describe(char32_t ch) {
  std::array<char, 16> code{};
  std::snprintf(code.data(), code.size(), "U+%04X", static_cast<unsigned>(ch));
  // Control codes are shown only as U+XXXX, so a message never prints them raw. Other characters
  // are shown like 'é' (U+00E9).
  if (ch < 0x20 || ch == 0x7F) return code.data();
  std::string text = "'";
  pc::AppendUtf8(text, ch);
  return text + "' (" + code.data() + ")";
}

std::optional<int> HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return std::nullopt;
}

// Digits only, at most three of them (more is out of range anyway).
std::optional<int> SmallNumber(std::string_view text) {
  // Three digits cap the value at 999, so the int cannot overflow; the caller checks the range.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return value;
}

struct Line {
  int number;
  std::string_view text;  // without the line break
};

std::vector<Line> SplitLines(std::string_view text) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  std::vector<Line> lines;
  int number = 1;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back({number++, line});
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsSizeLine(std::string_view trimmed) {
  // 'size' must stand alone or be followed by a blank, so a word such as 'sizes' is not taken for
  // it.
  return trimmed.starts_with("size") &&
         (trimmed.size() == 4 || kBlanks.find(trimmed[4]) != std::string_view::npos);
}

bool IsColoursKeyword(std::string_view trimmed) {
  return trimmed == "colours" || trimmed == "colors";
}

bool IsBlankOrComment(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  return trimmed.empty() || trimmed.front() == '#';
}

class Parser {
 public:
  // Default legend: hex digits in either case stand for attributes 0-15 ('e' and 'E' are both
  // 0x0E), and blank and dot stand for 0x07. defined_on_ stays 0 for these, so the file may
  // redefine each of them once.
  explicit Parser(std::string_view text) : lines_(SplitLines(text)) {
    for (char ch = '0'; ch <= '9'; ++ch) legend_[Key(ch)] = static_cast<uint8_t>(ch - '0');
    for (char ch = 'a'; ch <= 'f'; ++ch) {
      legend_[Key(ch)] = static_cast<uint8_t>(ch - 'a' + 10);
      legend_[Key(static_cast<char>(ch - 'a' + 'A'))] = static_cast<uint8_t>(ch - 'a' + 10);
    }
    legend_[Key(' ')] = kDefaultBlankAttribute;
    legend_[Key('.')] = kDefaultBlankAttribute;
  }

  ScreenCells Parse() {
    size_t next = 0;
    // The order is fixed: size first, then legend entries up to 'glyphs', then the two layers. The
    // cells can only be sized once the size is known.
    const Line* size_line = NextContentLine(next);
    if (size_line == nullptr) Refuse(1, 1, "empty file: expected 'size WIDTHxHEIGHT' first");
    ParseSize(*size_line);
    for (;;) {
      const Line* line = NextContentLine(next);
      if (line == nullptr) Refuse(LastLine(), 1, "missing 'glyphs' layer");
      if (Trim(line->text) == "glyphs") break;
      ParseLegendEntry(*line);
    }
    // Two bytes per cell, character then attribute, which ParseRow writes at Index and Index + 1.
    screen_.cells.assign(static_cast<size_t>(screen_.width * screen_.height * 2), 0);
    ParseLayer(next, Layer::kGlyphs);
    ParseLayer(next, Layer::kColours);
    // The colour layer stops at its first line that is not a row and steps next back, so that line
    // is found here.
    if (const Line* extra = NextContentLine(next)) {
      Refuse(extra->number, FirstColumn(extra->text), "unexpected text after the colour layer");
    }
    return std::move(screen_);
  }

 private:
  enum class Layer { kGlyphs, kColours };

  static size_t Key(char ch) { return static_cast<uint8_t>(ch); }

  const Line* NextContentLine(size_t& next) const {
    while (next < lines_.size() && IsBlankOrComment(lines_[next].text)) ++next;
    // Returns the line and moves next past it. On nullptr, next is left at lines_.size().
    return next < lines_.size() ? &lines_[next++] : nullptr;
  }

  int LastLine() const { return lines_.empty() ? 1 : lines_.back().number; }

  static int FirstColumn(std::string_view text) {
    return ColumnOf(text.find_first_not_of(kBlanks));
  }

  void ParseSize(const Line& line) {
    const std::string_view trimmed = Trim(line.text);
    const int column = FirstColumn(line.text);
    // A bare 'size' with no value is refused here as well.
    if (!IsSizeLine(trimmed) || trimmed.size() == 4) {
      Refuse(line.number, column, "expected 'size WIDTHxHEIGHT' first, e.g. 'size 80x25'");
    }
    const std::string_view value = Trim(trimmed.substr(4));
    // Points at the value's first character: for '  size 80x25' the column is 3 and value_column
    // is 8, the '8'.
    const int value_column = column + static_cast<int>(trimmed.size() - value.size());
    // Either case of x splits width from height. '80x25x1' fails because '25x1' holds a non-digit.
    const size_t cross = value.find_first_of("xX");
    const std::optional<int> width = SmallNumber(value.substr(0, cross));
    // No "x": an empty height, refused below.
    const std::optional<int> height =
        SmallNumber(cross == std::string_view::npos ? std::string_view() : value.substr(cross + 1));
    if (!width || !height) {
      Refuse(line.number, value_column, "size must be WIDTHxHEIGHT, e.g. 'size 80x25'");
    }
    // '0x25' and '81x25' parse as numbers but are refused here.
    if (*width < 1 || *width > kMaxWidth || *height < 1 || *height > kMaxHeight) {
      Refuse(line.number, value_column,
             "size " + std::to_string(*width) + "x" + std::to_string(*height) +
                 " is out of range: width 1-80, height 1-25");
    }
    screen_.width = *width;
    screen_.height = *height;
  }

  void ParseLegendEntry(const Line& line) {
    const std::string_view text = line.text;
    const size_t key_at = text.find_first_not_of(kBlanks);
    const int key_column = ColumnOf(key_at);
    std::string_view rest = text.substr(key_at);
    // TakeUtf8 removes the key's character from rest, so equals_at is the first non-blank after
    // the key.
    const std::optional<char32_t> key = pc::TakeUtf8(rest);
    const size_t equals_at = text.find_first_not_of(kBlanks, text.size() - rest.size());
    // A second size line ends up here because Parse reads legend entries until it meets 'glyphs'.
    if (IsSizeLine(Trim(text))) {
      Refuse(line.number, key_column, "the size is given twice");
    }
    if (equals_at == std::string_view::npos || text[equals_at] != '=') {
      Refuse(line.number, key_column, "expected 'glyphs' or a legend entry like 'w = 0F'");
    }
    // The key is the line's first non-blank, so it lies in 0x21-0x7E and can index the 128-entry
    // arrays directly.
    if (!key || *key <= 0x20 || *key >= 0x7F) {
      Refuse(line.number, key_column, "a legend key must be one printable ASCII character");
    }
    const std::string_view after_equals = text.substr(equals_at + 1);
    const std::string_view value = Trim(after_equals);
    // value_at is the byte of the value's first character, or the line's end when the value is
    // empty, so the error points past the '='.
    const size_t value_at =
        value.empty() ? text.size() : equals_at + 1 + after_equals.find_first_not_of(kBlanks);
    const std::optional<int> high = value.size() == 2 ? HexDigit(value[0]) : std::nullopt;
    const std::optional<int> low = value.size() == 2 ? HexDigit(value[1]) : std::nullopt;
    if (!high || !low) {
      Refuse(line.number, ColumnOf(value_at),
             "a legend value must be two hex digits, the attribute byte (e.g. 1E)");
    }
    const auto index = static_cast<size_t>(*key);
    if (defined_on_[index] != 0) {
      Refuse(line.number, key_column,
             "legend key '" + std::string(1, static_cast<char>(*key)) +
                 "' is already defined on line " + std::to_string(defined_on_[index]));
    }
    defined_on_[index] = line.number;
    // The first digit is the upper nibble: '1E' gives 0x1E.
    legend_[index] = static_cast<uint8_t>(*high << 4 | *low);
  }

  void ParseLayer(size_t& next, Layer layer) {
    const bool glyphs = layer == Layer::kGlyphs;
    const std::string name = glyphs ? "glyph" : "colour";
    const std::string expected_rows = std::to_string(screen_.height);
    int rows = 0;
    for (;;) {
      const Line* line = NextContentLine(next);
      const int line_number = line ? line->number : LastLine();
      // The glyph layer ends at 'colours' or at the end of the file. The colour layer ends at the
      // end of the file or at a line that is not a row.
      if (line == nullptr || (glyphs && IsColoursKeyword(Trim(line->text)))) {
        if (rows < screen_.height) {
          Refuse(line_number, 1,
                 "the " + name + " layer has only " + std::to_string(rows) + " of its " +
                     expected_rows + " rows");
        }
        if (line == nullptr && glyphs) Refuse(line_number, 1, "missing 'colours' layer");
        return;
      }
      const std::string_view trimmed = Trim(line->text);
      const int column = FirstColumn(line->text);
      // A row is any line that starts and ends with '|' after trimming, so blanks around the marks
      // are allowed. '||' is an empty row and is refused as too short.
      if (trimmed.size() >= 2 && trimmed.front() == '|' && trimmed.back() == '|') {
        if (rows == screen_.height) {
          Refuse(line->number, column,
                 "the " + name + " layer has more than " + expected_rows + " rows");
        }
        ParseRow(*line, rows++, layer);
      } else if (rows < screen_.height) {
        Refuse(line->number, column,
               "a " + name + " row must be written between | marks, e.g. |" +
                   (glyphs ? "abc" : "7f1") + "|");
      } else if (glyphs) {
        Refuse(line->number, column,
               "expected 'colours' after the " + expected_rows + " glyph rows");
      } else {
        // Steps the cursor back over this line, so Parse reports it as extra text.
        --next;  // not part of the layer: the caller looks at it
        return;
      }
    }
  }

  void ParseRow(const Line& line, int row, Layer layer) {
    const std::string_view text = line.text;
    // rfind takes the last '|', so '|' characters inside a row are content.
    const size_t open = text.find('|');
    const size_t close = text.rfind('|');
    std::string_view content = text.substr(open + 1, close - open - 1);
    // column counts characters, not bytes, so errors in a UTF-8 row point at the right character.
    int column = ColumnOf(open + 1);
    const std::string row_name = std::string(layer == Layer::kGlyphs ? "glyph" : "colour") +
                                 " row " + std::to_string(row + 1);
    int count = 0;
    while (!content.empty()) {
      const std::optional<char32_t> ch = pc::TakeUtf8(content);
      if (!ch) Refuse(line.number, column, "malformed UTF-8");
      // An over-long row is caught at its first extra character, once that character has been
      // decoded.
      if (count == screen_.width) {
        Refuse(line.number, column,
               row_name + " is longer than the width of " + std::to_string(screen_.width));
      }
      const size_t cell = screen_.Index(count, row);
      if (layer == Layer::kGlyphs) {
        const std::optional<uint8_t> code = pc::UnicodeToCp437(*ch);
        if (!code) Refuse(line.number, column, Describe(*ch) + " has no CP437 code");
        screen_.cells[cell] = *code;
      } else {
        // Characters at 128 or above are refused before indexing, as are keys that no entry
        // defines.
        if (*ch >= legend_.size() || !legend_[*ch]) {
          Refuse(line.number, column, "colour " + Describe(*ch) + " is not in the legend");
        }
        // Only the attribute byte is written; the glyph layer has already set the character byte.
        screen_.cells[cell + 1] = *legend_[*ch];
      }
      ++count;
      ++column;
    }
    if (count < screen_.width) {
      Refuse(line.number, column,
             row_name + " has only " + std::to_string(count) + " of its " +
                 std::to_string(screen_.width) + " characters");
    }
  }

  std::vector<Line> lines_;
  ScreenCells screen_;
  // Indexed by ASCII code; an empty optional means the key stands for no attribute.
  std::array<std::optional<uint8_t>, 128> legend_{};
  std::array<int, 128> defined_on_{};  // line of the file's own entry for each key, 0 if none
};

}  // namespace

std::variant<ScreenCells, SourceError> ParseScreenSource(std::string_view text) {
  try {
    // Parse moves screen_ out of the temporary Parser.
    return Parser(text).Parse();
  } catch (const Refusal& refusal) {
    return refusal.error;
  }
}

}  // namespace screenc

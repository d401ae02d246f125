// The question pages' one-line editor and the save prompt's yes/no toggle.
//
// EditLine edits only at the end of its text and animates every key: a typed letter drops into
// its cell, a deleted one falls away below the field. It does not move between fields itself:
// it ends on Enter, Esc or a navigation key and says which by appending one control character
// to the text it returns (the caller strips it).
#pragma once

#include <string_view>

#include "platform/short_string.h"

namespace screen {

// Characters the editor keeps: a longer text given to EditLine is cut to this.
inline constexpr int kEditBufferMax = 80;

// The edit buffer plus the navigation code appended to it.
using EditText = pc::ShortString<kEditBufferMax + 1>;

// Navigation codes appended by EditLine (Enter and prefixed keys outside the list append none).
namespace navigation {
inline constexpr char kUp = 1;         // Up or Left arrow
inline constexpr char kDown = 2;       // Down or Right arrow
inline constexpr char kSave = 3;       // F10
inline constexpr char kEscape = 27;    // Esc
inline constexpr char kPageUp = 30;    // Page Up
inline constexpr char kPageDown = 31;  // Page Down
}  // namespace navigation

// The placeholder of an empty field position: a middle dot in dark grey.
inline constexpr char kPlaceholder = static_cast<char>(0xFA);
inline constexpr uint8_t kPlaceholderColour = 8;

// Edits text at the cursor (the caller puts it on the field's first cell). The existing answer
// is written in white; typing appends up to max_length characters (a full field has its last
// character replaced), Backspace deletes the last one. Returns the text with at most one
// navigation code appended. Leaves the attribute at its last colour (white after typing, dark
// grey after a deletion).
EditText EditLine(std::string_view text, int max_length);

// The two-way choice "yeh"/"nah" at (column, row), starting on "nah": Left/Right switch, Y/N
// set, Enter returns true for yes. Hides the cursor and leaves it hidden.
bool YesNoToggle(int column, int row);

// n spaces (negative: none; above 80: 80).
pc::ShortString<80> Spaces(int n);

}  // namespace screen

// What a run can write about its screen: a screenshot, a text dump, a raw memory dump, a mark.
#pragma once

#include <string>

#include "platform/composer.h"
#include "platform/key_script.h"

namespace pc {

class Machine;

// The text page as the display shows it: 25 rows of 80 cells from the display start (rounded to
// whole rows), CP437 mapped to Unicode, trailing blanks kept, each row ended by "\n". Empty in a
// graphics mode.
std::string TextDump(const Vga& vga);

// Each returns false (having said why on standard error) when the file cannot be written.
bool WritePng(const RgbaImage& image, const std::string& path);
bool WriteScreenshot(const Machine& machine, const std::string& path);
bool WriteTextDump(const Machine& machine, const std::string& path);
bool WriteVramDump(const Machine& machine, const std::string& path);

// Runs a checkpoint step of a key script.
void RunScriptCheckpoint(const Machine& machine, const KeyScriptStep& step);

}  // namespace pc

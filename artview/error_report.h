// artview's own report of a run-time error: the error in words instead of the runtime's terse
// line, and exit code 1. It is an exit handler, chained in at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace artview {

// Chains ReportRuntimeError in front of the exit handler installed so far.
void InstallErrorReport();
// As an exit handler: after a run-time error, writes
// "Error:<code>Segment:<ssss> Offset:<oooo> <message>" on the screen, clears the error address
// and sets exit code 1; then hands over to the previous handler.
void ReportRuntimeError();

// The words for a run-time error number, each ending in a blank; "" for an unknown number.
std::string_view RuntimeMessage(int code);
// Four upper-case hexadecimal digits.
std::string HexWord(uint16_t value);

}  // namespace artview

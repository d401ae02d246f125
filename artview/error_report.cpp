/*
 * Turns a run-time error into a readable line on the screen. InstallErrorReport saves the current
 * exit handler and puts ReportRuntimeError in its place. When the program ends, ReportRuntimeError
 * prints the code, the address and the words only if an error address is set, and then restores
 * the saved handler. The saved handler lives in a function-local static that install and report
 * share.
 */
#include "artview/error_report.h"

#include <array>

#include "platform/pc.h"

namespace artview {
namespace {

struct RuntimeMessageEntry {
  int code;
  std::string_view text;
};

// Searched in order by RuntimeMessage. A code that is not listed gives an empty message.
constexpr std::array<RuntimeMessageEntry, 45> kRuntimeMessages = {{
    {2, "File not found "},
    {3, "Path not found "},
    {4, "Too many open files "},
    {5, "File access denied "},
    {6, "Invalid file handle "},
    {8, "Insufficient memory "},
    {12, "Invalid file access code "},
    {15, "Invalid drive number "},
    {16, "Cannot remove current directory "},
    {17, "Cannot rename across drives "},
    {100, "Disk read error "},
    {101, "Disk write error "},
    {102, "File not assigned "},
    {103, "File not open "},
    {104, "File not open for input "},
    {105, "File not open for output "},
    {106, "Invalid numeric format "},
    {150, "Disk is write-protected "},
    {151, "Unknown unit "},
    {152, "Drive not ready "},
    {153, "Unknown command "},
    {154, "CRC error in data "},
    {155, "Bad drive request structure length "},
    {156, "Disk seek error "},
    {157, "Unknown media type "},
    {158, "Sector not found "},
    {159, "Printer out of paper "},
    {160, "Device write fault "},
    {161, "Device read fault "},
    {162, "Hardware failure "},
    {200, "Division by zero "},
    {201, "Range check error "},
    {202, "Stack overflow error "},
    {203, "Heap overflow error "},
    {204, "Invalid pointer operation "},
    {205, "Floating-point overflow "},
    {206, "Floating-point underflow "},
    {207, "Invalid floating-point operation "},
    {208, "Overlay manager not installed "},
    {209, "Overlay file read error "},
    {210, "Object not initialized "},
    {211, "Call to abstract method "},
    {212, "Stream register error "},
    {213, "Collection index out of range "},
    {214, "Collection overflow error "},
}};

// The handler that was current before ours, put back once ours has run.
struct ErrorReport {
  pc::ExitHandler previous_exit_handler = nullptr;
};

// Created on first use and kept for the rest of the run.
ErrorReport& Report() {
  static ErrorReport report;
  return report;
}

}  // namespace

std::string_view RuntimeMessage(int code) {
  // Linear search; the first entry with the code wins.
  for (const RuntimeMessageEntry& entry : kRuntimeMessages) {
    if (entry.code == code) return entry.text;
  }
  return {};
}

std::string HexWord(uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  // Fills from the right, one nibble per position. 0x1A2F puts F, 2, A and 1 at positions 3 down
  // to 0, giving "1A2F"; a value of 0 stays "0000".
  for (int i = 3; i >= 0; --i) {
    text[static_cast<size_t>(i)] = kDigits[value & 0xF];
    value = static_cast<uint16_t>(value >> 4);
  }
  return text;
}

void InstallErrorReport() {
  Report().previous_exit_handler = pc::GetExitProc();
  pc::SetExitProc(ReportRuntimeError);
}

void ReportRuntimeError() {
  // Without an error address, nothing is printed and only the handler is restored.
  if (const std::optional<pc::ErrorAddress> address = pc::ErrorAddr()) {
    const int code = pc::ExitCode();
    pc::Write("Error:");
    pc::Write(std::to_string(code));
    pc::Write("Segment:");
    pc::Write(HexWord(address->segment));
    pc::Write(" Offset:");
    pc::Write(HexWord(address->offset));
    pc::Write(" ");
    pc::WriteLn(RuntimeMessage(code));
    // The error address is cleared and the exit code set before the hand-over, so the next handler
    // sees no pending error address.
    pc::SetErrorAddr(std::nullopt);
    pc::SetExitCode(1);
  }
  // Runs in both cases, so the chain goes on after this handler has run once.
  pc::SetExitProc(Report().previous_exit_handler);
}

}  // namespace artview

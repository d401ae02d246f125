/*
 * Reads a file through a 1000-byte block. OpenReader opens the file with I/O checks suppressed and
 * resets the counters. ReadByte serves bytes from the block and refills it when it is used up.
 * CloseReader closes the file quietly and reports the result.
 */
#include "artview/file_reader.h"

#include <algorithm>

namespace artview {

bool OpenReader(FileReader& reader, std::string_view name) {
  if (name.empty()) return false;
  pc::File file;
  pc::Assign(file, name);
  {
    // Checks are off only around Reset, so a missing file shows up in IOResult and not as a
    // run-time error.
    pc::NoIoChecks quiet;
    pc::Reset(file);
  }
  if (pc::IOResult() != 0) return false;
  reader.file = file;
  pc::Seek(reader.file, 0);
  reader.block.fill(0);
  reader.position = 0;
  reader.count = 0;
  reader.at_end = 0;
  return true;
}

uint8_t ReadByte(FileReader& reader) {
  // ">=" rather than "==": a caller that reads on after the end never walks off the block.
  if (reader.position >= reader.count) {
    // count receives the bytes actually read; a short last block just gives a smaller count.
    pc::BlockRead(reader.file, reader.block, &reader.count);
    reader.position = 0;
    if (reader.count == 0) {
      reader.at_end = 1;
      // Each later call at the end tries another read and again returns a space.
      reader.block.fill(' ');
      return reader.block[0];
    }
    reader.at_end = 0;
  }
  return reader.block[reader.position++];
}

bool CloseReader(FileReader& reader) {
  {
    pc::NoIoChecks quiet;
    pc::Close(reader.file);
  }
  return pc::IOResult() == 0;
}

}  // namespace artview

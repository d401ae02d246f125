/*
 * Writes 16-bit mono PCM as a WAV file. Open writes a header with zero sizes, Write appends
 * little-endian samples and counts them, and Close seeks back to rewrite the header with the final
 * count. failed_ records any short write or failed seek or close, and Close reports it.
 */
#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace pc {
namespace {

constexpr uint64_t kHeaderBytes = 44;
// The RIFF size fields are 32 bits: samples past this many are not written.
constexpr uint64_t kMaxSamples = (std::numeric_limits<uint32_t>::max() - kHeaderBytes) / 2;

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

std::array<uint8_t, kHeaderBytes> Header(int sample_rate, uint64_t samples) {
  std::array<uint8_t, kHeaderBytes> h{};
  const auto data_bytes = static_cast<uint32_t>(samples * 2);
  std::copy_n("RIFF", 4, h.begin());
  // The RIFF size counts every byte after its first 8: for 1000 samples, 36 + 2000 = 2036.
  Put32(&h[4], static_cast<uint32_t>(kHeaderBytes - 8 + data_bytes));
  std::copy_n("WAVEfmt ", 8, h.begin() + 8);
  Put32(&h[16], 16);  // the format chunk's size
  Put16(&h[20], 1);   // PCM
  Put16(&h[22], 1);   // mono
  Put32(&h[24], static_cast<uint32_t>(sample_rate));
  Put32(&h[28], static_cast<uint32_t>(sample_rate * 2));  // bytes per second
  Put16(&h[32], 2);                                       // bytes per frame
  Put16(&h[34], 16);                                      // bits per sample
  std::copy_n("data", 4, h.begin() + 36);
  Put32(&h[40], data_bytes);
  return h;
}

}  // namespace

// Completes the header on destruction; the result is discarded.
WavWriter::~WavWriter() {
  Close();
}

bool WavWriter::Open(const std::string& path) {
  // A file still open is finished first, so reopening never leaves a header of zero sizes behind.
  Close();
  failed_ = false;
  samples_ = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  const auto header = Header(sample_rate_, 0);
  if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) failed_ = true;
  return !failed_;
}

void WavWriter::Write(const int16_t* samples, size_t count) {
  if (file_ == nullptr) return;
  // samples_ never exceeds kMaxSamples, so the subtraction cannot wrap; once the cap is reached,
  // count becomes 0.
  count = static_cast<size_t>(std::min<uint64_t>(count, kMaxSamples - samples_));
  std::vector<uint8_t> bytes(count * 2);
  // The cast keeps the two's-complement bits, which Put16 writes low byte first.
  for (size_t i = 0; i < count; ++i) Put16(&bytes[i * 2], static_cast<uint16_t>(samples[i]));
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  // The count grows even when fwrite fails.
  samples_ += count;
}

bool WavWriter::Close() {
  if (file_ == nullptr) return !failed_;
  const auto header = Header(sample_rate_, samples_);
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
    failed_ = true;
  }
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace pc

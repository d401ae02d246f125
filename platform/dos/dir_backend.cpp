/*
 * Packs a host time, in local time, into the DOS date-and-time word that backends give their
 * entries.
 */
#include "platform/dos/dir_backend.h"

#include <algorithm>

namespace pc {

uint32_t DosTimeOfHost(time_t seconds) {
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  // The year is stored as years since 1980 in seven bits, so it is clamped to 0..127; 2150 packs
  // as 127.
  const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
  const auto date =
      static_cast<uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  const auto time =
      static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return date << 16 | time;
}

}  // namespace pc

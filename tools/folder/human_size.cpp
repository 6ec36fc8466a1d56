/*
 * Formats a byte count by dividing by 1000 until the value fits its unit.
 */
#include "tools/folder/human_size.h"

#include <array>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace qm {

std::string humanSize(std::uintmax_t bytes, int decimals) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  static constexpr std::array<const char*, 6> kUnits{"kB", "MB", "GB", "TB", "PB", "EB"};
  // Already divided once, so unit 0 means kB.
  long double value = static_cast<long double>(bytes) / 1000;
  std::size_t unit = 0;
  // Rounded as shown, so 999,999 bytes read "1.0 MB", not "1000.0 kB".
  const long double limit = 1000 - 0.5L / std::pow(10.0L, decimals);
  // With one decimal the limit is 999.95: 999,949 bytes stay "999.9 kB". The size check keeps huge
  // counts in EB.
  while (value >= limit && unit + 1 < kUnits.size()) {
    value /= 1000;
    ++unit;
  }
  std::ostringstream text;
  text << std::fixed << std::setprecision(decimals) << value << ' ' << kUnits[unit];
  return text.str();
}

}  // namespace qm

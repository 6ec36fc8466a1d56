#pragma once

#include <cstdint>
#include <string>

namespace qm {

// A count of bytes as people read it, in decimal units: "512 bytes", "1.0 kB", "12.4 GB",
// with the given number of decimals for the units above bytes.
std::string humanSize(std::uintmax_t bytes, int decimals = 1);

}  // namespace qm

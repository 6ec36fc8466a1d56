#pragma once

#include <cstdint>

namespace qm {

// The machine's physical memory in bytes; 0 when the system can't tell.
std::uint64_t physicalMemory();

}  // namespace qm

// The Windows side of processors.cpp.
#include <windows.h>

#include <bit>
#include <cstdint>

#include "platform/os/processors_system.h"

namespace qm {

// The affinity mask covers the process's processor group (at most 64 processors).
unsigned processorsInAffinity() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system)) return 0;
  return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
}

}  // namespace qm

#include "platform/os/processors.h"

#ifdef _WIN32
#include <windows.h>

#include <bit>
#include <cstdint>
#else
#include <sched.h>
#endif

#include <thread>

namespace qm {

unsigned usableProcessors() {
#ifdef _WIN32
  // The affinity mask covers the process's processor group (at most 64 processors).
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  const unsigned reported = std::thread::hardware_concurrency();
  return reported > 0 ? reported : 1;
}

}  // namespace qm

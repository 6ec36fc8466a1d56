// The POSIX side of processors.cpp.
#include <sched.h>

#include "platform/os/processors_system.h"

namespace qm {

unsigned processorsInAffinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<unsigned>(count) : 0;
}

}  // namespace qm

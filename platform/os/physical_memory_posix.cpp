// The POSIX side of physical_memory.h.
#include "platform/os/physical_memory.h"

#include <unistd.h>

namespace qm {

std::uint64_t physicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 for a value it can't tell, which the casts below would turn into a huge
  // number.
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace qm

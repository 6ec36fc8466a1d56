/*
 * Asks the system for the machine's memory: one call on Windows, page count times page size
 * elsewhere.
 */
#include "platform/os/physical_memory.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace qm {

std::uint64_t physicalMemory() {
#ifdef _WIN32
  MEMORYSTATUSEX status{};
  // GlobalMemoryStatusEx fails unless the structure's size is set first.
  status.dwLength = sizeof(status);
  return ::GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#endif
}

}  // namespace qm

// The Windows side of physical_memory.h.
#include "platform/os/physical_memory.h"

#include <windows.h>

namespace qm {

std::uint64_t physicalMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  return ::GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

}  // namespace qm

// The Windows side of disk_usage_system.h; the POSIX one is in disk_usage_posix.cpp.
#include <windows.h>

#include "platform/os/disk_usage_system.h"
#include "platform/os/utf8_path.h"

namespace qm {

// The compressed size is what a sparse or compressed file holds on its disk, and the size of
// any other file.
std::optional<std::uintmax_t> storedBytesOf(const std::string& path) {
  DWORD high = 0;
  const DWORD low = ::GetCompressedFileSizeW(pathFromUtf8(path).c_str(), &high);
  if (low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) return std::nullopt;
  return (static_cast<std::uintmax_t>(high) << 32) | low;
}

}  // namespace qm

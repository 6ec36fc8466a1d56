// The POSIX side of disk_usage_system.h; the Windows one is in disk_usage_windows.cpp.
#include <sys/stat.h>

#include "platform/os/disk_usage_system.h"
#include "platform/os/utf8_path.h"

namespace qm {

std::optional<std::uintmax_t> storedBytesOf(const std::string& path) {
  struct stat status;
  if (::stat(pathFromUtf8(path).c_str(), &status) != 0) return std::nullopt;
  return static_cast<std::uintmax_t>(status.st_blocks) * 512;
}

}  // namespace qm

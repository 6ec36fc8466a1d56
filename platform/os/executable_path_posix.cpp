// The POSIX side of executable_path.h.
#include "platform/os/executable_path.h"

#include <system_error>

namespace qm {

std::filesystem::path executablePath() {
  std::error_code failed;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::filesystem::path() : path;
}

}  // namespace qm

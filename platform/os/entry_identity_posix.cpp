// The POSIX side of entry_identity.h.
#include "platform/os/entry_identity.h"

#include <sys/stat.h>

#include "platform/os/utf8_path.h"

namespace qm {

std::optional<EntryIdentity> identityAt(const std::string& path) {
  struct stat status {};
  if (::lstat(libraryPath(path).c_str(), &status) != 0) return std::nullopt;
  EntryIdentity identity;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  identity.size = static_cast<std::uint64_t>(status.st_size);
  identity.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                                 static_cast<std::int64_t>(status.st_mtim.tv_nsec);
  identity.folder = S_ISDIR(status.st_mode);
  identity.regular = S_ISREG(status.st_mode);
  return identity;
}

}  // namespace qm

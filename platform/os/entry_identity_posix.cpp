// The POSIX side of entry_identity.h, and entry_identity_system.h.
#include "platform/os/entry_identity.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/os/entry_identity_system.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace {

// Both identityAt functions end here. A relative path is looked up from folder, and AT_FDCWD
// stands for the working directory; an absolute path ignores folder.
std::optional<EntryIdentity> identityIn(int folder, const std::string& path) {
  struct stat status {};
  // Any failure gives nothing, a folder on the way that can't be searched as well as a missing
  // entry.
  if (::fstatat(folder, libraryPath(path).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  EntryIdentity identity;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  identity.size = static_cast<std::uint64_t>(status.st_size);
  // Seconds are widened to 64 bits before multiplying: 2 s and 5 ns give 2'000'000'005.
  identity.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                                 static_cast<std::int64_t>(status.st_mtim.tv_nsec);
  identity.folder = S_ISDIR(status.st_mode);
  identity.regular = S_ISREG(status.st_mode);
  return identity;
}

}  // namespace

std::optional<EntryIdentity> identityAt(const std::string& path) { return identityIn(AT_FDCWD, path); }

std::optional<EntryIdentity> native::identityAt(int folder, const std::string& name) {
  return identityIn(folder, name);
}

}  // namespace qm

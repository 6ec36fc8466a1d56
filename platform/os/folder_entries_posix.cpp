// The POSIX side of folder_entries.h; the Windows one is in folder_entries_windows.cpp.
#include "platform/os/folder_entries.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/os/file_descriptor.h"
#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace {

FolderIdentity identityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::string childOf(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::vector<ListedEntry> entriesIn(const std::string& folder) {
  DIR* listing = ::opendir(pathFromUtf8(folder).c_str());
  if (listing == nullptr) throwFileError("cannot list", folder, errno);
  std::vector<ListedEntry> entries;
  for (;;) {
    // readdir returns null both at the end and on a failure, and only a failure sets errno, so it
    // is cleared before each call.
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    const unsigned char type = entry->d_type;
    // A regular file is plain and a FIFO special; a folder, a link or DT_UNKNOWN sets neither flag
    // and is left to follow().
    entries.push_back({utf8FromPath(std::filesystem::path(entry->d_name)), type == DT_REG,
                       type != DT_REG && type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN});
  }
  // Saved before closedir, which may change errno. The throw waits until the listing is closed, so
  // a failed read leaves no folder open.
  const int code = errno;
  ::closedir(listing);
  if (code != 0) throwFileError("cannot list", folder, code);
  return entries;
}

FollowedEntry follow(const std::string& path) {
  struct stat status;
  // stat follows links, so a link to a folder gives that folder's identity, and a broken link
  // fails with ENOENT.
  if (::stat(pathFromUtf8(path).c_str(), &status) != 0) throwFileError("cannot copy", path, errno);
  if (S_ISREG(status.st_mode)) return {EntryKind::regularFile, {}};
  if (S_ISDIR(status.st_mode)) return {EntryKind::folder, identityOf(status)};
  return {EntryKind::other, {}};
}

std::optional<FolderIdentity> identityIfAny(const std::filesystem::path& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return identityOf(status);
}

FolderIdentity makeFolder(const std::string& path) {
  // The umask takes bits away from 0777: with 022 the folder gets 0755. An entry already at path,
  // even a dangling link, makes mkdir fail with EEXIST.
  if (::mkdir(pathFromUtf8(path).c_str(), 0777) != 0) throwFileError("cannot create folder", path, errno);
  return follow(path).identity;
}

}  // namespace qm

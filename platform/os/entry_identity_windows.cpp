// The Windows side of entry_identity.h: the volume serial number and file index stand for the
// device and inode.
#include "platform/os/entry_identity.h"

#include <windows.h>

#include "platform/os/utf8_path.h"

namespace qm {

std::optional<EntryIdentity> identityAt(const std::string& path) {
  const HANDLE file =
      ::CreateFileW(pathFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const BOOL read = ::GetFileInformationByHandle(file, &information);
  ::CloseHandle(file);
  if (!read) return std::nullopt;
  EntryIdentity identity;
  identity.device = information.dwVolumeSerialNumber;
  identity.inode = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  identity.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  identity.modifiedNanoseconds =
      static_cast<std::int64_t>(
          (static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
          information.ftLastWriteTime.dwLowDateTime) *
      100;
  identity.folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A reparse point (a link, a junction, a placeholder of a cloud folder) is never taken for one.
  identity.regular =
      (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  return identity;
}

}  // namespace qm

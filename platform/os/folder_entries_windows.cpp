// The Windows side of folder_entries.h; the POSIX one is in folder_entries_posix.cpp. A folder is
// known by its volume's serial number and its file index.
#include "platform/os/folder_entries.h"

#include <windows.h>

#include <string_view>
#include <system_error>

#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

FolderIdentity identityOf(const std::string& path) {
  const std::optional<FolderIdentity> identity = identityIfAny(pathFromUtf8(path));
  if (!identity) throwWindowsError("cannot copy", path, ::GetLastError());
  return *identity;
}

}  // namespace

std::string childOf(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + "\\" + name;
}

// Listed with FindFirstFileExW, which takes paths past MAX_PATH where the C runtime's
// directory reading (under std::filesystem::directory_iterator) does not. A reparse point
// (a link or a junction) is left to follow(); a listing holds no devices or pipes.
std::vector<ListedEntry> entriesIn(const std::string& folder) {
  std::vector<ListedEntry> entries;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(pathFromUtf8(childOf(folder, "*")).c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return entries;  // a drive's root with nothing in it
    throwWindowsError("cannot list", folder, code);
  }
  do {
    const std::wstring_view name(found.cFileName);
    if (name == L"." || name == L"..") continue;
    const bool plainFile =
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    entries.push_back({utf8FromPath(fs::path(name)), plainFile, false});
  } while (::FindNextFileW(search, &found));
  const DWORD code = ::GetLastError();
  ::FindClose(search);
  if (code != ERROR_NO_MORE_FILES) throwWindowsError("cannot list", folder, code);
  return entries;
}

FollowedEntry follow(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(pathFromUtf8(path), error);
  if (error) throw FileError("cannot copy", pathFromUtf8(path), error);
  if (status.type() == fs::file_type::regular) return {EntryKind::regularFile, {}};
  if (status.type() == fs::file_type::directory) return {EntryKind::folder, identityOf(path)};
  return {EntryKind::other, {}};
}

// The identity of what is at path, a link followed. GetLastError tells why when it is nothing.
std::optional<FolderIdentity> identityIfAny(const fs::path& path) {
  // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened; reading its attributes is all it takes.
  const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const BOOL got = ::GetFileInformationByHandle(handle, &information);
  const DWORD failure = got ? ERROR_SUCCESS : ::GetLastError();
  ::CloseHandle(handle);
  if (!got) {
    ::SetLastError(failure);
    return std::nullopt;
  }
  return FolderIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

FolderIdentity makeFolder(const std::string& path) {
  if (!::CreateDirectoryW(pathFromUtf8(path).c_str(), nullptr))
    throwWindowsError("cannot create folder", path, ::GetLastError());
  return identityOf(path);
}

}  // namespace qm

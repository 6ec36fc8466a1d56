// The Windows copy of a regular file; the POSIX one is in file_copy_posix.cpp.
#include "platform/os/file_copy.h"

#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/os/file_descriptor.h"
#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

[[noreturn]] void throwCopyError(const std::string& from, const std::string& to, DWORD code) {
  switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      throwWindowsError("cannot create", to, code);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      throwWindowsError("cannot write", to, code);
    default:
      // Which side failed is not told: both paths are named.
      throw FileError("cannot copy", pathFromUtf8(from), pathFromUtf8(to),
                      std::error_code(static_cast<int>(code), std::system_category()));
  }
}

// Gives the copy the original's access and modification times; CopyFileExW keeps only the
// latter. The read-only attribute does not stand in the way of writing attributes.
void setTimes(const std::string& to, const WIN32_FILE_ATTRIBUTE_DATA& source) {
  const HANDLE file = ::CreateFileW(pathFromUtf8(to).c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throwWindowsError("cannot set times of", to, ::GetLastError());
  const BOOL set = ::SetFileTime(file, nullptr, &source.ftLastAccessTime, &source.ftLastWriteTime);
  const DWORD code = ::GetLastError();
  ::CloseHandle(file);
  if (!set) throwWindowsError("cannot set times of", to, code);
}

}  // namespace

// Removes the copy at to after a failure that came after CopyFileExW had made it.
void removeFailedCopy(const std::string& to) {
  const std::wstring path = pathFromUtf8(to).wstring();
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(path.c_str());
}

// True when the file's size or last-write time differ from those taken before.
bool changedSince(const fs::path& source, const WIN32_FILE_ATTRIBUTE_DATA& before) {
  WIN32_FILE_ATTRIBUTE_DATA now{};
  if (!::GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &now)) return true;
  return now.nFileSizeHigh != before.nFileSizeHigh || now.nFileSizeLow != before.nFileSizeLow ||
         ::CompareFileTime(&now.ftLastWriteTime, &before.ftLastWriteTime) != 0;
}

// CopyFileExW follows a link, refuses to replace (COPY_FILE_FAIL_IF_EXISTS) and keeps the
// attributes, so the read-only attribute, Windows' one permission bit, goes with the copy.
// It removes what it wrote when it fails part-way; a copy whose times can't be set is
// removed here, so no half-made copy stays at to. A file others write to is mostly held
// against sharing there; one that changed all the same is told by its size and time.
CopiedFile copyRegularFile(const std::string& from, const std::string& to) {
  const fs::path source = pathFromUtf8(from);
  std::error_code error;
  const fs::file_status status = fs::status(source, error);
  if (error) throw FileError("cannot open", source, error);
  if (!fs::is_regular_file(status))
    throw FileError("cannot copy", source, std::make_error_code(std::errc::invalid_argument),
                    "not a regular file or folder");
  // Taken before copying, which reads the file and so may touch its access time.
  WIN32_FILE_ATTRIBUTE_DATA times{};
  if (!::GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &times))
    throwWindowsError("cannot open", from, ::GetLastError());
  BOOL cancel = FALSE;
  if (!::CopyFileExW(source.c_str(), pathFromUtf8(to).c_str(), nullptr, nullptr, &cancel,
                     COPY_FILE_FAIL_IF_EXISTS))
    throwCopyError(from, to, ::GetLastError());
  try {
    setTimes(to, times);
  } catch (...) {
    removeFailedCopy(to);
    throw;
  }
  return changedSince(source, times) ? CopiedFile::changedMeanwhile : CopiedFile::whole;
}

}  // namespace qm

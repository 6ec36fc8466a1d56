// The Windows side of move_record.h; the POSIX one is in move_record_posix.cpp.
#include "platform/os/move_record.h"

#include <windows.h>

#include <array>

#include "platform/os/file_error.h"
#include "platform/os/utf8_path.h"

namespace qm {

namespace {

// The longest record read back: a name of at most 255 bytes and its line end.
constexpr DWORD kLongestRecord = 256;

// The header stores the handle as an integer, which spares its users windows.h.
HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Locks the whole file, waiting or not; true once it is held.
bool lockWhole(HANDLE file, bool wait) {
  // The zeroed offset and the largest length cover every byte the file could hold, even while it
  // is still empty. Without LOCKFILE_FAIL_IMMEDIATELY the call blocks until the lock is granted,
  // as these handles are not opened for overlapped use.
  OVERLAPPED from{};
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  return ::LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &from) != 0;
}

}  // namespace

MoveRecord::MoveRecord(const std::string& path, const std::string& temporaryName)
    : path_(path),
      handle_(reinterpret_cast<std::intptr_t>(
          ::CreateFileW(pathFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_HIDDEN, nullptr))) {
  const HANDLE file = handleOf(handle_);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null. CREATE_NEW makes an existing
  // file such a failure.
  if (file == INVALID_HANDLE_VALUE) throwWindowsError("cannot create", path, ::GetLastError());
  const std::string line = temporaryName + "\n";
  DWORD written = 0;
  if (!lockWhole(file, true) ||
      !::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
      written != line.size()) {
    // The code is read before the clean-up calls can change it. The clean-up is done here because
    // a throwing constructor gets no destructor call.
    const DWORD code = ::GetLastError();
    ::CloseHandle(file);
    ::DeleteFileW(pathFromUtf8(path).c_str());
    throwWindowsError("cannot write", path, code);
  }
}

MoveRecord::~MoveRecord() {
  // Deleting by name while the handle is open works only because the file was opened with
  // FILE_SHARE_DELETE. Doing it before the close leaves no moment when the record is unlocked but
  // still there to be taken.
  if (!kept_) ::DeleteFileW(pathFromUtf8(path_).c_str());
  ::CloseHandle(handleOf(handle_));
}

AbandonedRecord::AbandonedRecord(const std::string& path)
    : path_(path),
      handle_(reinterpret_cast<std::intptr_t>(::CreateFileW(
          pathFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
  const HANDLE file = handleOf(handle_);
  // A failed lock means a live mover or another cleaner holds the record; name_ then stays empty
  // and the destructor closes the handle.
  if (file == INVALID_HANDLE_VALUE || !lockWhole(file, false)) return;
  // One byte more than the longest record, so that a longer file gives got 257 and is refused
  // instead of being cut to a wrong name.
  std::array<char, kLongestRecord + 1> bytes;
  DWORD got = 0;
  if (!::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) return;
  // At least one character and the line end are required: "\n" alone gives got 1 and is refused,
  // "a\n" gives got 2 and the name "a".
  if (got <= 1 || got > kLongestRecord || bytes[got - 1] != '\n') return;
  name_ = std::string(bytes.data(), got - 1);
}

AbandonedRecord::~AbandonedRecord() {
  // The handle is closed even when no name was read, which also ends the lock.
  if (handleOf(handle_) != INVALID_HANDLE_VALUE) ::CloseHandle(handleOf(handle_));
}

// The object's own handle is still open here, which FILE_SHARE_DELETE allows.
void AbandonedRecord::remove() const { ::DeleteFileW(pathFromUtf8(path_).c_str()); }

}  // namespace qm

// The Windows side of move_journal.cpp: the CRT's descriptors, locked through their handles.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/os/move_journal_system.h"
#include "platform/os/utf8_path.h"

namespace qm::native {

std::string programStateFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || local[0] == L'\0')
    throw std::runtime_error("no LOCALAPPDATA folder to keep the journal in");
  return utf8FromPath(std::filesystem::path(local) / L"Quillmore");
}

int createJournalFile(const std::string& path) {
  return _wopen(pathFromUtf8(path).c_str(),
                _O_WRONLY | _O_CREAT | _O_EXCL | _O_APPEND | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

int openJournalFile(const std::string& path) {
  return _wopen(pathFromUtf8(path).c_str(), _O_RDWR | _O_APPEND | _O_BINARY | _O_NOINHERIT);
}

bool tryLockJournal(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  OVERLAPPED whole{};
  return ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                      &whole) != 0;
}

void syncJournal(int fd) { _commit(fd); }

// Windows has no call that starts writing back without waiting for it; the end of the run syncs.
void startWritingBack(int fd) { static_cast<void>(fd); }

}  // namespace qm::native

// The POSIX side of move_journal.cpp.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/os/file_descriptor.h"
#include "platform/os/move_journal_system.h"
#include "platform/os/utf8_path.h"

namespace qm::native {

std::string programStateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME counts as unset, so the folder never depends on where the program
  // was started.
  if (state != nullptr && state[0] == '/') return utf8FromPath(std::filesystem::path(state)) + "/quillmore";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') throw std::runtime_error("no home folder to keep the journal in");
  return utf8FromPath(std::filesystem::path(home)) + "/.local/state/quillmore";
}

int createJournalFile(const std::string& path) {
  return retryOnInterrupt([&] {
    // O_EXCL turns a name already taken into EEXIST, so one run never appends to another's
    // journal.
    return ::open(pathFromUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
                  0600);
  });
}

int openJournalFile(const std::string& path) {
  return retryOnInterrupt([&] {
    // Without O_CREAT a missing journal fails with ENOENT. O_APPEND puts later writes after the
    // existing records, wherever reading left the offset.
    return ::open(pathFromUtf8(path).c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  });
}

bool tryLockJournal(int fd) {
  // flock belongs to the open file, so a second open of the journal is refused even within one
  // process.
  return retryOnInterrupt([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0;
}

void syncJournal(int fd) { ::fdatasync(fd); }

// Offset 0 with length 0 means the whole file. Only data pages are started on their way, so
// syncJournal is still needed for durability.
void startWritingBack(int fd) { ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

}  // namespace qm::native

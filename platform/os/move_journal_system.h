#pragma once

#include <string>

// The system calls under move_journal.cpp, defined in move_journal_posix.cpp and
// move_journal_windows.cpp.
namespace qm::native {

// The user's state folder for this program. Throws std::runtime_error when there is none.
std::string programStateFolder();
// Creates path as a new file for appending; -1 with errno set when it fails (EEXIST when taken).
int createJournalFile(const std::string& path);
// Opens the existing file at path for reading and appending; -1 with errno set when it fails.
int openJournalFile(const std::string& path);
// Takes the lock of the journal open as fd; false when another process holds it.
bool tryLockJournal(int fd);
// Flushes what was written to fd to the disk, and waits for it.
void syncJournal(int fd);
// Starts writing what was written to fd to the disk, without waiting for it.
void startWritingBack(int fd);

}  // namespace qm::native

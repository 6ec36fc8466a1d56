#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/entry_identity.h"
#include "platform/os/file_descriptor.h"

namespace qm {

// The journals of the runs that move entries (one file per run, the newest kKeptRuns kept) live
// in the user's state folder: $XDG_STATE_HOME/quillmore, else ~/.local/state/quillmore; on
// Windows %LOCALAPPDATA%\Quillmore. A journal names every entry its run moved, with the entry's
// identity at its new place, and every folder the run made, so that the run can be undone.
inline constexpr std::size_t kKeptRuns = 20;

// The folder the journals are kept in. Throws std::runtime_error when the user has none.
std::string journalFolder();

// The journal of one run, written as the run goes. Every record is one append, so a run killed
// at any point leaves a journal that names what it really moved; its writing back to the disk is
// started every few hundred moves, and waited for when the run ends. While the run lives its journal is
// locked, so that an undo never takes a journal that is still being written.
class MoveJournal {
 public:
  // Starts the journal of a run of command over folder; older journals beyond kKeptRuns go.
  // Throws qm::FileError or std::runtime_error when no journal can be written.
  MoveJournal(const std::string& command, const std::string& folder);
  ~MoveJournal();
  MoveJournal(const MoveJournal&) = delete;
  MoveJournal& operator=(const MoveJournal&) = delete;

  // The run's name, as `quillmore-cli undo RUN` takes it.
  const std::string& run() const { return run_; }
  // Records the move of the entry at from to to, which is about to happen: with the entry's
  // identity before it moves, which a move on one file system keeps. A caller that has just
  // looked at the entry gives its identity, which spares the journal a look of its own.
  void moving(const std::string& from, const std::string& to);
  void moving(const std::string& from, const std::string& to, const std::optional<EntryIdentity>& identity);
  // Records that the move recorded last happened; where the move may have changed the entry's
  // identity (a copy to another file system), the identity at its new place. renamed tells that
  // the entry was renamed on its file system, which keeps its identity: nothing is looked at.
  void moved(bool renamed = false);
  // Records a folder the run made.
  void madeFolder(const std::string& path);
  // How many moves happened.
  std::size_t moves() const { return moves_; }
  // Empty while every record was written; otherwise why the journal is incomplete.
  const std::string& broken() const { return broken_; }

 private:
  void append(const std::string& line);
  std::string absolute(const std::string& path) const;

  std::string run_;
  std::string workingFolder_;
  std::optional<FileDescriptor> file_;
  std::string lastTo_;
  std::optional<EntryIdentity> lastIdentity_;
  std::size_t moves_ = 0;
  std::string broken_;
};

struct JournalMove {
  std::string from;
  std::string to;
  EntryIdentity identity;  // at to, once moved
};

struct JournalFolder {
  std::string path;
  EntryIdentity identity;
};

// What one run's journal holds.
struct JournalRun {
  std::string run;
  std::string command;
  std::string folder;
  std::string started;  // local time, "YYYY-MM-DD HH:MM:SS"
  std::vector<JournalMove> moves;
  std::vector<JournalFolder> folders;
  bool undone = false;
};

// The names of the runs whose journals are kept, oldest first.
std::vector<std::string> journalRuns();

// The journal of a run that has ended, held locked while the object lives.
class ClosedJournal {
 public:
  enum class Opened { kOpen, kMissing, kRunning };
  // Opens run's journal: kMissing when no such journal is kept, kRunning when its run still goes on.
  Opened open(const std::string& run);
  ~ClosedJournal();

  const JournalRun& content() const { return content_; }
  // Records that the run was undone. Throws qm::FileError when it can't be written.
  void markUndone();

 private:
  std::string path_;
  std::optional<FileDescriptor> file_;
  JournalRun content_;
};

// Reads the journal of run without locking it; nothing when it can't be read.
std::optional<JournalRun> readJournal(const std::string& run);

}  // namespace qm

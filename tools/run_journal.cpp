/*
 * Forwards a run's moves to an optional journal and counts them with or without one. Each move is
 * announced by moving() and confirmed by moved(); close() comes last and turns the count and any
 * journal failure into an undo offer or a note.
 */
#include "tools/run_journal.h"

#include <exception>

namespace qm {

RunJournal::RunJournal(const std::string& command, const std::string& folder) {
  try {
    journal_.emplace(command, folder);
  } catch (const std::exception& failure) {
    missing_ = failure.what();
  }
}

void RunJournal::moving(const std::string& from, const std::string& to) {
  if (journal_) journal_->moving(from, to);
}

void RunJournal::moving(const std::string& from, const std::string& to,
                        const std::optional<EntryIdentity>& identity) {
  if (journal_) journal_->moving(from, to, identity);
}

void RunJournal::moved(bool renamed) {
  ++moves_;
  if (journal_) journal_->moved(renamed);
}

void RunJournal::madeFolder(const std::string& path) {
  if (journal_) journal_->madeFolder(path);
}

std::string RunJournal::close(ToolHost& host) {
  std::string why = missing_;
  if (journal_) {
    why = journal_->broken();
    const std::string run = journal_->run();
    // broken() and run() are read before this, because reset() destroys the journal they ask.
    journal_.reset();
    if (why.empty() && moves_ > 0) host.offerUndo(run);
  }
  if (why.empty() || moves_ == 0) return {};
  return "\n\nThis run can't be undone: " + why;
}

}  // namespace qm

#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/os/move_journal.h"
#include "tools/host.h"

namespace qm {

// The journal of a run that moves entries, when one can be written: a run goes on without one,
// and its closing box then says that it can't be undone.
class RunJournal {
 public:
  // command is the run's quillmore-cli command, folder the folder it works on.
  RunJournal(const std::string& command, const std::string& folder);

  // Around each move of the entry at from to to; see MoveJournal.
  void moving(const std::string& from, const std::string& to);
  void moving(const std::string& from, const std::string& to, const std::optional<EntryIdentity>& identity);
  void moved(bool renamed = false);
  // After the run made the folder at path.
  void madeFolder(const std::string& path);

  // How many moves the run has made.
  std::size_t moves() const { return moves_; }

  // Before the closing box: ends the journal, so that the run can be undone from that box on,
  // and offers the host to undo the run when it moved anything. Returns what the closing box
  // adds: nothing, or why the run, which moved something, can't be undone.
  std::string close(ToolHost& host);

 private:
  std::optional<MoveJournal> journal_;
  std::string missing_;
  std::size_t moves_ = 0;
};

}  // namespace qm

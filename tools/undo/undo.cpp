/*
 * Takes a recorded run back from its journal, and lists the runs kept. undoRun picks a journal, by
 * name or by walking journalRuns() from the back, and hands it to undo, which moves the entries
 * back, then removes emptied folders, then marks the run undone. Before a move, the recorded
 * identity is compared with what is on disk now, so an entry that was changed or replaced stays.
 */
#include "tools/undo/undo.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "platform/os/entry_identity.h"
#include "platform/os/files.h"
#include "platform/os/move_journal.h"
#include "tools/run_failures.h"

namespace qm {

namespace {

std::string entries(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

// Why the entry the run moved can't go back, or nothing when it can.
std::optional<std::string> whyItStays(const JournalMove& move) {
  const std::optional<EntryIdentity> now = identityAt(move.to);
  if (!now) return "it is no longer where the run put it (" + move.to + ")";
  if (!sameEntry(move.identity, *now)) return "it changed since the run moved it";
  if (somethingAt(move.from)) return "its old name is taken";
  return std::nullopt;
}

// True when the move was recorded but never happened: the run ended before it.
bool neverMoved(const JournalMove& move) {
  // Both tests are needed: an entry found at neither path isn't skipped as never moved, but goes
  // on to whyItStays and is reported.
  if (somethingAt(move.to)) return false;
  const std::optional<EntryIdentity> old = identityAt(move.from);
  return old && sameEntry(move.identity, *old);
}

// Removes the folder the run made when it is the same folder and empty; anything else stays.
void removeIfEmpty(const JournalFolder& folder) {
  const std::optional<EntryIdentity> now = identityAt(folder.path);
  // The identity test spares a different folder that has since taken the same path.
  if (!now || !now->folder || !sameEntry(folder.identity, *now)) return;
  try {
    if (listNames(folder.path).empty()) removeFile(folder.path);
  } catch (const std::exception&) {
    // A folder that can't be looked into or removed stays, as anything undo can't take back.
  }
}

void undo(ClosedJournal& journal, ToolHost& host) {
  const JournalRun& run = journal.content();
  RunFailures failures;
  std::size_t movedBack = 0;
  // Last move first: an entry moved from a to b and then to c goes back to b before the move to b
  // is undone.
  for (auto move = run.moves.rbegin(); move != run.moves.rend(); ++move) {
    if (neverMoved(*move)) continue;
    std::optional<std::string> why = whyItStays(*move);
    if (!why) {
      try {
        moveEntry(move->to, move->from);
      } catch (const std::exception& failure) {
        // A move that throws is reported like any other reason to stay.
        why = failure.what();
      }
    }
    if (why) {
      failures.handle(host, "stayed: " + move->to, move->from, *why, RunFailures::Report::reasonAndEntry);
      continue;
    }
    ++movedBack;
    host.trace("Moved back: " + move->from);
  }
  // Folders come after the entries, which may have been all they held, and in reverse, so an inner
  // folder recorded after its parent goes before the parent is tested.
  for (auto folder = run.folders.rbegin(); folder != run.folders.rend(); ++folder) removeIfEmpty(*folder);
  // Marked even when entries stayed, so a later undoRun refuses this run by name and passes over
  // it otherwise.
  journal.markUndone();
  if (failures.empty()) {
    host.inform(kUndoTitle, "Undone: moved back " + entries(movedBack));
  } else {
    host.failed(kUndoTitle, "Moved back " + entries(movedBack) + ", but some stayed.\n" + failures.text());
  }
}

}  // namespace

void undoRun(const std::string& run, ToolHost& host) {
  ClosedJournal journal;
  if (!run.empty()) {
    const ClosedJournal::Opened opened = journal.open(run);
    if (opened == ClosedJournal::Opened::kMissing) {
      host.refuse(BoxKind::information, kUndoTitle, "No run named " + run + " is kept");
    } else if (opened == ClosedJournal::Opened::kRunning) {
      host.refuse(BoxKind::information, kUndoTitle, "The run " + run + " is still running");
    } else if (journal.content().undone) {
      host.refuse(BoxKind::information, kUndoTitle, "The run " + run + " is undone already");
    } else {
      undo(journal, host);
    }
    return;
  }
  std::vector<std::string> runs = journalRuns();
  for (auto name = runs.rbegin(); name != runs.rend(); ++name) {
    ClosedJournal candidate;
    // Missing, running and undone runs are passed over silently here, unlike a run asked for by
    // name.
    if (candidate.open(*name) == ClosedJournal::Opened::kOpen && !candidate.content().undone) {
      undo(candidate, host);
      return;
    }
  }
  host.refuse(BoxKind::information, kUndoTitle, "Nothing to undo");
}

void listRuns(ToolHost& host) {
  std::vector<std::string> runs = journalRuns();
  for (auto name = runs.rbegin(); name != runs.rend(); ++name) {
    ClosedJournal journal;
    const ClosedJournal::Opened opened = journal.open(*name);
    if (opened == ClosedJournal::Opened::kMissing) continue;
    if (opened == ClosedJournal::Opened::kRunning) {
      host.trace(*name + "\trunning");
      continue;
    }
    const JournalRun& run = journal.content();
    host.trace(run.run + "\t" + run.started + "\t" + run.command + "\t" + run.folder + "\t" +
               std::to_string(run.moves.size()) + " moved" + (run.undone ? "\tundone" : ""));
  }
}

}  // namespace qm

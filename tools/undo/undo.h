#pragma once

#include <string>
#include <string_view>

#include "tools/host.h"

namespace qm {

inline constexpr std::string_view kUndoTitle = "Undo";

// Undoes the organize or keyword-sort run named run, or with an empty run the newest one that is
// neither undone nor still running. Each entry that is still where the run put it, and still the
// same entry, goes back to its old name where that name is free; a folder the run made goes when
// it is empty afterwards. Nothing is ever replaced or deleted: an entry that can't go back is a
// handled failure naming it, and stays. Closes with an information box, an error box naming what
// stayed (host.failed), or host.refuse when there is nothing to undo.
void undoRun(const std::string& run, ToolHost& host);

// One trace line for each kept run, newest first: its name, time, command, folder and how many
// entries it moved, and whether it is undone or still running.
void listRuns(ToolHost& host);

}  // namespace qm

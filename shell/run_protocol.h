#pragma once

#include <vector>

#include "shell/rows.h"
#include "shell/shell_context.h"
#include "tools/operations.h"

namespace qm {

// The Run action. Gathers one argument per row, in the order given. A chooser row that was
// never used ends the press with a failure report and an information box titled with the
// operation's title that names the row's button: no run, no heartbeat. Otherwise calls the
// operation with the window's host. When it returns, a heartbeat starts. An exception leaving
// it is an unhandled failure: a failure report, the bar stopped and an error box titled with the
// operation's title holding the report's text, since a person at the window never sees the error
// stream; no heartbeat. A run ended by the window closing leaves quietly, without a heartbeat;
// a run the user stopped (Esc) ends with its "Stopped" box, without a heartbeat.
void runTool(ShellContext& shell, const Operation& operation, const std::vector<const ArgumentRow*>& rows);

}  // namespace qm

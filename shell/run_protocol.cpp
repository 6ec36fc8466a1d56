#include "shell/run_protocol.h"

#include <exception>

#include "platform/os/console.h"
#include "shell/gui_host.h"
#include "shell/processing_bar.h"

namespace qm {

namespace {

// The arguments, or nothing when a row has no value yet: a failure report, and a box that
// names the chooser to use first, since a person at the window never sees the error stream.
std::optional<Arguments> gatherArguments(ShellContext& shell, const Operation& operation,
                                         const std::vector<const ArgumentRow*>& rows) {
  Arguments arguments;
  for (const ArgumentRow* row : rows) {
    std::optional<std::string> value = row->value();
    if (!value) {
      writeAll(kStderr, "Run: nothing has been chosen with \"" + row->label().toStdString() + "\"\n");
      if (!shell.windowClosed) {
        shell.dialogs.information(toQString(operation.title), QString("Use \"%1\" first.").arg(row->label()));
      }
      return std::nullopt;
    }
    arguments.push_back(std::move(*value));
  }
  return arguments;
}

}  // namespace

void runTool(ShellContext& shell, const Operation& operation, const std::vector<const ArgumentRow*>& rows) {
  const std::optional<Arguments> arguments = gatherArguments(shell, operation, rows);
  if (!arguments) return;
  GuiHost host(shell);
  try {
    operation.run(*arguments, host);
    host.flush();
  } catch (const WindowClosed&) {
    // The gathered trace goes out as the host ends, whether or not the console takes it.
    return;
  } catch (const StopRequested&) {
    // A tool that closes no stop of its own: it ends where it was stopped, with a plain box.
    if (!shell.windowClosed) {
      shell.bar.stop();
      shell.dialogs.information(toQString(operation.title), "Stopped");
    }
    return;
  } catch (const std::exception& failure) {
    host.reportFailure(failure.what());
    // Straight to the window: the host would first write out the trace, which may be what failed.
    if (!shell.windowClosed) {
      shell.bar.stop();
      shell.dialogs.critical(toQString(operation.title), toQString(failure.what()));
    }
    return;
  }
  if (!shell.windowClosed && !host.runStopped()) shell.startHeartbeat();
}

}  // namespace qm

#include "shell/gui_host.h"

#include <QString>
#include <string>
#include <system_error>
#include <utility>

#include "shell/processing_bar.h"
#include "tools/undo/undo.h"

namespace qm {

// A name that is no text in the locale is shown with its bytes as \xhh.
void GuiHost::trace(std::string_view line) {
  if (isValidUtf8(line))
    out_.add(line);
  else
    out_.add(escapeInvalidUtf8(line));
}

void GuiHost::reportFailure(std::string_view what) {
  try {
    flush();
  } catch (const std::system_error&) {
    // The trace cannot be written (a full disk, a closed pipe); the report still goes out.
  }
  writeAll(kStderr, escapeInvalidUtf8(what) + "\n");
}

void GuiHost::inform(std::string_view title, std::string_view text) {
  if (!undoable_.empty()) return closeUndoable(false, title, text);
  beforeWindow();
  shell_.dialogs.information(toQString(title), toQString(text));
}

void GuiHost::error(std::string_view title, std::string_view text) {
  beforeWindow();
  shell_.dialogs.critical(toQString(title), toQString(text));
}

void GuiHost::failed(std::string_view title, std::string_view text) {
  if (!undoable_.empty()) return closeUndoable(true, title, text);
  error(title, text);
}

void GuiHost::stopped(std::string_view title, std::string_view text) {
  runStopped_ = true;
  inform(title, text);
}

void GuiHost::closeUndoable(bool critical, std::string_view title, std::string_view text) {
  const std::string run = std::exchange(undoable_, {});
  beforeWindow();
  if (shell_.dialogs.offeringUndo(critical, toQString(title), toQString(text))) undoRun(run, *this);
}

void GuiHost::refuse(BoxKind kind, std::string_view title, std::string_view text) {
  if (kind == BoxKind::error)
    error(title, text);
  else
    inform(title, text);
}

void GuiHost::startBar() {
  beforeWindow();
  shell_.bar.start();
}

void GuiHost::refreshBar() {
  beforeWindow();
  shell_.bar.refresh();
  // The window may have been closed by input handled in that refresh.
  if (shell_.windowClosed) throw WindowClosed{};
  if (shell_.bar.takeStopRequest()) throw StopRequested{};
}

void GuiHost::stopBar() {
  beforeWindow();
  shell_.bar.stop();
}

void GuiHost::beforeWindow() {
  flush();
  if (shell_.windowClosed) throw WindowClosed{};
}

}  // namespace qm

#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/os/console.h"
#include "platform/text/utf8.h"
#include "shell/shell_context.h"
#include "tools/host.h"

namespace qm {

// The UTF-8 text as a QString: how the operations' texts reach the window. Each byte that is no
// UTF-8 (of a name that is no text in the locale) is shown as \xhh.
inline QString toQString(std::string_view text) {
  const std::string shown = escapeInvalidUtf8(text);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

// The host of one run in the window: trace lines gathered and written to stdout, failure
// reports on stderr, boxes through the dialog seam, the bar calls on processing_bar.
// Gathered lines go out before any box or report, at each refresh and when the run ends.
// Once the window has closed, every call that would touch it throws WindowClosed; a refresh
// after which a stop was asked for (Esc) throws StopRequested.
class GuiHost : public ToolHost {
 public:
  explicit GuiHost(ShellContext& shell) : shell_(shell) {}

  void trace(std::string_view line) override;
  void reportFailure(std::string_view what) override;
  void inform(std::string_view title, std::string_view text) override;
  void error(std::string_view title, std::string_view text) override;
  void failed(std::string_view title, std::string_view text) override;
  void refuse(BoxKind kind, std::string_view title, std::string_view text) override;
  void stopped(std::string_view title, std::string_view text) override;
  void offerUndo(std::string_view run) override { undoable_ = run; }
  void startBar() override;
  void refreshBar() override;
  void stopBar() override;

  void flush() { out_.flush(); }
  // True once the run has closed with stopped: the user stopped it.
  bool runStopped() const { return runStopped_; }

 private:
  // Flushes the trace and throws WindowClosed when the window is gone.
  void beforeWindow();
  // Shows the closing box of a run that offered to undo itself, and undoes it when asked.
  void closeUndoable(bool critical, std::string_view title, std::string_view text);

  ShellContext& shell_;
  LineGatherer out_{kStdout};
  std::string undoable_;
  bool runStopped_ = false;
};

}  // namespace qm

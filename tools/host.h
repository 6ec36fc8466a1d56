#pragma once

#include <string_view>

namespace qm {

// Thrown out of refreshBar or checkStop once the user has asked to stop the run (Esc in the
// window, Ctrl+C in quillmore-cli). Not a std::exception, so the tools' failure guards let it
// through to the tool's own stop guard around its loop, which closes the run with stopped.
struct StopRequested {};

// The two kinds of message box.
enum class BoxKind { information, error };

// What an operation may use of the program around it: the console trace, failure reports,
// message boxes and the shared progress bar. The GUI, the CLI and the tests each provide one.
class ToolHost {
 public:
  virtual ~ToolHost() = default;

  // One console line; the line break is added and the line goes out whole.
  virtual void trace(std::string_view line) = 0;
  // A failure report on the error stream.
  virtual void reportFailure(std::string_view what) = 0;
  // Modal boxes: they return once the user has closed them.
  virtual void inform(std::string_view title, std::string_view text) = 0;
  virtual void error(std::string_view title, std::string_view text) = 0;
  // The closing box of a run in which some item failed (a handled failure): an error box that
  // says what failed. Unlike error, it tells the caller that the run did not do all its work.
  virtual void failed(std::string_view title, std::string_view text) = 0;
  // The closing box of a run that ended at one of its input checks and did nothing: a box of the
  // given kind, as the tool's page shows its input checks. Unlike inform and error, it tells the
  // caller that the run was refused before it did anything.
  virtual void refuse(BoxKind kind, std::string_view title, std::string_view text) = 0;

  // Tells the host that the run closing now can be undone as run (quillmore-cli undo RUN): the
  // window's closing box then offers an Undo button. Hosts that can't offer one ignore it.
  virtual void offerUndo(std::string_view run) { static_cast<void>(run); }

  // The closing box of a run that was stopped: an information box whose text begins "Stopped"
  // and says what was done. Unlike inform, it tells the caller that the run did not do all its
  // work; a host with nothing more to do than show the box leaves it as inform.
  virtual void stopped(std::string_view title, std::string_view text) { inform(title, text); }
  // Throws StopRequested once a stop has been asked for. A tool calls it between two items where
  // it does not refresh the bar; the window stops a run only at refreshBar, so its host ignores it.
  virtual void checkStop() {}

  virtual void startBar() = 0;
  // Lets the window take input; throws StopRequested when a stop was asked for.
  virtual void refreshBar() = 0;
  // Whether a refresh of the bar may run other work that can change the run's files: the
  // window's input, a nested run. A host whose refresh only checks for a stop says no, and a
  // run may then take what it found of a file just before the refresh as still true after it.
  virtual bool refreshRunsOtherWork() const { return true; }
  virtual void stopBar() = 0;
};

}  // namespace qm

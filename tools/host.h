#pragma once

#include <string_view>

namespace qm {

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

  virtual void startBar() = 0;
  virtual void refreshBar() = 0;
  virtual void stopBar() = 0;
};

}  // namespace qm

#pragma once

#include <QProgressBar>
#include <QTimer>

namespace qm {

// The one progress bar all tools share: 444 pixels long, 0..100. It shows that work goes on,
// not how much is done: once started it advances by one unit per tick and wraps to empty
// before it would reach 100.
class processing_bar : public QProgressBar {
  Q_OBJECT

 public:
  explicit processing_bar(QWidget* parent = nullptr);

  // Adds one unit at once and then one per tick of tickMs. A started bar ignores a second
  // start, its tick length included.
  void start(int tickMs = 1);
  // Lets the toolkit process everything pending now (redraws, a due tick, user input).
  void refresh();
  // Ends the advance and empties the bar; on a bar that is not started it only empties it.
  void stop();

  bool running() const { return timer_.isActive(); }
  // One unit of advance, as a tick does it.
  void tick();

 private:
  QTimer timer_;
};

}  // namespace qm

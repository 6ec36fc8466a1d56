#pragma once

#include <QAction>
#include <QProgressBar>
#include <QTimer>
#include <utility>

namespace qm {

// The one progress bar all tools share: 444 pixels long, 0..100. It shows that work goes on,
// not how much is done: once started it advances by one unit per tick and wraps to empty
// before it would reach 100. From a run's first refresh until the bar stops, the run can be
// stopped: the bar shows "Esc to stop", and Esc or the "Stop" item of its context menu asks for
// the stop, which the run's next refresh carries out.
class processing_bar : public QProgressBar {
  Q_OBJECT

 public:
  explicit processing_bar(QWidget* parent = nullptr);

  // Adds one unit at once and then one per tick of tickMs. A started bar ignores a second
  // start, its tick length included.
  void start(int tickMs = 1);
  // Lets the toolkit process everything pending now (redraws, a due tick, user input). Makes the
  // run stoppable first.
  void refresh();
  // Ends the advance and empties the bar; on a bar that is not started it only empties it. The
  // run is no longer stoppable, and a stop asked for and not yet taken is dropped.
  void stop();

  // True once, after a stop was asked for while the run was stoppable.
  bool takeStopRequest() { return std::exchange(stopAsked_, false); }
  // The "Stop" action: Esc anywhere in the window, and the bar's context menu.
  QAction* stopAction() { return &stopAction_; }

  bool running() const { return timer_.isActive(); }
  // One unit of advance, as a tick does it.
  void tick();

 private:
  // Makes the run stoppable or not: the "Esc to stop" text and the Stop action go with it.
  void setStoppable(bool stoppable);

  QTimer timer_;
  QAction stopAction_;
  bool stopAsked_ = false;
};

}  // namespace qm

/*
 * Animates a progress bar from a timer and carries a stop request from the Stop action to the run.
 * Ticks and key presses are handled only while events are processed, so a run that holds the event
 * loop has to call refresh() for either to take effect.
 */
#include "shell/processing_bar.h"

#include <QCoreApplication>

namespace qm {

namespace {
constexpr int kLength = 444;
constexpr int kUnits = 100;
}  // namespace

processing_bar::processing_bar(QWidget* parent) : QProgressBar(parent), stopAction_("Stop", this) {
  setFixedWidth(kLength);
  setRange(0, kUnits);
  setValue(0);
  setTextVisible(false);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &processing_bar::tick);
  setFormat("Esc to stop");
  stopAction_.setShortcut(Qt::Key_Escape);
  stopAction_.setShortcutContext(Qt::WindowShortcut);
  stopAction_.setEnabled(false);
  connect(&stopAction_, &QAction::triggered, this, [this] { stopAsked_ = true; });
  addAction(&stopAction_);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void processing_bar::start(int tickMs) {
  if (running()) return;
  tick();
  timer_.start(tickMs);
}

void processing_bar::refresh() {
  setStoppable(true);
  QCoreApplication::processEvents();
}

void processing_bar::stop() {
  timer_.stop();
  setValue(0);
  setStoppable(false);
  stopAsked_ = false;
}

void processing_bar::setStoppable(bool stoppable) {
  setTextVisible(stoppable);
  stopAction_.setEnabled(stoppable);
}

// Stays below kUnits: 98 becomes 99, then (99 + 1) % 100 gives 0.
void processing_bar::tick() { setValue((value() + 1) % kUnits); }

}  // namespace qm

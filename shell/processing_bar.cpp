#include "shell/processing_bar.h"

#include <QCoreApplication>

namespace qm {

namespace {
constexpr int kLength = 444;
constexpr int kUnits = 100;
}  // namespace

processing_bar::processing_bar(QWidget* parent) : QProgressBar(parent) {
  setFixedWidth(kLength);
  setRange(0, kUnits);
  setValue(0);
  setTextVisible(false);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &processing_bar::tick);
}

void processing_bar::start(int tickMs) {
  if (running()) return;
  tick();
  timer_.start(tickMs);
}

void processing_bar::refresh() { QCoreApplication::processEvents(); }

void processing_bar::stop() {
  timer_.stop();
  setValue(0);
}

void processing_bar::tick() { setValue((value() + 1) % kUnits); }

}  // namespace qm

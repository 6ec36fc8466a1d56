#include "shell/main_window.h"

#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/focus_mark_style.h"
#include "shell/geometry.h"
#include "shell/threader.h"

namespace qm {

MainWindow::MainWindow(DialogProvider& dialogs)
    : bar_(new processing_bar(this)), shell_{dialogs, *bar_, [] { Threader(); }} {
  useFocusMarkStyle();
  banner_ = new Banner(this);
  auto* mainView = new MainView(shell_, this);
  setWindowTitle("Quillmore");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The window may be made narrower than its contents; they are then cut at the edges.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(mainView, 1);
  layout->addWidget(banner_);
  layout->addWidget(bar_, 0, Qt::AlignHCenter);

  keepContentsWhole();
  // Built after the first paint, the pages widen the page area's minimum; the window's minimum
  // follows. It is never more than the window's size at its start, so the window stays as it is.
  connect(mainView, &MainView::pagesBuilt, this, &MainWindow::keepContentsWhole);
  const QSize screen = this->screen()->geometry().size();
  const WindowGeometry geometry = centredGeometry(screen.width(), screen.height());
  resize(geometry.width, geometry.height);
  move(geometry.left, geometry.top);
}

void MainWindow::keepContentsWhole() {
  setMinimumSize(layout()->minimumSize().boundedTo(QSize(kWindowWidth, kWindowHeight)));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  shell_.windowClosed = true;
  event->accept();
}

}  // namespace qm

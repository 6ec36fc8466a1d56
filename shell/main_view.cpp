#include "shell/main_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shell/grey_button.h"
#include "tools/capture/image_text_page.h"
#include "tools/capture/news_page.h"
#include "tools/folder/backup_page.h"
#include "tools/folder/organizer_page.h"
#include "tools/text/keyword_sort_page.h"
#include "tools/text/removal_page.h"

namespace qm {

namespace {

constexpr int kNavigationChars = 25;
constexpr int kNavigationLines = 2;
constexpr int kNavigationPaddingSide = 5;
constexpr int kStripHeight = 30;
constexpr int kStripPadding = 10;
constexpr int kRow2PaddingAbove = 40;
constexpr int kRow1PaddingAbove = 10;

// Grid rows of MainView, top to bottom.
enum GridRow { kPageArea, kStripAbove, kStrip, kStripBelow, kRow2Above, kRow2, kRow1Above, kRow1 };

QFrame* makeStrip(QWidget* parent) {
  auto* strip = new QFrame(parent);
  strip->setAutoFillBackground(true);
  QPalette palette = strip->palette();
  palette.setColor(QPalette::Window, Qt::black);
  strip->setPalette(palette);
  strip->setFixedHeight(kStripHeight);
  return strip;
}

}  // namespace

QFrame* MainView::makeButtonRow(const std::vector<Navigation>& buttons) {
  auto* row = new QFrame(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const Navigation& navigation : buttons) {
    QPushButton* button = makeGreyButton(navigation.caption, kNavigationChars, kNavigationLines, row);
    connect(button, &QPushButton::clicked, this, [this, index = navigation.page] { pages()[index]->show(); });
    // Each button sits in its own cell: 5 pixels either side, its padding above and below,
    // centred vertically in the row.
    auto* cell = new QVBoxLayout;
    cell->addStretch();
    cell->addSpacing(navigation.verticalPadding);
    cell->addWidget(button);
    cell->addSpacing(navigation.verticalPadding);
    cell->addStretch();
    layout->addSpacing(kNavigationPaddingSide);
    layout->addLayout(cell);
    layout->addSpacing(kNavigationPaddingSide);
  }
  return row;
}

MainView::MainView(ShellContext& shell, QWidget* parent) : QFrame(parent), shell_(shell) {
  firstRow_ = makeButtonRow({{"Backup", kBackup, 10},
                             {"Organize Folder", kOrganizer, 20},
                             {"Grab Text from Image", kImageText, 20}});
  pageContainer_ = new QFrame(this);
  pageContainer_->setObjectName("pageContainer");
  pageContainer_->setAutoFillBackground(true);
  QFrame* strip = makeStrip(this);
  QFrame* row2 = makeButtonRow({{"News Article Text Extract", kNews, 0},
                                {"Quick Edit Text File", kRemoval, 5},
                                {"Search Text File", kKeywordSort, 5}});

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(pageContainer_, kPageArea, 0);
  grid->setRowStretch(kPageArea, 1);
  grid->setRowMinimumHeight(kStripAbove, kStripPadding);
  grid->addWidget(strip, kStrip, 0);
  grid->setRowMinimumHeight(kStripBelow, kStripPadding);
  grid->setRowMinimumHeight(kRow2Above, kRow2PaddingAbove);
  grid->addWidget(row2, kRow2, 0, Qt::AlignHCenter);
  grid->setRowMinimumHeight(kRow1Above, kRow1PaddingAbove);
  grid->addWidget(firstRow_, kRow1, 0, Qt::AlignHCenter);
}

const std::vector<Page*>& MainView::pages() {
  if (pages_.empty()) buildPages();
  return pages_;
}

void MainView::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  // Posted now, the pages are built once this paint has reached the screen.
  if (pages_.empty() && !buildPosted_) {
    buildPosted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { pages(); }, Qt::QueuedConnection);
  }
}

void MainView::buildPages() {
  pages_ = {new Page2(shell_, this), new Page3(shell_, this), new Page4(shell_, this),
            new Page5(shell_, this), new Page6(shell_, this), new htmlExtract(shell_, this)};
  auto* grid = static_cast<QGridLayout*>(layout());
  for (Page* page : pages_) {
    // Widgets stack in creation order, the last created uppermost: the pages go where they
    // would be had they been made first, under the first row of buttons and the container,
    // in their own order.
    page->stackUnder(firstRow_);
    grid->addWidget(page, kPageArea, 0);
    // A page hidden under the others must take no focus and no key: only the raised page is shown.
    page->hide();
  }
  keepPagesWhole();
  // The window's layout keeps this view's minimum size from before: it must ask again.
  updateGeometry();
  Q_EMIT pagesBuilt();
}

void MainView::keepPagesWhole() {
  QSize whole;
  for (const Page* page : pages_) whole = whole.expandedTo(page->sizeHint());
  pageContainer_->setMinimumSize(whole);
}

}  // namespace qm

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "shell/rows.h"
#include "tests/shell/shell_fixture.h"

namespace qm::test {
namespace {

// Measures the laid-out window: the stacking area, the strip, the button rows, the banner
// and the bar, with the paddings between them.
class LayoutTest : public ShellFixture {
 protected:
  LayoutTest() { showPainted(); }

  // A child's rectangle in MainView's coordinates.
  QRect inView(const QWidget* widget) { return QRect(widget->mapTo(&view(), QPoint(0, 0)), widget->size()); }
  QRect buttonRect(const QString& caption) { return inView(navigation(caption)); }
};

TEST_F(LayoutTest, StripAndButtonRowsSitBelowThePageAreaWithTheirPaddings) {
  const MainView& mainView = view();
  const QRect area = pageContainer()->geometry();
  const QRect backup = buttonRect("Backup");
  const QRect news = buttonRect("News Article Text Extract");
  const QRect quick = buttonRect("Quick Edit Text File");
  const QRect organize = buttonRect("Organize Folder");

  // Row 2 is as high as its tallest cell: a button with 5 above and 5 below; row 1 likewise
  // with 20 and 20. Buttons are centred in their row.
  const int h = news.height();
  const int row2Top = quick.top() - 5;
  const int row1Top = organize.top() - 20;
  EXPECT_EQ(news.top(), row2Top + 5);
  EXPECT_EQ(backup.top(), row1Top + 20);
  EXPECT_EQ(row1Top, row2Top + h + 10 + 10);
  EXPECT_EQ(row1Top + h + 40, mainView.height());
  // Between the page area and row 2: 10, the 30-pixel strip, 10, and 40 above row 2.
  EXPECT_EQ(row2Top - area.bottom() - 1, 10 + 30 + 10 + 40);
  EXPECT_EQ(area.topLeft(), QPoint(0, 0));
  EXPECT_EQ(area.width(), mainView.width());
}

TEST_F(LayoutTest, NavigationButtonsAre25CharactersWideAnd2LinesHighIn5PixelCells) {
  const QFontMetrics metrics = navigation("Backup")->fontMetrics();
  const QRect backup = buttonRect("Backup");
  const QRect organize = buttonRect("Organize Folder");
  const QRect grab = buttonRect("Grab Text from Image");
  EXPECT_GE(backup.width(), 25 * metrics.averageCharWidth());
  EXPECT_GE(backup.height(), 2 * metrics.lineSpacing());
  EXPECT_EQ(organize.left() - backup.right() - 1, 10);
  EXPECT_EQ(grab.left() - organize.right() - 1, 10);
  // The row is centred.
  const int rowLeft = backup.left() - 5;
  const int rowRight = grab.right() + 1 + 5;
  EXPECT_EQ(rowLeft, view().width() - rowRight);
  EXPECT_EQ(navigation("Backup")->palette().color(QPalette::Button), QColor(0xBE, 0xBE, 0xBE));
}

// Made as small as it goes, the window still shows every page's rows at their natural height,
// every text of every page whole (its title, prompts, captions and Run), and the navigation
// buttons; it is never kept larger than the 700 x 650 it starts at.
TEST_F(LayoutTest, TheSmallestWindowCutsOffNoTextAndNoButton) {
  EXPECT_EQ(window_.size(), QSize(700, 650));
  EXPECT_LE(window_.minimumWidth(), 700);
  EXPECT_LE(window_.minimumHeight(), 650);
  window_.resize(1, 1);
  QApplication::processEvents();
  EXPECT_EQ(window_.size(), window_.minimumSize());
  const QRect inside = window_.rect();
  const auto whole = [&](const QWidget* widget) {
    return inside.contains(QRect(widget->mapTo(&window_, QPoint(0, 0)), widget->size()));
  };
  // A label or button shows its text whole when it is at least its natural size and in the window.
  const auto textWhole = [&](const QWidget* widget) {
    return whole(widget) && widget->width() >= widget->sizeHint().width() &&
           widget->height() >= widget->sizeHint().height();
  };
  for (const char* caption : {"Backup", "Organize Folder", "Grab Text from Image",
                              "News Article Text Extract", "Quick Edit Text File", "Search Text File"}) {
    navigation(caption)->click();
    QApplication::processEvents();
    SCOPED_TRACE(caption);
    EXPECT_TRUE(whole(navigation(caption)));
    auto* page = qobject_cast<Page*>(uppermost());
    ASSERT_NE(page, nullptr);
    for (const ArgumentRow* row : page->findChildren<ArgumentRow*>()) {
      EXPECT_GE(row->height(), row->sizeHint().height());
    }
    for (const QLabel* label : page->findChildren<QLabel*>()) {
      EXPECT_TRUE(textWhole(label)) << label->text().toStdString();
    }
    for (const QPushButton* button : page->findChildren<QPushButton*>()) {
      EXPECT_TRUE(textWhole(button)) << button->text().toStdString();
    }
  }
}

TEST_F(LayoutTest, BannerAndBarFillTheBottomOfTheWindow) {
  const QRect bannerRect = banner().geometry();
  const QRect barRect = bar().geometry();
  EXPECT_EQ(view().geometry().bottom() + 1, bannerRect.top());
  EXPECT_EQ(bannerRect.size(), QSize(700, 111));
  EXPECT_EQ(barRect.width(), 444);
  EXPECT_EQ(barRect.left(), (700 - 444) / 2);
  EXPECT_EQ(barRect.bottom() + 1, window_.height());
  EXPECT_EQ(bannerRect.bottom() + 1, barRect.top());
}

TEST_F(LayoutTest, ResizingGivesAllHeightToThePageAreaAndKeepsTheBannerCentred) {
  const int areaHeight = pageContainer()->height();
  // Narrower than the image, with as much cut off at each side. The pages' texts may keep the
  // window from going narrower than 700 in the fonts at hand; the banner is cut all the same.
  const int width = 620;
  window_.setMinimumWidth(std::min(window_.minimumWidth(), width));
  const int cut = (700 - width) / 2;
  window_.resize(width, 750);
  QApplication::processEvents();
  EXPECT_EQ(pageContainer()->height(), areaHeight + 100);
  EXPECT_EQ(banner().size(), QSize(width, 111));
  EXPECT_EQ(bar().width(), 444);
  // The 700-pixel image is cut at both sides.
  const QImage shown = banner().grab().toImage();
  ASSERT_EQ(shown.width(), width);
  EXPECT_EQ(shown.pixelColor(0, 10), blankBanner().pixelColor(cut, 10));
  EXPECT_EQ(shown.pixelColor(width - 1, 10), blankBanner().pixelColor(699 - cut, 10));
}

struct PageRows {
  std::size_t page;
  int titlePaddingBelow;
};

class PageLayoutTest : public LayoutTest, public testing::WithParamInterface<PageRows> {};

// Each row: its natural height plus an equal share of the page's spare height, as wide as the
// page, below the title (20 above it) and its padding.
TEST_P(PageLayoutTest, RowsShareTheSpareHeightBelowTheTitle) {
  Page* page = view().pages()[GetParam().page];
  page->show();
  QApplication::processEvents();
  QList<QFrame*> rows;
  for (QObject* child : page->children()) {
    auto* frame = qobject_cast<QFrame*>(child);
    if (frame != nullptr && qobject_cast<QLabel*>(child) == nullptr) rows.append(frame);
  }
  const qsizetype argumentRows = page->findChildren<ArgumentRow*>(Qt::FindDirectChildrenOnly).size();
  ASSERT_EQ(rows.size(), argumentRows + (runButton(page) != nullptr ? 1 : 0));
  const QRect titleRect = title(page)->geometry();
  EXPECT_EQ(titleRect.top(), 20);
  EXPECT_LE(std::abs(titleRect.center().x() - page->width() / 2), 1);
  EXPECT_EQ(rows.front()->geometry().top(), titleRect.bottom() + 1 + GetParam().titlePaddingBelow);
  EXPECT_EQ(rows.back()->geometry().bottom(), page->height() - 1);
  const int share = rows.front()->height() - rows.front()->sizeHint().height();
  EXPECT_GT(share, 0);
  for (int i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->width(), page->width());
    EXPECT_LE(std::abs(rows[i]->height() - rows[i]->sizeHint().height() - share), 1) << "row " << i;
    if (i > 0) {
      EXPECT_EQ(rows[i]->geometry().top(), rows[i - 1]->geometry().bottom() + 1);
    }
  }
  EXPECT_EQ(title(page)->font().pointSize(), 18);
  EXPECT_EQ(page->grab().toImage().pixelColor(2, 2), QColor(Qt::black));
}

INSTANTIATE_TEST_SUITE_P(Pages, PageLayoutTest,
                         testing::Values(PageRows{0, 10}, PageRows{1, 0}, PageRows{2, 10}, PageRows{3, 10},
                                         PageRows{4, 10}, PageRows{5, 10}));

}  // namespace
}  // namespace qm::test

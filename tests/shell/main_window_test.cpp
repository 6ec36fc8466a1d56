/*
 * Drives the main window as a user would and checks which widget is uppermost, where the focus
 * goes and what the pages keep. view().pages() yields the pages, building them if the first paint
 * has not done so yet, and a navigation button raises one of them over the container. File dialogs
 * are scripted: dialogs_.answer supplies the path, so it has to come before the call or click that
 * opens the dialog.
 */
#include <QLineEdit>
#include <QScreen>

#include "shell/geometry.h"
#include "shell/rows.h"
#include "tests/shell/shell_fixture.h"
#include "tools/capture/image_text_page.h"
#include "tools/capture/news_page.h"
#include "tools/folder/backup_page.h"
#include "tools/folder/organizer_page.h"
#include "tools/text/keyword_sort_page.h"
#include "tools/text/removal_page.h"

namespace qm::test {
namespace {

using MainWindowTest = ShellFixture;

TEST_F(MainWindowTest, IsTitledQuillmoreAndCentredAt700By650) {
  EXPECT_EQ(window_.windowTitle(), "Quillmore");
  const QSize screen = window_.screen()->geometry().size();
  // Only the position is taken from centredGeometry; the size is compared with literal numbers, so
  // a changed default size fails here.
  const WindowGeometry expected = centredGeometry(screen.width(), screen.height());
  EXPECT_EQ(window_.size(), QSize(700, 650));
  EXPECT_EQ(window_.pos(), QPoint(expected.left, expected.top));
}

TEST_F(MainWindowTest, CreatesTheSixPagesInOrder) {
  const std::vector<Page*>& pages = view().pages();
  ASSERT_EQ(pages.size(), 6u);
  EXPECT_TRUE(qobject_cast<Page2*>(pages[0]));
  EXPECT_TRUE(qobject_cast<Page3*>(pages[1]));
  EXPECT_TRUE(qobject_cast<Page4*>(pages[2]));
  EXPECT_TRUE(qobject_cast<Page5*>(pages[3]));
  EXPECT_TRUE(qobject_cast<Page6*>(pages[4]));
  EXPECT_TRUE(qobject_cast<htmlExtract*>(pages[5]));
}

TEST_F(MainWindowTest, ShowsNoPageBeforeTheFirstPress) {
  window_.show();
  EXPECT_EQ(uppermost(), pageContainer());
}

TEST_F(MainWindowTest, EachNavigationButtonRaisesItsPage) {
  const std::vector<Page*>& pages = view().pages();
  // The buttons do not follow the page order: the news button raises the last page, index 5.
  // Backup comes twice so that a page raised once and then covered is raised again.
  const std::vector<std::pair<QString, Page*>> rows = {
      {"Backup", pages[0]},
      {"News Article Text Extract", pages[5]},
      {"Backup", pages[0]},
      {"Organize Folder", pages[1]},
      {"Grab Text from Image", pages[3]},
      {"Quick Edit Text File", pages[2]},
      {"Search Text File", pages[4]},
  };
  window_.show();
  for (const auto& [caption, page] : rows) {
    navigation(caption)->click();
    EXPECT_EQ(uppermost(), page) << caption.toStdString();
    EXPECT_EQ(page->geometry(), pageContainer()->geometry());
  }
}

// The pages are built once the window has been painted, with nothing asking for them: a click
// on a navigation button then raises its page at once, keeps the focus on the button, and Tab
// goes round the other buttons and then the raised page's widgets in their order.
TEST_F(MainWindowTest, PagesAreReadyOnceTheWindowIsPainted) {
  // findChildren looks without building; calling pages() here would create the pages and defeat
  // the check.
  EXPECT_TRUE(view().findChildren<Page*>().isEmpty()) << "the pages should wait for the first paint";
  showPainted();
  EXPECT_EQ(view().findChildren<Page*>(Qt::FindDirectChildrenOnly).size(), 6);
  EXPECT_EQ(uppermost(), pageContainer());
  EXPECT_EQ(window_.size(), QSize(700, 650));

  QPushButton* backup = navigation("Backup");
  QTest::mouseClick(backup, Qt::LeftButton);
  auto* page = view().pages()[0];
  EXPECT_EQ(uppermost(), page);
  EXPECT_EQ(window_.focusWidget(), backup);
  // Tab starts from Backup, so the ring is the five other buttons, the page's widgets and Backup
  // again. With four such widgets that makes ten presses, the last one proving that Tab wraps
  // round.
  std::vector<QWidget*> expected;
  for (const char* caption : {"Organize Folder", "Grab Text from Image", "News Article Text Extract",
                              "Quick Edit Text File", "Search Text File"}) {
    expected.push_back(navigation(caption));
  }
  for (QWidget* widget : page->findChildren<QWidget*>()) {
    // A disabled widget cannot take the focus, and Tab passes over one whose policy lacks the
    // TabFocus bit.
    if (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) != 0) expected.push_back(widget);
  }
  expected.push_back(backup);
  std::vector<QWidget*> reached;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    QTest::keyClick(window_.focusWidget(), Qt::Key_Tab);
    reached.push_back(window_.focusWidget());
  }
  EXPECT_EQ(reached, expected);
}

// Built before the window is shown (a test, an early call), the pages take the place the
// window's first paint would give them: under the container, the window's minimum holding them.
TEST_F(MainWindowTest, PagesBuiltEarlyAreKeptWholeAndHidden) {
  const QSize before = window_.minimumSize();
  const std::vector<Page*>& pages = view().pages();
  QSize whole;
  // expandedTo takes the larger width and the larger height separately: hints of 300x200 and
  // 200x400 give 300x400.
  for (const Page* page : pages) whole = whole.expandedTo(page->sizeHint());
  EXPECT_EQ(pageContainer()->minimumSize(), whole);
  // boundedTo caps each dimension: a layout minimum of 760x600 gives 700x600, so the minimum does
  // not exceed the opening size.
  EXPECT_EQ(window_.minimumSize(), window_.layout()->minimumSize().boundedTo(QSize(700, 650)));
  EXPECT_GE(window_.minimumHeight(), before.height());
  window_.show();
  EXPECT_EQ(uppermost(), pageContainer());
  for (const Page* page : pages) EXPECT_FALSE(page->isVisible());
}

TEST_F(MainWindowTest, TypedTextAndChosenPathsSurviveSwitchingPages) {
  window_.show();
  auto* backup = page<Page2>();
  navigation("Backup")->click();
  dialogs_.answer("/data/out");
  backup->getPath();
  QLineEdit* name = field(backup->findChild<EntryRow*>());
  // The outer spaces would be lost if switching pages trimmed or reformatted the entry.
  name->setText("  weekly copy ");
  navigation("Search Text File")->click();
  navigation("Backup")->click();
  EXPECT_EQ(uppermost(), backup);
  EXPECT_EQ(name->text(), "  weekly copy ");
  EXPECT_EQ(field(backup->findChildren<ChooserRow*>()[0])->text(), "/data/out");
  EXPECT_EQ(backup->findChildren<ChooserRow*>()[0]->value(), "/data/out");
}

// One chooser button to test: label becomes part of the test's name, so it must be unique and hold
// no spaces; caption finds the button by its exact text; dialog is the kind its click must open.
struct ChooserButton {
  const char* label;
  QString caption;
  DialogKind dialog;
};

class ChooserButtonTest : public ShellFixture, public testing::WithParamInterface<ChooserButton> {};

// Clicking a chooser row's button runs its page's chooser action: the row's dialog opens and
// the row shows and keeps the answer.
TEST_P(ChooserButtonTest, OpensItsDialogAndKeepsTheAnswer) {
  // The search does not stop at a match, so a caption shared by two pages would select the later
  // button. Captions therefore have to be unique across the pages.
  QPushButton* button = nullptr;
  for (const Page* page : view().pages()) {
    for (QPushButton* candidate : page->findChildren<QPushButton*>()) {
      if (candidate->text() == GetParam().caption) button = candidate;
    }
  }
  ASSERT_NE(button, nullptr);
  // The row is reached through the button, so the button must be a direct child of its ChooserRow;
  // any other parent gives null.
  auto* row = qobject_cast<ChooserRow*>(button->parentWidget());
  ASSERT_NE(row, nullptr);
  dialogs_.answer("/picked/path");
  button->click();
  EXPECT_EQ(dialogs_.opened, std::vector<DialogKind>{GetParam().dialog});
  EXPECT_EQ(row->value(), "/picked/path");
}

// A new chooser button is covered once it has a row here. The lambda supplies the last part of the
// test name, as in EveryPage/ChooserButtonTest.OpensItsDialogAndKeepsTheAnswer/backupGetPath.
INSTANTIATE_TEST_SUITE_P(
    EveryPage, ChooserButtonTest,
    testing::Values(
        ChooserButton{"backupGetPath", "Choose where to save the backup folder", DialogKind::ChooseFolder},
        ChooserButton{"backupGetFolder", "Choose the folder that you want to back up",
                      DialogKind::ChooseFolder},
        ChooserButton{"organizerGetPath", "Choose which folder you want to organize",
                      DialogKind::ChooseFolder},
        ChooserButton{"removalGetPath", "Choose the file you want to edit", DialogKind::OpenFile},
        ChooserButton{"removalGetDest", "Name the new file", DialogKind::SaveNewFile},
        ChooserButton{"imageTextGetPath", "Choose the folder with image files", DialogKind::ChooseFolder},
        ChooserButton{"keywordSortGetPath", "Choose the folder with all your text files",
                      DialogKind::ChooseFolder},
        ChooserButton{"newsGetDest", "Choose where the file will be saved and its name",
                      DialogKind::SaveTextFile}),
    [](const testing::TestParamInfo<ChooserButton>& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace qm::test

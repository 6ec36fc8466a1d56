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

TEST_F(MainWindowTest, TypedTextAndChosenPathsSurviveSwitchingPages) {
  window_.show();
  auto* backup = page<Page2>();
  navigation("Backup")->click();
  dialogs_.answer("/data/out");
  backup->getPath();
  QLineEdit* name = field(backup->findChild<EntryRow*>());
  name->setText("  weekly copy ");
  navigation("Search Text File")->click();
  navigation("Backup")->click();
  EXPECT_EQ(uppermost(), backup);
  EXPECT_EQ(name->text(), "  weekly copy ");
  EXPECT_EQ(field(backup->findChildren<ChooserRow*>()[0])->text(), "/data/out");
  EXPECT_EQ(backup->findChildren<ChooserRow*>()[0]->value(), "/data/out");
}

struct ChooserButton {
  const char* label;
  QString caption;
  DialogKind dialog;
};

class ChooserButtonTest : public ShellFixture, public testing::WithParamInterface<ChooserButton> {};

// Clicking a chooser row's button runs its page's chooser action: the row's dialog opens and
// the row shows and keeps the answer.
TEST_P(ChooserButtonTest, OpensItsDialogAndKeepsTheAnswer) {
  QPushButton* button = nullptr;
  for (QPushButton* candidate : window_.findChildren<QPushButton*>()) {
    if (candidate->text() == GetParam().caption) button = candidate;
  }
  ASSERT_NE(button, nullptr);
  auto* row = qobject_cast<ChooserRow*>(button->parentWidget());
  ASSERT_NE(row, nullptr);
  dialogs_.answer("/picked/path");
  button->click();
  EXPECT_EQ(dialogs_.opened, std::vector<DialogKind>{GetParam().dialog});
  EXPECT_EQ(row->value(), "/picked/path");
}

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

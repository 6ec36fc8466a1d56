#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <set>
#include <utility>
#include <vector>

#include "tests/shell/shell_fixture.h"
#include "tools/folder/backup_page.h"

namespace qm::test {
namespace {

class FocusTest : public ShellFixture {
 protected:
  FocusTest() {
    window_.show();
    window_.activateWindow();
    QApplication::processEvents();
  }

  // Sends one key press to the widget that has the focus, as the keyboard would.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window_.focusWidget() != nullptr ? window_.focusWidget() : &window_;
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &event);
  }

  // The page that holds widget, or nullptr for a widget outside every page.
  Page* pageOf(const QWidget* widget) {
    for (Page* page : view().pages()) {
      if (page->isAncestorOf(widget)) return page;
    }
    return nullptr;
  }
};

struct Raised {
  const char* navigation;
  std::size_t page;
};

void PrintTo(const Raised& raised, std::ostream* out) { *out << raised.navigation; }

class FocusStaysOnTheRaisedPage : public FocusTest, public testing::WithParamInterface<Raised> {};

// Tab and Shift+Tab from the raised page's Run button go round the raised page's widgets and
// the navigation buttons, never into a page that is not seen.
TEST_P(FocusStaysOnTheRaisedPage, TabAndShiftTabNeverLandInAnotherPage) {
  navigation(GetParam().navigation)->click();
  Page* raised = view().pages()[GetParam().page];
  ASSERT_EQ(uppermost(), raised);
  for (const Qt::KeyboardModifiers direction : {Qt::NoModifier, Qt::ShiftModifier}) {
    runButton(raised)->setFocus();
    ASSERT_EQ(window_.focusWidget(), runButton(raised));
    std::set<QWidget*> reached;
    for (int i = 0; i < 40; ++i) {
      press(Qt::Key_Tab, direction);
      QWidget* focus = window_.focusWidget();
      ASSERT_NE(focus, nullptr);
      const Page* holder = pageOf(focus);
      EXPECT_TRUE(holder == nullptr || holder == raised)
          << "Tab " << i << " reached a widget of a hidden page: " << focus->metaObject()->className();
      reached.insert(focus);
    }
    EXPECT_TRUE(reached.count(runButton(raised))) << "Tab should come round to Run again";
    EXPECT_TRUE(reached.count(navigation("Backup"))) << "Tab should reach the navigation buttons";
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, FocusStaysOnTheRaisedPage,
                         testing::Values(Raised{"Backup", 0}, Raised{"Organize Folder", 1},
                                         Raised{"Quick Edit Text File", 2}, Raised{"Grab Text from Image", 3},
                                         Raised{"Search Text File", 4},
                                         Raised{"News Article Text Extract", 5}));

// Enter in the page's entry field presses the page's Run; Enter on a focused button presses
// that button: a chooser opens its dialog, a navigation button raises its page, Run runs.
TEST_F(FocusTest, EnterPressesTheFocusedButtonAndRunFromAnEntry) {
  navigation("Backup")->click();
  auto* backup = page<Page2>();
  ASSERT_NE(backup, nullptr);
  QLineEdit* name = field(backup->findChild<EntryRow*>());
  name->setText("weekly");
  const std::vector<std::string> missingField{"info: Backup: Missing Field"};

  const QList<ChooserRow*> choosers = backup->findChildren<ChooserRow*>();
  dialogs_.answer("");
  choosers[0]->button()->setFocus();
  press(Qt::Key_Return);
  dialogs_.answer("");
  choosers[1]->button()->setFocus();
  press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(dialogs_.opened, (std::vector<DialogKind>{DialogKind::ChooseFolder, DialogKind::ChooseFolder}));
  EXPECT_EQ(heartbeats_, 0);

  name->setFocus();
  press(Qt::Key_Return);
  EXPECT_EQ(dialogs_.boxes, missingField);
  EXPECT_EQ(heartbeats_, 1);

  runButton(backup)->setFocus();
  press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(dialogs_.boxes, (std::vector<std::string>{missingField[0], missingField[0]}));
  EXPECT_EQ(heartbeats_, 2);

  navigation("Search Text File")->setFocus();
  press(Qt::Key_Return);
  EXPECT_EQ(uppermost(), view().pages()[4]);
}

// How many pixels of image have exactly colour.
int pixelsOf(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour ? 1 : 0;
  }
  return count;
}

// The focused widget, of each kind the window has, shows a line of the highlight colour two
// pixels wide along its sides; without the focus none of it shows.
TEST_F(FocusTest, TheFocusMarkIsClearOnEveryKindOfWidget) {
  navigation("Backup")->click();
  auto* backup = page<Page2>();
  ASSERT_NE(backup, nullptr);
  const std::vector<std::pair<const char*, QWidget*>> widgets{
      {"navigation button", navigation("Organize Folder")},
      {"chooser button", backup->findChildren<ChooserRow*>()[0]->button()},
      {"entry field", field(backup->findChild<EntryRow*>())},
      {"Run", runButton(backup)}};
  for (const auto& [kind, widget] : widgets) {
    SCOPED_TRACE(kind);
    const QColor highlight = widget->palette().color(QPalette::Active, QPalette::Highlight);
    widget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(widget->hasFocus());
    const QImage focused = widget->grab().toImage();
    // A frame two pixels wide round most of the widget, or round its text within it.
    EXPECT_GE(pixelsOf(focused, highlight), 2 * (widget->width() + widget->height()));
    runButton(backup) == widget ? navigation("Backup")->setFocus() : runButton(backup)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(pixelsOf(widget->grab().toImage(), highlight), 0);
  }
}

}  // namespace
}  // namespace qm::test

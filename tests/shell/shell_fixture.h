#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "shell/main_window.h"
#include "tests/shell/scripted_dialogs.h"

namespace qm::test {

// The real window with scripted dialogs and a plain banner; heartbeats are counted, not started.
class ShellFixture : public testing::Test {
 protected:
  ShellFixture() : window_(dialogs_) {
    window_.showBanner(blankBanner());
    window_.shell().startHeartbeat = [this] { ++heartbeats_; };
  }

  // A banner whose every column has its own colour, so a test can tell which part is shown.
  static QImage blankBanner() {
    QImage image(700, 111, QImage::Format_RGB888);
    for (int x = 0; x < image.width(); ++x) {
      for (int y = 0; y < image.height(); ++y) image.setPixelColor(x, y, QColor(x % 256, x / 256 * 100, y));
    }
    return image;
  }

  // Shows the window as the program does and lets it paint: the pages are built right after
  // its first paint, before any input that comes later is handled.
  void showPainted() {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    QTest::qWait(0);
  }

  // The window's page stack and navigation, found in the widget tree as a user-level test sees it.
  MainView& view() { return *window_.findChild<MainView*>(); }

  // The empty frame under the pages, uppermost until the first navigation press.
  QFrame* pageContainer() { return view().findChild<QFrame*>("pageContainer"); }

  // page's "Run" button, or nullptr when the page has none.
  static QPushButton* runButton(const QWidget* page) {
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
      if (button->text() == "Run") return button;
    }
    return nullptr;
  }

  processing_bar& bar() { return *window_.findChild<processing_bar*>(); }
  Banner& banner() { return *window_.findChild<Banner*>(); }

  // page's title: the one label among its own children (the rows hold the others).
  static QLabel* title(const QWidget* page) {
    return page->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  }

  // The path display of a chooser row, or the entry field of an entry row.
  static QLineEdit* field(const QWidget* row) { return row->findChild<QLineEdit*>(); }

  // The navigation button with this caption.
  QPushButton* navigation(const QString& caption) {
    for (QPushButton* button : view().findChildren<QPushButton*>()) {
      if (button->text() == caption && button->parentWidget()->parentWidget() == &view()) return button;
    }
    ADD_FAILURE() << "no navigation button " << caption.toStdString();
    return nullptr;
  }

  // The one page of type T; a failure when the window has none.
  template <typename T>
  T* page() {
    for (Page* candidate : view().pages()) {
      if (auto* typed = qobject_cast<T*>(candidate)) return typed;
    }
    ADD_FAILURE() << "no page of the asked type";
    return nullptr;
  }

  // The page or the page container, whichever is uppermost in the stack.
  QWidget* uppermost() {
    const QWidget* container = pageContainer();
    const std::vector<Page*>& pages = view().pages();
    const QObjectList& children = view().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      auto* widget = qobject_cast<QWidget*>(*it);
      if (widget == container) return widget;
      for (Page* page : pages) {
        if (widget == page) return widget;
      }
    }
    return nullptr;
  }

  ScriptedDialogs dialogs_;
  MainWindow window_;
  int heartbeats_ = 0;
};

}  // namespace qm::test

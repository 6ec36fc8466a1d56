#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "shell/equal_share_layout.h"
#include "shell/rows.h"
#include "shell/run_protocol.h"
#include "shell/shell_context.h"

namespace qm {

// The base of every tool page: a black frame over MainView's page area holding the title
// (Courier 18 pt, centred) and then the rows, top to bottom, each row its natural height plus
// an equal share of the spare height. Tool pages add their rows in their constructor, the Run
// row last.
class Page : public QFrame {
  Q_OBJECT

 public:
  // titlePaddingBelow: 10 on every page but the organizer's (0).
  Page(ShellContext& shell, const QString& title, QWidget* parent, int titlePaddingBelow = 10);

  // Raises the page above all its siblings in MainView (pages and page container) and hides the
  // other pages, so that the keyboard reaches only the page that is seen.
  void show();

 protected:
  // A chooser row whose button runs action, the page's chooser action for that row (which calls
  // the row's choose()).
  template <typename ToolPage>
  ChooserRow* addChooserRow(const QString& caption, DialogKind dialog, void (ToolPage::*action)()) {
    ChooserRow* row = addChooserRow(caption, dialog);
    connect(row->button(), &QPushButton::clicked, static_cast<ToolPage*>(this), action);
    return row;
  }
  EntryRow* addEntryRow(const QString& prompt);
  // The Run row: "Run" runs operation with the values of rows, in that order (see runTool).
  // Throws std::logic_error when rows are not as many as the operation's arguments.
  void addRunRow(std::vector<const ArgumentRow*> rows, const Operation& operation);

  void paintEvent(QPaintEvent* event) override;
  // Enter or Return in an entry field presses Run (on a button it presses that button).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void addRow(QFrame* row);
  ChooserRow* addChooserRow(const QString& caption, DialogKind dialog);

  ShellContext& shell_;
  EqualShareLayout* rows_;
  QPushButton* runButton_ = nullptr;
};

}  // namespace qm

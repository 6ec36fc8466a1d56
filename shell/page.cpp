/*
 * Builds a tool page as a title over an equal-share stack of rows, closed by a button that starts
 * the tool. A derived page adds its rows first, then passes those that supply arguments to
 * addRunRow, whose click handler hands them to runTool. Return in an entry goes through that same
 * button, so both ways start a run alike.
 */
#include "shell/page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

#include "shell/grey_button.h"

namespace qm {

namespace {
constexpr int kTitlePaddingAbove = 20;
constexpr int kTitlePointSize = 18;
constexpr int kRunChars = 10;
}  // namespace

Page::Page(ShellContext& shell, const QString& title, QWidget* parent, int titlePaddingBelow)
    : QFrame(parent), shell_(shell), rows_(new EqualShareLayout) {
  auto* titleLabel = new QLabel(title, this);
  QFont courier("Courier", kTitlePointSize);
  courier.setStyleHint(QFont::TypeWriter);
  titleLabel->setFont(courier);
  // Without its own background the title would stand on the black that paintEvent lays down.
  titleLabel->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addSpacing(kTitlePaddingAbove);
  layout->addWidget(titleLabel, 0, Qt::AlignHCenter);
  layout->addSpacing(titlePaddingBelow);
  layout->addLayout(rows_, 1);
}

void Page::show() {
  // The page container is no Page and stays visible, so hiding is not enough: raise() below lifts
  // this page over it.
  for (Page* sibling : parentWidget()->findChildren<Page*>(Qt::FindDirectChildrenOnly)) {
    if (sibling != this) sibling->hide();
  }
  QFrame::show();
  raise();
}

void Page::addRow(QFrame* row) { rows_->addWidget(row); }

ChooserRow* Page::addChooserRow(const QString& caption, DialogKind dialog) {
  auto* row = new ChooserRow(caption, dialog, shell_.dialogs, this);
  addRow(row);
  return row;
}

EntryRow* Page::addEntryRow(const QString& prompt) {
  auto* row = new EntryRow(prompt, this);
  addRow(row);
  return row;
}

void Page::addRunRow(std::vector<const ArgumentRow*> rows, const Operation& operation) {
  // Checked as the page is built, not at the click: two rows for an arity of 3 throw here.
  if (rows.size() != operation.arity) {
    throw std::logic_error("the Run row of " + std::string(operation.name) + " lists " +
                           std::to_string(rows.size()) + " rows for " + std::to_string(operation.arity) +
                           " arguments");
  }
  auto* row = new QFrame(this);
  row->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  runButton_ = makeGreyButton("Run", kRunChars, 1, row);
  layout->addWidget(runButton_, 0, Qt::AlignHCenter | Qt::AlignBottom);
  addRow(row);
  // Captures copies, because the click comes long after both parameters are gone.
  connect(runButton_, &QPushButton::clicked, this,
          [this, rows = std::move(rows), operation] { runTool(shell_, operation, rows); });
}

void Page::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The key arrives here once the entry has left it unhandled. A page without a Run row has a null
  // runButton_.
  if (enter && runButton_ != nullptr && qobject_cast<QLineEdit*>(focusWidget()) != nullptr) {
    runButton_->click();
    return;
  }
  QFrame::keyPressEvent(event);
}

void Page::paintEvent(QPaintEvent* event) {
  QPainter(this).fillRect(rect(), Qt::black);
  QFrame::paintEvent(event);
}

}  // namespace qm

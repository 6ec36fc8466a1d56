#include "shell/qt_dialogs.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

#include "shell/text_file_save_dialog.h"

namespace qm {

namespace {

// A title bar's icon, its close, maximise and minimise buttons, and the margins between them.
constexpr int kTitleBarRoom = 160;

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  keepTitleWhole(box);
  box.exec();
}

}  // namespace

int widthForTitle(const QString& title) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarRoom;
}

// The box fixes its own size from its layout's minimum width when shown: a spacer as wide as
// the title needs, in a row of its own across the layout, takes part in it.
void keepTitleWhole(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  grid->addItem(new QSpacerItem(widthForTitle(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

QString QtDialogs::choosePath(DialogKind kind, const QString& startFolder) {
  switch (kind) {
    case DialogKind::ChooseFolder:
      return QFileDialog::getExistingDirectory(window_, {}, startFolder);
    case DialogKind::OpenFile:
      return QFileDialog::getOpenFileName(window_, {}, startFolder);
    case DialogKind::SaveFile:
      return QFileDialog::getSaveFileName(window_, {}, startFolder);
    case DialogKind::SaveNewFile:
      return QFileDialog::getSaveFileName(window_, {}, startFolder, {}, nullptr,
                                          QFileDialog::DontConfirmOverwrite);
    case DialogKind::SaveTextFile: {
      TextFileSaveDialog dialog(window_, startFolder);
      return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
  }
  return {};
}

void QtDialogs::information(const QString& title, const QString& text) {
  showBox(window_, QMessageBox::Information, title, text);
}

void QtDialogs::critical(const QString& title, const QString& text) {
  showBox(window_, QMessageBox::Critical, title, text);
}

bool QtDialogs::offeringUndo(bool critical, const QString& title, const QString& text) {
  QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::Information, title, text, QMessageBox::Ok,
                  window_);
  const QAbstractButton* undo = box.addButton(QObject::tr("Undo"), QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  keepTitleWhole(box);
  box.exec();
  return box.clickedButton() == undo;
}

}  // namespace qm

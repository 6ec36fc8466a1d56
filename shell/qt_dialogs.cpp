#include "shell/qt_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace qm {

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
  }
  return {};
}

void QtDialogs::information(const QString& title, const QString& text) {
  QMessageBox::information(window_, title, text);
}

void QtDialogs::critical(const QString& title, const QString& text) {
  QMessageBox::critical(window_, title, text);
}

bool QtDialogs::offeringUndo(bool critical, const QString& title, const QString& text) {
  QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::Information, title, text, QMessageBox::Ok,
                  window_);
  const QAbstractButton* undo = box.addButton(QObject::tr("Undo"), QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  return box.clickedButton() == undo;
}

}  // namespace qm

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

}  // namespace qm

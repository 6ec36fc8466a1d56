#include "shell/text_file_save_dialog.h"

#include <QFileInfo>
#include <QStringList>

namespace qm {

TextFileSaveDialog::TextFileSaveDialog(QWidget* parent, const QString& startFolder)
    : QFileDialog(parent, {}, startFolder) {
  setAcceptMode(AcceptSave);
  setDefaultSuffix("txt");
  // A native dialog asks about the name as typed, before the ending is added.
  setOption(DontUseNativeDialog);
}

void TextFileSaveDialog::accept() {
  // The default suffix is added only to a name without any ending ("notes.md" keeps its own).
  const QStringList files = selectedFiles();
  if (files.size() == 1 && !files.front().endsWith(".txt") && !QFileInfo(files.front()).isDir())
    selectFile(files.front() + ".txt");
  QFileDialog::accept();
}

}  // namespace qm

#pragma once

#include <QFileDialog>
#include <QString>
#include <QWidget>

namespace qm {

// The dialog that names a .txt file to save: a name not ending in ".txt" gets it before the
// dialog checks for a file of that name, so its question whether to replace one is about the
// file that will be written. Drawn by Qt, never natively, for that reason.
class TextFileSaveDialog : public QFileDialog {
  Q_OBJECT

 public:
  TextFileSaveDialog(QWidget* parent, const QString& startFolder);

 public Q_SLOTS:
  void accept() override;
};

}  // namespace qm

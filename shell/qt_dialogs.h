#pragma once

#include <QPointer>
#include <QWidget>

#include "shell/dialog_provider.h"

namespace qm {

// The real dialogs: QFileDialog and QMessageBox with the toolkit's defaults (no title of
// their own, no filter) but a start folder, modal over the window once it is known.
class QtDialogs : public DialogProvider {
 public:
  void setParentWindow(QWidget* window) { window_ = window; }

  QString choosePath(DialogKind kind, const QString& startFolder) override;
  void information(const QString& title, const QString& text) override;
  void critical(const QString& title, const QString& text) override;
  bool offeringUndo(bool critical, const QString& title, const QString& text) override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace qm

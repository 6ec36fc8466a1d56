#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "shell/dialog_provider.h"

namespace qm {

// How wide a window must be for title to show whole in its title bar: the title in the bold
// title font, and room for the bar's icon and buttons.
int widthForTitle(const QString& title);

// Keeps box, once shown, at least widthForTitle(its title) wide. A message box sizes itself to
// its text, which may leave a title bar too narrow for the title ("Ba... p").
void keepTitleWhole(QMessageBox& box);

// The real dialogs: QFileDialog and QMessageBox with the toolkit's defaults (no title of
// their own, no filter) but a start folder, modal over the window once it is known; message
// boxes as wide as their titles need.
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

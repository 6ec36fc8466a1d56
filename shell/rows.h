#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>

#include "shell/dialog_provider.h"

namespace qm {

// A row that supplies one argument of a page's operation.
class ArgumentRow : public QFrame {
  Q_OBJECT

 public:
  using QFrame::QFrame;

  // The argument as UTF-8 text, or nothing when the row has never been given a value.
  virtual std::optional<std::string> value() const = 0;
  // How a failure report names the row.
  virtual QString label() const = 0;
};

// A disabled path display 50 average characters wide and a button that opens one dialog.
// The row remembers nothing until its button is first used, then exactly one path (empty
// when the dialog was cancelled). A path too long for the display shows its start and its end,
// elided in the middle, with the whole path as the display's tooltip. The dialog opens in the
// folder last chosen on the row, else in the user's home folder.
class ChooserRow : public ArgumentRow {
  Q_OBJECT

 public:
  ChooserRow(const QString& caption, DialogKind dialog, DialogProvider& dialogs, QWidget* parent);

  // What the page's chooser action for this row does (the page connects the button to that
  // action): enable and clear the display, forget the path, show the dialog, remember its
  // answer, show it, disable the display again.
  void choose();

  std::optional<std::string> value() const override;
  QString label() const override { return button_->text(); }

  QPushButton* button() const { return button_; }

 private:
  DialogKind dialog_;
  DialogProvider& dialogs_;
  QLineEdit* display_;
  QPushButton* button_;
  std::optional<QString> chosen_;
  // The folder of the last path chosen on this row; a cancelled dialog keeps it.
  QString lastFolder_;
};

// An editable entry 50 average characters wide, then its prompt. Its value is the text as typed.
class EntryRow : public ArgumentRow {
  Q_OBJECT

 public:
  EntryRow(const QString& prompt, QWidget* parent);

  std::optional<std::string> value() const override;
  QString label() const override { return prompt_->text(); }

 private:
  QLineEdit* entry_;
  QLabel* prompt_;
};

}  // namespace qm

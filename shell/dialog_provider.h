#pragma once

#include <QString>

namespace qm {

// The three file dialogs a chooser row can open.
enum class DialogKind { ChooseFolder, OpenFile, SaveFile };

// Every modal dialog and message box the shell shows goes through this interface, so widget
// tests can answer them without a person. The program uses QtDialogs.
class DialogProvider {
 public:
  virtual ~DialogProvider() = default;

  // The chosen path, or an empty text when the user cancelled.
  virtual QString choosePath(DialogKind kind) = 0;
  // Modal boxes with one OK button; they return once the user has closed them.
  virtual void information(const QString& title, const QString& text) = 0;
  virtual void critical(const QString& title, const QString& text) = 0;
};

}  // namespace qm

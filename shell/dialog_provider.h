#pragma once

#include <QString>

namespace qm {

// The file dialogs a chooser row can open. SaveNewFile names a file to save without asking
// whether to replace one that exists: for a tool that never replaces a file. SaveTextFile
// names a text file to save: the name gets ".txt" unless it ends so, and the question whether
// to replace a file is asked about that name.
enum class DialogKind { ChooseFolder, OpenFile, SaveFile, SaveNewFile, SaveTextFile };

// Every modal dialog and message box the shell shows goes through this interface, so widget
// tests can answer them without a person. The program uses QtDialogs.
class DialogProvider {
 public:
  virtual ~DialogProvider() = default;

  // The chosen path, or an empty text when the user cancelled. The dialog opens in startFolder.
  virtual QString choosePath(DialogKind kind, const QString& startFolder) = 0;
  // Modal boxes with one OK button; they return once the user has closed them.
  virtual void information(const QString& title, const QString& text) = 0;
  virtual void critical(const QString& title, const QString& text) = 0;
  // The closing box of a run that can be undone: an information box (an error box when
  // critical) with an Undo button beside OK. True when the user pressed Undo.
  virtual bool offeringUndo(bool critical, const QString& title, const QString& text) = 0;
};

}  // namespace qm

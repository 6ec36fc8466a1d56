#pragma once

#include <QStringList>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shell/dialog_provider.h"

namespace qm::test {

// Answers file dialogs from a queue (an empty answer is a cancelled dialog) and records every
// dialog and box, so no test opens a modal window.
class ScriptedDialogs : public DialogProvider {
 public:
  void answer(const QString& path) { answers_.push_back(path); }
  // Runs while the next dialog is "open", before it answers.
  void whileOpen(std::function<void()> probe) { probe_ = std::move(probe); }

  QString choosePath(DialogKind kind, const QString& startFolder) override {
    opened.push_back(kind);
    startFolders.push_back(startFolder);
    if (probe_) std::exchange(probe_, nullptr)();
    if (answers_.empty()) return {};
    QString path = answers_.front();
    answers_.pop_front();
    return path;
  }
  void information(const QString& title, const QString& text) override {
    if (onBox) onBox();
    boxes.push_back("info: " + (title + ": " + text).toStdString());
  }
  void critical(const QString& title, const QString& text) override {
    if (onBox) onBox();
    boxes.push_back("error: " + (title + ": " + text).toStdString());
  }

  bool offeringUndo(bool critical, const QString& title, const QString& text) override {
    if (onBox) onBox();
    boxes.push_back((critical ? "error: " : "info: ") + (title + ": " + text).toStdString() + " [Undo]");
    return std::exchange(pressUndo, false);
  }

  // Whether the next box that offers Undo has it pressed.
  bool pressUndo = false;
  // Runs as each box is shown.
  std::function<void()> onBox;
  std::vector<DialogKind> opened;
  std::vector<QString> startFolders;
  std::vector<std::string> boxes;

 private:
  std::deque<QString> answers_;
  std::function<void()> probe_;
};

}  // namespace qm::test

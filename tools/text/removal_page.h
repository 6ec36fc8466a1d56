#pragma once

#include "shell/page.h"

namespace qm {

// The text removal page: the file to edit, the new file's name, and the text to delete.
class Page4 : public Page {
  Q_OBJECT

 public:
  Page4(ShellContext& shell, QWidget* parent);

  void getPath() { source_->choose(); }
  void getDest() { chosen_->choose(); }

 private:
  ChooserRow* source_;
  ChooserRow* chosen_;
  EntryRow* text_;
};

}  // namespace qm

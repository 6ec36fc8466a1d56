#pragma once

#include "shell/page.h"

namespace qm {

// The keyword sort page: the folder to search, the new sub-folder's name, and the words.
class Page6 : public Page {
  Q_OBJECT

 public:
  Page6(ShellContext& shell, QWidget* parent);

  void getPath() { folder_->choose(); }

 private:
  ChooserRow* folder_;
  EntryRow* name_;
  EntryRow* terms_;
};

}  // namespace qm

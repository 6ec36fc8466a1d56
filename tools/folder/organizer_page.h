#pragma once

#include "shell/page.h"

namespace qm {

// The organizer page: the folder whose entries are sorted into category folders.
class Page3 : public Page {
  Q_OBJECT

 public:
  Page3(ShellContext& shell, QWidget* parent);

  void getPath() { folder_->choose(); }

 private:
  ChooserRow* folder_;
};

}  // namespace qm

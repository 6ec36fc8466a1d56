#pragma once

#include "shell/page.h"

namespace qm {

// The backup page: where to save, what to back up, and the backup folder's name.
class Page2 : public Page {
  Q_OBJECT

 public:
  Page2(ShellContext& shell, QWidget* parent);

  void getPath() { destination_->choose(); }
  void getFolder() { source_->choose(); }

 private:
  ChooserRow* destination_;
  ChooserRow* source_;
  EntryRow* name_;
};

}  // namespace qm

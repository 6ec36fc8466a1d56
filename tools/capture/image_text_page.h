#pragma once

#include "shell/page.h"

namespace qm {

// The image text extraction page: the folder of images to read.
class Page5 : public Page {
  Q_OBJECT

 public:
  Page5(ShellContext& shell, QWidget* parent);

  void getPath() { folder_->choose(); }

 private:
  ChooserRow* folder_;
};

}  // namespace qm

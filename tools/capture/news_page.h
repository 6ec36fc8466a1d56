#pragma once

#include "shell/page.h"

namespace qm {

// The news article page: where to save the article's text, and the article's address.
class htmlExtract : public Page {
  Q_OBJECT

 public:
  htmlExtract(ShellContext& shell, QWidget* parent);

  void getDest() { chosen_->choose(); }

 private:
  ChooserRow* chosen_;
  EntryRow* address_;
};

}  // namespace qm

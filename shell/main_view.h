#pragma once

#include <QFrame>
#include <QPushButton>
#include <vector>

#include "shell/page.h"
#include "shell/shell_context.h"

namespace qm {

// The page stack and its navigation. The six pages and the empty page container share one
// area above a black strip and two rows of navigation buttons. The container is created after
// the pages, so it hides them all until a navigation button raises its page.
class MainView : public QFrame {
  Q_OBJECT

 public:
  MainView(ShellContext& shell, QWidget* parent);

  // The pages in creation order: Page2, Page3, Page4, Page5, Page6, htmlExtract.
  const std::vector<Page*>& pages() const { return pages_; }

 private:
  struct Navigation {
    const char* caption;
    Page* page;
    int verticalPadding;
  };
  QFrame* makeButtonRow(const std::vector<Navigation>& buttons);
  // Keeps the page area at least as high as every page's rows and Run at their natural height,
  // and as wide as every chooser row, so that none of them is cut off.
  void keepPagesWhole();

  std::vector<Page*> pages_;
  QFrame* pageContainer_ = nullptr;
};

}  // namespace qm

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
  // Keeps the page area at least as large as every page at its natural size (its title, its
  // rows with their prompts and captions, its Run), so that no text of a page is cut off.
  void keepPagesWhole();

  std::vector<Page*> pages_;
  QFrame* pageContainer_ = nullptr;
};

}  // namespace qm

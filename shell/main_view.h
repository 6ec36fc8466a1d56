#pragma once

#include <QFrame>
#include <QPushButton>
#include <vector>

#include "shell/page.h"
#include "shell/shell_context.h"

namespace qm {

// The page stack and its navigation. The six pages and the empty page container share one
// area above a black strip and two rows of navigation buttons. The pages stack under the
// container, so it hides them all until a navigation button raises its page.
//
// The window first shows no page, so the pages are built only once it has been painted, from
// the event loop, or at once when something needs them earlier (pages(), a navigation button).
// Built, they stack and size the window as if they had been made first. In the focus chain
// they follow the navigation buttons instead of coming before them; the chain is a ring with
// nothing else in it that takes the focus, so Tab and Shift+Tab go round in the same order.
class MainView : public QFrame {
  Q_OBJECT

 public:
  MainView(ShellContext& shell, QWidget* parent);

  // The pages in creation order: Page2, Page3, Page4, Page5, Page6, htmlExtract. Builds them
  // when they are not built yet.
  const std::vector<Page*>& pages();

 Q_SIGNALS:
  // The pages have been built: the page area's minimum size now holds each of them whole.
  void pagesBuilt();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The pages in the order of pages().
  enum PageIndex { kBackup, kOrganizer, kRemoval, kImageText, kKeywordSort, kNews };
  struct Navigation {
    const char* caption;
    PageIndex page;
    int verticalPadding;
  };
  QFrame* makeButtonRow(const std::vector<Navigation>& buttons);
  void buildPages();
  // Keeps the page area at least as large as every page at its natural size (its title, its
  // rows with their prompts and captions, its Run), so that no text of a page is cut off.
  void keepPagesWhole();

  ShellContext& shell_;
  std::vector<Page*> pages_;
  QFrame* firstRow_ = nullptr;
  QFrame* pageContainer_ = nullptr;
  bool buildPosted_ = false;
};

}  // namespace qm

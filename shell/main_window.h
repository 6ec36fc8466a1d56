#pragma once

#include <QWidget>

#include "shell/banner.h"
#include "shell/main_view.h"
#include "shell/processing_bar.h"
#include "shell/shell_context.h"

namespace qm {

// The one window: MainView above the banner, processing_bar centred at the bottom; titled
// "Quillmore", 700 x 650, centred on its screen, and never smaller than the texts of its pages
// and its buttons (nor kept larger than 700 x 650). Making it puts FocusMarkStyle over the
// application's style. Its banner is empty until showBanner; the program shows the window only
// after that. Closing it marks the shell as closed, so a run still going on (inside a refresh)
// ends without touching it.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(DialogProvider& dialogs);

  // Puts image, kBannerWidth x kBannerHeight, into the banner.
  void showBanner(const QImage& image) { banner_->setImage(image); }

  ShellContext& shell() { return shell_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The window may be made smaller than at its start, but never so small that a text of a page,
  // a Run or a navigation button is cut off; nor is it ever kept larger than at its start.
  void keepContentsWhole();

  processing_bar* bar_;
  ShellContext shell_;
  Banner* banner_;
};

}  // namespace qm

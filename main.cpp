// quillmore: the desktop program. Reads the banner "logo.jpg" (from the working directory when
// it is there, else from the program's data folder), opens the window and runs until the user
// closes it.
#include <QApplication>
#include <QFontDatabase>
#include <exception>
#include <future>
#include <string>

#include "platform/os/console.h"
#include "platform/os/font_config.h"
#include "platform/os/work_beside.h"
#include "shell/banner.h"
#include "shell/banner_reader.h"
#include "shell/main_window.h"
#include "shell/qt_dialogs.h"

int main(int argc, char** argv) {
  try {
    qm::openClosedStandardStreams();
  } catch (const std::exception& failure) {
    try {
      qm::writeAll(qm::kStderr, std::string("quillmore: ") + failure.what() + "\n");
    } catch (const std::exception&) {
      // The error stream is closed too; the status is all that is left to tell.
    }
    return 1;
  }
  // A closed console (stdout piped to a program that has ended) fails a write, which a run
  // reports, instead of killing the program in the middle of a move.
  qm::ignoreBrokenPipes();
  // The banner is read by a program of its own while the toolkit starts and the window is
  // built. The window is shown only once the banner has been read, and never when it can't be.
  qm::BannerReader bannerReader("logo.jpg");
  // The font configuration, which the window's first text needs, loads while the toolkit
  // connects to the display.
  std::future<void> fontConfig = qm::startBeside(qm::loadFontConfiguration);
  QApplication app(argc, argv);
  fontConfig.wait();
  // Qt lists every font once, before it matches the first font asked for, and guards the list
  // with a lock of its own: the list is made beside the window's building, which waits for it at
  // its first text as it would have waited for its making. It ends before QApplication.
  std::future<void> fontList = qm::startBeside([] { static_cast<void>(QFontDatabase::families()); });
  qm::QtDialogs dialogs;
  qm::MainWindow window(dialogs);
  try {
    window.showBanner(qm::toImage(bannerReader.pixels()));
  } catch (const std::exception& failure) {
    qm::writeAll(qm::kStderr, std::string("quillmore: cannot show the banner: ") + failure.what() + "\n");
    return 1;
  }
  dialogs.setParentWindow(&window);
  window.show();
  return app.exec();
}

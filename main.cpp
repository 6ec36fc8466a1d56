// quillmore: the desktop program. Reads the banner "logo.jpg" (from the working directory when
// it is there, else from the program's data folder), opens the window and runs until the user
// closes it.
#include <QApplication>
#include <exception>
#include <string>

#include "platform/imaging/image.h"
#include "platform/os/console.h"
#include "platform/os/shipped_file.h"
#include "shell/banner.h"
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
  QApplication app(argc, argv);
  QImage banner;
  try {
    banner = qm::toImage(qm::readScaledRgb(qm::shippedFile("logo.jpg"), 700, 111));
  } catch (const std::exception& failure) {
    qm::writeAll(qm::kStderr, std::string("quillmore: cannot show the banner: ") + failure.what() + "\n");
    return 1;
  }
  qm::QtDialogs dialogs;
  qm::MainWindow window(dialogs, banner);
  dialogs.setParentWindow(&window);
  window.show();
  return app.exec();
}

// The window start-up peer: the least a Qt Widgets program does to show a window of
// quillmore's size, 700 x 650, titled "gui_startup_peer". bench/gui_startup_bench.sh times it
// against quillmore.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("gui_startup_peer");
  window.resize(700, 650);
  window.show();
  return app.exec();
}

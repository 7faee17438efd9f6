// hhlab-gui: the desktop workbench. The main window is the program: closing
// it (or the approximation window in front of it) ends it.
#include <QApplication>
#include <QStyleFactory>

#include "ui/approx_window.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("hhlab");
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  hhlab::ui::MainWindow window;
  window.show();
  // The approximation window is the front page; the main window waits out of sight.
  window.Approximation()->ShowInFront();
  return QApplication::exec();
}

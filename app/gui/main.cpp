// hhlab-gui: the desktop workbench. The main window is the program: closing
// it ends it.
#include <QApplication>
#include <QStyleFactory>

#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("hhlab");
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  hhlab::ui::MainWindow window;
  window.show();
  return QApplication::exec();
}

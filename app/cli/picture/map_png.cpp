// hhlab map --png: the map window's bubble chart drawn without a display, on
// Qt's offscreen platform.
#include <QApplication>

#include "../map_picture_writer.h"
#include "ui/map_picture.h"

namespace hhlab::cli {

void WriteMapPng(const USMapSettings& m, const USMap& map, const std::string& path) {
  // A picture needs no screen: never the user's display, nothing shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "hhlab";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  ui::WriteMapPicture(m, map, path);
}

}  // namespace hhlab::cli

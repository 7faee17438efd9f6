// hhlab map --png: the map window's bubble chart drawn without a display, on
// Qt's offscreen platform.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <unistd.h>

#include "../map_picture_writer.h"
#include "ui/map_picture.h"

namespace hhlab::cli {

void WriteMapPng(const USMapSettings& m, const USMap& map, const std::string& path) {
  // A picture needs no screen: never the user's display, nothing shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform wants a private runtime folder; without a
  // session (a batch job, a container) one in the temporary folder does.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString dir = QDir::tempPath() + "/hhlab-runtime-" + QString::number(getuid());
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
  }
  static int argc = 1;
  static char name[] = "hhlab";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  ui::WriteMapPicture(m, map, path);
}

}  // namespace hhlab::cli

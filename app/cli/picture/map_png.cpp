// hhlab map --png: the map window's bubble chart drawn without a display, on
// Qt's offscreen platform. Built as a module of its own that the command line
// opens only when a picture is asked for (picture/map_png_module.cpp): the
// Qt libraries it pulls in would otherwise be loaded and relocated at the
// start of every hhlab command.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "../map_picture_module.h"
#include "core/error.h"
#include "ui/map_picture.h"

namespace {

void Draw(const hhlab::USMapSettings& m, const hhlab::USMap& map, const std::string& path) {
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
  hhlab::ui::WriteMapPicture(m, map, path);
}

void CopyMessage(const std::string& text, char* message, size_t size) {
  if (size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(message, text.data(), n);
  message[n] = '\0';
}

}  // namespace

// Errors do not cross the module's edge as exceptions: the kind and the
// message come back as values and the command line throws them again.
extern "C" int hhlab_write_map_png(const hhlab::USMapSettings* m, const hhlab::USMap* map, const char* path,
                                   char* message, size_t size) {
  try {
    Draw(*m, *map, path);
    return hhlab::cli::kPictureDrawn;
  } catch (const hhlab::Error& e) {
    CopyMessage(e.message(), message, size);
    return e.kind() == hhlab::ErrorKind::IO ? hhlab::cli::kPictureIOError : hhlab::cli::kPictureInputError;
  } catch (const std::exception& e) {
    CopyMessage(e.what(), message, size);
    return hhlab::cli::kPictureIOError;
  }
}

// The "Recent files" submenu: the last eight parameter files opened, newest
// first, kept in the user's settings (QSettings) across sessions.
#pragma once

#include <QObject>
#include <QStringList>

class QMenu;

namespace hhlab::ui {

class RecentFiles : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxFiles = 8;

  RecentFiles(QMenu* menu, QObject* parent = nullptr);
  // A file opened: to the top of the list (once).
  void Add(const QString& path);
  QStringList Files() const { return files_; }

 signals:
  void Chosen(const QString& path);

 private:
  void Rebuild();

  QMenu* menu_;
  QStringList files_;
};

}  // namespace hhlab::ui

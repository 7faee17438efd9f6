#include "ui/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace hhlab::ui {

namespace {
constexpr const char* kKey = "recentFiles";
constexpr int kNameChars = 48;  // width of the longest name shown, in average characters
}

RecentFiles::RecentFiles(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) {
  files_ = QSettings(QSettings::defaultFormat(), QSettings::UserScope, "hhlab", "hhlab").value(kKey).toStringList();
  while (files_.size() > kMaxFiles) files_.removeLast();
  Rebuild();
}

void RecentFiles::Add(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  files_.removeAll(full);
  files_.prepend(full);
  while (files_.size() > kMaxFiles) files_.removeLast();
  QSettings(QSettings::defaultFormat(), QSettings::UserScope, "hhlab", "hhlab").setValue(kKey, files_);
  Rebuild();
}

void RecentFiles::Rebuild() {
  menu_->clear();
  int n = 0;
  for (const QString& f : files_) {
    // The name, numbered for the keyboard; the folder in the tooltip. A
    // long name loses its middle: its start and its extension stay, and the
    // menu keeps the width of a usual one.
    const QString name = menu_->fontMetrics().elidedText(QFileInfo(f).fileName(), Qt::ElideMiddle,
                                                         menu_->fontMetrics().averageCharWidth() * kNameChars);
    QAction* a = menu_->addAction(QString("&%1 %2").arg(++n).arg(name));
    a->setObjectName(f);
    a->setToolTip(QDir::toNativeSeparators(f));
    connect(a, &QAction::triggered, this, [this, f] { emit Chosen(f); });
  }
  menu_->setToolTipsVisible(true);
  menu_->setEnabled(!files_.isEmpty());
}

}  // namespace hhlab::ui

/*
 * Finds the user guide Markdown file and shows it in a dialog. GuideFile tries a list of folders
 * in order and returns the first that holds the file. The dialog loads that file, or writes a hint
 * about HHLAB_DOCS when none is found. Loaded reports which of the two happened.
 */
#include "ui/user_guide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace hhlab::ui {

namespace {
constexpr const char* kGuideName = "user-guide.md";
}

QString UserGuide::GuideFile() {
  QStringList folders;
  // An empty or unset variable is skipped rather than searched as the current folder.
  if (!qEnvironmentVariableIsEmpty("HHLAB_DOCS")) folders << qEnvironmentVariable("HHLAB_DOCS");
  folders << QCoreApplication::applicationDirPath() + "/../share/doc/hhlab";
  // The build supplies HHLAB_DOCS_DIR, and it is tried last.
  folders << QStringLiteral(HHLAB_DOCS_DIR);
  for (const QString& f : folders) {
    const QFileInfo file(QDir(f), kGuideName);
    // isFile rejects a folder that happens to carry the guide's name.
    if (file.isFile()) return file.absoluteFilePath();
  }
  return QString();
}

UserGuide::UserGuide(QWidget* parent) : QDialog(parent) {
  setObjectName("userGuide");
  setWindowTitle("hhlab user guide");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  browser_ = new QTextBrowser;
  browser_->setOpenExternalLinks(true);
  layout->addWidget(browser_);
  const QString file = GuideFile();
  if (file.isEmpty()) {
    browser_->setPlainText(QString("The user guide (%1) was not found. Set HHLAB_DOCS to the docs folder of hhlab.")
                               .arg(kGuideName));
  } else {
    // The screenshots are found beside the guide.
    browser_->setSearchPaths({QFileInfo(file).absolutePath()});
    // The explicit MarkdownResource type makes the file render as Markdown.
    browser_->setSource(QUrl::fromLocalFile(file), QTextDocument::MarkdownResource);
  }
  resize(820, 700);
}

// The not-found branch sets plain text without a source, so it reads as not loaded.
bool UserGuide::Loaded() const { return !browser_->source().isEmpty(); }

}  // namespace hhlab::ui

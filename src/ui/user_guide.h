// The user guide shipped in docs/ (Markdown with a screenshot of each
// window), shown in a window of its own from the Help menu.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace hhlab::ui {

class UserGuide : public QDialog {
  Q_OBJECT

 public:
  explicit UserGuide(QWidget* parent = nullptr);
  // The guide's file: $HHLAB_DOCS, the installed share/doc/hhlab beside the
  // program, or the docs/ folder of the source tree it was built from;
  // empty when none holds it.
  static QString GuideFile();
  bool Loaded() const;
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
};

}  // namespace hhlab::ui

// A one-line label that never asks its layout for more width than it gets:
// text too long for its place (an absolute sample path, an error naming a
// file) is drawn with an ellipsis at its start, so that the end (the file
// name) stays readable, and the whole text is its tooltip.
#pragma once

#include <QLabel>

namespace hhlab::ui {

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

  // The full text (text() returns it) and the tooltip.
  void SetFullText(const QString& text);
  // What is drawn in the present width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace hhlab::ui

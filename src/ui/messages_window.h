// "Form11: for messages": one text area for the messages of the analyses.
#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace hhlab::ui {

class MessagesWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MessagesWindow(QWidget* parent = nullptr);

  // Appends lines and shows the window.
  void Append(const QString& lines);
  void Clear();
  QString Text() const;

 private:
  QPlainTextEdit* text_;
};

}  // namespace hhlab::ui

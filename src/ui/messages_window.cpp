/*
 * A read-only text window for analysis messages that shows itself on each Append. At most 100000
 * blocks are kept; the text edit drops the oldest first.
 */
#include "ui/messages_window.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace hhlab::ui {

MessagesWindow::MessagesWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form11");
  setWindowTitle("Form11: for messages");
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setMaximumBlockCount(100000);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(text_);
  resize(480, 300);
}

void MessagesWindow::Append(const QString& lines) {
  text_->appendPlainText(lines);
  if (!isVisible()) show();
}

void MessagesWindow::Clear() { text_->clear(); }

QString MessagesWindow::Text() const { return text_->toPlainText(); }

}  // namespace hhlab::ui

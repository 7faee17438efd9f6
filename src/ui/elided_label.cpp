#include "ui/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace hhlab::ui {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  // The layout gives the label what is left over; it neither widens nor
  // holds open the column it sits in.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  SetFullText(text);
}

void ElidedLabel::SetFullText(const QString& text) {
  setText(text);
  setToolTip(text);
  update();
}

QString ElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideLeft, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                        palette(), isEnabled(), ShownText(), foregroundRole());
}

}  // namespace hhlab::ui

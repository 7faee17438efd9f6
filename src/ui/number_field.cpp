/*
 * A spin box that reports user changes through Edited with its object name, while Show and
 * SetLimits change it silently by blocking signals. With keyboard tracking off, valueChanged waits
 * for Enter or a loss of focus instead of firing on each keystroke.
 */
#include "ui/number_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace hhlab::ui {

NumberField::NumberField(const QString& name, int decimals, double increment, QWidget* parent)
    : QDoubleSpinBox(parent) {
  setObjectName(name);
  setDecimals(decimals);
  setSingleStep(increment);
  SetLimits(-1e9, 1e9);
  setKeyboardTracking(false);
  setAccelerated(true);
  setAlignment(Qt::AlignRight);
  setMinimumWidth(90);
  // Double clicks land on the inner line edit, not on the spin box, so the filter watches that
  // editor.
  lineEdit()->installEventFilter(this);
  connect(this, &QDoubleSpinBox::valueChanged, this, [this](double v) { emit Edited(objectName(), v); });
}

void NumberField::Show(double value) {
  const QSignalBlocker block(this);
  setValue(value);
}

void NumberField::SetLimits(double min, double max) {
  const QSignalBlocker block(this);
  setRange(min, max);
}

bool NumberField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
    emit DoubleClicked(objectName());
    // Returning true consumes the double click, so the editor does not also handle it.
    return true;
  }
  return QDoubleSpinBox::eventFilter(watched, event);
}

}  // namespace hhlab::ui

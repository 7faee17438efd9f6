// A numeric field of the windows: a spin box bound to one parameter name of
// the parameter table, with its number of decimals and increment. It reports
// a value when the user has finished typing it (Enter or leaving the field)
// or stepped it, never while the text is half typed, and a double click.
#pragma once

#include <QDoubleSpinBox>
#include <QString>

namespace hhlab::ui {

class NumberField : public QDoubleSpinBox {
  Q_OBJECT

 public:
  // `name` is the parameter's name in the table (also the object name).
  NumberField(const QString& name, int decimals, double increment, QWidget* parent = nullptr);

  QString name() const { return objectName(); }
  // The text editor inside (for tests that type into the field).
  QLineEdit* Editor() const { return lineEdit(); }
  // Shows a value without reporting it.
  void Show(double value);
  // The range the field accepts, set without reporting a clamped value.
  void SetLimits(double min, double max);

 signals:
  void Edited(const QString& name, double value);
  void DoubleClicked(const QString& name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace hhlab::ui

#include "ui/axis_ticks.h"

#include <QCategoryAxis>
#include <QFont>
#include <QStringList>
#include <vector>

#include "core/number_text.h"
#include <algorithm>
#include <cmath>

namespace hhlab::ui {

double NiceStep(double rough) {
  if (!(rough > 0) || !std::isfinite(rough)) return 0;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double f = rough / power;
  return (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * power;
}

QValueAxis* NewTickedAxis(const QString& title) {
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setTitleText(title);
  QFont f = axis->labelsFont();
  f.setPointSizeF(f.pointSizeF() * 0.85);
  axis->setLabelsFont(f);
  axis->setTitleFont(f);
  SetTicks(axis, 0, 1, 0.2);
  return axis;
}

QString TickLabel(double value, double step) {
  // A tick within rounding of 0 is 0, and prints without a sign.
  if (std::abs(value) < step * 1e-6) value = 0;
  if (step < 1e-6 || std::abs(value) >= 1e9) return QString::fromStdString(FormatExp(value, 9)).trimmed();
  const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
  return QString::fromStdString(FormatFixed(value, 0, decimals));
}

void SetTicks(QValueAxis* axis, double lo, double hi, double step) {
  if (!axis || !(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) return;
  auto* ticked = qobject_cast<QCategoryAxis*>(axis);
  if (!ticked || !(step > 0) || (hi - lo) / step > 100) {
    if (axis->min() != lo || axis->max() != hi) axis->setRange(lo, hi);
    return;
  }
  // Ticks are counted in whole steps from 0; a step below the resolution of
  // the values (a range flat up to rounding) would count the same tick
  // forever.
  const double first = std::ceil(lo / step - 1e-9), last = std::floor(hi / step + 1e-9);
  if (!(std::max(std::abs(first), std::abs(last)) < 0x1p52)) {
    if (axis->min() != lo || axis->max() != hi) axis->setRange(lo, hi);
    return;
  }
  QStringList labels;
  std::vector<double> at;
  for (double k = first; k <= last; ++k) {
    at.push_back(k * step);
    labels << TickLabel(k * step, step);
  }
  // Every change re-lays out the chart: the labels only when they change.
  if (ticked->categoriesLabels() != labels || ticked->min() != lo || ticked->max() != hi) {
    for (const QString& old : ticked->categoriesLabels()) ticked->remove(old);
    ticked->setStartValue(lo);
    ticked->setRange(lo, hi);
    for (size_t i = 0; i < at.size(); ++i) ticked->append(labels[static_cast<int>(i)], at[i]);
  }
}

void SetRoundedRange(QValueAxis* axis, double lo, double hi) {
  if (!(lo < hi)) return;
  SetTicks(axis, lo, hi, NiceStep((hi - lo) / 5));
}

}  // namespace hhlab::ui

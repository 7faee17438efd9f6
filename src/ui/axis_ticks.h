// Round tick intervals and their labels, shared by every chart: an axis
// shows ticks at 1, 2 or 5 times a power of ten, labelled with as many
// decimals as its interval needs. The labels are written here rather than
// by Qt: Qt sums the interval from the first tick, and a tick summed to
// -1e-17 would read "-0.0".
#pragma once

#include <QString>

class QValueAxis;

namespace hhlab::ui {

// A round tick interval near `rough`: 1, 2 or 5 times a power of ten (0 when
// `rough` is not a positive finite number).
double NiceStep(double rough);
// A value axis whose labels sit on round ticks (a QCategoryAxis, which is a
// QValueAxis), with the workbench's smaller font.
QValueAxis* NewTickedAxis(const QString& title);
// The label of the tick at `value` on an axis ticked every `step`.
QString TickLabel(double value, double step);
// Range [lo, hi] with labelled ticks at the multiples of `step` inside it.
void SetTicks(QValueAxis* axis, double lo, double hi, double step);
// Range [lo, hi] with about five round ticks.
void SetRoundedRange(QValueAxis* axis, double lo, double hi);

}  // namespace hhlab::ui

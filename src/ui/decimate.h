// Thinning of long curves for drawing: a chart a few hundred pixels wide
// cannot show more than two points per pixel column, and Qt Charts slows down
// with every point it holds.
#pragma once

#include <QList>
#include <QPointF>
#include <span>

namespace hhlab::ui {

// Points of a curve with non-decreasing x reduced to at most 2 x columns + 2:
// the first and the last point, and in each of `columns` equal slices of the
// x range the lowest and the highest point, in their original order. Spikes
// and other narrow extremes survive; a curve short enough is returned whole.
QList<QPointF> DecimateMinMax(std::span<const QPointF> points, int columns);

}  // namespace hhlab::ui

/*
 * Thins a curve for drawing by splitting its x span into equal columns and keeping, for each run
 * of points in one column, its lowest and highest point in their original order. The first and
 * last points are always kept, so 1000 monotone points with 100 columns shrink to about 202.
 */
#include "ui/decimate.h"

#include <algorithm>
#include <cmath>

namespace hhlab::ui {

QList<QPointF> DecimateMinMax(std::span<const QPointF> points, int columns) {
  const size_t n = points.size();
  columns = std::max(columns, 1);
  if (n <= 2 * static_cast<size_t>(columns) + 2) return QList<QPointF>(points.begin(), points.end());

  QList<QPointF> out;
  out.reserve(2 * columns + 2);
  const double x0 = points.front().x();
  const double span = points.back().x() - x0;
  // All points at one x (or x not increasing): one column.
  const double perColumn = span > 0 ? columns / span : 0;

  out.append(points.front());
  size_t lo = 1, hi = 1;
  long column = -1;
  auto flush = [&] {
    if (column < 0) return;
    if (lo == hi) {
      out.append(points[lo]);
    } else {
      // The smaller index first, so the two kept points stay in x order.
      out.append(points[std::min(lo, hi)]);
      out.append(points[std::max(lo, hi)]);
    }
  };
  for (size_t i = 1; i + 1 < n; ++i) {
    const double y = points[i].y();
    // With x0 = 0, span 10 and 5 columns, perColumn is 0.5 and x = 3.9 falls in column 1; a point
    // at the far end would give 5 and is clamped to 4.
    long c = static_cast<long>(std::floor((points[i].x() - x0) * perColumn));
    c = std::clamp(c, 0L, static_cast<long>(columns) - 1);
    if (c != column) {
      flush();
      column = c;
      lo = hi = i;
      continue;
    }
    // NaN compares false and so never displaces a finite extreme.
    if (y < points[lo].y()) lo = i;
    if (y > points[hi].y()) hi = i;
  }
  flush();
  out.append(points.back());
  return out;
}

}  // namespace hhlab::ui

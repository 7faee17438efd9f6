#include "ui/run_chart.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "ui/axis_ticks.h"
#include "ui/decimate.h"

namespace hhlab::ui {

namespace {

// Columns of the thinning when the chart is not laid out yet (or very narrow).
constexpr int kMinColumns = 200;

QValueAxis* MakeAxis(const QString& title) { return NewTickedAxis(title); }

}  // namespace

RunChart::RunChart(const QString& bottomTitle, const QString& leftTitle, QWidget* parent)
    : ChartView(parent) {
  QChart* c = chart();
  c->setMargins(QMargins(2, 2, 2, 2));
  c->layout()->setContentsMargins(0, 0, 0, 0);
  c->setBackgroundRoundness(0);
  c->legend()->setAlignment(Qt::AlignTop);
  QFont f = c->legend()->font();
  f.setPointSizeF(f.pointSizeF() * 0.85);
  c->legend()->setFont(f);
  bottom_.axis = MakeAxis(bottomTitle);
  left_.axis = MakeAxis(leftTitle);
  c->addAxis(bottom_.axis, Qt::AlignBottom);
  c->addAxis(left_.axis, Qt::AlignLeft);
  setRenderHint(QPainter::Antialiasing);
  setMinimumSize(240, 160);
}

RunChart::~RunChart() {
  // Series that never joined the chart are not the chart's to delete.
  for (auto& c : curves_)
    for (Segment& seg : c->segments)
      if (!seg.series->chart()) delete seg.series;
}

void RunChart::AddRightAxis(const QString& title) {
  if (right_.axis) return;
  right_.axis = MakeAxis(title);
  chart()->addAxis(right_.axis, Qt::AlignRight);
}

QLineSeries* RunChart::NewSeries(Curve& c, bool inLegend) {
  auto* s = new QLineSeries;
  s->setName(c.caption);
  // A cosmetic pen one pixel wide is drawn by the rasteriser's line
  // drawing; a wider one is stroked into polygons first, many times slower.
  QPen pen(c.colour);
  pen.setWidthF(1);
  pen.setCosmetic(true);
  s->setPen(pen);
  if (!inLegend) Attach(c, s, false);
  const QString caption = c.caption;
  connect(s, &QLineSeries::doubleClicked, this, [this, caption](const QPointF&) {
    if (Curve* curve = Find(caption)) {
      curve->userHidden = true;
      ApplyVisibility(*curve);
      emit CurveHidden(caption);
    }
  });
  return s;
}

void RunChart::ConnectMarkers(QLineSeries* s, const QString& caption, bool inLegend) {
  for (QLegendMarker* m : chart()->legend()->markers(s)) {
    if (!inLegend) {
      m->setVisible(false);
      continue;
    }
    // A click on the legend entry brings a hidden curve back (and hides it again).
    connect(m, &QLegendMarker::clicked, this, [this, caption] {
      if (Curve* curve = Find(caption)) {
        curve->userHidden = !curve->userHidden;
        ApplyVisibility(*curve);
      }
    });
  }
}

void RunChart::Attach(Curve& c, QLineSeries* s, bool inLegend) {
  // The series joins the chart before its axes are attached.
  chart()->addSeries(s);
  s->attachAxis(bottom_.axis);
  s->attachAxis(c.side == Side::Right && right_.axis ? right_.axis : left_.axis);
  ConnectMarkers(s, c.caption, inLegend);
}

void RunChart::AddSeries(const QString& caption, const QColor& colour, Side side) {
  if (HasSeries(caption)) return;
  auto c = std::make_unique<Curve>();
  c->caption = caption;
  c->colour = colour;
  c->side = side;
  c->segments.push_back(Segment{});
  // The curve's first series joins the chart (and its legend) with the
  // first point: a curve that never gets one has no legend entry.
  c->segments.front().series = NewSeries(*c, true);
  curves_.push_back(std::move(c));
}

RunChart::Curve* RunChart::Find(const QString& caption) {
  for (auto& c : curves_)
    if (c->caption == caption) return c.get();
  return nullptr;
}

const RunChart::Curve* RunChart::Find(const QString& caption) const {
  for (const auto& c : curves_)
    if (c->caption == caption) return c.get();
  return nullptr;
}

bool RunChart::HasSeries(const QString& caption) const { return Find(caption) != nullptr; }

void RunChart::ApplyVisibility(Curve& c) {
  const bool visible = c.active && !c.userHidden;
  for (size_t i = 0; i < c.segments.size(); ++i) {
    QLineSeries* s = c.segments[i].series;
    s->setVisible(visible);
    for (QLegendMarker* m : chart()->legend()->markers(s)) {
      // The legend keeps a hidden curve's entry (faded) so that a click can bring it back.
      m->setVisible(i == 0 && c.active);
      QColor label = m->labelBrush().color();
      label.setAlphaF(visible ? 1.0 : 0.4);
      m->setLabelBrush(label);
    }
  }
  dirty_ = true;
}

bool RunChart::HasPoints(const Curve& c) {
  for (const Segment& seg : c.segments)
    if (!seg.points.isEmpty()) return true;
  return false;
}

void RunChart::DropExtraSegments(Curve& c) {
  while (c.segments.size() > 1) {
    QLineSeries* s = c.segments.back().series;
    chart()->removeSeries(s);
    delete s;
    c.segments.pop_back();
  }
}

void RunChart::Append(const QString& caption, const std::vector<QPointF>& points) {
  Curve* c = Find(caption);
  if (!c || points.empty()) return;
  for (const QPointF& p : points) {
    // A value that is not finite cannot be drawn.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
    Segment* seg = &c->segments.back();
    if (!seg->points.isEmpty() && p.x() < seg->points.constLast().x()) {
      Segment next;
      next.series = NewSeries(*c, false);
      c->segments.push_back(std::move(next));
      seg = &c->segments.back();
      ApplyVisibility(*c);
    }
    if (seg->points.isEmpty()) {
      seg->xmin = seg->xmax = p.x();
      seg->ymin = seg->ymax = p.y();
    } else {
      seg->xmin = std::min(seg->xmin, p.x());
      seg->xmax = std::max(seg->xmax, p.x());
      seg->ymin = std::min(seg->ymin, p.y());
      seg->ymax = std::max(seg->ymax, p.y());
    }
    if (!seg->series->chart()) {
      Attach(*c, seg->series, true);
      ApplyVisibility(*c);
    }
    seg->points.append(p);
    seg->dirty = true;
  }
  dirty_ = true;
}

void RunChart::Clear(const QString& caption) {
  Curve* c = Find(caption);
  if (!c) return;
  DropExtraSegments(*c);
  Segment& first = c->segments.front();
  first.points.clear();
  first.series->clear();
  first.dirty = false;
  dirty_ = true;
}

void RunChart::ClearAll() {
  for (auto& c : curves_) Clear(c->caption);
}

void RunChart::SetActive(const QString& caption, bool active) {
  if (Curve* c = Find(caption)) {
    c->active = active;
    ApplyVisibility(*c);
  }
}

RunChart::AxisState* RunChart::AxisNamed(const QString& axis) {
  if (axis == "bottom") return &bottom_;
  if (axis == "left") return &left_;
  if (axis == "right" && right_.axis) return &right_;
  return nullptr;
}

const RunChart::AxisState* RunChart::AxisNamed(const QString& axis) const {
  return const_cast<RunChart*>(this)->AxisNamed(axis);
}

void RunChart::SetAxis(const QString& axis, double min, double max, const QString& title) {
  AxisState* a = AxisNamed(axis);
  if (!a) return;
  if (min <= max) {
    a->fixed = true;
    a->min = min;
    a->max = max;
  }
  if (!title.isEmpty()) a->axis->setTitleText(title);
  dirty_ = true;
}

void RunChart::FixLeftRange(double min, double max) { SetAxis("left", min, max, QString()); }

void RunChart::Refresh() {
  // A chart of a window not open, or in a chart box put away, keeps its
  // points and is drawn when it is shown: laying out its axes and curves
  // now would cost the run's drawing as much as a shown one.
  if (parentWidget() && !isVisible()) return;
  // The user's zoom or pan holds the axes until "Fit".
  if (dirty_ && UserView()) dirty_ = false;
  if (dirty_) {
    std::array<AxisTarget, 3> targets = AxisTargets();
    bool moved = false;
    for (const AxisTarget& tg : targets)
      moved = moved || (tg.axis && (tg.axis->min() != tg.lo || tg.axis->max() != tg.hi));
    // A new range re-lays out every curve as it is shown; curves about to be
    // replaced are emptied first so that they are laid out once, not twice.
    if (moved) {
      for (auto& c : curves_)
        for (Segment& seg : c->segments)
          if (seg.dirty) seg.series->clear();
    }
    for (const AxisTarget& tg : targets) Apply(tg);
    dirty_ = false;
  }
  FitMargins();
  // The lowest and the highest point of every two pixel columns of the plot
  // area: a line a pixel wide shows no more (and Qt Charts takes about a
  // microsecond per shown point to lay a curve out).
  const int columns = std::max(kMinColumns, static_cast<int>(chart()->plotArea().width() / 2));
  const double xlo = bottom_.axis->min(), xhi = bottom_.axis->max();
  for (auto& c : curves_) {
    for (Segment& seg : c->segments) {
      if (!seg.dirty) continue;
      std::span<const QPointF> all(seg.points.constData(), seg.points.size());
      if (UserView()) {
        // The points in view and one beyond each edge, so that the line
        // leaves the plot where the curve does.
        auto byX = [](const QPointF& p, double x) { return p.x() < x; };
        auto from = std::lower_bound(all.begin(), all.end(), xlo, byX);
        auto to = std::lower_bound(from, all.end(), xhi, byX);
        if (from != all.begin()) --from;
        if (to != all.end()) ++to;
        all = all.subspan(static_cast<size_t>(from - all.begin()), static_cast<size_t>(to - from));
      }
      seg.series->replace(DecimateMinMax(all, columns));
      seg.dirty = false;
    }
  }
}

void RunChart::showEvent(QShowEvent* event) {
  ChartView::showEvent(event);
  Refresh();
}

void RunChart::AutoRange() {
  dirty_ = true;
  Refresh();
}

void RunChart::OnViewChanged() {
  for (auto& c : curves_)
    for (Segment& seg : c->segments) seg.dirty = !seg.points.isEmpty() || seg.series->count() > 0;
  Refresh();
}

std::vector<ChartView::ExportedSeries> RunChart::ExportedData() const {
  std::vector<ExportedSeries> out;
  for (const auto& c : curves_) {
    if (!c->active || c->userHidden || !HasPoints(*c)) continue;
    const QValueAxis* axis = c->side == Side::Right && right_.axis ? right_.axis : left_.axis;
    const QString unit = axis->titleText();
    out.push_back({c->caption.trimmed() + (unit.isEmpty() ? QString() : " [" + unit + "]"), Points(c->caption)});
  }
  return out;
}

std::array<RunChart::AxisTarget, 3> RunChart::AxisTargets() const {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double xmin = kInf, xmax = -kInf;
  double ymin[2] = {kInf, kInf}, ymax[2] = {-kInf, -kInf};
  for (const auto& c : curves_) {
    if (!c->active || c->userHidden) continue;
    const int side = c->side == Side::Right && right_.axis ? 1 : 0;
    for (const Segment& seg : c->segments) {
      if (seg.points.isEmpty()) continue;
      xmin = std::min(xmin, seg.xmin);
      xmax = std::max(xmax, seg.xmax);
      ymin[side] = std::min(ymin[side], seg.ymin);
      ymax[side] = std::max(ymax[side], seg.ymax);
    }
  }
  return {Target(bottom_, xmin, xmax, false), Target(left_, ymin[0], ymax[0], true),
          Target(right_, ymin[1], ymax[1], true)};
}

RunChart::AxisTarget RunChart::Target(const AxisState& a, double lo, double hi, bool pad) {
  AxisTarget t;
  if (!a.axis) return t;
  if (a.fixed) {
    // A fixed range grows to hold a curve that leaves it rather than cut
    // the curve off unseen.
    const bool data = lo <= hi;
    lo = data ? std::min(lo, a.min) : a.min;
    hi = data ? std::max(hi, a.max) : a.max;
  } else {
    if (!(lo <= hi)) return t;  // no data: keep the range
    if (hi - lo <= 1e-9 * std::max(std::abs(lo), std::abs(hi))) {
      // One point (or a curve flat up to rounding): a range a tenth of its
      // value each way, or one unit when the value is 0.
      const double mid = lo + (hi - lo) / 2;
      const double margin = mid != 0 ? std::abs(mid) * 0.1 : 1.0;
      lo = mid - margin, hi = mid + margin;
    } else if (pad) {
      const double margin = (hi - lo) * 0.05;
      lo -= margin, hi += margin;
    }
  }
  // Ticks at round multiples (1, 2 or 5 x 10^k) of about a fifth of the range.
  t.step = NiceStep((hi - lo) / 5);
  // Value axes end on a tick; the time axis ends where the run does.
  if (!a.fixed && pad && t.step > 0) {
    lo = std::floor(lo / t.step) * t.step;
    hi = std::ceil(hi / t.step) * t.step;
  }
  t.axis = a.axis;
  t.lo = lo + 0.0;  // never -0: its tick would read "-0.0"
  t.hi = hi + 0.0;
  return t;
}

void RunChart::Apply(const AxisTarget& t) {
  if (t.axis) SetTicks(t.axis, t.lo, t.hi, t.step);
}

int RunChart::PointCount(const QString& caption) const {
  const Curve* c = Find(caption);
  if (!c) return 0;
  int n = 0;
  for (const Segment& seg : c->segments) n += seg.points.size();
  return n;
}

QList<QPointF> RunChart::Points(const QString& caption) const {
  QList<QPointF> all;
  if (const Curve* c = Find(caption))
    for (const Segment& seg : c->segments) all += seg.points;
  return all;
}

int RunChart::ShownPointCount(const QString& caption) const {
  const Curve* c = Find(caption);
  if (!c) return 0;
  int n = 0;
  for (const Segment& seg : c->segments) n += seg.series->count();
  return n;
}

bool RunChart::IsCurveVisible(const QString& caption) const {
  const Curve* c = Find(caption);
  return c && c->active && !c->userHidden;
}

QString RunChart::AxisTitle(const QString& axis) const {
  const AxisState* a = AxisNamed(axis);
  return a ? a->axis->titleText() : QString();
}

QPair<double, double> RunChart::AxisRange(const QString& axis) const {
  const AxisState* a = AxisNamed(axis);
  if (!a) return {0, 0};
  return {a->axis->min(), a->axis->max()};
}

QStringList RunChart::Captions() const {
  QStringList list;
  for (const auto& c : curves_) list << c->caption;
  return list;
}

}  // namespace hhlab::ui

/*
 * A chart view with its own mouse handling: a left drag in the plot zooms to the dragged
 * rectangle, a middle or Ctrl-left drag pans, the wheel zooms about the cursor, and hovering reads
 * out the nearest curve point. Every zoom and pan turns pixel spans into axis values in ShowSpans,
 * gives each value axis round ticks through SetRoundedRange and enters the user view, which shows
 * the Fit button; FitToData leaves it through AutoRange. Drag state lives in drag_, dragStart_ and
 * dragLast_ and ends in EndDrag, which each path that may lose the release calls. The context menu
 * saves PNG, SVG or CSV through QSaveFile, so a failed write leaves an existing file in place, and
 * shows the IOError in a message box.
 */
#include "ui/chart_view.h"

#include <QAbstractSeries>
#include <QApplication>
#include <QBrush>
#include <QCategoryAxis>
#include <QChart>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsEllipseItem>
#include <QGraphicsSimpleTextItem>
#include <QImageWriter>
#include <QLegend>
#include <QLegendMarker>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QRubberBand>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QToolButton>
#include <QValueAxis>
#include <QWheelEvent>
#include <QXYSeries>
#include <algorithm>
#include <cmath>
#include <string>

#include "core/error.h"
#include "core/number_text.h"
#include "ui/axis_ticks.h"

namespace hhlab::ui {

namespace {

// How near (pixels) a point must be to the cursor to be read out, and how
// far a drag must go to be a zoom rather than a click.
constexpr double kReadoutRadius = 12;
constexpr int kMinDrag = 5;
// Pixels a margin may be wider than its labels need before it shrinks.
constexpr int kMarginSlack = 12;

// Six significant digits, so the readout stays short whatever the scale.
QString Num(double v) { return QString::number(v, 'g', 6); }

// A CSV field: quoted when it holds a separator, a quote or edge spaces.
std::string CsvField(const QString& text) {
  const std::string s = text.toStdString();
  // Example: a,b is written as "a,b", and a"b as "a""b" with its quote doubled.
  if (s.find_first_of(",\"\n") == std::string::npos && (s.empty() || (s.front() != ' ' && s.back() != ' ')))
    return s;
  std::string quoted = "\"";
  for (char c : s) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// QSaveFile replaces the target only on a successful commit; a failure is reported with the native
// path and Qt's error text.
void Commit(QSaveFile& file) {
  if (!file.commit())
    throw IOError("cannot write " + QDir::toNativeSeparators(file.fileName()).toStdString() + ": " +
                  file.errorString().toStdString());
}

void Open(QSaveFile& file) {
  if (!file.open(QIODevice::WriteOnly))
    throw IOError("cannot write " + QDir::toNativeSeparators(file.fileName()).toStdString() + ": " +
                  file.errorString().toStdString());
}

}  // namespace

ChartView::ChartView(QWidget* parent) : QChartView(new QChart, parent) {
  // Move events must arrive with no button held, or the hover readout would never update.
  setMouseTracking(true);
  setRubberBand(QChartView::NoRubberBand);  // our own: Qt's would zoom without round ticks
  band_ = new QRubberBand(QRubberBand::Rectangle, viewport());  // in the coordinates of the mouse events
  fitButton_ = new QToolButton(this);
  fitButton_->setObjectName("Fit");
  fitButton_->setText("Fit");
  fitButton_->setToolTip("Fit the axes to the data again (or double-click the background)");
  fitButton_->setAutoRaise(true);
  // Shown only once the user has zoomed or panned.
  fitButton_->hide();
  connect(fitButton_, &QToolButton::clicked, this, &ChartView::FitToData);

  // A child of the chart, so it is placed in chart coordinates like the plot area; z 100 keeps
  // text and marker above every series.
  readout_ = new QGraphicsSimpleTextItem(chart());
  readout_->setZValue(100);
  QFont f = readout_->font();
  f.setPointSizeF(f.pointSizeF() * 0.85);
  readout_->setFont(f);
  // A 6-pixel circle centred on its position, which is set to the read point.
  marker_ = new QGraphicsEllipseItem(-3, -3, 6, 6, chart());
  marker_->setZValue(100);
  marker_->setPen(QPen(Qt::black, 1));
  marker_->setBrush(Qt::NoBrush);
  HideReadout();
}

ChartView::~ChartView() = default;

// View pixels to scene to the chart item's coordinates, the ones plotArea and the readout use.
QPointF ChartView::ToChart(QPointF viewPos) const {
  return chart()->mapFromScene(mapToScene(viewPos.toPoint()));
}

// Arguments are pixel edges in chart coordinates. Example: plot area from x 50, 400 wide, axis 0
// to 10; x0 = 150 and x1 = 250 give 2.5 to 5. Vertical values count up from the area's bottom, as
// pixel y grows downward.
void ChartView::ShowSpans(double x0, double x1, double yBottom, double yTop) {
  const QRectF area = chart()->plotArea();
  // No plot area yet (never laid out): no axis changes.
  if (area.width() <= 0 || area.height() <= 0) return;
  for (QAbstractAxis* a : chart()->axes()) {
    auto* axis = qobject_cast<QValueAxis*>(a);
    if (!axis) continue;
    const double min = axis->min(), span = axis->max() - axis->min();
    double lo, hi;
    if (axis->orientation() == Qt::Horizontal) {
      lo = min + (x0 - area.left()) / area.width() * span;
      hi = min + (x1 - area.left()) / area.width() * span;
    } else {
      lo = min + (area.bottom() - yBottom) / area.height() * span;
      hi = min + (area.bottom() - yTop) / area.height() * span;
    }
    if (lo > hi) std::swap(lo, hi);
    // Not below what a double can tell apart at these values.
    if (!(hi - lo > 1e-12 * std::max({std::abs(lo), std::abs(hi), 1e-300}))) continue;
    SetRoundedRange(axis, lo, hi);
  }
  // Entered even when every axis was skipped as too narrow.
  EnterUserView();
}

// Marks the view as the user's; OnViewChanged runs before ViewChanged is emitted.
void ChartView::EnterUserView() {
  userView_ = true;
  PlaceFitButton();
  fitButton_->show();
  OnViewChanged();
  emit ViewChanged();
}

void ChartView::ZoomBy(double factor, QPointF around) {
  // Zero, negative or NaN factors are ignored.
  if (!(factor > 0)) return;
  const QRectF area = chart()->plotArea();
  const QPointF c = ToChart(around);
  // Each plot-area edge moves toward the cursor by the factor. Example: factor 0.8 with the cursor
  // at the centre of a 400-pixel area shows the 320 pixels around it.
  ShowSpans(c.x() + (area.left() - c.x()) * factor, c.x() + (area.right() - c.x()) * factor,
            c.y() + (area.bottom() - c.y()) * factor, c.y() + (area.top() - c.y()) * factor);
}

void ChartView::ZoomToRect(const QRectF& rect) {
  // The rectangle is in view pixels and may have been dragged in any direction; normalizing puts
  // its bottom in the bottom argument.
  const QRectF r = QRectF(ToChart(rect.topLeft()), ToChart(rect.bottomRight())).normalized();
  ShowSpans(r.left(), r.right(), r.bottom(), r.top());
}

void ChartView::PanBy(QPointF pixels) {
  // The spans shift against the drag: a 10-pixel drag to the right shows values from 10 pixels
  // further left, so the curves follow the mouse.
  const QRectF area = chart()->plotArea();
  ShowSpans(area.left() - pixels.x(), area.right() - pixels.x(), area.bottom() - pixels.y(),
            area.top() - pixels.y());
}

void ChartView::FitToData() {
  userView_ = false;
  fitButton_->hide();
  // AutoRange runs before OnViewChanged and the signal, so both see the fitted ranges.
  AutoRange();
  OnViewChanged();
  emit ViewChanged();
}

// Pixel positions are computed from each series' own value axes by a linear scale. A negative
// distance in the result means no point was found.
ChartView::Nearest ChartView::NearestPoint(QPointF viewPos) const {
  Nearest best;
  const QPointF at = ToChart(viewPos);
  const QRectF area = chart()->plotArea();
  for (QAbstractSeries* s : chart()->series()) {
    auto* xy = qobject_cast<QXYSeries*>(s);
    // Hidden or empty series, series without both a horizontal and a vertical value axis, and axes
    // with an empty range cannot be read out.
    if (!xy || !xy->isVisible() || xy->count() == 0) continue;
    QValueAxis *xAxis = nullptr, *yAxis = nullptr;
    for (QAbstractAxis* a : xy->attachedAxes()) {
      if (auto* v = qobject_cast<QValueAxis*>(a)) (v->orientation() == Qt::Horizontal ? xAxis : yAxis) = v;
    }
    if (!xAxis || !yAxis || xAxis->max() <= xAxis->min() || yAxis->max() <= yAxis->min()) continue;
    const double sx = area.width() / (xAxis->max() - xAxis->min());
    const double sy = area.height() / (yAxis->max() - yAxis->min());
    const QList<QPointF> points = xy->points();
    for (const QPointF& p : points) {
      const double px = area.left() + (p.x() - xAxis->min()) * sx;
      const double py = area.bottom() - (p.y() - yAxis->min()) * sy;
      // Points more than a pixel outside the plot are not drawn, so they are not read out.
      if (!area.adjusted(-1, -1, 1, 1).contains(px, py)) continue;
      const double d = std::hypot(px - at.x(), py - at.y());
      if (best.distance < 0 || d < best.distance) {
        best.distance = d;
        best.caption = xy->name().trimmed();
        best.xUnit = xAxis->titleText();
        best.yUnit = yAxis->titleText();
        best.value = p;
        best.pos = QPointF(px, py);
      }
    }
  }
  return best;
}

QString ChartView::ReadoutAt(QPointF viewPos) {
  const Nearest n = NearestPoint(viewPos);
  if (n.distance < 0 || n.distance > kReadoutRadius) {
    HideReadout();
    return QString();
  }
  // Example: caption V, point (1.5, -65) on axes titled t, ms and V, mV gives "V: 1.5 t, ms, -65
  // V, mV"; each unit is the axis' whole title.
  const QString text = (n.caption.isEmpty() ? QString() : n.caption + ": ") + Num(n.value.x()) + " " + n.xUnit +
                       ", " + Num(n.value.y()) + " " + n.yUnit;
  readout_->setText(text);
  // Beside the point, inside the plot.
  const QRectF area = chart()->plotArea();
  const QRectF box = readout_->boundingRect();
  // Above and right of the point, moved to its left past the right edge and below it past the top,
  // and never left of the plot.
  double x = n.pos.x() + 8, y = n.pos.y() - box.height() - 4;
  if (x + box.width() > area.right()) x = n.pos.x() - 8 - box.width();
  if (y < area.top()) y = n.pos.y() + 6;
  readout_->setPos(std::max(area.left(), x), y);
  marker_->setPos(n.pos);
  readout_->show();
  marker_->show();
  return text;
}

// Empty while the readout is hidden.
QString ChartView::Readout() const { return readout_->isVisible() ? readout_->text() : QString(); }

void ChartView::HideReadout() {
  readout_->hide();
  marker_->hide();
}

void ChartView::wheelEvent(QWheelEvent* event) {
  // One wheel notch is 120; a forward notch zooms in by 0.8 and a backward one out by 1.25. A
  // purely horizontal wheel gives 0 and is passed on unhandled.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  ZoomBy(std::pow(0.8, steps), event->position());
  event->accept();
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const bool inPlot = chart()->plotArea().contains(ToChart(at));
  // Only presses inside the plot start a drag; a band starts at zero size under the cursor.
  if (inPlot && (event->button() == Qt::MiddleButton ||
                 (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)))) {
    drag_ = Drag::Pan;
    setCursor(Qt::ClosedHandCursor);
  } else if (inPlot && event->button() == Qt::LeftButton) {
    drag_ = Drag::Zoom;
    band_->setGeometry(QRect(at, QSize()));
  } else {
    drag_ = Drag::None;
  }
  // Recorded for every press, so a later move measures from here.
  dragStart_ = dragLast_ = at;
  // The legend's markers and the curves take their own clicks.
  QChartView::mousePressEvent(event);
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The button went up where this view did not see it (a menu or a dialog
  // took the release): the drag is over, and its band must not stay.
  const Qt::MouseButtons held = event->buttons() & (Qt::LeftButton | Qt::MiddleButton);
  if (drag_ != Drag::None && !held) EndDrag();
  if (drag_ == Drag::Pan) {
    HideReadout();
    PanBy(at - dragLast_);
    dragLast_ = at;
  } else if (drag_ == Drag::Zoom) {
    HideReadout();
    band_->setGeometry(QRect(dragStart_, at).normalized());
    // Shown only after 5 pixels of Manhattan distance, so a plain click shows no band.
    if ((at - dragStart_).manhattanLength() >= kMinDrag) band_->show();
  } else {
    // With no drag, the move updates or hides the hover readout.
    ReadoutAt(event->position());
  }
  QChartView::mouseMoveEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (drag_ == Drag::Zoom) {
    band_->hide();
    const QRect r = QRect(dragStart_, at).normalized();
    // Both sides must reach 5 pixels, so a click or a thin stroke does not zoom.
    if (r.width() >= kMinDrag && r.height() >= kMinDrag) ZoomToRect(r);
  }
  EndDrag();
  QChartView::mouseReleaseEvent(event);
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* event) {
  // On a curve, the double click is the curve's (a curve hides itself); on
  // the background it brings the data's ranges back.
  const Nearest n = NearestPoint(event->position());
  // Within 4 pixels of a point counts as on the curve.
  if (n.distance >= 0 && n.distance <= 4) {
    QChartView::mouseDoubleClickEvent(event);
    return;
  }
  FitToData();
  event->accept();
}

void ChartView::leaveEvent(QEvent* event) {
  // The readout must not stay after the mouse leaves the view.
  HideReadout();
  QChartView::leaveEvent(event);
}

void ChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  // Keeps the Fit button in the top-right corner after a resize.
  PlaceFitButton();
}

void ChartView::FitMargins(int markerSize) {
  QChart* c = chart();
  bool legend = false;
  // The legend counts only if at least one of its markers is visible.
  if (c->legend()->isVisible())
    for (QLegendMarker* m : c->legend()->markers()) legend = legend || m->isVisible();
  const QMargins now = c->margins();
  const QRectF plot = c->plotArea();
  bool rightAxis = false;
  // Half the marker size on the top and right keeps an edge marker whole; a visible legend already
  // gives room above.
  int top = legend ? 0 : (markerSize + 1) / 2, right = (markerSize + 1) / 2;
  for (QAbstractAxis* a : c->axes()) {
    if (a->alignment() == Qt::AlignRight) rightAxis = true;
    auto* ticked = qobject_cast<QCategoryAxis*>(a);
    if (!ticked || ticked->count() == 0 || !ticked->labelsVisible() || !(ticked->max() > ticked->min())) continue;
    // How far the last tick's label, centred on its tick, reaches past the
    // plot's edge, with the room the margin gives it now.
    const QString last = ticked->categoriesLabels().constLast();
    // The fraction of the axis between the last tick and its end. Example: labels 14 pixels high
    // with the last tick at the maximum need 7 pixels above; with the tick 5 % below the top of a
    // 200-pixel plot they need none.
    const double fromEnd = (ticked->max() - ticked->endValue(last)) / (ticked->max() - ticked->min());
    const QFontMetrics metrics(ticked->labelsFont());
    if (a->orientation() == Qt::Vertical && !legend)
      top = std::max(top, static_cast<int>(std::ceil(metrics.height() / 2.0 - fromEnd * plot.height())));
    if (a->orientation() == Qt::Horizontal)
      right = std::max(right, static_cast<int>(std::ceil(metrics.horizontalAdvance(last) / 2.0 - fromEnd * plot.width())));
  }
  if (rightAxis) right = 0;
  // Each change lays the whole chart out again, and the room needed moves
  // with every new tick of a growing run: a margin wide enough stays unless
  // it is far too wide.
  auto settle = [](int needed, int present) {
    // Example: 9 pixels needed keeps a present 15 (at most 21), but shrinks 25 to 9 and widens 5
    // to 9.
    return present >= needed && present <= needed + kMarginSlack ? present : needed;
  };
  // Left and bottom are fixed at 2; every side gets 2 pixels of padding.
  const QMargins margins(2, settle(std::max(top, 0) + 2, now.top()), settle(right + 2, now.right()), 2);
  if (now != margins) c->setMargins(margins);
}

// Four pixels from the right edge and two from the top, after sizing to its text.
void ChartView::PlaceFitButton() {
  fitButton_->adjustSize();
  fitButton_->move(width() - fitButton_->width() - 4, 2);
}

void ChartView::EndDrag() {
  band_->hide();
  // Only a pan set a cursor.
  if (drag_ == Drag::Pan) unsetCursor();
  drag_ = Drag::None;
}

void ChartView::contextMenuEvent(QContextMenuEvent* event) {
  // The menu takes the mouse, and the release of a drag in progress with it.
  EndDrag();
  // The menu deletes itself once closed; popup does not block, so the actions run later through
  // their slots.
  auto* menu = new QMenu(this);
  menu->setObjectName("chartMenu");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction("Fit to data", this, &ChartView::FitToData);
  menu->addSeparator();
  menu->addAction("Save picture as PNG...", this,
                  [this] { AskFile("Save picture as PNG", "PNG pictures (*.png)", "png", &ChartView::SavePng); });
  menu->addAction("Save picture as SVG...", this,
                  [this] { AskFile("Save picture as SVG", "SVG pictures (*.svg)", "svg", &ChartView::SaveSvg); });
  menu->addAction("Save curves as CSV...", this,
                  [this] { AskFile("Save curves as CSV", "CSV files (*.csv);;all files (*)", "csv", &ChartView::SaveCsv); });
  menu->addAction("Copy", this, &ChartView::CopyPicture);
  // Each action gets its text as object name, so it can be found by name.
  for (QAction* a : menu->actions()) a->setObjectName(a->text());
  menu->popup(event->globalPos());
  event->accept();
}

void ChartView::AskFile(const QString& title, const QString& filter, const QString& suffix,
                        void (ChartView::*save)(const QString&)) {
  // A non-native save dialog, opened without blocking; the default suffix is added when the typed
  // name has none, and it deletes itself once closed.
  auto* dialog = new QFileDialog(this, title, QDir::currentPath(), filter);
  dialog->setObjectName("chartExportDialog");
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(suffix);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this, [this, save](const QString& path) {
    try {
      (this->*save)(path);
    } catch (const Error& e) {
      auto* box = new QMessageBox(QMessageBox::Warning, "hhlab", QString::fromStdString(e.what()), QMessageBox::Ok, this);
      box->setObjectName("errorMessage");
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->open();
    }
  });
  dialog->open();
}

// The readout, its marker and the Fit button are hidden for the grab and shown again after, so the
// picture holds only the chart.
QImage ChartView::Picture() {
  const bool shown = readout_->isVisible();
  HideReadout();
  const bool fit = fitButton_->isVisible();
  fitButton_->hide();
  QImage image = grab().toImage();
  if (fit) fitButton_->show();
  if (shown) {
    readout_->show();
    marker_->show();
  }
  return image;
}

void ChartView::SavePng(const QString& path) {
  const QImage image = Picture();
  QSaveFile file(path);
  Open(file);
  // The picture is taken before the file is opened; a failed encode cancels the write, so no
  // partial file replaces the target.
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) {
    file.cancelWriting();
    throw IOError("cannot write " + QDir::toNativeSeparators(path).toStdString() + ": " +
                  writer.errorString().toStdString());
  }
  Commit(file);
}

void ChartView::SaveSvg(const QString& path) {
  QSaveFile file(path);
  Open(file);
  const bool shown = readout_->isVisible();
  HideReadout();
  {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    // Size and view box both equal the view's pixel size, so the SVG renders the viewport one to
    // one.
    svg.setSize(size());
    svg.setViewBox(QRect(QPoint(0, 0), size()));
    // The chart's object name becomes the SVG title.
    svg.setTitle(objectName());
    QPainter painter(&svg);
    render(&painter, QRectF(QPoint(0, 0), size()), viewport()->rect());
  }
  if (shown) {
    readout_->show();
    marker_->show();
  }
  Commit(file);
}

void ChartView::SaveCsv(const QString& path) {
  // One row per point, each value written by FormatRoundTrip; the whole text is built in memory
  // before the file opens.
  std::string text = "series,x,y\n";
  for (const ExportedSeries& s : ExportedData()) {
    const std::string name = CsvField(s.caption);
    for (const QPointF& p : s.points)
      text += name + "," + FormatRoundTrip(p.x()) + "," + FormatRoundTrip(p.y()) + "\n";
  }
  QSaveFile file(path);
  Open(file);
  // A short write cancels, leaving an existing file as it was.
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    file.cancelWriting();
    throw IOError("cannot write " + QDir::toNativeSeparators(path).toStdString());
  }
  Commit(file);
}

// The same picture as the PNG export, without readout or Fit button.
void ChartView::CopyPicture() { QApplication::clipboard()->setImage(Picture()); }

}  // namespace hhlab::ui

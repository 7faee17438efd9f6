/*
 * Shows a map read back from its file as bubbles on the (u, s) plane, coloured by F or by G, with
 * a caption naming the function and the file. Draw stores a copy of the map, the file name and
 * which function is shown. The constructor's double-click handler redraws that stored copy with
 * the other function, so it does nothing until Draw has run once and set loaded_.
 */
#include "ui/map_plane_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/bubble_chart.h"
#include "ui/qt_text.h"

namespace hhlab::ui {

MapPlaneWindow::MapPlaneWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form16");
  setWindowTitle("Form16: Show (u_s)-plane");
  auto* layout = new QVBoxLayout(this);
  caption_ = new QLabel("No map loaded: double-click the map of the (u,s) window.");
  caption_->setObjectName("caption");
  caption_->setWordWrap(true);
  layout->addWidget(caption_);
  chart_ = new BubbleChart;
  chart_->setToolTip("Double-click to draw the other function");
  layout->addWidget(chart_, 1);
  resize(640, 520);
  connect(chart_, &BubbleChart::DoubleClicked, this, [this] {
    if (loaded_) Draw(map_, !showsG_, file_);
  });
}

void MapPlaneWindow::Draw(const LoadedUSMap& map, bool G, const QString& file) {
  // The address check lets the double-click handler pass map_ itself without assigning the map
  // onto itself.
  if (&map != &map_) map_ = map;
  file_ = file;
  loaded_ = true;
  showsG_ = G;
  const MapPlane plane = LoadedMapPlane(map_);
  chart_->SetPlane(plane.uMin, plane.uMax, plane.sMin, plane.sMax, plane.radius);
  for (const MapBubble& b : LoadedMapBubbles(map_, G)) chart_->Add(b.colour, {QPointF(b.x, b.y)});
  chart_->Refresh();
  const std::string_view item =
      G ? kMapGItems[static_cast<size_t>(map_.Gitem)] : kMapFItems[static_cast<size_t>(map_.Fitem)];
  caption_->setText(QString("%1 = %2 of '%3'").arg(G ? "G" : "F", Q(item), file_));
  show();
  raise();
}

}  // namespace hhlab::ui

/*
 * Draws each row of a map as one bubble on an 800 by 600 chart of the map's plane and saves the
 * picture to a file.
 */
#include "ui/map_picture.h"

#include <QImage>
#include <QString>
#include <map>
#include <vector>

#include "core/error.h"
#include "ui/bubble_chart.h"

namespace hhlab::ui {

void WriteMapPicture(const USMapSettings& m, const USMap& map, const std::string& path) {
  BubbleChart chart;
  chart.resize(800, 600);
  chart.SetPlane(m);
  for (size_t k = 0; k < map.rows.size(); ++k) {
    // Row k is grid point map.first + k.
    const MapBubble b = MapBubbleOf(m, map.first + k, map.rows[k].Freq);
    chart.Add(b.colour, {QPointF(b.x, b.y)});
  }
  // A failed save throws IOError with the path.
  if (!chart.Picture().save(QString::fromStdString(path)))
    throw IOError("cannot write the picture (is the suffix .png?)", path);
}

}  // namespace hhlab::ui

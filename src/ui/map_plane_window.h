// "Form16: Show (u_s)-plane": a map read back from its file, drawn as bubbles
// coloured by F or by G. A double click on its chart draws the other one.
#pragma once

#include <QWidget>

#include "analyses/loaded_map.h"

class QLabel;

namespace hhlab::ui {

class BubbleChart;

class MapPlaneWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MapPlaneWindow(QWidget* parent = nullptr);

  // Draws F (or G) of the map, read from `file`, and shows the window.
  void Draw(const LoadedUSMap& map, bool G, const QString& file);

  BubbleChart* Chart() const { return chart_; }
  QLabel* Caption() const { return caption_; }
  bool ShowsG() const { return showsG_; }

 private:
  BubbleChart* chart_;
  QLabel* caption_;
  LoadedUSMap map_;
  QString file_;
  bool loaded_ = false;
  bool showsG_ = false;
};

}  // namespace hhlab::ui

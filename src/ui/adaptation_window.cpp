/*
 * Builds the adaptation window on CurrentSweepWindow. It supplies a chart with one coloured series
 * per name in kAdaptationSeries, the two settings that bound the current sweep, and two
 * explanatory labels under the fields.
 */
#include "ui/adaptation_window.h"

#include <QColor>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

#include "analyses/adaptation_curve.h"
#include "ui/point_chart.h"

namespace hhlab::ui {

namespace {

// Colours go by index into a five-entry array. Names are copied from the string views with their
// explicit length, so the views need not end in a null.
PointChart* MakeChart() {
  auto* chart = new PointChart("Iind, pA", "1/ISI, Hz", 200);
  const std::array<QColor, 5> colours = {Qt::red, Qt::green, Qt::yellow, Qt::blue, QColor(144, 238, 144)};
  for (size_t k = 0; k < kAdaptationSeries.size(); ++k)
    chart->AddSeries(QString::fromUtf8(kAdaptationSeries[k].data(), static_cast<int>(kAdaptationSeries[k].size())),
                     colours[k]);
  return chart;
}

}  // namespace

// The two Settings member pointers tell the base window which settings hold the sweep's maximum
// current and its step.
AdaptationWindow::AdaptationWindow(Session& s, QWidget* parent)
    : CurrentSweepWindow(s, "Form6", "Form6: Adaptation", MakeChart(), &Settings::Ad_Iind_max, &Settings::Ad_Iind_step,
                         400, 8, parent) {
  for (const char* line :
       {" Draws reverse interspike intervals (1/ISI) versus stimulation current (Iind)",
        " The plot is written in 'adaptation(I).dat' "}) {
    auto* text = new QLabel(line);
    text->setWordWrap(true);
    Extras()->addWidget(text);
  }
}

}  // namespace hhlab::ui

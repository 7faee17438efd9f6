/*
 * Builds and drives a progress bar with range 0 to 1000 and a word-wrapped outcome label, both
 * added to the caller's layout.
 */
#include "ui/analysis_status.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace hhlab::ui {

void AnalysisStatus::Running() const {
  bar->setValue(0);
  line->setText("Running...");
}

// Rounds to the nearest thousandth: a fraction of 0.4567 gives 456.7 + 0.5, which truncates to
// 457.
void AnalysisStatus::Progress(double fraction) const { bar->setValue(static_cast<int>(fraction * 1000 + 0.5)); }

void AnalysisStatus::Outcome(const QString& text) const { line->setText(text); }

AnalysisStatus AddAnalysisStatus(QBoxLayout* layout, const QString& lineName) {
  AnalysisStatus s;
  s.bar = new QProgressBar;
  s.bar->setObjectName("progress");
  s.bar->setRange(0, 1000);
  s.bar->setValue(0);
  s.line = new QLabel;
  s.line->setObjectName(lineName);
  s.line->setWordWrap(true);
  layout->addWidget(s.bar);
  layout->addWidget(s.line);
  return s;
}

}  // namespace hhlab::ui

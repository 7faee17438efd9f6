// The progress bar and the outcome line under an analysis window's fields:
// the bar counts thousandths of the points done, the line says "Running..."
// while the window's own computation runs and then how it ended.
#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QProgressBar;

namespace hhlab::ui {

struct AnalysisStatus {
  QProgressBar* bar = nullptr;
  QLabel* line = nullptr;

  void Running() const;
  void Progress(double fraction) const;
  void Outcome(const QString& text) const;
};

// Adds both to the layout; the line is named lineName (tests find it so).
AnalysisStatus AddAnalysisStatus(QBoxLayout* layout, const QString& lineName);

}  // namespace hhlab::ui

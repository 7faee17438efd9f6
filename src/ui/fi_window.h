// "Form5: Frequency-Current": the range of the frequency-current sweep, its
// noise switch and amplitude, and the curve nu(Iind) as the trials end.
#pragma once

#include "ui/current_sweep_window.h"

class QCheckBox;

namespace hhlab::ui {

class FrequencyCurrentWindow : public CurrentSweepWindow {
  Q_OBJECT

 public:
  explicit FrequencyCurrentWindow(Session& s, QWidget* parent = nullptr);
  QCheckBox* NoiseBox() const { return noise_; }
  // The noise fields from the session.
  void RefreshNoise();

 private:
  QCheckBox* noise_;
};

}  // namespace hhlab::ui

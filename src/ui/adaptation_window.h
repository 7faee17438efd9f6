// "Form6: Adaptation": the range of the adaptation sweep and the curves of
// 1/ISI of the first five interspike intervals versus Iind.
#pragma once

#include "ui/current_sweep_window.h"

namespace hhlab::ui {

class AdaptationWindow : public CurrentSweepWindow {
  Q_OBJECT

 public:
  explicit AdaptationWindow(Session& s, QWidget* parent = nullptr);
};

}  // namespace hhlab::ui

// A progress bar in the status line for a computation that lasts: it appears
// once the computation has run half a second, with an estimate of the time
// left from the pace so far, and goes when the computation ends.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace hhlab::ui {

class JobProgress : public QWidget {
  Q_OBJECT

 public:
  explicit JobProgress(QWidget* parent = nullptr);
  void Begin();
  // Fraction done in [0, 1].
  void Update(double fraction);
  void End();
  // "12 s left"; empty before the bar shows.
  QString TimeLeftText() const;
  int Percent() const;

 private:
  QElapsedTimer clock_;
  QProgressBar* bar_ = nullptr;
  QLabel* left_ = nullptr;
  bool running_ = false;
};

}  // namespace hhlab::ui

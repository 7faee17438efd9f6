/*
 * Keeps a status-line progress bar in step with a job. Begin starts the clock and hides the bar,
 * Update moves it and, after half a second, shows it with a time-left estimate, and End hides it.
 * Updates that arrive outside Begin/End are ignored.
 */
#include "ui/job_progress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "core/number_text.h"

namespace hhlab::ui {

namespace {
constexpr qint64 kShowAfterMs = 500;  // shorter work needs no bar
}

JobProgress::JobProgress(QWidget* parent) : QWidget(parent) {
  setObjectName("progress");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  bar_ = new QProgressBar;
  // A range of 0..1000 gives the bar per-mille resolution from a fraction.
  bar_->setRange(0, 1000);
  bar_->setTextVisible(true);
  bar_->setFixedWidth(160);
  left_ = new QLabel;
  left_->setObjectName("timeLeft");
  layout->addWidget(bar_);
  layout->addWidget(left_);
  hide();
}

void JobProgress::Begin() {
  clock_.start();
  running_ = true;
  bar_->setValue(0);
  left_->clear();
  hide();
}

void JobProgress::Update(double fraction) {
  if (!running_ || !std::isfinite(fraction)) return;
  fraction = std::clamp(fraction, 0.0, 1.0);
  bar_->setValue(static_cast<int>(std::lround(fraction * 1000)));
  const qint64 elapsed = clock_.elapsed();
  // A short job still moves the bar's value but returns here before show(), so it never appears.
  if (elapsed < kShowAfterMs) return;
  // The pace so far, carried on to the end.
  if (fraction > 0) {
    // Time left is elapsed seconds times the part still to do over the part done. For example,
    // 2000 ms elapsed at 0.25 gives 2 × 0.75 / 0.25 = 6 s. Below 10 s the last FormatFixed
    // argument switches from 0 to 1.
    const double left = elapsed / 1000.0 * (1 - fraction) / fraction;
    left_->setText(QString::fromStdString(FormatFixed(left, 0, left < 10 ? 1 : 0)) + " s left");
  }
  show();
}

void JobProgress::End() {
  running_ = false;
  hide();
}

QString JobProgress::TimeLeftText() const { return isVisible() ? left_->text() : QString(); }

// The per-mille value is divided by 10 with integer truncation, so 999 gives 99.
int JobProgress::Percent() const { return bar_->value() / 10; }

}  // namespace hhlab::ui

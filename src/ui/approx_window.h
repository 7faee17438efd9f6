// The Hodgkin-Huxley approximation window, the workbench's front page: the
// starting coefficients of the sodium (m^3 h) or potassium (n^4)
// approximation with the choice of which the fit moves, the reverse problem
// (a simplex fit to the built-in squid-axon conductance curves) on the main
// window's worker with its progress and Stop, each curve against the model,
// spikes simulated with the fitted kinetics, and pages that explain the
// approximation. Every field mirrors a session value; the window computes
// nothing itself. Closing it ends the program.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "core/session.h"
#include "fit/approximation.h"
#include "ui/elided_label.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace hhlab::ui {

class NumberField;
class RunChart;
struct ObserverBatch;

class ApproxWindow : public QWidget {
  Q_OBJECT

 public:
  // What the window needs of the main window.
  struct Hooks {
    // Hands a stoppable job to the worker; `after` runs on the window thread
    // with the error text (empty when none). Nothing happens while one runs.
    std::function<void(const QString& what, std::function<void()> job, std::function<void(const QString&)> after)>
        start;
    // Shows the fit log and coefficients and hides the run charts but the
    // model-and-experiment chart.
    std::function<void()> showFitLayout;
    // Refreshes the main window's fields from the session.
    std::function<void()> refreshMain;
    // Shows an error of the session's checks.
    std::function<void(const QString&)> showError;
  };

  ApproxWindow(Session& s, Hooks hooks, QWidget* mainWindow, QWidget* paramWindow);

  // Start-up: the main window moved out of sight, the parameter window
  // hidden, this window in front.
  void ShowInFront();

  // While a computation runs nothing here starts another or changes the
  // session (Stop belongs to the main window's stop logic); afterwards the
  // fields show the session again.
  void SetBusy(bool busy);
  // The main window's drained points: the model and experiment curves, the
  // voltage and the gates are mirrored here, the fit's progress line shown.
  void Mirror(const ObserverBatch& b);

  // ShowApproxFields: every field from its session value.
  void ShowFields();
  // ApplyApproxPage: boxes to the Simplex menu, every field to the session,
  // each coefficient field enabled with its box.
  void ApplyPage();

  // Widgets, for the main window and tests.
  QPushButton* StopButton() const { return stop_; }
  NumberField* ToleranceField() const { return tolerance_; }
  QPushButton* Button(const QString& name) const;
  NumberField* NaField(int row) const { return naFields_[row]; }
  NumberField* KField(int row) const { return kFields_[row]; }
  QCheckBox* NaBox(int row) const { return naBoxes_[row]; }
  QCheckBox* KBox(int row) const { return kBoxes_[row]; }
  NumberField* SpikeField(const QString& name) const;
  QRadioButton* IonButton(ApproxIon ion) const { return ion == ApproxIon::Na ? na_ : k_; }
  QSpinBox* CurveNumber() const { return curve_; }
  ElidedLabel* FileLabel() const { return fileLabel_; }
  QLabel* Status() const { return status_; }
  QTabWidget* Pages() const { return pages_; }
  RunChart* Chart(const QString& name) const;

  static constexpr int kCoefficientPage = 0;
  static constexpr int kSpikePage = 1;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildCoefficientPage();
  QWidget* BuildSpikePage();
  QWidget* BuildFigurePages();
  QWidget* BuildApproximationPages();
  QPushButton* AddButton(const QString& name, const QString& caption, const QString& hint);

  void OnPageChanged(int page);
  void OnIonChosen(ApproxIon ion);
  void OnSolve();
  void OnCurveChanged(int n);
  void OnRun();
  void OnSquid();
  void OnFromFile();
  void OnSpikeConductances();
  void ToggleDetails();
  void WriteField(const QString& param, double shown);
  // An operation on the session, on this thread, its Error shown.
  bool Guarded(const std::function<void()>& op);

  Session& session_;
  Hooks hooks_;
  QWidget* mainWindow_;
  QWidget* paramWindow_;
  QTabWidget* pages_ = nullptr;
  int page_ = kCoefficientPage;
  bool busy_ = false;

  std::array<QCheckBox*, kApproxNaRows> naBoxes_{};
  std::array<NumberField*, kApproxNaRows> naFields_{};
  std::array<QCheckBox*, kApproxKRows> kBoxes_{};
  std::array<NumberField*, kApproxKRows> kFields_{};
  QRadioButton *na_ = nullptr, *k_ = nullptr;
  NumberField* tolerance_ = nullptr;
  QLabel* status_ = nullptr;
  QSpinBox* curve_ = nullptr;
  ElidedLabel* fileLabel_ = nullptr;  // a long sample path must not widen the panel
  QPushButton* stop_ = nullptr;
  QPushButton* details_ = nullptr;
  QList<QPushButton*> buttons_;
  QList<NumberField*> spikeFields_;
  RunChart *modelExp_ = nullptr, *voltage_ = nullptr, *gates_ = nullptr;
};

}  // namespace hhlab::ui

// The parameter window: one field per model parameter, the time step and the
// drawing and writing intervals. Every change is written into the session at
// once, in engine units; the fields are refreshed from the session by Apply
// (the view CorrespondParametersToTheForm computes).
#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

#include "core/session.h"
#include "workbench/form_view.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace hhlab::ui {

class NumberField;

class ParamWindow : public QWidget {
  Q_OBJECT

 public:
  ParamWindow(Session& session, QWidget* parent = nullptr);

  // Shows the session's values, captions and enabled fields.
  void Apply(const FormView& view);

  NumberField* Field(const QString& name) const { return fields_.value(name); }
  QLabel* Caption(const QString& name) const { return captions_.value(name); }
  QComboBox* NaRTypeList() const { return narType_; }
  QGroupBox* SimplifiedModels() const { return simplified_; }
  QString ErrorText() const;

 signals:
  // A value was written into the session (the main window updates what depends on it).
  void ValueWritten(const QString& name);
  // "Refresh": prepare a run and refresh every window.
  void RefreshRequested();

 private:
  void AddField(QWidget* box, const char* caption, const char* name, int decimals, double increment,
                bool zeroOnDoubleClick = false, const char* hint = nullptr);
  void OnEdited(const QString& name, double value);
  void ShowError(const QString& text);
  void UpdateConductanceCaption(const QString& name);

  Session& s_;
  QMap<QString, NumberField*> fields_;
  QMap<QString, QLabel*> captions_;
  QMap<QString, QString> baseCaptions_;  // captions as built, before any total
  QComboBox* narType_ = nullptr;
  QGroupBox* simplified_ = nullptr;
  QLabel* error_ = nullptr;
};

}  // namespace hhlab::ui

// The measures of the last run beside the controls: the lines `hhlab run`
// prints (RmsDev, nSpikes, Freq, ISI, Vpeak, WidthAP, Vrest).
#pragma once

#include <QGroupBox>
#include <QStringList>

class QLabel;

namespace hhlab::ui {

class ResultsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit ResultsPanel(QWidget* parent = nullptr);
  void Show(const QStringList& lines);
  QStringList Lines() const;

 private:
  QLabel* text_ = nullptr;
};

}  // namespace hhlab::ui

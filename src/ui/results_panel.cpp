/*
 * Shows the last run's lines as selectable monospace text in a group box that can be folded. Show
 * joins the lines with newlines and Lines splits them back out. Before the first Show, Lines
 * returns only the placeholder line. Unchecking the box hides the label through its toggled
 * signal.
 */
#include "ui/results_panel.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace hhlab::ui {

ResultsPanel::ResultsPanel(QWidget* parent) : QGroupBox("Results of the last run", parent) {
  setObjectName("results");
  setCheckable(true);  // unchecked, it folds away
  setChecked(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  text_ = new QLabel("(no run yet)");
  text_->setObjectName("resultsText");
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont f("monospace");
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSizeF(text_->font().pointSizeF() * 0.9);
  text_->setFont(f);
  layout->addWidget(text_);
  connect(this, &QGroupBox::toggled, text_, &QWidget::setVisible);
}

void ResultsPanel::Show(const QStringList& lines) { text_->setText(lines.join('\n')); }

QStringList ResultsPanel::Lines() const { return text_->text().split('\n'); }

}  // namespace hhlab::ui

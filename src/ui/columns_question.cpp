/*
 * Asks in a non-modal box whether the written columns are OK and settles the kept file when the
 * box closes: Yes accepts it, and any other answer refuses it and reports the result through
 * refused. The box deletes itself on close, and the lambda's copy of kept keeps the file alive
 * until then.
 */
#include "ui/columns_question.h"

#include <QMessageBox>
#include <utility>

#include "core/error.h"
#include "io/kept_file.h"
#include "ui/qt_text.h"

namespace hhlab::ui {

void AskColumnsOk(QWidget* parent, const QString& name, const std::string& columns, std::shared_ptr<KeptFile> kept,
                  std::function<void(const QString& said, bool failed)> refused) {
  auto* ask = new QMessageBox(QMessageBox::Question, "hhlab", Q(columns) + ". OK?", QMessageBox::Yes | QMessageBox::No,
                              parent);
  ask->setObjectName(name);
  ask->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(ask, &QMessageBox::finished, ask, [kept, refused = std::move(refused)](int answer) {
    if (answer == QMessageBox::Yes) {
      kept->Accept();
      return;
    }
    try {
      refused("Columns refused: " + Q(kept->Refuse()), false);
    } catch (const Error& e) {
      refused(Q(e.what()), true);
    }
  });
  ask->open();
}

}  // namespace hhlab::ui

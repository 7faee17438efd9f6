// The question after a save run: "<columns written>. OK?". Yes keeps the
// new file; any other answer refuses it (KeptFile::Refuse puts the earlier
// content back, or removes a file that did not exist before).
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace hhlab {
class KeptFile;
}

namespace hhlab::ui {

// Opens the question over parent (object name `name`, for tests). refused
// gets the sentence that says what was done, or the error's text with
// failed = true.
void AskColumnsOk(QWidget* parent, const QString& name, const std::string& columns, std::shared_ptr<KeptFile> kept,
                  std::function<void(const QString& said, bool failed)> refused);

}  // namespace hhlab::ui

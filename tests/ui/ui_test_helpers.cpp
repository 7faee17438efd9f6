/*
 * Set-up and checking steps that the GUI tests share: a main window rooted in a fresh temporary
 * folder, an example file loaded straight into a session, text entered into a number field by key
 * events, and a count of the CR LF line ends in a file.
 */
#include "ui_test_helpers.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "io/load_sequence.h"
#include "ui/main_window.h"
#include "ui/number_field.h"

namespace hhlab::ui::test {

bool OpenWorkbench(std::unique_ptr<QTemporaryDir>& home, std::unique_ptr<MainWindow>& w) {
  home = std::make_unique<QTemporaryDir>();
  if (!home->isValid()) return false;
  w = std::make_unique<MainWindow>(home->path());
  w->show();
  return QTest::qWaitForWindowExposed(w.get());
}

void LoadExample(Session& s, const std::string& name) {
  s.ParamFileName = std::string(HHLAB_SOURCE_DIR) + "/examples/" + name;
  LoadParameterFile(s);
}

void Type(NumberField* field, const QString& text) {
  field->setFocus();
  field->Editor()->selectAll();
  QTest::keyClicks(field->Editor(), text);
  QTest::keyClick(field->Editor(), Qt::Key_Return);
}

int CrLfLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  // A last line without CR LF is not counted.
  return static_cast<int>(f.readAll().count("\r\n"));
}

}  // namespace hhlab::ui::test

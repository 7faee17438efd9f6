#include "ui_test_helpers.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "ui/number_field.h"

namespace hhlab::ui::test {

void Type(NumberField* field, const QString& text) {
  field->setFocus();
  field->Editor()->selectAll();
  QTest::keyClicks(field->Editor(), text);
  QTest::keyClick(field->Editor(), Qt::Key_Return);
}

int CrLfLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return static_cast<int>(f.readAll().count("\r\n"));
}

}  // namespace hhlab::ui::test

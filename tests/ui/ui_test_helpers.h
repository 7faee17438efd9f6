// Small steps the GUI tests share: typing into a number field as a user
// does, and counting the lines of a written column file.
#pragma once

#include <QString>

namespace hhlab::ui {
class NumberField;
}

namespace hhlab::ui::test {

// Focus, select all, type the text, Return: the field then applies it.
void Type(NumberField* field, const QString& text);
// Lines ended by CR LF in the file; -1 when it cannot be read.
int CrLfLines(const QString& path);

}  // namespace hhlab::ui::test

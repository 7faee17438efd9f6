// Small steps the GUI tests share: a main window in a folder of its own,
// an example loaded into its session, typing into a number field as a user
// does, and counting the lines of a written column file.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "core/session.h"

namespace hhlab::ui {
class MainWindow;
class NumberField;
}

namespace hhlab::ui::test {

// A fresh home folder and a main window working in it, shown; false when
// the folder cannot be made or the window is not exposed.
bool OpenWorkbench(std::unique_ptr<QTemporaryDir>& home, std::unique_ptr<MainWindow>& w);
// Loads examples/<name> into the session directly (the window's own file
// opening has tests of its own).
void LoadExample(Session& s, const std::string& name);

// Focus, select all, type the text, Return: the field then applies it.
void Type(NumberField* field, const QString& text);
// Lines ended by CR LF in the file; -1 when it cannot be read.
int CrLfLines(const QString& path);

}  // namespace hhlab::ui::test

// What the environment's tests share: the per-test folder, a plain application object for
// tests that need one, the path of a built program, and the one screenshot helper.
#pragma once

#include <QString>

class QWidget;

namespace quilletTest {

// The folder that the running test owns (settings, data and cache lie below it); empty
// outside a test.
QString testFolder();
void setTestFolder(const QString& folder);

// Makes a QApplication when none exists yet (with the arguments "quillet-test"); tests that
// need the environment's own application object make that instead.
void ensureApplication();

// The path of a program of the build ("quillet", ...).
QString programPath(const QString& name);

// Grabs the widget to <build>/screenshots/<topic>.png. Fails, with the reason in `error`,
// when the widget has no size, when the picture is of one colour only (a blank window) or when
// the file cannot be written.
bool saveScreenshot(QWidget* widget, const QString& topic, QString* error);

}  // namespace quilletTest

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
// need the environment's own application object make that instead. The object lives until the
// test ends (`endOfTest`), so the next test starts, as under CTest, in a process without one.
void ensureApplication();

// Called by the test main when a test has ended: destroys the application object that
// `ensureApplication` made, after the deletions the test left posted. False when an application
// object that the test made itself is still there (it is destroyed too, so that the tests after
// it do not inherit it).
bool endOfTest();

// The path of a program of the build ("quillet", ...).
QString programPath(const QString& name);

// Grabs the widget to <build>/screenshots/<topic>.png. Fails, with the reason in `error`,
// when the widget has no size, when the picture is of one colour only (a blank window) or when
// the file cannot be written.
bool saveScreenshot(QWidget* widget, const QString& topic, QString* error);

}  // namespace quilletTest

// The program entry of quillet, in the library so that test programs run the same sequence:
// the fatal-error handlers first, then the application object (command line, settings, temporary
// folder; it may ask to end at once), then the main window from the factory, the event loop,
// and the main window destroyed before the application object on every way out.
#pragma once

#include <functional>
#include <memory>

#include <QWidget>

class QuilletApplication;

// Makes the main window; it may ask the application to end (`QuilletApplication::requestExit`)
// and may return null only when it does.
using MainWindowFactory = std::function<std::unique_ptr<QWidget>(QuilletApplication& application)>;

// Returns the exit code: the application's when it asks to end before the event loop, else the
// event loop's; 1 after an exception out of the event loop (reported first).
int quilletMain(int argc, char** argv, const MainWindowFactory& makeMainWindow);

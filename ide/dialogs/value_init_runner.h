// The hand-over from the preferences to the value-initialisation dialog, which lives in a
// higher part of the environment: that dialog installs a runner at start-up, and the
// preferences call it with their copy of the option list.
#pragma once

#include <QVector>

class QWidget;

class ValueInitDialogRunner {
public:
    virtual ~ValueInitDialogRunner() = default;
    // Runs the dialog modally over `values` (filled from the application's settings first when
    // empty); true when it was accepted, `values` then holding what it returned.
    virtual bool run(QWidget* parent, QVector<int>* values, bool builtInDefaults) = 0;

    // Not owned; null removes the runner.
    static void install(ValueInitDialogRunner* runner);
    static ValueInitDialogRunner* instance();
};

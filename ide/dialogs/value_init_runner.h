// How the preferences run the value-initialisation dialog. By default the real dialog runs; a
// test or another caller may install a runner of its own in its place.
#pragma once

#include <QVector>

class ApplicationSettings;
class QWidget;

class ValueInitDialogRunner {
public:
    virtual ~ValueInitDialogRunner() = default;
    // Runs the dialog modally over `values` (filled from the application's settings first when
    // empty), its expanded rows and geometry kept in `store`; true when it was accepted,
    // `values` then holding what it returned.
    virtual bool run(QWidget* parent, QVector<int>* values, bool builtInDefaults, ApplicationSettings* store) = 0;

    // Not owned; null puts the real dialog back.
    static void install(ValueInitDialogRunner* runner);
    // The installed runner, else the one that opens the value initialisation dialog.
    static ValueInitDialogRunner* instance();
};

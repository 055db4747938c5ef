#include "ide/app/window/quillet_main.h"

#include <QTimer>
#include <QWidget>

#include "ide/app/fatal_error_report.h"
#include "ide/app/quillet_application.h"

int quilletMain(int argc, char** argv, const MainWindowFactory& makeMainWindow) {
    installProcessFatalHandlers();
    int count = argc;  // the application keeps a reference to it for its life
    QuilletApplication application(count, argv);
    if (application.exitRequested()) return application.exitCode();

    std::unique_ptr<QWidget> window = makeMainWindow(application);
    if (application.exitRequested() || window == nullptr) {
        window.reset();
        return application.exitRequested() ? application.exitCode() : 1;
    }
    try {
        window->show();
        // Tests that start the program let it close its window by itself once the event loop
        // has shown it (after the number of milliseconds in QUILLET_CLOSE_AFTER_MS).
        bool timed = false;
        const int closeAfter = qEnvironmentVariableIntValue("QUILLET_CLOSE_AFTER_MS", &timed);
        if (timed && closeAfter >= 0) QTimer::singleShot(closeAfter, window.get(), &QWidget::close);
        const int code = application.exec();
        window.reset();
        return code;
    } catch (...) {
        reportFatalError();
        window.reset();
        return 1;
    }
}

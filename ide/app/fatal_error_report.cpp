#include "ide/app/fatal_error_report.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <QCoreApplication>
#include <QThread>

#include "ide/app/prompt_service.h"
#include "platform/crash_handler.h"

namespace {

bool inGuiThread() {
    QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace

QString fatalErrorTitle() {
    return QCoreApplication::translate("Quillet", "%1 Fatal Error").arg(QStringLiteral("Quillet"));
}

QString fatalErrorText() {
    return QCoreApplication::translate("Quillet", "%1 has encountered a problem and needs to close.")
        .arg(QStringLiteral("Quillet"));
}

void installProcessFatalHandlers() {
    // Built before any failure: the signal handler may only write what is ready. No translation
    // is installed this early, so the texts are the program's own.
    install_crash_handler(fatalErrorTitle().toLocal8Bit().constData(), fatalErrorText().toLocal8Bit().constData());
    std::set_terminate(fatalErrorHandler);
}

void installFatalHandlersForThread() { install_crash_stack(); }

void reportFatalError() {
    write_crash_text();
    if (inGuiThread()) PromptService::critical(nullptr, fatalErrorTitle(), fatalErrorText());
}

void fatalErrorHandler() {
    reportFatalError();
    std::fflush(nullptr);
    // Other threads may still run: static destructors are not run under them.
    std::_Exit(1);
}

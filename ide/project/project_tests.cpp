// The project's run-time tracing switch and its encode/decode test of the value references.
#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/runtime_task.h"
#include "ide/project/asn1_project.h"
#include "ide/project/project_tasks.h"

namespace {

// The report sections that tracing adds: the decoded value and the error message.
constexpr int kTraceReportFlags = 0x44;

bool runTest(Asn1Project* project, const QString& valueName, QString& error) {
    error.clear();
    QuilletApplication* app = QuilletApplication::instance();
    if (app == nullptr) {
        error = QObject::tr("Testing needs the application object.");
        return false;
    }
    // The main window's trace view follows the file; without one the project opens it alone.
    MainWindowServices* window = MainWindowServices::instance();
    const int attached = window != nullptr ? window->attachTraceFile(project) : -1;
    if (attached == 0) return false; // reported by the window
    if (attached < 0 && project->openTraceFile().isEmpty()) {
        error = QObject::tr("Failed to open the trace file '%1'.").arg(project->traceFilePath());
        return false;
    }
    bool ok = true;
    try {
        app->executeTask(new VyrRuntimeTask(&project->runtimeSession(),
                                            new Asn1Project::WorkerTask_Test(project, valueName)));
    } catch (const Exception& failure) {
        error = failure.message();
        ok = false;
    }
    if (attached > 0)
        window->detachTraceFile(project);
    else
        project->closeTraceFile();
    return ok;
}

} // namespace

void Asn1Project::setReportFlags(bool trace) {
    const int flags = settingFlags(13) | (trace ? kTraceReportFlags : 0);
    runtimeSession_.setReportFlags(flags);
}

bool Asn1Project::testAllValues(QString& error) {
    return runTest(this, QString(), error);
}

bool Asn1Project::testValue(const QString& valueName, QString& error) {
    return runTest(this, valueName, error);
}

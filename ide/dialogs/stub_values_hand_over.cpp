#include "ide/dialogs/stub_values_hand_over.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "ide/app/application_settings.h"
#include "ide/app/worker_thread.h"

namespace {

bool runsTask(const WorkerThread* worker) {
    return worker != nullptr &&
           (worker->state() == WorkerThread::Busy || worker->state() == WorkerThread::Hung);
}

} // namespace

bool handOverStubValues(ApplicationSettings* store, const QList<int>& values, WorkerThread* worker) {
    if (!runsTask(worker)) {
        store->setStubValues(values);
        return true;
    }
    // The timer belongs to the worker thread object (which lives in the GUI thread), so it goes
    // with it; the store may go first, which the guarded pointer notices.
    auto* timer = new QTimer(worker);
    QPointer<ApplicationSettings> target(store);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, target, values, worker] {
        // A hung worker keeps them waiting: its task may still be inside the record.
        if (runsTask(worker)) return;
        if (target) target->setStubValues(values);
        timer->deleteLater();
    });
    timer->start(WorkerThread::kPollStepMs);
    return false;
}

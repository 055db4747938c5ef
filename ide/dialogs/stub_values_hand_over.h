// The hand-over of new value-initialisation options to the application: its record is read by
// the run-time contexts of open projects while a task runs on the worker thread, so new options
// are written only while no task runs; while one does, they wait for its end.
#pragma once

#include <QList>

class ApplicationSettings;
class WorkerThread;

// Stores the options (updating the application's record) at once when `worker` is null or has
// no task, otherwise as soon as its task has ended (checked every poll step of the worker's
// wait). A hung worker never gets them. True when they were stored at once.
bool handOverStubValues(ApplicationSettings* store, const QList<int>& values, WorkerThread* worker);

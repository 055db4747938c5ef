#include "ide/bridge/runtime_task.h"

#include "ide/bridge/runtime_session.h"

VyrRuntimeTask::VyrRuntimeTask(RuntimeSession* session, WorkerTask* innerTask)
    : session_(session), innerTask_(innerTask) {
    if (innerTask_ != nullptr) {
        // Each accessor and setter takes its own task's lock.
        setTitle(innerTask_->title());
        setTimeout(innerTask_->timeout());
    }
}

VyrRuntimeTask::~VyrRuntimeTask() {
    delete innerTask_;
}

void VyrRuntimeTask::execute() {
    // A session with nothing loaded gives no context; the inner task runs all the same.
    if (session_ != nullptr) session_->context(true);
    if (innerTask_ != nullptr) innerTask_->execute();
}

bool VyrRuntimeTask::isCancelable() const {
    return innerTask_ != nullptr && innerTask_->isCancelable();
}

TaskStatus* VyrRuntimeTask::status() {
    return innerTask_ != nullptr ? innerTask_->status() : WorkerTask::status();
}

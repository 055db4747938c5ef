// A program built from quillet's own entry whose window fails on request, so that the entry's
// tests can watch each crash end in the fatal-error message and exit code 1. The failure is
// named by the environment variable QUILLET_PROBE_FAILURE:
//   "throw"      a slot throws while the event loop runs
//   "null"       a slot writes through a null pointer
//   "abort"      a slot calls abort()
//   "trap-null"  the run-time's fault trap is installed (after the entry's handler), then a
//                slot writes through a null pointer outside any trapped call
//   "thread"     a thread throws an exception that nothing catches
//   "task-null"  a task on the worker thread writes through a null pointer
//   "task-deep"  a task on the worker thread recurses past the end of its stack
//   "none"       the window closes itself: the event loop's result is the exit code
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include "ide/app/quillet_application.h"
#include "ide/app/worker_task.h"
#include "ide/app/sanitizer_suppressions.h"
#include "ide/app/window/quillet_main.h"
#include "runtime/core/fault_trap.h"

namespace {

int deepen(volatile int depth) {
    volatile char frame[4096];
    frame[0] = char(depth);
    if (depth < 0) return 0;  // never: the stack runs out first
    return deepen(depth + 1) + frame[0];
}

class FailingTask : public WorkerTask {
public:
    explicit FailingTask(const QByteArray& failure) : failure_(failure) {}
    void execute() override {
        if (failure_ == "task-null") {
            volatile int* pointer = nullptr;
            *pointer = 1;
        }
        if (failure_ == "task-deep") deepen(0);
    }
    bool isCancelable() const override { return false; }

private:
    QByteArray failure_;
};

void failNow(const QByteArray& failure) {
    if (failure == "throw") throw std::runtime_error("a slot failed");
    if (failure == "null" || failure == "trap-null") {
        volatile int* pointer = nullptr;
        *pointer = 1;
    }
    if (failure == "abort") std::abort();
    if (failure.startsWith("task-")) QuilletApplication::instance()->executeTask(new FailingTask(failure));
    if (failure == "thread") {
        std::thread worker([] { throw std::runtime_error("a thread failed"); });
        worker.join();
    }
    QCoreApplication::exit(0);
}

std::unique_ptr<QWidget> makeFailingWindow(QuilletApplication&) {
    const QByteArray failure = qgetenv("QUILLET_PROBE_FAILURE");
    if (failure == "trap-null") install_fault_handler();
    auto window = std::make_unique<QWidget>();
    window->resize(200, 100);
    QTimer::singleShot(0, window.get(), [failure] { failNow(failure); });
    return window;
}

}  // namespace

QUILLET_LEAK_SUPPRESSIONS

int main(int argc, char** argv) { return quilletMain(argc, argv, makeFailingWindow); }

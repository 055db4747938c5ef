#include "ide/app/worker_task.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

// A copy that shares no data with its source, so that a text written by one thread is never
// reference-counted by the other. A null string stays null: a null exception message means
// "no failure".
QString deepCopy(const QString& text) {
    if (text.isNull()) return QString();
    return QString(text.constData(), text.size());
}

QString translated(const char* text) { return QCoreApplication::translate("WorkerTask", text); }

}  // namespace

int TaskStatus::state() const {
    QMutexLocker lock(&lock_);
    return state_;
}

void TaskStatus::setState(const int& state) {
    QMutexLocker lock(&lock_);
    state_ = state;
}

int TaskStatus::progress() const {
    QMutexLocker lock(&lock_);
    return progress_;
}

void TaskStatus::setProgress(const int& percent) {
    QMutexLocker lock(&lock_);
    progress_ = percent;
}

QString TaskStatus::text() const {
    QMutexLocker lock(&lock_);
    return deepCopy(text_);
}

void TaskStatus::setText(const QString& text) {
    QString copy = deepCopy(text);
    QMutexLocker lock(&lock_);
    text_.swap(copy);
}

bool TaskStatus::cancelRequested() const {
    QMutexLocker lock(&lock_);
    return cancelRequested_;
}

void TaskStatus::setCancelRequested(bool requested) {
    QMutexLocker lock(&lock_);
    cancelRequested_ = requested;
}

bool TaskStatus::halveProgress() const {
    QMutexLocker lock(&lock_);
    return halveProgress_;
}

void TaskStatus::setHalveProgress(bool halve) {
    QMutexLocker lock(&lock_);
    halveProgress_ = halve;
}

WorkerTask::~WorkerTask() = default;

void WorkerTask::pause() {
    QMutexLocker lock(&pauseLock_);
    pauseCondition_.wait(&pauseLock_, 300);
}

TaskStatus* WorkerTask::status() { return &status_; }

int WorkerTask::timeout() const {
    QMutexLocker lock(&lock_);
    return timeout_;
}

void WorkerTask::setTimeout(int timeoutMs) {
    QMutexLocker lock(&lock_);
    timeout_ = timeoutMs;
}

QString WorkerTask::title() const {
    QMutexLocker lock(&lock_);
    return deepCopy(title_);
}

void WorkerTask::setTitle(const QString& title) {
    QString copy = deepCopy(title);
    QMutexLocker lock(&lock_);
    title_.swap(copy);
}

Exception WorkerTask::exception() const {
    QMutexLocker lock(&lock_);
    return Exception(deepCopy(exception_.message()), exception_.code(), exception_.detail());
}

void WorkerTask::setException(const Exception& exception) {
    Exception copy(deepCopy(exception.message()), exception.code(), exception.detail());
    QMutexLocker lock(&lock_);
    exception_ = copy;
}

bool WorkerTask::reportProgress(WorkerTask* task, unsigned char percent, const QString& text) {
    if (task == nullptr) return false;
    TaskStatus* status = task->status();
    if (status == nullptr) return false;
    if (status->cancelRequested()) {
        status->setState(TaskStatus::Canceling);
        status->setText(translated("Canceling..."));
        return true;
    }
    const int stored = status->halveProgress() ? percent >> 1 : percent;
    status->setProgress(stored);
    status->setText(text);
    return false;
}

int WorkerTask::reportProgress(WorkerTask* task, unsigned char percent, const char* text) {
    if (text == nullptr) text = "";
    if (task != nullptr && task->status() != nullptr && task->status()->halveProgress() &&
        qstrcmp(text, "Exiting...") == 0)
        text = "Performing cleanup before generating output files...";
    // The whole text must match; each of the three final dots stands for any character.
    const QRegularExpression syntaxChecking(
        QRegularExpression::anchoredPattern(QStringLiteral("Syntax checking file '(.*)'...")));
    const QRegularExpressionMatch match = syntaxChecking.match(QString::fromUtf8(text));
    const QString message = match.hasMatch() ? translated("Syntax checking file '%1'...").arg(match.captured(1))
                                             : translated(text);
    return reportProgress(task, percent, message) ? 1 : 0;
}

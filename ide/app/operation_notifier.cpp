#include "ide/app/operation_notifier.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

#include "ide/app/main_window_services.h"

namespace {

QString translated(const char* text) { return QCoreApplication::translate("OperationNotifier", text); }

void showStatus(const QString& text, int timeoutMs) {
    if (MainWindowServices* services = MainWindowServices::instance()) services->showStatusMessage(text, timeoutMs);
}

}  // namespace

void showBusyStatus(const QString& message, bool waitCursor) {
    showStatus(message + translated(", please wait..."), 0);
    if (waitCursor) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void showReadyStatus(bool restoreCursor) {
    if (restoreCursor) QApplication::restoreOverrideCursor();
    showStatus(translated("Ready"), 5000);
}

OperationNotifier::OperationNotifier(const QString& message, bool immediate)
    : message_(message), immediate_(immediate) {
    if (immediate_) {
        showBusyStatus(message_, true);
        shown_ = true;
    } else {
        QTimer::singleShot(800, this, &OperationNotifier::notify);
    }
}

OperationNotifier::~OperationNotifier() {
    if (!shown_) return;
    showReadyStatus(immediate_);
    shown_ = false;
}

void OperationNotifier::notify() {
    showBusyStatus(message_, false);
    shown_ = true;
}

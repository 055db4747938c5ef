// The busy indicator of operations that the GUI thread runs itself: a wait cursor and a
// status-bar message for as long as the operation lasts, at once or only when it lasts
// longer than 800 ms, and "Ready" when it ends.
#pragma once

#include <QObject>
#include <QString>

// Shows the message followed by ", please wait..." in the main window's status bar until the
// next message; with `waitCursor`, also the wait cursor over the whole application.
void showBusyStatus(const QString& message, bool waitCursor);
// Restores the cursor when asked, then shows "Ready" in the status bar for 5000 ms.
void showReadyStatus(bool restoreCursor);

// A local object around one operation. Immediate: the message and the wait cursor at once.
// Otherwise the message (without the cursor) only when the event loop runs 800 ms after the
// notifier was made, so a short operation that never returns to the event loop shows nothing.
class OperationNotifier : public QObject {
    Q_OBJECT
public:
    OperationNotifier(const QString& message, bool immediate);
    // Ends what was shown: "Ready", and the cursor restored when it was set.
    ~OperationNotifier() override;

private Q_SLOTS:
    void notify();

private:
    QString message_;
    bool immediate_;
    bool shown_ = false;
};

// A scope object around a long GUI-thread operation: it sets the application's override cursor
// and, when given a text, shows it in the main window's status bar until the scope ends, when
// the cursor and the status message that was there before come back.
#pragma once

#include <QCursor>
#include <QString>

class OverrideCursor {
public:
    explicit OverrideCursor(const QCursor& cursor, const QString& text = QString());
    ~OverrideCursor();

    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;

private:
    QString savedMessage;  // the status message replaced by the text; null unless one was saved
    bool textShown = false;
};

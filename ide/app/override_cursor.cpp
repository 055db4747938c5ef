#include "ide/app/override_cursor.h"

#include <QApplication>

#include "ide/app/main_window_services.h"

OverrideCursor::OverrideCursor(const QCursor& cursor, const QString& text) {
    QApplication::setOverrideCursor(cursor);
    if (text.isNull())
        return;
    MainWindowServices* services = MainWindowServices::instance();
    if (services == nullptr)
        return;
    savedMessage = services->currentStatusMessage();
    services->showStatusMessage(text, 0);
    textShown = true;
}

OverrideCursor::~OverrideCursor() {
    QApplication::restoreOverrideCursor();
    if (!textShown)
        return;
    MainWindowServices* services = MainWindowServices::instance();
    if (services == nullptr)
        return;
    // The text told what the operation was waiting for; once it is over the text must go, even
    // when there was no message to give back.
    if (!savedMessage.isNull())
        services->showStatusMessage(savedMessage, 0);
    else
        services->clearStatusMessage();
}

#include "ide/wizards/context_actions.h"

#include <QAction>
#include <QObject>

#include "ide/app/main_window_services.h"

namespace {
QObject& separatorHolder() {
    static QObject* holder = new QObject;  // lives for the process
    return *holder;
}
}  // namespace

QAction* mainWindowAction(int id) {
    MainWindowServices* services = MainWindowServices::instance();
    return services != nullptr ? services->action(id) : nullptr;
}

void appendMainWindowAction(QList<QAction*>& list, int id) {
    if (QAction* action = mainWindowAction(id))
        list << action;
}

QAction* newSeparatorAction() {
    auto* separator = new QAction(&separatorHolder());
    separator->setSeparator(true);
    return separator;
}

void releaseSeparatorActions() {
    const QList<QAction*> separators = separatorHolder().findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(separators);
}

#include "ide/editors/output_links.h"

#include <QDesktopServices>
#include <QHash>
#include <QProcess>
#include <QQueue>

#include "ide/app/environment_tables.h"
#include "ide/app/quillet_application.h"

namespace outputLinks {
namespace {
const QString kKeyScheme = QStringLiteral("quillet-link");
const QString kPositionPrefix = QStringLiteral("position: ");

// The targets written in this process, by key, the newest `kLinkLimit` of them. A pane's text
// can move to another pane, so the table belongs to the process; a link older than the limit
// (thousands of lines up in a long session) stops acting, and the table stays bounded.
QHash<QString, QString>& targets() {
    static QHash<QString, QString> table;
    return table;
}
QQueue<QString>& keysInOrder() {
    static QQueue<QString> keys;
    return keys;
}

Launcher& currentLauncher() {
    static Launcher launcher;
    return launcher;
}

QString hookedText(const QString& program, const QStringList& arguments) {
    QStringList words{program};
    words << arguments;
    return words.join(QLatin1Char(' '));
}
}  // namespace

QString registerLink(const QString& target) {
    static int next = 0;
    const QString key = QStringLiteral("%1:%2").arg(kKeyScheme).arg(++next);
    targets().insert(key, target);
    keysInOrder().enqueue(key);
    while (keysInOrder().size() > kLinkLimit)
        targets().remove(keysInOrder().dequeue());
    return key;
}

bool lookUp(const QUrl& url, QString* target) {
    if (url.scheme() != kKeyScheme)
        return false;
    const auto it = targets().constFind(url.toString());
    if (it == targets().constEnd())
        return false;
    if (target != nullptr)
        *target = it.value();
    return true;
}

QString filePositionTarget(const QString& messageText) { return kPositionPrefix + messageText; }

bool isFilePositionTarget(const QString& target) { return target.startsWith(kPositionPrefix); }

QString linkRest(const QString& target) {
    if (target.startsWith(kPositionPrefix))
        return target.mid(kPositionPrefix.size());
    for (const QString& prefix : environmentTables::linkPrefixes())
        if (target.startsWith(prefix))
            return target.mid(prefix.size());
    return target;
}

void setLauncher(Launcher launcher) { currentLauncher() = std::move(launcher); }

bool launch(const QString& kind, const QString& program, const QStringList& arguments,
            const QString& workingDirectory) {
    if (currentLauncher())
        return currentLauncher()(kind, program, arguments, workingDirectory);
    QuilletApplication* application = QuilletApplication::instance();
    if (application != nullptr && application->hookProcesses()) {
        application->showHookedLaunch(kind, hookedText(program, arguments));
        return true;
    }
    return QProcess::startDetached(program, arguments, workingDirectory);
}

bool openUrl(const QString& url) {
    QuilletApplication* application = QuilletApplication::instance();
    if (application != nullptr && application->hookProcesses()) {
        application->showHookedLaunch(QStringLiteral("URL"), url);
        return true;
    }
    return QDesktopServices::openUrl(QUrl(url));
}

}  // namespace outputLinks

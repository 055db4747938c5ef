#include "ide/app/help_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"

namespace {

constexpr int kWaitMs = 100000;

bool inTestMode() {
    QuilletApplication* app = QuilletApplication::instance();
    return app != nullptr && app->hookProcesses();
}

bool missingFile(const QString& name) {
    PromptService::critical(nullptr, QStringLiteral("Quillet"),
                            QObject::tr("Unable to launch the %2 Help:\nFailed to locate the '%1' file.")
                                .arg(name, QStringLiteral("Quillet")));
    return false;
}

}  // namespace

HelpClient::HelpClient(QObject* parent) : QObject(parent) {}

HelpClient::~HelpClient() { shutDown(); }

QString HelpClient::helpNamespace() { return QStringLiteral("org.quillet.manual"); }

QString HelpClient::viewerProgramName() {
#ifdef Q_OS_WIN
    return QStringLiteral("assistant.exe");
#else
    return QStringLiteral("assistant");
#endif
}

QString HelpClient::helpFolder() const {
    return helpFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : helpFolder_;
}

void HelpClient::showPage(const QString& requested) {
    QString page = requested;
    if (process_ == nullptr && page.isEmpty()) {
        page = QStringLiteral("Introduction.html");
    }
    Q_EMIT pageRequested(page);
    if (!startViewer() || page.isEmpty()) {
        return;
    }
    if (inTestMode()) {
        QuilletApplication::instance()->showHookedLaunch(QStringLiteral("Assistant"), page);
        return;
    }
    const QByteArray command = QByteArray("hide bookmarks;hide index;setSource qthelp://") +
                               helpNamespace().toLatin1() + "/doc/" + page.toLocal8Bit() + '\n';
    process_->write(command);
    process_->waitForBytesWritten(kWaitMs);
}

bool HelpClient::startViewer() {
    if (process_ == nullptr) {
        process_ = new QProcess;
    }
    if (inTestMode() || process_->state() == QProcess::Running) {
        return true;
    }
    const QDir folder(helpFolder());
    QString program = folder.absoluteFilePath(viewerProgramName());
    if (!QFileInfo::exists(program)) {
        program = QDir(QLibraryInfo::location(QLibraryInfo::BinariesPath)).absoluteFilePath(viewerProgramName());
        if (!QFileInfo::exists(program)) {
            return missingFile(viewerProgramName());
        }
    }
    if (!QFileInfo::exists(folder.absoluteFilePath(QStringLiteral("quillet.qch")))) {
        return missingFile(QStringLiteral("quillet.qch"));
    }
    const QString collection = folder.absoluteFilePath(QStringLiteral("quillet.qhc"));
    if (!QFileInfo::exists(collection)) {
        return missingFile(QStringLiteral("quillet.qhc"));
    }
    process_->start(program,
                    {QStringLiteral("-collectionFile"), collection, QStringLiteral("-enableRemoteControl")},
                    QIODevice::ReadWrite);
    if (!process_->waitForStarted(kWaitMs)) {
        PromptService::critical(nullptr, QStringLiteral("Quillet"),
                                tr("Unable to launch the %1 Help").arg(QStringLiteral("Quillet")));
        return false;
    }
    return true;
}

void HelpClient::shutDown() {
    if (process_ == nullptr) {
        return;
    }
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        process_->waitForFinished(kWaitMs);
        if (process_->state() != QProcess::NotRunning) {
            // Still running: the process object is left to the viewer rather than destroyed
            // under it.
            process_ = nullptr;
            return;
        }
    }
    delete process_;
    process_ = nullptr;
}

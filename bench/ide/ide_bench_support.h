// What the environment's benchmarks share: one application object for the process (offscreen,
// with a settings file of its own in a temporary folder), a main-window stand-in that keeps
// the diagnostic lines to itself, projects written to that folder, read and compiled as the
// environment opens them, and the heap in use (to set the memory of what a step keeps beside
// its time).
#pragma once

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/project/asn1_project.h"

namespace ideBench {

class QuietWindow : public MainWindowServices {
public:
    QuietWindow() { install(this); }
    ~QuietWindow() override { install(nullptr); }
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int) override { lastMessage = text; }
    QString lastMessage;
};

// The process's application object and its folder, made on first use.
struct Environment {
    QTemporaryDir folder;
    int argc = 3;
    QByteArray program = "quillet", option = "--init-file", settings;
    char* argv[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<QuietWindow> window;
    Environment() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("LC_ALL", "C");
        settings = QDir(folder.path()).absoluteFilePath(QStringLiteral("quillet.ini")).toLocal8Bit();
        argv[0] = program.data();
        argv[1] = option.data();
        argv[2] = settings.data();
        PromptService::setScripted(true);
        application = std::make_unique<QuilletApplication>(argc, argv);
        window = std::make_unique<QuietWindow>();
        // The font database is set up at the first font a process asks for (a second, once):
        // the program has done so before it opens anything, and so do the benchmarks.
        QFont().family();
    }
    QString path(const QString& name) const { return QDir(folder.path()).absoluteFilePath(name); }
};

inline Environment& environment() {
    static Environment made;
    return made;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A project file over the ASN.1 files, with the settings and the EncodingFiles elements given.
inline QByteArray projectText(const QStringList& asn1Files, const QStringList& settings,
                              const QByteArray& encodingFiles = QByteArray()) {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"0\">\n<Asn1Files>\n";
    for (const QString& file : asn1Files)
        text += "<File name=\"" + file.toUtf8() + "\"/>\n";
    text += "</Asn1Files>\n<EncodingFiles>\n" + encodingFiles + "</EncodingFiles>\n<Settings>\n";
    for (const QString& setting : settings)
        text += "<Setting name=\"" + setting.toUtf8() + "\"/>\n";
    return text + "</Settings>\n</VyrGuiProject>\n";
}

// The project of the file, read as the environment reads it; compiled when asked. Null, with
// the reason in `why`, when it cannot be read or does not compile.
inline std::unique_ptr<Asn1Project> openProject(const QString& path, bool compile, std::string& why) {
    environment();
    auto project = std::make_unique<Asn1Project>(nullptr, QString(), 0);
    QFile file(path);
    QString message;
    bool needsSave = false;
    if (!file.open(QIODevice::ReadOnly) || !project->readXml(file, path, message, needsSave)) {
        why = "the project " + path.toStdString() + " does not read: " + message.toStdString();
        return nullptr;
    }
    if (compile && !project->compile(false, false)) {
        why = "the project " + path.toStdString() + " does not compile: " + environment().window->lastMessage.toStdString();
        return nullptr;
    }
    return project;
}

// The heap in use, in bytes.
inline size_t heapInUse() { return mallinfo2().uordblks; }

}  // namespace ideBench

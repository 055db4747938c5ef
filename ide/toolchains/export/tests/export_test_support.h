// What the export wizard's tests share: the environment's own application object (its settings
// store is the test's), scripted prompts, fixture projects copied into the test folder, installed
// tool-chain versions and Visual Studio installations written as the stores hold them.
#pragma once

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/project/asn1_project.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/toolchains/product_table.h"

namespace exportTest {

// Copies a folder of testdata/ide/export into the test folder (sub-folders too).
inline void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + entry.fileName();
        if (entry.isDir()) {
            copyTree(entry.filePath(), target);
        } else {
            QFile::copy(entry.filePath(), target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
}

inline QString readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(path);
    return QString::fromUtf8(file.readAll());
}

inline bool writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text);
    return true;
}

// The main window's services as a test sees them: the diagnostic lines, with their severity.
class RecordingServices : public MainWindowServices {
public:
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int severity) override {
        lines << QStringLiteral("%1 %2").arg(severity == 3 ? "ERROR" : severity == 2 ? "WARNING" : "INFO", text);
    }
    QStringList lines;
};

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = quilletTest::testFolder();
        // No Visual Studio installation unless a test lists one.
        registryFile = folder + "/registry.ini";
        qputenv("VYR_REGISTRY_FILE", registryFile.toLocal8Bit());
        static QByteArray program("quillet");
        static char* argv[] = {program.data(), nullptr};
        static int argc = 1;
        app = std::make_unique<QuilletApplication>(argc, argv);
        // Qt keeps the settings folder of the first test of a process: start from an empty store.
        store().clear();
        PromptService::setScripted(true);
        PromptService::clear();
        MainWindowServices::install(&services);
    }

    void TearDown() override {
        MainWindowServices::install(nullptr);
        projects.clear();
        PromptService::clear();
        app.reset();
    }

    QSettings& store() { return *QuilletApplication::settings(); }

    // The fixture project of testdata/ide/export/<dir>, copied to <test folder>/<as> and loaded.
    Asn1Project* loadProject(const QString& dir, const QString& name, const QString& as = QString()) {
        const QString target = folder + "/" + (as.isEmpty() ? dir : as);
        copyTree(QStringLiteral(TESTDATA_DIR "/ide/export/") + dir, target);
        const QString path = target + "/" + name;
        auto project = std::make_unique<Asn1Project>(nullptr, path, 0);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QString message;
        bool needsSave = false;
        EXPECT_TRUE(project->readXml(file, path, message, needsSave)) << message.toStdString();
        projects.push_back(std::move(project));
        return projects.back().get();
    }

    // An installed version of the tool chain, made the default, as the version store keeps it.
    void installVersion(ProductType type, const QString& version, const QString& path) {
        QSettings& s = store();
        s.beginWriteArray(productSettingsArray(type));
        s.setArrayIndex(0);
        s.setValue("Version", version);
        s.setValue("DetectedVersion", version);
        s.setValue("Path", path);
        s.setValue("IsDefault", true);
        s.endArray();
        s.sync();
    }

    // Visual Studio installations: (registry key below SOFTWARE\Microsoft, folder) pairs.
    void listVisualStudio(const QList<QPair<QString, QString>>& installs) {
        QByteArray text;
        for (const auto& install : installs) {
            QString key = install.first;
            key.replace('/', '\\');
            text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\" + key.toUtf8() + "\\Setup\\VC]\n";
            text += "ProductDir=" + install.second.toUtf8() + "\n";
        }
        ASSERT_TRUE(writeText(registryFile, text));
    }

    // The keys below a group of the settings store.
    QStringList keysOf(const QString& group) {
        store().beginGroup(group);
        const QStringList keys = store().allKeys();
        store().endGroup();
        return keys;
    }

    QStringList askedTexts() const {
        QStringList texts;
        for (const PromptRecord& record : PromptService::asked())
            texts << record.text;
        return texts;
    }

    RecordingServices services;
    QString folder;
    QString registryFile;
    std::unique_ptr<QuilletApplication> app;
    std::vector<std::unique_ptr<Asn1Project>> projects;
};

}  // namespace exportTest

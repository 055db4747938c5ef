// A test with the application object: its settings store holds the tool chains' installed
// versions a test seeds and the user-default project settings files. File choices and message
// boxes are scripted.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/toolchains/product_table.h"

class DialogAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists";
        folder = quilletTest::testFolder();
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        // No user defaults from an earlier test of this process.
        for (int type = 0; type < ProductTypeCount; ++type)
            QFile::remove(application->defaultProjectSettingsFile(ProductType(type)));
        dialog = std::make_unique<ProjectSettingsDialog>(nullptr);
    }
    void TearDown() override {
        dialog.reset();
        projects.clear();
        application.reset();
        PromptService::clear();
    }

    // The default installed version of a tool chain; an empty text: none installed.
    static void seedVersion(ProductType type, const QString& version) {
        QSettings* store = QuilletApplication::settings();
        store->remove(QString::fromLatin1(productSettingsArray(type)));
        if (!version.isEmpty()) {
            store->beginWriteArray(QString::fromLatin1(productSettingsArray(type)));
            store->setArrayIndex(0);
            store->setValue("Path", QDir::tempPath() + "/chain");
            store->setValue("Version", version);
            store->setValue("DetectedVersion", version);
            store->setValue("IsDefault", true);
            store->endArray();
        }
        store->sync();
    }

    // A project file written into the test folder and loaded.
    Asn1Project* loadProject(const QString& name, const QByteArray& xml) {
        const QString path = folder + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
        file.close();
        return loadProjectFile(path);
    }
    Asn1Project* loadProjectFile(const QString& path) {
        projects.push_back(std::make_unique<Asn1Project>(nullptr, path, 0));
        QString hint;
        EXPECT_TRUE(projects.back()->load(path, hint)) << path.toStdString();
        return projects.back().get();
    }
    // The fixture C project copied into the test folder.
    Asn1Project* fixtureProject() {
        for (const char* name : {"c_project.qlproj", "a.asn", "lib.types.asn"}) {
            const QString target = folder + "/" + name;
            QFile::remove(target);
            EXPECT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/settings/c_project/") + name, target));
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        return loadProjectFile(folder + "/c_project.qlproj");
    }
    // Writes the user-default project settings file of the product from clones of the lists.
    void saveUserDefaults(ProductType product, const SettingsList& settings, const SettingsList& compilerSettings) {
        const QString path = application->defaultProjectSettingsFile(product);
        Asn1Project saved(nullptr, path, product);
        for (const Setting* s : settings) saved.settings() << s->clone(QVariant());
        for (const Setting* s : compilerSettings) saved.compilerSettings() << s->clone(QVariant());
        QString message;
        ASSERT_TRUE(saved.save(path, message)) << message.toStdString();
        ASSERT_TRUE(application->hasDefaultProjectSettings(product));
    }

    QString folder;
    int argc = 1;
    char name[16] = "settings_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<ProjectSettingsDialog> dialog;
    std::vector<std::unique_ptr<Asn1Project>> projects;
};

// Owns the settings of a list and deletes them with itself.
struct OwnedList {
    SettingsList list;
    ~OwnedList() { qDeleteAll(list); }
};

// What the new-project wizard's tests share: a settings file of the test's own with the user
// defaults beside it, the project settings dialog whose defaults a new project takes, the
// standards tree and the other fixtures of testdata/ide/new_project copied into the test's
// folder, and a few ways of driving the wizard.
#pragma once

#include <memory>
#include <ostream>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/wizards/enc_rules_list_widget.h"
#include "ide/wizards/new_project_host.h"
#include "ide/wizards/new_project_wizard.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace newProjectTest {

// Copies testdata/ide/new_project/<name> (a file or a tree) into the test's folder; the copy.
inline QString copyFixture(const QString& name) {
    const QString source = QStringLiteral(TESTDATA_DIR "/ide/new_project/") + name;
    const QString target = quilletTest::testFolder() + QLatin1Char('/') + name;
    if (QFileInfo(source).isFile()) {
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    QDir().mkpath(target);
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString copy = target + path.mid(source.size());
        if (it.fileInfo().isDir()) {
            QDir().mkpath(copy);
        } else {
            QDir().mkpath(QFileInfo(copy).absolutePath());
            QFile::copy(path, copy);
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    return target;
}

class NewProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        root = quilletTest::testFolder();
        settings = std::make_unique<ApplicationSettings>(root + QStringLiteral("/q.ini"));
        host = std::make_unique<StandaloneNewProjectHost>(settings.get());
        NewProjectHost::install(host.get());
        dialog = std::make_unique<ProjectSettingsDialog>(nullptr);
        location = root + QStringLiteral("/projects");
        QDir().mkpath(location);
        setWizardAsn1StandardsDir(QString());
    }
    void TearDown() override {
        setWizardAsn1StandardsDir(QString());
        NewProjectHost::install(nullptr);
        dialog.reset();
        host.reset();
        settings.reset();
    }

    // The installation's standards are the fixture tree.
    QString useStandards() {
        const QString dir = copyFixture(QStringLiteral("Asn1Standards"));
        setWizardAsn1StandardsDir(dir);
        return dir;
    }
    // The C and C++ tool chains' default installations are the fixture folders tools/c and
    // tools/cpp (each holding rad1aviv files).
    void useToolChains() {
        const QString tools = copyFixture(QStringLiteral("tools"));
        const struct {
            const char* array;
            const char* folder;
        } chains[] = {{"TESSAL_C", "/c"}, {"TESSAL_CPP", "/cpp"}};
        for (const auto& chain : chains) {
            settings->beginWriteArray(QLatin1String(chain.array));
            settings->setArrayIndex(0);
            settings->setValue(QStringLiteral("Version"), QStringLiteral("7.0"));
            settings->setValue(QStringLiteral("DetectedVersion"), QStringLiteral("7.0.1"));
            settings->setValue(QStringLiteral("Path"), tools + QLatin1String(chain.folder));
            settings->setValue(QStringLiteral("IsDefault"), true);
            settings->endArray();
        }
    }
    // Saves the rules (ids 0 to 9) and the other settings of the dialog with those ids as the
    // user defaults of the type.
    void saveUserDefaults(ProductType type, const QList<int>& ids) {
        SettingsList list;
        for (int id : ids) list << dialog->findSettingById(id)->clone(true);
        host->saveProjectSettingsAsDefault(list, SettingsList(), type);
        qDeleteAll(list);
        ASSERT_TRUE(QFileInfo::exists(newProjectUserDefaultsFile(type)));
    }

    // A wizard whose location is the test's project folder.
    std::unique_ptr<NewProjectWizard> makeWizard(int storedType = 1) {
        settings->setNewProjectType(storedType);
        auto wizard = std::make_unique<NewProjectWizard>(nullptr);
        wizard->form().locationComboBox->setEditText(location);
        return wizard;
    }
    // A click near the button's left edge, where radio buttons and check boxes take it.
    static void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                          QPoint(qMin(8, button->width() / 2), button->height() / 2));
    }
    static void clickWizardButton(NewProjectWizard& wizard, QWizard::WizardButton which) {
        click(wizard.button(which));
    }
    // The ids of the shown, checked rules.
    static QList<int> checkedRules(const EncRulesListWidget* list) {
        QList<int> rules;
        for (int i = 0; i < list->count(); ++i) {
            if (!list->item(i)->isHidden() && list->item(i)->checkState() == Qt::Checked)
                rules << list->item(i)->data(Qt::UserRole).value<FlagId>().id;
        }
        return rules;
    }
    static void clickRule(EncRulesListWidget* list, int rule) {
        QListWidgetItem* item = list->item(rule);
        const QRect box = list->visualItemRect(item);
        // The check box stands at the item's left edge.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(box.left() + 10, box.center().y()));
    }
    static QList<int> settingIds(const SettingsList& list) {
        QList<int> ids;
        for (const Setting* s : list) ids << s->id();
        return ids;
    }

    QString root;
    QString location;
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<StandaloneNewProjectHost> host;
    std::unique_ptr<ProjectSettingsDialog> dialog;
};

}  // namespace newProjectTest

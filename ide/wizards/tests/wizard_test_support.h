// What the tests of the project pane, the project tree and the file dialogs share: a stand-in
// main window (its actions by id, with their texts and shortcuts, and its status bar), a
// stand-in pane host (remove command, "Compare to" submenu, recent project, samples folder),
// and fixture projects copied from testdata/ide/wizards into the test's own folder.
#pragma once

#include <memory>
#include <vector>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_pane_host.h"
#include "ide/wizards/wizard_services.h"

namespace wizardsTest {

class FakeWindow : public MainWindowServices {
public:
    FakeWindow() {
        quilletTest::ensureApplication();
        widget = std::make_unique<QWidget>();
        struct Row {
            int id;
            const char* text;
            const char* shortcut;
        };
        static const Row rows[] = {
            {1, "&New Project...", ""}, {4, "&Open Project...", ""}, {6, "Save As...", ""},
            {7, "Copy to User Files...", ""}, {8, "Export Project To...", ""},
            {9, "Export Project Sample Code To...", ""}, {11, "Close Project", ""},
            {26, "Generate Sample Code", ""}, {27, "Export Sample Code To", ""}, {28, "Add File...", ""},
            {29, "&New", ""}, {30, "Remove", ""}, {31, "Clear", ""}, {32, "Compile", "F7"},
            {33, "Compile without Generating Files", "Ctrl+Alt+F7"},
            {34, "Compile and Generate Sample Code", "Ctrl+F7"}, {35, "Decode to Trace", ""},
            {36, "Print to Trace", ""}, {37, "Test All Value References", ""}, {39, "Settings...", "Alt+F7"},
            {40, "Edit", ""}, {41, "View", ""}, {42, "Edit as Hex", ""}, {44, "Edit as Text", ""},
            {45, "Open in External Editor", ""}, {46, "Move Up", ""}, {47, "Move Down", ""},
            {48, "Properties", ""}, {49, "&New...", ""}, {51, "Import from .doc...", ""},
        };
        for (const Row& row : rows) {
            auto* action = new QAction(QString::fromLatin1(row.text), widget.get());
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            actions.insert(row.id, action);
        }
        MainWindowServices::install(this);
    }
    ~FakeWindow() override { MainWindowServices::install(nullptr); }

    QWidget* window() override { return widget.get(); }
    void showStatusMessage(const QString& text, int) override { statusMessages << text; status = text; }
    void clearStatusMessage() override { status.clear(); }
    QString currentStatusMessage() override { return status; }
    void forceClose() override {}
    void postMessage(const QString& text, int) override { posted << text; }
    QAction* action(int id) const override { return actions.value(id); }

    std::unique_ptr<QWidget> widget;
    QMap<int, QAction*> actions;
    QStringList statusMessages;
    QString status;
    QStringList posted;
};

class FakeHost : public ProjectPaneHost {
public:
    FakeHost() {
        quilletTest::ensureApplication();
        compareTo = std::make_unique<QMenu>(QStringLiteral("Compare to"));
        ProjectPaneHost::install(this);
    }
    ~FakeHost() override { ProjectPaneHost::install(nullptr); }

    ProjectPane* projectPane() override { return pane; }
    void removeSelectedItems() override { ++removeCalls; }
    QMenu* compareToMenu() override { return compareTo.get(); }
    QString comparedEncodingPath() override { return compared; }
    void refreshTabGroupFocus() override { ++focusRefreshes; }
    QString lastRecentProject() override { return lastRecent; }
    QString samplesDir() override { return samples; }

    ProjectPane* pane = nullptr;
    std::unique_ptr<QMenu> compareTo;
    QString compared;
    int removeCalls = 0;
    int focusRefreshes = 0;
    QString lastRecent;
    QString samples;
};

// Copies the fixture folder testdata/ide/wizards/<name> into the test folder; the copy's path.
inline QString copyFixture(const QString& name) {
    const QString source = QStringLiteral(TESTDATA_DIR "/ide/wizards/") + name;
    const QString target = quilletTest::testFolder() + QLatin1Char('/') + name;
    QDir().mkpath(target);
    for (const QFileInfo& info : QDir(source).entryInfoList(QDir::Files)) {
        const QString copy = target + QLatin1Char('/') + info.fileName();
        QFile::copy(info.filePath(), copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    }
    return target;
}

// The fixture project <name>/<name>.qlproj, copied and loaded.
inline std::unique_ptr<Asn1Project> loadFixture(const QString& name) {
    const QString path = copyFixture(name) + QLatin1Char('/') + name + QStringLiteral(".qlproj");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QString productHint;
    auto project = std::make_unique<Asn1Project>(nullptr, path, 0);
    EXPECT_TRUE(project->load(path, productHint)) << path.toStdString();
    return project;
}

}  // namespace wizardsTest

#include "ide/settings/setting.h"

namespace wizardsTest {

// Gives a C or C++ project the rad1aviv file and the platform it names.
inline void setRad1aviv(Asn1Project& project, const QString& file, const QString& platform) {
    project.settings() << new LineSelectSetting(QStringLiteral("cRad1avivLineEdit"), file, QStringLiteral("-defaults"),
                                                project.productType() == ProductC ? 22 : 23);
    project.setPlatformName(platform);
}

// The texts of a list of actions, separators as "-".
inline QStringList textsOf(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Records what the add-file and new-encoding dialogs ask of the tiers above them; a document
// opens in a plain widget unless `refuseKinds` holds the editor kind.
class RecordingServices : public WizardServices {
public:
    RecordingServices() { install(this); }
    ~RecordingServices() override { install(nullptr); }
    void showWidgetHelpTopic(QWidget* widget) override { helpFor = widget; }
    Asn1Project* activeProject() override { return nullptr; }
    bool compileProject(Asn1Project*) override {
        ++compiles;
        return false;
    }
    QWidget* openDocument(Document* document, int kind) override {
        opened << kind;
        if (refuseKinds.contains(kind)) return nullptr;
        views.push_back(std::make_unique<QWidget>());
        openedContents = document->contents();
        return views.back().get();
    }
    void markViewModified(QWidget* view) override { modifiedViews << view; }
    bool setValueEditorReloadPending(const QString& path, Asn1Project*) override {
        reloadPaths << path;
        return true;
    }
    QByteArray valueNotationFromText(Asn1Project*, const QString&, const QString& text) override {
        return text.toUtf8();
    }
    int pduKind(Asn1Project*, const QString&) override { return -1; }

    QWidget* helpFor = nullptr;
    QStringList reloadPaths;
    int compiles = 0;
    QList<int> opened;
    QList<int> refuseKinds;
    QList<QWidget*> modifiedViews;
    QByteArray openedContents;
    std::vector<std::unique_ptr<QWidget>> views;
};

}  // namespace wizardsTest

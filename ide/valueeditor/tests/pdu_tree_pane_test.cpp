// The PDU tree pane over the compiled fixtures of testdata/ide/pdu_pane:
//   a.asn: ModA { iso(1) member-body(2) 3 }: Msg (line 4), Ping (line 5, no values),
//          msg1 Msg (line 6), msg2 Msg (line 7)
//   b.asn: ModB (no object identifier): Wrapper (line 3), Flag (line 4), yes Flag (line 5)
// compiled with -root: every type is an unreferenced PDU type of a root module.
#include <memory>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/application_settings.h"
#include "ide/app/column_layout.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"
#include "ide/bridge/compiler_session.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/setting.h"
#include "ide/valueeditor/pdu_tree_pane.h"

namespace {

std::string joined(const QStringList& texts) { return texts.join(QLatin1Char(',')).toStdString(); }

// The main window as the pane sees it: its actions by id, and the active project.
class Window : public MainWindowServices, public PduTreePaneHost {
public:
    Window() {
        for (int id : {52, 53, 54, 55, 56, 57})
            actions.insert(id, new QAction(QStringLiteral("action %1").arg(id), nullptr));
        MainWindowServices::install(this);
        PduTreePaneHost::install(this);
    }
    ~Window() override {
        MainWindowServices::install(nullptr);
        PduTreePaneHost::install(nullptr);
        qDeleteAll(actions);
    }
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int) override { messages << text; }
    QAction* action(int id) const override { return actions.value(id); }
    Asn1Project* activeProject() override { return active; }
    void checkProjectCompilerVersion(Asn1Project* project) override { versionChecks << project; }

    QHash<int, QAction*> actions;
    Asn1Project* active = nullptr;
    QList<Asn1Project*> versionChecks;
    QStringList messages;
};

class PduTreePaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(quilletTest::testFolder() + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = QDir::cleanPath(quilletTest::testFolder() + "/pdu_pane");
        QDir().mkpath(folder);
        const QDir source(QStringLiteral(TESTDATA_DIR "/ide/pdu_pane"));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), folder + "/" + name);
        project = loadProject();
        ASSERT_NE(project, nullptr);
        ASSERT_TRUE(project->compile(false, false));
        settings = std::make_unique<ApplicationSettings>(folder + "/quillet.ini");
        window = std::make_unique<Window>();
        ColumnLayout layout;
        layout.columns.insert(0, ColumnInfo(QString(), QString(), true, false));
        model = std::make_unique<TreeModel>(layout);
        model->setRootItem(new SolutionTreeItem);
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
        pane = std::make_unique<PduTreePane>();
        pane->setModel(model.get());
        pane->setSettings(settings.get());
    }
    void TearDown() override {
        pane.reset();
        tester.reset();
        model.reset();
        window.reset();
        other.reset();
        project.reset();
        settings.reset();
        application.reset();
        PromptService::clear();
    }

    std::unique_ptr<Asn1Project> loadProject() {
        auto loaded = std::make_unique<Asn1Project>(nullptr, QString(), 0);
        const QString path = folder + "/P.qlproj";
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        QString message;
        bool needsSave = false;
        if (!loaded->readXml(file, path, message, needsSave))
            return nullptr;
        // Every module is a root module, so that both modules' types are PDU types.
        loaded->settings().append(new CheckedSetting(QStringLiteral("-root"), 25, true, false, 0));
        return loaded;
    }

    // The texts of the top-level items, and of the children of the item with that text.
    QStringList topTexts() const {
        QStringList texts;
        for (TreeItem* item : model->rootItem()->children())
            texts << item->text(0);
        return texts;
    }
    TreeItem* topItem(const QString& text) const {
        for (TreeItem* item : model->rootItem()->children())
            if (item->text(0) == text)
                return item;
        return nullptr;
    }
    TreeItem* childItem(const QString& parent, const QString& text) const {
        TreeItem* group = topItem(parent);
        if (group == nullptr)
            return nullptr;
        for (TreeItem* item : group->children())
            if (item->text(0) == text)
                return item;
        return nullptr;
    }
    void select(TreeItem* item) {
        pane->selectionModel()->select(model->indexOf(item), QItemSelectionModel::ClearAndSelect);
    }
    QString file(const char* name) const { return folder + "/" + name; }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    QString folder;
    std::unique_ptr<Asn1Project> project;
    std::unique_ptr<Asn1Project> other;
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<Window> window;
    std::unique_ptr<TreeModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<PduTreePane> pane;
};

TEST_F(PduTreePaneTest, EachViewModeListsItsItems) {
    struct Case {
        int mode;
        QStringList top;
        QStringList msgValues;  // the children of Msg, when listed
        QStringList flagValues;
    };
    const Case cases[] = {
        {PduTreePane::TopLevelPdus, {"Flag", "Msg", "Ping", "Wrapper"}, {"msg1", "msg2"}, {"yes"}},
        {PduTreePane::AllPdus, {"Flag", "Msg", "Ping", "Wrapper"}, {"msg1", "msg2"}, {"yes"}},
        {PduTreePane::ValueReferencesOnly, {"msg1", "msg2", "yes"}, {}, {}},
    };
    pane->setProject(project.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        pane->viewModeActions()->actions().at(c.mode)->trigger();
        EXPECT_EQ(pane->viewMode(), c.mode);
        EXPECT_EQ(joined(topTexts()), joined(c.top));
        if (TreeItem* msg = topItem("Msg")) {
            QStringList values;
            for (TreeItem* item : msg->children())
                values << item->text(0);
            EXPECT_EQ(joined(values), joined(c.msgValues));
        }
        if (TreeItem* flag = topItem("Flag")) {
            ASSERT_EQ(flag->childCount(), c.flagValues.size());
            EXPECT_EQ(flag->child(0)->text(0), c.flagValues.value(0));
            EXPECT_EQ(flag->child(0)->childCount(), -1);  // a value reference has no children
            EXPECT_EQ(flag->child(0)->text(1), QString());
        }
        EXPECT_EQ(settings->pduViewMode(), c.mode);
        EXPECT_EQ(pane->modeButton()->toolTip(), pane->viewModeActions()->actions().at(c.mode)->text());
    }
    EXPECT_EQ(pane->viewModeActions()->actions().at(0)->text(),
              QStringLiteral("Show unreferenced and user PDU types, and their values"));
    EXPECT_EQ(pane->viewModeActions()->actions().at(1)->text(), QStringLiteral("Show all PDU types and their values"));
    EXPECT_EQ(pane->viewModeActions()->actions().at(2)->text(), QStringLiteral("Show value references only"));
    // The stored mode is the next pane's.
    PduTreePane next;
    next.setSettings(settings.get());
    EXPECT_EQ(next.viewMode(), PduTreePane::ValueReferencesOnly);
    EXPECT_TRUE(next.viewModeActions()->actions().at(2)->isChecked());
    EXPECT_EQ(next.modeButton()->toolTip(), QStringLiteral("Show value references only"));
}

TEST_F(PduTreePaneTest, ChoosingTheCurrentModeDoesNotRebuild) {
    pane->setProject(project.get());
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    pane->viewModeActions()->actions().at(PduTreePane::TopLevelPdus)->trigger();
    EXPECT_EQ(removed.count(), 0);
    pane->viewModeActions()->actions().at(PduTreePane::AllPdus)->trigger();
    EXPECT_EQ(removed.count(), 1);
    // setViewMode only records and checks: the items stay until the next rebuild.
    pane->setViewMode(PduTreePane::ValueReferencesOnly);
    EXPECT_TRUE(pane->viewModeActions()->actions().at(2)->isChecked());
    EXPECT_EQ(pane->modeButton()->toolTip(), QStringLiteral("Show value references only"));
    EXPECT_EQ(joined(topTexts()), joined(QStringList({"Flag", "Msg", "Ping", "Wrapper"})));
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(PduTreePaneTest, ToolTipsNameTheModuleItsIdentifierAndFile) {
    pane->setViewMode(PduTreePane::AllPdus);
    pane->setProject(project.get());
    int line = 0;
    CompilerRecord* module = project->findTypeDefinition("Msg", &line);
    ASSERT_NE(module, nullptr);
    const QString oid = module->objectIdentifier();
    ASSERT_FALSE(oid.isEmpty());
    struct Case {
        TreeItem* item;
        QString toolTip;
    };
    const Case cases[] = {
        {topItem("Msg"), "Msg\nModule: ModA\nObject identifier: " + oid + "\nFile: " + file("a.asn")},
        {topItem("Flag"), "Flag\nModule: ModB\nFile: " + file("b.asn")},
        {childItem("Msg", "msg1"),
         "msg1\nPDU type: Msg\nModule: ModA\nObject identifier: " + oid + "\nFile: " + file("a.asn")},
        {childItem("Flag", "yes"), "yes\nPDU type: Flag\nModule: ModB\nFile: " + file("b.asn")},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.item, nullptr);
        EXPECT_EQ(c.item->toolTip(), c.toolTip);
        EXPECT_EQ(model->data(model->indexOf(c.item), Qt::ToolTipRole).toString(), c.toolTip);
    }
    EXPECT_TRUE(oid.contains("iso(1)")) << oid.toStdString();
}

TEST_F(PduTreePaneTest, APduToolTipIsItsBareNameWhileTheProjectIsNotCompiled) {
    // Items with definitions from the compiled project, in a tree whose project is not compiled.
    other = loadProject();
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(other->isCompiled());
    TreeModel tree(model->columnLayout());
    tree.setRootItem(new SolutionTreeItem);
    tree.rootItem()->setData(QVariant::fromValue(other.get()));
    int line = 0;
    auto* pdu = new PduTreeItem("Flag");
    pdu->setDefinition(project->findTypeDefinition("Flag", &line), line);
    auto* value = new ValueRefTreeItem("yes", "Flag");
    value->setDefinition(project->findValueDefinition("yes", &line), line);
    ASSERT_NE(value->definitionEntry(), nullptr);
    pdu->appendChild(value);
    tree.insertItem(pdu, tree.rootItem());
    EXPECT_EQ(pdu->toolTip(), QStringLiteral("Flag"));
    // A value reference's tool tip does not ask whether the project is compiled.
    EXPECT_EQ(value->toolTip(), "yes\nPDU type: Flag\nModule: ModB\nFile: " + file("b.asn"));
    // Without a definition both are their names alone.
    auto* bare = new ValueRefTreeItem("loose", "Flag");
    tree.insertItem(bare, tree.rootItem());
    EXPECT_EQ(bare->toolTip(), QStringLiteral("loose"));
    tree.rootItem()->setData(QVariant::fromValue(project.get()));
    EXPECT_EQ(pdu->toolTip(), "Flag\nModule: ModB\nFile: " + file("b.asn"));
}

TEST_F(PduTreePaneTest, SelectionServicesAnswerForTheSelectedItem) {
    pane->setViewMode(PduTreePane::AllPdus);
    pane->setProject(project.get());
    RuntimeSession& session = project->runtimeSession();
    EXPECT_EQ(pane->project(), project.get());
    struct Case {
        const char* parent;  // null: a top-level item
        const char* item;
        const char* type;     // the selected type's PDU name
        const char* valueName;  // a value reference's name, null otherwise
        const char* file;
        int line;
    };
    const Case cases[] = {
        {nullptr, "Msg", "Msg", nullptr, "a.asn", 4},
        {nullptr, "Ping", "Ping", nullptr, "a.asn", 5},
        {nullptr, "Flag", "Flag", nullptr, "b.asn", 4},
        {"Msg", "msg2", "Msg", "msg2", "a.asn", 7},
        {"Flag", "yes", "Flag", "yes", "b.asn", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        select(c.parent != nullptr ? childItem(c.parent, c.item) : topItem(c.item));
        EXPECT_EQ(pane->selectedType(), session.findType(c.type));
        QString name = "untouched";
        ValueNode* value = pane->selectedValueReference(name);
        QString itemName = "untouched";
        pane->selectedItemName(itemName);
        if (c.valueName != nullptr) {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->type(), session.findType(c.type));
            EXPECT_EQ(name, c.valueName);
            EXPECT_EQ(itemName, c.valueName);
            // The value is built once and kept by the item.
            QString again;
            EXPECT_EQ(pane->selectedValueReference(again), value);
        } else {
            EXPECT_EQ(value, nullptr);
            EXPECT_EQ(name, "untouched");
            EXPECT_EQ(itemName, "untouched");
        }
        QString path;
        EXPECT_EQ(pane->selectedDefinition(path), c.line);
        EXPECT_EQ(path, file(c.file));
    }
    // Deselecting leaves nothing remembered: every service answers null or -1 and leaves its
    // out argument alone.
    QSignalSpy changed(pane.get(), &PduTreePane::selectionChanged);
    pane->selectionModel()->clearSelection();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(pane->selectedItems().isEmpty());
    EXPECT_EQ(pane->selectedType(), nullptr);
    QString name = "untouched";
    EXPECT_EQ(pane->selectedValueReference(name), nullptr);
    EXPECT_EQ(pane->selectedValueType(name), nullptr);
    pane->selectedItemName(name);
    EXPECT_EQ(name, "untouched");
    QString path = "untouched";
    EXPECT_EQ(pane->selectedDefinition(path), -1);
    EXPECT_EQ(path, "untouched");
}

TEST_F(PduTreePaneTest, AValueReferenceUnderAPduAnswersThatPdusType) {
    // msg1 (a Msg value) placed under Flag's item: the PDU item decides the selected type.
    pane->setProject(project.get());
    TreeItem* flag = topItem("Flag");
    ASSERT_NE(flag, nullptr);
    auto* misplaced = new ValueRefTreeItem("msg1", "Msg");
    model->insertItem(misplaced, flag);
    select(misplaced);
    RuntimeSession& session = project->runtimeSession();
    EXPECT_EQ(pane->selectedType(), session.findType("Flag"));
    QString name;
    ValueNode* value = pane->selectedValueReference(name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type(), session.findType("Msg"));
    // Directly under the root, the value's own type answers.
    pane->viewModeActions()->actions().at(PduTreePane::ValueReferencesOnly)->trigger();
    select(topItem("msg1"));
    EXPECT_EQ(pane->selectedType(), session.findType("Msg"));
    QString valueName;
    EXPECT_EQ(pane->selectedValueType(valueName), session.findType("Msg"));
    EXPECT_EQ(valueName, "msg1");
}

TEST_F(PduTreePaneTest, DoubleClicksStartCopyAndEditOrGoToDefinition) {
    pane->setViewMode(PduTreePane::AllPdus);
    pane->setProject(project.get());
    pane->resize(300, 400);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    pane->expandAll();
    QSignalSpy copyAndEdit(window->actions.value(53), &QAction::triggered);
    QSignalSpy goToDefinition(window->actions.value(56), &QAction::triggered);
    struct Case {
        TreeItem* item;
        int copies;
        int definitions;
    };
    const Case cases[] = {
        {childItem("Msg", "msg1"), 1, 0},  // a value reference
        {topItem("Ping"), 1, 1},           // a PDU type without values
        {topItem("Msg"), 1, 1},            // a PDU type with values: nothing
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.item, nullptr);
        SCOPED_TRACE(c.item->text(0).toStdString());
        const QRect rect = pane->visualRect(model->indexOf(c.item));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        EXPECT_EQ(copyAndEdit.count(), c.copies);
        EXPECT_EQ(goToDefinition.count(), c.definitions);
    }
    // The context menus offer the item's commands.
    select(childItem("Msg", "msg1"));
    EXPECT_EQ(pane->contextMenuActions(),
              QList<QAction*>({window->actions[53], window->actions[54], window->actions[55], window->actions[56]}));
    select(topItem("Ping"));
    EXPECT_EQ(pane->contextMenuActions(),
              QList<QAction*>({window->actions[57], window->actions[52], window->actions[56]}));
}

TEST_F(PduTreePaneTest, FollowsTheActiveProjectAndItsCompiles) {
    window->active = project.get();
    pane->onProjectSelectionChanged();
    EXPECT_EQ(pane->project(), project.get());
    EXPECT_EQ(window->versionChecks, QList<Asn1Project*>({project.get()}));
    EXPECT_EQ(joined(topTexts()), joined(QStringList({"Flag", "Msg", "Ping", "Wrapper"})));
    // The same project again asks nothing more.
    pane->onProjectSelectionChanged();
    EXPECT_EQ(window->versionChecks.size(), 1);

    // A compile replaces the items: the values built from the old run-time go before it
    // unloads, and the new items come with the project's changed().
    select(childItem("Flag", "yes"));
    QString name;
    ASSERT_NE(pane->selectedValueReference(name), nullptr);
    int rowsAtUnload = -1;
    QObject::connect(project.get(), &Asn1Project::runtimeAboutToUnload, pane.get(),
            [&] { rowsAtUnload = model->rootItem()->childCount(); });
    ASSERT_TRUE(project->compile(false, false));
    EXPECT_EQ(rowsAtUnload, 0);
    EXPECT_EQ(joined(topTexts()), joined(QStringList({"Flag", "Msg", "Ping", "Wrapper"})));
    EXPECT_TRUE(pane->selectedItems().isEmpty());
    EXPECT_EQ(topItem("Flag")->toolTip(), "Flag\nModule: ModB\nFile: " + file("b.asn"));

    // No active project empties the pane.
    window->active = nullptr;
    pane->onProjectSelectionChanged();
    EXPECT_EQ(pane->project(), nullptr);
    EXPECT_TRUE(topTexts().isEmpty());

    // A project that is destroyed while shown takes its items with it.
    other = loadProject();
    ASSERT_TRUE(other->compile(false, false));
    pane->setProject(other.get());
    select(childItem("Flag", "yes"));
    ASSERT_NE(pane->selectedValueReference(name), nullptr);
    other.reset();
    EXPECT_EQ(pane->project(), nullptr);
    EXPECT_TRUE(topTexts().isEmpty());
    EXPECT_EQ(pane->selectedType(), nullptr);
}

}  // namespace

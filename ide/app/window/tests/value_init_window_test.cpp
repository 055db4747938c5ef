// File > Preferences with a value editor open: the value initialisation dialog opened from the
// Value Editor page sets the INTEGER value of new values, and after OK "Add New Component" on
// the fixture's s (Msg ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN OPTIONAL, s SEQUENCE OF
// INTEGER }) appends an INTEGER with that value. The first PDU of three.ber,
//   { a 3, b TRUE, s { 1, 2 } }  30 0E 02 01 03 01 01 FF 30 06 02 01 01 02 01 02
// becomes with a third element 42 (X.690 8.3: 02 01 2A), written back in the project's
// indefinite lengths (X.690 8.1.3.6: 80, closed by 00 00)
//   30 80 02 01 03 01 01 FF 30 80 02 01 01 02 01 02 02 01 2A 00 00 00 00.
// The changed value-editor options of the same OK reach the open editor as well.
#include <memory>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/tests/window_test_application.h"
#include "ide/dialogs/application_settings_dialog.h"
#include "ide/editors/hex_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_init_dialog.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_view.h"

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

TEST(ValueInitWindowTest, AddNewComponentBuildsTheIntegerChosenInThePreferences) {
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "another application object exists in this process";
    windowTest::TestApplication start(QStringLiteral("valueeditor"), QStringLiteral("v"));
    const QString folder = quilletTest::testFolder();
    std::unique_ptr<QuilletApplication>& application = start.application;
    auto window = std::make_unique<MainWindow>();
    window->openProject(folder + "/v/W.qlproj", QString(), true);
    Asn1Project* project = window->activeProject();
    ASSERT_NE(project, nullptr);
    window->action(Compile)->trigger();
    ASSERT_TRUE(project->isCompiled());
    window->resize(1200, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* editor = qobject_cast<ValueEditor*>(window->openDocument(project->encodingFiles().first(), 0, -1));
    ASSERT_NE(editor, nullptr);
    ValueTreeModel* model = editor->model();
    const QModelIndex first = model->index(0, 0, model->index(0, 0));
    const QModelIndex s = model->index(2, 0, first);
    editor->treeView()->expand(s);
    // s's second element is current; its bytes are lit until the viewer is cleared here.
    editor->setCurrentIndex(model->index(1, 0, s));
    HexEditor* viewer = editor->encodingViewer();
    ASSERT_FALSE(viewer->highlights().isEmpty());
    viewer->selectValueBytes(nullptr);
    ASSERT_TRUE(viewer->highlights().isEmpty());

    // The preferences: the encoding viewer's constraint box, then Customize... on the Value
    // Editor page, the INTEGER value 42 and OK there, and OK in the preferences.
    QString initTitle;
    bool prefsFound = false;
    bool helpRegistered = false;
    QTimer::singleShot(0, window.get(), [&] {
        auto* prefs = qobject_cast<ApplicationSettingsDialog*>(QApplication::activeModalWidget());
        if (prefs == nullptr) return;
        prefsFound = true;
        prefs->disableConstrCheckingInEncodingViewerCheckBox->toggle();
        QTimer::singleShot(0, prefs, [&] {
            auto* init = qobject_cast<ValueInitDialog*>(QApplication::activeModalWidget());
            if (init == nullptr) return;
            initTitle = init->windowTitle();
            // Its Help button went to the window's context help.
            helpRegistered = init->property("HelpButton").value<QObject*>() ==
                             init->buttonBox()->button(QDialogButtonBox::Help);
            qobject_cast<QSpinBox*>(init->editor(12))->setValue(42);
            init->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
        prefs->customizeValueInitPushButton->click();
        prefs->buttonBox()->button(QDialogButtonBox::Ok)->click();
    });
    // Sample code made with custom values is outdated by the new settings; without custom
    // values it is not.
    project->setSampleCodeGenerated(true);
    project->sampleCodeRecord().set(SampleCodeSettings::PduTypes | SampleCodeSettings::CustomValues, {}, 1, 1);
    ASSERT_FALSE(project->sampleCodeSettingsChanged());
    window->on_File_Preferences();
    ASSERT_TRUE(prefsFound);
    EXPECT_TRUE(project->sampleCodeSettingsChanged());
    project->sampleCodeRecord().set(SampleCodeSettings::PduTypes, {}, 1, 1);
    project->sampleCodeRecord().setFlags(SampleCodeSettings::PduTypes);
    window->on_CustomValueInitializationChanged();
    EXPECT_FALSE(project->sampleCodeSettingsChanged());
    project->setSampleCodeGenerated(false);
    EXPECT_EQ(initTitle, QStringLiteral("Value Initialization"));
    EXPECT_TRUE(helpRegistered);
    EXPECT_EQ(application->valueInitOptions().integer_value, 42);
    EXPECT_EQ(QuilletApplication::settings()->value("InitValuesDialog/StubValues").toStringList().value(9),
              QStringLiteral("42"));
    // The viewer was refreshed: now that it checks constraints, the file's bytes of a file
    // with a violation (the third message) are no longer shown.
    EXPECT_EQ(viewer->encoding(), nullptr);
    EXPECT_TRUE(viewer->bytes().isEmpty());

    editor->setCurrentIndex(s);
    editor->action(3)->trigger();  // "Add New Component"

    // The command rebuilt the PDU's rows: s is looked up again.
    const QModelIndex list = model->indexFromPath(LevelPath(QVector<int>{0, 0, 2}), true);
    ASSERT_EQ(list.data().toString(), QStringLiteral("s"));
    if (model->canFetchMore(list)) model->fetchMore(list);
    ASSERT_EQ(model->rowCount(list), 3);
    const QModelIndex added = model->index(2, 1, list);
    EXPECT_EQ(added.data().toString(), QStringLiteral("42"));
    EXPECT_EQ(editor->undoStack()->text(editor->undoStack()->count() - 1).left(20),
              QStringLiteral("SetChildCountCommand"));
    // The file's third message violates a's range: the save asks once.
    PromptService::queueAnswer(QStringLiteral("Yes"));
    QString error;
    ASSERT_TRUE(editor->save(error)) << error.toStdString();
    QFile file(folder + "/v/three.ber");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // In the definite-length form the file was read with.
    EXPECT_EQ(file.readAll().left(19), hex("30 11 02 01 03 01 01 FF 30 09 02 01 01 02 01 02 02 01 2A"));
    window.reset();
}

}  // namespace

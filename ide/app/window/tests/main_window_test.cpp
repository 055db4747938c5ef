#include <functional>
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QDataStream>
#include <QDate>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "ide/app/help_client.h"
#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/dock_widget.h"
#include "ide/dialogs/welcome_widget.h"
#include "ide/wizards/project_pane.h"
#include "ide/valueeditor/pdu_tree_pane.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/project/document.h"
#include "ide/editors/trace_view.h"
#include "ide/app/window/tests/menu_script.h"
#include "ide/dialogs/application_settings_dialog.h"
#include "ide/toolchains/update/update_manager.h"
#include "ide/app/window/tests/diagnostic_lines.h"

namespace {

// A main window that notes each end of an edit and how many diagnostic lines there were then,
// so that a test sees whether an action ended the edit before its command ran.
class RecordingMainWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    int endEdits = 0;
    int linesAtEndEdit = -1;
    void endEdit() override {
        ++endEdits;
        linesAtEndEdit = messageLines(commonDiagnosticView()).size();
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        setEncodingLayoutMode(false);
        settingsPath = quilletTest::testFolder() + "/quillet.ini";
        settings = std::make_unique<ApplicationSettings>(settingsPath);
        // An update check started by a test goes to a closed port of this machine.
        settings->setValue("UpdateCheck/ServerUrl", "http://127.0.0.1:1");
    }
    void TearDown() override {
        window.reset();
        setEncodingLayoutMode(false);
        settings.reset();
    }

    RecordingMainWindow& open(const QStringList& encodings = {}) {
        window.reset();
        MainWindowStart start;
        start.settings = settings.get();
        start.encodingsToOpen = encodings;
        window = std::make_unique<RecordingMainWindow>(start);
        // No help files in the folder and no desktop: help requests and links start nothing.
        window->helpClient()->setHelpFolder(quilletTest::testFolder());
        MainWindow::setUrlOpener([](const QUrl&) { return false; });
        return *window;
    }
    // Destroys the window, which saves its layout, and starts a new one on the same settings.
    RecordingMainWindow& reopen(const QStringList& encodings = {}) { return open(encodings); }

    SpecialView* view(QWidget* widget) { return window->specialViewOf(widget); }

    static QStringList texts(const QList<QAction*>& actions) {
        QStringList out;
        for (QAction* action : actions)
            out << (action->isSeparator() ? QStringLiteral("-") : action->menu() != nullptr && action->text().isEmpty()
                                                                      ? action->menu()->title()
                                                                      : action->text());
        return out;
    }

    QString settingsPath;
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<RecordingMainWindow> window;
};

QImage imageOf(const QIcon& icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }
QImage resourceImage(const QString& name) {
    return QImage(":/images/images/" + name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The special-view records as the layout stores them.
struct ViewRecord {
    QString name;
    int mode;
    bool hidden;
};
QList<ViewRecord> readRecords(const QByteArray& bytes) {
    QDataStream stream(bytes);
    qint32 count = 0;
    stream >> count;
    QList<ViewRecord> records;
    for (qint32 i = 0; i < count; ++i) {
        ViewRecord record{};
        qint32 mode = 0;
        stream >> record.name >> mode >> record.hidden;
        record.mode = mode;
        records << record;
    }
    return records;
}

// ---------------------------------------------------------------------------------------------
// Actions

struct ActionCase {
    int id;
    const char* text;
    QKeySequence shortcut;
    const char* icon;     // the image file, "" for none, "*" for a picture composed in code
    const char* command;  // the command (for the PDU pane's and the sample-code commands the
                          // line they post with nothing to work on), "" for none
    bool endsEdit;
};

const QList<ActionCase>& actionCases() {
    static const QList<ActionCase> cases = {
        {NewMenu, "&New", {}, "filenew.png", "", false},
        {NewProject, "&New Project...", QKeySequence::New, "filenew.png", "", true},
        {NewAsn1File, "New ASN.1 File", {}, "", "", true},
        {NewEncoding, "New Encoding...", {}, "", "", true},
        {OpenProject, "&Open Project...", QKeySequence::Open, "open.png", "", true},
        {Save, "Save", QKeySequence::Save, "filesave.png", "", true},
        {SaveAs, "Save As...", {}, "", "", true},
        {CopyToUserFiles, "Copy to User Files...", {}, "copy_as.png", "", true},
        {ExportProject, "Export Project To...", QKeySequence("Ctrl+E"), "*", "", true},
        {ExportProjectSampleCode, "Export Project Sample Code To...", QKeySequence("Ctrl+Alt+E"), "*", "", false},
        {Close, "Close", {}, "", "", true},
        {CloseProject, "Close Project", {}, "", "", true},
        {CloseAllProjects, "Close All Projects", {}, "", "", true},
        {Preferences, "Preferences...", {}, "", "", true},
        {Exit, "Exit", QKeySequence("Alt+X"), "", "", true},
        {Undo, "Undo", QKeySequence::Undo, "undo.png", "", true},
        {Redo, "Redo", QKeySequence::Redo, "redo.png", "", true},
        {Copy, "Copy", QKeySequence::Copy, "copy.png", "", false},
        {Paste, "Paste", QKeySequence::Paste, "paste.png", "", false},
        {Cut, "Cut", QKeySequence::Cut, "cut.png", "", false},
        {SelectAll, "Select All", QKeySequence::SelectAll, "", "", false},
        {FindReplace, "Find/Replace...", QKeySequence::Find, "find.png", "", true},
        {GoToLine, "Go to Line...", QKeySequence("Ctrl+G"), "", "", true},
        {TrackAsn1Definition, "Track ASN.1 Definition", {}, "track_asn1.png", "", false},
        {GoToDefinition, "Go to Definition", {}, "goToDefinition.png", "", true},
        {FindAllReferences, "Find All References", {}, "", "", true},
        {GenerateItemSampleCode, "Generate Sample Code", {}, "*",
         "WARNING: Failed to determine the project item for which to generate sample code.", true},
        {ExportItemSampleCode, "Export Sample Code To", {}, "*",
         "WARNING: Failed to determine the project item for which to generate sample code.", true},
        {AddFile, "Add File...", {}, "add.png", "", true},
        {NewFile, "&New", {}, "asn1SyntaxFile.png", "", true},
        {RemoveFile, "Remove", {}, "delete.png", "", true},
        {ClearFiles, "Clear", {}, "delete.png", "", true},
        {Compile, "Compile", QKeySequence("F7"), "compile.png", "Compile", true},
        {CompileWithoutGenFiles, "Compile without Generating Files", QKeySequence("Ctrl+Alt+F7"), "",
         "Compile without Generating Files", true},
        {CompileWithGenSampleCode, "Compile and Generate Sample Code", QKeySequence("Ctrl+F7"), "*",
         "Compile and Generate Sample Code", true},
        {DecodeToTrace, "Decode to Trace", {}, "decode.png", "", true},
        {PrintEncodingToTrace, "Print to Trace", {}, "view_msg.png", "", true},
        {TestAllValueReferences, "Test All Value References", {}, "test.png", "", true},
        {ProjectSettings, "Settings...", QKeySequence("Alt+F7"), "properties.png", "", true},
        {EditFile, "Edit", {}, "edit.png", "", true},
        {ViewFile, "View", {}, "view.png", "", true},
        {EditFileAsHex, "Edit as Hex", {}, "", "", true},
        {EditFileInValueEditor, "Edit in Value Editor", {}, "", "", true},
        {EditFileAsText, "Edit as Text", {}, "edit.png", "", true},
        {OpenInExternalEditor, "Open in External Editor", {}, "edit_ext.png", "", true},
        {MoveFileUp, "Move Up", {}, "arrow_up.png", "", true},
        {MoveFileDown, "Move Down", {}, "arrow_down.png", "", true},
        {DocumentProperties, "Properties", {}, "", "", true},
        {NewEncodingFile, "&New...", {}, "", "", true},
        {ImportAsn1, "Import ASN.1 from .doc...", {}, "import_asn1.png", "", true},
        {ImportFromDoc, "Import from .doc...", {}, "import_asn1.png", "", true},
        {PduTreePrintType, "Print to Trace", {}, "view_msg.png", "WARNING: Failed to determine the PDU name!", false},
        {PduTreeCopyAndEditValue, "Copy and Edit", {}, "edit.png", "WARNING: The PDU information is not available.", false},
        {PduTreeTestValue, "Test", {}, "test.png", "WARNING: Failed to determine the PDU value!", false},
        {PduTreePrintValue, "Print to Trace", {}, "view_msg.png", "", false},  // nothing selected: nothing to do
        {PduTreeGoToDefinition, "Go to Definition", {}, "", "", false},
        {PduTreeCreateValue, "Create Value", {}, "", "ERROR: PDU information is unavailable for value creation.", false},
        {WindowCloseAll, "C&lose All", {}, "", "", true},
        {WindowResetLayout, "&Reset Window Layout", {}, "", "", true},
        {WindowNext, "&Next Window", QKeySequence::NextChild, "", "", true},
        {WindowPrevious, "&Previous Window", QKeySequence::PreviousChild, "", "", true},
        {HelpContents, "&Contents", QKeySequence::HelpContents, "question.png", "", true},
        {HelpSendFeedback, "&Send Feedback", {}, "letter.png", "", true},
        {HelpSubmitFeedbackOnline, "&Submit Feedback Online", {}, "internet_explorer.png", "", true},
        {HelpCheckForUpdates, "&Check for Updates", {}, "", "", true},
        {HelpAbout, "&About", {}, "", "", true},
    };
    return cases;
}

TEST_F(MainWindowTest, EveryActionHasItsTextShortcutAndIcon) {
    MainWindow& w = open();
    EXPECT_EQ(actionCases().size(), 66);
    EXPECT_EQ(w.action(38), nullptr);
    EXPECT_EQ(w.action(-1), nullptr);
    EXPECT_EQ(w.action(67), nullptr);
    for (const ActionCase& c : actionCases()) {
        SCOPED_TRACE(c.id);
        QAction* a = w.action(c.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString(c.text));
        EXPECT_EQ(a->shortcut(), c.shortcut);
        EXPECT_EQ(a->parent(), &w);
        EXPECT_EQ(a->isCheckable(), c.id == TrackAsn1Definition);
        const QString icon = c.icon;
        if (icon.isEmpty()) {
            EXPECT_TRUE(a->icon().isNull());
        } else {
            ASSERT_FALSE(a->icon().isNull());
            if (icon != "*") {
                EXPECT_EQ(imageOf(a->icon()), resourceImage(icon)) << c.icon;
            }
        }
        EXPECT_EQ(a->toolTip(), c.id == Undo ? QString("Undo last edit operation") : QString(a->text()).remove('&')
                                                                                           .remove("..."));
        EXPECT_FALSE(a->property("HelpUrl").isValid());
    }
}

TEST_F(MainWindowTest, ComposedIconsPutTheSampleLetterOnTheirPicture) {
    MainWindow& w = open();
    // Compile and Generate Sample Code: the compile picture where the S is not drawn, and a
    // different picture where it is.
    const QImage compile = resourceImage("compile.png");
    const QImage composed = imageOf(w.action(CompileWithGenSampleCode)->icon());
    ASSERT_EQ(composed.size(), compile.size());
    EXPECT_EQ(composed.pixel(4, 4), compile.pixel(4, 4));
    bool differs = false;
    for (int y = 12; y < 32 && !differs; ++y)
        for (int x = 12; x < 32; ++x)
            differs = differs || composed.pixel(x, y) != compile.pixel(x, y);
    EXPECT_TRUE(differs);
    // Generate Sample Code: the green S at 12 x 12.
    EXPECT_EQ(w.action(GenerateItemSampleCode)->icon().availableSizes().value(0), QSize(12, 12));
}

TEST_F(MainWindowTest, EachActionEndsAnEditFirstUnlessListedAndRunsItsCommand) {
    RecordingMainWindow& w = open();
    for (const ActionCase& c : actionCases()) {
        SCOPED_TRACE(c.id);
        w.show();
        w.endEdits = 0;
        w.linesAtEndEdit = -1;
        const int before = messageLines(w.commonDiagnosticView()).size();
        if (c.id == Preferences || c.id == NewMenu || c.id == NewProject) {
            // The preferences and the new-project wizard are modal: cancelled as soon as they run.
            QTimer::singleShot(0, [] {
                if (QWidget* dialog = QApplication::activeModalWidget())
                    QMetaObject::invokeMethod(dialog, "reject");
            });
        }
        w.action(c.id)->trigger();
        // New itself ends no edit; the New Project that it runs does.
        EXPECT_EQ(w.endEdits, c.endsEdit || c.id == NewMenu ? 1 : 0);
        if (w.endEdits == 1) {
            EXPECT_EQ(w.linesAtEndEdit, before);  // the edit ended before the command ran
        }
        if (QString(c.command).isEmpty())
            continue;
        const QStringList lines = messageLines(w.commonDiagnosticView());
        ASSERT_EQ(lines.size(), before + 1);
        // The compile commands exist: without an active project they say that there is none.
        if (c.id == Compile || c.id == CompileWithoutGenFiles || c.id == CompileWithGenSampleCode)
            EXPECT_EQ(lines.last(), QString("WARNING: Failed to find the project to compile!"));
        // The PDU pane's commands without a project in the pane, and the sample-code commands
        // with nothing selected: the line the table gives.
        else if ((c.id >= PduTreePrintType && c.id <= PduTreeCreateValue) || c.id == GenerateItemSampleCode ||
                 c.id == ExportItemSampleCode)
            EXPECT_EQ(lines.last(), QString(c.command));
        else
            ADD_FAILURE() << "no line is known for the command " << c.command;
    }
}

TEST_F(MainWindowTest, ExitClosesAndCheckForUpdatesAsksForAManualCheck) {
    MainWindow& w = open();
    QSignalSpy checks(&w, &MainWindow::checkForUpdates);
    w.action(HelpCheckForUpdates)->trigger();
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(0).toBool(), false);
    w.show();
    ASSERT_TRUE(w.isVisible());
    w.action(Exit)->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(PromptService::asked().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Menus and tool bar

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrderWithTheirHelpPages) {
    MainWindow& w = open();
    struct MenuCase {
        QMenu* menu;
        const char* title;
        const char* helpUrl;
        QStringList items;  // before the menu is opened
    };
    const QList<MenuCase> cases = {
        {w.fileMenu(), "&File", "Reference.html#File_Menu",
         {"&New", "&Open Project...", "Save", "Save As...", "Export Project To...", "Export Project Sample Code To...",
          "-", "Close", "Close Project", "Close All Projects", "-", "Preferences...", "-", "Recent Pro&jects", "-",
          "Exit"}},
        {w.editMenu(), "&Edit", "Reference.html#Edit_Menu",
         {"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All", "-", "Find/Replace...", "Go to Line..."}},
        {w.viewMenu(), "&View", "Reference.html#View_Menu", {}},
        {w.projectMenu(), "&Project", "Reference.html#Project_Menu",
         {"Add File...", "Import ASN.1 from .doc...", "Compile", "Compile and Generate Sample Code",
          "Compile without Generating Files", "Test All Value References", "-", "Settings..."}},
        {w.windowMenu(), "&Window", "Reference.html#Window_Menu", {}},
        {w.helpMenu(), "&Help", "Reference.html#Help_Menu",
         {"&Contents", "&Send Feedback", "&Submit Feedback Online", "&Check for Updates", "&About"}},
    };
    const QList<QAction*> bar = w.menuBar()->actions();
    ASSERT_EQ(bar.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].title);
        EXPECT_EQ(bar[i]->menu(), cases[i].menu);
        EXPECT_EQ(cases[i].menu->title(), QString(cases[i].title));
        EXPECT_EQ(cases[i].menu->parent(), &w);
        EXPECT_EQ(cases[i].menu->property("HelpUrl").toString(), QString(cases[i].helpUrl));
        EXPECT_EQ(texts(cases[i].menu->actions()), cases[i].items);
    }
    EXPECT_EQ(w.recentProjectsMenu()->property("HelpUrl").toString(), QString("Reference.html#File_Menu"));
    EXPECT_TRUE(w.recentProjectsMenu()->actions().isEmpty());
    EXPECT_EQ(w.action(NewMenu)->menu(), w.newSubmenu());
    EXPECT_EQ(w.newSubmenu()->property("HelpUrl").toString(), QString("Reference.html#File_Menu"));
    EXPECT_EQ(texts(w.newSubmenu()->actions()), QStringList({"&New Project...", "New ASN.1 File", "New Encoding..."}));
    EXPECT_EQ(w.compareToMenu()->title(), QString("Compare to"));

    // The View and Window menus are built as they open: the panes in registration order; the
    // four window commands, then the tab-group actions and a page's window action.
    Q_EMIT w.viewMenu()->aboutToShow();
    EXPECT_EQ(texts(w.viewMenu()->actions()),
              QStringList({"Projects", "PDU Types and Values", "Diagnostic", "Trace", "Welcome"}));
    Q_EMIT w.windowMenu()->aboutToShow();
    const QStringList window = texts(w.windowMenu()->actions());
    ASSERT_GE(window.size(), 6);
    EXPECT_EQ(window.mid(0, 4),
              QStringList({"C&lose All", "&Reset Window Layout", "&Next Window", "&Previous Window"}));
    EXPECT_EQ(window.last(), QString("Welcome"));
    EXPECT_EQ(window.at(window.size() - 2), QString("-"));
}

TEST_F(MainWindowTest, ToolBarHoldsItsButtonsAndNewPopsItsMenuAtOnce) {
    MainWindow& w = open();
    QToolBar* bar = w.mainToolBar();
    EXPECT_EQ(bar->objectName(), QString("MainWindowToolbar"));
    EXPECT_EQ(bar->windowTitle(), QString("Toolbar"));
    EXPECT_FALSE(bar->isMovable());
    EXPECT_EQ(bar->iconSize(), QSize(20, 20));
    const QList<QAction*> actions = bar->actions();
    QList<QAction*> expected;
    for (int id : std::initializer_list<int>{NewMenu, OpenProject, Save, ExportProject, ExportProjectSampleCode, -1, Undo, Redo, -1, Cut, Copy,
                   Paste, -1, Compile, CompileWithGenSampleCode, TestAllValueReferences, TrackAsn1Definition,
                   ProjectSettings})
        expected << (id < 0 ? nullptr : w.action(id));
    ASSERT_EQ(actions.size(), expected.size());
    for (int i = 0; i < actions.size(); ++i) {
        if (expected[i] == nullptr)
            EXPECT_TRUE(actions[i]->isSeparator()) << i;
        else
            EXPECT_EQ(actions[i], expected[i]) << i;
    }
    for (QAction* a : actions) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        if (button == nullptr)
            continue;
        EXPECT_EQ(button->popupMode() == QToolButton::InstantPopup, a == w.action(NewMenu)) << a->text().toStdString();
    }

    // A press on the New button opens the New menu at once, without running a command.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QSignalSpy newProject(w.action(NewProject), &QAction::triggered);
    MenuScript script;
    script.answerNext(QString());
    QTest::mouseClick(bar->widgetForAction(w.action(NewMenu)), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.opened; }, 3000));
    EXPECT_EQ(script.items, QStringList({"&New Project...", "New ASN.1 File", "New Encoding..."}));
    EXPECT_EQ(newProject.count(), 0);

    // Triggered by program, New runs New Project (whose wizard is closed again at once).
    QTimer::singleShot(0, [] {
        if (QWidget* wizard = QApplication::activeModalWidget()) wizard->close();
    });
    w.action(NewMenu)->trigger();
    EXPECT_EQ(newProject.count(), 1);
}

// ---------------------------------------------------------------------------------------------
// Panes and layout

TEST_F(MainWindowTest, FivePanesAreRegisteredWithTheirPlacesAndHelpPages) {
    MainWindow& w = open();
    struct PaneCase {
        QWidget* widget;
        const char* objectName;
        const char* title;
        int mode;
        Qt::DockWidgetAreas areas;
        Qt::DockWidgetArea area;
        const char* helpUrl;
    };
    const QList<PaneCase> cases = {
        {w.projectPane(), "Projects", "Projects", Dockable, Qt::AllDockWidgetAreas, Qt::LeftDockWidgetArea,
         "Reference.html#Projects_Window"},
        {w.pduPane(), "PDU Types/Values", "PDU Types and Values", Dockable, Qt::AllDockWidgetAreas,
         Qt::LeftDockWidgetArea, "Reference.html#PDU_Types_and_Values_Window"},
        {w.diagnosticStack(), "Diagnostic", "Diagnostic", Dockable, Qt::AllDockWidgetAreas, Qt::BottomDockWidgetArea,
         "Reference.html#Diagnostic_Window"},
        {w.traceStack(), "Trace", "Trace", Dockable, Qt::AllDockWidgetAreas, Qt::BottomDockWidgetArea,
         "Reference.html#Trace_Window"},
        {w.welcomePage(), "Welcome", "Welcome", TabbedDocument, Qt::NoDockWidgetArea, Qt::LeftDockWidgetArea,
         "Reference.html#Welcome_Page"},
    };
    ASSERT_EQ(w.specialViews().size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].objectName);
        SpecialView* v = w.specialViews().at(i);
        EXPECT_EQ(v->widget, cases[i].widget);
        EXPECT_EQ(v->widget->objectName(), QString(cases[i].objectName));
        EXPECT_EQ(v->widget->windowTitle(), QString(cases[i].title));
        EXPECT_EQ(v->mode, cases[i].mode);
        EXPECT_EQ(v->allowedAreas, cases[i].areas);
        EXPECT_EQ(v->dock->allowedAreas(), cases[i].areas);
        EXPECT_EQ(v->dock->objectName(), QString(cases[i].objectName));
        EXPECT_EQ(w.dockOf(v), v->dock);
        EXPECT_FALSE(v->hidden);
        EXPECT_TRUE(v->toggleAction->isChecked());
        EXPECT_EQ(v->widget->property("HelpUrl").toString(), QString(cases[i].helpUrl));
        if (cases[i].mode == Dockable) {
            EXPECT_EQ(w.dockWidgetArea(v->dock), cases[i].area);
        }
    }
    EXPECT_EQ(w.property("HelpUrl").toString(), QString("Introduction.html"));
    EXPECT_EQ(w.centralTabWidget()->widget(0), w.welcomePage());
    EXPECT_EQ(w.centralTabWidget()->currentTabText(), QString("Welcome"));
    EXPECT_EQ(w.diagnosticView(nullptr), w.commonDiagnosticView());
    EXPECT_EQ(w.diagnosticStack()->currentWidget(), w.commonDiagnosticView());

    // The status bar: "Ready", the info panel at its right, and the window's title.
    EXPECT_EQ(w.statusBar()->currentMessage(), QString("Ready"));
    EXPECT_EQ(w.editorInfoPanel()->parentWidget(), w.statusBar());
    EXPECT_GE(w.editorInfoPanel()->positionLabel()->minimumWidth(),
              w.editorInfoPanel()->positionLabel()->fontMetrics().horizontalAdvance("Offset: 0x00000000"));
    EXPECT_EQ(w.windowTitle(), QString("Quillet"));
    EXPECT_EQ(MainWindow::instance(), &w);
    EXPECT_EQ(MainWindowServices::instance(), &w);
}

TEST_F(MainWindowTest, MessagesOfLowerTiersGoToTheDiagnosticPane) {
    MainWindow& w = open();
    const int before = messageLines(w.commonDiagnosticView()).size();
    postError("bad <tag> & more");
    postWarning("careful");
    postInfo("done\n");
    EXPECT_EQ(messageLines(w.commonDiagnosticView()).mid(before),
              QStringList({"ERROR: bad <tag> & more", "WARNING: careful", "done"}));
    MainWindowServices::instance()->showStatusMessage("Compiling", 0);
    EXPECT_EQ(MainWindowServices::instance()->currentStatusMessage(), QString("Compiling"));
}

TEST_F(MainWindowTest, FirstStartPlacesTheWindowAndKeepsTheDefaultLayoutOnce) {
    MainWindow& w = open();
    EXPECT_EQ(w.size(), QSize(600, 450));  // 0.75 of the offscreen 800 x 600 screen
    EXPECT_EQ(w.pos(), QPoint(100, 75));   // 0.125 of it
    const QByteArray state0 = settings->mainWindowState0();
    const QByteArray geometry0 = settings->mainWindowGeometry0();
    EXPECT_FALSE(state0.isEmpty());
    EXPECT_FALSE(geometry0.isEmpty());
    EXPECT_TRUE(settings->mainWindowGeometry().isEmpty());  // written at exit only

    // Later starts leave the default layout alone.
    settings->setMainWindowState0("kept");
    settings->setMainWindowGeometry0("kept too");
    window->resize(700, 500);
    reopen();
    EXPECT_EQ(settings->mainWindowState0(), QByteArray("kept"));
    EXPECT_EQ(settings->mainWindowGeometry0(), QByteArray("kept too"));
    EXPECT_EQ(window->size(), QSize(700, 500));  // the geometry of the last run
    window.reset();

    // What the exit wrote: the five panes in registration order, none hidden.
    const QList<ViewRecord> records = readRecords(settings->specialViews());
    ASSERT_EQ(records.size(), 5);
    const QStringList names = {"Projects", "PDU Types/Values", "Diagnostic", "Trace", "Welcome"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].name, names[i]);
        EXPECT_EQ(records[i].mode, i == 4 ? TabbedDocument : Dockable);
        EXPECT_FALSE(records[i].hidden);
    }
}

TEST_F(MainWindowTest, APaneHiddenAtExitIsHiddenAtTheNextStart) {
    MainWindow& w = open();
    SpecialView* trace = view(w.traceStack());
    trace->toggleAction->trigger();
    EXPECT_TRUE(trace->hidden);
    EXPECT_TRUE(trace->dock->isHidden());
    reopen();
    trace = view(window->traceStack());
    EXPECT_TRUE(trace->hidden);
    EXPECT_FALSE(trace->toggleAction->isChecked());
    EXPECT_TRUE(trace->dock->isHidden());
    EXPECT_FALSE(view(window->diagnosticStack())->hidden);
    // The project pane is always shown after start-up, even when it was hidden at exit.
    view(window->projectPane())->toggleAction->trigger();
    reopen();
    EXPECT_FALSE(view(window->projectPane())->hidden);
    EXPECT_TRUE(view(window->projectPane())->toggleAction->isChecked());
}

TEST_F(MainWindowTest, ATabbedPaneReturnsAsTheFirstTabLabelledWithItsObjectName) {
    MainWindow& w = open();
    w.setSpecialViewMode(view(w.diagnosticStack()), TabbedDocument);
    EXPECT_EQ(w.centralTabWidget()->widget(0), w.diagnosticStack());
    reopen();
    CentralTabWidget* tabs = window->centralTabWidget();
    EXPECT_EQ(view(window->diagnosticStack())->mode, TabbedDocument);
    EXPECT_EQ(tabs->widget(0), window->diagnosticStack());
    EXPECT_EQ(tabs->group(0)->tabText(0), QString("Diagnostic"));
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_TRUE(view(window->diagnosticStack())->dock->isHidden());
}

TEST_F(MainWindowTest, AFloatingPaneFloatsAgainAtTheNextStart) {
    MainWindow& w = open();
    w.setSpecialViewMode(view(w.pduPane()), Floating);
    ASSERT_TRUE(view(w.pduPane())->dock->isFloating());
    reopen();
    SpecialView* pdu = view(window->pduPane());
    EXPECT_EQ(pdu->mode, Floating);
    EXPECT_TRUE(pdu->dock->isFloating());
    EXPECT_FALSE(pdu->dock->isDockable());
    EXPECT_EQ(pdu->dock->allowedAreas(), Qt::NoDockWidgetArea);
    // Docked again, it gets its areas back.
    window->setSpecialViewMode(pdu, Dockable);
    EXPECT_FALSE(pdu->dock->isFloating());
    EXPECT_EQ(pdu->dock->allowedAreas(), Qt::AllDockWidgetAreas);
}

// A floating pane whose View entry is ticked is shown at the next start, also when the window
// state saved its dock hidden; one closed by its own window is unticked and stays hidden.
TEST_F(MainWindowTest, AFloatingPaneIsShownAgainWhileItsViewEntryIsTicked) {
    MainWindow& w = open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    SpecialView* trace = view(w.traceStack());
    MenuScript menu;
    menu.answerNext("Floating");
    QTest::mouseClick(static_cast<TitleBarWidget*>(trace->dock->titleBarWidget())->positionButton(), Qt::LeftButton);
    ASSERT_TRUE(trace->dock->isFloating());
    ASSERT_TRUE(trace->dock->isVisible());
    // The dock hidden behind the record's back (as a layout saved by an earlier run has it).
    trace->dock->QDockWidget::hide();
    ASSERT_TRUE(trace->toggleAction->isChecked());
    reopen().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    trace = view(window->traceStack());
    EXPECT_EQ(trace->mode, Floating);
    EXPECT_TRUE(trace->toggleAction->isChecked());
    EXPECT_TRUE(trace->dock->isFloating());
    EXPECT_TRUE(trace->dock->isVisible());

    // Closed by its window: hidden, unticked, and so at the next start.
    trace->dock->close();
    EXPECT_FALSE(trace->dock->isVisible());
    EXPECT_TRUE(trace->hidden);
    EXPECT_FALSE(trace->toggleAction->isChecked());
    reopen().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    trace = view(window->traceStack());
    EXPECT_TRUE(trace->hidden);
    EXPECT_FALSE(trace->toggleAction->isChecked());
    EXPECT_FALSE(trace->dock->isVisible());
    // Ticked again, it floats where it was.
    trace->toggleAction->trigger();
    EXPECT_TRUE(trace->dock->isVisible());
    EXPECT_TRUE(trace->dock->isFloating());
}

TEST_F(MainWindowTest, ThePopupMenuAndTheCommonDiagnosticTextKeptAcrossAReset) {
    MainWindow& w = open();
    std::unique_ptr<QMenu> popup(w.createPopupMenu());
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_EQ(texts(popup->actions()), QStringList({"Projects", "PDU Types and Values", "Diagnostic", "Trace", "Welcome"}));
    // Unchecking a pane's entry hides it.
    popup->actions()[3]->trigger();
    EXPECT_TRUE(view(w.traceStack())->hidden);

    // What the common view showed before the projects were opened comes back after them.
    postInfo("before the projects");
    w.keepCommonDiagnosticText();
    w.commonDiagnosticView()->clear();
    postInfo("while opening");
    w.flushCommonDiagnosticText();
    const QString text = w.commonDiagnosticView()->toPlainText();
    EXPECT_TRUE(text.contains("before the projects"));
    EXPECT_TRUE(text.contains("while opening"));
    // Flushed once: a second flush adds nothing.
    w.flushCommonDiagnosticText();
    EXPECT_EQ(w.commonDiagnosticView()->toPlainText(), text);

    QSignalSpy moves(&w, &MainWindow::moved);
    w.show();
    w.move(w.pos() + QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.count() > 0; }, 3000));
    w.notImplemented();
    EXPECT_EQ(lastMessageLine(w.commonDiagnosticView()), QString("WARNING: The feature is not yet implemented!"));
}

TEST_F(MainWindowTest, ATemporaryViewIsNotSavedAndItsDockIsGoneAfterSaving) {
    MainWindow& w = open();
    auto* references = new QLabel("references");
    references->setObjectName("References");
    references->setWindowTitle("References");
    auto* temporary = new SpecialView;
    temporary->widget = references;
    temporary->temporary = true;
    temporary->initialArea = Qt::BottomDockWidgetArea;
    w.addSpecialView(temporary);
    QPointer<QDockWidget> dock = w.dockOf(temporary);
    ASSERT_FALSE(dock.isNull());
    Q_EMIT w.viewMenu()->aboutToShow();
    EXPECT_FALSE(texts(w.viewMenu()->actions()).contains("References"));

    w.saveLayout();
    EXPECT_TRUE(dock.isNull());
    EXPECT_EQ(w.dockOf(temporary), nullptr);
    const QList<ViewRecord> records = readRecords(settings->specialViews());
    ASSERT_EQ(records.size(), 5);
    for (const ViewRecord& r : records)
        EXPECT_NE(r.name, QString("References"));
    EXPECT_FALSE(settings->mainWindowState().contains("References"));
}

TEST_F(MainWindowTest, WindowPositionMenusOfferWhatThePaneAllows) {
    MainWindow& w = open();
    EXPECT_EQ(texts(w.windowPositionActions(view(w.welcomePage()))), QStringList({"Tabbed Document", "Hide"}));
    const QList<QAction*> diagnostic = w.windowPositionActions(static_cast<QWidget*>(w.diagnosticStack()));
    EXPECT_EQ(texts(diagnostic), QStringList({"Floating", "Dockable", "Tabbed Document", "Hide"}));
    EXPECT_TRUE(diagnostic[1]->isChecked());  // it is docked
    EXPECT_TRUE(w.windowPositionActions(static_cast<QWidget*>(new QLabel)).isEmpty());

    // Choosing from the menu moves the pane it was asked for.
    diagnostic[2]->trigger();
    EXPECT_EQ(view(w.diagnosticStack())->mode, TabbedDocument);
    EXPECT_EQ(w.centralTabWidget()->widget(0), w.diagnosticStack());
    const QList<QAction*> again = w.windowPositionActions(static_cast<QWidget*>(w.diagnosticStack()));
    EXPECT_TRUE(again[2]->isChecked());
    EXPECT_EQ(view(w.diagnosticStack())->mode, TabbedDocument);  // checking moved nothing
    again[0]->trigger();
    EXPECT_EQ(view(w.diagnosticStack())->mode, Floating);
    EXPECT_TRUE(view(w.diagnosticStack())->dock->isFloating());
    EXPECT_FALSE(view(w.diagnosticStack())->dock->isDockable());
    EXPECT_EQ(w.centralTabWidget()->indexOf(w.diagnosticStack()), -1);
    EXPECT_EQ(view(w.diagnosticStack())->dock->widget(), w.diagnosticStack());
    w.windowPositionActions(static_cast<QWidget*>(w.diagnosticStack()))[3]->trigger();
    EXPECT_TRUE(view(w.diagnosticStack())->hidden);
}

TEST_F(MainWindowTest, ResetLayoutShowsHiddenPanesAndDocksTabbedOnes) {
    MainWindow& w = open();
    view(w.traceStack())->toggleAction->trigger();
    w.setSpecialViewMode(view(w.diagnosticStack()), TabbedDocument);
    w.setSpecialViewMode(view(w.pduPane()), Floating);
    w.action(WindowResetLayout)->trigger();
    EXPECT_FALSE(view(w.traceStack())->hidden);
    EXPECT_FALSE(view(w.traceStack())->dock->isHidden());
    EXPECT_EQ(view(w.diagnosticStack())->mode, Dockable);
    EXPECT_EQ(w.centralTabWidget()->indexOf(w.diagnosticStack()), -1);
    EXPECT_FALSE(view(w.diagnosticStack())->dock->isHidden());
    EXPECT_EQ(view(w.pduPane())->mode, Floating);  // a floating pane keeps its mode
    EXPECT_EQ(view(w.welcomePage())->mode, TabbedDocument);  // the welcome page stays where it is
    EXPECT_EQ(w.centralTabWidget()->widget(0), w.welcomePage());
}

TEST_F(MainWindowTest, StartedWithAnEncodingTheEncodingLayoutKeysAreUsed) {
    setEncodingLayoutMode(true);
    MainWindow& w = open({"message.ber"});
    for (QWidget* pane : {static_cast<QWidget*>(w.projectPane()), static_cast<QWidget*>(w.pduPane()),
                          static_cast<QWidget*>(w.traceStack())})
        EXPECT_TRUE(view(pane)->hidden) << pane->objectName().toStdString();
    EXPECT_FALSE(view(w.diagnosticStack())->hidden);
    // The welcome page follows its own setting ("ShowWelcomePage", on by default) in any start.
    EXPECT_FALSE(view(w.welcomePage())->hidden);
    window.reset();
    QSettings raw(settingsPath, QSettings::IniFormat);
    for (const char* key : {"MainWindow/Geometry", "MainWindow/State", "MainWindow/SpecialViews", "MainWindow/Geometry0",
                            "MainWindow/State0"}) {
        EXPECT_TRUE(raw.contains(QString(key) + "_MEMode")) << key;
        EXPECT_FALSE(raw.contains(key)) << key;
    }
    // The next such start keeps the project pane hidden, as it was left.
    open({"message.ber"});
    EXPECT_TRUE(view(window->projectPane())->hidden);
}

TEST_F(MainWindowTest, ABrokenOrForeignViewListIsReadUpToWhereItIsSound) {
    open();
    window->setSpecialViewMode(view(window->traceStack()), TabbedDocument);
    window.reset();
    // A record of an unknown pane is skipped; a list that ends early stops the reading.
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << qint32(4) << QString("Gone") << qint32(0) << true << QString("Trace") << qint32(0) << true;
    }
    settings->setSpecialViews(bytes);
    MainWindowStart start;
    start.settings = settings.get();
    auto second = std::make_unique<MainWindow>(start);
    SpecialView* trace = second->specialViewOf(second->traceStack());
    EXPECT_EQ(trace->mode, Dockable);
    EXPECT_TRUE(trace->hidden);
    EXPECT_FALSE(second->restoreLayout());
}

// The expanded rows of the project pane are read from the settings file as the user's
// editor or another program may have left it: counts that no list of rows can have, and a
// list that ends early, start the window with nothing expanded.
TEST_F(MainWindowTest, ADamagedProjectPaneLayoutStartsWithNothingExpanded) {
    const auto layoutOf = [](const std::function<void(QDataStream&)>& write) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        write(stream);
        return bytes;
    };
    const QByteArray damaged[] = {
        // One path claiming 0x7fffffff rows (a vector of that many ints cannot be made).
        layoutOf([](QDataStream& s) { s << quint32(1) << quint32(0x7fffffff) << qint32(0); }),
        // 0x7fffffff paths of which one is there.
        layoutOf([](QDataStream& s) { s << quint32(0x7fffffff) << quint32(1) << qint32(0); }),
        // A path that ends inside its rows.
        layoutOf([](QDataStream& s) { s << quint32(1) << quint32(3) << qint32(0); }),
        QByteArray("not a stream"),
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toHex().left(40).toStdString());
        settings->setProjectPaneLayout(bytes);
        MainWindow& w = open();
        EXPECT_TRUE(w.projectPane()->expandedPaths().isEmpty());
        window.reset();
    }
}

// A named folder of a tree.
class Folder : public GroupTreeItem {
public:
    explicit Folder(const QString& name) : name_(name) {}
    QString text(int) const override { return name_; }
    QIcon icon() const override { return {}; }
    QList<QAction*> contextActions() const override { return {}; }

private:
    QString name_;
};

TEST_F(MainWindowTest, TheProjectPaneSelectionAndExpandedItemsAreSavedAtExit) {
    MainWindow& w = open();
    TreeModel* model = w.projectTreeModel();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QString("Files"));
    EXPECT_EQ(model->supportedDropActions(), Qt::MoveAction);
    EXPECT_EQ(model->columnLayout().mimeTypes, QStringList({"quillet/asn1file"}));
    EXPECT_EQ(w.pduTreeModel()->columnCount(), 1);
    auto* a = new Folder("A");
    auto* b = new Folder("B");
    model->insertItem(a, model->rootItem());
    model->insertItem(b, model->rootItem());
    model->insertItem(new Folder("a1"), a);
    auto* b1 = new Folder("b1");
    model->insertItem(b1, b);
    w.projectPane()->expand(model->indexOf(b));
    w.projectPane()->selectionModel()->setCurrentIndex(model->indexOf(b1), QItemSelectionModel::ClearAndSelect);
    window.reset();
    // The root's row, then B (row 1) and its first child.
    EXPECT_EQ(settings->projectPaneSelectedItem(), QList<int>({0, 1, 0}));
    QList<QVector<int>> expanded;
    QDataStream stream(settings->projectPaneLayout());
    stream >> expanded;
    ASSERT_EQ(expanded.size(), 1);
    EXPECT_EQ(expanded[0].last(), 1);

    // Nothing selected at the next exit: the stored item stays.
    open();
    window.reset();
    EXPECT_EQ(settings->projectPaneSelectedItem(), QList<int>({0, 1, 0}));
}

// A change of the default tool-chain versions rebuilds the welcome page's sample tabs: a tab
// no installation stands for goes.
TEST_F(MainWindowTest, ChangedToolChainVersionsRebuildTheWelcomeSamples) {
    MainWindow& w = open();
    ASSERT_NE(w.welcomePage(), nullptr);
    QTabWidget* tabs = w.welcomePage()->samplesTabs();
    const int before = tabs->count();
    tabs->addTab(new QWidget, QStringLiteral("stale"));
    ASSERT_EQ(tabs->count(), before + 1);
    Q_EMIT w.productVersionsChanged(1 << ProductJava);
    EXPECT_EQ(tabs->count(), before);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("ASN.1"));
}

TEST_F(MainWindowTest, RemoveDocumentItemFindsTheDocumentInASubFolder) {
    MainWindow& w = open();
    TreeModel* model = w.projectTreeModel();
    // The entries hold their documents under the documents' own class, as the pane's do.
    GeneratedFile one(nullptr, "/gen/one.c"), two(nullptr, "/gen/sub/two.c"), absent(nullptr, "/gen/absent.c");
    auto* project = new Folder("project");
    auto* files = new Folder("Generated Files");
    auto* sub = new Folder("sub");
    auto* item1 = new Folder("one.c");
    auto* item2 = new Folder("two.c");
    item1->setData(QVariant::fromValue(&one));
    item2->setData(QVariant::fromValue(&two));
    model->insertItem(project, model->rootItem());
    model->insertItem(files, project);
    model->insertItem(item1, files);
    model->insertItem(sub, files);
    model->insertItem(item2, sub);
    // Found depth first and removed at once: the document the entry names goes right after, so
    // no entry may stay queued with it.
    EXPECT_TRUE(w.removeDocumentItem(&two, project));
    EXPECT_EQ(sub->childCount(), 0);
    EXPECT_EQ(sub->pendingRemoveCount(), 0);
    EXPECT_EQ(files->childCount(), 2);
    EXPECT_TRUE(w.removeDocumentItem(&one, files));
    EXPECT_EQ(files->childCount(), 1);
    EXPECT_EQ(files->pendingRemoveCount(), 0);
    EXPECT_FALSE(w.removeDocumentItem(&absent, project));
    EXPECT_FALSE(w.removeDocumentItem(&one, nullptr));
}

// ---------------------------------------------------------------------------------------------
// Weekly update check

TEST_F(MainWindowTest, WeeklyUpdateCheckRunsOnTheSeventhDay) {
    struct CheckCase {
        const char* what;
        bool automatic;
        int daysAgo;  // -1: no date stored
        int checks;
        bool storesToday;
    };
    const QList<CheckCase> cases = {
        {"first start", true, -1, 0, true},
        {"seven days", true, 7, 1, true},
        {"eight days", true, 8, 1, true},
        {"six days", true, 6, 0, false},
        {"today", true, 0, 0, true},
        {"off", false, 9, 0, false},
        {"off, first start", false, -1, 0, false},
    };
    MainWindow& w = open();
    const QDate today = QDate::currentDate();
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        settings->remove("LastUpdateDate");
        settings->setAutoCheckForUpdates(c.automatic);
        const QDate stored = c.daysAgo < 0 ? QDate() : today.addDays(-c.daysAgo);
        if (stored.isValid())
            settings->setLastUpdateDate(stored);
        QSignalSpy checks(&w, &MainWindow::checkForUpdates);
        w.weeklyUpdateCheck();
        ASSERT_EQ(checks.count(), c.checks);
        if (c.checks == 1) {
            EXPECT_EQ(checks.at(0).at(0).toBool(), true);
        }
        EXPECT_EQ(settings->lastUpdateDate(), c.storesToday ? today : stored);
        if (!c.automatic && !stored.isValid()) {
            EXPECT_FALSE(settings->contains("LastUpdateDate"));
        }
    }
}

TEST_F(MainWindowTest, StartUpRunsTheWeeklyCheckOfTheUpdateManager) {
    // The check goes to the configured server (a closed port here) and, being automatic, ends
    // silently on the failed connection.
    settings->setLastUpdateDate(QDate::currentDate().addDays(-7));
    MainWindow& w = open();
    EXPECT_EQ(settings->lastUpdateDate(), QDate::currentDate());
    ASSERT_NE(w.updateManager(), nullptr);
    QSignalSpy finished(w.updateManager(), &UpdateManager::checkFinished);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    EXPECT_EQ(finished.at(0).at(0).toString(), QString("FAILED"));
    EXPECT_TRUE(PromptService::asked().isEmpty());
    settings->setLastUpdateDate(QDate::currentDate().addDays(-6));
    MainWindow& again = reopen();
    EXPECT_EQ(again.updateManager()->pendingCount(), 0);
}

TEST_F(MainWindowTest, TheHelpMenuCheckReportsAFailedConnectionInAWarning) {
    MainWindow& w = open();
    QSignalSpy finished(w.updateManager(), &UpdateManager::checkFinished);
    w.action(HelpCheckForUpdates)->trigger();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, PromptRecord::Warning);
    EXPECT_EQ(asked[0].title, QString("Quillet Update"));
    EXPECT_EQ(asked[0].text, QString("The software update check failed due to a network connection problem."));
}

TEST_F(MainWindowTest, FilePreferencesRunsThePreferencesAndAnnouncesAnAcceptedChange) {
    MainWindow& w = open();
    QSignalSpy changed(&w, &MainWindow::applicationSettingsChanged);
    QSignalSpy checks(&w, &MainWindow::checkForUpdates);
    for (bool accept : {false, true}) {
        QTimer::singleShot(0, [accept, &w] {
            auto* dialog = qobject_cast<ApplicationSettingsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), dialog->parentWidget()->windowTitle() + " - Preferences");
            // The weekly box follows the window's signal; "Check now" runs the manual check.
            ASSERT_TRUE(dialog->autoCheckForUpdatesCheckBox->isChecked());
            Q_EMIT w.autoCheckForUpdatesStateChanged(false);
            EXPECT_FALSE(dialog->autoCheckForUpdatesCheckBox->isChecked());
            Q_EMIT w.autoCheckForUpdatesStateChanged(true);
            if (!accept) {
                QTest::mouseClick(dialog->checkForUpdatesPushButton, Qt::LeftButton);
                // Help shows the page of the current tab.
                QSignalSpy pages(w.helpClient(), &HelpClient::pageRequested);
                dialog->tabWidget()->setCurrentIndex(1);
                QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Help), Qt::LeftButton);
                ASSERT_EQ(pages.count(), 1);
                EXPECT_EQ(pages.at(0).at(0).toString(), QString("Dialogs.html#Preferences_Dialog_Text_Editor"));
            }
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        w.action(Preferences)->trigger();
        EXPECT_EQ(changed.count(), accept ? 1 : 0);
    }
    ASSERT_EQ(checks.count(), 1);
    EXPECT_FALSE(checks.at(0).at(0).toBool());
}

// ---------------------------------------------------------------------------------------------
// F1 context help

TEST_F(MainWindowTest, F1ShowsTheIntroductionUntilTheUserWorksThenTheTopicOfTheWidget) {
    MainWindow& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QSignalSpy pages(w.helpClient(), &HelpClient::pageRequested);

    QTest::keyRelease(w.projectPane(), Qt::Key_F1);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.takeFirst().at(0).toString(), QString("Introduction.html"));

    // Focus moving to the welcome page, the Trace or the Diagnostic pane is not yet work.
    QWidget* trace = w.traceStack()->currentWidget();
    QWidget* diagnostic = w.diagnosticStack()->currentWidget();
    for (QWidget* target : {static_cast<QWidget*>(w.welcomePage()), trace, diagnostic}) {
        target->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == target; }, 3000));
        QTest::keyRelease(target, Qt::Key_F1);
        ASSERT_EQ(pages.count(), 1);
        EXPECT_EQ(pages.takeFirst().at(0).toString(), QString("Introduction.html"));
    }
    EXPECT_TRUE(w.f1ShowsOverview());

    // A click in the project pane is: from then on F1 shows the topic of the widget.
    QTest::mouseClick(w.projectPane()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_FALSE(w.f1ShowsOverview());
    QTest::keyRelease(w.projectPane()->viewport(), Qt::Key_F1);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.takeFirst().at(0).toString(), QString("Reference.html#Projects_Window"));
    // A stack shows the page of its current widget, else its own.
    QTest::keyRelease(diagnostic, Qt::Key_F1);
    EXPECT_EQ(pages.takeFirst().at(0).toString(), QString("Reference.html#Diagnostic_Window"));
    QTest::keyRelease(w.pduPane(), Qt::Key_F1);
    EXPECT_EQ(pages.takeFirst().at(0).toString(), QString("Reference.html#PDU_Types_and_Values_Window"));
    // Help > Contents follows the same rule, with the focused widget.
    w.pduPane()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == static_cast<QWidget*>(w.pduPane()); }, 3000));
    w.action(HelpContents)->trigger();
    EXPECT_EQ(pages.takeFirst().at(0).toString(), QString("Reference.html#PDU_Types_and_Values_Window"));
}

TEST_F(MainWindowTest, FocusOnAnotherPaneOrAToolButtonEndsTheIntroduction) {
    MainWindow& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QSignalSpy pages(w.helpClient(), &HelpClient::pageRequested);
    w.action(HelpContents)->trigger();
    EXPECT_EQ(pages.takeFirst().at(0).toString(), QString("Introduction.html"));
    w.pduPane()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.f1ShowsOverview(); }, 3000));

    MainWindow& again = reopen();
    again.show();
    QApplication::setActiveWindow(&again);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    auto* undo = qobject_cast<QToolButton*>(again.mainToolBar()->widgetForAction(again.action(Undo)));
    ASSERT_NE(undo, nullptr);
    undo->setEnabled(false);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_TRUE(again.f1ShowsOverview());  // a disabled button is no work
    undo->setEnabled(true);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_FALSE(again.f1ShowsOverview());
}

// ---------------------------------------------------------------------------------------------
// Life cycle

TEST_F(MainWindowTest, FirstShowRunsTheDeferredStartUpOnce) {
    MainWindow& w = open();
    EXPECT_TRUE(w.isFirstShowPending());
    w.show();
    EXPECT_TRUE(w.isFirstShowPending());  // 100 ms later
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isFirstShowPending(); }, 3000));
    // The start-up search runs now instead of being reported as missing.
    EXPECT_FALSE(messageLines(w.commonDiagnosticView()).contains(
        "WARNING: The search for installed tool chains is not available in this build."));
    EXPECT_EQ(w.centralTabWidget()->currentTabText(), QString("Welcome"));
}

TEST_F(MainWindowTest, ClosingWithNothingModifiedAsksNothing) {
    MainWindow& w = open();
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(PromptService::asked().isEmpty());
    EXPECT_EQ(w.helpClient(), nullptr);  // shut down with the window

    MainWindow& forced = reopen();
    forced.show();
    forced.forceClose();
    EXPECT_FALSE(forced.isVisible());
    EXPECT_TRUE(PromptService::asked().isEmpty());
}

TEST_F(MainWindowTest, IsDescendantOfWalksTheParents) {
    MainWindow& w = open();
    QWidget* inner = w.commonDiagnosticView();
    struct Case {
        QObject* object;
        QObject* ancestor;
        bool expected;
    };
    const QList<Case> cases = {
        {&w, &w, true},
        {&w, nullptr, false},
        {nullptr, &w, false},
        {nullptr, nullptr, false},
        {inner, w.diagnosticStack(), true},
        {inner, &w, true},
        {w.diagnosticStack(), inner, false},
        {w.projectPane(), w.pduPane(), false},
    };
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(isDescendantOf(cases[i].object, cases[i].ancestor), cases[i].expected) << i;
}

TEST_F(MainWindowTest, CriticalMessagesNeedTheMainWindow) {
    MainWindow::showCriticalMessage(nullptr, "before");
    MainWindow& w = open();
    window.reset();
    EXPECT_EQ(MainWindow::instance(), nullptr);
    EXPECT_EQ(MainWindowServices::instance(), nullptr);
    MainWindow::showCriticalMessage(nullptr, "after");
    EXPECT_TRUE(PromptService::asked().isEmpty());
    MainWindow& again = open();
    MainWindow::showCriticalMessage(&again, "now");
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked()[0].kind, PromptRecord::Critical);
    EXPECT_EQ(PromptService::asked()[0].title, QString("Quillet"));
    EXPECT_EQ(PromptService::asked()[0].text, QString("now"));
    Q_UNUSED(w);
}

TEST_F(MainWindowTest, Screenshot) {
    MainWindow& w = open();
    w.resize(900, 620);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isFirstShowPending(); }, 3000));
    QString error;
    ASSERT_TRUE(quilletTest::saveScreenshot(&w, "main-window", &error)) << error.toStdString();
}

}  // namespace

#include "ide/app/window/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWizard>

#include "ide/app/application_settings.h"
#include "ide/app/help_client.h"
#include "ide/app/level_path.h"
#include "ide/app/progress_dialogs.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"
#include "ide/app/worker_thread.h"
#include "ide/app/window/file_system_watcher.h"
#include "ide/valueeditor/pdu_tree_pane.h"
#include "ide/dialogs/welcome_widget.h"
#include "ide/editors/document_view.h"
#include "ide/editors/hex_editor.h"
#include "ide/editors/text_editor.h"
#include "ide/editors/view_factory.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/references_view.h"
#include "ide/editors/trace_view.h"
#include "ide/project/asn1_project.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/toolchains/product_table.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/rich_text_delegate.h"
#include "ide/valueeditor/value_editor.h"

// The resources of a static library are linked only when something names them.
static void initMainWindowResources() { Q_INIT_RESOURCE(main_window); }

namespace {
MainWindow* g_instance = nullptr;
// Set on the application object by the first show of any main window (the deferred start-up
// work runs once): the program has one application object for its whole run, and a test that
// makes a fresh one starts as the program does.
const char kFirstShowDone[] = "quilletFirstShowDone";

const QString kImages = QStringLiteral(":/images/images/");

QIcon image(const char* name) { return QIcon(kImages + QLatin1String(name)); }
QPixmap pixmap(const char* name) { return QPixmap(kImages + QLatin1String(name)); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// EditorInfoPanel

EditorInfoPanel::EditorInfoPanel(QWidget* parent)
    : QWidget(parent), positionLabel_(new QLabel(this)), extentLabel_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(10);
    layout->addWidget(positionLabel_);
    layout->addWidget(extentLabel_);
    positionLabel_->setMinimumWidth(positionLabel_->fontMetrics().horizontalAdvance(QStringLiteral("Offset: 0x00000000")));
    extentLabel_->setMinimumWidth(extentLabel_->fontMetrics().horizontalAdvance(QStringLiteral("Length: 000000")));
}

void EditorInfoPanel::update(DocumentView* view) {
    if (auto* text = qobject_cast<TextEditor*>(view)) {
        positionLabel_->setText(tr("Line: %1").arg(text->cursorLine()));
        extentLabel_->setText(tr("Col: %1").arg(text->cursorColumn()));
        show();
        return;
    }
    if (auto* hex = qobject_cast<HexEditor*>(view)) {
        positionLabel_->setText(hex->offsetText());
        extentLabel_->setText(hex->lengthText());
        show();
        return;
    }
    positionLabel_->clear();
    extentLabel_->clear();
    hide();
}

void EditorInfoPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}

// ---------------------------------------------------------------------------------------------
// Construction

MainWindow* MainWindow::instance() { return g_instance; }

QString MainWindow::displayName() { return QStringLiteral("Quillet"); }

namespace {
MainWindowStart startOf(QuilletApplication* application) {
    MainWindowStart start;
    start.settings = QuilletApplication::settings();
    if (application != nullptr) {
        start.projectsToOpen = application->projectsToOpen();
        start.encodingsToOpen = application->encodingsToOpen();
        start.requestExit = [application] { application->requestExit(); };
    }
    return start;
}
}  // namespace

std::unique_ptr<QWidget> makeMainWindow(QuilletApplication& application) {
    Q_UNUSED(application);  // the window reaches it through QuilletApplication::instance()
    return std::make_unique<MainWindow>();
}

MainWindow::MainWindow() : MainWindow(startOf(QuilletApplication::instance())) {}

MainWindow::MainWindow(const MainWindowStart& start)
    : CustomMainWindow(start.settings),
      projectsToOpen_(start.projectsToOpen),
      encodingsToOpen_(start.encodingsToOpen),
      requestExit_(start.requestExit) {
    initMainWindowResources();
    g_instance = this;
    MainWindowServices::install(this);
    centralTabWidget()->setHost(this);

    setWindowTitle(displayName());

    connect(centralTabWidget(), &CentralTabWidget::tabAboutToClose, this, &MainWindow::onTabAboutToClose);
    connect(centralTabWidget(), &CentralTabWidget::tabsAboutToClose, this, &MainWindow::onTabsAboutToClose);
    connect(centralTabWidget(), &CentralTabWidget::currentChanged, this, &MainWindow::onTabsCurrentChanged);
    connect(this, &MainWindow::closeEditorSignal, this, &MainWindow::closeEditor, Qt::QueuedConnection);

    helpClient_ = new HelpClient;
    DiagnosticView::setDocumentOpener(
        [this](const QString& path, Asn1Project* project) { return openLinkedDocument(path, project); });

    createActions();
    createMenus();
    createToolBars();
    createSpecialViews();

    compareToMenu_ = new QMenu(tr("Compare to"), this);
    compareToMenu_->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    installValueEditorHost();
    // The value editor needs no images loaded ahead: its icons come from the resources when drawn.

    editorInfoPanel_ = new EditorInfoPanel(this);
    statusBar()->addPermanentWidget(editorInfoPanel_, 0);
    connect(editorInfoPanel_, &EditorInfoPanel::doubleClicked, this, &MainWindow::on_Edit_GoToLine);

    viewFactory_ = new ViewFactory;
    fileWatcher_ = new FileSystemWatcher(this);
    connect(fileWatcher_, &FileSystemWatcher::fileChanged, this, &MainWindow::onFileWatcherEvent);
    initEditors();

    // The settings dialog holds the prototypes that a project file's settings are read with:
    // it exists before restoreLayout opens the projects of the command line or of the last
    // session, so that their options hold from the start.
    projectSettingsDialog();
    restoreLayout();
    resetTraceDiagnosticViews();

    normalStatusPalette_ = statusBar()->palette();
    warningStatusPalette_ = statusBar()->palette();
    {
        const QPalette lineEdit = QLineEdit().palette();
        warningStatusPalette_.setColor(QPalette::Window, lineEdit.color(QPalette::Highlight));
        warningStatusPalette_.setColor(QPalette::WindowText, lineEdit.color(QPalette::HighlightedText));
    }
    statusBar()->setAutoFillBackground(true);
    statusBar()->showMessage(tr("Ready"), 5000);

    connect(qApp, &QApplication::focusChanged, this, &MainWindow::onFocusChanged);
    projectPane_->setFocus(Qt::OtherFocusReason);
    connect(focusSignaller(), &FocusInSignaller::focused, this, &MainWindow::onFocused);

    // A new default version of a tool chain may ask to recompile the active project.
    connect(this, &MainWindow::productVersionsChanged, this, &MainWindow::onToolChainsUpdated);
    createUpdateManager();
    installImportDialogs();

    weeklyUpdateCheck();

    qApp->installEventFilter(this);

    openNamedEncodingFiles();
}

MainWindow::~MainWindow() {
    // The widgets deleted below move the focus; the application's focus signal must not reach a
    // window that is half destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &MainWindow::onFocusChanged);
    qApp->removeEventFilter(this);
    removeImportDialogs();
    saveLayout();
    releaseEditors();

    for (auto it = diagnosticViews_.begin(); it != diagnosticViews_.end(); ++it) {
        diagnosticStack_->removeWidget(it.value());
        delete it.value();
    }
    diagnosticViews_.clear();
    for (auto it = traceViews_.begin(); it != traceViews_.end(); ++it) {
        traceStack_->removeWidget(it.value());
        delete it.value();
    }
    traceViews_.clear();
    // The stacks hold the common views; their docks go with the window.
    delete diagnosticStack_;
    diagnosticStack_ = nullptr;
    commonDiagnosticView_ = nullptr;
    delete traceStack_;
    traceStack_ = nullptr;
    commonTraceView_ = nullptr;
    delete viewFactory_;
    viewFactory_ = nullptr;
    // The tree refers to the projects: it goes first.
    projectPane_->setModel(nullptr);
    delete projectTreeModel_;
    projectTreeModel_ = nullptr;
    if (pduPane_ != nullptr)
        pduPane_->setProject(nullptr);
    qDeleteAll(openProjects_);
    openProjects_.clear();
    delete helpClient_;
    helpClient_ = nullptr;

    if (MainWindowServices::instance() == this) {
        MainWindowServices::install(nullptr);
        DiagnosticView::setDocumentOpener(nullptr);
    }
    if (g_instance == this)
        g_instance = nullptr;
}

QAction* MainWindow::createAction(int id, const QString& text, const QString& slot, bool endsEdit) {
    auto* created = new QAction(text, this);
    actions_.insert(id, created);
    if (endsEdit)
        connect(created, SIGNAL(triggered(bool)), this, SLOT(endEdit()));
    if (!slot.isEmpty()) {
        const QByteArray member = QByteArray("1") + slot.toLatin1();
        connect(created, SIGNAL(triggered(bool)), this, member.constData());
    }
    return created;
}

QAction* MainWindow::action(int id) const { return actions_.value(id, nullptr); }

void MainWindow::createActions() {
    // File.
    createAction(NewProject, tr("&New Project..."), "on_File_NewProject()", true);
    createAction(NewAsn1File, tr("New ASN.1 File"), "on_Project_CreateFile()", true);
    createAction(NewEncoding, tr("New Encoding..."), "on_Project_CreateEncoding()", true);
    createAction(OpenProject, tr("&Open Project..."), "on_File_OpenProject()", true);
    createAction(Save, tr("Save"), "on_File_Save()", true);
    createAction(SaveAs, tr("Save As..."), "on_File_SaveAs()", true);
    createAction(CopyToUserFiles, tr("Copy to User Files..."), "on_File_CopyToUserFiles()", true);
    createAction(ExportProject, tr("Export Project To..."), "on_File_ExportProject()", true);
    createAction(ExportProjectSampleCode, tr("Export Project Sample Code To..."), "on_File_ExportProjectSampleCodeTo()",
                 false);
    createAction(Close, tr("Close"), "on_File_Close()", true);
    createAction(CloseProject, tr("Close Project"), "on_File_CloseProject()", true);
    createAction(CloseAllProjects, tr("Close All Projects"), "on_File_CloseAllProjects()", true);
    createAction(Preferences, tr("Preferences..."), "on_File_Preferences()", true);
    createAction(Exit, tr("Exit"), "on_File_Exit()", true);
    action(NewProject)->setShortcut(QKeySequence::New);
    action(OpenProject)->setShortcut(QKeySequence::Open);
    action(Save)->setShortcut(QKeySequence::Save);
    action(ExportProject)->setShortcut(QKeySequence(tr("Ctrl+E")));
    action(ExportProjectSampleCode)->setShortcut(QKeySequence(tr("Ctrl+Alt+E")));
    action(Exit)->setShortcut(QKeySequence(tr("Alt+X")));
    action(NewProject)->setIcon(image("filenew.png"));
    action(OpenProject)->setIcon(image("open.png"));
    action(Save)->setIcon(image("filesave.png"));
    action(CopyToUserFiles)->setIcon(image("copy_as.png"));
    // The export actions show the export wizard's page picture.
    action(ExportProject)->setIcon(QIcon(ProjectExportWizard::pagePixmap(false)));
    action(ExportProjectSampleCode)->setIcon(QIcon(ProjectExportWizard::pagePixmap(true)));

    // Edit.
    createAction(Undo, tr("Undo"), "on_Edit_Undo()", true);
    createAction(Redo, tr("Redo"), "on_Edit_Redo()", true);
    createAction(Copy, tr("Copy"), "on_Edit_Copy()", false);
    createAction(Paste, tr("Paste"), "on_Edit_Paste()", false);
    createAction(Cut, tr("Cut"), "on_Edit_Cut()", false);
    createAction(SelectAll, tr("Select All"), "on_Edit_SelectAll()", false);
    createAction(FindReplace, tr("Find/Replace..."), "on_Edit_FindReplace()", true);
    createAction(GoToLine, tr("Go to Line..."), "on_Edit_GoToLine()", true);
    createAction(TrackAsn1Definition, tr("Track ASN.1 Definition"), "on_TrackAsn1Definition()", false);
    action(TrackAsn1Definition)->setCheckable(true);
    action(Undo)->setToolTip(tr("Undo last edit operation"));
    action(Undo)->setShortcut(QKeySequence::Undo);
    action(Redo)->setShortcut(QKeySequence::Redo);
    action(Copy)->setShortcut(QKeySequence::Copy);
    action(Paste)->setShortcut(QKeySequence::Paste);
    action(Cut)->setShortcut(QKeySequence::Cut);
    action(SelectAll)->setShortcut(QKeySequence::SelectAll);
    action(FindReplace)->setShortcut(QKeySequence::Find);
    action(GoToLine)->setShortcut(QKeySequence(tr("Ctrl+G")));
    action(Undo)->setIcon(image("undo.png"));
    action(Redo)->setIcon(image("redo.png"));
    action(Copy)->setIcon(image("copy.png"));
    action(Paste)->setIcon(image("paste.png"));
    action(Cut)->setIcon(image("cut.png"));
    action(FindReplace)->setIcon(image("find.png"));
    action(TrackAsn1Definition)->setIcon(image("track_asn1.png"));

    // File items of the project pane.
    createAction(EditFile, tr("Edit"), "on_Project_EditFile()", true);
    createAction(ViewFile, tr("View"), "on_Project_EditFile()", true);
    createAction(EditFileAsHex, tr("Edit as Hex"), "on_Project_EditFileAsHex()", true);
    createAction(EditFileInValueEditor, tr("Edit in Value Editor"), "on_Project_EditFileInValueEditor()", true);
    createAction(EditFileAsText, tr("Edit as Text"), "on_Project_EditFileAsText()", true);
    createAction(OpenInExternalEditor, tr("Open in External Editor"), "on_Project_OpenInExternalEditor()", true);
    createAction(MoveFileUp, tr("Move Up"), "on_Project_MoveAsn1FileUp()", true);
    createAction(MoveFileDown, tr("Move Down"), "on_Project_MoveAsn1FileDown()", true);
    createAction(DocumentProperties, tr("Properties"), "on_Project_DocumentProperties()", true);
    action(EditFile)->setIcon(image("edit.png"));
    action(ViewFile)->setIcon(image("view.png"));
    action(EditFileAsText)->setIcon(image("edit.png"));
    action(OpenInExternalEditor)->setIcon(image("edit_ext.png"));
    action(MoveFileUp)->setIcon(image("arrow_up.png"));
    action(MoveFileDown)->setIcon(image("arrow_down.png"));

    // Project.
    createAction(NewFile, tr("&New"), "on_Project_CreateFile()", true);
    createAction(NewEncodingFile, tr("&New..."), "on_Project_CreateEncoding()", true);
    createAction(AddFile, tr("Add File..."), "on_Project_AddFile()", true);
    createAction(ImportAsn1, tr("Import ASN.1 from .doc..."), "on_Project_ImportAsn1()", true);
    createAction(ImportFromDoc, tr("Import from .doc..."), "on_Project_ImportAsn1()", true);
    createAction(RemoveFile, tr("Remove"), "on_Project_RemoveFile()", true);
    createAction(ClearFiles, tr("Clear"), "on_Project_RemoveFile()", true);
    createAction(Compile, tr("Compile"), "on_Project_Compile()", true);
    createAction(CompileWithGenSampleCode, tr("Compile and Generate Sample Code"),
                 "on_Project_CompileWithGenSampleCode()", true);
    createAction(CompileWithoutGenFiles, tr("Compile without Generating Files"),
                 "on_Project_CompileWithoutGenFiles()", true);
    createAction(DecodeToTrace, tr("Decode to Trace"), "on_Project_Decode()", true);
    createAction(PrintEncodingToTrace, tr("Print to Trace"), "on_Project_ViewEncoding()", true);
    createAction(TestAllValueReferences, tr("Test All Value References"), "on_Project_TestEncodeDecode()", true);
    createAction(ProjectSettings, tr("Settings..."), "on_Project_Settings()", true);
    action(Compile)->setShortcut(QKeySequence(tr("F7")));
    action(CompileWithGenSampleCode)->setShortcut(QKeySequence(tr("Ctrl+F7")));
    action(CompileWithoutGenFiles)->setShortcut(QKeySequence(tr("Ctrl+Alt+F7")));
    action(ProjectSettings)->setShortcut(QKeySequence(tr("Alt+F7")));
    action(NewFile)->setIcon(image("asn1SyntaxFile.png"));
    action(AddFile)->setIcon(image("add.png"));
    action(RemoveFile)->setIcon(image("delete.png"));
    action(ClearFiles)->setIcon(image("delete.png"));
    action(Compile)->setIcon(image("compile.png"));
    {
        // Compile with an S for sample code in its lower right corner.
        QPixmap composed = pixmap("compile.png");
        QPainter painter(&composed);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawPixmap(12, 12, pixmap("letterS_white.png").scaled(22, 22, Qt::IgnoreAspectRatio,
                                                                         Qt::FastTransformation));
        painter.end();
        action(CompileWithGenSampleCode)->setIcon(QIcon(composed));
    }
    action(DecodeToTrace)->setIcon(image("decode.png"));
    action(TestAllValueReferences)->setIcon(image("test.png"));
    action(ImportAsn1)->setIcon(image("import_asn1.png"));
    action(ImportFromDoc)->setIcon(image("import_asn1.png"));
    action(PrintEncodingToTrace)->setIcon(image("view_msg.png"));
    action(ProjectSettings)->setIcon(image("properties.png"));

    // PDU pane: none of these disturbs an edit in progress.
    createAction(PduTreeCopyAndEditValue, tr("Copy and Edit"), "on_PduTree_CopyAndEditValue()", false);
    createAction(PduTreeTestValue, tr("Test"), "on_PduTree_TestEncodeDecodeValue()", false);
    createAction(PduTreePrintType, tr("Print to Trace"), "on_PduTree_ViewAsn1Type()", false);
    createAction(PduTreePrintValue, tr("Print to Trace"), "on_PduTree_ViewAsn1Value()", false);
    createAction(PduTreeGoToDefinition, tr("Go to Definition"), "on_PduTree_GoToDefinition()", false);
    createAction(PduTreeCreateValue, tr("Create Value"), "on_PduTree_CreateAsn1Value()", false);
    action(PduTreeCopyAndEditValue)->setIcon(image("edit.png"));
    action(PduTreeTestValue)->setIcon(image("test.png"));
    action(PduTreePrintType)->setIcon(image("view_msg.png"));
    action(PduTreePrintValue)->setIcon(image("view_msg.png"));

    // Window.
    createAction(WindowCloseAll, tr("C&lose All"), "on_Window_CloseAll()", true);
    createAction(WindowResetLayout, tr("&Reset Window Layout"), "on_Window_ResetLayout()", true);
    createAction(WindowNext, tr("&Next Window"), "on_Window_NextWindow()", true);
    createAction(WindowPrevious, tr("&Previous Window"), "on_Window_PreviousWindow()", true);
    action(WindowNext)->setShortcut(QKeySequence::NextChild);
    action(WindowPrevious)->setShortcut(QKeySequence::PreviousChild);

    // Help.
    createAction(HelpContents, tr("&Contents"), "on_Help_Contents()", true);
    createAction(HelpSendFeedback, tr("&Send Feedback"), "on_Help_SendFeedback()", true);
    createAction(HelpSubmitFeedbackOnline, tr("&Submit Feedback Online"), "on_Help_SubmitFeedbackOnline()", true);
    createAction(HelpCheckForUpdates, tr("&Check for Updates"), "on_Help_CheckForUpdates()", true);
    createAction(HelpAbout, tr("&About"), "on_Help_AboutBox()", true);
    action(HelpContents)->setShortcut(QKeySequence::HelpContents);
    action(HelpContents)->setIcon(image("question.png"));
    action(HelpSendFeedback)->setIcon(image("letter.png"));
    action(HelpSubmitFeedbackOnline)->setIcon(image("internet_explorer.png"));

    // New, with its drop-down of the three New commands; triggered itself it runs New Project.
    QAction* newMenu = createAction(NewMenu, tr("&New"), QString(), false);
    newMenu->setIcon(image("filenew.png"));
    newSubmenu_ = new QMenu(QStringLiteral("NewSubmenu"), this);
    newSubmenu_->setObjectName(QStringLiteral("NewSubmenu"));
    newSubmenu_->addAction(action(NewProject));
    newSubmenu_->addAction(action(NewAsn1File));
    newSubmenu_->addAction(action(NewEncoding));
    newSubmenu_->setProperty("HelpUrl", QStringLiteral("Reference.html#File_Menu"));
    newMenu->setMenu(newSubmenu_);
    connect(newMenu, SIGNAL(triggered()), action(NewProject), SIGNAL(triggered()));

    // Definitions, references and sample code of the item at hand.
    createAction(GoToDefinition, tr("Go to Definition"), "on_GoToDefinition()", true);
    createAction(FindAllReferences, tr("Find All References"), "on_FindAllReferences()", true);
    createAction(GenerateItemSampleCode, tr("Generate Sample Code"), "on_GenerateItemSampleCode()", true);
    createAction(ExportItemSampleCode, tr("Export Sample Code To"), "on_ExportItemSampleCode()", true);
    action(GoToDefinition)->setIcon(image("goToDefinition.png"));
    action(GenerateItemSampleCode)->setIcon(QIcon(pixmap("letterS_green.png").scaled(12, 12, Qt::IgnoreAspectRatio,
                                                                                       Qt::FastTransformation)));
    action(ExportItemSampleCode)->setIcon(QIcon(ProjectExportWizard::pagePixmap(true)));
}

void MainWindow::createMenus() {
    auto* bar = new QMenuBar(this);
    setMenuBar(bar);
    auto makeMenu = [this, bar](const QString& title, const char* helpUrl) {
        auto* menu = new QMenu(title, this);
        menu->setProperty("HelpUrl", QString::fromLatin1(helpUrl));
        bar->addMenu(menu);
        return menu;
    };
    fileMenu_ = makeMenu(tr("&File"), "Reference.html#File_Menu");
    editMenu_ = makeMenu(tr("&Edit"), "Reference.html#Edit_Menu");
    viewMenu_ = makeMenu(tr("&View"), "Reference.html#View_Menu");
    projectMenu_ = makeMenu(tr("&Project"), "Reference.html#Project_Menu");
    windowMenu_ = makeMenu(tr("&Window"), "Reference.html#Window_Menu");
    helpMenu_ = makeMenu(tr("&Help"), "Reference.html#Help_Menu");

    fileMenu_->addAction(action(NewMenu));
    fileMenu_->addAction(action(OpenProject));
    fileMenu_->addAction(action(Save));
    fileMenu_->addAction(action(SaveAs));
    fileMenu_->addAction(action(ExportProject));
    fileMenu_->addAction(action(ExportProjectSampleCode));
    fileMenu_->addSeparator();
    fileMenu_->addAction(action(Close));
    fileMenu_->addAction(action(CloseProject));
    fileMenu_->addAction(action(CloseAllProjects));
    fileMenu_->addSeparator();
    fileMenu_->addAction(action(Preferences));
    fileMenu_->addSeparator();
    recentProjectsMenu_ = fileMenu_->addMenu(tr("Recent Pro&jects"));
    recentProjectsMenu_->setProperty("HelpUrl", QStringLiteral("Reference.html#File_Menu"));
    fileMenu_->addSeparator();
    fileMenu_->addAction(action(Exit));

    editMenu_->addAction(action(Undo));
    editMenu_->addAction(action(Redo));
    editMenu_->addSeparator();
    editMenu_->addAction(action(Cut));
    editMenu_->addAction(action(Copy));
    editMenu_->addAction(action(Paste));
    editMenu_->addAction(action(SelectAll));
    editMenu_->addSeparator();
    editMenu_->addAction(action(FindReplace));
    editMenu_->addAction(action(GoToLine));

    projectMenu_->addAction(action(AddFile));
    projectMenu_->addAction(action(ImportAsn1));
    projectMenu_->addAction(action(Compile));
    projectMenu_->addAction(action(CompileWithGenSampleCode));
    projectMenu_->addAction(action(CompileWithoutGenFiles));
    projectMenu_->addAction(action(TestAllValueReferences));
    projectMenu_->addSeparator();
    projectMenu_->addAction(action(ProjectSettings));

    helpMenu_->addAction(action(HelpContents));
    helpMenu_->addAction(action(HelpSendFeedback));
    helpMenu_->addAction(action(HelpSubmitFeedbackOnline));
    helpMenu_->addAction(action(HelpCheckForUpdates));
    helpMenu_->addAction(action(HelpAbout));

    connect(viewMenu_, &QMenu::aboutToShow, this, &MainWindow::refreshViewMenu);
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::refreshWindowMenu);
    connect(windowMenu_, &QMenu::triggered, this, &MainWindow::onWindowMenuActionTriggered);
    // The worker thread's own time-out signal (the window of a test may run without the
    // environment's application object, and then without its worker thread).
    if (QuilletApplication* application = QuilletApplication::instance())
        connect(&application->workerThread(), &WorkerThread::timeoutExpired, this,
                &MainWindow::on_ThreadTimeoutExpired);
}

void MainWindow::createToolBars() {
    toolBar_ = addToolBar(tr("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("MainWindowToolbar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(20, 20));
    for (int id : {NewMenu, OpenProject, Save, ExportProject, ExportProjectSampleCode})
        toolBar_->addAction(action(id));
    toolBar_->addSeparator();
    toolBar_->addAction(action(Undo));
    toolBar_->addAction(action(Redo));
    toolBar_->addSeparator();
    for (int id : {Cut, Copy, Paste})
        toolBar_->addAction(action(id));
    toolBar_->addSeparator();
    for (int id : {Compile, CompileWithGenSampleCode, TestAllValueReferences, TrackAsn1Definition, ProjectSettings})
        toolBar_->addAction(action(id));
    if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action(NewMenu))))
        button->setPopupMode(QToolButton::InstantPopup);
}

SpecialView* MainWindow::registerView(QWidget* widget, int mode, Qt::DockWidgetAreas areas,
                                      Qt::DockWidgetArea initial) {
    auto* view = new SpecialView;
    view->widget = widget;
    view->mode = mode;
    view->allowedAreas = areas;
    view->initialArea = initial;
    addSpecialView(view);
    return view;
}

void MainWindow::createProjectPane() {
    projectPane_ = new ProjectPane(this);
    registerView(projectPane_, Dockable, Qt::AllDockWidgetAreas, Qt::LeftDockWidgetArea);
    ColumnLayout layout;
    layout.columns.insert(0, ColumnInfo(tr("Files"), QString(), true, false));
    layout.dropActions = Qt::MoveAction;
    layout.mimeTypes = QStringList{QStringLiteral("quillet/asn1file")};
    projectTreeModel_ = new ProjectTreeModel(layout, this);
    projectPane_->setModel(projectTreeModel_);
    projectPane_->setItemDelegate(new RichTextDelegate(projectPane_));
    installProjectPaneHost();
    installWizardServices();
    connect(projectPane_, &ProjectPane::selectionChanged, this, &MainWindow::updateActionsAvailability);
    connect(projectPane_, &ProjectPane::selectionChanged, this, &MainWindow::updateMainWindowTitle);
    connect(projectPane_, &ProjectPane::selectionChanged, this, &MainWindow::resetTraceDiagnosticViews);
}

void MainWindow::createPduTreePane() {
    pduPane_ = new PduTreePane(this);
    pduPane_->setSettings(settings());
    installPduPaneHost();
    registerView(pduPane_, Dockable, Qt::AllDockWidgetAreas, Qt::LeftDockWidgetArea);
    ColumnLayout layout;
    layout.columns.insert(0, ColumnInfo(QString(), QString(), true, false));
    pduTreeModel_ = new TreeModel(layout, this);
    pduTreeModel_->setRootItem(new SolutionTreeItem);
    pduPane_->setModel(pduTreeModel_);
    connect(pduPane_, &PduTreePane::selectionChanged, this, &MainWindow::updateActionsAvailability);
    connect(projectPane_, &ProjectPane::selectionChanged, pduPane_, &PduTreePane::onProjectSelectionChanged);
}

void MainWindow::createSpecialViews() {
    createProjectPane();
    createPduTreePane();

    diagnosticStack_ = new QStackedWidget;
    diagnosticStack_->setWindowTitle(tr("Diagnostic"));
    diagnosticStack_->setObjectName(tr("Diagnostic"));
    createCommonDiagnosticView();
    registerView(diagnosticStack_, Dockable, Qt::AllDockWidgetAreas, Qt::BottomDockWidgetArea);

    traceStack_ = new QStackedWidget;
    traceStack_->setWindowTitle(tr("Trace"));
    traceStack_->setObjectName(tr("Trace"));
    createCommonTraceView();
    registerView(traceStack_, Dockable, Qt::AllDockWidgetAreas, Qt::BottomDockWidgetArea);

    welcomePage_ = new WelcomeWidget(this);
    installWelcomeHost();
    registerView(welcomePage_, TabbedDocument, Qt::NoDockWidgetArea, Qt::LeftDockWidgetArea);

    setProperty("HelpUrl", QStringLiteral("Introduction.html"));
    projectPane_->setProperty("HelpUrl", QStringLiteral("Reference.html#Projects_Window"));
    traceStack_->setProperty("HelpUrl", QStringLiteral("Reference.html#Trace_Window"));
    diagnosticStack_->setProperty("HelpUrl", QStringLiteral("Reference.html#Diagnostic_Window"));
    pduPane_->setProperty("HelpUrl", QStringLiteral("Reference.html#PDU_Types_and_Values_Window"));
    welcomePage_->setProperty("HelpUrl", QStringLiteral("Reference.html#Welcome_Page"));

    if (!encodingsToOpen_.isEmpty()) {
        showSpecialView(specialViewOf(projectPane_), false);
        showSpecialView(specialViewOf(pduPane_), false);
        showSpecialView(specialViewOf(traceStack_), false);
        showSpecialView(specialViewOf(welcomePage_), false);
    }
}

void MainWindow::weeklyUpdateCheck() {
    ApplicationSettings* store = settings();
    if (!store->autoCheckForUpdates())
        return;
    const QDate today = QDate::currentDate();
    const QDate last = store->lastUpdateDate();
    if (last.isValid() && last > today.addDays(-7))
        return;
    if (last.isValid())
        Q_EMIT checkForUpdates(true);
    store->setLastUpdateDate(today);
}

// ---------------------------------------------------------------------------------------------
// Layout

void MainWindow::saveLayout() {
    ApplicationSettings* store = settings();
    QStringList opened;
    for (Asn1Project* project : openProjects_)
        opened << project->projectFilePath();
    store->setOpenedProjects(opened);
    const QModelIndexList selected =
        projectPane_->selectionModel() != nullptr ? projectPane_->selectionModel()->selectedIndexes() : QModelIndexList();
    if (!selected.isEmpty())
        store->setProjectPaneSelectedItem(LevelPath(selected.first()).rows().toList());
    {
        QList<QVector<int>> expanded;
        for (const LevelPath& path : projectTreeModel_->expandedPaths())
            expanded << path.rows();
        QByteArray layout;
        QDataStream stream(&layout, QIODevice::WriteOnly);
        stream << expanded;
        store->setProjectPaneLayout(layout);
    }
    QStringList paths;
    QStringList types;
    for (const auto& entry : recentProjects_) {
        paths << entry.first;
        types << entry.second;
    }
    store->setRecentProjects(paths);
    store->setRecentProjectsTypes(types);
    CustomMainWindow::saveLayout();
}

void MainWindow::enqueueRecentProject(const QString& path, const QString& productName) {
    const QPair<QString, QString> entry(path, productName);
    if (!recentProjects_.removeOne(entry) && recentProjects_.size() >= 6)
        recentProjects_.removeFirst();
    recentProjects_.append(entry);
}

namespace {
// The expanded rows of the project pane as saveLayout stores them (a list of row lists). Every
// count is checked against the bytes left, so that a damaged value gives no paths instead of
// asking for more memory than the value could describe.
QList<LevelPath> storedExpandedPaths(const QByteArray& bytes) {
    QDataStream stream(bytes);
    const auto fits = [&stream, &bytes](quint32 count) {
        return quint64(count) * sizeof(qint32) <= quint64(bytes.size() - stream.device()->pos());
    };
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || !fits(count))
        return {};
    QList<LevelPath> paths;
    for (quint32 i = 0; i < count; ++i) {
        quint32 size = 0;
        stream >> size;
        if (stream.status() != QDataStream::Ok || !fits(size))
            return {};
        QVector<int> rows(static_cast<int>(size));
        for (int& row : rows)
            stream >> row;
        if (stream.status() != QDataStream::Ok)
            return {};
        paths << LevelPath(rows);
    }
    return paths;
}
}  // namespace

bool MainWindow::restoreLayout() {
    const bool restored = CustomMainWindow::restoreLayout();
    ApplicationSettings* store = settings();

    const QStringList paths = store->recentProjects();
    const QStringList types = store->recentProjectsTypes();
    for (int i = 0; i < paths.size(); ++i)
        enqueueRecentProject(paths.at(i), i < types.size() ? types.at(i) : QString());
    refreshRecentProjectsMenu();

    const QStringList projects = !projectsToOpen_.isEmpty() ? projectsToOpen_ : store->openedProjects();
    for (const QString& path : projects)
        if (!path.isEmpty())
            openProject(path, QString(), false);
    projectPane_->expandPaths(storedExpandedPaths(store->projectPaneLayout()));
    bool named = false;
    for (const QString& path : projects)
        named = named || !path.isEmpty();
    if (named) {
        QVector<int> rows = store->projectPaneSelectedItem().toVector();
        QModelIndex index = projectTreeModel_->indexFromPath(LevelPath(rows));
        if (!index.isValid() && !rows.isEmpty()) {
            rows.removeLast();
            index = projectTreeModel_->indexFromPath(LevelPath(rows));
        }
        if (index.isValid()) {
            projectPane_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            projectPane_->scrollTo(index, QAbstractItemView::PositionAtCenter);
        }
        if (activeProject() == nullptr && !openProjects_.isEmpty())
            selectProjectItem(projectTreeModel_->findProjectItem(openProjects_.first()), false);
    }

    if (encodingsToOpen_.isEmpty()) {
        SpecialView* pane = specialViewOf(projectPane_);
        if (pane != nullptr && !pane->toggleAction->isChecked()) {
            pane->toggleAction->setChecked(true);
            pane->dock->show();
        }
    }
    SpecialView* welcome = specialViewOf(welcomePage_);
    if (welcome != nullptr && welcome->toggleAction->isChecked() != store->showWelcomePage())
        welcome->toggleAction->toggle();

    updateMainWindowTitle();
    flushCommonDiagnosticText();
    return restored;
}

void MainWindow::resetLayout() {
    CustomMainWindow::resetLayout();
    SpecialView* references = specialViewOf(referencesPane_);
    if (references != nullptr && references->dock != nullptr) {
        SpecialView* trace = specialViewOf(traceStack_);
        splitDockWidget(trace->dock, references->dock, Qt::Horizontal);
    }
}

void MainWindow::refreshViewMenu() {
    if (!hasPersistentViews())
        return;
    viewMenu_->clear();
    viewMenu_->addActions(toggleActions());
}

void MainWindow::refreshWindowMenu() {
    windowMenu_->clear();
    for (int id : {WindowCloseAll, WindowResetLayout, WindowNext, WindowPrevious})
        windowMenu_->addAction(action(id));
    windowMenu_->addActions(centralTabWidget()->tabGroupActions(nullptr));
    windowMenu_->addSeparator();
    windowMenu_->addActions(centralTabWidget()->windowActions()->actions());
}

void MainWindow::refreshRecentProjectsMenu() {
    recentProjectsMenu_->clear();
    for (int i = recentProjects_.size() - 1; i >= 0; --i) {
        const QString& path = recentProjects_.at(i).first;
        auto* entry = new QAction(path, this);
        entry->setData(path);
        connect(entry, &QAction::triggered, this, &MainWindow::onRecentProjectsActionTriggered);
        recentProjectsMenu_->addAction(entry);
    }
    recentProjectsMenu_->setEnabled(!recentProjectsMenu_->actions().isEmpty());
}

void MainWindow::onRecentProjectsActionTriggered() {
    auto* entry = qobject_cast<QAction*>(sender());
    if (entry == nullptr)
        return;
    const QString path = entry->data().toString();
    QString productName;
    for (int i = recentProjects_.size() - 1; i >= 0; --i) {
        if (recentProjects_.at(i).first == path) {
            productName = recentProjects_.at(i).second;
            break;
        }
    }
    keepCommonDiagnosticText();
    openProject(path, productName, true);
    flushCommonDiagnosticText();
}

void MainWindow::on_File_OpenProject() { on_File_OpenProject(QString()); }

void MainWindow::on_File_OpenProject(const QString& startPath) {
    QString filter = tr("%1 projects (*%2);;Pelorin GUI projects (*%3);;")
                         .arg(QStringLiteral("Quillet"), QStringLiteral(".qlproj"), QStringLiteral(".vyrplguiprj"));
    filter += tr("%1 GUI projects (*%2);;").arg(QString::fromLatin1(productTitle(ProductC)), QStringLiteral(".vyrguiprj"));
    filter += tr("%1 GUI projects (*%2);;").arg(QString::fromLatin1(productTitle(ProductJava)), QStringLiteral(".vyrgujprj"));
    filter += tr("%1 command files (*%2);;").arg(QString::fromLatin1(productName(ProductNone)), QStringLiteral(".cmd"));
    for (int n = 1; n <= 4; ++n)
        filter += tr("%1 command files (*%2);;")
                      .arg(QString::fromLatin1(productTitle(static_cast<ProductType>(n))), QStringLiteral(".cmd"));
    filter += tr("All Files (*)");
    QString folder = startPath;
    if (folder.isEmpty() && !recentProjects_.isEmpty())
        folder = QFileInfo(recentProjects_.last().first).absolutePath();
    QString selectedFilter;
    const QStringList files =
        PromptService::openFileNames(this, tr("Open project..."), folder, filter, &selectedFilter);
    // A command-file filter names the product the files are imported for.
    QString product;
    if (selectedFilter.contains(QLatin1String(".cmd"))) {
        const QString named = selectedFilter.left(selectedFilter.indexOf(QLatin1String(" command files")));
        for (int n = 0; n <= 4 && product.isEmpty(); ++n)
            if (named == QString::fromLatin1(productName(static_cast<ProductType>(n))))
                product = named;
    }
    // The common text is kept only when something is opened: opening clears the common view,
    // and keeping it with nothing opened would append it a second time.
    if (!files.isEmpty())
        keepCommonDiagnosticText();
    for (const QString& file : files)
        openProject(file, product, true);
    flushCommonDiagnosticText();
}

void MainWindow::openProject(const QString& givenPath, const QString& productName, bool select) {
    // Only where the backslash separates folders does it become a slash.
    const QString path = QDir::fromNativeSeparators(givenPath);
    for (Asn1Project* project : openProjects_) {
        if (project->projectFilePath() != path && project->fileName() != path)
            continue;
        if (project != activeProject())
            selectProjectItem(projectTreeModel_->findProjectItem(project), true);
        postWarning(tr("The project '%1' is already open.").arg(path), activeProject());
        projectPane_->setFocus();
        return;
    }
    if (diagnosticStack_->currentWidget() == commonDiagnosticView_) {
        commonDiagnosticView_->forgetProject(nullptr);
        commonDiagnosticView_->clear();
    }
    auto* project = new Asn1Project(this, QString(), ProductNone);
    diagnosticStack_->setCurrentWidget(commonDiagnosticView_);
    QString product = productName;
    if (!project->load(path, product)) {
        showSpecialView(specialViewOf(diagnosticStack_), true);
        checkCommonDiagnostic(project);
        projectPane_->setFocus();
        return;
    }
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            postWarning(tr("The project file is write-protected: %1.").arg(project->projectFilePath()));
    }
    openProjects_.append(project);
    createDiagnosticView(project);
    createTraceView(project);
    ProjectTreeItem* item = projectTreeModel_->addProject(project);
    if (!firstShowPending_)
        project->checkGeneratedFiles();
    enqueueRecentProject(path, product);
    refreshRecentProjectsMenu();
    if (select)
        selectProjectItem(item, true);
    checkCommonDiagnostic(project);
    projectPane_->setFocus();
}

void MainWindow::selectProjectItem(TreeItem* item, bool expand) {
    if (item == nullptr)
        return;
    const QModelIndex index = projectTreeModel_->indexFromPath(LevelPath(item));
    if (!index.isValid())
        return;
    projectPane_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    projectPane_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (expand)
        projectPane_->expand(index);
    projectPane_->scrollTo(index);
    updateActionsAvailability();
}

bool MainWindow::closeProject(Asn1Project* project) {
    if (project == nullptr)
        return true;
    // The project's modified editors are offered together with the project; the others close.
    QList<Document*> modified;
    QList<DocumentView*> unmodified;
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it) {
        if (it.key()->project() != project)
            continue;
        if (it.value()->isModified())
            modified << it.key();
        else
            unmodified << it.value();
    }
    QList<Asn1Project*> projects;
    if (project->isModified())
        projects << project;
    if (showSaveChangesMessageBox(modified, projects, true, false) == QMessageBox::Cancel)
        return false;
    // An editor that is still modified (its save failed) keeps the project open.
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it) {
        if (it.key()->project() == project && it.value()->isModified()) {
            postWarning(tr("Cannot close the project '%1'.").arg(project->projectName()), activeProject());
            return false;
        }
    }
    for (DocumentView* view : unmodified)
        closeEditor(view);
    if (lastCompiledProject_ == project)
        lastCompiledProject_ = nullptr;
    emit projectRemoved(project);
    hideReferencesOf(project);
    openProjects_.removeOne(project);
    projectTreeModel_->removeProject(project);
    if (pduPane_ != nullptr)
        pduPane_->setProject(activeProject());
    if (DiagnosticView* top = currentDiagnosticView())
        top->forgetProject(project);
    removeTraceView(project);
    removeDiagnosticView(project);
    updateMainWindowTitle();
    updateActionsAvailability();
    delete project;
    return true;
}

void MainWindow::on_File_CloseProject() {
    Asn1Project* project = activeProject();
    if (project == nullptr)
        return;
    TreeItem* next = nullptr;
    if (ProjectTreeItem* item = projectTreeModel_->findProjectItem(project))
        next = projectTreeModel_->itemToSelectAfterRemoval({item});
    if (closeProject(project) && next != nullptr) {
        selectProjectItem(next, false);
        if (pduPane_ != nullptr)
            pduPane_->setProject(activeProject());
        updateActionsAvailability();
    }
}

void MainWindow::on_File_CloseAllProjects() {
    while (!openProjects_.isEmpty())
        if (!closeProject(openProjects_.first()))
            return;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void MainWindow::showEvent(QShowEvent* event) {
    CustomMainWindow::showEvent(event);
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || application->property(kFirstShowDone).toBool())
        return;
    const QString title = projectPane_->windowTitle();
    for (QTabBar* bar : findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == title) {
                bar->setCurrentIndex(i);
                break;
            }
        }
    }
    QTimer::singleShot(100, this, &MainWindow::onFirstShow);
    application->setProperty(kFirstShowDone, true);
}

void MainWindow::onFirstShow() {
    for (Asn1Project* project : openProjects_)
        project->checkGeneratedFiles();
    compilerVersionBox_ = new QMessageBox(this);
    compilerVersionBox_->setWindowTitle(displayName());
    compilerVersionBox_->setIcon(QMessageBox::Question);
    compilerVersionBox_->setDefaultButton(QMessageBox::Yes);
    compilerVersionAnswer_ = QMessageBox::Yes;
    compilerVersionCheckBox_ = new QCheckBox(QString(), compilerVersionBox_);
    compilerVersionCheckBox_->setChecked(true);
    if (auto* grid = qobject_cast<QGridLayout*>(compilerVersionBox_->layout())) {
        auto* column = new QVBoxLayout;
        column->addWidget(compilerVersionCheckBox_);
        grid->addLayout(column, grid->rowCount() - 2, 1, 1, grid->columnCount() - 1);
    }
    if (encodingsToOpen_.isEmpty()) {
        if (QuilletApplication* application = QuilletApplication::instance()) {
            const int mask = application->searchProductsOnStartup(this);
            if (mask != 0) emit productVersionsChanged(mask);
        }
    }
    firstShowPending_ = false;
    // Every type: the active project's compiler version against the installed tool chains, the
    // project entries, the welcome page and the actions.
    onToolChainsUpdated(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QList<Document*> modified;
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it)
        if (it.value()->isModified())
            modified << it.key();
    QList<Asn1Project*> changed;
    for (Asn1Project* project : openProjects_)
        if (project->isModified())
            changed << project;
    if (showSaveChangesMessageBox(modified, changed, true, false) == QMessageBox::Cancel) {
        event->ignore();
        return;
    }
    const QList<DocumentView*> views = editors_.values();
    for (DocumentView* view : views)
        closeEditor(view);
    pduPane_->setProject(nullptr);
    if (helpClient_ != nullptr) {
        helpClient_->shutDown();
        delete helpClient_;
        helpClient_ = nullptr;
    }
    event->accept();
}

void MainWindow::forceClose() {
    forcedClose_ = true;
    close();
}

void MainWindow::notImplemented() { postWarning(tr("The feature is not yet implemented!")); }

bool MainWindow::eventFilter(QObject* object, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease && object->isWidgetType() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        showWidgetHelpTopic(f1ShowsOverview_ ? this : static_cast<QWidget*>(object));
        return true;
    }
    if (!f1ShowsOverview_)
        return false;
    switch (type) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (object->isWidgetType() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            object != welcomePage_ && qobject_cast<TraceView*>(object) == nullptr &&
            qobject_cast<DiagnosticView*>(object) == nullptr)
            f1ShowsOverview_ = false;
        break;
    }
    case QEvent::Show:
        if (qobject_cast<QDialog*>(object) != nullptr)
            f1ShowsOverview_ = false;
        break;
    case QEvent::MouseButtonRelease: {
        auto* button = qobject_cast<QToolButton*>(object);
        if ((button != nullptr && button->isEnabled()) || isDescendantOf(object, projectPane_))
            f1ShowsOverview_ = false;
        break;
    }
    case QEvent::KeyRelease:
        if (isDescendantOf(object, projectPane_))
            f1ShowsOverview_ = false;
        break;
    default:
        break;
    }
    return false;
}

void MainWindow::timerEvent(QTimerEvent* event) {
    if (handleReloadTimer(event->timerId())) {
    } else if (event->timerId() == statusWarningTimerId_ && statusWarningTimerId_ != -1) {
        killTimer(statusWarningTimerId_);
        statusWarningTimerId_ = -1;
        statusBar()->setPalette(normalStatusPalette_);
    }
    CustomMainWindow::timerEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    CustomMainWindow::moveEvent(event);
    Q_EMIT moved(event);
}

// ---------------------------------------------------------------------------------------------
// State and services

Asn1Project* MainWindow::activeProject() const { return projectPane_ != nullptr ? projectPane_->activeProject() : nullptr; }

DiagnosticView* MainWindow::diagnosticView(Asn1Project* project) const {
    if (project == nullptr)
        return commonDiagnosticView_;
    return diagnosticViews_.value(project, nullptr);
}

void MainWindow::showSpecialViewOf(QWidget* widget, bool show) { showSpecialView(specialViewOf(widget), show); }

void MainWindow::showCriticalMessage(QWidget* parent, const char* text) {
    if (instance() == nullptr)
        return;
    PromptService::critical(parent, parent != nullptr ? parent->windowTitle() : displayName(), QString::fromUtf8(text));
}

bool isDescendantOf(QObject* object, QObject* ancestor) {
    if (object == nullptr || ancestor == nullptr)
        return false;
    for (QObject* at = object; at != nullptr; at = at->parent())
        if (at == ancestor)
            return true;
    return false;
}

void MainWindow::keepCommonDiagnosticText() {
    const QString html = commonDiagnosticView_->toPlainText().isEmpty() ? QString() : commonDiagnosticView_->toHtml();
    if (!html.isEmpty())
        keptCommonText_ = html;
}

void MainWindow::flushCommonDiagnosticText() {
    resetTraceDiagnosticViews();
    if (diagnosticStack_->currentWidget() == commonDiagnosticView_ &&
        (!keptCommonText_.isEmpty() || !gatheredCommonText_.isEmpty())) {
        commonDiagnosticView_->appendDocumentHtml(keptCommonText_);
        commonDiagnosticView_->appendDocumentHtml(gatheredCommonText_);
    } else if (!gatheredCommonText_.isEmpty()) {
        if (auto* top = qobject_cast<DiagnosticView*>(diagnosticStack_->currentWidget()))
            top->appendDocumentHtml(gatheredCommonText_);
    }
    keptCommonText_.clear();
    gatheredCommonText_.clear();
}

bool MainWindow::removeDocumentItem(Document* doc, TreeItem* folder) {
    if (folder == nullptr)
        return false;
    for (TreeItem* child : folder->children()) {
        if (dynamic_cast<GroupTreeItem*>(child) != nullptr && removeDocumentItem(doc, child))
            return true;
        // The entry holds its document under the document's own class (GeneratedFile*, ...).
        if (documentOfItem(child) != doc)
            continue;
        if (DocumentView* view = editors_.value(doc, nullptr))
            closeEditor(view);
        // Removed at once, not queued: the project deletes the document right after this, and a
        // queued entry would keep pointing at it (and its commit would delete it a second time).
        projectTreeModel_->removeItem(child, true, false);
        return true;
    }
    return false;
}

void MainWindow::showStatusMessage(const QString& text, int timeoutMs) { statusBar()->showMessage(text, timeoutMs); }

void MainWindow::clearStatusMessage() { statusBar()->clearMessage(); }

QString MainWindow::currentStatusMessage() { return statusBar()->currentMessage(); }

QList<QAction*> MainWindow::saveActions(QWidget* page) {
    return isDocumentView(page) ? QList<QAction*>{action(Save), action(SaveAs)} : QList<QAction*>();
}

QList<QAction*> MainWindow::windowPositionActions(QWidget* page) { return CustomMainWindow::windowPositionActions(page); }

QList<QAction*> MainWindow::valueEditorActions(QWidget* page) {
    if (qobject_cast<ValueEditor*>(page) == nullptr)
        return {};
    return {action(TrackAsn1Definition), compareToMenu(page)->menuAction()};
}

WorkProgressDialog* MainWindow::workProgressDialog() {
    if (workProgressDialog_ == nullptr) workProgressDialog_ = new WorkProgressDialog(this);
    return workProgressDialog_;
}

void MainWindow::on_ThreadTimeoutExpired() {
    PromptService::critical(this, windowTitle(),
                            tr("The operation has exceeded the maximum timeout. The application needs to close!"));
    forceClose();
}

// ---------------------------------------------------------------------------------------------
// Commands

void MainWindow::on_File_Exit() { close(); }

void MainWindow::on_Window_ResetLayout() { resetLayout(); }

void MainWindow::on_Help_Contents() {
    showWidgetHelpTopic(f1ShowsOverview_ ? this : QApplication::focusWidget());
}

void MainWindow::on_Help_CheckForUpdates() { Q_EMIT checkForUpdates(false); }

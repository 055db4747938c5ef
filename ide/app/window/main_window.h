// The one top-level window of quillet: the editor tab area, the five panes (Projects, PDU Types
// and Values, Diagnostic, Trace, Welcome), the 66 actions addressed by `ActionId`, the six menus
// and the tool bar, the status bar with the editor info panel, the window layout of the last run,
// the weekly update check, F1 context help and the close with its save question. The rest of the
// environment reaches it through `MainWindow::instance()` and the main-window services.
#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QPair>
#include <QMetaType>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "ide/app/main_window_services.h"
#include "ide/app/window/custom_main_window.h"
#include "ide/settings/setting.h"
#include "ide/toolchains/product_type.h"
#include "ide/wizards/project_tree_model.h"

class Asn1File;
class Asn1Project;
class DiagnosticView;
class Document;
class DocumentView;
class EncodingFile;
class SampleCodeSettings;
class FileSystemWatcher;
class FindDialog;
class HelpClient;
class ProjectSettingsDialog;
class QAbstractButton;
class PduTreePane;
class ProjectPane;
class QCheckBox;
class QLabel;
class QMessageBox;
class QMoveEvent;
class QProgressDialog;
class QStackedWidget;
class QToolBar;
class QUrl;
class ReferencesModel;
class ReferencesView;
class TraceView;
class TreeItem;
class TreeModel;
class UiProgressDialog;
struct FindRequestData;

class UpdateManager;
class ViewFactory;
class WelcomeWidget;

// Signals carry pointers to classes that later work defines.
Q_DECLARE_OPAQUE_POINTER(DocumentView*)
Q_DECLARE_OPAQUE_POINTER(Asn1Project*)
Q_DECLARE_OPAQUE_POINTER(Document*)
Q_DECLARE_METATYPE(Document*)

enum ActionId {
    NewMenu = 0,
    NewProject = 1,
    NewAsn1File = 2,
    NewEncoding = 3,
    OpenProject = 4,
    Save = 5,
    SaveAs = 6,
    CopyToUserFiles = 7,
    ExportProject = 8,
    ExportProjectSampleCode = 9,
    Close = 10,
    CloseProject = 11,
    CloseAllProjects = 12,
    Preferences = 13,
    Exit = 14,
    Undo = 15,
    Redo = 16,
    Copy = 17,
    Paste = 18,
    Cut = 19,
    SelectAll = 20,
    FindReplace = 21,
    GoToLine = 22,
    TrackAsn1Definition = 23,
    GoToDefinition = 24,
    FindAllReferences = 25,
    GenerateItemSampleCode = 26,
    ExportItemSampleCode = 27,
    AddFile = 28,
    NewFile = 29,
    RemoveFile = 30,
    ClearFiles = 31,
    Compile = 32,
    CompileWithoutGenFiles = 33,
    CompileWithGenSampleCode = 34,
    DecodeToTrace = 35,
    PrintEncodingToTrace = 36,
    TestAllValueReferences = 37,
    // 38 is not used.
    ProjectSettings = 39,
    EditFile = 40,
    ViewFile = 41,
    EditFileAsHex = 42,
    EditFileInValueEditor = 43,
    EditFileAsText = 44,
    OpenInExternalEditor = 45,
    MoveFileUp = 46,
    MoveFileDown = 47,
    DocumentProperties = 48,
    NewEncodingFile = 49,
    ImportAsn1 = 50,
    ImportFromDoc = 51,
    PduTreePrintType = 52,
    PduTreeCopyAndEditValue = 53,
    PduTreeTestValue = 54,
    PduTreePrintValue = 55,
    PduTreeGoToDefinition = 56,
    PduTreeCreateValue = 57,
    WindowCloseAll = 58,
    WindowResetLayout = 59,
    WindowNext = 60,
    WindowPrevious = 61,
    HelpContents = 62,
    HelpSendFeedback = 63,
    HelpSubmitFeedbackOnline = 64,
    HelpCheckForUpdates = 65,
    HelpAbout = 66
};

// The permanent widget at the right of the status bar: the cursor position of the current
// editor. A double click asks for Go to Line.
class EditorInfoPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditorInfoPanel(QWidget* parent = nullptr);

    QLabel* positionLabel() const { return positionLabel_; }
    QLabel* extentLabel() const { return extentLabel_; }

    // Shows the position of the view's cursor; hides the panel without a text or hex editor.
    void update(DocumentView* view);

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLabel* positionLabel_;
    QLabel* extentLabel_;
};

// What the main window is started with: the settings store (not owned; it outlives the
// window), the projects and encoding files named on the command line, and how to ask the
// application to end before the window is shown.
struct MainWindowStart {
    ApplicationSettings* settings = nullptr;
    QStringList projectsToOpen;
    QStringList encodingsToOpen;
    std::function<void()> requestExit;
};

class MainWindow : public CustomMainWindow, public MainWindowServices, public EditorAreaHost {
    Q_OBJECT
public:
    // Started from the running application object: its settings store, the projects and
    // encoding files of its command line and its exit request.
    MainWindow();
    explicit MainWindow(const MainWindowStart& start);
    ~MainWindow() override;

    static MainWindow* instance();
    // The product name, the window's title and the title of its message boxes.
    static QString displayName();

    // The action stored under an `ActionId`; null for any other id.
    QAction* action(int id) const override;
    Asn1Project* activeProject() const;
    // The active project's ProductType; -1 without an active project.
    int activeProjectType() override;
    // The progress dialog of tasks, made on first use with the window as its parent and kept.
    WorkProgressDialog* workProgressDialog() override;
    Document* currentDocument() const;
    DiagnosticView* diagnosticView(Asn1Project* project) const;
    void showSpecialViewOf(QWidget* widget, bool show);
    static void showCriticalMessage(QWidget* parent, const char* text);

    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* editMenu() const { return editMenu_; }
    QMenu* viewMenu() const { return viewMenu_; }
    QMenu* projectMenu() const { return projectMenu_; }
    QMenu* windowMenu() const { return windowMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    QMenu* newSubmenu() const { return newSubmenu_; }
    QMenu* recentProjectsMenu() const { return recentProjectsMenu_; }
    QMenu* compareToMenu() const { return compareToMenu_; }
    QToolBar* mainToolBar() const { return toolBar_; }
    EditorInfoPanel* editorInfoPanel() const { return editorInfoPanel_; }
    ProjectPane* projectPane() const { return projectPane_; }
    TreeModel* projectTreeModel() const { return projectTreeModel_; }
    TreeModel* pduTreeModel() const { return pduTreeModel_; }
    PduTreePane* pduPane() const { return pduPane_; }
    QStackedWidget* diagnosticStack() const { return diagnosticStack_; }
    QStackedWidget* traceStack() const { return traceStack_; }
    WelcomeWidget* welcomePage() const { return welcomePage_; }
    DiagnosticView* commonDiagnosticView() const { return commonDiagnosticView_; }
    HelpClient* helpClient() const { return helpClient_; }
    bool isFirstShowPending() const { return firstShowPending_; }
    bool f1ShowsOverview() const { return f1ShowsOverview_; }
    const QList<QPair<QString, QString>>& recentProjects() const { return recentProjects_; }

    // The weekly automatic update check of start-up: with the automatic check on, a stored date
    // 7 or more days old asks for a check; no date or an old one stores today.
    void weeklyUpdateCheck();

    void keepCommonDiagnosticText();
    void flushCommonDiagnosticText();
    void hideReferencesOf(Asn1Project* project);
    // Finds the item of the document below the folder (sub-folders first, depth first), closes
    // the document's editor and queues the item's removal with its deletion; false when no item
    // holds the document.
    bool removeDocumentItem(Document* doc, TreeItem* folder);

    // The main-window services.
    QWidget* window() override { return this; }
    void showStatusMessage(const QString& text, int timeoutMs) override;
    void clearStatusMessage() override;
    QString currentStatusMessage() override;
    void postMessage(const QString& text, int severity) override;

    // What the editor tab area asks of its pages.
    bool isDocumentView(QWidget* page) const override;
    bool documentTabState(QWidget* page, DocumentTabState* state) const override;
    QList<QAction*> saveActions(QWidget* page) override;
    using CustomMainWindow::windowPositionActions;
    QList<QAction*> windowPositionActions(QWidget* page) override;
    QList<QAction*> valueEditorActions(QWidget* page) override;

Q_SIGNALS:
    // Asks the update manager for a check; true for the weekly automatic one.
    void checkForUpdates(bool automatic);
    void closeEditorSignal(DocumentView* view);
    void projectRemoved(Asn1Project* project);

public:
    // Opens one project file (or selects it when it is open already) and, with select, makes
    // its item current in the project pane.
    void openProject(const QString& path, const QString& productName, bool select);
    // Closes the project; true when it is closed (or null), false when it stays open.
    bool closeProject(Asn1Project* project);
    // Makes the item the current, selected item of the project pane.
    void selectProjectItem(TreeItem* item, bool expand);
    const QList<Asn1Project*>& openProjects() const { return openProjects_; }

    // Project settings: the window's one settings dialog, made on first use (and at start-up,
    // since project files are read with its settings) and kept; dialogs' Help buttons.
    ProjectSettingsDialog* projectSettingsDialog();
    void registerHelpButton(QAbstractButton* button) override;

Q_SIGNALS:
    void moved(QMoveEvent* event);
    // The default version of the tool chains in the mask (bits 1 << type) changed.
    void productVersionsChanged(int mask);

public Q_SLOTS:
    void forceClose() override;
    void notImplemented();
    void onFirstShow();
    void showWidgetHelpTopic(QWidget* widget = nullptr);

    void saveLayout() override;
    bool restoreLayout() override;
    void resetLayout() override;
    void refreshViewMenu();
    void refreshWindowMenu();
    void refreshRecentProjectsMenu();

    // Ends an in-place edit of a value editor before a command runs.
    virtual void endEdit();
    void closeEditor(DocumentView* view);
    void updateActionsAvailability();
    void updateEditActionsAvailability();
    void updateMainWindowTitle();
    void updateEditorInfoPanel();
    void resetTraceDiagnosticViews();
    void onTabAboutToClose(QWidget* page);
    void onTabsAboutToClose(const QList<QWidget*>& pages);
    void onTabsCurrentChanged(int index);
    void onFileWatcherEvent(const QString& path);
    void onFocusChanged(QWidget* old, QWidget* now);
    void onFocused(QWidget* widget);
    void on_ThreadTimeoutExpired();

    // The commands of the actions.
    void on_File_NewProject();
    void on_File_OpenProject();
    void on_File_OpenProject(const QString& path);
    void onRecentProjectsActionTriggered();
    void on_File_Save();
    void on_File_SaveAs();
    void on_File_CopyToUserFiles();
    void on_File_ExportProject();
    void on_File_ExportProjectSampleCodeTo();
    void on_File_Close();
    void on_File_CloseProject();
    void on_File_CloseAllProjects();
    void on_File_Preferences();
    void on_File_Exit();
    void on_Edit_Undo();
    void on_Edit_Redo();
    void on_Edit_Copy();
    void on_Edit_Paste();
    void on_Edit_Cut();
    void on_Edit_SelectAll();
    void on_Edit_FindReplace();
    void on_Edit_GoToLine();
    void on_TrackAsn1Definition();
    void on_GoToDefinition();
    void on_FindAllReferences();
    bool on_GenerateItemSampleCode();
    void on_ExportItemSampleCode();
    void on_Project_CreateFile();
    void on_Project_CreateEncoding();
    void on_Project_AddFile();
    void on_Project_RemoveFile();
    void on_Project_Compile();
    void on_Project_CompileWithoutGenFiles();
    void on_Project_CompileWithGenSampleCode();
    void on_Project_Decode();
    void on_Project_ViewEncoding();
    void on_Project_TestEncodeDecode();
    void on_Project_OpenSettings();
    void on_Project_EditFile();
    void on_Project_EditFileAsHex();
    void on_Project_EditFileInValueEditor();
    void on_Project_EditFileAsText();
    void on_Project_OpenInExternalEditor();
    void on_Project_MoveAsn1FileUp();
    void on_Project_MoveAsn1FileDown();
    void on_Project_DocumentProperties();
    void on_Project_ImportAsn1();
    void on_PduTree_ViewAsn1Type();
    void on_PduTree_CopyAndEditValue();
    void on_PduTree_TestEncodeDecodeValue();
    void on_PduTree_ViewAsn1Value();
    void on_PduTree_GoToDefinition();
    void on_PduTree_CreateAsn1Value();
    void on_Window_CloseAll();
    void on_Window_ResetLayout();
    void on_Window_NextWindow();
    void on_Window_PreviousWindow();
    void on_Help_Contents();
    void on_Help_SendFeedback();
    void on_Help_SubmitFeedbackOnline();
    void on_Help_CheckForUpdates();
    void on_Help_AboutBox();

    // --- help, About and links (main_window_help.cpp) -----------------------------------
public:
    // Opens a URL through the desktop (in test mode shows it instead); with showError a failure
    // is reported in a warning box. True when it opened.
    bool openUrl(const QUrl& url, bool showError);
    // A modal message box whose links are opened as mail links.
    void showLinkMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text);
    // What opens URLs instead of the desktop services (tests); none: the desktop services.
    static void setUrlOpener(std::function<bool(const QUrl&)> opener);
public Q_SLOTS:
    // Opens a mail link given as text, completed with subject and body; any other link opens
    // nothing.
    void openEmailUrl(const QString& urlString);
private:
    static bool desktopOpenUrl(const QUrl& url);

    // --- project settings and preferences commands (main_window_settings_commands.cpp) -----
public Q_SLOTS:
    // Fills the lists from a project file (the user defaults of the product when the name is
    // empty) of the same product type, and reports the result unless noWarn.
    void on_ImportProjectSettingsFromFile(SettingsList& _settings, SettingsList& _compSettings,
                                          ProductType _productType, QString _fileName, bool _noWarn);
    void on_ImportProjectSettingsFromFile(SettingsList& _settings, SettingsList& _compSettings,
                                          ProductType _productType, QString _fileName);
    // Stores the lists as the user defaults of new projects of the product type; settings equal
    // to the installation defaults delete the user-default file instead.
    void on_SaveProjectSettingsAsDefault(SettingsList _settings, SettingsList _compSettings, ProductType _productType);
    // The Project menu's "Settings...": without an active project a warning, else the settings
    // dialog for it (on_Project_OpenSettings).
    void on_Project_Settings();

protected:
    QAction* createAction(int id, const QString& text, const QString& slot, bool endsEdit);
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

public:
    // --- Sample code and project export (main_window_sample_code.cpp) ------------------------
    // Asked before output files are generated: false when the user refused the overwrite of
    // generated files of the other kind (with or without sample code).
    static bool confirmOverwriteGeneratedFiles(Asn1Project* project, bool genSampleCode);
    // The fully qualified classes of the sample programs and of the test program (first) among
    // the project's generated files.
    static QStringList javaSampleClasses(Asn1Project* project);
    static QStringList csharpSampleClasses(Asn1Project* project);
    // Gives the project these sample-code settings, then compiles it with output files and
    // sample code.
    bool compileWithSampleCodeSettings(Asn1Project* project, const SampleCodeSettings& settings);
    // The sample-code request for one PDU type (valueName empty) or one value reference of the
    // project, compiled at once; false with a warning when the compiled syntax does not know it.
    bool generateItemSampleCode(Asn1Project* project, const QString& typeName, const QString& valueName);
    // Recompiles the active project when its generated files are not current for the export
    // (sampleCode: with sample code; generated: they have just been made), then runs the
    // export wizard.
    void exportProject(bool sampleCode, bool generated);
    // What compileProject adds for sample code and export: whether the run generated output files
    // (the generation time moved on), and the summary of the sample code made.
    void noteOutputGeneration(Asn1Project* project, bool generated);
    bool lastCompileGeneratedOutput(Asn1Project* project) const;
    void postSampleCodeSummary(Asn1Project* project);
private:
    // The request (flags, names, messages per file) with the Java split of the preferences,
    // compiled at once.
    bool compileItemSampleCode(Asn1Project* project, int flags, const QStringList& names, int maxRecords);
    // The project, PDU type and value reference selected in the PDU pane (empty names when
    // nothing fits).
    void pduPaneSampleCodeSelection(Asn1Project*& project, QString& typeName, QString& valueName) const;
    // Runs the export wizard for the active project in project or sample-code mode.
    void runExportWizard(bool sampleMode);
    // --- end of sample code and project export ------------------------------------------------

    void createActions();
    void createMenus();
    void createToolBars();
    void createSpecialViews();
    void createProjectPane();
    void createPduTreePane();
    // --- PDU pane (main_window_pdu_pane.cpp) ---
public:
    // The compiler-version question box is made on the first show; before it no project's
    // compiler version is checked.
    bool hasCompilerVersionBox() const { return compilerVersionBox_ != nullptr; }

private:
    void installPduPaneHost();
    // Files the one-value document among the project's opened documents (not a member) and
    // opens it in the value editor; a document that no editor took is taken back and deleted.
    void openPduPaneDocument(EncodingFile* doc, Asn1Project* project);
    // Save As while the PDU pane has the focus: the selected value reference as a new file.
    void savePduPaneSelectionAs();
    // --- end of the PDU pane block ---
    void openNamedEncodingFiles();
    void openNamedDocument(Document* doc);
    bool saveProjectFilesBeforeCompile(Asn1Project* project);
    void enqueueRecentProject(const QString& path, const QString& productName);
    SpecialView* registerView(QWidget* widget, int mode, Qt::DockWidgetAreas areas, Qt::DockWidgetArea initial);
    // --- encoding commands (main_window_encoding.cpp) -------------------------------------
    // The project's trace file with its trace view following it, for the project's tasks.
    int attachTraceFile(Asn1Project* project) override;
    void detachTraceFile(Asn1Project* project) override;
    // Shows the Trace pane with the project's view on top.
    void showTraceOf(Asn1Project* project);
    // Save As of an encoding file under other rules or options (main_window_saving.cpp): the
    // source's messages, read from `viewData` when an open text or hex editor supplies them and
    // from the file otherwise, written to the target with its rules and options, with the
    // questions about values that break their constraints or do not read at all. Without
    // `reencode` (nothing to convert) an editor's data are written as they stand. False when
    // the user ended it; a failure is thrown as an `Exception`. `summary` receives the target's
    // summary of what was encoded; `unconverted` is set when the data went out as they stood
    // because the user chose that after a failed read.
    bool convertEncodingFile(EncodingFile* source, EncodingFile* target, const QByteArray* viewData, bool reencode,
                             QString* summary, bool* unconverted);
    // --- end of the encoding commands ----------------------------------------------------


    // --- Project pane (main_window_project_pane.cpp): what the pane, the project tree and the
    // shared file dialogs ask of the window, installed with the pane and removed with the window.
    void installProjectPaneHost();

    // --- Add-file and new-encoding dialogs (main_window_add_file.cpp): the services the dialogs
    // ask of the window, and the add-file dialog behind Save As, Add File and Properties.
    void installWizardServices();
    // --- end of the add-file and new-encoding dialogs ---------------------------------------

    // --- Preferences and update check (main_window_prefs.cpp): the preferences dialog and the
    // wiring of the update manager.
    void createUpdateManager();

    // --- Value initialisation (main_window_prefs.cpp) -----------------------------------------
public Q_SLOTS:
    // The preferences' value-initialisation dialog was accepted with new options.
    void on_CustomValueInitializationChanged();

private:
    // --- end of value initialisation ----------------------------------------------------------

    // --- Welcome page and import dialogs (main_window_welcome.cpp): the command-file question
    // installed into the project loader while the window lives.
    void installImportDialogs();
    void removeImportDialogs();
    // The welcome page's links to the help client, the project opening and the samples folder.
    void installWelcomeHost();

    // --- Value editor comparison and definition tracking (main_window_value_compare.cpp) ----
public:
    // Refills the "Compare to" menu for the page's value editor (null: for the encoding file
    // selected in the project pane) and returns it; empty and disabled when nothing fits.
    QMenu* compareToMenu(QWidget* page);
    // The path of the encoding file that the selected encoding file's value editor is compared
    // with now; empty when none.
    QString comparedEncodingPath() const;
public Q_SLOTS:
    // A "Compare to" entry was chosen (the sender): pairs or unpairs the two value editors.
    void onCompareToActionTriggered();
private:
    void compareWithAction(QAction* action);
    // What the value editors ask of the window: its tab groups and documents.
    void installValueEditorHost();
    // Track ASN.1 Definition shows the tracking state of the current value editor.
    void updateTrackAsn1DefinitionAction();
    // --- end of the value editor comparison and tracking ----------------------------------

public:
    UpdateManager* updateManager() const { return updateManager_; }

Q_SIGNALS:
    // The preferences were accepted; listeners re-read what they need from the settings.
    void applicationSettingsChanged();
    // The weekly update check was turned on or off in the update summary.
    void autoCheckForUpdatesStateChanged(bool on);

private:

    QMap<int, QAction*> actions_;
    QMap<Document*, DocumentView*> editors_;
    QMap<Document*, bool> pendingReloads_;
    QMap<Asn1Project*, TraceView*> traceViews_;
    QMap<Asn1Project*, DiagnosticView*> diagnosticViews_;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* projectMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* newSubmenu_ = nullptr;
    QMenu* recentProjectsMenu_ = nullptr;
    QMenu* compareToMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QList<QPair<QString, QString>> recentProjects_;  // oldest first, at most 6
    TreeModel* pduTreeModel_ = nullptr;
    PduTreePane* pduPane_ = nullptr;
    ProjectTreeModel* projectTreeModel_ = nullptr;
    ProjectPane* projectPane_ = nullptr;
    QList<Asn1Project*> openProjects_;  // owned
    ViewFactory* viewFactory_ = nullptr;  // owned
    FileSystemWatcher* fileWatcher_ = nullptr;
    int reloadTimerId_ = -1;
    DiagnosticView* commonDiagnosticView_ = nullptr;
    TraceView* commonTraceView_ = nullptr;
    QString gatheredCommonText_;
    QString keptCommonText_;
    QStackedWidget* diagnosticStack_ = nullptr;  // owned (it sits in a dock)
    QStackedWidget* traceStack_ = nullptr;       // owned
    WelcomeWidget* welcomePage_ = nullptr;
    EditorInfoPanel* editorInfoPanel_ = nullptr;
    HelpClient* helpClient_ = nullptr;  // owned
    UpdateManager* updateManager_ = nullptr;
    bool forcedClose_ = false;
    bool savePrompt_ = true;
    int failedEncodingFiles_ = 0;
    bool firstShowPending_ = true;
    bool projectPaneFollows_ = true;
    bool f1ShowsOverview_ = true;
    QPointer<QWidget> focusedView_;
    WorkProgressDialog* workProgressDialog_ = nullptr;
    QPalette normalStatusPalette_;
    QPalette warningStatusPalette_;
    int statusWarningTimerId_ = -1;
    QPointer<QWidget> lastActivePane_;
    QMessageBox* compilerVersionBox_ = nullptr;
    int compilerVersionAnswer_ = 0;
    QCheckBox* compilerVersionCheckBox_ = nullptr;
    ReferencesView* referencesPane_ = nullptr;
    ProjectSettingsDialog* projectSettingsDialog_ = nullptr;  // project settings: a child


    // --- Editors: tabs, saving, edit/find/window and file commands, navigation ---------------
public:
    // Shows the document in a view of the kind (0: the document's default); tabGroup -1 is the
    // current tab group. Null when no view could be made; an `Exception` of the view's making
    // or loading passes on.
    DocumentView* openDocument(Document* doc, int kind, int tabGroup = -1);
    void openDocuments(const QList<Document*>& docs, int kind);
    // The view whose document's path names the same file (absolute, cleaned, exact case).
    DocumentView* findEditor(const QString& path) const;
    DocumentView* currentEditor() const;
    const QMap<Document*, DocumentView*>& editors() const { return editors_; }

    // ---- value editor (main_window_value_editor.cpp) ----
    // Closes the cell editor of the focused value editor, handing its value on.
    void endValueEditorEdit();
public Q_SLOTS:
    // Hands an update (a ValueEditor::UpdateMode bit set) to every open value editor; the
    // constraint-checking update only to those of the active project. A slot: the project
    // settings dialog connects its refresh requests to it by name.
    void updateOpenedValueEditors(int mode, const QVariant& data = QVariant());

public:
    // ---- value editor: constraint violations (main_window_value_editor.cpp) ----
    // The editors' own requests (bar settings, project-wide constraint switch).
    bool updateValueEditors(int mode, const QVariant& data) override;
    // ---- value editor reload (main_window_value_editor_reload.cpp) ----
    // Marks the value editor of the project that shows the file for a reload; false when no
    // value editor of that project shows it.
    bool setValueEditorReloadPending(const QString& path, Asn1Project* project);
    // A focused value editor whose decode options changed asks whether to read its file again.
    void offerValueEditorReload(QWidget* view);
    // The project's automatic encoding and decoding of contained values was switched (data:
    // on): its value editors that hold decoded contained values are saved and read again; one
    // whose file then fails to decode is reported and closed.
    void onContainingAutoEncDecChanged(const QVariant& data, Asn1Project* project);
    FileSystemWatcher* fileWatcher() const { return fileWatcher_; }
    int pendingReloadCount() const;
    // A view of one of the project's ASN.1 files holds unsaved edits.
    bool hasModifiedAsn1Editor(Asn1Project* project) const;
    // The save-changes question for the documents and projects, and the saving it asks for:
    // Yes or No to go on, Cancel to stop.
    int showSaveChangesMessageBox(const QList<Document*>& documents, const QList<Asn1Project*>& projects,
                                  bool closeEditors, bool forced);
    // Saves an open document in place: Ok, or Cancel when the caller must stop.
    int saveDocument(Document* doc);
    // Saves the document under a name the user chooses; the new document, or null.
    Document* saveDocumentAs(Document* doc);
    bool confirmSaveAsValueNotation(Document* doc, QString* error, DocumentView* view);
    bool ensurePduType(EncodingFile* file);
    bool showDocumentProperties(Document* doc, int page);
    int failedEncodingFileCount() const { return failedEncodingFiles_; }
    // The Find and Replace dialog, made on first use.
    FindDialog* findDialog();
    // Opens a file of the project in a text editor at a line (-1: no line).
    void goToFilePosition(const QString& path, Asn1Project* project, int line, int pos);
    bool projectHasPendingChanges(Asn1Project* project) const;
    void moveAsn1File(int delta);
    // Closes the document's view and, with removeFromProject, takes it out of its project.
    void closeDocument(Document* doc, bool removeFromProject);
    // Gives the current page of the current tab group the focus for a moment (after a dialog).
    static void refreshTabGroupFocus();

public Q_SLOTS:
    void reloadEditor(DocumentView* view);
    int showReloadMessageBox(Document* doc);
    void onDocumentChanged(bool modified);
    void onEditorFocusIn(QWidget* widget);
    void onFind(FindRequestData* data);
    void goToPositionInAsn1File(Asn1File* file, int pos, int length = 0);

private:
    enum EditCommand { EditCut, EditCopy, EditPaste, EditSelectAll };
    void initEditors();
    // Deletes the views before the window goes: none of their signals may reach it then.
    void releaseEditors();
    DocumentView* createEditor(Document* doc, int kind);
    // The reload timer's tick: true when the timer was the reload timer.
    bool handleReloadTimer(int timerId);
    // Reloads the view; a failure is posted and the view closed (false).
    bool reloadOrClose(Document* doc, DocumentView* view);
    void routeEditCommand(EditCommand command);
    // A warning with Cancel and buttons added by their texts: the text of the added button
    // pressed, empty for Cancel.
    QString askWithButtons(const QString& title, const QString& text, const QStringList& added);
    // The Find dialog's title and replace controls for the focused view.
    void fitFindDialogToFocusedView();
    QList<TreeItem*> selectedProjectItems() const;
    void editSelectedFiles(int kind);
    // The name and key of the navigation request that the sending action carries (cleared).
    void takeNameRequest(QString* name, QByteArray* key);

    FindDialog* findDialog_ = nullptr;
    UiProgressDialog* uiProgressDialog_ = nullptr;
    // --- end of the editors block ------------------------------------------------------------

private:
    QStringList projectsToOpen_;
    QStringList encodingsToOpen_;
    std::function<void()> requestExit_;

    // --- Diagnostic, trace and references panes; compile commands; action states -------------
    // (main_window_panes.cpp, main_window_compile.cpp, main_window_state.cpp)
public:
    // The view on top of the Diagnostic stack.
    DiagnosticView* currentDiagnosticView() const;
    // The project's trace view; null without one (the common view belongs to no project).
    TraceView* traceView(Asn1Project* project) const;
    TraceView* commonTraceView() const { return commonTraceView_; }
    void createCommonDiagnosticView();
    void createCommonTraceView();
    void createDiagnosticView(Asn1Project* project);
    void createTraceView(Asn1Project* project);
    void removeDiagnosticView(Asn1Project* project);
    void removeTraceView(Asn1Project* project);
    // Attaches the project's diagnostic view to its error file; false (reported) when the view
    // is in use or the file cannot be written.
    bool openDiagnosticFile(Asn1Project* project) override;
    void closeDiagnosticFile(Asn1Project* project) override;
    // Makes the project's run-time trace go to its trace file, shown by its trace view; false
    // (reported) when the view is in use or the file cannot be opened.
    bool openTraceFile(Asn1Project* project);
    void closeTraceFile(Asn1Project* project);
    // "<project name>: <text>" to the project's view, else the bare text to the current view.
    void postProjectMessage(const QString& text, int severity, Asn1Project* project) override;
    // Shows the References pane (made on the first call) titled for the name and count.
    void showReferencesPane(const QString& name, int count);
    ReferencesView* referencesPane() const { return referencesPane_; }
    // The model of the References pane, made on first use with the window as parent.
    ReferencesModel* referencesModel();
    Asn1Project* lastCompiledProject() const { return lastCompiledProject_; }

    // The compilation with its checks and reports; true when the project holds a compiled syntax.
    bool compileProject(Asn1Project* project, bool genOutFiles, bool genSampleCode);
    QProgressDialog* generatedFilesProgressDialog() const { return generatedFilesProgress_; }

    // Follow-up after the installed tool chains were searched again (mask of 1 << type, 0: all).
    void onToolChainsUpdated(int mask);
    // The notice that offers to recompile a project whose tool chain's default version changed.
    void checkCompilerVersionChange(Asn1Project* project);
    // A modal warning box with the window's title and an OK button (the text is 8-bit).
    void showWarning(const char* text);
    // The same with a details area.
    void showDetailedWarning(const QString& text, const QString& details);
    // The state flags of the last `updateActionsAvailability`.
    quint32 actionState() const { return actionState_; }

Q_SIGNALS:
    // A file position was asked for (a diagnostic line, a reference).
    void filePositionRequested(const QString& file, Asn1Project* project, int line, int position);

public Q_SLOTS:
    void checkCommonDiagnostic(Asn1Project* project);
    void on_diagnosticPane_lineDoubleClicked(const QString& line);
    void on_diagnosticPane_anchorClicked(const QUrl& url);
    void showWarningMessageInStatusBar(const QString& text, int ms, bool warn = false);
    void on_Project_DispatchCompile(bool genOutFiles, bool genSampleCode);
    void on_GeneratedFilesUpdateStarted(Asn1Project* project, QString action);
    void on_GeneratedFilesUpdateProgress(int percent);
    void on_GeneratedFilesUpdateDone();
    void on_GeneratedFileAdded(Document* document);
    void on_GeneratedFileToBeRemoved(Document* document);
    void on_GeneratedFilesChanged(Asn1Project* project);
    void on_GeneratedFilesStatusChanged(Asn1Project* project);

private:
    void showDiagnosticPane();
    // A message of the program's own markup (its outside parts escaped) to the project's view.
    void postHtmlMessage(const QString& html, int severity, Asn1Project* project);
    bool openLinkedDocument(const QString& path, Asn1Project* project);
    void ensureGeneratedFilesProgress();

    Asn1Project* lastCompiledProject_ = nullptr;
    ReferencesModel* referencesModel_ = nullptr;
    QProgressDialog* generatedFilesProgress_ = nullptr;
    int generatedFilesProgressHighest_ = 0;
    quint32 actionState_ = 0;
    QPointer<QWidget> lastFocus_;
    bool compilerVersionNoticeOff_ = false;
    // --- end of the panes, compile and action-state block ------------------------------------
};

class QuilletApplication;
// The main window of quillet, made by the program entry after the application object.
std::unique_ptr<QWidget> makeMainWindow(QuilletApplication& application);

// True when `ancestor` is `object` or one of its parents; false when either is null.
bool isDescendantOf(QObject* object, QObject* ancestor);

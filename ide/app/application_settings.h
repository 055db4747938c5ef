// The environment's store of user preferences and window state: one INI file per user, read
// and written through one typed getter and one typed setter per key, so that each key's name,
// type and default stand in one place. Nothing is cached here: every call reads or writes the
// underlying QSettings, which keeps written values in memory and writes the file itself.
//
// A few keys hold window layouts; they exist twice, under their plain name and with "_MEMode"
// appended, the second set being used when the environment was started with an encoding file
// on its command line (see `layoutKey`), so that the layouts of that start mode stay apart.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

struct VyrValueInitOptions;

// The process-wide switch of the layout keys: on when the environment was started with at
// least one encoding file named on its command line. The application object sets it after
// reading its command line; it is off until then.
void setEncodingLayoutMode(bool on);
bool encodingLayoutMode();

// The key under which a window layout is kept: the key with "_MEMode" appended while the
// encoding layout mode is on, the plain key otherwise.
QString layoutKey(const char* key);

// The application's own value-initialisation record, which `ApplicationSettings::setStubValues`
// updates before it stores the record. The application object installs its record at start-up
// (not owned; null removes it); without one, setStubValues builds the record on the stored one.
void setApplicationValueInitOptions(VyrValueInitOptions* record);
VyrValueInitOptions* applicationValueInitOptions();

// Fills a value-initialisation record from the option list of the value-initialisation dialog:
// words 1 to 25 take elements 1 to 25 (a word whose element the list lacks keeps its value);
// word 0 becomes a bit set, bit k set when element 26 + k is not 0 (element 0 is not used;
// elements past 26 + 31 have no bit to set and are ignored).
void valueInitOptionsFromList(const QList<int>& list, VyrValueInitOptions& record);

class ApplicationSettings : public QSettings {
    Q_OBJECT

public:
    // The per-user store: INI format, user scope, organisation "Vyr Harvelt", application
    // "Quillet/quillet", which names the file quillet.ini in the folder Quillet of the
    // organisation's folder under the user's configuration folder.
    explicit ApplicationSettings(QObject* parent = nullptr);
    // The store kept in the INI file `fileName` (the "--init-file" of the command line).
    explicit ApplicationSettings(const QString& fileName, QObject* parent = nullptr);
    ~ApplicationSettings() override;

    // The per-user store for code that runs without the application object (which otherwise
    // holds the store): one for the process, made again when the user's settings folder has
    // changed since it was made.
    static ApplicationSettings* userStore();

    // Update check and the build that last wrote the store.
    bool autoCheckForUpdates() const;
    void setAutoCheckForUpdates(bool on);
    QDate lastUpdateDate() const;
    void setLastUpdateDate(const QDate& date);
    QString productVersion() const;
    void setProductVersion(const QString& version);
    QString productRevision() const;
    void setProductRevision(const QString& revision);

    // General preferences.
    bool showWelcomePage() const;
    void setShowWelcomePage(bool on);
    bool showSaveAsn1FilesBeforeCompile() const;
    void setShowSaveAsn1FilesBeforeCompile(bool on);
    bool warnForExtEditOfGenFiles() const;
    void setWarnForExtEditOfGenFiles(bool on);
    int newProjectType() const;
    void setNewProjectType(int type);
    QStringList openedProjects() const;
    void setOpenedProjects(const QStringList& projects);

    // Main window: recent projects and layouts (the layouts under layout keys).
    QStringList recentProjects() const;
    void setRecentProjects(const QStringList& projects);
    QStringList recentProjectsTypes() const;
    void setRecentProjectsTypes(const QStringList& types);
    QByteArray mainWindowGeometry() const;
    void setMainWindowGeometry(const QByteArray& geometry);
    QByteArray mainWindowState() const;
    void setMainWindowState(const QByteArray& state);
    QByteArray mainWindowGeometry0() const;
    void setMainWindowGeometry0(const QByteArray& geometry);
    QByteArray mainWindowState0() const;
    void setMainWindowState0(const QByteArray& state);
    QByteArray specialViews() const;
    void setSpecialViews(const QByteArray& state);

    // Panes and dialogs.
    QByteArray projectPaneLayout() const;
    void setProjectPaneLayout(const QByteArray& layout);
    QList<int> projectPaneSelectedItem() const;
    void setProjectPaneSelectedItem(const QList<int>& path);
    int pduViewMode() const;
    void setPduViewMode(int mode);
    int preferencesLastTabIndex() const;
    void setPreferencesLastTabIndex(int index);
    bool noWarnAboutRecompile() const;
    void setNoWarnAboutRecompile(bool on);

    // Text editors and the trace pane.
    int tabSize() const;
    void setTabSize(int size);
    int indentSize() const;
    void setIndentSize(int size);
    QString charsEncoding() const;
    void setCharsEncoding(const QString& name);
    bool clearTrace() const;
    void setClearTrace(bool on);

    // Encoding viewer and value editor.
    bool encodingViewerDetails() const;
    void setEncodingViewerDetails(bool on);
    bool encodingViewerTlv() const;
    void setEncodingViewerTlv(bool on);
    bool autoAdjustColumnSize() const;
    void setAutoAdjustColumnSize(bool on);
    bool disableConstrCheckingForEncodingViewer() const;
    void setDisableConstrCheckingForEncodingViewer(bool on);
    bool displayRealValuesInBraces() const;
    void setDisplayRealValuesInBraces(bool on);
    bool showNotificationBar() const;
    void setShowNotificationBar(bool on);
    bool showWarningToPreventLastPduDeletion() const;
    void setShowWarningToPreventLastPduDeletion(bool on);

    // Value-initialisation options and their dialog. `stubValues` fills `options` from the
    // stored 26 decimal numbers (at most 26 words; words past a shorter list keep what the
    // record held) or, when nothing is stored, with the run-time's built-in defaults.
    // `setStubValues` takes the dialog's option list (see `valueInitOptionsFromList`), updates
    // the application's record with it and stores the record's 26 words.
    void stubValues(VyrValueInitOptions& options) const;
    void setStubValues(const QList<int>& values);
    QByteArray initValuesDialogGeometry() const;
    void setInitValuesDialogGeometry(const QByteArray& geometry);
    QList<int> initValuesDialogExpandedItems() const;
    void setInitValuesDialogExpandedItems(const QList<int>& rows);

    // Import of ASN.1 from documents.
    QString importAsn1LastDir() const;
    void setImportAsn1LastDir(const QString& dir);
    QString importAsn1StartTag() const;
    void setImportAsn1StartTag(const QString& tag);
    QString importAsn1StopTag() const;
    void setImportAsn1StopTag(const QString& tag);
    bool importAsn1UseTags() const;
    void setImportAsn1UseTags(bool on);

    // Sample code. `sampleCodeSettings` gives the flag word of a sample-code request: the
    // stored flags, with 32 added when Java sample code is split and 16 when custom sample
    // values are on; `maxMessages` receives the messages per sample, `javaSplitLevel` the
    // stored split level when splitting is on and 1 otherwise.
    int sampleFlags() const;
    void setSampleFlags(int flags);
    int maxNumberOfSampleMsgs() const;
    void setMaxNumberOfSampleMsgs(int count);
    bool javaSplit() const;
    void setJavaSplit(bool on);
    int javaSplitLevel() const;
    void setJavaSplitLevel(int level);
    bool customSampleValues() const;
    void setCustomSampleValues(bool on);
    bool noWarnIfSampleExist() const;
    void setNoWarnIfSampleExist(bool on);
    int sampleCodeSettings(int& maxMessages, int& javaSplitLevel) const;

    // Defaults files of the C and C++ tool chains.
    QStringList cRad1AvivFiles() const;
    void setCRad1AvivFiles(const QStringList& files);
    bool cRad1AvivEnabled() const;
    void setCRad1AvivEnabled(bool on);
    QString cRad1AvivCurrentPlatform() const;
    void setCRad1AvivCurrentPlatform(const QString& platform);
    QStringList cppRad1AvivFiles() const;
    void setCppRad1AvivFiles(const QStringList& files);
    bool cppRad1AvivEnabled() const;
    void setCppRad1AvivEnabled(bool on);
    QString cppRad1AvivCurrentPlatform() const;
    void setCppRad1AvivCurrentPlatform(const QString& platform);

private:
    bool boolValue(const QString& key, bool fallback) const;
    int intValue(const QString& key, int fallback) const;
    QString stringValue(const QString& key, const QString& fallback) const;
    QStringList stringListValue(const QString& key) const;
    QByteArray byteArrayValue(const QString& key) const;
    // A list of int is kept as a list of decimal strings; a string that is no number reads as 0.
    QList<int> intListValue(const QString& key) const;
    void setIntListValue(const QString& key, const QList<int>& list);
};

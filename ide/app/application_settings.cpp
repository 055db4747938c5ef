// The typed settings store: each getter reads its key with the key's default and converts the
// stored text to the key's type (a value that does not convert gives the type's zero value);
// each setter stores a QVariant of that type, so byte arrays, booleans and dates appear in the
// INI file in the textual forms QSettings gives them.
#include "ide/app/application_settings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include <QDir>
#include <QVariant>

#include "runtime/api/initial_values.h"

namespace {

// The keys, with the part before the slash naming the INI group. The layout keys among them
// go through `layoutKey` in both directions.
constexpr const char kAutoCheckForUpdates[] = "AutoCheckForUpdates";
constexpr const char kLastUpdateDate[] = "LastUpdateDate";
constexpr const char kProductVersion[] = "ProductVersion";
constexpr const char kProductRevision[] = "ProductRevision";
constexpr const char kShowWelcomePage[] = "ShowWelcomePage";
constexpr const char kShowSaveAsn1FilesBeforeCompile[] = "ShowSaveAsn1FilesBeforeCompile";
constexpr const char kWarnForExtEditOfGenFiles[] = "WarnForExtEditOfGenFiles";
constexpr const char kNewProjectType[] = "NewProjectType";
constexpr const char kOpenedProjects[] = "OpenedProjects";
constexpr const char kRecentProjects[] = "MainWindow/RecentProjects";
constexpr const char kRecentProjectsTypes[] = "MainWindow/RecentProjectsTypes";
constexpr const char kMainWindowGeometry[] = "MainWindow/Geometry";        // layout key
constexpr const char kMainWindowState[] = "MainWindow/State";              // layout key
constexpr const char kMainWindowGeometry0[] = "MainWindow/Geometry0";      // layout key
constexpr const char kMainWindowState0[] = "MainWindow/State0";            // layout key
constexpr const char kSpecialViews[] = "MainWindow/SpecialViews";          // layout key
constexpr const char kProjectPaneLayout[] = "ProjectPane/Layout";
constexpr const char kProjectPaneSelectedItem[] = "ProjectPane/SelectedItem";
constexpr const char kPduViewMode[] = "PduTreePane/PduViewMode";
constexpr const char kPreferencesLastTabIndex[] = "PreferencesDialog/LastTabIndex";
constexpr const char kNoWarnAboutRecompile[] = "ProjectSettingsDialog/NoWarnAboutRecompile";
constexpr const char kTabSize[] = "TextEditor/TabSize";
constexpr const char kIndentSize[] = "TextEditor/IndentSize";
constexpr const char kCharsEncoding[] = "TextEditor/CharsEncoding";
constexpr const char kClearTrace[] = "TraceView/ClearTrace";
constexpr const char kEncodingViewerDetails[] = "EncodingViewer/Details";
constexpr const char kEncodingViewerTlv[] = "EncodingViewer/TLV";
constexpr const char kAutoAdjustColumnSize[] = "ValueEditor/AutoAdjustColumnSize";
// The key has always been spelled "Veiwer"; stores written by earlier builds use it.
constexpr const char kDisableConstrChecking[] = "ValueEditor/DisableConstrCheckingForEncodingVeiwer";
constexpr const char kDisplayRealValuesInBraces[] = "ValueEditor/DisplayRealValuesInBraces";
constexpr const char kShowNotificationBar[] = "ValueEditor/ShowNotificationBar";
constexpr const char kShowWarningToPreventLastPduDeletion[] = "ValueEditor/ShowWarningToPreventLastPduDeletion";
constexpr const char kStubValues[] = "InitValuesDialog/StubValues";
constexpr const char kInitValuesDialogGeometry[] = "InitValuesDialog/Geometry";  // layout key
constexpr const char kInitValuesDialogExpandedItems[] = "InitValuesDialog/ExpandedTreeItems";
constexpr const char kImportAsn1LastDir[] = "ImportAsn1/LastDir";
constexpr const char kImportAsn1StartTag[] = "ImportAsn1/StartTag";
constexpr const char kImportAsn1StopTag[] = "ImportAsn1/StopTag";
constexpr const char kImportAsn1UseTags[] = "ImportAsn1/UseTags";
constexpr const char kSampleFlags[] = "SampleCode/SampleFlags";
constexpr const char kMaxNumberOfSampleMsgs[] = "SampleCode/MaxNumberOfSampleMsgs";
constexpr const char kJavaSplit[] = "SampleCode/JavaSplit";
constexpr const char kJavaSplitLevel[] = "SampleCode/JavaSplitLevel";
constexpr const char kCustomSampleValues[] = "SampleCode/CustomSampleValues";
constexpr const char kNoWarnIfSampleExist[] = "SampleCode/NoWarnIfSampleExist";
constexpr const char kCRad1Aviv[] = "Rad1Aviv/C";
constexpr const char kCRad1AvivEnabled[] = "Rad1Aviv/C_enabled";
constexpr const char kCRad1AvivCurrentPlatform[] = "Rad1Aviv/C_currentPlatform";
constexpr const char kCppRad1Aviv[] = "Rad1Aviv/CPP";
constexpr const char kCppRad1AvivEnabled[] = "Rad1Aviv/CPP_enabled";
constexpr const char kCppRad1AvivCurrentPlatform[] = "Rad1Aviv/CPP_currentPlatform";

// Bits added to the stored sample-code flags by `sampleCodeSettings`.
constexpr int kSampleFlagCustomValues = 16;
constexpr int kSampleFlagJavaSplit = 32;

// The value-initialisation record as words: word 0 the flag set, words 1 to 25 the values.
constexpr int kInitWordCount = 26;
static_assert(sizeof(VyrValueInitOptions) == kInitWordCount * sizeof(uint32_t), "26 words");
// The first element of the dialog's option list that stands for a flag bit.
constexpr int kFirstFlagElement = 26;
constexpr int kFlagBits = 32;

bool layoutMode = false;
VyrValueInitOptions* applicationRecord = nullptr;

// Word `index` (0 to 25) of the record, read and written as its 32 bits.
uint32_t word(const VyrValueInitOptions& record, int index) {
    uint32_t result = 0;
    std::memcpy(&result, reinterpret_cast<const unsigned char*>(&record) + index * sizeof(uint32_t), sizeof result);
    return result;
}
void setWord(VyrValueInitOptions& record, int index, uint32_t value) {
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + index * sizeof(uint32_t), &value, sizeof value);
}

// A stored decimal number as a word: signed and unsigned forms both keep their 32 bits
// ("-1" and "4294967295" alike); text that is no number, or one that needs more than 32
// bits, gives 0.
uint32_t wordFromText(const QString& text) {
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok, 10);
    if (!ok || number < INT32_MIN || number > UINT32_MAX) return 0;
    return static_cast<uint32_t>(number);
}

}  // namespace

// The record's words are reached by their place in it; these pin that layout.
static_assert(offsetof(VyrValueInitOptions, flags) == 0, "word 0 is the flags");
static_assert(offsetof(VyrValueInitOptions, bit_string_length) == sizeof(uint32_t), "word 1 follows the flags");
static_assert(offsetof(VyrValueInitOptions, recursion_limit) == 25 * sizeof(uint32_t), "word 25 is the last");

void setEncodingLayoutMode(bool on) { layoutMode = on; }

bool encodingLayoutMode() { return layoutMode; }

QString layoutKey(const char* key) {
    QString result = QString::fromLatin1(key);
    if (layoutMode) result += QLatin1String("_MEMode");
    return result;
}

void setApplicationValueInitOptions(VyrValueInitOptions* record) { applicationRecord = record; }

VyrValueInitOptions* applicationValueInitOptions() { return applicationRecord; }

void valueInitOptionsFromList(const QList<int>& list, VyrValueInitOptions& record) {
    for (int index = 1; index < kInitWordCount && index < list.size(); ++index)
        setWord(record, index, static_cast<uint32_t>(list[index]));
    uint32_t flags = 0;
    for (int bit = 0; bit < kFlagBits && kFirstFlagElement + bit < list.size(); ++bit)
        if (list[kFirstFlagElement + bit] != 0) flags |= uint32_t(1) << bit;
    record.flags = flags;
}

ApplicationSettings::ApplicationSettings(QObject* parent)
    : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vyr Harvelt"),
                QStringLiteral("Quillet") + QDir::separator() + QStringLiteral("quillet"), parent) {}

ApplicationSettings::ApplicationSettings(const QString& fileName, QObject* parent)
    : QSettings(fileName, QSettings::IniFormat, parent) {}

ApplicationSettings::~ApplicationSettings() = default;

ApplicationSettings* ApplicationSettings::userStore() {
    static std::unique_ptr<ApplicationSettings> store;
    const QString wanted = ApplicationSettings().fileName();
    if (!store || store->fileName() != wanted) store.reset(new ApplicationSettings);
    return store.get();
}

bool ApplicationSettings::boolValue(const QString& key, bool fallback) const {
    return value(key, fallback).toBool();
}

int ApplicationSettings::intValue(const QString& key, int fallback) const {
    return value(key, fallback).toInt();
}

QString ApplicationSettings::stringValue(const QString& key, const QString& fallback) const {
    return value(key, fallback).toString();
}

QStringList ApplicationSettings::stringListValue(const QString& key) const {
    return value(key).toStringList();
}

QByteArray ApplicationSettings::byteArrayValue(const QString& key) const {
    return value(key).toByteArray();
}

QList<int> ApplicationSettings::intListValue(const QString& key) const {
    QList<int> result;
    const QStringList texts = stringListValue(key);
    for (const QString& text : texts) result.append(text.trimmed().toInt(nullptr, 10));
    return result;
}

void ApplicationSettings::setIntListValue(const QString& key, const QList<int>& list) {
    QStringList texts;
    for (int number : list) texts.append(QString::number(number));
    setValue(key, texts);
}

bool ApplicationSettings::autoCheckForUpdates() const { return boolValue(kAutoCheckForUpdates, true); }
void ApplicationSettings::setAutoCheckForUpdates(bool on) { setValue(kAutoCheckForUpdates, on); }
QDate ApplicationSettings::lastUpdateDate() const { return value(kLastUpdateDate, QDate()).toDate(); }
void ApplicationSettings::setLastUpdateDate(const QDate& date) { setValue(kLastUpdateDate, date); }
QString ApplicationSettings::productVersion() const { return stringValue(kProductVersion, QString()); }
void ApplicationSettings::setProductVersion(const QString& version) { setValue(kProductVersion, version); }
QString ApplicationSettings::productRevision() const { return stringValue(kProductRevision, QString()); }
void ApplicationSettings::setProductRevision(const QString& revision) { setValue(kProductRevision, revision); }

bool ApplicationSettings::showWelcomePage() const { return boolValue(kShowWelcomePage, true); }
void ApplicationSettings::setShowWelcomePage(bool on) { setValue(kShowWelcomePage, on); }
bool ApplicationSettings::showSaveAsn1FilesBeforeCompile() const {
    return boolValue(kShowSaveAsn1FilesBeforeCompile, true);
}
void ApplicationSettings::setShowSaveAsn1FilesBeforeCompile(bool on) {
    setValue(kShowSaveAsn1FilesBeforeCompile, on);
}
bool ApplicationSettings::warnForExtEditOfGenFiles() const { return boolValue(kWarnForExtEditOfGenFiles, true); }
void ApplicationSettings::setWarnForExtEditOfGenFiles(bool on) { setValue(kWarnForExtEditOfGenFiles, on); }
int ApplicationSettings::newProjectType() const { return intValue(kNewProjectType, 1); }
void ApplicationSettings::setNewProjectType(int type) { setValue(kNewProjectType, type); }
QStringList ApplicationSettings::openedProjects() const { return stringListValue(kOpenedProjects); }
void ApplicationSettings::setOpenedProjects(const QStringList& projects) { setValue(kOpenedProjects, projects); }

QStringList ApplicationSettings::recentProjects() const { return stringListValue(kRecentProjects); }
void ApplicationSettings::setRecentProjects(const QStringList& projects) { setValue(kRecentProjects, projects); }
QStringList ApplicationSettings::recentProjectsTypes() const { return stringListValue(kRecentProjectsTypes); }
void ApplicationSettings::setRecentProjectsTypes(const QStringList& types) { setValue(kRecentProjectsTypes, types); }
QByteArray ApplicationSettings::mainWindowGeometry() const { return byteArrayValue(layoutKey(kMainWindowGeometry)); }
void ApplicationSettings::setMainWindowGeometry(const QByteArray& geometry) {
    setValue(layoutKey(kMainWindowGeometry), geometry);
}
QByteArray ApplicationSettings::mainWindowState() const { return byteArrayValue(layoutKey(kMainWindowState)); }
void ApplicationSettings::setMainWindowState(const QByteArray& state) { setValue(layoutKey(kMainWindowState), state); }
QByteArray ApplicationSettings::mainWindowGeometry0() const {
    return byteArrayValue(layoutKey(kMainWindowGeometry0));
}
void ApplicationSettings::setMainWindowGeometry0(const QByteArray& geometry) {
    setValue(layoutKey(kMainWindowGeometry0), geometry);
}
QByteArray ApplicationSettings::mainWindowState0() const { return byteArrayValue(layoutKey(kMainWindowState0)); }
void ApplicationSettings::setMainWindowState0(const QByteArray& state) {
    setValue(layoutKey(kMainWindowState0), state);
}
QByteArray ApplicationSettings::specialViews() const { return byteArrayValue(layoutKey(kSpecialViews)); }
void ApplicationSettings::setSpecialViews(const QByteArray& state) { setValue(layoutKey(kSpecialViews), state); }

QByteArray ApplicationSettings::projectPaneLayout() const { return byteArrayValue(kProjectPaneLayout); }
void ApplicationSettings::setProjectPaneLayout(const QByteArray& layout) { setValue(kProjectPaneLayout, layout); }
QList<int> ApplicationSettings::projectPaneSelectedItem() const { return intListValue(kProjectPaneSelectedItem); }
void ApplicationSettings::setProjectPaneSelectedItem(const QList<int>& path) {
    setIntListValue(kProjectPaneSelectedItem, path);
}
int ApplicationSettings::pduViewMode() const { return intValue(kPduViewMode, 0); }
void ApplicationSettings::setPduViewMode(int mode) { setValue(kPduViewMode, mode); }
int ApplicationSettings::preferencesLastTabIndex() const { return intValue(kPreferencesLastTabIndex, 0); }
void ApplicationSettings::setPreferencesLastTabIndex(int index) { setValue(kPreferencesLastTabIndex, index); }
bool ApplicationSettings::noWarnAboutRecompile() const { return boolValue(kNoWarnAboutRecompile, true); }
void ApplicationSettings::setNoWarnAboutRecompile(bool on) { setValue(kNoWarnAboutRecompile, on); }

int ApplicationSettings::tabSize() const { return intValue(kTabSize, 4); }
void ApplicationSettings::setTabSize(int size) { setValue(kTabSize, size); }
int ApplicationSettings::indentSize() const { return intValue(kIndentSize, 4); }
void ApplicationSettings::setIndentSize(int size) { setValue(kIndentSize, size); }
QString ApplicationSettings::charsEncoding() const {
    return stringValue(kCharsEncoding, QStringLiteral("windows-1252"));
}
void ApplicationSettings::setCharsEncoding(const QString& name) { setValue(kCharsEncoding, name); }
bool ApplicationSettings::clearTrace() const { return boolValue(kClearTrace, true); }
void ApplicationSettings::setClearTrace(bool on) { setValue(kClearTrace, on); }

bool ApplicationSettings::encodingViewerDetails() const { return boolValue(kEncodingViewerDetails, false); }
void ApplicationSettings::setEncodingViewerDetails(bool on) { setValue(kEncodingViewerDetails, on); }
bool ApplicationSettings::encodingViewerTlv() const { return boolValue(kEncodingViewerTlv, false); }
void ApplicationSettings::setEncodingViewerTlv(bool on) { setValue(kEncodingViewerTlv, on); }
bool ApplicationSettings::autoAdjustColumnSize() const { return boolValue(kAutoAdjustColumnSize, true); }
void ApplicationSettings::setAutoAdjustColumnSize(bool on) { setValue(kAutoAdjustColumnSize, on); }
bool ApplicationSettings::disableConstrCheckingForEncodingViewer() const {
    return boolValue(kDisableConstrChecking, true);
}
void ApplicationSettings::setDisableConstrCheckingForEncodingViewer(bool on) {
    setValue(kDisableConstrChecking, on);
}
bool ApplicationSettings::displayRealValuesInBraces() const { return boolValue(kDisplayRealValuesInBraces, false); }
void ApplicationSettings::setDisplayRealValuesInBraces(bool on) { setValue(kDisplayRealValuesInBraces, on); }
bool ApplicationSettings::showNotificationBar() const { return boolValue(kShowNotificationBar, true); }
void ApplicationSettings::setShowNotificationBar(bool on) { setValue(kShowNotificationBar, on); }
bool ApplicationSettings::showWarningToPreventLastPduDeletion() const {
    return boolValue(kShowWarningToPreventLastPduDeletion, true);
}
void ApplicationSettings::setShowWarningToPreventLastPduDeletion(bool on) {
    setValue(kShowWarningToPreventLastPduDeletion, on);
}

// A missing list, an empty one, or one empty text (a key written as "StubValues=") stands for
// "nothing stored" and gives the built-in record.
void ApplicationSettings::stubValues(VyrValueInitOptions& options) const {
    const QStringList texts = stringListValue(kStubValues);
    if (texts.isEmpty() || (texts.size() == 1 && texts.first().trimmed().isEmpty())) {
        options = vyr_default_init_options;
        return;
    }
    for (int index = 0; index < kInitWordCount && index < texts.size(); ++index)
        setWord(options, index, wordFromText(texts[index]));
}

// The application's record is updated first; without one installed, a record read from the
// store takes the list, so that words the list lacks keep their stored values.
void ApplicationSettings::setStubValues(const QList<int>& values) {
    VyrValueInitOptions own = vyr_default_init_options;
    VyrValueInitOptions* record = applicationRecord;
    if (record == nullptr) {
        stubValues(own);
        record = &own;
    }
    valueInitOptionsFromList(values, *record);
    QStringList texts;
    texts.append(QString::number(record->flags));
    for (int index = 1; index < kInitWordCount; ++index)
        texts.append(QString::number(static_cast<int32_t>(word(*record, index))));
    setValue(kStubValues, texts);
}

QByteArray ApplicationSettings::initValuesDialogGeometry() const {
    return byteArrayValue(layoutKey(kInitValuesDialogGeometry));
}
void ApplicationSettings::setInitValuesDialogGeometry(const QByteArray& geometry) {
    setValue(layoutKey(kInitValuesDialogGeometry), geometry);
}
QList<int> ApplicationSettings::initValuesDialogExpandedItems() const {
    return intListValue(kInitValuesDialogExpandedItems);
}
void ApplicationSettings::setInitValuesDialogExpandedItems(const QList<int>& rows) {
    setIntListValue(kInitValuesDialogExpandedItems, rows);
}

QString ApplicationSettings::importAsn1LastDir() const { return stringValue(kImportAsn1LastDir, QString()); }
void ApplicationSettings::setImportAsn1LastDir(const QString& dir) { setValue(kImportAsn1LastDir, dir); }
QString ApplicationSettings::importAsn1StartTag() const {
    return stringValue(kImportAsn1StartTag, QStringLiteral("-- ASN1START"));
}
void ApplicationSettings::setImportAsn1StartTag(const QString& tag) { setValue(kImportAsn1StartTag, tag); }
QString ApplicationSettings::importAsn1StopTag() const {
    return stringValue(kImportAsn1StopTag, QStringLiteral("-- ASN1STOP"));
}
void ApplicationSettings::setImportAsn1StopTag(const QString& tag) { setValue(kImportAsn1StopTag, tag); }
bool ApplicationSettings::importAsn1UseTags() const { return boolValue(kImportAsn1UseTags, false); }
void ApplicationSettings::setImportAsn1UseTags(bool on) { setValue(kImportAsn1UseTags, on); }

int ApplicationSettings::sampleFlags() const { return intValue(kSampleFlags, 1); }
void ApplicationSettings::setSampleFlags(int flags) { setValue(kSampleFlags, flags); }
int ApplicationSettings::maxNumberOfSampleMsgs() const { return intValue(kMaxNumberOfSampleMsgs, 1); }
void ApplicationSettings::setMaxNumberOfSampleMsgs(int count) { setValue(kMaxNumberOfSampleMsgs, count); }
bool ApplicationSettings::javaSplit() const { return boolValue(kJavaSplit, false); }
void ApplicationSettings::setJavaSplit(bool on) { setValue(kJavaSplit, on); }
int ApplicationSettings::javaSplitLevel() const { return intValue(kJavaSplitLevel, 1); }
void ApplicationSettings::setJavaSplitLevel(int level) { setValue(kJavaSplitLevel, level); }
bool ApplicationSettings::customSampleValues() const { return boolValue(kCustomSampleValues, false); }
void ApplicationSettings::setCustomSampleValues(bool on) { setValue(kCustomSampleValues, on); }
bool ApplicationSettings::noWarnIfSampleExist() const { return boolValue(kNoWarnIfSampleExist, false); }
void ApplicationSettings::setNoWarnIfSampleExist(bool on) { setValue(kNoWarnIfSampleExist, on); }

int ApplicationSettings::sampleCodeSettings(int& maxMessages, int& javaSplitLevelOut) const {
    int flags = sampleFlags();
    maxMessages = maxNumberOfSampleMsgs();
    javaSplitLevelOut = 1;
    if (javaSplit()) {
        flags |= kSampleFlagJavaSplit;
        javaSplitLevelOut = javaSplitLevel();
    }
    if (customSampleValues()) flags |= kSampleFlagCustomValues;
    return flags;
}

QStringList ApplicationSettings::cRad1AvivFiles() const { return stringListValue(kCRad1Aviv); }
void ApplicationSettings::setCRad1AvivFiles(const QStringList& files) { setValue(kCRad1Aviv, files); }
bool ApplicationSettings::cRad1AvivEnabled() const { return boolValue(kCRad1AvivEnabled, false); }
void ApplicationSettings::setCRad1AvivEnabled(bool on) { setValue(kCRad1AvivEnabled, on); }
QString ApplicationSettings::cRad1AvivCurrentPlatform() const {
    return stringValue(kCRad1AvivCurrentPlatform, QString());
}
void ApplicationSettings::setCRad1AvivCurrentPlatform(const QString& platform) {
    setValue(kCRad1AvivCurrentPlatform, platform);
}
QStringList ApplicationSettings::cppRad1AvivFiles() const { return stringListValue(kCppRad1Aviv); }
void ApplicationSettings::setCppRad1AvivFiles(const QStringList& files) { setValue(kCppRad1Aviv, files); }
bool ApplicationSettings::cppRad1AvivEnabled() const { return boolValue(kCppRad1AvivEnabled, false); }
void ApplicationSettings::setCppRad1AvivEnabled(bool on) { setValue(kCppRad1AvivEnabled, on); }
QString ApplicationSettings::cppRad1AvivCurrentPlatform() const {
    return stringValue(kCppRad1AvivCurrentPlatform, QString());
}
void ApplicationSettings::setCppRad1AvivCurrentPlatform(const QString& platform) {
    setValue(kCppRad1AvivCurrentPlatform, platform);
}

// The settings store: the defaults of an empty store, every key written and read back through
// a real INI file, the layout keys of the encoding start mode, the value-initialisation words
// and the sample-code request flags. Expected defaults and stored texts are written out from
// the store's key table, not taken from the code.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>

#include <QDate>
#include <QFile>
#include <QSettings>
#include <QVariant>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/testing/test_support.h"
#include "runtime/api/initial_values.h"

namespace {

using Words = std::array<uint32_t, 26>;

// The run-time's built-in value-initialisation record, word by word.
constexpr Words kBuiltInWords = {0, 1, 48, 1, 0, 1, 0, 1, 48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 2000, 1, 1, 0, 0, 0, 1};

Words wordsOf(const VyrValueInitOptions& record) {
    Words words;
    std::memcpy(words.data(), &record, sizeof record);
    return words;
}

VyrValueInitOptions recordOf(uint32_t fill) {
    Words words;
    words.fill(fill);
    VyrValueInitOptions record;
    std::memcpy(&record, words.data(), sizeof record);
    return record;
}

QString storePath(const char* name = "quillet.ini") { return quilletTest::testFolder() + "/" + name; }

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

// Turns the encoding layout mode on (or off) for one test and off again at its end.
struct LayoutMode {
    explicit LayoutMode(bool on) { setEncodingLayoutMode(on); }
    ~LayoutMode() { setEncodingLayoutMode(false); }
};

// Keeps an installed application record for one test only.
struct InstalledRecord {
    explicit InstalledRecord(VyrValueInitOptions* record) { setApplicationValueInitOptions(record); }
    ~InstalledRecord() { setApplicationValueInitOptions(nullptr); }
};

QVariant asVariant(bool value) { return value; }
QVariant asVariant(int value) { return value; }
QVariant asVariant(const QString& value) { return value; }
QVariant asVariant(const char* value) { return QString(value); }
QVariant asVariant(const QStringList& value) { return value; }
QVariant asVariant(const QByteArray& value) { return value; }
QVariant asVariant(const QDate& value) { return value; }
QVariant asVariant(const QList<int>& value) {
    QVariantList list;
    for (int number : value) list.append(number);
    return list;
}

class ApplicationSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { quilletTest::ensureApplication(); }
};

// Each getter of a store with no file behind it gives the default of the key table.
TEST_F(ApplicationSettingsTest, AnEmptyStoreGivesTheDefaultOfEveryKey) {
    const ApplicationSettings store(storePath("absent.ini"));
    struct Row {
        const char* key;
        std::function<QVariant(const ApplicationSettings&)> get;
        QVariant expected;
    };
#define DEFAULT_ROW(key, getter, value) \
    Row { key, [](const ApplicationSettings& s) { return asVariant(s.getter()); }, asVariant(value) }
    const Row rows[] = {
        DEFAULT_ROW("AutoCheckForUpdates", autoCheckForUpdates, true),
        DEFAULT_ROW("LastUpdateDate", lastUpdateDate, QDate()),
        DEFAULT_ROW("ProductVersion", productVersion, QString()),
        DEFAULT_ROW("ProductRevision", productRevision, QString()),
        DEFAULT_ROW("ShowWelcomePage", showWelcomePage, true),
        DEFAULT_ROW("ShowSaveAsn1FilesBeforeCompile", showSaveAsn1FilesBeforeCompile, true),
        DEFAULT_ROW("WarnForExtEditOfGenFiles", warnForExtEditOfGenFiles, true),
        DEFAULT_ROW("NewProjectType", newProjectType, 1),
        DEFAULT_ROW("OpenedProjects", openedProjects, QStringList()),
        DEFAULT_ROW("MainWindow/RecentProjects", recentProjects, QStringList()),
        DEFAULT_ROW("MainWindow/RecentProjectsTypes", recentProjectsTypes, QStringList()),
        DEFAULT_ROW("MainWindow/Geometry", mainWindowGeometry, QByteArray()),
        DEFAULT_ROW("MainWindow/State", mainWindowState, QByteArray()),
        DEFAULT_ROW("MainWindow/Geometry0", mainWindowGeometry0, QByteArray()),
        DEFAULT_ROW("MainWindow/State0", mainWindowState0, QByteArray()),
        DEFAULT_ROW("MainWindow/SpecialViews", specialViews, QByteArray()),
        DEFAULT_ROW("ProjectPane/Layout", projectPaneLayout, QByteArray()),
        DEFAULT_ROW("ProjectPane/SelectedItem", projectPaneSelectedItem, QList<int>()),
        DEFAULT_ROW("PduTreePane/PduViewMode", pduViewMode, 0),
        DEFAULT_ROW("PreferencesDialog/LastTabIndex", preferencesLastTabIndex, 0),
        DEFAULT_ROW("ProjectSettingsDialog/NoWarnAboutRecompile", noWarnAboutRecompile, true),
        DEFAULT_ROW("TextEditor/TabSize", tabSize, 4),
        DEFAULT_ROW("TextEditor/IndentSize", indentSize, 4),
        DEFAULT_ROW("TextEditor/CharsEncoding", charsEncoding, "windows-1252"),
        DEFAULT_ROW("TraceView/ClearTrace", clearTrace, true),
        DEFAULT_ROW("EncodingViewer/Details", encodingViewerDetails, false),
        DEFAULT_ROW("EncodingViewer/TLV", encodingViewerTlv, false),
        DEFAULT_ROW("ValueEditor/AutoAdjustColumnSize", autoAdjustColumnSize, true),
        DEFAULT_ROW("ValueEditor/DisableConstrCheckingForEncodingVeiwer", disableConstrCheckingForEncodingViewer, true),
        DEFAULT_ROW("ValueEditor/DisplayRealValuesInBraces", displayRealValuesInBraces, false),
        DEFAULT_ROW("ValueEditor/ShowNotificationBar", showNotificationBar, true),
        DEFAULT_ROW("ValueEditor/ShowWarningToPreventLastPduDeletion", showWarningToPreventLastPduDeletion, true),
        DEFAULT_ROW("InitValuesDialog/Geometry", initValuesDialogGeometry, QByteArray()),
        DEFAULT_ROW("InitValuesDialog/ExpandedTreeItems", initValuesDialogExpandedItems, QList<int>()),
        DEFAULT_ROW("ImportAsn1/LastDir", importAsn1LastDir, QString()),
        DEFAULT_ROW("ImportAsn1/StartTag", importAsn1StartTag, "-- ASN1START"),
        DEFAULT_ROW("ImportAsn1/StopTag", importAsn1StopTag, "-- ASN1STOP"),
        DEFAULT_ROW("ImportAsn1/UseTags", importAsn1UseTags, false),
        DEFAULT_ROW("SampleCode/SampleFlags", sampleFlags, 1),
        DEFAULT_ROW("SampleCode/MaxNumberOfSampleMsgs", maxNumberOfSampleMsgs, 1),
        DEFAULT_ROW("SampleCode/JavaSplit", javaSplit, false),
        DEFAULT_ROW("SampleCode/JavaSplitLevel", javaSplitLevel, 1),
        DEFAULT_ROW("SampleCode/CustomSampleValues", customSampleValues, false),
        DEFAULT_ROW("SampleCode/NoWarnIfSampleExist", noWarnIfSampleExist, false),
        DEFAULT_ROW("Rad1Aviv/C", cRad1AvivFiles, QStringList()),
        DEFAULT_ROW("Rad1Aviv/C_enabled", cRad1AvivEnabled, false),
        DEFAULT_ROW("Rad1Aviv/C_currentPlatform", cRad1AvivCurrentPlatform, QString()),
        DEFAULT_ROW("Rad1Aviv/CPP", cppRad1AvivFiles, QStringList()),
        DEFAULT_ROW("Rad1Aviv/CPP_enabled", cppRad1AvivEnabled, false),
        DEFAULT_ROW("Rad1Aviv/CPP_currentPlatform", cppRad1AvivCurrentPlatform, QString()),
    };
#undef DEFAULT_ROW
    for (const Row& row : rows) EXPECT_EQ(row.get(store), row.expected) << row.key;

    VyrValueInitOptions options = recordOf(0x5a5a5a5a);
    store.stubValues(options);
    EXPECT_EQ(wordsOf(options), kBuiltInWords);
    int maxMessages = 0;
    int splitLevel = 0;
    EXPECT_EQ(store.sampleCodeSettings(maxMessages, splitLevel), 1);
    EXPECT_EQ(maxMessages, 1);
    EXPECT_EQ(splitLevel, 1);
}

// A store that has other keys of the group but not the codec name gives "windows-1252"; text
// that does not convert gives the type's zero value.
TEST_F(ApplicationSettingsTest, MissingAndUnconvertibleValuesOfAnExistingFile) {
    const QString path = storePath();
    writeFile(path,
              "[TextEditor]\nTabSize=8\nIndentSize=abc\n"
              "[ProjectPane]\nSelectedItem=1, x, 3\n"
              "[EncodingViewer]\nDetails=true\nTLV=0\n");
    const ApplicationSettings store(path);
    EXPECT_EQ(store.charsEncoding(), QString("windows-1252"));
    EXPECT_EQ(store.tabSize(), 8);
    EXPECT_EQ(store.indentSize(), 0);
    EXPECT_EQ(store.projectPaneSelectedItem(), (QList<int>{1, 0, 3}));
    EXPECT_TRUE(store.encodingViewerDetails());
    EXPECT_FALSE(store.encodingViewerTlv());
}

TEST_F(ApplicationSettingsTest, ThePerUserStoreIsQuilletIniUnderTheOrganisationFolder) {
    const ApplicationSettings store;
    EXPECT_EQ(store.format(), QSettings::IniFormat);
    EXPECT_EQ(store.fileName(), QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Vyr Harvelt/Quillet/quillet.ini");
}

// Every setter writes its key of the table; a second store on the same file reads each value
// back with its type.
TEST_F(ApplicationSettingsTest, EveryKeyIsWrittenToTheFileAndReadBack) {
    const QString path = storePath();
    struct Row {
        const char* key;
        std::function<void(ApplicationSettings&)> set;
        std::function<QVariant(const ApplicationSettings&)> get;
        QVariant expected;
    };
#define ROUND_TRIP_ROW(key, getter, setter, value)                            \
    Row {                                                                     \
        key, [](ApplicationSettings& s) { s.setter(value); },                 \
            [](const ApplicationSettings& s) { return asVariant(s.getter()); }, \
            asVariant(value)                                                  \
    }
    const Row rows[] = {
        ROUND_TRIP_ROW("AutoCheckForUpdates", autoCheckForUpdates, setAutoCheckForUpdates, false),
        ROUND_TRIP_ROW("LastUpdateDate", lastUpdateDate, setLastUpdateDate, QDate(2026, 12, 23)),
        ROUND_TRIP_ROW("ProductVersion", productVersion, setProductVersion, "7.5.1"),
        ROUND_TRIP_ROW("ProductRevision", productRevision, setProductRevision, "6907"),
        ROUND_TRIP_ROW("ShowWelcomePage", showWelcomePage, setShowWelcomePage, false),
        ROUND_TRIP_ROW("ShowSaveAsn1FilesBeforeCompile", showSaveAsn1FilesBeforeCompile,
                       setShowSaveAsn1FilesBeforeCompile, false),
        ROUND_TRIP_ROW("WarnForExtEditOfGenFiles", warnForExtEditOfGenFiles, setWarnForExtEditOfGenFiles, false),
        ROUND_TRIP_ROW("NewProjectType", newProjectType, setNewProjectType, 3),
        ROUND_TRIP_ROW("OpenedProjects", openedProjects, setOpenedProjects,
                       (QStringList{"/p/a.qlproj", "/p/with, comma.qlproj"})),
        ROUND_TRIP_ROW("MainWindow/RecentProjects", recentProjects, setRecentProjects, QStringList{"/p/a.qlproj"}),
        ROUND_TRIP_ROW("MainWindow/RecentProjectsTypes", recentProjectsTypes, setRecentProjectsTypes,
                       (QStringList{"Java", "C#"})),
        ROUND_TRIP_ROW("MainWindow/Geometry", mainWindowGeometry, setMainWindowGeometry, QByteArray("\x01\x00g", 3)),
        ROUND_TRIP_ROW("MainWindow/State", mainWindowState, setMainWindowState, QByteArray("\xffstate")),
        ROUND_TRIP_ROW("MainWindow/Geometry0", mainWindowGeometry0, setMainWindowGeometry0, QByteArray("g0")),
        ROUND_TRIP_ROW("MainWindow/State0", mainWindowState0, setMainWindowState0, QByteArray("s0")),
        ROUND_TRIP_ROW("MainWindow/SpecialViews", specialViews, setSpecialViews, QByteArray("views")),
        ROUND_TRIP_ROW("ProjectPane/Layout", projectPaneLayout, setProjectPaneLayout, QByteArray("layout")),
        ROUND_TRIP_ROW("ProjectPane/SelectedItem", projectPaneSelectedItem, setProjectPaneSelectedItem,
                       (QList<int>{2, 0, 5})),
        ROUND_TRIP_ROW("PduTreePane/PduViewMode", pduViewMode, setPduViewMode, 2),
        ROUND_TRIP_ROW("PreferencesDialog/LastTabIndex", preferencesLastTabIndex, setPreferencesLastTabIndex, 3),
        ROUND_TRIP_ROW("ProjectSettingsDialog/NoWarnAboutRecompile", noWarnAboutRecompile, setNoWarnAboutRecompile,
                       false),
        ROUND_TRIP_ROW("TextEditor/TabSize", tabSize, setTabSize, 8),
        ROUND_TRIP_ROW("TextEditor/IndentSize", indentSize, setIndentSize, 2),
        ROUND_TRIP_ROW("TextEditor/CharsEncoding", charsEncoding, setCharsEncoding, "UTF-8"),
        ROUND_TRIP_ROW("TraceView/ClearTrace", clearTrace, setClearTrace, false),
        ROUND_TRIP_ROW("EncodingViewer/Details", encodingViewerDetails, setEncodingViewerDetails, true),
        ROUND_TRIP_ROW("EncodingViewer/TLV", encodingViewerTlv, setEncodingViewerTlv, true),
        ROUND_TRIP_ROW("ValueEditor/AutoAdjustColumnSize", autoAdjustColumnSize, setAutoAdjustColumnSize, false),
        ROUND_TRIP_ROW("ValueEditor/DisableConstrCheckingForEncodingVeiwer", disableConstrCheckingForEncodingViewer,
                       setDisableConstrCheckingForEncodingViewer, false),
        ROUND_TRIP_ROW("ValueEditor/DisplayRealValuesInBraces", displayRealValuesInBraces,
                       setDisplayRealValuesInBraces, true),
        ROUND_TRIP_ROW("ValueEditor/ShowNotificationBar", showNotificationBar, setShowNotificationBar, false),
        ROUND_TRIP_ROW("ValueEditor/ShowWarningToPreventLastPduDeletion", showWarningToPreventLastPduDeletion,
                       setShowWarningToPreventLastPduDeletion, false),
        ROUND_TRIP_ROW("InitValuesDialog/Geometry", initValuesDialogGeometry, setInitValuesDialogGeometry,
                       QByteArray("dialog")),
        ROUND_TRIP_ROW("InitValuesDialog/ExpandedTreeItems", initValuesDialogExpandedItems,
                       setInitValuesDialogExpandedItems, (QList<int>{0, 4, -1})),
        ROUND_TRIP_ROW("ImportAsn1/LastDir", importAsn1LastDir, setImportAsn1LastDir, "/home/u/specs"),
        ROUND_TRIP_ROW("ImportAsn1/StartTag", importAsn1StartTag, setImportAsn1StartTag, "-- BEGIN"),
        ROUND_TRIP_ROW("ImportAsn1/StopTag", importAsn1StopTag, setImportAsn1StopTag, "-- END"),
        ROUND_TRIP_ROW("ImportAsn1/UseTags", importAsn1UseTags, setImportAsn1UseTags, true),
        ROUND_TRIP_ROW("SampleCode/SampleFlags", sampleFlags, setSampleFlags, 4),
        ROUND_TRIP_ROW("SampleCode/MaxNumberOfSampleMsgs", maxNumberOfSampleMsgs, setMaxNumberOfSampleMsgs, 10),
        ROUND_TRIP_ROW("SampleCode/JavaSplit", javaSplit, setJavaSplit, true),
        ROUND_TRIP_ROW("SampleCode/JavaSplitLevel", javaSplitLevel, setJavaSplitLevel, 3),
        ROUND_TRIP_ROW("SampleCode/CustomSampleValues", customSampleValues, setCustomSampleValues, true),
        ROUND_TRIP_ROW("SampleCode/NoWarnIfSampleExist", noWarnIfSampleExist, setNoWarnIfSampleExist, true),
        ROUND_TRIP_ROW("Rad1Aviv/C", cRad1AvivFiles, setCRad1AvivFiles, (QStringList{"/d/c1.txt", "/d/c2.txt"})),
        ROUND_TRIP_ROW("Rad1Aviv/C_enabled", cRad1AvivEnabled, setCRad1AvivEnabled, true),
        ROUND_TRIP_ROW("Rad1Aviv/C_currentPlatform", cRad1AvivCurrentPlatform, setCRad1AvivCurrentPlatform,
                       "Linux x86-64"),
        ROUND_TRIP_ROW("Rad1Aviv/CPP", cppRad1AvivFiles, setCppRad1AvivFiles, QStringList{"/d/cpp.txt"}),
        ROUND_TRIP_ROW("Rad1Aviv/CPP_enabled", cppRad1AvivEnabled, setCppRad1AvivEnabled, true),
        ROUND_TRIP_ROW("Rad1Aviv/CPP_currentPlatform", cppRad1AvivCurrentPlatform, setCppRad1AvivCurrentPlatform,
                       "MS Windows"),
    };
#undef ROUND_TRIP_ROW
    {
        ApplicationSettings store(path);
        for (const Row& row : rows) row.set(store);
        store.sync();
        EXPECT_EQ(store.status(), QSettings::NoError);
    }
    const QSettings plain(path, QSettings::IniFormat);
    const ApplicationSettings reread(path);
    for (const Row& row : rows) {
        EXPECT_TRUE(plain.contains(row.key)) << row.key;
        EXPECT_EQ(row.get(reread), row.expected) << row.key;
    }
    EXPECT_EQ(plain.allKeys().size(), int(sizeof rows / sizeof rows[0]));
}

// The textual forms in the file: lists of int as decimal texts, booleans as words, byte arrays
// marked as such, the value-initialisation record as 26 decimal numbers.
TEST_F(ApplicationSettingsTest, StoredFormsInTheIniFile) {
    const QString path = storePath();
    {
        ApplicationSettings store(path);
        store.setProjectPaneSelectedItem({2, 0, 5});
        store.setDisableConstrCheckingForEncodingViewer(false);
        store.setProjectPaneLayout("ab");
        store.setTabSize(8);
        QList<int> dialog;
        for (int i = 0; i < 39; ++i) dialog.append(i == 26 || i == 28 ? 1 : i < 26 ? 100 + i : 0);
        store.setStubValues(dialog);
    }
    const QByteArray text = readFile(path);
    EXPECT_NE(text.indexOf("[ProjectPane]\nLayout=@ByteArray(ab)\nSelectedItem=2, 0, 5\n"), -1) << text.constData();
    EXPECT_NE(text.indexOf("[ValueEditor]\nDisableConstrCheckingForEncodingVeiwer=false\n"), -1) << text.constData();
    EXPECT_NE(text.indexOf("[TextEditor]\nTabSize=8\n"), -1) << text.constData();
    EXPECT_NE(text.indexOf("[InitValuesDialog]\nStubValues=5, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, "
                           "112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125\n"),
              -1)
        << text.constData();
}

TEST_F(ApplicationSettingsTest, LayoutKeyAppendsTheSuffixOnlyInTheEncodingMode) {
    const struct {
        const char* key;
        bool mode;
        const char* expected;
    } rows[] = {
        {"MainWindow/Geometry", false, "MainWindow/Geometry"},
        {"MainWindow/Geometry", true, "MainWindow/Geometry_MEMode"},
        {"InitValuesDialog/Geometry", true, "InitValuesDialog/Geometry_MEMode"},
        {"", true, "_MEMode"},
    };
    for (const auto& row : rows) {
        LayoutMode mode(row.mode);
        EXPECT_EQ(encodingLayoutMode(), row.mode);
        EXPECT_EQ(layoutKey(row.key), QString(row.expected)) << row.key << " " << row.mode;
    }
    EXPECT_FALSE(encodingLayoutMode());
}

// With an encoding named on the command line the layout keys are written and read with
// "_MEMode" appended; the other keys (the project pane's layout among them) keep their name,
// so each start mode sees only its own layouts.
TEST_F(ApplicationSettingsTest, LayoutKeysAreKeptApartInTheEncodingMode) {
    const QString path = storePath();
    struct Row {
        const char* key;
        bool layout;
        std::function<void(ApplicationSettings&, const QByteArray&)> set;
        std::function<QByteArray(const ApplicationSettings&)> get;
    };
#define LAYOUT_ROW(key, layout, getter, setter)                                          \
    Row {                                                                                \
        key, layout, [](ApplicationSettings& s, const QByteArray& v) { s.setter(v); }, \
            [](const ApplicationSettings& s) { return s.getter(); }                     \
    }
    const Row rows[] = {
        LAYOUT_ROW("MainWindow/Geometry", true, mainWindowGeometry, setMainWindowGeometry),
        LAYOUT_ROW("MainWindow/State", true, mainWindowState, setMainWindowState),
        LAYOUT_ROW("MainWindow/Geometry0", true, mainWindowGeometry0, setMainWindowGeometry0),
        LAYOUT_ROW("MainWindow/State0", true, mainWindowState0, setMainWindowState0),
        LAYOUT_ROW("MainWindow/SpecialViews", true, specialViews, setSpecialViews),
        LAYOUT_ROW("InitValuesDialog/Geometry", true, initValuesDialogGeometry, setInitValuesDialogGeometry),
        LAYOUT_ROW("ProjectPane/Layout", false, projectPaneLayout, setProjectPaneLayout),
    };
#undef LAYOUT_ROW
    ApplicationSettings store(path);
    for (const Row& row : rows) {
        LayoutMode off(false);
        row.set(store, "plain");
    }
    {
        LayoutMode on(true);
        for (const Row& row : rows) row.set(store, "encoding");
    }
    store.sync();
    const QSettings plain(path, QSettings::IniFormat);
    for (const Row& row : rows) {
        const QString suffixed = QString(row.key) + "_MEMode";
        EXPECT_EQ(plain.contains(suffixed), row.layout) << row.key;
        EXPECT_EQ(plain.value(row.key).toByteArray(), QByteArray(row.layout ? "plain" : "encoding")) << row.key;
        {
            LayoutMode off(false);
            EXPECT_EQ(row.get(store), QByteArray(row.layout ? "plain" : "encoding")) << row.key;
        }
        LayoutMode on(true);
        EXPECT_EQ(row.get(store), QByteArray("encoding")) << row.key;
    }
}

// Reading the stored numbers into a caller's record: at most 26 words, the rest of a shorter
// list leaves the caller's words alone, nothing stored gives the built-in record.
TEST_F(ApplicationSettingsTest, StubValuesFillTheWordsThatAreStored) {
    constexpr uint32_t kFill = 0x5a5a5a5a;
    Words thirty;
    for (int i = 0; i < 26; ++i) thirty[i] = uint32_t(i + 1);
    Words three;
    three.fill(kFill);
    three[0] = 3;
    three[1] = 4;
    three[2] = 5;
    Words odd;
    odd.fill(kFill);
    odd[0] = 0;
    odd[1] = 0xffffffff;
    odd[2] = 0xffffffff;
    odd[3] = 0;
    odd[4] = 0x80000000;
    const struct {
        const char* name;
        QByteArray ini;
        Words expected;
    } rows[] = {
        {"missing", "[InitValuesDialog]\nGeometry=@ByteArray(x)\n", kBuiltInWords},
        {"empty", "[InitValuesDialog]\nStubValues=\n", kBuiltInWords},
        {"thirty numbers",
         "[InitValuesDialog]\nStubValues=1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, "
         "22, 23, 24, 25, 26, 27, 28, 29, 30\n",
         thirty},
        {"three numbers", "[InitValuesDialog]\nStubValues=3, 4, 5\n", three},
        {"unconvertible", "[InitValuesDialog]\nStubValues=x, -1, 4294967295, 4294967296, -2147483648\n", odd},
    };
    for (const auto& row : rows) {
        const QString path = storePath("stub.ini");
        writeFile(path, row.ini);
        const ApplicationSettings store(path);
        struct {
            VyrValueInitOptions options;
            uint32_t after[4];
        } guarded;
        guarded.options = recordOf(kFill);
        std::fill(std::begin(guarded.after), std::end(guarded.after), kFill);
        store.stubValues(guarded.options);
        EXPECT_EQ(wordsOf(guarded.options), row.expected) << row.name;
        for (uint32_t after : guarded.after) EXPECT_EQ(after, kFill) << row.name;
    }
}

// Writing takes the dialog's list: elements 1 to 25 become words 1 to 25, the elements from 26
// on become the bits of word 0 (element 0 is not used); the application's record is updated
// and the 26 words are stored.
TEST_F(ApplicationSettingsTest, SetStubValuesBuildsTheFlagWordAndUpdatesTheApplicationRecord) {
    struct Row {
        const char* name;
        QList<int> list;
        uint32_t flags;
        const char* storedFlags;
    };
    auto dialogList = [](int length, std::function<int(int)> flagElement) {
        QList<int> list;
        for (int i = 0; i < length; ++i) list.append(i == 0 ? 999 : i == 9 ? -5 : i < 26 ? 100 + i : flagElement(i));
        return list;
    };
    const Row rows[] = {
        {"elements 26 and 28", dialogList(39, [](int i) { return i == 26 || i == 28 ? 1 : 0; }), 0x5, "5"},
        {"any non-zero value sets the bit", dialogList(39, [](int i) { return i == 38 ? -7 : 0; }), 0x1000, "4096"},
        {"all thirteen flags", dialogList(39, [](int) { return 1; }), 0x1fff, "8191"},
        {"no flag elements", dialogList(26, [](int) { return 1; }), 0, "0"},
        {"more elements than bits", dialogList(70, [](int) { return 1; }), 0xffffffff, "4294967295"},
    };
    for (const Row& row : rows) {
        const QString path = storePath("stub.ini");
        QFile::remove(path);
        VyrValueInitOptions application = recordOf(0x5a5a5a5a);
        InstalledRecord installed(&application);
        ApplicationSettings store(path);
        store.setStubValues(row.list);

        Words expected;
        expected[0] = row.flags;
        for (int i = 1; i < 26; ++i) expected[i] = i == 9 ? uint32_t(-5) : uint32_t(100 + i);
        EXPECT_EQ(wordsOf(application), expected) << row.name;

        const QStringList stored = QSettings(path, QSettings::IniFormat).value("InitValuesDialog/StubValues").toStringList();
        ASSERT_EQ(stored.size(), 26) << row.name;
        EXPECT_EQ(stored[0], QString(row.storedFlags)) << row.name;
        EXPECT_EQ(stored[9], QString("-5")) << row.name;
        EXPECT_EQ(stored[25], QString("125")) << row.name;

        VyrValueInitOptions reread = recordOf(0);
        ApplicationSettings(path).stubValues(reread);
        EXPECT_EQ(wordsOf(reread), expected) << row.name;
    }
}

// A list shorter than the dialog's changes only the words it has; without an application
// record the stored record (or the built-in one) is the base.
TEST_F(ApplicationSettingsTest, SetStubValuesWithAShortListKeepsTheOtherWords) {
    const QString path = storePath();
    ApplicationSettings store(path);
    store.setStubValues({0, 7, 66});
    Words expected = kBuiltInWords;
    expected[0] = 0;
    expected[1] = 7;
    expected[2] = 66;
    VyrValueInitOptions reread = recordOf(0);
    store.stubValues(reread);
    EXPECT_EQ(wordsOf(reread), expected);

    store.setStubValues({});
    expected[0] = 0;
    store.stubValues(reread);
    EXPECT_EQ(wordsOf(reread), expected);

    VyrValueInitOptions application = recordOf(9);
    InstalledRecord installed(&application);
    store.setStubValues({1, 2});
    Words applicationWords;
    applicationWords.fill(9);
    applicationWords[0] = 0;
    applicationWords[1] = 2;
    EXPECT_EQ(wordsOf(application), applicationWords);
    store.stubValues(reread);
    EXPECT_EQ(wordsOf(reread), applicationWords);
}

// The request flags: the stored flags ORed with 32 for split Java code and 16 for custom
// sample values; the split level only counts when splitting is on.
TEST_F(ApplicationSettingsTest, SampleCodeSettingsCombineTheSampleKeys) {
    const struct {
        int flags, maxMessages;
        bool split;
        int splitLevel;
        bool custom;
        int expectedFlags, expectedMax, expectedLevel;
    } rows[] = {
        {1, 1, false, 7, false, 1, 1, 1},
        {1, 5, true, 3, false, 33, 5, 3},
        {1, 2, true, 2, true, 49, 2, 2},
        {4, 1, false, 9, true, 20, 1, 1},
        {48, 3, true, 4, true, 48, 3, 4},
    };
    for (const auto& row : rows) {
        ApplicationSettings store(storePath());
        store.setSampleFlags(row.flags);
        store.setMaxNumberOfSampleMsgs(row.maxMessages);
        store.setJavaSplit(row.split);
        store.setJavaSplitLevel(row.splitLevel);
        store.setCustomSampleValues(row.custom);
        int maxMessages = -1;
        int splitLevel = -1;
        EXPECT_EQ(store.sampleCodeSettings(maxMessages, splitLevel), row.expectedFlags) << row.flags;
        EXPECT_EQ(maxMessages, row.expectedMax) << row.flags;
        EXPECT_EQ(splitLevel, row.expectedLevel) << row.flags;
    }
}

}  // namespace

// Tool-chain basics: the table's words, which texts are versions, and the registration of an
// installed version in a settings store with the probe of its compiler.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include "ide/app/testing/test_support.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

TEST(ProductTableTest, WordsOfEachTypeAndUnknownBeyond) {
    struct Row {
        int type;
        const char* language;
        const char* title;
        const char* name;
        const char* settingsArray;
    } rows[] = {
        {0, "", "Quillet", "Pelorin", "PELORIN"},
        {1, "C", "Tessal C", "Tessal C", "TESSAL_C"},
        {2, "C++", "Tessal C++", "Tessal C++", "TESSAL_CPP"},
        {3, "Java", "Tessal Java", "Tessal Java", "TESSAL_JAVA"},
        {4, "C#", "Tessal C#", "Tessal C#", "TESSAL_CSHARP"},
        {5, "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN"},
        {9, "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN"},
    };
    for (const Row& row : rows) {
        const ProductType type = ProductType(row.type);
        EXPECT_STREQ(productLanguage(type), row.language) << row.type;
        EXPECT_STREQ(productTitle(type), row.title) << row.type;
        EXPECT_STREQ(productName(type), row.name) << row.type;
        EXPECT_STREQ(productSettingsArray(type), row.settingsArray) << row.type;
    }
    EXPECT_EQ(productTypeOfLanguage("Java"), ProductJava);
    EXPECT_EQ(productTypeOfLanguage("C#"), ProductCsharp);
    EXPECT_EQ(productTypeOfLanguage("java"), ProductTypeCount);  // case counts
    EXPECT_EQ(productTypeOfLanguage(""), ProductTypeCount);     // the environment's own row is no tool chain
    EXPECT_EQ(productTypeOfLanguage("Cobol"), ProductTypeCount);
}

TEST(ToolChainVersionTest, ValidVersionsAreTheFiveFormsExactly) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"10.1", true},          {"8.5.1", true},        {"6.1.0.3", true},      {"9.0.beta.b", true},
        {"4.2.1.beta.a", true},  {"0.0", true},          {"9", false},           {"v9.0", false},
        {"9.0 ", false},         {" 9.0", false},        {"9.0.Beta.b", false},  {"9.0.beta.B", false},
        {"9.0.beta.ab", false},  {"9.0.0.0.0", false},   {"9.0.0.beta.a.1", false}, {"", false},
        {"1.2.3.4.beta.a", false}, {"\xd9\xa1.0", false},  // an Arabic-Indic digit one
    };
    for (const Case& c : cases) EXPECT_EQ(isValidVersion(QString::fromUtf8(c.text)), c.valid) << c.text;

    EXPECT_EQ(normalizeVersion("10.1"), QString("10.1.0"));
    EXPECT_EQ(normalizeVersion("6.0.0.1"), QString("6.0.0.1"));
    EXPECT_EQ(normalizeVersion("9.0.beta.b"), QString("9.0.beta.b"));
    EXPECT_EQ(normalizeVersion(""), QString(""));
}

TEST(ToolChainVersionTest, InsertReplacesTheEntryOfTheSameType) {
    ToolChainVersionTable table;
    insertToolChainVersion(&table, ProductCsharp, "3.1.0.1");
    table[ProductCsharp].flags[0] = true;
    insertToolChainVersion(&table, ProductJava, "5.0");
    insertToolChainVersion(&table, ProductCsharp, "4.0.0");
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[ProductCsharp].version, QString("4.0.0"));
    EXPECT_EQ(table[ProductCsharp].type, ProductCsharp);
    EXPECT_FALSE(table[ProductCsharp].flags[0]);
    EXPECT_FALSE(table[ProductCsharp].flags[1]);
    EXPECT_EQ(table[ProductJava].version, QString("5.0"));
}

namespace {

// An installation folder whose bin/<compiler> prints `banner` as its first line.
QString fakeInstallation(const QString& folder, ProductType type, const QString& banner) {
    QDir().mkpath(folder + "/bin");
    const QString program = folder + "/bin/" + productCompilerExecutable(type);
    QFile file(program);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write("#!/bin/sh\nprintf '%s\\n' '" + banner.toUtf8() + "'\necho second line\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

}  // namespace

TEST(ToolChainVersionTest, TheProbeReadsTheVersionFromTheBanner) {
    quilletTest::ensureApplication();
    const QString root = quilletTest::testFolder();
    struct Case {
        ProductType type;
        const char* banner;
        const char* version;
    } cases[] = {
        {ProductC, "Tessal C Compiler Version 10.1.2", "10.1.2"},
        {ProductCpp, "Tessal C++ Compiler Version 6.1.0 Beta A", "6.1.0.beta.a"},
        {ProductJava, "Tessal Compiler for Java Version 6.1", "6.1"},
        {ProductC, "Tessal C Compiler Version 8.0 Development Version", "10.1"},  // the reference version
        {ProductC, "Tessal C Compiler Version 10.1 (build 7)", ""},
        {ProductCsharp, "no version here", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString folder = fakeInstallation(QString("%1/install %2").arg(root).arg(n++), c.type, c.banner);
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_EQ(probeProductVersion(folder, c.type, root + "/tmp"), QString(c.version)) << c.banner;
    }
    EXPECT_EQ(probeProductVersion(root + "/no installation", ProductC, root + "/tmp"), QString());
}

TEST(ToolChainVersionTest, RegistrationAppendsOneDefaultEntryAndRefusesAKnownVersion) {
    quilletTest::ensureApplication();
    const QString root = quilletTest::testFolder();
    const QString first = fakeInstallation(root + "/java5", ProductJava, "Tessal Compiler for Java Version 5.0.1");
    const QString second = fakeInstallation(root + "/java6", ProductJava, "Tessal Compiler for Java Version 6.1");
    QSettings store(root + "/versions.ini", QSettings::IniFormat);
    ToolChainVersionTable table;

    EXPECT_TRUE(registerProductVersion(&store, &table, root + "/tmp", ProductJava, "5.0", first, true));
    EXPECT_TRUE(registerProductVersion(&store, &table, root + "/tmp", ProductJava, "6.1", second, true));
    // 5.0 and 5.0.0 are one version: refused, nothing written.
    EXPECT_FALSE(registerProductVersion(&store, &table, root + "/tmp", ProductJava, "5.0.0", second, true));
    EXPECT_TRUE(registerProductVersion(&store, &table, root + "/tmp", ProductJava, "7.0", root, false));
    store.sync();

    // Read back from the file, as the next start would.
    QSettings reread(root + "/versions.ini", QSettings::IniFormat);
    ASSERT_EQ(reread.beginReadArray("TESSAL_JAVA"), 3);
    struct Entry {
        const char* version;
        const char* detected;
        QString path;
        bool isDefault;
    } expected[] = {
        {"5.0", "5.0.1", first, false},
        {"6.1", "6.1", second, true},
        {"7.0", "", root, false},
    };
    for (int i = 0; i < 3; ++i) {
        reread.setArrayIndex(i);
        EXPECT_EQ(reread.value("Version").toString(), QString(expected[i].version)) << i;
        EXPECT_EQ(reread.value("DetectedVersion").toString(), QString(expected[i].detected)) << i;
        EXPECT_EQ(reread.value("Path").toString(), expected[i].path) << i;
        EXPECT_EQ(reread.value("IsDefault").toBool(), expected[i].isDefault) << i;
    }
    reread.endArray();
    EXPECT_EQ(defaultProductVersion(reread, ProductJava), QString("6.1"));
    EXPECT_EQ(defaultProductPath(reread, ProductJava), second);
    EXPECT_EQ(defaultProductVersion(reread, ProductC), QString());
    EXPECT_EQ(table[ProductJava].version, QString("7.0"));
}

namespace {

// A folder whose bin/<name> runs the shell text.
QString scriptInstallation(const QString& folder, const QString& name, const QByteArray& script) {
    QDir().mkpath(folder + "/bin");
    QFile file(folder + "/bin/" + name);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write("#!/bin/sh\n" + script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

void writeDefault(QSettings& store, ProductType type, const QString& detected) {
    store.beginWriteArray(productSettingsArray(type), 1);
    store.setArrayIndex(0);
    store.setValue("Version", detected);
    store.setValue("DetectedVersion", detected);
    store.setValue("Path", "/opt");
    store.setValue("IsDefault", true);
    store.endArray();
}

}  // namespace

TEST(ToolChainVersionTest, TheProbeStartsTheNameWithoutExeAndStopsAHungCompiler) {
    quilletTest::ensureApplication();
    const QString root = quilletTest::testFolder();
    // No "bin/tessalc.exe": the probe starts "bin/tessalc"; only the first line counts.
    const QString plain = scriptInstallation(root + "/plain c", "tessalc",
                                             "echo 'Tessal C Compiler Version 6.1.0 Beta A'\necho 'Compiler Version 9.0'\n");
    EXPECT_EQ(probeProductVersion(plain, ProductC, root + "/tmp"), QString("6.1.0.beta.a"));
    // A compiler that prints nothing.
    const QString silent = scriptInstallation(root + "/silent", "tessalcpp", "exit 0\n");
    EXPECT_EQ(probeProductVersion(silent, ProductCpp, root + "/tmp"), QString());
    // A first line longer than the 4096 bytes read: the version lies beyond them.
    const QString longLine = scriptInstallation(
        root + "/long", "tessalcs", "printf '%05000d' 0\necho ' Compiler Version 4.0.0'\n");
    EXPECT_EQ(probeProductVersion(longLine, ProductCsharp, root + "/tmp"), QString());
    // One that never ends is killed after 5000 ms; what it wrote before counts.
    const QString hung = scriptInstallation(root + "/hung", "tessalc",
                                            "echo 'Tessal C Compiler Version 10.1'\nexec sleep 60\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(probeProductVersion(hung, ProductC, root + "/tmp"), QString("10.1"));
    EXPECT_LT(clock.elapsed(), 20000);  // killed, not waited for
}

TEST(ToolChainVersionTest, TheInstalledJavaCompilerIsProbedAndKnowsSampleCode) {
    quilletTest::ensureApplication();
    const QString root = quilletTest::testFolder();
    const QString jalvern = quilletTest::programPath("jalvern");
    ASSERT_TRUE(QFileInfo::exists(jalvern)) << jalvern.toStdString();
    QDir().mkpath(root + "/java home/bin");
    ASSERT_TRUE(QFile::copy(jalvern, root + "/java home/bin/jalvern"));
    QSettings store(root + "/versions.ini", QSettings::IniFormat);
    EXPECT_FALSE(productSupportsSampleCode(store, ProductJava));
    ToolChainVersionTable table;
    ASSERT_TRUE(registerProductVersion(&store, &table, root + "/tmp", ProductJava, "6.3", root + "/java home", true));
    EXPECT_EQ(defaultProductVersion(store, ProductJava), QString("6.3"));
    EXPECT_TRUE(productSupportsSampleCode(store, ProductJava));
    EXPECT_FALSE(productSupportsSampleCode(store, ProductNone));
}

TEST(ToolChainVersionTest, CapabilitiesOfTheDefaultVersion) {
    const QString root = quilletTest::testFolder();
    struct Case {
        const char* csharp;
        bool newer;
    } cases[] = {{"3.1.0.1", false}, {"3.1.0.2", true}, {"3.2", true}, {"4.0.0", true}, {"", false}, {"x", false}};
    int n = 0;
    for (const Case& c : cases) {
        QSettings store(QString("%1/cs%2.ini").arg(root).arg(n++), QSettings::IniFormat);
        if (*c.csharp != '\0') writeDefault(store, ProductCsharp, c.csharp);
        EXPECT_EQ(csharpNewerThan3101(store), c.newer) << c.csharp;
    }

    QSettings store(root + "/c.ini", QSettings::IniFormat);
    EXPECT_FALSE(productSupportsSampleCode(store, ProductC));  // no default
    writeDefault(store, ProductC, "8.7.0");
    EXPECT_FALSE(productSupportsSampleCode(store, ProductC));
    writeDefault(store, ProductC, "9.0");
    EXPECT_TRUE(productSupportsSampleCode(store, ProductC));

    // Any word of a detected version not newer than the asked one.
    store.beginWriteArray("TESSAL_CSHARP", 2);
    store.setArrayIndex(0);
    store.setValue("DetectedVersion", "4.0.0");
    store.setArrayIndex(1);
    store.setValue("DetectedVersion", "  5.0 3.1");
    store.endArray();
    EXPECT_TRUE(hasInstalledVersionAtMost(store, ProductCsharp, "3.1.0.1"));
    EXPECT_FALSE(hasInstalledVersionAtMost(store, ProductCsharp, "3.0"));
    EXPECT_FALSE(hasInstalledVersionAtMost(store, ProductJava, "99.0"));  // no entries
}

TEST(ToolChainVersionTest, AVersionKnownInThreePartsIsRefusedAndOneDefaultStays) {
    quilletTest::ensureApplication();
    const QString root = quilletTest::testFolder();
    QSettings store(root + "/versions.ini", QSettings::IniFormat);
    ToolChainVersionTable table;
    EXPECT_TRUE(registerProductVersion(&store, &table, root + "/tmp", ProductC, "10.1.0", root, true));
    EXPECT_FALSE(registerProductVersion(&store, &table, root + "/tmp", ProductC, "10.1", root, true));
    EXPECT_TRUE(registerProductVersion(&store, &table, root + "/tmp", ProductC, "9.0", root, true));
    EXPECT_TRUE(registerProductVersion(&store, &table, root + "/tmp", ProductC, "8.0", root, false));
    EXPECT_TRUE(registerProductVersion(&store, &table, root + "/tmp", ProductC, "7.0", root, true));
    int defaults = 0;
    const int count = store.beginReadArray("TESSAL_C");
    for (int i = 0; i < count; ++i) {
        store.setArrayIndex(i);
        defaults += store.value("IsDefault").toBool() ? 1 : 0;
    }
    store.endArray();
    EXPECT_EQ(count, 4);
    EXPECT_EQ(defaults, 1);
}

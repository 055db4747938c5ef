// The tool-chain table's texts and the ordering and table questions on version texts.
#include <cstdlib>

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include "ide/app/testing/test_support.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

TEST(ProductTableTest, NamesOfTheEnvironmentRowDifferFromItsTitle) {
    struct Row {
        int type;
        const char* name;
        const char* title;
        const char* kind;
        const char* longName;
        const char* key;
        const char* executable;
    } rows[] = {
        {0, "Pelorin", "Quillet", "ASN.1", "Pelorin", "PELORIN", "pelorin.exe"},
        {1, "Tessal C", "Tessal C", "Tessal C", "Tessal C", "TESSAL_C", "tessalc.exe"},
        {2, "Tessal C++", "Tessal C++", "Tessal C++", "Lean Tessal C++", "TESSAL_CPP", "tessalcpp.exe"},
        {3, "Tessal Java", "Tessal Java", "Tessal Java", "Tessal Pure Java", "TESSAL_JAVA", "jalvern.exe"},
        {4, "Tessal C#", "Tessal C#", "Tessal C#", "Tessal C#", "TESSAL_CSHARP", "tessalcs.exe"},
        {5, "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN"},
    };
    for (const Row& row : rows) {
        const ProductType type = ProductType(row.type);
        EXPECT_STREQ(productName(type), row.name) << row.type;
        EXPECT_STREQ(productTitle(type), row.title) << row.type;
        EXPECT_STREQ(projectKindName(type), row.kind) << row.type;
        EXPECT_STREQ(productLongName(type), row.longName) << row.type;
        EXPECT_STREQ(productKey(type), row.key) << row.type;
        EXPECT_STREQ(productCompilerExecutable(type), row.executable) << row.type;
    }
    EXPECT_STREQ(productLanguage(ProductNone), "");
    EXPECT_STREQ(productLanguage(ProductType(5)), "UNKNOWN");
    EXPECT_STREQ(productReferenceVersion(ProductC), "10.1");
    EXPECT_STREQ(productReferenceVersion(ProductCsharp), "4.0.0");
    EXPECT_STREQ(productCompatVersions(ProductJava), "");
}

TEST(ProductTableTest, DefaultOptionsAndInstallFolders) {
    EXPECT_EQ(productDefaultOptions(ProductCpp), QStringList({"-noRelaySafe", "-commandLine"}));
    EXPECT_EQ(productDefaultOptions(ProductNone), QStringList({"-relaySafe", "-relaxedMode"}));
    EXPECT_TRUE(productDefaultOptions(ProductType(7)).isEmpty());
    // Asked twice: the cached list is the same object.
    EXPECT_EQ(&productDefaultOptions(ProductC), &productDefaultOptions(ProductC));

    // Computed once per process, so the variable is set before the first call.
    ASSERT_EQ(setenv("PROGRAMFILES", "C:\\Program Files\\", 1), 0);
    EXPECT_STREQ(productDefaultInstallDir(ProductCsharp), "C:/Program Files/Vyr Harvelt/tessalcsharp");
    EXPECT_STREQ(productDefaultInstallDir(ProductCpp), "C:/Program Files/Vyr Harvelt/tessalcpp");
    EXPECT_STREQ(productDefaultInstallDir(ProductC), "C:/Program Files/Vyr Harvelt/vyrasn1");
    EXPECT_EQ(productDefaultInstallDir(ProductType(6)), nullptr);
}

TEST(ToolChainVersionTest, VersionsOrderByNumbersThenBetaLetter) {
    struct Case {
        const char* a;
        const char* b;
        bool aNewer;
        bool bNewer;
    } cases[] = {
        {"10.1", "9.0.3.1", true, false},      // numbers, not text
        {"5.0", "5.0.0", false, false},        // equal
        {"9.0", "9.0.beta.b", true, false},    // a release after its betas
        {"9.0.beta.b", "9.0.beta.a", true, false},
        {"9.0.beta.z", "9.0", false, false},   // beta z is level with the release
        {"6.1.0.1", "6.1.0", true, false},
        {"UNKNOWN", "0.0", false, false},      // no version orders as 0.0
        {"0.0.1", "UNKNOWN", true, false},
        {"4.2.1.beta.a", "4.2.0", true, false},
        {"99999999999.0", "1.0", false, true}, // too large for an int: 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNewerVersion(c.a, c.b), c.aNewer) << c.a << " " << c.b;
        EXPECT_EQ(isNewerVersion(c.b, c.a), c.bNewer) << c.b << " " << c.a;
    }
    int major, minor, patch, build;
    char beta;
    parseVersion("4.2.1.beta.c", major, minor, patch, build, beta);
    EXPECT_EQ(major, 4);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(patch, 1);
    EXPECT_EQ(build, 0);
    EXPECT_EQ(beta, 'c');
    parseVersion("6.1.0.3", major, minor, patch, build, beta);
    EXPECT_EQ(build, 3);
    EXPECT_EQ(beta, 'z');
    EXPECT_EQ(normalizeVersion("6.0"), QString("6.0.0"));
}

TEST(ToolChainVersionTest, CompatListsAndOptionMinimumVersions) {
    struct Compat {
        const char* version;
        int type;
        bool accepted;
    } compats[] = {
        {"5.0.7", 1, false}, {"5.0.8", 1, true}, {"4.3.3", 2, true},   {"6.0", 2, true},
        {"6.0.0", 2, true},  {"8.5.0", 3, false}, {"9.0.3.1", 1, true}, {"9.0.3", 1, true},
        {"10.0", 1, true},   {"9.0.3.1.0", 1, false}, {"5.0", 0, false}, {"", 2, false},
    };
    for (const Compat& c : compats)
        EXPECT_EQ(isCompatVersion(c.version, ProductType(c.type)), c.accepted) << c.version << " " << c.type;

    struct Minimum {
        const char* option;
        int type;
        const char* version;
    } minimums[] = {
        {"-relaxedMode", 1, "7.0"},       {"-RELAXEDMODE", 1, "7.0"},        {"-RelaxedMode", 1, "7.0"},
        {"-noSampleCode", 1, "9.0"},      {"-NOSAMPLECODE", 2, "6.1"},       {"-allow Bad6.0Extensions", 3, "3.0"},
        {"-allow universalTags", 3, "3.0"}, {"-sampleCode pdus", 4, "0.0.0"}, {"-lean", 0, "0.0.0"},
        {"-helperEnumNames", 1, "8.1.2"}, {"-useXmlNames", 4, "2.1.0"},      {"-lean", 5, "0.0.0"},
        {"-noSuchOption", 2, "0.0.0"},
    };
    for (const Minimum& m : minimums)
        EXPECT_EQ(optionMinVersion(m.option, ProductType(m.type)), QString(m.version)) << m.option << " " << m.type;
}

TEST(ProductTableTest, EachTypeHasItsOwnProjectIcon) {
    quilletTest::ensureApplication();
    QList<QImage> images;
    for (int type = ProductNone; type < ProductTypeCount; ++type) {
        const QPixmap icon = productIcon(ProductType(type));
        ASSERT_FALSE(icon.isNull()) << type;
        EXPECT_EQ(icon.size(), QSize(32, 32)) << type;
        EXPECT_EQ(icon.cacheKey(), productIcon(ProductType(type)).cacheKey()) << type;  // the cached pixmap
        for (const QImage& other : images) EXPECT_NE(icon.toImage(), other) << type;
        images << icon.toImage();
    }
    EXPECT_TRUE(productIcon(ProductType(5)).isNull());
}

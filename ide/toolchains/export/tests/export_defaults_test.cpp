// The default libraries and definitions of the build configurations, and the Visual Studio look-up
// in the registry store.
#include <QDir>
#include <gtest/gtest.h>

#include "ide/app/testing/test_support.h"
#include "ide/toolchains/export/export_defaults.h"
#include "ide/toolchains/product_type.h"

namespace {

TEST(ExportDefaultsTest, RuntimeLibrariesByProductEncoderKindAndConfiguration) {
    struct Case {
        int product, kind, configuration;
        const char* libraries;
    } const cases[] = {
        {ProductC, 0, 0, "soeddefa.lib;vyriphlp.lib"},
        {ProductC, 0, 1, "soeddemd.lib;vyriphlp.lib"},
        {ProductC, 0, 4, "soeddemd.lib;vyriphlp.lib"},
        {ProductC, 0, 2, "vyrapi.lib;vyriphlp.lib"},
        {ProductC, 0, 3, "vyrapi.lib;vyriphlp.lib"},
        {ProductC, 1, 0, "toedcode.lib;vyriphlp.lib"},
        {ProductC, 1, 4, "toedcomd.lib;vyriphlp.lib"},
        {ProductC, 1, 3, "vyrapit.lib;vyriphlp.lib"},
        {ProductC, 2, 0, "asn1lean.lib;vyriphlp.lib"},
        {ProductC, 2, 1, "asn1lemd.lib;vyriphlp.lib"},
        {ProductC, 2, 2, "vyrapil.lib;vyriphlp.lib"},
        {ProductCpp, 0, 0, "vyrcppmt.lib;cppsoedmt.lib;vyriphlp.lib"},
        {ProductCpp, 0, 4, "vyrcppmd.lib;cppsoedmd.lib;vyriphlp.lib"},
        {ProductCpp, 0, 3, "cppsoed.lib;vyriphlp.lib"},
        {ProductCpp, 1, 1, "vyrcppmd.lib;cpptoedmd.lib;vyriphlp.lib"},
        {ProductCpp, 1, 2, "cpptoed.lib;vyriphlp.lib"},
        {ProductCpp, 2, 0, "vyrcppmt.lib;cppledmt.lib;vyriphlp.lib"},
        {ProductCpp, 2, 3, "cppled.lib;vyriphlp.lib"},
        // Static libraries link nothing; other kinds and tool chains have no list.
        {ProductC, 0, 5, ""},
        {ProductCpp, 2, 6, ""},
        {ProductC, 3, 0, ""},
        {ProductC, -1, 0, ""},
        {ProductC, 0, 7, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultRuntimeLibraries(c.product, c.kind, c.configuration), QString(c.libraries))
            << c.product << " " << c.kind << " " << c.configuration;
    for (int configuration = 0; configuration < 7; ++configuration)
        for (int kind = 0; kind < 3; ++kind) {
            EXPECT_EQ(defaultRuntimeLibraries(ProductJava, kind, configuration), QString());
            EXPECT_EQ(defaultRuntimeLibraries(ProductNone, kind, configuration), QString());
        }
}

TEST(ExportDefaultsTest, PreprocessorDefinitions) {
    struct Case {
        int kind, configuration, product;
        const char* defines;
    } const cases[] = {
        {0, 0, ProductC, "_CRT_SECURE_NO_DEPRECATE"},
        {1, 4, ProductCpp, "VYRDEBUG=7;VYRPRINT;USE_MD_LIB;_CRT_SECURE_NO_DEPRECATE"},
        {1, 0, ProductC, "VYRDEBUG=7;VYRPRINT;_CRT_SECURE_NO_DEPRECATE"},
        {0, 1, ProductC, "ONE_DLL;_CRT_SECURE_NO_DEPRECATE"},
        {2, 6, ProductC, "ONE_DLL;_CRT_SECURE_NO_DEPRECATE"},
        {2, 6, ProductCpp, "USE_MD_LIB;_CRT_SECURE_NO_DEPRECATE"},
        {0, 5, ProductCpp, "_CRT_SECURE_NO_DEPRECATE"},
        {2, 3, ProductCpp, "_CRT_SECURE_NO_DEPRECATE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultPreprocessorDefines(c.kind, c.configuration, c.product), QString(c.defines))
            << c.kind << " " << c.configuration << " " << c.product;
}

TEST(ExportDefaultsTest, VisualStudioVersionsTable) {
    const char* const years[] = {"2005", "2008", "2010", "2012", "2013"};
    const int frameworks[] = {0, 1, 2, 4, 4};
    for (int type = 4; type <= 8; ++type) {
        const VisualStudioVersion* row = visualStudioVersion(type);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->exportType, type);
        EXPECT_STREQ(row->year, years[type - 4]);
        EXPECT_EQ(row->frameworkIndex, frameworks[type - 4]);
    }
    EXPECT_STREQ(visualStudioVersion(6)->commonToolsVariable, "VS100COMNTOOLS");
    EXPECT_STREQ(visualStudioVersion(8)->automationProgId, "VisualStudio.DTE.12.0");
    EXPECT_EQ(visualStudioVersion(3), nullptr);
    EXPECT_EQ(visualStudioVersion(9), nullptr);
    EXPECT_EQ(exportFrameworkVersions(), QStringList({"3.0", "3.5", "4", "4.5", "4.5.1"}));
}

TEST(ExportDefaultsTest, InstallFoldersComeFromTheRegistryStoreAndTheExpressKey) {
    const QString file = quilletTest::testFolder() + "/registry.ini";
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\VisualStudio\\9.0\\Setup\\VC]\n"
              "ProductDir=/opt/vs2008/VC\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\VCExpress\\10.0\\Setup\\VC]\n"
              "ProductDir=/opt/vc2010express/VC\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\VisualStudio\\12.0\\Setup\\VC]\n"
              "ProductDir=/opt/vs2013/VC\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\VCExpress\\12.0\\Setup\\VC]\n"
              "ProductDir=/opt/vc2013express/VC\n");
    ini.close();
    qputenv("VYR_REGISTRY_FILE", file.toLocal8Bit());
    EXPECT_EQ(visualStudioInstallDir(4), QString());
    EXPECT_EQ(visualStudioInstallDir(5), QString("/opt/vs2008/VC"));
    EXPECT_EQ(visualStudioInstallDir(6), QString("/opt/vc2010express/VC"));  // Express only
    EXPECT_EQ(visualStudioInstallDir(7), QString());
    EXPECT_EQ(visualStudioInstallDir(8), QString("/opt/vs2013/VC"));  // the full edition first
    // Types outside 4-8 read nothing, even where the store would answer.
    EXPECT_EQ(visualStudioInstallDir(3), QString());
    EXPECT_EQ(visualStudioInstallDir(9), QString());
    EXPECT_EQ(visualStudioInstallDir(-1), QString());
}

}  // namespace

// Options rewritten or dropped for the default installed version of their tool chain.
#include <QSettings>

#include <gtest/gtest.h>

#include "ide/app/main_window_services.h"
#include "ide/app/testing/test_support.h"
#include "ide/toolchains/option_adaptation.h"
#include "ide/toolchains/product_table.h"

namespace {

// A settings file whose default entry of the type reports `version` ("" for no entry at all).
class VersionStore {
public:
    VersionStore(ProductType type, const QString& version, int serial)
        : store(QString("%1/versions-%2.ini").arg(quilletTest::testFolder()).arg(serial), QSettings::IniFormat) {
        store.clear();
        if (version.isEmpty()) return;
        store.beginWriteArray(productSettingsArray(type), 2);
        store.setArrayIndex(0);
        store.setValue("Version", "other");
        store.setValue("DetectedVersion", "1.0");
        store.setValue("IsDefault", false);
        store.setArrayIndex(1);
        store.setValue("Version", version);
        store.setValue("DetectedVersion", version);
        store.setValue("IsDefault", true);
        store.endArray();
    }
    QSettings store;
};

class ActiveProject : public MainWindowServices {
public:
    explicit ActiveProject(int type) : type_(type) { install(this); }
    ~ActiveProject() override { install(nullptr); }
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString&, int) override {}
    int activeProjectType() override { return type_; }

private:
    int type_;
};

}  // namespace

TEST(OptionAdaptationTest, EveryRowOfTheTable) {
    struct Case {
        int type;
        const char* version;  // the default's detected version; "" none
        const char* option;
        const char* result;
    } cases[] = {
        // C: -soedFile
        {1, "7.0.2", "-soedFile", ""},
        {1, "7.0.2", "-soedFile f.c", "-controlFile f.c"},
        {1, "8.5", "-soedFile", ""},
        {1, "8.5", "-soedFile f.c", "-soedFile f.c"},
        {1, "9.0", "-soedFile", "-soedFile"},
        {1, "", "-soedFile", "-soedFile"},
        // C: -toedFile
        {1, "10.1", "-toedFile", ""},
        {1, "", "-toedFile", ""},
        {1, "8.5", "-toedFile", "-toedFile"},
        {1, "7.0.2", "-toedFile", "-codeFile"},
        {1, "7.0.2", "-toedFile t.c", "-codeFile t.c"},
        {1, "9.0", "-toedFile t.c", "-toedFile t.c"},
        {1, "", "-toedFile t.c", "-toedFile t.c"},
        // C: -2008
        {1, "6.0.3", "-2008", "-1997"},
        {1, "6.1", "-2008", "-2002"},
        {1, "8.7.0", "-2008", "-2002"},
        {1, "9.0", "-2008", "-2008"},
        {1, "10.1", "-2008", "-2008"},
        {1, "", "-2008", "-2008"},
        // C: relaxed mode
        {1, "8.7.0", "-relaxedMode", "-relaxedMode"},
        {1, "9.0.3.1", "-relaxedMode", ""},
        {1, "10.1", "-relaxedMode", ""},
        {1, "", "-relaxedMode", ""},
        {1, "8.7.0", "-noRelaxedMode", ""},
        {1, "9.0", "-noRelaxedMode", "-noRelaxedMode"},
        {1, "", "-noRelaxedMode", "-noRelaxedMode"},
        // C++
        {2, "4.3.3", "-toedfile", "-toedfile"},
        {2, "5.0", "-toedfile", ""},
        {2, "", "-toedfile", ""},
        {2, "4.3.3", "-toedFile", "-toedFile"},  // capital F: not the C++ word
        {2, "10.1", "-toedFile", "-toedFile"},
        {2, "4.3.3", "-lean", ""},
        {2, "5.0", "-lean", "-lean"},
        {2, "", "-lean", "-lean"},
        {2, "3.1.2", "-2008", "-1997"},
        {2, "3.1.3", "-2008", "-2002"},
        {2, "4.3.3", "-2008", "-2002"},
        {2, "5.0", "-2008", "-2008"},
        {2, "4.3.3", "-relaxedMode", "-relaxedMode"},
        {2, "5.0", "-relaxedMode", ""},
        {2, "4.3.3", "-noRelaxedMode", ""},
        {2, "5.0", "-noRelaxedMode", "-noRelaxedMode"},
        {2, "4.3.3", "-soedFile", "-soedFile"},  // a C word only
        // Java
        {3, "1.4", "-2008", "-1997"},
        {3, "2.0", "-2008", "-2002"},
        {3, "4.2", "-2008", "-2002"},
        {3, "4.3", "-2008", "-2008"},
        {3, "4.3", "-relaxedMode", "-relaxedMode"},
        {3, "5.0", "-relaxedMode", ""},
        {3, "4.3", "-noRelaxedMode", ""},
        {3, "5.0", "-noRelaxedMode", "-noRelaxedMode"},
        {3, "4.3", "-lean", "-lean"},
        // C#: never -1997
        {4, "1.0", "-2008", "-2002"},
        {4, "2.9", "-2008", "-2002"},
        {4, "3.0", "-2008", "-2008"},
        {4, "2.9", "-relaxedMode", "-relaxedMode"},
        {4, "3.0", "-relaxedMode", ""},
        {4, "2.9", "-noRelaxedMode", ""},
        {4, "3.0", "-noRelaxedMode", "-noRelaxedMode"},
        // The environment alone, the empty option, a type beyond the table
        {0, "", "-noRelaxedMode", "-noRelaxedMode"},
        {0, "", "-relaxedMode", "-relaxedMode"},
        {1, "6.0", "", ""},
        {6, "", "-relaxedMode", "-relaxedMode"},
        {1, "6.0", "-2008x", "-2008x"},
    };
    int serial = 0;
    for (const Case& c : cases) {
        VersionStore versions(ProductType(c.type), c.version, serial++);
        EXPECT_EQ(adaptOptionToProductVersion(c.option, ProductType(c.type), versions.store), QString(c.result))
            << c.type << " " << c.version << " '" << c.option << "'";
    }
}

TEST(OptionAdaptationTest, TypeFiveIsTheActiveProjectsType) {
    VersionStore versions(ProductC, "8.7.0", 100);
    EXPECT_EQ(adaptOptionToProductVersion("-2008", ProductType(5), versions.store), QString("-2008"));
    {
        ActiveProject none(-1);
        EXPECT_EQ(adaptOptionToProductVersion("-relaxedMode", ProductType(5), versions.store), QString("-relaxedMode"));
    }
    {
        ActiveProject c(ProductC);
        EXPECT_EQ(adaptOptionToProductVersion("-2008", ProductType(5), versions.store), QString("-2002"));
        EXPECT_EQ(adaptOptionToProductVersion("-noRelaxedMode", ProductType(5), versions.store), QString());
    }
    {
        ActiveProject java(ProductJava);  // no Java default in the store
        EXPECT_EQ(adaptOptionToProductVersion("-relaxedMode", ProductType(5), versions.store), QString());
    }
    // Without an application the default version is unknown.
    EXPECT_EQ(adaptOptionToProductVersion("-relaxedMode", ProductC), QString());
    EXPECT_EQ(adaptOptionToProductVersion("-2008", ProductC), QString("-2008"));
}

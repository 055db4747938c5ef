// The wizard's stored choices as the INI file of the settings store holds them.
#include <memory>

#include <QSettings>

#include "ide/toolchains/export/export_defaults.h"
#include "ide/toolchains/export/tests/export_test_support.h"
#include "ide/wizards/file_dialogs.h"

namespace {

using exportTest::ExportTest;

class ChoicesTest : public ExportTest {
protected:
    std::unique_ptr<ProjectExportWizard> open(Asn1Project* project, bool sampleMode = false) {
        return std::make_unique<ProjectExportWizard>(nullptr, project, sampleMode);
    }
    // Every key below the group, with its value, as the INI file holds it after a sync.
    QStringList keysIn(const QString& group) {
        store().sync();
        QSettings file(store().fileName(), QSettings::IniFormat);
        file.beginGroup(group);
        QStringList keys;
        for (const QString& key : file.allKeys())
            keys << key + "=" + file.value(key).toString();
        keys.sort();
        return keys;
    }
    static std::string joined(const QStringList& list) { return list.join(" | ").toStdString(); }
};

TEST_F(ChoicesTest, AnEmptyStoreGivesTheCommandFileAndTheFirstConfiguration) {
    Asn1Project* project = loadProject("c", "C.qlproj");
    auto wizard = open(project);
    const Ui::ProjectExportWizard& ui = wizard->form();
    EXPECT_EQ(wizard->currentExportType(), 0);
    EXPECT_TRUE(ui.tptCmdRadioButton->isChecked());
    EXPECT_EQ(wizard->currentConfigurationNumber(), 0);
    EXPECT_EQ(configurationStoredName(wizard->currentConfigurationNumber()), QString("EXE_Static"));
    EXPECT_TRUE(ui.wcfgExeRadioButton->isChecked());
    EXPECT_EQ(ui.wcfgExeComboBox->currentIndex(), 0);
    EXPECT_EQ(ui.outLineEdit->text(), folder + "/c/C.cmd");
    EXPECT_EQ(ui.wcfgExeMainLineEdit->text(), QString("C_main.c"));
    EXPECT_FALSE(ui.wcfgNoAsnCheckBox->isChecked());
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(wizard->configuration(c).includeDirs, QString("$(ProductPath)/include"));
        EXPECT_EQ(wizard->configuration(c).defines, defaultPreprocessorDefines(0, c, ProductC));
        EXPECT_EQ(wizard->configuration(c).libraryDirs, QString("$(ProductPath)/lib"));
        EXPECT_EQ(wizard->configuration(c).libraries, defaultRuntimeLibraries(ProductC, 0, c));
    }
}

TEST_F(ChoicesTest, SavingAtTheDefaultsKeepsOnlyTheLastProjectAndTheType) {
    listVisualStudio({{"VisualStudio/10.0", "/opt/vs2010"}});
    installVersion(ProductCsharp, "5.0", folder + "/cs-install");
    struct Case {
        const char* dir;
        const char* file;
        const char* group;
        const char* radio;  // null: the command file
        const char* type;   // the stored type, null for none
    } const cases[] = {
        {"c", "C.qlproj", "TESSAL_C/Export", nullptr, nullptr},
        {"cpp", "Cpp.qlproj", "TESSAL_CPP/Export", "tptNmakeRadioButton", "Nmake"},
        {"c", "C.qlproj", "TESSAL_C/Export", "tptVcprojRadioButton", "Vcproj2010"},
        {"java", "J.qlproj", "TESSAL_JAVA/Export", nullptr, nullptr},
        {"java", "J.qlproj", "TESSAL_JAVA/Export", "tptShRadioButton", "ShellScript"},
        {"cs", "Cs.qlproj", "TESSAL_CSHARP/Export", nullptr, nullptr},
        {"cs", "Cs.qlproj", "TESSAL_CSHARP/Export", "tptVcprojRadioButton", "Vcproj2010"},
        {"none", "P.qlproj", "PELORIN/Export", nullptr, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " " + (c.type ? c.type : "-"));
        store().clear();
        installVersion(ProductCsharp, "5.0", folder + "/cs-install");
        Asn1Project* project = loadProject(c.dir, c.file, QString("d%1").arg(n++));
        auto wizard = open(project);
        if (c.radio != nullptr)
            wizard->findChild<QRadioButton*>(c.radio)->click();
        wizard->saveExportChoices();
        QStringList expected{"LastProjectIn=" + project->projectFilePath(),
                             "LastProjectOut=" + wizard->form().outLineEdit->text()};
        if (c.type != nullptr)
            expected << QString("Type=") + c.type;
        if (QString(c.dir) == "cs") {
            // The C# page always shows a project name, a location and (without user files) the
            // empty Main(), which its keys do not assume; without a Visual Studio type the
            // framework list holds the form's one entry.
            expected << "Main/Present=true" << "ProjectLocation=" + defaultDialogDirectory(0)
                     << "ProjectName=ConsoleApplication";
            if (c.type == nullptr)
                expected << "FrameworkIndex=0";
        }
        expected.sort();
        EXPECT_EQ(joined(keysIn(c.group)), joined(expected));
    }
}

TEST_F(ChoicesTest, ProjectBAfterAGetsTheTypeConfigurationAndFlagsButNotThePaths) {
    Asn1Project* a = loadProject("c", "C.qlproj", "a");
    {
        auto wizard = open(a);
        Ui::ProjectExportWizard& ui = wizard->form();
        ui.tptNmakeRadioButton->click();
        ui.wcfgDllOneRadioButton->click();
        ui.wcfgDllMainCheckBox->setChecked(true);
        ui.wcfgDllMainLineEdit->setText("dllmain.c");
        ui.vcpsPpLineEdit->setText("A_ONLY");
        Q_EMIT ui.vcpsPpLineEdit->editingFinished();
        ui.wcfgNoAsnCheckBox->setChecked(true);
        ui.outProCheckBox->setChecked(true);
        ui.vcpsTreeRadioButton->setChecked(true);
        ui.outLineEdit->setText(folder + "/out/A.mak");
        wizard->saveExportChoices();
        EXPECT_EQ(joined(keysIn("TESSAL_C/Export")),
                  joined({"Asn1Compile=false", "Config=DL_One", "DL_One/SOED_Macros=A_ONLY",
                          "LastProjectIn=" + a->projectFilePath(), "LastProjectOut=" + folder + "/out/A.mak",
                          "LeavePro=true", "MainFilename=dllmain.c", "TreeProjectStructure=true", "Type=Nmake"}));
    }
    // The same project again gets everything back.
    {
        auto again = open(a);
        EXPECT_EQ(again->form().outLineEdit->text(), folder + "/out/A.mak");
        EXPECT_EQ(again->form().wcfgDllMainLineEdit->text(), QString("dllmain.c"));
        EXPECT_FALSE(again->form().wcfgDllMainCheckBox->isChecked());
    }
    Asn1Project* b = loadProject("c", "C.qlproj", "b");
    auto wizard = open(b);
    const Ui::ProjectExportWizard& ui = wizard->form();
    EXPECT_EQ(wizard->currentExportType(), 1);
    EXPECT_TRUE(ui.tptNmakeRadioButton->isChecked());
    EXPECT_EQ(wizard->currentConfigurationNumber(), 4);
    EXPECT_TRUE(ui.wcfgDllOneRadioButton->isChecked());
    EXPECT_EQ(ui.vcpsPpLineEdit->text(), QString("A_ONLY"));
    EXPECT_TRUE(ui.wcfgNoAsnCheckBox->isChecked());
    EXPECT_TRUE(ui.outProCheckBox->isChecked());
    EXPECT_TRUE(ui.vcpsTreeRadioButton->isChecked());
    EXPECT_EQ(ui.outLineEdit->text(), folder + "/b/makefile");
    EXPECT_EQ(ui.wcfgDllMainLineEdit->text(), QString("C_main.c"));
}

TEST_F(ChoicesTest, StoredNamesMatchInAnyCaseAndUnknownOnesFallBack) {
    listVisualStudio({{"VisualStudio/12.0", "/opt/vs2013"}});
    struct Case {
        const char* type;
        const char* config;
        int exportType;
        int configuration;
    } const cases[] = {
        {"nmake", "dl_dependent", 1, 3},
        {"NMAKE", "lib_static_pic", 1, 6},
        {"vcproj2013", "EXE_DYNAMIC", 8, 2},
        {"Vcproj2010", "EXE_Static", 8, 0},  // not installed: Visual Studio with the version listed
        {"Whatever", "Nothing", 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        store().setValue("TESSAL_C/Export/Type", c.type);
        store().setValue("TESSAL_C/Export/Config", c.config);
        Asn1Project* project = loadProject("c", "C.qlproj", QString("n%1").arg(n++));
        auto wizard = open(project);
        EXPECT_EQ(wizard->currentExportType(), c.exportType);
        EXPECT_EQ(wizard->currentConfigurationNumber(), c.configuration);
    }
    // A C# tool chain at 3.1.0.1 or older reads no Visual Studio type.
    installVersion(ProductCsharp, "3.1.0.1", folder + "/cs-install");
    store().setValue("TESSAL_CSHARP/Export/Type", "Vcproj2013");
    auto wizard = open(loadProject("cs", "Cs.qlproj"));
    EXPECT_EQ(wizard->currentExportType(), 0);
}

TEST_F(ChoicesTest, SampleAndNormalChoicesStayApart) {
    Asn1Project* project = loadProject("c", "C.qlproj");
    {
        auto sample = open(project, true);
        sample->form().wcfgLibRadioButton->click();
        sample->saveExportChoices();
    }
    {
        auto normal = open(project);
        EXPECT_EQ(normal->currentExportType(), 0);
        EXPECT_EQ(normal->currentConfigurationNumber(), 0);
        normal->form().tptNmakeRadioButton->click();
        normal->form().wcfgDllDepRadioButton->click();
        normal->saveExportChoices();
    }
    const QStringList sampleKeys = keysIn("TESSAL_C/ExportSampleCode");
    EXPECT_TRUE(sampleKeys.contains("Config=LIB_Static")) << joined(sampleKeys);
    EXPECT_TRUE(sampleKeys.contains("Type=Nmake")) << joined(sampleKeys);
    EXPECT_FALSE(sampleKeys.join(' ').contains("Asn1Compile"));  // not stored in sample mode
    EXPECT_TRUE(keysIn("TESSAL_C/Export").contains("Config=DL_Dependent"));
    auto sample = open(project, true);
    EXPECT_EQ(sample->currentConfigurationNumber(), 5);
    auto normal = open(project);
    EXPECT_EQ(normal->currentConfigurationNumber(), 3);
}

TEST_F(ChoicesTest, JavaAndCsharpPagesComeBackForTheSameProjectOnly) {
    Asn1Project* java = loadProject("java", "J.qlproj");
    {
        auto wizard = open(java);
        Ui::ProjectExportWizard& ui = wizard->form();
        ui.jcfgCleanCheckBox->setChecked(false);
        ui.jcfgJarNameLineEdit->setText("x.jar");
        ui.jcfgRunCheckBox->setChecked(true);
        wizard->runClassEditor()->setText("Main");
        wizard->saveExportChoices();
        EXPECT_EQ(joined(keysIn("TESSAL_JAVA/Export/ShellScript")),
                  joined({"Clean/Present=false", "Jar/Name=x.jar", "Run/ClassName=Main", "Run/Present=true"}));
    }
    auto same = open(java);
    EXPECT_FALSE(same->form().jcfgCleanCheckBox->isChecked());
    EXPECT_EQ(same->form().jcfgJarNameLineEdit->text(), QString("x.jar"));
    EXPECT_EQ(same->runClassEditor()->text(), QString("Main"));
    auto other = open(loadProject("java", "J.qlproj", "java2"));
    EXPECT_TRUE(other->form().jcfgCleanCheckBox->isChecked());
    EXPECT_TRUE(other->form().jcfgJarNameLineEdit->text().isEmpty());
    EXPECT_FALSE(other->form().jcfgRunCheckBox->isChecked());

    installVersion(ProductCsharp, "5.0", folder + "/cs-install");
    Asn1Project* cs = loadProject("cs", "Cs.qlproj");
    {
        auto wizard = open(cs);
        EXPECT_EQ(wizard->form().cscfgNameLineEdit->text(), QString("ConsoleApplication"));
        EXPECT_TRUE(wizard->form().cscfgExeRadioButton->isChecked());
        wizard->form().cscfgDllRadioButton->click();
        wizard->form().cscfgNameLineEdit->setText("Lib1");
        wizard->saveExportChoices();
    }
    auto csAgain = open(cs);
    EXPECT_TRUE(csAgain->form().cscfgDllRadioButton->isChecked());
    EXPECT_EQ(csAgain->form().cscfgNameLineEdit->text(), QString("Lib1"));
}

}  // namespace

// The values the Java and C# pages give the writers, and the behaviour of the configuration,
// settings, Java and C# pages.
#include <memory>

#include <QDir>
#include <QTest>
#include <QToolButton>

#include "ide/settings/setting.h"
#include "ide/toolchains/export/tests/export_test_support.h"

namespace {

using exportTest::ExportTest;

class PagesTest : public ExportTest {
protected:
    std::unique_ptr<ProjectExportWizard> open(Asn1Project* project, bool sampleMode = false) {
        return std::make_unique<ProjectExportWizard>(nullptr, project, sampleMode);
    }
    Asn1Project* bareProject(const QString& name, int type) {
        projects.push_back(std::make_unique<Asn1Project>(nullptr, folder + "/" + name + ".qlproj", type));
        return projects.back().get();
    }
};

TEST_F(PagesTest, FieldValuesComeFromTheTextOrThePlaceholderQuotedOnRequest) {
    quilletTest::ensureApplication();
    QLineEdit edit;
    struct Case {
        const char* text;
        const char* placeholder;
        bool quote;
        const char* value;
    } const cases[] = {
        {"", "Default: app.jar", false, "app.jar"},
        {"", "Default: my app.jar", true, "\"my app.jar\""},
        {"my app.jar", "", true, "\"my app.jar\""},
        {"my app.jar", "", false, "my app.jar"},
        {"\"my app.jar\"", "", true, "\"my app.jar\""},
        {"'my app.jar'", "", true, "'my app.jar'"},
        {"out/x.txt", "", false, "out/x.txt"},  // native separators: "/" here
    };
    for (const Case& c : cases) {
        edit.setText(c.text);
        edit.setPlaceholderText(c.placeholder);
        EXPECT_EQ(lineEditValue(&edit, c.quote), QDir::toNativeSeparators(c.value)) << c.text << c.placeholder;
    }
}

TEST_F(PagesTest, JavaNamesPackageAndClassPath) {
    Asn1Project* demo = bareProject("Demo", ProductJava);
    auto wizard = open(demo);
    Ui::ProjectExportWizard& ui = wizard->form();
    ui.jcfgJarNameLineEdit->setText("app.jar");
    ui.jcfgManifestGeneratedRadioButton->setChecked(true);
    EXPECT_EQ(wizard->manifestFileName(false), QString("./Demo.manifest"));
    EXPECT_EQ(wizard->manifestFileName(true), QString("\"./Demo.manifest\""));  // quoted without a blank too
    ui.jcfgJarNameLineEdit->setText("out/app.jar");
    EXPECT_EQ(wizard->manifestFileName(false), QString("out/Demo.manifest"));
    ui.jcfgManifestNameLineEdit->setText("own.manifest");
    ui.jcfgManifestUserRadioButton->setChecked(true);
    EXPECT_EQ(wizard->manifestFileName(false), QString("own.manifest"));
    ui.jcfgManifestButtonGroup->setExclusive(false);
    ui.jcfgManifestUserRadioButton->setChecked(false);
    EXPECT_EQ(wizard->manifestFileName(false), QString());

    Asn1Project* java = loadProject("java", "J.qlproj");
    auto javaWizard = open(java);
    EXPECT_EQ(javaWizard->javaPackageDirectory(), QString("spec_two"));
    EXPECT_EQ(javaWizard->javaRuntimeJarName(), QString("vyr.jar"));
    for (const char* name : {"lib/My Lib.jar", "notes.JAR", "other.txt", "b.jar"}) {
        ASSERT_TRUE(exportTest::writeText(folder + "/java/" + name, "x"));
        java->addProjectItem(new UserFile(java, folder + "/java/" + name), true, false);
    }
    QString urls = "vyr.jar";
    javaWizard->appendUserJarPaths(urls, QDir(folder + "/java"), " ", true);
    EXPECT_EQ(urls, QString("vyr.jar b.jar lib/My%20Lib.jar"));  // user files sorted by name
    QString native;
    javaWizard->appendUserJarPaths(native, QDir(folder + "/java"), ";", false);
    EXPECT_EQ(native, QDir::toNativeSeparators(";b.jar;lib/My Lib.jar"));

    // A C project has neither package nor output folder.
    Asn1Project* c = loadProject("c", "C.qlproj");
    auto cWizard = open(c);
    EXPECT_EQ(cWizard->javaPackageDirectory(), QString());
    EXPECT_EQ(cWizard->javaOutputDirectory(), QString());
}

TEST_F(PagesTest, TheRuntimeArchiveFollowsTheCompilerSettings) {
    struct Case {
        QList<QPair<const char*, bool>> settings;
        const char* jar;
    } const cases[] = {
        {{}, "vyr.jar"},
        {{{"jIaapiCheckBox", false}}, "jiaapi.jar"},
        {{{"jCMMicroRadioButton", true}, {"jIaapiCheckBox", true}}, "vyrmicro.jar"},
        {{{"jCMMicroRadioButton", false}, {"jCMLeanRadioButton", true}}, "vyrlean.jar"},
        {{{"jToedRadioButton", true}, {"jCMLeanRadioButton", true}}, "vyrtoed.jar"},
    };
    int n = 0;
    for (const Case& c : cases) {
        Asn1Project* project = bareProject(QString("J%1").arg(n++), ProductJava);
        for (const auto& s : c.settings)
            project->compilerSettings().append(new FlagSetting(s.first, 0, -1, s.second));
        EXPECT_EQ(open(project)->javaRuntimeJarName(), QString(c.jar)) << c.jar;
    }
}

// The time-optimized archive only when the default Java version knows "-toed" (from 6.0);
// an older one falls through to the next choice. No valid default version: nothing is judged.
TEST_F(PagesTest, TheTimeOptimizedArchiveNeedsAVersionThatKnowsTheOption) {
    struct Case {
        const char* version;  // nullptr: no installation
        const char* jar;
    } const cases[] = {
        {nullptr, "vyrtoed.jar"},
        {"5.0", "vyrlean.jar"},
        {"6.0", "vyrtoed.jar"},
        {"6.1", "vyrtoed.jar"},
    };
    int n = 0;
    for (const Case& c : cases) {
        if (c.version != nullptr)
            installVersion(ProductJava, c.version, folder + QString("/java-%1").arg(n));
        Asn1Project* project = bareProject(QString("T%1").arg(n++), ProductJava);
        project->compilerSettings().append(new CheckedLangSetting("jToedRadioButton", "-toed", "", -1, true, false, 0));
        project->compilerSettings().append(new FlagSetting("jCMLeanRadioButton", 0, -1, true));
        ASSERT_EQ(project->compilerSettings().first()->command(), QString("-toed"));
        EXPECT_EQ(open(project)->javaRuntimeJarName(), QString(c.jar)) << (c.version ? c.version : "none");
    }
}

// The run-time flavour: the stored run-time choice first; without one, what a new project of
// the default installed version starts with (C: time-optimized from 9.0; C++: lean before 5.0).
TEST_F(PagesTest, TheEncoderKindFollowsTheRuntimeChoiceOrTheInstalledVersion) {
    struct Case {
        int type;
        const char* version;  // nullptr: no installation
        QList<QPair<const char*, bool>> settings;
        int kind;
    } const cases[] = {
        {ProductC, nullptr, {{"toedRadioButton", true}}, 1},
        {ProductC, nullptr, {{"toedRadioButton", false}, {"ledRadioButton", true}}, 2},
        {ProductC, "10.1", {{"soedRadioButton", true}}, 0},
        {ProductC, "10.1", {}, 1},
        {ProductC, "9.0", {}, 1},
        {ProductC, "8.1", {}, 0},
        {ProductC, nullptr, {}, 0},
        {ProductCpp, nullptr, {{"cppSoedRadioButton", true}}, 0},
        {ProductCpp, nullptr, {{"cppLeanSoedRadioButton", true}}, 2},
        {ProductCpp, "4.4", {{"cppToedRadioButton", true}}, 1},
        {ProductCpp, "4.4", {}, 2},
        {ProductCpp, "5.0", {}, 1},
        {ProductCpp, nullptr, {}, 1},
        {ProductJava, "6.1", {{"toedRadioButton", true}}, 3},
        {ProductCsharp, nullptr, {}, 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        store().clear();
        if (c.version != nullptr)
            installVersion(static_cast<ProductType>(c.type), c.version, folder + QString("/tc-%1").arg(n));
        Asn1Project* project = bareProject(QString("K%1").arg(n++), c.type);
        for (const auto& s : c.settings)
            project->compilerSettings().append(new FlagSetting(s.first, 0, -1, s.second));
        EXPECT_EQ(project->encoderKind(), c.kind) << "case " << n - 1;
        EXPECT_EQ(projectEncoderKind(project), c.kind) << "case " << n - 1;
    }
    EXPECT_EQ(projectEncoderKind(nullptr), 3);
}

TEST_F(PagesTest, CsharpProjectNamesAreChecked) {
    installVersion(ProductCsharp, "5.0", folder + "/cs-install");
    Asn1Project* project = loadProject("cs", "Cs.qlproj");
    auto wizard = open(project);
    Ui::ProjectExportWizard& ui = wizard->form();
    const QString chars = "A Visual Studio C# project name cannot contain any of the following characters: "
                          "\\ / ? : & * \" < > | # %.";
    const QString reserved =
        "A Visual Studio C# project name cannot be one of these reserved names: CON, AUX, PRN, COM1, LPT2.";
    const QString dots = "A Visual Studio C# project name cannot be either of the following names: '.' or '..'.";
    struct Case {
        const char* name;
        QString message;  // empty: accepted
    } const cases[] = {
        {"con", ""},        {"COM2", ""},       {"LPT1", ""},           {"My Project", ""},
        {"CON", reserved},  {"LPT2", reserved}, {"#", chars},           {"a/b", chars},
        {"50%", chars},     {"..", dots},       {".", dots},
        {"", "The Visual Studio C# project name cannot be empty."},
    };
    for (const Case& c : cases) {
        PromptService::clear();
        ui.cscfgNameLineEdit->setText(c.name);
        EXPECT_EQ(wizard->validateCsProjectName(), c.message.isEmpty()) << c.name;
        EXPECT_EQ(askedTexts(), c.message.isEmpty() ? QStringList() : QStringList({c.message})) << c.name;
    }
    // The default names of the two kinds.
    ui.cscfgDllRadioButton->click();
    EXPECT_EQ(ui.cscfgNameLineEdit->text(), QString("ClassLibrary"));
    ui.cscfgNameLineEdit->clear();
    wizard->onCsProjectNameChanged();
    EXPECT_TRUE(ui.cscfgNameLineEdit->text().isEmpty());
    ui.cscfgExeRadioButton->click();
    EXPECT_EQ(ui.cscfgNameLineEdit->text(), QString("ConsoleApplication"));
    ui.cscfgExeRadioButton->setChecked(false);
    ui.cscfgDllRadioButton->setChecked(true);
    wizard->setDefaultCsProjectName(-1);
    EXPECT_EQ(ui.cscfgNameLineEdit->text(), QString("ClassLibrary"));
}

TEST_F(PagesTest, EachConfigurationKeepsItsTexts) {
    Asn1Project* project = loadProject("c", "C.qlproj");
    auto wizard = open(project);
    Ui::ProjectExportWizard& ui = wizard->form();
    ui.tptNmakeRadioButton->click();
    EXPECT_EQ(ui.vcpsPpLineEdit->text(), QString("_CRT_SECURE_NO_DEPRECATE"));
    EXPECT_EQ(ui.vcpsLibLineEdit->text(), QString("soeddefa.lib;vyriphlp.lib"));
    ui.vcpsPpLineEdit->setText("MINE");
    ui.vcpsLibLineEdit->setText("my.lib");
    ui.wcfgDllOneRadioButton->click();
    EXPECT_EQ(wizard->currentConfigurationNumber(), 4);
    EXPECT_EQ(ui.vcpsPpLineEdit->text(), QString("ONE_DLL;_CRT_SECURE_NO_DEPRECATE"));
    EXPECT_EQ(ui.vcpsLibLineEdit->text(), QString("soeddemd.lib;vyriphlp.lib"));
    EXPECT_TRUE(ui.wcfgDllMainCheckBox->isEnabled());
    EXPECT_FALSE(ui.wcfgExeComboBox->isEnabled());
    ui.wcfgExeRadioButton->click();
    EXPECT_EQ(ui.vcpsPpLineEdit->text(), QString("MINE"));
    EXPECT_EQ(ui.vcpsLibLineEdit->text(), QString("my.lib"));
    ui.wcfgExeComboBox->setCurrentIndex(2);
    EXPECT_EQ(wizard->currentConfigurationNumber(), 2);
    ui.wcfgExeComboBox->setCurrentIndex(0);
    EXPECT_EQ(ui.vcpsPpLineEdit->text(), QString("MINE"));
    ui.vcpsResetPushButton->click();
    EXPECT_EQ(ui.vcpsPpLineEdit->text(), QString("_CRT_SECURE_NO_DEPRECATE"));
    EXPECT_EQ(ui.vcpsIncDirLineEdit->text(), QString("$(ProductPath)/include"));
    EXPECT_EQ(ui.vcpsLibDirLineEdit->text(), QString("$(ProductPath)/lib"));
    EXPECT_EQ(ui.vcpsLibLineEdit->text(), QString("soeddefa.lib;vyriphlp.lib"));

    // The main-file name: cleared check box, the name kept; an empty name changes nothing.
    ui.wcfgExeMainCheckBox->setChecked(true);
    EXPECT_TRUE(ui.wcfgExeMainLineEdit->isEnabled());
    EXPECT_EQ(wizard->getMainFileValue(), QString("C_main.c"));
    wizard->setMainFileValue("stub.c");
    EXPECT_FALSE(ui.wcfgExeMainCheckBox->isChecked());
    EXPECT_EQ(ui.wcfgExeMainLineEdit->text(), QString("stub.c"));
    EXPECT_EQ(wizard->getMainFileValue(), QString());
    wizard->setMainFileValue(QString());
    EXPECT_EQ(ui.wcfgExeMainLineEdit->text(), QString("stub.c"));
}

TEST_F(PagesTest, ALeanCProjectKeepsItsSoedChoiceAndTogglesTheFullSoedDefinition) {
    Asn1Project* project = loadProject("c", "C.qlproj");
    project->compilerSettings().append(new FlagSetting("ledRadioButton", 0, -1, true));
    auto wizard = open(project);
    Ui::ProjectExportWizard& ui = wizard->form();
    ASSERT_TRUE(wizard->isLeanRuntime());
    EXPECT_FALSE(ui.wcfgExeSoedLibCheckBox->isHidden());
    EXPECT_FALSE(ui.wcfgExeSoedLibCheckBox->isChecked());
    ui.tptNmakeRadioButton->click();
    EXPECT_EQ(ui.vcpsLibLineEdit->text(), QString("asn1lean.lib;vyriphlp.lib"));  // LED records

    ui.wcfgExeSoedLibCheckBox->setChecked(true);
    EXPECT_EQ(ui.vcpsPpLineEdit->text(), QString("_CRT_SECURE_NO_DEPRECATE;VYR_USE_FULL_SOED_ONLY"));
    EXPECT_EQ(ui.vcpsLibLineEdit->text(), QString("soeddefa.lib;vyriphlp.lib"));
    ui.wcfgDllOneRadioButton->click();
    EXPECT_TRUE(ui.wcfgDllSoedLibCheckBox->isChecked());  // the choice carries over
    EXPECT_EQ(ui.vcpsPpLineEdit->text(), QString("ONE_DLL;_CRT_SECURE_NO_DEPRECATE;VYR_USE_FULL_SOED_ONLY"));
    EXPECT_EQ(ui.vcpsLibLineEdit->text(), QString("soeddemd.lib;vyriphlp.lib"));
    ui.wcfgDllSoedLibCheckBox->setChecked(false);
    EXPECT_EQ(ui.vcpsPpLineEdit->text(), QString("ONE_DLL;_CRT_SECURE_NO_DEPRECATE"));
    EXPECT_EQ(ui.vcpsLibLineEdit->text(), QString("asn1lemd.lib;vyriphlp.lib"));
    ui.wcfgExeRadioButton->click();
    EXPECT_FALSE(ui.wcfgExeSoedLibCheckBox->isChecked());
    EXPECT_EQ(ui.vcpsPpLineEdit->text(), QString("_CRT_SECURE_NO_DEPRECATE"));
    EXPECT_EQ(ui.vcpsLibLineEdit->text(), QString("asn1lean.lib;vyriphlp.lib"));
}

TEST_F(PagesTest, TheJavaPageFollowsItsStepsAndWritesTheNote) {
    Asn1Project* project = bareProject("Demo", ProductJava);
    auto wizard = open(project);
    Ui::ProjectExportWizard& ui = wizard->form();
    ui.outLineEdit->setText("/exp/Demo.bat");
    ui.jcfgManifestGroupBox->setChecked(true);
    EXPECT_TRUE(ui.jcfgManifestGeneratedRadioButton->isChecked());  // chosen when neither is
    EXPECT_EQ(ui.jcfgJarNameLineEdit->placeholderText(), QString("Default: /exp/Demo.jar"));
    EXPECT_EQ(ui.jcfgRunOutLineEdit->placeholderText(), QString("Default: /exp/Demo.out"));
    EXPECT_EQ(wizard->jarFileName(false), QDir::toNativeSeparators("/exp/Demo.jar"));
    ui.jcfgRunCheckBox->setChecked(true);
    wizard->runClassEditor()->setText("Main");
    wizard->updateOutputNote();
    EXPECT_EQ(ui.outNoteLabel->text(), QString("Note: the manifest, the jar archive and program output file will be "
                                               "created in the project export directory"));
    ui.jcfgJarNameLineEdit->setText("/exp/app.jar");
    ui.jcfgRunOutLineEdit->setText("/exp/run.out");
    wizard->updateOutputNote();
    EXPECT_EQ(ui.outNoteLabel->text(), QString("Note: the manifest file will be created in the project export "
                                               "directory"));
    ui.jcfgManifestNameLineEdit->setText("x.manifest");
    wizard->updateOutputNote();
    EXPECT_EQ(ui.outNoteLabel->text(), QString());

    ui.jcfgJavacCheckBox->setChecked(false);
    EXPECT_FALSE(ui.jcfgJarCheckBox->isEnabled());
    EXPECT_FALSE(ui.jcfgManifestGroupBox->isEnabled());
    EXPECT_FALSE(ui.jcfgRunOutLineEdit->isEnabled());
    ui.jcfgJavacCheckBox->setChecked(true);
    EXPECT_TRUE(ui.jcfgRunOutLineEdit->isEnabled());

    // The generated class path follows the archive until the user types one.
    ui.jcfgManifestGeneratedRadioButton->setChecked(true);
    const QString generated = ui.jcfgManifestGeneratedClassPathLineEdit->text();
    EXPECT_TRUE(generated.endsWith("lib/vyr.jar")) << generated.toStdString();
    ui.jcfgManifestGeneratedClassPathLineEdit->setText("mine.jar");
    ui.jcfgJarNameLineEdit->setText("/other/app.jar");
    wizard->updateManifestClassPath();
    EXPECT_EQ(ui.jcfgManifestGeneratedClassPathLineEdit->text(), QString("mine.jar"));
}

}  // namespace

namespace {

TEST_F(PagesTest, TheFileChoosersStartAtTheFieldsAndFillThem) {
    Asn1Project* java = bareProject("Demo", ProductJava);
    auto wizard = open(java);
    Ui::ProjectExportWizard& ui = wizard->form();
    ui.outLineEdit->setText(folder + "/exp/Demo.bat");
    wizard->onProjectJavaConfigChanged();
    ui.jcfgManifestNameLineEdit->setText(folder + "/own.manifest");
    ui.jcfgManifestGroupBox->setChecked(true);
    ui.jcfgManifestUserRadioButton->setChecked(true);
    ui.jcfgRunCheckBox->setChecked(true);
    struct Case {
        QToolButton* button;
        QLineEdit* field;
        const char* caption;
        QString filter;
        QString start;
    } const cases[] = {
        {ui.jcfgJarNameToolButton, ui.jcfgJarNameLineEdit, "Select JAR File Name...", "JAR files (*.jar);;All files (*)",
         folder + "/exp/Demo.jar"},
        {ui.jcfgManifestNameToolButton, ui.jcfgManifestNameLineEdit, "Select Manifest File Name...",
         "Manifest files (*.manifest);;All files (*)", folder + "/own.manifest"},
        {ui.jcfgRunOutToolButton, ui.jcfgRunOutLineEdit, "Select Output File Name...",
         "Output files (*.out);;All files (*)", folder + "/exp/Demo.out"},
        {ui.outToolButton, ui.outLineEdit, "Select Exported Project Name...", "Batch files (*.bat);;All files (*)",
         folder + "/exp/Demo.bat"},
    };
    ui.tptShRadioButton->click();
    ui.outLineEdit->setText(folder + "/exp/Demo.bat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const QString before = c.field->text();
        PromptService::clear();
        c.button->click();  // cancelled: nothing changes
        ASSERT_EQ(PromptService::asked().size(), 1);
        const PromptRecord asked = PromptService::asked()[0];
        EXPECT_EQ(asked.kind, PromptRecord::SaveFile);
        EXPECT_EQ(asked.title, QString(c.caption));
        EXPECT_EQ(asked.filter, c.filter);
        EXPECT_EQ(asked.directory, c.start);
        EXPECT_EQ(c.field->text(), before);
        PromptService::clear();
        PromptService::queueAnswer(folder + "/chosen.x");
        c.button->click();
        EXPECT_EQ(c.field->text(), folder + "/chosen.x");
    }

    Asn1Project* c = loadProject("c", "C.qlproj");
    auto cWizard = open(c);
    PromptService::clear();
    EXPECT_FALSE(cWizard->form().wcfgExeMainToolButton->isEnabled());  // until the stub is wanted
    cWizard->form().wcfgExeMainCheckBox->setChecked(true);
    cWizard->form().wcfgExeMainToolButton->click();
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked()[0].title, QString("Select main() File Name..."));
    EXPECT_EQ(PromptService::asked()[0].filter, QString("C files (*.c);;All files (*)"));
    EXPECT_EQ(PromptService::asked()[0].directory, QString("C_main.c"));
}

}  // namespace

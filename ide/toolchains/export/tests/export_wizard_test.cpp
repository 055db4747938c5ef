// The wizard driven as a user drives it: the export types offered per tool chain, the page order
// and titles, the remembered output paths, the sample-code mode and the Java page's checks.
#include <memory>

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include "ide/toolchains/export/tests/export_test_support.h"

namespace {

using exportTest::ExportTest;

class WizardTest : public ExportTest {
protected:
    std::unique_ptr<ProjectExportWizard> open(Asn1Project* project, bool sampleMode = false) {
        auto wizard = std::make_unique<ProjectExportWizard>(nullptr, project, sampleMode);
        wizard->show();
        return wizard;
    }

    // The ids and window titles of the pages that Next walks through from page 0.
    static QStringList walk(ProjectExportWizard& wizard) {
        QStringList steps;
        wizard.restart();
        for (int guard = 0; guard < 8; ++guard) {
            steps << QStringLiteral("%1 %2").arg(wizard.currentId()).arg(wizard.windowTitle());
            if (wizard.nextId() == -1)
                break;
            wizard.next();
        }
        return steps;
    }

    static void finish(ProjectExportWizard& wizard) { wizard.button(QWizard::FinishButton)->click(); }
};

TEST_F(WizardTest, ANoToolChainProjectOffersTheCommandFileOnlyAndExportsItFromPageZero) {
    Asn1Project* project = loadProject("none", "P.qlproj");
    auto wizard = open(project);
    const Ui::ProjectExportWizard& ui = wizard->form();
    EXPECT_TRUE(ui.tptCmdRadioButton->isHidden());
    EXPECT_FALSE(ui.tptCmdLabel->isHidden());
    EXPECT_EQ(ui.tptCmdLabel->text(), QString("Pelorin Compiler command line file (.cmd)"));
    for (QWidget* other : {static_cast<QWidget*>(ui.tptNmakeRadioButton), static_cast<QWidget*>(ui.tptGmakeRadioButton),
                           static_cast<QWidget*>(ui.tptShRadioButton), static_cast<QWidget*>(ui.tptVcprojRadioButton),
                           static_cast<QWidget*>(ui.tptVcprojComboBox)})
        EXPECT_TRUE(other->isHidden()) << other->objectName().toStdString();
    EXPECT_EQ(wizard->currentExportType(), 0);
    EXPECT_EQ(wizard->windowTitle(), QString("Project Export Wizard - Step 1"));
    const QString expected = folder + "/none/P.cmd";
    EXPECT_EQ(ui.outLineEdit->text(), expected);

    finish(*wizard);
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(expected));
    EXPECT_EQ(services.lines, QStringList({QString("INFO Exported to the Pelorin command file '%1'.").arg(expected)}));
    EXPECT_TRUE(PromptService::asked().isEmpty());
}

TEST_F(WizardTest, ACsharpProjectBehavesAsNoToolChainUpToVersion3101) {
    struct Case {
        const char* version;
        bool choice;
    } const cases[] = {{"", false}, {"3.1.0.1", false}, {"3.1.0", false}, {"3.1.0.2", true}, {"4.0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        if (*c.version != '\0')
            installVersion(ProductCsharp, c.version, folder + "/cs-install");
        Asn1Project* project = loadProject("cs", "Cs.qlproj", QString("cs-") + c.version);
        auto wizard = open(project);
        const Ui::ProjectExportWizard& ui = wizard->form();
        EXPECT_EQ(ui.tptCmdLabel->isHidden(), c.choice);
        EXPECT_EQ(ui.tptCmdRadioButton->isHidden(), !c.choice);
        EXPECT_EQ(ui.tptVcprojRadioButton->isHidden(), !c.choice);
        EXPECT_TRUE(ui.tptNmakeRadioButton->isHidden());
        if (c.choice) {
            EXPECT_EQ(ui.tptVcprojRadioButton->text(), QString("Microsoft Visual Studio project file (.csproj) for:"));
            EXPECT_EQ(ui.tptCmdRadioButton->text(), QString("Tessal C# Compiler command line file (.cmd)"));
        } else {
            EXPECT_EQ(ui.tptCmdLabel->text(), QString("Tessal C# Compiler command line file (.cmd)"));
        }
    }
}

TEST_F(WizardTest, APlatformOtherThanWindowsDisablesNmakeAndVisualStudioAndWarns) {
    listVisualStudio({{"VisualStudio/10.0", "/opt/vs2010/VC"}});
    struct Case {
        const char* platform;
        bool enabled;
    } const cases[] = {{"", true}, {"MS Windows XP", true}, {"Windows X64", true}, {"Linux x86-64", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        Asn1Project* project = loadProject("c", "C.qlproj", QString("c%1").arg(n++));
        project->setPlatformName(c.platform);
        auto wizard = open(project);
        const Ui::ProjectExportWizard& ui = wizard->form();
        EXPECT_EQ(ui.tptNmakeRadioButton->isEnabled(), c.enabled);
        EXPECT_EQ(ui.tptVcprojRadioButton->isEnabled(), c.enabled);
        EXPECT_TRUE(ui.tptCmdRadioButton->isEnabled());
        EXPECT_TRUE(ui.tptCmdRadioButton->isChecked());
        EXPECT_EQ(ui.warningLabel->isVisible(), !c.enabled);
    }
}

TEST_F(WizardTest, VisualStudioListsOnlyInstalledVersionsAndIsDisabledWithoutOne) {
    Asn1Project* none = loadProject("c", "C.qlproj", "plain");
    auto without = open(none);
    EXPECT_FALSE(without->form().tptVcprojRadioButton->isEnabled());
    EXPECT_FALSE(without->form().tptVcprojComboBox->isEnabled());
    EXPECT_EQ(without->form().tptVcprojComboBox->count(), 0);

    listVisualStudio({{"VisualStudio/8.0", "/opt/vs2005"}, {"VCExpress/11.0", "/opt/vc2012"}});
    for (const char* dir : {"c", "cs"}) {
        SCOPED_TRACE(dir);
        installVersion(ProductCsharp, "5.0", folder + "/cs-install");
        Asn1Project* project = loadProject(dir, QString(dir) == "c" ? "C.qlproj" : "Cs.qlproj", QString("vs-") + dir);
        auto wizard = open(project);
        QComboBox* combo = wizard->form().tptVcprojComboBox;
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << QString("%1=%2@%3")
                         .arg(combo->itemText(i))
                         .arg(combo->itemData(i, Qt::UserRole).toInt())
                         .arg(combo->itemData(i, Qt::UserRole + 1).toString());
        // C# never offers Visual Studio 2005.
        const QStringList expected =
            QString(dir) == "c" ? QStringList({"Visual Studio 2005=4@/opt/vs2005", "Visual Studio 2012=7@/opt/vc2012"})
                                : QStringList({"Visual Studio 2012=7@/opt/vc2012"});
        EXPECT_EQ(items.join(", ").toStdString(), expected.join(", ").toStdString());
        EXPECT_TRUE(wizard->form().tptVcprojRadioButton->isEnabled());
    }
}

TEST_F(WizardTest, PageSequencesAndTheirTitles) {
    listVisualStudio({{"VisualStudio/10.0", "/opt/vs2010"}});
    installVersion(ProductCsharp, "5.0", folder + "/cs-install");
    const QString t = "Project Export Wizard";
    struct Case {
        const char* dir;
        const char* file;
        const char* radio;  // the export type's radio button
        QStringList steps;
    } const cases[] = {
        {"c", "C.qlproj", "tptCmdRadioButton", {"0 " + t + " - Step 1", "6 " + t + " - Step 2 of 2"}},
        {"java", "J.qlproj", "tptShRadioButton",
         {"0 " + t + " - Step 1", "3 " + t + " - Step 2 of 3", "6 " + t + " - Step 3 of 3"}},
        {"c", "C.qlproj", "tptNmakeRadioButton",
         {"0 " + t + " - Step 1", "1 " + t + " - Step 2 of 4", "4 " + t + " - Step 3 of 4", "6 " + t + " - Step 4 of 4"}},
        {"cpp", "Cpp.qlproj", "tptVcprojRadioButton",
         {"0 " + t + " - Step 1", "1 " + t + " - Step 2 of 4", "4 " + t + " - Step 3 of 4", "6 " + t + " - Step 4 of 4"}},
        {"cs", "Cs.qlproj", "tptVcprojRadioButton", {"0 " + t + " - Step 1", "5 " + t + " - Step 2 of 2"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        Asn1Project* project = loadProject(c.dir, c.file, QString("seq%1").arg(n++));
        auto wizard = open(project);
        QRadioButton* radio = wizard->findChild<QRadioButton*>(c.radio);
        ASSERT_NE(radio, nullptr);
        radio->click();
        EXPECT_EQ(walk(*wizard).join(" | ").toStdString(), c.steps.join(" | ").toStdString());
        // The qmake option shows on the output page of the four-step exports only.
        if (wizard->currentId() == 6) {
            EXPECT_EQ(!wizard->form().outProCheckBox->isHidden(), c.steps.size() == 4);
        }
    }
}

TEST_F(WizardTest, TheSettingsPageOfAMakefileLeavesOutTheProjectStructureAndALibraryTheLibraryFields) {
    listVisualStudio({{"VisualStudio/10.0", "/opt/vs2010"}});
    Asn1Project* project = loadProject("c", "C.qlproj");
    auto wizard = open(project);
    const Ui::ProjectExportWizard& ui = wizard->form();
    ui.tptNmakeRadioButton->click();
    ui.wcfgLibRadioButton->click();
    wizard->next();
    wizard->next();
    ASSERT_EQ(wizard->currentId(), 4);
    EXPECT_EQ(ui.vcprojSettingsWizardPage->subTitle(),
              QString("Specify any additional directories, preprocessor definitions, and libraries. In most cases, "
                      "defaults should suffice."));
    EXPECT_TRUE(ui.vcpsProjStructGroupBox->isHidden());
    EXPECT_FALSE(ui.vcpsLibLineEdit->isEnabled());
    EXPECT_FALSE(ui.vcpsLibDirLabel->isEnabled());
    EXPECT_TRUE(ui.vcpsIncDirLineEdit->isEnabled());

    wizard->restart();
    ui.tptVcprojRadioButton->click();
    ui.wcfgExeRadioButton->click();
    wizard->next();
    wizard->next();
    EXPECT_TRUE(ui.vcprojSettingsWizardPage->subTitle().startsWith("Specify the Visual Studio project structure, and"));
    EXPECT_FALSE(ui.vcpsProjStructGroupBox->isHidden());
    EXPECT_TRUE(ui.vcpsLibLineEdit->isEnabled());
}

TEST_F(WizardTest, EachTypeKeepsItsOutputPath) {
    listVisualStudio({{"VisualStudio/8.0", "/opt/vs2005"}, {"VisualStudio/10.0", "/opt/vs2010"},
                      {"VisualStudio/12.0", "/opt/vs2013"}});
    Asn1Project* project = loadProject("c", "C.qlproj");
    auto wizard = open(project);
    const Ui::ProjectExportWizard& ui = wizard->form();
    const QString base = folder + "/c/";
    EXPECT_EQ(ui.outLineEdit->text(), base + "C.cmd");
    ui.outLineEdit->setText("/x/typed.cmd");
    ui.tptNmakeRadioButton->click();
    EXPECT_EQ(ui.outLineEdit->text(), base + "makefile");
    ui.outLineEdit->setText("/x/typed.mak");
    ui.tptVcprojRadioButton->click();  // Visual Studio 2005, the first listed
    EXPECT_EQ(wizard->currentExportType(), 4);
    EXPECT_EQ(ui.outLineEdit->text(), base + "C.vcproj");
    ui.outLineEdit->setText("/x/typed.vcproj");
    ui.tptVcprojComboBox->setCurrentIndex(1);  // 2010
    EXPECT_EQ(wizard->currentExportType(), 6);
    EXPECT_EQ(ui.outLineEdit->text(), base + "C.vcxproj");
    ui.outLineEdit->setText("/x/typed.vcxproj");
    ui.tptVcprojComboBox->setCurrentIndex(2);  // 2013 shares the path of 2010
    EXPECT_EQ(wizard->currentExportType(), 8);
    EXPECT_EQ(ui.outLineEdit->text(), QString("/x/typed.vcxproj"));
    ui.tptVcprojComboBox->setCurrentIndex(0);
    EXPECT_EQ(ui.outLineEdit->text(), QString("/x/typed.vcproj"));
    ui.tptCmdRadioButton->click();
    EXPECT_EQ(ui.outLineEdit->text(), QString("/x/typed.cmd"));
    ui.tptNmakeRadioButton->click();
    EXPECT_EQ(ui.outLineEdit->text(), QString("/x/typed.mak"));
    // The check-box texts follow the target: a makefile or a project file.
    EXPECT_EQ(ui.wcfgExeMainCheckBox->text(),
              QString("Generate a file with an empty main() function and add it to the makefile"));
    ui.tptVcprojRadioButton->click();
    EXPECT_EQ(ui.wcfgExeMainCheckBox->text(),
              QString("Generate a file with an empty main() function and add it to the project file"));
    EXPECT_TRUE(ui.tptHintLabel->text().contains("Microsoft Visual Studio 2005 Project File"));
}

TEST_F(WizardTest, SampleModeRetitlesDisablesTheCommandFileAndHidesTheMarkedWidgets) {
    Asn1Project* project = loadProject("c", "C.qlproj");
    auto wizard = open(project, true);
    const Ui::ProjectExportWizard& ui = wizard->form();
    EXPECT_EQ(wizard->windowTitle(), QString("Project Sample Code Export Wizard - Step 1"));
    EXPECT_FALSE(ui.tptCmdRadioButton->isEnabled());
    EXPECT_FALSE(ui.tptCmdPixmapLabel->isEnabled());
    EXPECT_TRUE(ui.tptNmakeRadioButton->isChecked());
    EXPECT_EQ(wizard->currentExportType(), 1);
    for (QWidget* marked : {static_cast<QWidget*>(ui.wcfgExeMainCheckBox), static_cast<QWidget*>(ui.wcfgExeMainLineEdit),
                            static_cast<QWidget*>(ui.wcfgDllMainToolButton), static_cast<QWidget*>(ui.wcfgNoAsnCheckBox)})
        EXPECT_TRUE(marked->isHidden()) << marked->objectName().toStdString();
    EXPECT_TRUE(ui.wcfgNoAsnCheckBox->isChecked());
    EXPECT_FALSE(ui.wcfgExeRadioButton->isHidden());
    EXPECT_TRUE(ui.wcfgExeMainLineEdit->text().isEmpty());  // no stub name outside project mode
    // The logo carries the S mark.
    const QImage logo = ui.targetProjectTypeWizardPage->pixmap(QWizard::LogoPixmap).toImage();
    EXPECT_FALSE(logo.isNull());
    EXPECT_EQ(logo, ProjectExportWizard::pagePixmap(true).toImage());
    EXPECT_NE(logo, ProjectExportWizard::pagePixmap(false).toImage());
    wizard->next();
    EXPECT_EQ(wizard->windowTitle(), QString("Project Sample Code Export Wizard - Step 2 of 4"));

    Asn1Project* java = loadProject("java", "J.qlproj");
    auto javaWizard = open(java, true);
    EXPECT_TRUE(javaWizard->form().jcfgAsn1CheckBox->isHidden());
    EXPECT_TRUE(javaWizard->form().jcfgCleanCheckBox->isHidden());
    EXPECT_TRUE(javaWizard->form().tptShRadioButton->isChecked());
    EXPECT_EQ(javaWizard->currentExportType(), 3);
}

TEST_F(WizardTest, TheJavaPageRefusesAnEmptyManifestNameAlsoOnFinishFromPageZero) {
    Asn1Project* project = loadProject("java", "J.qlproj");
    auto wizard = open(project);
    const Ui::ProjectExportWizard& ui = wizard->form();
    EXPECT_EQ(ui.tptShRadioButton->text(), QString("Batch file that will build the Java application"));
    EXPECT_EQ(ui.jcfgIntroLabel->text(), QString("The generated batch file should include the following steps:"));
    EXPECT_EQ(ui.javaConfigPage->subTitle(), QString("Select tasks for the generated batch file."));
    ui.jcfgManifestGroupBox->setChecked(true);
    ui.jcfgManifestUserRadioButton->setChecked(true);
    ui.jcfgManifestNameLineEdit->clear();
    const QString message = "The manifest \"File name:\" field cannot be empty.";

    // Finish on page 0 with the command file chosen runs the Java checks too.
    ASSERT_TRUE(ui.tptCmdRadioButton->isChecked());
    finish(*wizard);
    EXPECT_EQ(askedTexts(), QStringList({message}));
    EXPECT_EQ(PromptService::asked().value(0).title, QString("Project Export Wizard"));
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_FALSE(QFileInfo::exists(folder + "/java/J.cmd"));

    PromptService::clear();
    ui.tptShRadioButton->click();
    wizard->next();
    ASSERT_EQ(wizard->currentId(), 3);
    wizard->next();
    EXPECT_EQ(wizard->currentId(), 3);
    EXPECT_EQ(askedTexts(), QStringList({message}));

    PromptService::clear();
    ui.jcfgManifestNameLineEdit->setText(folder + "/missing.manifest");
    wizard->next();
    EXPECT_EQ(askedTexts(), QStringList({QString("The '%1' manifest file does not exist.").arg(folder + "/missing.manifest")}));

    PromptService::clear();
    ui.jcfgManifestGroupBox->setChecked(false);
    ui.jcfgRunCheckBox->setChecked(true);
    wizard->runClassEditor()->clear();
    wizard->next();
    EXPECT_EQ(askedTexts(), QStringList({"The \"Name of class or .jar to execute\" field cannot be empty."}));
    wizard->runClassEditor()->setText("Main");
    wizard->next();
    EXPECT_EQ(wizard->currentId(), 6);
}

}  // namespace

namespace {

TEST_F(WizardTest, ClosingTheWizardWithTheFocusInAFieldIsSafe) {
    installVersion(ProductCsharp, "5.0", folder + "/cs-install");
    listVisualStudio({{"VisualStudio/10.0", "/opt/vs2010"}});
    Asn1Project* project = loadProject("cs", "Cs.qlproj");
    auto wizard = open(project);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    QApplication::setActiveWindow(wizard.get());
    wizard->form().tptVcprojRadioButton->click();
    wizard->next();
    ASSERT_EQ(wizard->currentId(), 5);
    wizard->form().cscfgNameLineEdit->setFocus();
    QTest::qWait(20);
    ASSERT_TRUE(wizard->form().cscfgNameLineEdit->hasFocus());
    // The field's focus-out on the dialog's hiding comes after the wizard's own members are gone.
    QPointer<QLineEdit> field = wizard->form().cscfgNameLineEdit;
    wizard.reset();
    EXPECT_TRUE(field.isNull());
}

}  // namespace

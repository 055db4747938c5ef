// The static form of the export wizard, as the wizard finds it right after building it.
#include <memory>

#include <QWizard>
#include <gtest/gtest.h>

#include "ide/app/testing/test_support.h"
#include "ide/toolchains/export/project_export_wizard_form.h"

namespace {

struct FormTest : ::testing::Test {
    void SetUp() override {
        quilletTest::ensureApplication();
        wizard = std::make_unique<QWizard>();
        form.setupUi(wizard.get());
    }
    std::unique_ptr<QWizard> wizard;
    Ui::ProjectExportWizard form;
};

TEST_F(FormTest, SevenPagesWithTheirNamesTitlesSubtitlesAndHelpTopics) {
    struct Page {
        int id;
        const char* name;
        const char* title;
        const char* subTitle;
        const char* help;
    } const pages[] = {
        {0, "targetProjectTypeWizardPage", "Target Project Type", "Select the type of project to create.",
         "Dialogs.html#Project_Export_Wizard_Type"},
        {1, "winConfigWizardPage", "Configuration", "Select the type of application to build.",
         "Dialogs.html#Project_Export_Wizard_ConfigWU"},
        {2, "unixConfigWizardPage", "Configuration", "Select the type of application to build.",
         "Dialogs.html#Project_Export_Wizard_ConfigWU"},
        {3, "javaConfigPage", "Configuration", "Select tasks for the generated shell script.",
         "Dialogs.html#Project_Export_Wizard_ConfigJ"},
        {4, "vcprojSettingsWizardPage", "Project Settings",
         "Specify the Visual Studio project structure, and any additional directories, preprocessor definitions, "
         "and libraries. In most cases, defaults should suffice.",
         "Dialogs.html#Project_Export_Wizard_Settings"},
        {5, "csConfigPage", "Configuration", "Select the type and properties of the new Visual Studio C# project.",
         "Dialogs.html#Project_Export_Wizard_ConfigCS"},
        {6, "outputWizardPage", "Exported File Name", "Enter the name of the new project file.",
         "Dialogs.html#Project_Export_Wizard_Out"},
    };
    EXPECT_EQ(wizard->pageIds(), QList<int>({0, 1, 2, 3, 4, 5, 6}));
    for (const Page& p : pages) {
        QWizardPage* page = wizard->page(p.id);
        ASSERT_NE(page, nullptr) << p.id;
        EXPECT_EQ(page->objectName(), QString(p.name));
        EXPECT_EQ(page->title(), QString(p.title));
        EXPECT_EQ(page->subTitle(), QString(p.subTitle));
        EXPECT_EQ(page->property("HelpUrl").toString(), QString(p.help));
    }
    EXPECT_EQ(wizard->objectName(), QString("ProjectExportWizard"));
    EXPECT_EQ(wizard->windowTitle(), QString("Project Export"));
    EXPECT_EQ(wizard->size(), QSize(658, 606));
    EXPECT_EQ(wizard->minimumSize(), QSize(540, 390));
    EXPECT_EQ(wizard->wizardStyle(), QWizard::ModernStyle);
    EXPECT_EQ(wizard->options(), QWizard::NoBackButtonOnStartPage | QWizard::HaveNextButtonOnLastPage |
                                    QWizard::HaveFinishButtonOnEarlyPages | QWizard::HaveHelpButton |
                                    QWizard::HelpButtonOnRight);
}

TEST(FormNameTest, AWizardThatHasANameKeepsIt) {
    quilletTest::ensureApplication();
    QWizard wizard;
    wizard.setObjectName("mine");
    Ui::ProjectExportWizard form;
    form.setupUi(&wizard);
    EXPECT_EQ(wizard.objectName(), QString("mine"));
}

TEST_F(FormTest, FixedComboItemsInTheirOrder) {
    struct Combo {
        QComboBox* combo;
        QStringList items;
    } const combos[] = {
        {form.tptVcprojComboBox,
         {"Visual Studio 2005", "Visual Studio 2008", "Visual Studio 2010", "Visual Studio 2012",
          "Visual Studio 2013"}},
        {form.wcfgExeComboBox,
         {"Static /MT Vyr ASN.1 runtime libraries", "Static /MD Vyr ASN.1 runtime libraries",
          "Vyr ASN.1 runtime DLLs"}},
        {form.wcfgLibComboBox, {"Static /MT Vyr ASN.1 runtime libraries", "Static /MD Vyr ASN.1 runtime libraries"}},
        {form.ucfgExeComboBox,
         {"Static Vyr ASN.1 runtime libraries (.a)", "Static Vyr ASN.1 runtime libraries (.sa)",
          "Shared Vyr ASN.1 runtime libraries (.so)"}},
        {form.ucfgLibComboBox, {"Static Vyr ASN.1 runtime libraries (.a)", "Static Vyr ASN.1 runtime libraries (.sa)"}},
        {form.cscfgFrameworkComboBox, {".NET Framework 4.5.1"}},
    };
    for (const Combo& c : combos) {
        QStringList items;
        for (int i = 0; i < c.combo->count(); ++i)
            items << c.combo->itemText(i);
        EXPECT_EQ(items, c.items) << c.combo->objectName().toStdString();
        EXPECT_EQ(c.combo->currentIndex(), 0);
    }
    EXPECT_EQ(form.cscfgFrameworkComboBox->maxCount(), 10);
    EXPECT_NE(wizard->findChild<QObject*>("jcfgManifestGeneartedMainClassComboBox"), nullptr);
}

TEST_F(FormTest, InitialCheckStates) {
    for (const char* page : {"targetProjectTypeWizardPage", "winConfigWizardPage", "unixConfigWizardPage",
                             "csConfigPage"})
        for (QRadioButton* radio : wizard->findChild<QWizardPage*>(page)->findChildren<QRadioButton*>())
            EXPECT_FALSE(radio->isChecked()) << radio->objectName().toStdString();
    EXPECT_EQ(form.jcfgManifestButtonGroup->checkedButton(), nullptr);
    EXPECT_EQ(form.jcfgManifestButtonGroup->buttons(),
              QList<QAbstractButton*>({form.jcfgManifestGeneratedRadioButton, form.jcfgManifestUserRadioButton}));
    EXPECT_TRUE(form.vcpsFlatRadioButton->isChecked());
    EXPECT_FALSE(form.vcpsTreeRadioButton->isChecked());
    for (QCheckBox* box : {form.jcfgAsn1CheckBox, form.jcfgJavacCheckBox, form.jcfgJarCheckBox, form.jcfgCleanCheckBox})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(form.jcfgRunCheckBox->isChecked());
    EXPECT_TRUE(form.jcfgManifestGroupBox->isCheckable());
    EXPECT_TRUE(form.jcfgManifestGroupBox->isChecked());
    EXPECT_EQ(form.cscfgFileNameWithMainLineEdit->placeholderText(), QString("Default: Program.cs"));
    EXPECT_TRUE(form.jcfgRunClassNameComboBox->isEditable());
    EXPECT_EQ(form.jcfgRunClassNameComboBox->insertPolicy(), QComboBox::NoInsert);
}

TEST_F(FormTest, ExactlyTheMarkedAndTheDisabledWidgets) {
    QStringList marked, disabled;
    QList<QWidget*> widgets;
    for (int id : wizard->pageIds())
        widgets += wizard->page(id)->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (widget->property("HiddenInSampleMode").isValid()) {
            EXPECT_TRUE(widget->property("HiddenInSampleMode").toBool());
            marked << widget->objectName();
        }
        if (!widget->isEnabledTo(wizard.get()) && !qobject_cast<QWizardPage*>(widget) &&
            widget->parentWidget() != nullptr && widget->parentWidget()->isEnabledTo(wizard.get()))
            disabled << widget->objectName();
    }
    for (QObject* object : wizard->findChildren<QObject*>()) {
        if (!object->isWidgetType()) {
            EXPECT_FALSE(object->property("HiddenInSampleMode").isValid()) << object->objectName().toStdString();
        }
    }
    marked.sort();
    disabled.sort();
    QStringList expectedMarked{
        "tptCmdRadioButton",       "tptCmdLabel",         "tptCmdPixmapLabel",          "wcfgExeMainCheckBox",
        "wcfgExeMainLabel",        "wcfgExeMainLineEdit", "wcfgExeMainToolButton",      "wcfgDllMainCheckBox",
        "wcfgDllMainLabel",        "wcfgDllMainLineEdit", "wcfgDllMainToolButton",      "wcfgNoAsnCheckBox",
        "ucfgExeMainCheckBox",     "ucfgExeMainLabel",    "ucfgExeMainLineEdit",        "ucfgExeMainToolButton",
        "ucfgNoAsnCheckBox",       "jcfgAsn1CheckBox",    "jcfgCleanCheckBox",          "cscfgEmptyMainCheckBox",
        "cscfgFileNameWithMainLabel", "cscfgFileNameWithMainLineEdit", "cscfgCmdLineArgsLabel",
        "cscfgCmdLineArgsLineEdit"};
    QStringList expectedDisabled{"wcfgExeMainLabel",      "wcfgExeMainLineEdit", "wcfgDllMainCheckBox",
                                 "wcfgDllMainLabel",      "wcfgDllMainLineEdit", "wcfgDllSoedLibCheckBox",
                                 "wcfgLibComboBox",       "ucfgExeMainLabel",    "ucfgExeMainLineEdit",
                                 "ucfgSoSoedLibCheckBox"};
    expectedMarked.sort();
    expectedDisabled.sort();
    EXPECT_EQ(marked.size(), 24);
    EXPECT_EQ(marked.join(' ').toStdString(), expectedMarked.join(' ').toStdString());
    EXPECT_EQ(disabled.join(' ').toStdString(), expectedDisabled.join(' ').toStdString());
}

}  // namespace

// The static form of the project export wizard: seven pages (ids 0 to 6) with every widget,
// layout and spacer under its object name, the form's texts, tool tips, default states and tab
// order, and the two dynamic properties that the wizard reads ("HiddenInSampleMode" on the
// widgets that the sample-code export hides, "HelpUrl" on each page). The form has no
// behaviour: the wizard builds it first and then adapts and connects it.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

namespace Ui {

class ProjectExportWizard {
public:
    // Page 0: the export type.
    QWizardPage* targetProjectTypeWizardPage;
    QGridLayout* gridLayout;
    QLabel* tptTypeLabel;
    QSpacerItem* tptIndentSpacer;
    QGridLayout* cmdGridLayout;
    QSpacerItem* cmdGapSpacer;
    QLabel* tptCmdPixmapLabel;
    QRadioButton* tptCmdRadioButton;
    QLabel* tptCmdLabel;
    QGridLayout* gmakeGridLayout;
    QSpacerItem* gmakeGapSpacer;
    QLabel* tptGmakePixmapLabel;
    QRadioButton* tptGmakeRadioButton;
    QGridLayout* nmakeGridLayout;
    QSpacerItem* nmakeGapSpacer;
    QLabel* tptNmakePixmapLabel;
    QRadioButton* tptNmakeRadioButton;
    QGridLayout* shGridLayout;
    QSpacerItem* shGapSpacer;
    QLabel* tptShPixmapLabel;
    QRadioButton* tptShRadioButton;
    QGridLayout* vcprojGridLayout;
    QSpacerItem* vcprojGapSpacer;
    QLabel* tptVcprojPixmapLabel;
    QRadioButton* tptVcprojRadioButton;
    QComboBox* tptVcprojComboBox;
    QSpacerItem* vcprojFillSpacer;
    QSpacerItem* tptFillSpacer;
    QLabel* warningLabel;
    QSpacerItem* tptGapSpacer;
    QLabel* tptHintLabel;

    // Page 1: the Windows target.
    QWizardPage* winConfigWizardPage;
    QGridLayout* gridLayout_2;
    QVBoxLayout* winPageVerticalLayout;
    QHBoxLayout* horizontalLayout_4;
    QRadioButton* wcfgExeRadioButton;
    QComboBox* wcfgExeComboBox;
    QSpacerItem* wcfgExeFillSpacer;
    QHBoxLayout* winExeMainVerticalLayout;
    QSpacerItem* wcfgExeIndentSpacer;
    QVBoxLayout* verticalLayout_4;
    QCheckBox* wcfgExeMainCheckBox;
    QHBoxLayout* horizontalLayout_9;
    QLabel* wcfgExeMainLabel;
    QLineEdit* wcfgExeMainLineEdit;
    QToolButton* wcfgExeMainToolButton;
    QCheckBox* wcfgExeSoedLibCheckBox;
    QRadioButton* wcfgDllDepRadioButton;
    QRadioButton* wcfgDllOneRadioButton;
    QHBoxLayout* winDllMainVerticalLayout;
    QSpacerItem* wcfgDllIndentSpacer;
    QVBoxLayout* verticalLayout_3;
    QCheckBox* wcfgDllMainCheckBox;
    QHBoxLayout* horizontalLayout_10;
    QLabel* wcfgDllMainLabel;
    QLineEdit* wcfgDllMainLineEdit;
    QToolButton* wcfgDllMainToolButton;
    QCheckBox* wcfgDllSoedLibCheckBox;
    QHBoxLayout* horizontalLayout_5;
    QRadioButton* wcfgLibRadioButton;
    QComboBox* wcfgLibComboBox;
    QSpacerItem* wcfgLibFillSpacer;
    QSpacerItem* wcfgFillSpacer;
    QCheckBox* wcfgNoAsnCheckBox;

    // Page 2: the Unix target (offered to no project type).
    QWizardPage* unixConfigWizardPage;
    QGridLayout* gridLayout_3;
    QVBoxLayout* unixPageVerticalLayout;
    QHBoxLayout* horizontalLayout_6;
    QRadioButton* ucfgExeRadioButton;
    QComboBox* ucfgExeComboBox;
    QSpacerItem* ucfgExeFillSpacer;
    QHBoxLayout* uExeMainHorizontalLayout;
    QSpacerItem* ucfgExeIndentSpacer;
    QVBoxLayout* verticalLayout_2;
    QCheckBox* ucfgExeMainCheckBox;
    QHBoxLayout* horizontalLayout_11;
    QLabel* ucfgExeMainLabel;
    QLineEdit* ucfgExeMainLineEdit;
    QToolButton* ucfgExeMainToolButton;
    QCheckBox* ucfgExeSoedLibCheckBox;
    QRadioButton* ucfgSoDepRadioButton;
    QRadioButton* ucfgSoOneRadioButton;
    QHBoxLayout* horizontalLayout_12;
    QSpacerItem* ucfgSoIndentSpacer;
    QCheckBox* ucfgSoSoedLibCheckBox;
    QHBoxLayout* horizontalLayout_7;
    QRadioButton* ucfgLibRadioButton;
    QComboBox* ucfgLibComboBox;
    QSpacerItem* ucfgLibFillSpacer;
    QSpacerItem* ucfgFillSpacer;
    QCheckBox* ucfgNoAsnCheckBox;

    // Page 3: the steps of the Java build script.
    QWizardPage* javaConfigPage;
    QGridLayout* gridLayout_6;
    QLabel* jcfgIntroLabel;
    QSpacerItem* jcfgIndentSpacer;
    QSpacerItem* jcfgJarIndentSpacer;
    QSpacerItem* jcfgRunIndentSpacer;
    QCheckBox* jcfgAsn1CheckBox;
    QCheckBox* jcfgJavacCheckBox;
    QCheckBox* jcfgJarCheckBox;
    QLabel* jcfgJarNameLabel;
    QLineEdit* jcfgJarNameLineEdit;
    QToolButton* jcfgJarNameToolButton;
    QGroupBox* jcfgManifestGroupBox;
    QGridLayout* gridLayout_7;
    QRadioButton* jcfgManifestUserRadioButton;
    QSpacerItem* jcfgManifestIndentSpacer;
    QLabel* jcfgManifestNameLabel;
    QLineEdit* jcfgManifestNameLineEdit;
    QToolButton* jcfgManifestNameToolButton;
    QRadioButton* jcfgManifestGeneratedRadioButton;
    QSpacerItem* jcfgManifestGeneratedIndentSpacer;
    QLabel* jcfgManifestClassPathLabel;
    QLineEdit* jcfgManifestGeneratedClassPathLineEdit;
    QLabel* jcfgManifestGeneratedMainClassLabel;
    QHBoxLayout* horizontalLayout_2;
    QLineEdit* jcfgManifestMainClassLineEdit;
    QComboBox* jcfgManifestGeneartedMainClassComboBox;
    QCheckBox* jcfgRunCheckBox;
    QLabel* jcfgRunClassNameLabel;
    QHBoxLayout* horizontalLayout;
    QLineEdit* jcfgRunClassNameLineEdit;
    QComboBox* jcfgRunClassNameComboBox;
    QLabel* jcfgRunOutLabel;
    QLineEdit* jcfgRunOutLineEdit;
    QToolButton* jcfgRunOutToolButton;
    QCheckBox* jcfgCleanCheckBox;
    QSpacerItem* jcfgFillSpacer;

    // Page 4: the settings of a Visual Studio project file or makefile.
    QWizardPage* vcprojSettingsWizardPage;
    QGridLayout* gridLayout_4;
    QGroupBox* vcpsProjStructGroupBox;
    QVBoxLayout* verticalLayout;
    QRadioButton* vcpsFlatRadioButton;
    QRadioButton* vcpsTreeRadioButton;
    QSpacerItem* vcpsGapSpacer;
    QLabel* vcpsIncDirLabel;
    QLineEdit* vcpsIncDirLineEdit;
    QLabel* vcpsPpLabel;
    QLineEdit* vcpsPpLineEdit;
    QLabel* vcpsLibDirLabel;
    QLineEdit* vcpsLibDirLineEdit;
    QLabel* vcpsLibLabel;
    QLineEdit* vcpsLibLineEdit;
    QPushButton* vcpsResetPushButton;
    QSpacerItem* vcpsFillSpacer;

    // Page 5: a Visual Studio C# project.
    QWizardPage* csConfigPage;
    QGridLayout* gridLayout_9;
    QLabel* cscfgNameLabel;
    QLineEdit* cscfgNameLineEdit;
    QLabel* cscfgLocationLabel;
    QHBoxLayout* horizontalLayout_3;
    QComboBox* cscfgLocationComboBox;
    QToolButton* cscfgLocationToolButton;
    QLabel* cscfgFrameworkLabel;
    QHBoxLayout* horizontalLayout_8;
    QComboBox* cscfgFrameworkComboBox;
    QSpacerItem* cscfgFrameworkFillSpacer;
    QSpacerItem* cscfgGapSpacer;
    QGroupBox* cscfgTypeGroupBox;
    QGridLayout* gridLayout_8;
    QRadioButton* cscfgExeRadioButton;
    QSpacerItem* cscfgExeIndentSpacer;
    QVBoxLayout* csExeVerticalLayout;
    QCheckBox* cscfgEmptyMainCheckBox;
    QHBoxLayout* csExeFileHorizontalLayout;
    QSpacerItem* cscfgFileIndentSpacer;
    QLabel* cscfgFileNameWithMainLabel;
    QLineEdit* cscfgFileNameWithMainLineEdit;
    QHBoxLayout* csExeCmdArgsHorizontalLayout;
    QLabel* cscfgCmdLineArgsLabel;
    QLineEdit* cscfgCmdLineArgsLineEdit;
    QHBoxLayout* csStartupHorizontalLayout;
    QLabel* cscfgStartupObjectLabel;
    QComboBox* cscfgStartupObjectComboBox;
    QRadioButton* cscfgDllRadioButton;
    QSpacerItem* cscfgGap2Spacer;
    QCheckBox* cscfgDllForGenClassesCheckBox;
    QCheckBox* cscfgDontCopyGenFilesCheckBox;

    // Page 6: the exported file's name.
    QWizardPage* outputWizardPage;
    QGridLayout* gridLayout_5;
    QLabel* outLabel;
    QLineEdit* outLineEdit;
    QToolButton* outToolButton;
    QCheckBox* outProCheckBox;
    QLabel* outNoteLabel;
    QSpacerItem* outFillSpacer;

    QButtonGroup* jcfgManifestButtonGroup;

    // Builds the whole form on the wizard: its own settings, the pages in id order (each
    // registered under its id), the tab order, the texts, and last connect-by-name.
    void setupUi(QWizard* wizard);
    // Sets every visible text; the combo boxes with fixed items are cleared and filled again.
    void retranslateUi(QWizard* wizard);
};

}  // namespace Ui

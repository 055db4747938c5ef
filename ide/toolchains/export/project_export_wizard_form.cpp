#include "ide/toolchains/export/project_export_wizard_form.h"

#include <QCoreApplication>
#include <QFont>
#include <QMetaObject>
#include <QVariant>

namespace Ui {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ProjectExportWizard", text); }

// The spacers of the form, by what they do.
QSpacerItem* indent(int width) { return new QSpacerItem(width, 20, QSizePolicy::Fixed, QSizePolicy::Minimum); }
QSpacerItem* gap(int height) { return new QSpacerItem(20, height, QSizePolicy::Minimum, QSizePolicy::Fixed); }
QSpacerItem* horizontalFiller() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }
QSpacerItem* verticalFiller() { return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding); }

// Marks a widget that the sample-code export hides (or disables).
template <typename W>
W* hiddenInSampleMode(W* widget) {
    widget->setProperty("HiddenInSampleMode", QVariant(true));
    return widget;
}

template <typename W>
W* named(W* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

void fixedSize(QWidget* widget) { widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

void growsHorizontally(QWidget* widget) {
    widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
}

// A sub-grid of page 0: a gap above one row of picture and radio button.
QGridLayout* typeRow(const char* name, QSpacerItem** gapOut, int gapSpan) {
    QGridLayout* grid = named(new QGridLayout(), name);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(0);
    *gapOut = gap(12);
    grid->addItem(*gapOut, 0, 1, 1, gapSpan);
    return grid;
}

}  // namespace

void ProjectExportWizard::setupUi(QWizard* wizard) {
    if (wizard->objectName().isEmpty())
        wizard->setObjectName(QStringLiteral("ProjectExportWizard"));
    wizard->resize(658, 606);
    wizard->setMinimumSize(QSize(540, 390));
    QFont font;
    font.setFamily(QStringLiteral("MS Shell Dlg 2"));
    wizard->setFont(font);
    wizard->setWizardStyle(QWizard::ModernStyle);
    wizard->setOptions(QWizard::NoBackButtonOnStartPage | QWizard::HaveNextButtonOnLastPage |
                       QWizard::HaveFinishButtonOnEarlyPages | QWizard::HaveHelpButton |
                       QWizard::HelpButtonOnRight);
    wizard->setTitleFormat(Qt::RichText);
    wizard->setSubTitleFormat(Qt::RichText);

    // --- page 0 -----------------------------------------------------------------------------
    targetProjectTypeWizardPage = named(new QWizardPage(), "targetProjectTypeWizardPage");
    gridLayout = named(new QGridLayout(targetProjectTypeWizardPage), "gridLayout");
    tptTypeLabel = named(new QLabel(targetProjectTypeWizardPage), "tptTypeLabel");
    gridLayout->addWidget(tptTypeLabel, 0, 0, 1, 2);
    tptIndentSpacer = indent(18);
    gridLayout->addItem(tptIndentSpacer, 1, 0);

    cmdGridLayout = typeRow("cmdGridLayout", &cmdGapSpacer, 2);
    tptCmdPixmapLabel = hiddenInSampleMode(named(new QLabel(targetProjectTypeWizardPage), "tptCmdPixmapLabel"));
    fixedSize(tptCmdPixmapLabel);
    tptCmdPixmapLabel->setAlignment(Qt::AlignCenter);
    cmdGridLayout->addWidget(tptCmdPixmapLabel, 1, 0);
    tptCmdRadioButton =
        hiddenInSampleMode(named(new QRadioButton(targetProjectTypeWizardPage), "tptCmdRadioButton"));
    cmdGridLayout->addWidget(tptCmdRadioButton, 1, 1);
    tptCmdLabel = hiddenInSampleMode(named(new QLabel(targetProjectTypeWizardPage), "tptCmdLabel"));
    cmdGridLayout->addWidget(tptCmdLabel, 1, 2);
    cmdGridLayout->setColumnStretch(1, 1);
    cmdGridLayout->setColumnStretch(2, 1);
    gridLayout->addLayout(cmdGridLayout, 1, 1);

    gmakeGridLayout = typeRow("gmakeGridLayout", &gmakeGapSpacer, 1);
    tptGmakePixmapLabel = named(new QLabel(targetProjectTypeWizardPage), "tptGmakePixmapLabel");
    fixedSize(tptGmakePixmapLabel);
    gmakeGridLayout->addWidget(tptGmakePixmapLabel, 1, 0);
    tptGmakeRadioButton = named(new QRadioButton(targetProjectTypeWizardPage), "tptGmakeRadioButton");
    gmakeGridLayout->addWidget(tptGmakeRadioButton, 1, 1);
    gmakeGridLayout->setColumnStretch(1, 1);
    gridLayout->addLayout(gmakeGridLayout, 2, 1);

    nmakeGridLayout = typeRow("nmakeGridLayout", &nmakeGapSpacer, 1);
    tptNmakePixmapLabel = named(new QLabel(targetProjectTypeWizardPage), "tptNmakePixmapLabel");
    fixedSize(tptNmakePixmapLabel);
    nmakeGridLayout->addWidget(tptNmakePixmapLabel, 1, 0);
    tptNmakeRadioButton = named(new QRadioButton(targetProjectTypeWizardPage), "tptNmakeRadioButton");
    nmakeGridLayout->addWidget(tptNmakeRadioButton, 1, 1);
    nmakeGridLayout->setColumnStretch(1, 1);
    gridLayout->addLayout(nmakeGridLayout, 3, 1);

    shGridLayout = typeRow("shGridLayout", &shGapSpacer, 1);
    tptShPixmapLabel = named(new QLabel(targetProjectTypeWizardPage), "tptShPixmapLabel");
    shGridLayout->addWidget(tptShPixmapLabel, 1, 0);
    tptShRadioButton = named(new QRadioButton(targetProjectTypeWizardPage), "tptShRadioButton");
    shGridLayout->addWidget(tptShRadioButton, 1, 1);
    shGridLayout->setColumnStretch(1, 1);
    gridLayout->addLayout(shGridLayout, 4, 1);

    vcprojGridLayout = typeRow("vcprojGridLayout", &vcprojGapSpacer, 3);
    tptVcprojPixmapLabel = named(new QLabel(targetProjectTypeWizardPage), "tptVcprojPixmapLabel");
    fixedSize(tptVcprojPixmapLabel);
    vcprojGridLayout->addWidget(tptVcprojPixmapLabel, 1, 0);
    tptVcprojRadioButton = named(new QRadioButton(targetProjectTypeWizardPage), "tptVcprojRadioButton");
    // The long text must not be cut by the version list beside it.
    tptVcprojRadioButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    vcprojGridLayout->addWidget(tptVcprojRadioButton, 1, 1);
    tptVcprojComboBox = named(new QComboBox(targetProjectTypeWizardPage), "tptVcprojComboBox");
    tptVcprojComboBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    vcprojGridLayout->addWidget(tptVcprojComboBox, 1, 2);
    vcprojFillSpacer = horizontalFiller();
    vcprojGridLayout->addItem(vcprojFillSpacer, 1, 3);
    gridLayout->addLayout(vcprojGridLayout, 5, 1, 1, 2);

    tptFillSpacer = verticalFiller();
    gridLayout->addItem(tptFillSpacer, 6, 2);
    warningLabel = named(new QLabel(targetProjectTypeWizardPage), "warningLabel");
    gridLayout->addWidget(warningLabel, 7, 0, 1, 2);
    tptGapSpacer = gap(10);
    gridLayout->addItem(tptGapSpacer, 8, 0);
    tptHintLabel = named(new QLabel(targetProjectTypeWizardPage), "tptHintLabel");
    tptHintLabel->setFixedHeight(115);
    tptHintLabel->setFrameShape(QFrame::StyledPanel);
    tptHintLabel->setFrameShadow(QFrame::Plain);
    tptHintLabel->setAutoFillBackground(true);
    tptHintLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    tptHintLabel->setWordWrap(true);
    tptHintLabel->setMargin(6);
    gridLayout->addWidget(tptHintLabel, 9, 0, 1, 2);
    wizard->setPage(0, targetProjectTypeWizardPage);

    // --- page 1 -----------------------------------------------------------------------------
    winConfigWizardPage = named(new QWizardPage(), "winConfigWizardPage");
    gridLayout_2 = named(new QGridLayout(winConfigWizardPage), "gridLayout_2");
    winPageVerticalLayout = named(new QVBoxLayout(), "winPageVerticalLayout");
    horizontalLayout_4 = named(new QHBoxLayout(), "horizontalLayout_4");
    horizontalLayout_4->setSpacing(6);
    wcfgExeRadioButton = named(new QRadioButton(winConfigWizardPage), "wcfgExeRadioButton");
    horizontalLayout_4->addWidget(wcfgExeRadioButton);
    wcfgExeComboBox = named(new QComboBox(winConfigWizardPage), "wcfgExeComboBox");
    fixedSize(wcfgExeComboBox);
    horizontalLayout_4->addWidget(wcfgExeComboBox);
    wcfgExeFillSpacer = horizontalFiller();
    horizontalLayout_4->addItem(wcfgExeFillSpacer);
    winPageVerticalLayout->addLayout(horizontalLayout_4);

    winExeMainVerticalLayout = named(new QHBoxLayout(), "winExeMainVerticalLayout");
    wcfgExeIndentSpacer = indent(24);
    winExeMainVerticalLayout->addItem(wcfgExeIndentSpacer);
    verticalLayout_4 = named(new QVBoxLayout(), "verticalLayout_4");
    wcfgExeMainCheckBox = hiddenInSampleMode(named(new QCheckBox(winConfigWizardPage), "wcfgExeMainCheckBox"));
    verticalLayout_4->addWidget(wcfgExeMainCheckBox);
    horizontalLayout_9 = named(new QHBoxLayout(), "horizontalLayout_9");
    wcfgExeMainLabel = hiddenInSampleMode(named(new QLabel(winConfigWizardPage), "wcfgExeMainLabel"));
    wcfgExeMainLabel->setEnabled(false);
    horizontalLayout_9->addWidget(wcfgExeMainLabel);
    wcfgExeMainLineEdit = hiddenInSampleMode(named(new QLineEdit(winConfigWizardPage), "wcfgExeMainLineEdit"));
    wcfgExeMainLineEdit->setEnabled(false);
    horizontalLayout_9->addWidget(wcfgExeMainLineEdit);
    wcfgExeMainToolButton =
        hiddenInSampleMode(named(new QToolButton(winConfigWizardPage), "wcfgExeMainToolButton"));
    horizontalLayout_9->addWidget(wcfgExeMainToolButton);
    verticalLayout_4->addLayout(horizontalLayout_9);
    wcfgExeSoedLibCheckBox = named(new QCheckBox(winConfigWizardPage), "wcfgExeSoedLibCheckBox");
    verticalLayout_4->addWidget(wcfgExeSoedLibCheckBox);
    winExeMainVerticalLayout->addLayout(verticalLayout_4);
    winPageVerticalLayout->addLayout(winExeMainVerticalLayout);

    wcfgDllDepRadioButton = named(new QRadioButton(winConfigWizardPage), "wcfgDllDepRadioButton");
    winPageVerticalLayout->addWidget(wcfgDllDepRadioButton);
    wcfgDllOneRadioButton = named(new QRadioButton(winConfigWizardPage), "wcfgDllOneRadioButton");
    winPageVerticalLayout->addWidget(wcfgDllOneRadioButton);

    winDllMainVerticalLayout = named(new QHBoxLayout(), "winDllMainVerticalLayout");
    wcfgDllIndentSpacer = indent(24);
    winDllMainVerticalLayout->addItem(wcfgDllIndentSpacer);
    verticalLayout_3 = named(new QVBoxLayout(), "verticalLayout_3");
    wcfgDllMainCheckBox = hiddenInSampleMode(named(new QCheckBox(winConfigWizardPage), "wcfgDllMainCheckBox"));
    wcfgDllMainCheckBox->setEnabled(false);
    verticalLayout_3->addWidget(wcfgDllMainCheckBox);
    horizontalLayout_10 = named(new QHBoxLayout(), "horizontalLayout_10");
    wcfgDllMainLabel = hiddenInSampleMode(named(new QLabel(winConfigWizardPage), "wcfgDllMainLabel"));
    wcfgDllMainLabel->setEnabled(false);
    horizontalLayout_10->addWidget(wcfgDllMainLabel);
    wcfgDllMainLineEdit = hiddenInSampleMode(named(new QLineEdit(winConfigWizardPage), "wcfgDllMainLineEdit"));
    wcfgDllMainLineEdit->setEnabled(false);
    horizontalLayout_10->addWidget(wcfgDllMainLineEdit);
    wcfgDllMainToolButton =
        hiddenInSampleMode(named(new QToolButton(winConfigWizardPage), "wcfgDllMainToolButton"));
    horizontalLayout_10->addWidget(wcfgDllMainToolButton);
    verticalLayout_3->addLayout(horizontalLayout_10);
    wcfgDllSoedLibCheckBox = named(new QCheckBox(winConfigWizardPage), "wcfgDllSoedLibCheckBox");
    wcfgDllSoedLibCheckBox->setEnabled(false);
    verticalLayout_3->addWidget(wcfgDllSoedLibCheckBox);
    winDllMainVerticalLayout->addLayout(verticalLayout_3);
    winPageVerticalLayout->addLayout(winDllMainVerticalLayout);

    horizontalLayout_5 = named(new QHBoxLayout(), "horizontalLayout_5");
    horizontalLayout_5->setSpacing(6);
    wcfgLibRadioButton = named(new QRadioButton(winConfigWizardPage), "wcfgLibRadioButton");
    horizontalLayout_5->addWidget(wcfgLibRadioButton);
    wcfgLibComboBox = named(new QComboBox(winConfigWizardPage), "wcfgLibComboBox");
    wcfgLibComboBox->setEnabled(false);
    fixedSize(wcfgLibComboBox);
    horizontalLayout_5->addWidget(wcfgLibComboBox);
    wcfgLibFillSpacer = horizontalFiller();
    horizontalLayout_5->addItem(wcfgLibFillSpacer);
    winPageVerticalLayout->addLayout(horizontalLayout_5);
    gridLayout_2->addLayout(winPageVerticalLayout, 0, 0);
    wcfgFillSpacer = verticalFiller();
    gridLayout_2->addItem(wcfgFillSpacer, 1, 0);
    wcfgNoAsnCheckBox = hiddenInSampleMode(named(new QCheckBox(winConfigWizardPage), "wcfgNoAsnCheckBox"));
    gridLayout_2->addWidget(wcfgNoAsnCheckBox, 2, 0);
    wizard->setPage(1, winConfigWizardPage);

    // --- page 2 -----------------------------------------------------------------------------
    unixConfigWizardPage = named(new QWizardPage(), "unixConfigWizardPage");
    gridLayout_3 = named(new QGridLayout(unixConfigWizardPage), "gridLayout_3");
    unixPageVerticalLayout = named(new QVBoxLayout(), "unixPageVerticalLayout");
    horizontalLayout_6 = named(new QHBoxLayout(), "horizontalLayout_6");
    ucfgExeRadioButton = named(new QRadioButton(unixConfigWizardPage), "ucfgExeRadioButton");
    horizontalLayout_6->addWidget(ucfgExeRadioButton);
    ucfgExeComboBox = named(new QComboBox(unixConfigWizardPage), "ucfgExeComboBox");
    fixedSize(ucfgExeComboBox);
    horizontalLayout_6->addWidget(ucfgExeComboBox);
    ucfgExeFillSpacer = horizontalFiller();
    horizontalLayout_6->addItem(ucfgExeFillSpacer);
    unixPageVerticalLayout->addLayout(horizontalLayout_6);

    uExeMainHorizontalLayout = named(new QHBoxLayout(), "uExeMainHorizontalLayout");
    ucfgExeIndentSpacer = indent(24);
    uExeMainHorizontalLayout->addItem(ucfgExeIndentSpacer);
    verticalLayout_2 = named(new QVBoxLayout(), "verticalLayout_2");
    ucfgExeMainCheckBox = hiddenInSampleMode(named(new QCheckBox(unixConfigWizardPage), "ucfgExeMainCheckBox"));
    verticalLayout_2->addWidget(ucfgExeMainCheckBox);
    horizontalLayout_11 = named(new QHBoxLayout(), "horizontalLayout_11");
    ucfgExeMainLabel = hiddenInSampleMode(named(new QLabel(unixConfigWizardPage), "ucfgExeMainLabel"));
    ucfgExeMainLabel->setEnabled(false);
    horizontalLayout_11->addWidget(ucfgExeMainLabel);
    ucfgExeMainLineEdit = hiddenInSampleMode(named(new QLineEdit(unixConfigWizardPage), "ucfgExeMainLineEdit"));
    ucfgExeMainLineEdit->setEnabled(false);
    horizontalLayout_11->addWidget(ucfgExeMainLineEdit);
    ucfgExeMainToolButton =
        hiddenInSampleMode(named(new QToolButton(unixConfigWizardPage), "ucfgExeMainToolButton"));
    horizontalLayout_11->addWidget(ucfgExeMainToolButton);
    verticalLayout_2->addLayout(horizontalLayout_11);
    ucfgExeSoedLibCheckBox = named(new QCheckBox(unixConfigWizardPage), "ucfgExeSoedLibCheckBox");
    verticalLayout_2->addWidget(ucfgExeSoedLibCheckBox);
    uExeMainHorizontalLayout->addLayout(verticalLayout_2);
    unixPageVerticalLayout->addLayout(uExeMainHorizontalLayout);

    ucfgSoDepRadioButton = named(new QRadioButton(unixConfigWizardPage), "ucfgSoDepRadioButton");
    unixPageVerticalLayout->addWidget(ucfgSoDepRadioButton);
    ucfgSoOneRadioButton = named(new QRadioButton(unixConfigWizardPage), "ucfgSoOneRadioButton");
    unixPageVerticalLayout->addWidget(ucfgSoOneRadioButton);
    horizontalLayout_12 = named(new QHBoxLayout(), "horizontalLayout_12");
    ucfgSoIndentSpacer = indent(40);
    horizontalLayout_12->addItem(ucfgSoIndentSpacer);
    ucfgSoSoedLibCheckBox = named(new QCheckBox(unixConfigWizardPage), "ucfgSoSoedLibCheckBox");
    ucfgSoSoedLibCheckBox->setEnabled(false);
    horizontalLayout_12->addWidget(ucfgSoSoedLibCheckBox);
    unixPageVerticalLayout->addLayout(horizontalLayout_12);
    horizontalLayout_7 = named(new QHBoxLayout(), "horizontalLayout_7");
    ucfgLibRadioButton = named(new QRadioButton(unixConfigWizardPage), "ucfgLibRadioButton");
    horizontalLayout_7->addWidget(ucfgLibRadioButton);
    ucfgLibComboBox = named(new QComboBox(unixConfigWizardPage), "ucfgLibComboBox");
    fixedSize(ucfgLibComboBox);
    horizontalLayout_7->addWidget(ucfgLibComboBox);
    ucfgLibFillSpacer = horizontalFiller();
    horizontalLayout_7->addItem(ucfgLibFillSpacer);
    unixPageVerticalLayout->addLayout(horizontalLayout_7);
    gridLayout_3->addLayout(unixPageVerticalLayout, 0, 0);
    ucfgFillSpacer = verticalFiller();
    gridLayout_3->addItem(ucfgFillSpacer, 1, 0);
    ucfgNoAsnCheckBox = hiddenInSampleMode(named(new QCheckBox(unixConfigWizardPage), "ucfgNoAsnCheckBox"));
    gridLayout_3->addWidget(ucfgNoAsnCheckBox, 2, 0);
    wizard->setPage(2, unixConfigWizardPage);

    // --- page 3 -----------------------------------------------------------------------------
    javaConfigPage = named(new QWizardPage(), "javaConfigPage");
    gridLayout_6 = named(new QGridLayout(javaConfigPage), "gridLayout_6");
    jcfgIntroLabel = named(new QLabel(javaConfigPage), "jcfgIntroLabel");
    gridLayout_6->addWidget(jcfgIntroLabel, 0, 0, 1, 6);
    jcfgIndentSpacer = indent(20);
    gridLayout_6->addItem(jcfgIndentSpacer, 1, 0, 10, 1);
    jcfgAsn1CheckBox = hiddenInSampleMode(named(new QCheckBox(javaConfigPage), "jcfgAsn1CheckBox"));
    jcfgAsn1CheckBox->setChecked(true);
    gridLayout_6->addWidget(jcfgAsn1CheckBox, 1, 1, 1, 7);
    jcfgJavacCheckBox = named(new QCheckBox(javaConfigPage), "jcfgJavacCheckBox");
    jcfgJavacCheckBox->setChecked(true);
    gridLayout_6->addWidget(jcfgJavacCheckBox, 2, 1, 1, 5);
    jcfgJarCheckBox = named(new QCheckBox(javaConfigPage), "jcfgJarCheckBox");
    jcfgJarCheckBox->setChecked(true);
    gridLayout_6->addWidget(jcfgJarCheckBox, 3, 1, 1, 5);
    jcfgJarIndentSpacer = indent(20);
    gridLayout_6->addItem(jcfgJarIndentSpacer, 4, 1, 3, 1);
    jcfgJarNameLabel = named(new QLabel(javaConfigPage), "jcfgJarNameLabel");
    gridLayout_6->addWidget(jcfgJarNameLabel, 4, 2, 1, 2);
    jcfgJarNameLineEdit = named(new QLineEdit(javaConfigPage), "jcfgJarNameLineEdit");
    gridLayout_6->addWidget(jcfgJarNameLineEdit, 4, 4);
    jcfgJarNameToolButton = named(new QToolButton(javaConfigPage), "jcfgJarNameToolButton");
    gridLayout_6->addWidget(jcfgJarNameToolButton, 4, 5);

    jcfgManifestGroupBox = named(new QGroupBox(javaConfigPage), "jcfgManifestGroupBox");
    jcfgManifestGroupBox->setCheckable(true);
    jcfgManifestGroupBox->setChecked(true);
    gridLayout_7 = named(new QGridLayout(jcfgManifestGroupBox), "gridLayout_7");
    jcfgManifestUserRadioButton = named(new QRadioButton(jcfgManifestGroupBox), "jcfgManifestUserRadioButton");
    gridLayout_7->addWidget(jcfgManifestUserRadioButton, 0, 0, 1, 5);
    jcfgManifestIndentSpacer = indent(20);
    gridLayout_7->addItem(jcfgManifestIndentSpacer, 1, 0);
    jcfgManifestNameLabel = named(new QLabel(jcfgManifestGroupBox), "jcfgManifestNameLabel");
    gridLayout_7->addWidget(jcfgManifestNameLabel, 1, 1);
    jcfgManifestNameLineEdit = named(new QLineEdit(jcfgManifestGroupBox), "jcfgManifestNameLineEdit");
    gridLayout_7->addWidget(jcfgManifestNameLineEdit, 1, 3);
    jcfgManifestNameToolButton = named(new QToolButton(jcfgManifestGroupBox), "jcfgManifestNameToolButton");
    gridLayout_7->addWidget(jcfgManifestNameToolButton, 1, 4);
    jcfgManifestGeneratedRadioButton =
        named(new QRadioButton(jcfgManifestGroupBox), "jcfgManifestGeneratedRadioButton");
    gridLayout_7->addWidget(jcfgManifestGeneratedRadioButton, 2, 0, 1, 5);
    jcfgManifestGeneratedIndentSpacer = indent(20);
    gridLayout_7->addItem(jcfgManifestGeneratedIndentSpacer, 3, 0, 2, 1);
    jcfgManifestClassPathLabel = named(new QLabel(jcfgManifestGroupBox), "jcfgManifestClassPathLabel");
    gridLayout_7->addWidget(jcfgManifestClassPathLabel, 3, 1);
    jcfgManifestGeneratedClassPathLineEdit =
        named(new QLineEdit(jcfgManifestGroupBox), "jcfgManifestGeneratedClassPathLineEdit");
    gridLayout_7->addWidget(jcfgManifestGeneratedClassPathLineEdit, 3, 3, 1, 2);
    jcfgManifestGeneratedMainClassLabel =
        named(new QLabel(jcfgManifestGroupBox), "jcfgManifestGeneratedMainClassLabel");
    gridLayout_7->addWidget(jcfgManifestGeneratedMainClassLabel, 4, 1);
    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    jcfgManifestMainClassLineEdit = named(new QLineEdit(jcfgManifestGroupBox), "jcfgManifestMainClassLineEdit");
    horizontalLayout_2->addWidget(jcfgManifestMainClassLineEdit);
    jcfgManifestGeneartedMainClassComboBox =
        named(new QComboBox(jcfgManifestGroupBox), "jcfgManifestGeneartedMainClassComboBox");
    jcfgManifestGeneartedMainClassComboBox->setEditable(true);
    horizontalLayout_2->addWidget(jcfgManifestGeneartedMainClassComboBox);
    gridLayout_7->addLayout(horizontalLayout_2, 4, 3, 1, 2);
    gridLayout_6->addWidget(jcfgManifestGroupBox, 5, 2, 2, 4);

    jcfgRunCheckBox = named(new QCheckBox(javaConfigPage), "jcfgRunCheckBox");
    gridLayout_6->addWidget(jcfgRunCheckBox, 7, 1, 1, 5);
    jcfgRunIndentSpacer = indent(20);
    gridLayout_6->addItem(jcfgRunIndentSpacer, 8, 1, 2, 1);
    jcfgRunClassNameLabel = named(new QLabel(javaConfigPage), "jcfgRunClassNameLabel");
    gridLayout_6->addWidget(jcfgRunClassNameLabel, 8, 3);
    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    jcfgRunClassNameLineEdit = named(new QLineEdit(javaConfigPage), "jcfgRunClassNameLineEdit");
    horizontalLayout->addWidget(jcfgRunClassNameLineEdit);
    jcfgRunClassNameComboBox = named(new QComboBox(javaConfigPage), "jcfgRunClassNameComboBox");
    jcfgRunClassNameComboBox->setEditable(true);
    jcfgRunClassNameComboBox->setInsertPolicy(QComboBox::NoInsert);
    horizontalLayout->addWidget(jcfgRunClassNameComboBox);
    gridLayout_6->addLayout(horizontalLayout, 8, 4, 1, 2);
    jcfgRunOutLabel = named(new QLabel(javaConfigPage), "jcfgRunOutLabel");
    gridLayout_6->addWidget(jcfgRunOutLabel, 9, 3);
    jcfgRunOutLineEdit = named(new QLineEdit(javaConfigPage), "jcfgRunOutLineEdit");
    gridLayout_6->addWidget(jcfgRunOutLineEdit, 9, 4);
    jcfgRunOutToolButton = named(new QToolButton(javaConfigPage), "jcfgRunOutToolButton");
    gridLayout_6->addWidget(jcfgRunOutToolButton, 9, 5);
    jcfgCleanCheckBox = hiddenInSampleMode(named(new QCheckBox(javaConfigPage), "jcfgCleanCheckBox"));
    jcfgCleanCheckBox->setChecked(true);
    gridLayout_6->addWidget(jcfgCleanCheckBox, 10, 1, 1, 5);
    jcfgFillSpacer = verticalFiller();
    gridLayout_6->addItem(jcfgFillSpacer, 11, 1);

    jcfgManifestButtonGroup = new QButtonGroup(wizard);
    jcfgManifestButtonGroup->setObjectName(QStringLiteral("jcfgManifestButtonGroup"));
    jcfgManifestButtonGroup->addButton(jcfgManifestGeneratedRadioButton);
    jcfgManifestButtonGroup->addButton(jcfgManifestUserRadioButton);
    wizard->setPage(3, javaConfigPage);

    // --- page 4 -----------------------------------------------------------------------------
    vcprojSettingsWizardPage = named(new QWizardPage(), "vcprojSettingsWizardPage");
    gridLayout_4 = named(new QGridLayout(vcprojSettingsWizardPage), "gridLayout_4");
    gridLayout_4->setVerticalSpacing(9);
    vcpsProjStructGroupBox = named(new QGroupBox(vcprojSettingsWizardPage), "vcpsProjStructGroupBox");
    verticalLayout = named(new QVBoxLayout(vcpsProjStructGroupBox), "verticalLayout");
    vcpsFlatRadioButton = named(new QRadioButton(vcpsProjStructGroupBox), "vcpsFlatRadioButton");
    vcpsFlatRadioButton->setChecked(true);
    verticalLayout->addWidget(vcpsFlatRadioButton);
    vcpsTreeRadioButton = named(new QRadioButton(vcpsProjStructGroupBox), "vcpsTreeRadioButton");
    verticalLayout->addWidget(vcpsTreeRadioButton);
    gridLayout_4->addWidget(vcpsProjStructGroupBox, 0, 0, 1, 3);
    vcpsGapSpacer = gap(16);
    gridLayout_4->addItem(vcpsGapSpacer, 1, 0, 1, 3);
    struct FieldRow {
        QLabel** label;
        const char* labelName;
        QLineEdit** edit;
        const char* editName;
    } const rows[] = {
        {&vcpsIncDirLabel, "vcpsIncDirLabel", &vcpsIncDirLineEdit, "vcpsIncDirLineEdit"},
        {&vcpsPpLabel, "vcpsPpLabel", &vcpsPpLineEdit, "vcpsPpLineEdit"},
        {&vcpsLibDirLabel, "vcpsLibDirLabel", &vcpsLibDirLineEdit, "vcpsLibDirLineEdit"},
        {&vcpsLibLabel, "vcpsLibLabel", &vcpsLibLineEdit, "vcpsLibLineEdit"},
    };
    int row = 2;
    for (const FieldRow& r : rows) {
        *r.label = named(new QLabel(vcprojSettingsWizardPage), r.labelName);
        growsHorizontally(*r.label);
        gridLayout_4->addWidget(*r.label, row, 0);
        *r.edit = named(new QLineEdit(vcprojSettingsWizardPage), r.editName);
        gridLayout_4->addWidget(*r.edit, row, 1, 1, 2);
        ++row;
    }
    vcpsResetPushButton = named(new QPushButton(vcprojSettingsWizardPage), "vcpsResetPushButton");
    gridLayout_4->addWidget(vcpsResetPushButton, 6, 2);
    vcpsFillSpacer = verticalFiller();
    gridLayout_4->addItem(vcpsFillSpacer, 7, 0);
    gridLayout_4->setColumnStretch(1, 1);
    wizard->setPage(4, vcprojSettingsWizardPage);

    // --- page 5 -----------------------------------------------------------------------------
    csConfigPage = named(new QWizardPage(), "csConfigPage");
    gridLayout_9 = named(new QGridLayout(csConfigPage), "gridLayout_9");
    cscfgNameLabel = named(new QLabel(csConfigPage), "cscfgNameLabel");
    gridLayout_9->addWidget(cscfgNameLabel, 0, 0);
    cscfgNameLineEdit = named(new QLineEdit(csConfigPage), "cscfgNameLineEdit");
    gridLayout_9->addWidget(cscfgNameLineEdit, 0, 1);
    cscfgLocationLabel = named(new QLabel(csConfigPage), "cscfgLocationLabel");
    gridLayout_9->addWidget(cscfgLocationLabel, 1, 0);
    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    cscfgLocationComboBox = named(new QComboBox(csConfigPage), "cscfgLocationComboBox");
    cscfgLocationComboBox->setEditable(true);
    growsHorizontally(cscfgLocationComboBox);
    horizontalLayout_3->addWidget(cscfgLocationComboBox);
    cscfgLocationToolButton = named(new QToolButton(csConfigPage), "cscfgLocationToolButton");
    horizontalLayout_3->addWidget(cscfgLocationToolButton);
    gridLayout_9->addLayout(horizontalLayout_3, 1, 1);
    cscfgFrameworkLabel = named(new QLabel(csConfigPage), "cscfgFrameworkLabel");
    gridLayout_9->addWidget(cscfgFrameworkLabel, 2, 0);
    horizontalLayout_8 = named(new QHBoxLayout(), "horizontalLayout_8");
    cscfgFrameworkComboBox = named(new QComboBox(csConfigPage), "cscfgFrameworkComboBox");
    cscfgFrameworkComboBox->setMaxCount(10);
    horizontalLayout_8->addWidget(cscfgFrameworkComboBox);
    cscfgFrameworkFillSpacer = horizontalFiller();
    horizontalLayout_8->addItem(cscfgFrameworkFillSpacer);
    gridLayout_9->addLayout(horizontalLayout_8, 2, 1);
    cscfgGapSpacer = gap(20);
    gridLayout_9->addItem(cscfgGapSpacer, 3, 0);

    cscfgTypeGroupBox = named(new QGroupBox(csConfigPage), "cscfgTypeGroupBox");
    gridLayout_8 = named(new QGridLayout(cscfgTypeGroupBox), "gridLayout_8");
    cscfgExeRadioButton = named(new QRadioButton(cscfgTypeGroupBox), "cscfgExeRadioButton");
    gridLayout_8->addWidget(cscfgExeRadioButton, 0, 0, 1, 2);
    cscfgExeIndentSpacer = indent(20);
    gridLayout_8->addItem(cscfgExeIndentSpacer, 1, 0);
    csExeVerticalLayout = named(new QVBoxLayout(), "csExeVerticalLayout");
    cscfgEmptyMainCheckBox = hiddenInSampleMode(named(new QCheckBox(cscfgTypeGroupBox), "cscfgEmptyMainCheckBox"));
    csExeVerticalLayout->addWidget(cscfgEmptyMainCheckBox);
    csExeFileHorizontalLayout = named(new QHBoxLayout(), "csExeFileHorizontalLayout");
    cscfgFileIndentSpacer = indent(20);
    csExeFileHorizontalLayout->addItem(cscfgFileIndentSpacer);
    cscfgFileNameWithMainLabel =
        hiddenInSampleMode(named(new QLabel(cscfgTypeGroupBox), "cscfgFileNameWithMainLabel"));
    csExeFileHorizontalLayout->addWidget(cscfgFileNameWithMainLabel);
    cscfgFileNameWithMainLineEdit =
        hiddenInSampleMode(named(new QLineEdit(cscfgTypeGroupBox), "cscfgFileNameWithMainLineEdit"));
    csExeFileHorizontalLayout->addWidget(cscfgFileNameWithMainLineEdit);
    csExeVerticalLayout->addLayout(csExeFileHorizontalLayout);
    csExeCmdArgsHorizontalLayout = named(new QHBoxLayout(), "csExeCmdArgsHorizontalLayout");
    cscfgCmdLineArgsLabel = hiddenInSampleMode(named(new QLabel(cscfgTypeGroupBox), "cscfgCmdLineArgsLabel"));
    csExeCmdArgsHorizontalLayout->addWidget(cscfgCmdLineArgsLabel);
    cscfgCmdLineArgsLineEdit =
        hiddenInSampleMode(named(new QLineEdit(cscfgTypeGroupBox), "cscfgCmdLineArgsLineEdit"));
    csExeCmdArgsHorizontalLayout->addWidget(cscfgCmdLineArgsLineEdit);
    csExeVerticalLayout->addLayout(csExeCmdArgsHorizontalLayout);
    csStartupHorizontalLayout = named(new QHBoxLayout(), "csStartupHorizontalLayout");
    cscfgStartupObjectLabel = named(new QLabel(cscfgTypeGroupBox), "cscfgStartupObjectLabel");
    csStartupHorizontalLayout->addWidget(cscfgStartupObjectLabel);
    cscfgStartupObjectComboBox = named(new QComboBox(cscfgTypeGroupBox), "cscfgStartupObjectComboBox");
    cscfgStartupObjectComboBox->setEditable(true);
    cscfgStartupObjectComboBox->setInsertPolicy(QComboBox::NoInsert);
    growsHorizontally(cscfgStartupObjectComboBox);
    csStartupHorizontalLayout->addWidget(cscfgStartupObjectComboBox);
    csExeVerticalLayout->addLayout(csStartupHorizontalLayout);
    gridLayout_8->addLayout(csExeVerticalLayout, 1, 1);
    cscfgDllRadioButton = named(new QRadioButton(cscfgTypeGroupBox), "cscfgDllRadioButton");
    gridLayout_8->addWidget(cscfgDllRadioButton, 2, 0, 1, 2);
    gridLayout_9->addWidget(cscfgTypeGroupBox, 4, 0, 1, 2);
    cscfgGap2Spacer = gap(20);
    gridLayout_9->addItem(cscfgGap2Spacer, 5, 0);
    cscfgDllForGenClassesCheckBox = named(new QCheckBox(csConfigPage), "cscfgDllForGenClassesCheckBox");
    gridLayout_9->addWidget(cscfgDllForGenClassesCheckBox, 6, 0, 1, 2);
    cscfgDontCopyGenFilesCheckBox = named(new QCheckBox(csConfigPage), "cscfgDontCopyGenFilesCheckBox");
    gridLayout_9->addWidget(cscfgDontCopyGenFilesCheckBox, 7, 0, 1, 2);
    wizard->setPage(5, csConfigPage);

    // --- page 6 -----------------------------------------------------------------------------
    outputWizardPage = named(new QWizardPage(), "outputWizardPage");
    gridLayout_5 = named(new QGridLayout(outputWizardPage), "gridLayout_5");
    gridLayout_5->setVerticalSpacing(9);
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        gridLayout_5->getContentsMargins(&left, &top, &right, &bottom);
        gridLayout_5->setContentsMargins(24, 24, 24, bottom);
    }
    outLabel = named(new QLabel(outputWizardPage), "outLabel");
    gridLayout_5->addWidget(outLabel, 0, 0);
    outLineEdit = named(new QLineEdit(outputWizardPage), "outLineEdit");
    gridLayout_5->addWidget(outLineEdit, 1, 0);
    outToolButton = named(new QToolButton(outputWizardPage), "outToolButton");
    gridLayout_5->addWidget(outToolButton, 1, 1);
    outProCheckBox = named(new QCheckBox(outputWizardPage), "outProCheckBox");
    gridLayout_5->addWidget(outProCheckBox, 2, 0, 1, 2);
    outNoteLabel = named(new QLabel(outputWizardPage), "outNoteLabel");
    QFont noteFont;
    noteFont.setItalic(false);
    outNoteLabel->setFont(noteFont);
    outNoteLabel->setTextFormat(Qt::AutoText);
    outNoteLabel->setWordWrap(true);
    gridLayout_5->addWidget(outNoteLabel, 3, 0);
    outFillSpacer = verticalFiller();
    gridLayout_5->addItem(outFillSpacer, 4, 0);
    wizard->setPage(6, outputWizardPage);

    // --- tab order --------------------------------------------------------------------------
    QWidget* const chain[] = {
        tptCmdRadioButton,     tptGmakeRadioButton,   tptNmakeRadioButton,   tptShRadioButton,
        tptVcprojRadioButton,  tptVcprojComboBox,     wcfgExeRadioButton,    wcfgExeComboBox,
        wcfgExeMainCheckBox,   wcfgExeMainLineEdit,   wcfgExeMainToolButton, wcfgDllDepRadioButton,
        wcfgDllOneRadioButton, wcfgDllMainCheckBox,   wcfgDllMainLineEdit,   wcfgDllMainToolButton,
        wcfgLibRadioButton,    wcfgLibComboBox,       wcfgNoAsnCheckBox,     ucfgExeRadioButton,
        ucfgExeComboBox,       ucfgExeMainCheckBox,   ucfgExeMainLineEdit,   ucfgExeMainToolButton,
        ucfgSoDepRadioButton,  ucfgSoOneRadioButton,  ucfgLibRadioButton,    ucfgLibComboBox,
        ucfgNoAsnCheckBox,     vcpsFlatRadioButton,   vcpsTreeRadioButton,   vcpsIncDirLineEdit,
        vcpsPpLineEdit,        vcpsLibDirLineEdit,    vcpsLibLineEdit,       vcpsResetPushButton,
        outLineEdit,           outToolButton,         outProCheckBox,
    };
    for (size_t i = 1; i < sizeof(chain) / sizeof(chain[0]); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);

    retranslateUi(wizard);
    QMetaObject::connectSlotsByName(wizard);
}

void ProjectExportWizard::retranslateUi(QWizard* wizard) {
    wizard->setWindowTitle(tr("Project Export"));

    struct PageText {
        QWizardPage* page;
        const char* title;
        const char* subTitle;
        const char* helpUrl;
    } const pages[] = {
        {targetProjectTypeWizardPage, "Target Project Type", "Select the type of project to create.",
         "Dialogs.html#Project_Export_Wizard_Type"},
        {winConfigWizardPage, "Configuration", "Select the type of application to build.",
         "Dialogs.html#Project_Export_Wizard_ConfigWU"},
        {unixConfigWizardPage, "Configuration", "Select the type of application to build.",
         "Dialogs.html#Project_Export_Wizard_ConfigWU"},
        {javaConfigPage, "Configuration", "Select tasks for the generated shell script.",
         "Dialogs.html#Project_Export_Wizard_ConfigJ"},
        {vcprojSettingsWizardPage, "Project Settings",
         "Specify the Visual Studio project structure, and any additional directories, preprocessor definitions, "
         "and libraries. In most cases, defaults should suffice.",
         "Dialogs.html#Project_Export_Wizard_Settings"},
        {csConfigPage, "Configuration", "Select the type and properties of the new Visual Studio C# project.",
         "Dialogs.html#Project_Export_Wizard_ConfigCS"},
        {outputWizardPage, "Exported File Name", "Enter the name of the new project file.",
         "Dialogs.html#Project_Export_Wizard_Out"},
    };
    for (const PageText& p : pages) {
        p.page->setTitle(tr(p.title));
        p.page->setSubTitle(tr(p.subTitle));
        p.page->setProperty("HelpUrl", QVariant(tr(p.helpUrl)));
    }

    // Page 0.
    tptTypeLabel->setText(tr("Export this project to:"));
    for (QLabel* picture : {tptCmdPixmapLabel, tptGmakePixmapLabel, tptNmakePixmapLabel, tptShPixmapLabel,
                            tptVcprojPixmapLabel})
        picture->setText(tr("PIC"));
    tptCmdRadioButton->setText(tr("# Compiler command line file (.cmd)"));
    tptCmdLabel->setText(tr("# Compiler command line file (.cmd)"));
    tptGmakeRadioButton->setText(tr("Makefile for GNU make"));
    tptNmakeRadioButton->setText(tr("Makefile for Microsoft nmake"));
    tptShRadioButton->setText(tr("Shell script that will build the Java application"));
    tptVcprojRadioButton->setText(tr("Microsoft Visual Studio project file (.vcproj or .vcxproj) for:"));
    tptVcprojComboBox->clear();
    for (const char* item : {"Visual Studio 2005", "Visual Studio 2008", "Visual Studio 2010", "Visual Studio 2012",
                             "Visual Studio 2013"})
        tptVcprojComboBox->addItem(tr(item));
    warningLabel->setText(
        tr("<html><head/><body><p><img src=\":/images/images/warning.png\" width=\"16\" height=\"16\"/> "
           "<i>The alternatives above are disabled because the project generates files for a different "
           "platform.</i></p></body></html>"));
    tptHintLabel->setText(
        tr("<html><head/><body><p><b>Title</b></p><p></p><p style=\"margin-left:16px\">Description</p>"
           "</body></html>"));

    // Page 1.
    const char* const staticMt = "Static /MT Vyr ASN.1 runtime libraries";
    const char* const staticMd = "Static /MD Vyr ASN.1 runtime libraries";
    wcfgExeRadioButton->setText(tr("Executable program linked with:"));
    wcfgExeComboBox->clear();
    wcfgExeComboBox->addItem(tr(staticMt));
    wcfgExeComboBox->addItem(tr(staticMd));
    wcfgExeComboBox->addItem(tr("Vyr ASN.1 runtime DLLs"));
    wcfgExeMainCheckBox->setText(tr("Generate a file with an empty main() function and add it to the makefile"));
    wcfgExeMainLabel->setText(tr("File name:"));
    wcfgExeMainToolButton->setText(tr("..."));
    wcfgExeSoedLibCheckBox->setText(tr("Use the SOED libraries (when unchecked, LED is used)"));
    wcfgDllDepRadioButton->setText(tr("DLL that depends on Vyr runtime DLLs"));
    wcfgDllOneRadioButton->setText(
        tr("DLL that is independent of Vyr DLLs (contains an Vyr runtime as well as user code)"));
    wcfgDllMainCheckBox->setText(tr("Generate a file with an empty DllMain() function and add it to the makefile"));
    wcfgDllMainLabel->setText(tr("File name:"));
    wcfgDllMainToolButton->setText(tr("..."));
    wcfgDllSoedLibCheckBox->setText(tr("Use the SOED libraries (when unchecked, LED is used)"));
    wcfgLibRadioButton->setText(tr("Static library for use with:"));
    wcfgLibComboBox->clear();
    wcfgLibComboBox->addItem(tr(staticMt));
    wcfgLibComboBox->addItem(tr(staticMd));
    wcfgNoAsnCheckBox->setText(
        tr("Do not include ASN.1-compiling in the makefile; assume that the files are pre-compiled"));

    const QString exeTip =
        tr("<html><head/><body><p>The target is an executable program linked with the Vyr runtime libraries of "
           "the selected type.</p><p>main() must be declared exactly once, in one of these ways:</p><ul>"
           "<li>the compiler option -test in the project settings, with ASN.1 values defined for the PDU "
           "types;</li><li>the compiler option -sampleCode or the compiler directive VYR.SampleCode, where the "
           "product and version support it;</li><li>an existing file with main() in the User Files folder;</li>"
           "<li>the empty-main() check box below, with a file name.</li></ul><p>Otherwise the generated makefile "
           "fails to link the program.</p></body></html>");
    const QString exeMainTip =
        tr("<html><head/><body><p>Creates a file with a placeholder main() function, so that the program can be "
           "built and the application written by extending it.</p><p>The project must then contain no other "
           "main(): the options -test and -sampleCode and the directive VYR.SampleCode are not used, and no file "
           "of the User Files folder contains main(). Where one of them is used or a user file has main(), do "
           "not check this box.</p></body></html>");
    const QString soedTip =
        tr("<html><head/><body><p>Checked: the Space Optimized Encoder Decoder (SOED) library is linked.</p>"
           "<p>Unchecked: the Lean Encoder Decoder (LED) library is linked.</p><p><i>Note: the LED library is a "
           "separate add-on.</i></p></body></html>");
    const QString libTip =
        tr("<html><head/><body><p>The target is a static library to be linked with the Vyr runtime libraries of "
           "the selected type.</p></body></html>");
    const QString noAsnTip =
        tr("<html><head/><body><p>Checked: ASN.1 compilation is left out of the generated project or makefile, "
           "which then uses the pre-compiled header files and control-table or code files. Recompile the Quillet "
           "project, or run the ASN.1 compiler from the command line, whenever the ASN.1 input files or compiler "
           "options change.</p><p>Unchecked: a custom build step compiles the ASN.1 files during the build, so "
           "that any change of them leads to a recompilation; the ASN.1 compiler must then be installed on every "
           "host where the project or makefile is used.</p></body></html>");
    wcfgExeRadioButton->setToolTip(exeTip);
    wcfgExeComboBox->setToolTip(
        tr("<html><head/><body><p>The program may use any of three kinds of runtime libraries:</p><ul>"
           "<li>static /MT libraries, compiled with the /MT compiler switch (not suitable for use in a DLL), not "
           "depending on the runtime DLLs;</li><li>static /MD libraries, compiled with /MD (suitable for use in a "
           "DLL), not depending on the runtime DLLs;</li><li>the import libraries of the runtime DLLs, which must "
           "then be available at run time.</li></ul></body></html>"));
    wcfgExeMainCheckBox->setToolTip(exeMainTip);
    wcfgExeSoedLibCheckBox->setToolTip(soedTip);
    wcfgDllSoedLibCheckBox->setToolTip(soedTip);
    wcfgDllDepRadioButton->setToolTip(
        tr("<html><head/><body><p>The target is a DLL that uses the Vyr ASN.1 runtime DLLs.</p></body></html>"));
    wcfgDllOneRadioButton->setToolTip(
        tr("<html><head/><body><p>The target is a DLL that will not use the runtime DLLs because the runtime is "
           "contained in it.</p><p>DllMain() must be declared exactly once: by an existing file with DllMain() "
           "in the User Files folder, or by the empty-DllMain() check box below with a file name. Otherwise the "
           "generated makefile fails to link the DLL.</p></body></html>"));
    wcfgDllMainCheckBox->setToolTip(
        tr("<html><head/><body><p>Creates a file with a placeholder DllMain() function, so that the DLL can be "
           "built and extended.</p><p>The files of the User Files folder must then contain no other DllMain(); "
           "if one of them already has one, do not check this box.</p></body></html>"));
    wcfgLibRadioButton->setToolTip(libTip);
    wcfgLibComboBox->setToolTip(
        tr("<html><head/><body><p>Two kinds of runtime libraries for use with the static application library:"
           "</p><ul><li>static /MT libraries (not suitable for use in a DLL);</li><li>static /MD libraries "
           "(suitable for use in a DLL).</li></ul><p>Neither depends on the runtime DLLs.</p></body></html>"));
    wcfgNoAsnCheckBox->setToolTip(noAsnTip);

    // Page 2.
    ucfgExeRadioButton->setText(tr("Executable program linked with:"));
    ucfgExeComboBox->clear();
    ucfgExeComboBox->addItem(tr("Static Vyr ASN.1 runtime libraries (.a)"));
    ucfgExeComboBox->addItem(tr("Static Vyr ASN.1 runtime libraries (.sa)"));
    ucfgExeComboBox->addItem(tr("Shared Vyr ASN.1 runtime libraries (.so)"));
    ucfgExeMainCheckBox->setText(tr("Generate a file with an empty main() function and add it to the makefile"));
    ucfgExeMainLabel->setText(tr("File name:"));
    ucfgExeMainToolButton->setText(tr("..."));
    ucfgExeSoedLibCheckBox->setText(tr("Use the SOED libraries (when unchecked, LED is used)"));
    ucfgSoDepRadioButton->setText(tr("Shared library that depends on Vyr runtime shared libraries"));
    ucfgSoOneRadioButton->setText(
        tr("Shared library that is independent of an Vyr runtime (contains an Vyr runtime as well as user code)"));
    ucfgSoSoedLibCheckBox->setText(tr("Use the SOED libraries (when unchecked, LED is used)"));
    ucfgLibRadioButton->setText(tr("Static library for use with:"));
    ucfgLibComboBox->clear();
    ucfgLibComboBox->addItem(tr("Static Vyr ASN.1 runtime libraries (.a)"));
    ucfgLibComboBox->addItem(tr("Static Vyr ASN.1 runtime libraries (.sa)"));
    ucfgNoAsnCheckBox->setText(
        tr("Do not include ASN.1-compiling in the makefile; assume that the files are pre-compiled"));
    ucfgExeRadioButton->setToolTip(exeTip);
    ucfgExeMainCheckBox->setToolTip(exeMainTip);
    ucfgExeSoedLibCheckBox->setToolTip(soedTip);
    ucfgSoSoedLibCheckBox->setToolTip(soedTip);
    ucfgLibRadioButton->setToolTip(libTip);
    ucfgNoAsnCheckBox->setToolTip(noAsnTip);
    ucfgExeComboBox->setToolTip(
        tr("<html><head/><body><p>Three kinds of runtime libraries:</p><ul><li>static libraries (.a), compiled "
           "without the position-independent-code (PIC) compiler switch (not suitable for use in a shared "
           "library), not depending on the shared runtime;</li><li>static libraries (.sa), compiled with that "
           "switch (suitable for use in a shared library), not depending on the shared runtime;</li><li>the "
           "shared runtime libraries (.so), which must be available at run time.</li></ul></body></html>"));
    ucfgSoDepRadioButton->setToolTip(
        tr("<html><head/><body><p>The target is a shared library that uses the Vyr ASN.1 runtime shared "
           "libraries.</p></body></html>"));
    ucfgSoOneRadioButton->setToolTip(
        tr("<html><head/><body><p>The target is a shared library that does not use the Vyr ASN.1 runtime shared "
           "libraries, because the runtime is contained in it.</p></body></html>"));
    ucfgLibComboBox->setToolTip(
        tr("<html><head/><body><p>Two kinds for use with the static application library:</p><ul><li>the .a "
           "libraries, compiled without the position-independent-code switch (not suitable for a shared "
           "library);</li><li>the .sa libraries, compiled with it (suitable for a shared library).</li></ul>"
           "</body></html>"));

    // Page 3.
    jcfgIntroLabel->setText(tr("The generated shell script should include the following steps:"));
    jcfgAsn1CheckBox->setText(tr("ASN.1 - Compile the input .asn files to generate Java files"));
    jcfgJavacCheckBox->setText(tr("Java - Compile generated and user .java files to produce .class files"));
    jcfgJarCheckBox->setText(tr("Add .class files to the .jar archive"));
    jcfgJarNameLabel->setText(tr("Archive file name:"));
    jcfgJarNameToolButton->setText(tr("..."));
    jcfgManifestGroupBox->setTitle(tr("Include manifest information from the file into the .jar archive"));
    jcfgManifestUserRadioButton->setText(tr("Existing manifest file"));
    jcfgManifestNameLabel->setText(tr("<html><head/><body><p>File name:</p></body></html>"));
    jcfgManifestNameToolButton->setText(tr("..."));
    jcfgManifestGeneratedRadioButton->setText(tr("Generated manifest file"));
    jcfgManifestClassPathLabel->setText(tr("<html><head/><body><p>Class-Path:</p></body></html>"));
    jcfgManifestGeneratedMainClassLabel->setText(tr("<html><head/><body><p>Main-Class:</p></body></html>"));
    jcfgRunCheckBox->setText(tr("Execute the compiled code"));
    jcfgRunClassNameLabel->setText(tr("Name of class or .jar to execute:"));
    jcfgRunOutLabel->setText(tr("Output file name:"));
    jcfgRunOutToolButton->setText(tr("..."));
    jcfgCleanCheckBox->setText(tr("Clean (remove all generated files)"));
    jcfgAsn1CheckBox->setToolTip(
        tr("<html><head/><body><p>Checked: the script ASN.1-compiles the input files, and needs the ASN.1 "
           "compiler on every host where it is used.</p><p>Unchecked: the script uses the existing generated Java "
           "files; recompile the Quillet project, or run the Tessal Java compiler from the command line, "
           "whenever the ASN.1 input files or compiler options change.</p></body></html>"));
    jcfgJavacCheckBox->setToolTip(
        tr("<html><head/><body><p>Adds a step that compiles the files with javac.</p></body></html>"));
    jcfgJarCheckBox->setToolTip(
        tr("<html><head/><body><p>Adds a step that builds the .jar archive with the jar utility.</p><p>All "
           "generated files go into the archive; a user file goes in only if it lies in the source Quillet "
           "project directory, in the destination (project export) directory or in the directory given by the "
           "Tessal Java compiler option -path in the Project Settings dialog.</p></body></html>"));
    jcfgJarNameLabel->setToolTip(tr("This is the destination .jar archive file name."));
    jcfgRunCheckBox->setToolTip(
        tr("<html><head/><body><p>A main() method in one of the classes, generated or written by hand, can be run "
           "as a step of the script.</p></body></html>"));
    jcfgRunClassNameLabel->setToolTip(
        tr("This is the name of the class to be executed. The class should contain\nthe main() method and can be "
           "either selected from the list, if the\nTessal Java Compiler generated runnable classes, or entered "
           "manually."));
    jcfgRunOutLabel->setToolTip(
        tr("This is the output file name. All messages produced to the standard output stream will be redirected "
           "to this file."));
    jcfgCleanCheckBox->setToolTip(
        tr("<html><head/><body><p>Generates a section of the script that cleans up after the build: depending on "
           "the other settings it deletes the generated Java files, the class files made by javac, the .jar "
           "archive made by jar, a generated manifest file and the output file of the main class.</p><p>It runs "
           "when the script is called with the single command-line parameter \"clean\". Always checking this box "
           "is recommended.</p></body></html>"));
    jcfgManifestGroupBox->setToolTip(
        tr("<html><head/><body><p>The manifest file used when the .jar archive is created.</p><p>With the "
           "generated manifest the file is written from two fields: Class-Path, the paths of the .jar files used "
           "by the package, relative to the created .jar; and Main-Class, the class that runs the created .jar "
           "archive.</p></body></html>"));
    jcfgManifestNameLabel->setToolTip(
        tr("<html><head/><body><p>The input manifest file or, when there is no such file, the name of the file "
           "to be generated by the export.</p></body></html>"));

    // Page 4.
    vcpsProjStructGroupBox->setTitle(tr("Project Structure"));
    vcpsFlatRadioButton->setText(tr("Flat"));
    vcpsTreeRadioButton->setText(tr("Tree-like, reflecting the directory structure"));
    vcpsIncDirLabel->setText(tr("Additional include directories:"));
    vcpsPpLabel->setText(tr("Preprocessor definitions:"));
    vcpsLibDirLabel->setText(tr("Additional library directories:"));
    vcpsLibLabel->setText(tr("Additional libraries:"));
    vcpsResetPushButton->setText(tr("Reset to Defaults..."));
    vcpsFlatRadioButton->setToolTip(
        tr("<html><head/><body><p>A flat folder structure: \"Source Files\", \"Header Files\" and the other "
           "project folders get no sub-folders, wherever the files lie.</p></body></html>"));
    vcpsTreeRadioButton->setToolTip(
        tr("<html><head/><body><p>A tree-like folder structure: the project folders get sub-folders that reflect "
           "the relative position of the files.</p></body></html>"));
    vcpsIncDirLineEdit->setToolTip(
        tr("<html><head/><body><p>The directories searched for header files, separated by semicolons.</p><p>"
           "$(ProductPath) stands for the path of the Vyr Tessal tools, $(ProjectPath) for the path of the source "
           "Quillet project.</p></body></html>"));
    vcpsPpLineEdit->setToolTip(
        tr("<html><head/><body><p>The preprocessor definitions used during compilation, separated by "
           "semicolons.</p></body></html>"));
    vcpsLibDirLineEdit->setToolTip(
        tr("<html><head/><body><p>The directories searched for libraries, separated by semicolons.</p><p>"
           "$(ProductPath) stands for the path of the Vyr Tessal tools, $(ProjectPath) for the path of the source "
           "Quillet project.</p></body></html>"));
    vcpsLibLineEdit->setToolTip(
        tr("<html><head/><body><p>The names of the runtime libraries passed to the linker, separated by "
           "semicolons.</p></body></html>"));
    vcpsResetPushButton->setToolTip(
        tr("<html><head/><body><p>Resets the additional include directories, the preprocessor definitions, the "
           "additional library directories and the additional libraries to their default values.</p></body>"
           "</html>"));

    // Page 5.
    cscfgNameLabel->setText(tr("Project name:"));
    cscfgLocationLabel->setText(tr("Project location: "));
    cscfgLocationToolButton->setText(tr("Browse..."));
    cscfgFrameworkLabel->setText(tr("Target framework: "));
    cscfgFrameworkComboBox->clear();
    cscfgFrameworkComboBox->addItem(tr(".NET Framework 4.5.1"));
    cscfgTypeGroupBox->setTitle(tr("Project type:"));
    cscfgExeRadioButton->setText(tr("Console application (.exe)"));
    cscfgEmptyMainCheckBox->setText(tr("Generate a file with an empty Main() method and add it to the project"));
    cscfgFileNameWithMainLabel->setText(tr("File name:"));
    cscfgFileNameWithMainLineEdit->setPlaceholderText(tr("Default: Program.cs"));
    cscfgCmdLineArgsLabel->setText(tr("Command line arguments:"));
    cscfgCmdLineArgsLineEdit->setPlaceholderText(QString());
    cscfgStartupObjectLabel->setText(tr("Startup object: "));
    cscfgDllRadioButton->setText(tr("Class library (.dll)"));
    cscfgDllForGenClassesCheckBox->setText(
        tr("Create a separate class library (.dll) for the ASN.1 C# generated classes"));
    cscfgDontCopyGenFilesCheckBox->setText(tr("Do not copy all generated and user files to the project location"));
    const QString existingFolderNote =
        tr("<p>If that sub-folder exists, you are asked for permission to delete it, because new Visual Studio "
           "projects are only placed in new folders.</p>");
    cscfgNameLineEdit->setToolTip(
        tr("<html><head/><body><p>The name of the exported Visual Studio project, used for the generated .csproj "
           "and .sln files and for the sub-folder created in the project location.</p>") +
        existingFolderNote + QStringLiteral("</body></html>"));
    cscfgLocationComboBox->setToolTip(
        tr("<html><head/><body><p>The location where the sub-folder named after the project is created, holding "
           "the files needed to build and run the project.</p>") +
        existingFolderNote + QStringLiteral("</body></html>"));
    cscfgFrameworkComboBox->setToolTip(
        tr("<html><head/><body><p>The target .NET framework version of the new project.</p></body></html>"));
    cscfgEmptyMainCheckBox->setToolTip(
        tr("<html><head/><body><p>Creates a file with a placeholder Main() method and adds it to the exported "
           "project, so that the program can be built and extended; the files of the User Files folder must then "
           "contain no other Main().</p><p>The box is disabled when the Tessal C# compiler option -test is set."
           "</p></body></html>"));
    cscfgFileNameWithMainLineEdit->setToolTip(
        tr("<html><head/><body><p>The name of the file with the empty Main() method; by default a file Program.cs "
           "is created.</p></body></html>"));
    cscfgCmdLineArgsLineEdit->setToolTip(
        tr("<html><head/><body><p>The command-line arguments stored in the project as start options of the "
           "console application.</p></body></html>"));
    cscfgStartupObjectLabel->setToolTip(tr("<html><head/><body></body></html>"));
    cscfgStartupObjectComboBox->setToolTip(
        tr("<html><head/><body><p>The startup object: the entry point called when the application loads.</p>"
           "</body></html>"));
    const QString copyNote =
        tr("<p>By default all generated and user files are copied into the exported project location; the "
           "\"Do not copy\" check box makes the project link the existing files instead.</p>");
    cscfgExeRadioButton->setToolTip(
        tr("<html><head/><body><p>The target is a console application (.exe) linked with the Vyr Tessal C# "
           "runtime library tessalcsrt.dll.</p>") +
        copyNote +
        tr("<p>Main() must be declared only once: by the compiler option -test with at least one ASN.1 value for "
           "a PDU type, by a file with Main() in the User Files folder, or by the empty-Main() check box (with a "
           "file name when it differs from the default Program.cs).</p></body></html>"));
    cscfgDllRadioButton->setToolTip(
        tr("<html><head/><body><p>The target is a C# class library (.dll) that uses the runtime "
           "tessalcsrt.dll.</p>") +
        copyNote + QStringLiteral("</body></html>"));
    cscfgDllForGenClassesCheckBox->setToolTip(
        tr("<html><head/><body><p>Puts the generated classes into a separate C# class library, so that the export "
           "holds two project files: one builds the console application or class library chosen above and "
           "depends on the second, which builds a class library from the compiler's generated files.</p><p>The "
           "second project's name and location come from the main namespace: the Tessal C# compiler option "
           "-namespace, or without it the last .asn file on the compiler's command line.</p><p>The box is "
           "disabled when the project has only generated files, that is the User Files folder is empty and, for "
           "a console application, the empty-Main() box is unchecked.</p></body></html>"));
    cscfgDontCopyGenFilesCheckBox->setToolTip(
        tr("<html><head/><body><p>Makes the exported project link the existing generated and user files instead "
           "of copying them; the box is disabled when two or more of those files have the same base name in "
           "different directories.</p></body></html>"));

    // Page 6.
    outLabel->setText(tr("Output project file name:"));
    outToolButton->setText(tr("..."));
    outProCheckBox->setText(tr("Generate Qt qmake .pro file at the same location"));
    outLineEdit->setToolTip(
        tr("<html><head/><body><p>The full path name of the output project file.</p></body></html>"));
    outProCheckBox->setToolTip(
        tr("<html><head/><body><p>The .pro file is the text file that is passed to qmake to produce the output "
           "project file. When you build with qmake, check the box to keep the .pro file after the export for use "
           "as the primary project file.</p><p>It has the name of the output project file with \".pro\" added."
           "</p></body></html>"));
}

}  // namespace Ui

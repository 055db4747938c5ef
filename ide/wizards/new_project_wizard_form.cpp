// The static form of the new-project wizard: the six pages under their ids, every widget under
// its object name, the texts and default states. The wizard builds it first, then adds the
// companion widgets and connects everything.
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
#include <QWizardPage>

#include "ide/wizards/new_project_wizard.h"

namespace {

QWizardPage* makePage(QWizard* wizard, int id, const char* name) {
    auto* page = new QWizardPage(wizard);
    page->setObjectName(QLatin1String(name));
    auto* grid = new QGridLayout(page);
    grid->setObjectName(QLatin1String(name) + QLatin1String("GridLayout"));
    wizard->setPage(id, page);
    return page;
}

QLabel* pixmapLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(32, 32);
    label->setScaledContents(true);
    return label;
}

QRadioButton* radioButton(QWidget* parent, const char* name) {
    auto* button = new QRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

namespace Ui {

QGroupBox* NewProjectWizard::crossCompileBox(QWidget* parent, const char* prefix, QComboBox*& platforms,
                                             QLineEdit*& file, QToolButton*& browse) {
    const QString p = QLatin1String(prefix);
    auto* box = new QGroupBox(parent);
    box->setObjectName(p + QLatin1String("CrossCompileGroupBox"));
    box->setCheckable(true);
    box->setChecked(false);
    box->hide();
    auto* grid = new QGridLayout(box);
    auto* platformLabel = new QLabel(box);
    platformLabel->setObjectName(p + QLatin1String("PlatformLabel"));
    platforms = new QComboBox(box);
    platforms->setObjectName(p + QLatin1String("PlatformsComboBox"));
    auto* fileLabel = new QLabel(box);
    fileLabel->setObjectName(p + QLatin1String("Rad1avivFileLabel"));
    file = new QLineEdit(box);
    file->setObjectName(p + QLatin1String("Rad1avivFileLineEdit"));
    browse = new QToolButton(box);
    browse->setObjectName(p + QLatin1String("Rad1avivBrowseButton"));
    grid->addWidget(platformLabel, 0, 0);
    grid->addWidget(platforms, 0, 1, 1, 2);
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(file, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->setColumnStretch(1, 1);
    return box;
}

void NewProjectWizard::setupUi(QWizard* wizard) {
    wizard->setObjectName(QStringLiteral("NewProjectWizard"));
    wizard->resize(556, 695);
    QFont font = wizard->font();
    font.setFamily(QStringLiteral("MS Shell Dlg 2"));
    wizard->setFont(font);
    wizard->setWizardStyle(QWizard::ModernStyle);
    wizard->setTitleFormat(Qt::RichText);
    wizard->setSubTitleFormat(Qt::RichText);
    wizard->setOptions(QWizard::NoBackButtonOnStartPage | QWizard::HaveNextButtonOnLastPage |
                       QWizard::HaveFinishButtonOnEarlyPages | QWizard::HaveHelpButton |
                       QWizard::HelpButtonOnRight);

    // Page 0.
    projectTypeWizardPage = makePage(wizard, ProjectTypePageId, "projectTypeWizardPage");
    typeGridLayout = qobject_cast<QGridLayout*>(projectTypeWizardPage->layout());
    QWidget* p0 = projectTypeWizardPage;
    pelorinPixmapLabel = pixmapLabel(p0, "pelorinPixmapLabel");
    pelorinProjectTypeRadioButton = radioButton(p0, "pelorinProjectTypeRadioButton");
    pelorinProjectTypeRadioButton->setChecked(true);
    cPixmapLabel = pixmapLabel(p0, "cPixmapLabel");
    cProjectTypeRadioButton = radioButton(p0, "cProjectTypeRadioButton");
    cCrossCompileGroupBox = crossCompileBox(p0, "c", cPlatformsComboBox, cRad1avivFileLineEdit, cRad1avivBrowseButton);
    cppPixmapLabel = pixmapLabel(p0, "cppPixmapLabel");
    cppProjectTypeRadioButton = radioButton(p0, "cppProjectTypeRadioButton");
    cppCrossCompileGroupBox =
        crossCompileBox(p0, "cpp", cppPlatformsComboBox, cppRad1avivFileLineEdit, cppRad1avivBrowseButton);
    javaPixmapLabel = pixmapLabel(p0, "javaPixmapLabel");
    javaProjectTypeRadioButton = radioButton(p0, "javaProjectTypeRadioButton");
    csharpPixmapLabel = pixmapLabel(p0, "csharpPixmapLabel");
    csharpProjectTypeRadioButton = radioButton(p0, "csharpProjectTypeRadioButton");
    labelVerticalSpaceReserver = new QLabel(p0);
    labelVerticalSpaceReserver->setObjectName(QStringLiteral("labelVerticalSpaceReserver"));
    labelVerticalSpaceReserver->setTextFormat(Qt::PlainText);
    labelVerticalSpaceReserver->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0);"));
    ptHintLabel = new QLabel(p0);
    ptHintLabel->setObjectName(QStringLiteral("ptHintLabel"));
    ptHintLabel->setTextFormat(Qt::RichText);
    ptHintLabel->setWordWrap(true);
    ptHintLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ptHintLabel->setMargin(6);
    ptHintLabel->setFrameShape(QFrame::StyledPanel);
    ptHintLabel->setAutoFillBackground(true);
    ptHintLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    int row = 0;
    typeGridLayout->addWidget(pelorinPixmapLabel, row, 0);
    typeGridLayout->addWidget(pelorinProjectTypeRadioButton, row++, 1);
    typeGridLayout->addWidget(cPixmapLabel, row, 0);
    typeGridLayout->addWidget(cProjectTypeRadioButton, row++, 1);
    typeGridLayout->addWidget(cCrossCompileGroupBox, row++, 1);
    typeGridLayout->addWidget(cppPixmapLabel, row, 0);
    typeGridLayout->addWidget(cppProjectTypeRadioButton, row++, 1);
    typeGridLayout->addWidget(cppCrossCompileGroupBox, row++, 1);
    typeGridLayout->addWidget(javaPixmapLabel, row, 0);
    typeGridLayout->addWidget(javaProjectTypeRadioButton, row++, 1);
    typeGridLayout->addWidget(csharpPixmapLabel, row, 0);
    typeGridLayout->addWidget(csharpProjectTypeRadioButton, row++, 1);
    typeGridLayout->addWidget(labelVerticalSpaceReserver, row++, 1);
    typeGridLayout->addWidget(ptHintLabel, row++, 0, 1, 2);
    typeGridLayout->setColumnStretch(1, 1);
    QObject::connect(cProjectTypeRadioButton, &QAbstractButton::toggled, labelVerticalSpaceReserver,
                     &QWidget::setHidden);
    QObject::connect(cppProjectTypeRadioButton, &QAbstractButton::toggled, labelVerticalSpaceReserver,
                     &QWidget::setHidden);

    // Page 1.
    projectNameWizardPage = makePage(wizard, ProjectNamePageId, "projectNameWizardPage");
    auto* nameGrid = qobject_cast<QGridLayout*>(projectNameWizardPage->layout());
    stdDirGroupBox = new QGroupBox(projectNameWizardPage);
    stdDirGroupBox->setObjectName(QStringLiteral("stdDirGroupBox"));
    auto* stdGrid = new QGridLayout(stdDirGroupBox);
    emptyProjectRadioButton = radioButton(stdDirGroupBox, "emptyProjectRadioButton");
    emptyProjectRadioButton->setChecked(true);
    asn1StandardsRadioButton = radioButton(stdDirGroupBox, "asn1StandardsRadioButton");
    stdGrid->addWidget(emptyProjectRadioButton, 0, 0, 1, 2);
    stdGrid->addWidget(asn1StandardsRadioButton, 1, 0, 1, 2);
    stdGrid->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 0);
    nameLabel = new QLabel(projectNameWizardPage);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLineEdit = new QLineEdit(projectNameWizardPage);
    nameLineEdit->setObjectName(QStringLiteral("nameLineEdit"));
    locationLabel = new QLabel(projectNameWizardPage);
    locationLabel->setObjectName(QStringLiteral("locationLabel"));
    locationComboBox = new QComboBox(projectNameWizardPage);
    locationComboBox->setObjectName(QStringLiteral("locationComboBox"));
    locationComboBox->setEditable(true);
    locationComboBox->setInsertPolicy(QComboBox::NoInsert);
    locationComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    browseLocationButton = new QPushButton(projectNameWizardPage);
    browseLocationButton->setObjectName(QStringLiteral("browseLocationButton"));
    nameGrid->addWidget(stdDirGroupBox, 0, 0, 1, 3);
    nameGrid->addWidget(nameLabel, 1, 0);
    nameGrid->addWidget(nameLineEdit, 1, 1, 1, 2);
    nameGrid->addWidget(locationLabel, 2, 0);
    nameGrid->addWidget(locationComboBox, 2, 1);
    nameGrid->addWidget(browseLocationButton, 2, 2);

    // Page 2.
    projectSettingsWizardPage = makePage(wizard, ProjectSettingsPageId, "projectSettingsWizardPage");
    auto* settingsGrid = qobject_cast<QGridLayout*>(projectSettingsWizardPage->layout());
    groupBox_2 = new QGroupBox(projectSettingsWizardPage);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto* sourceGrid = new QGridLayout(groupBox_2);
    userDefaultRadioButton = radioButton(groupBox_2, "userDefaultRadioButton");
    instalDefaultRadioButton = radioButton(groupBox_2, "instalDefaultRadioButton");
    importRadioButton = radioButton(groupBox_2, "importRadioButton");
    importPushButton = new QPushButton(groupBox_2);
    importPushButton->setObjectName(QStringLiteral("importPushButton"));
    sourceGrid->addWidget(userDefaultRadioButton, 0, 0, 1, 2);
    sourceGrid->addWidget(instalDefaultRadioButton, 1, 0, 1, 2);
    sourceGrid->addWidget(importRadioButton, 2, 0);
    sourceGrid->addWidget(importPushButton, 2, 1);
    sourceGrid->setColumnStretch(0, 1);
    encRulesGroupBox = new QGroupBox(projectSettingsWizardPage);
    encRulesGroupBox->setObjectName(QStringLiteral("encRulesGroupBox"));
    saveAsDefaultCheckBox = new QCheckBox(projectSettingsWizardPage);
    saveAsDefaultCheckBox->setObjectName(QStringLiteral("saveAsDefaultCheckBox"));
    saveAsDefaultCheckBox->setChecked(false);
    settingsGrid->addWidget(groupBox_2, 0, 0);
    settingsGrid->addWidget(encRulesGroupBox, 1, 0);
    settingsGrid->addWidget(saveAsDefaultCheckBox, 2, 0);

    // Pages 3 to 5.
    const auto hintLabel = [](QWizardPage* page, const char* name) {
        auto* label = new QLabel(page);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        qobject_cast<QGridLayout*>(page->layout())->addWidget(label, 0, 0);
        return label;
    };
    asn1FilesWizardPage = makePage(wizard, Asn1FilesPageId, "asn1FilesWizardPage");
    label_2 = hintLabel(asn1FilesWizardPage, "label_2");
    encFilesWizardPage = makePage(wizard, EncFilesPageId, "encFilesWizardPage");
    label = hintLabel(encFilesWizardPage, "label");
    userFilesWizardPage = makePage(wizard, UserFilesPageId, "userFilesWizardPage");
    label_4 = hintLabel(userFilesWizardPage, "label_4");

    struct PageText {
        QWizardPage* page;
        const char* help;
    };
    const PageText helps[] = {
        {projectTypeWizardPage, "Dialogs.html#New_Project_Wizard_Type"},
        {projectNameWizardPage, "Dialogs.html#New_Project_Wizard_Name"},
        {projectSettingsWizardPage, "Dialogs.html#New_Project_Wizard_Project_Settings"},
        {asn1FilesWizardPage, "Dialogs.html#New_Project_Wizard_ASN.1_Files"},
        {encFilesWizardPage, "Dialogs.html#New_Project_Wizard_Encodings"},
        {userFilesWizardPage, "Dialogs.html#New_Project_Wizard_User_Files"},
    };
    for (const PageText& entry : helps) entry.page->setProperty("HelpUrl", QString::fromLatin1(entry.help));

    retranslateUi(wizard);
}

void NewProjectWizard::retranslateUi(QWizard* wizard) {
    wizard->setWindowTitle(::NewProjectWizard::tr("New Project"));
    projectTypeWizardPage->setTitle(::NewProjectWizard::tr("Project Type"));
    projectTypeWizardPage->setSubTitle(::NewProjectWizard::tr("Choose the type of the new project."));
    projectNameWizardPage->setTitle(::NewProjectWizard::tr("Project Name and Location"));
    projectNameWizardPage->setSubTitle(
        ::NewProjectWizard::tr("Choose the template, name, and location of the new project."));
    projectSettingsWizardPage->setTitle(::NewProjectWizard::tr("Project Settings"));
    projectSettingsWizardPage->setSubTitle(
        ::NewProjectWizard::tr("Choose the initial project settings and encoding rules."));
    asn1FilesWizardPage->setTitle(::NewProjectWizard::tr("ASN.1 Files"));
    asn1FilesWizardPage->setSubTitle(
        ::NewProjectWizard::tr("Choose or change the ASN.1 files to be compiled together."));
    encFilesWizardPage->setTitle(::NewProjectWizard::tr("Encodings"));
    encFilesWizardPage->setSubTitle(::NewProjectWizard::tr("Choose files with ASN.1 encoded messages."));
    userFilesWizardPage->setTitle(::NewProjectWizard::tr("User Files"));
    userFilesWizardPage->setSubTitle(::NewProjectWizard::tr("Choose files with custom user code."));

    pelorinProjectTypeRadioButton->setText(::NewProjectWizard::tr("ASN.1 project"));
    cProjectTypeRadioButton->setText(::NewProjectWizard::tr("Tessal C project"));
    cppProjectTypeRadioButton->setText(::NewProjectWizard::tr("Tessal C++ project"));
    javaProjectTypeRadioButton->setText(::NewProjectWizard::tr("Tessal Java project"));
    csharpProjectTypeRadioButton->setText(::NewProjectWizard::tr("Tessal C# project"));
    for (QGroupBox* box : {cCrossCompileGroupBox, cppCrossCompileGroupBox}) {
        box->setTitle(::NewProjectWizard::tr("Cross-compilation and data alignment settings"));
        box->findChild<QLabel*>(box->objectName().replace(QLatin1String("CrossCompileGroupBox"),
                                                          QLatin1String("PlatformLabel")))
            ->setText(::NewProjectWizard::tr("Platform:"));
        box->findChild<QLabel*>(box->objectName().replace(QLatin1String("CrossCompileGroupBox"),
                                                          QLatin1String("Rad1avivFileLabel")))
            ->setText(::NewProjectWizard::tr("rad1aviv file:"));
    }
    for (QLineEdit* field : {cRad1avivFileLineEdit, cppRad1avivFileLineEdit})
        field->setPlaceholderText(::NewProjectWizard::tr("<not specified>"));
    cRad1avivBrowseButton->setText(QStringLiteral("..."));
    cppRad1avivBrowseButton->setText(QStringLiteral("..."));
    const QString fieldTip = ::NewProjectWizard::tr(
        "<p>Specify the Vyr configuration file (rad1aviv.*) of the target platform for which the %1 files are "
        "generated. The file is found in the Vyr encoder/decoder installation on that platform. Copy the "
        "generated files to the machine where the application for that platform is developed.</p>");
    cRad1avivFileLineEdit->setToolTip(fieldTip.arg(QStringLiteral(".c and .h")));
    cppRad1avivFileLineEdit->setToolTip(fieldTip.arg(QStringLiteral(".cpp and .h")));
    const QString platformTip = ::NewProjectWizard::tr(
        "<p>Choose the target platform for which the files are generated, with possible data alignment for "
        "Windows.</p>");
    cPlatformsComboBox->setToolTip(platformTip);
    cppPlatformsComboBox->setToolTip(platformTip);
    labelVerticalSpaceReserver->setText(QStringLiteral(
        "Invisible line 1\nInvisible line 2\nInvisible line 3\nInvisible line 4\nInvisible line 5"));

    stdDirGroupBox->setTitle(::NewProjectWizard::tr("Project template"));
    emptyProjectRadioButton->setText(::NewProjectWizard::tr("Empty project"));
    emptyProjectRadioButton->setToolTip(
        ::NewProjectWizard::tr("Start with an empty project, then add or create ASN.1 files later."));
    asn1StandardsRadioButton->setText(::NewProjectWizard::tr("Project based on the standard selected below:"));
    asn1StandardsRadioButton->setToolTip(::NewProjectWizard::tr(
        "Choose the sub-directory of the ASN.1 Standards repository whose ASN.1 files the project uses. Those "
        "files are write-protected to keep the standard intact."));
    nameLabel->setText(::NewProjectWizard::tr("Project name:"));
    locationLabel->setText(::NewProjectWizard::tr("Project location:"));
    browseLocationButton->setText(::NewProjectWizard::tr("Browse..."));

    groupBox_2->setTitle(::NewProjectWizard::tr("Initial settings"));
    userDefaultRadioButton->setText(::NewProjectWizard::tr("User defaults"));
    userDefaultRadioButton->setToolTip(::NewProjectWizard::tr(
        "Use the default project settings that were previously saved as the user defaults."));
    instalDefaultRadioButton->setText(::NewProjectWizard::tr("Installation defaults"));
    instalDefaultRadioButton->setToolTip(
        ::NewProjectWizard::tr("Use the default project settings that were created at installation."));
    importRadioButton->setText(::NewProjectWizard::tr("Import all settings from another project"));
    importPushButton->setText(::NewProjectWizard::tr("Import..."));
    encRulesGroupBox->setTitle(::NewProjectWizard::tr("Encoding rules"));
    saveAsDefaultCheckBox->setText(
        ::NewProjectWizard::tr("Save encoding rules and settings selections as the user defaults     "));

    label_2->setText(::NewProjectWizard::tr(
        "The order of the ASN.1 files used for compilation can be changed by selecting rows and using the Move Up "
        "and Move Down buttons."));
    label->setText(::NewProjectWizard::tr(
        "To change the encoding rules or file format, click the name of the encoding rules or file format to be "
        "changed and select the correct name from the drop-down list."));
    label_4->setText(QString());
}

}  // namespace Ui

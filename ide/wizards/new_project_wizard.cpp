// The new-project wizard: construction, the pages and their navigation, the name proposals and
// the location list.
#include "ide/wizards/new_project_wizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QToolTip>
#include <QWizardPage>

#include "ide/app/application_settings.h"
#include "ide/app/override_cursor.h"
#include "ide/project/asn1_project.h"
#include "ide/toolchains/product_table.h"
#include "ide/wizards/enc_rules_list_widget.h"
#include "ide/wizards/file_dialogs.h"
#include "ide/wizards/new_project_host.h"
#include "ide/wizards/wizard_asn1_standards_view.h"
#include "ide/wizards/wizard_file_list_view.h"

namespace {

QPixmap logo(const char* resource) {
    return QPixmap(QString::fromLatin1(resource)).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

NewProjectWizard::NewProjectWizard(QWidget* parent)
    : QWizard(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    OverrideCursor wait{QCursor(Qt::WaitCursor)};
    NewProjectHost* host = NewProjectHost::instance();
    ApplicationSettings* store = host->settings();

    ui.setupUi(this);
    connect(this, &QWizard::currentIdChanged, this, &NewProjectWizard::onPageIdChanged);
    connect(this, &QWizard::helpRequested, this, [this] { NewProjectHost::instance()->showWidgetHelpTopic(this); });

    // The standards of the installation.
    m_standardsView = new WizardAsn1StandardsView(ui.stdDirGroupBox);
    connect(m_standardsView, &WizardAsn1StandardsView::asn1DirSelectionChanged, this,
            &NewProjectWizard::onAsn1DirSelectionChanged);
    if (!wizardAsn1StandardsDir().isEmpty()) {
        connect(ui.asn1StandardsRadioButton, &QAbstractButton::toggled, m_standardsView,
                &WizardAsn1StandardsView::onSetEnabled);
    } else {
        m_standardsView->setEnabled(false);
        ui.asn1StandardsRadioButton->setEnabled(false);
    }

    m_asn1FilesView = new WizardFileListView(this, Asn1);
    m_encFilesView = new WizardFileListView(this, Encoding);
    m_userFilesView = new WizardFileListView(this, User);

    // The locations: the file dialogs' folder, then the folders of the recent projects.
    QStringList locations;
    locations << defaultDialogDirectory(0);
    if (store != nullptr) {
        for (const QString& recent : store->recentProjects()) {
            const QFileInfo info(recent);
            if (!info.exists()) continue;
            const QString folder = info.absolutePath();
            if (!locations.contains(folder, Qt::CaseSensitive)) locations << folder;
        }
    }
    ui.emptyProjectRadioButton->setChecked(true);
    m_standardsView->setEnabled(false);
    ui.locationComboBox->addItems(locations);
    ui.locationComboBox->setCurrentIndex(m_locationIndex);
    connect(ui.locationComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &NewProjectWizard::onLocationChanged);
    connect(ui.locationComboBox, &QComboBox::editTextChanged, this, &NewProjectWizard::onLocationEdited);

    m_proposedNames << uniqueProjectName(QStringLiteral("Untitled")) << m_standardsView->proposedProjectName();
    ui.nameLineEdit->setText(m_proposedNames.at(0));

    struct PageLogo {
        int id;
        const char* resource;
    };
    const PageLogo logos[] = {{0, ":/images/images/folder_new.png"},   {2, ":/images/images/properties.png"},
                              {3, ":/images/images/asn1SyntaxFile.png"}, {4, ":/images/images/encodingFile.png"},
                              {5, ":/images/images/file_text.png"}};
    for (int id = ProjectTypePageId; id <= UserFilesPageId; ++id) pageOf(id)->setFinalPage(true);
    for (const PageLogo& entry : logos) pageOf(entry.id)->setPixmap(QWizard::LogoPixmap, logo(entry.resource));
    pageOf(ProjectNamePageId)
        ->setPixmap(QWizard::LogoPixmap, productIcon(ProductNone).scaled(32, 32, Qt::KeepAspectRatio));

    connect(ui.nameLineEdit, &QLineEdit::textChanged, this, &NewProjectWizard::onNameChanged);
    connect(ui.nameLineEdit, &QLineEdit::textEdited, this, &NewProjectWizard::onNameEdited);
    connect(ui.browseLocationButton, &QAbstractButton::clicked, this, &NewProjectWizard::onBrowseLocationClicked);

    // The project types.
    m_productTypeGroup = new QButtonGroup(this);
    m_productTypeGroup->setExclusive(true);
    ui.pelorinPixmapLabel->setPixmap(productIcon(ProductNone));
    ui.pelorinProjectTypeRadioButton->setText(ui.pelorinProjectTypeRadioButton->text() + tr(" (no code generation)"));
    m_productTypeGroup->addButton(ui.pelorinProjectTypeRadioButton, ProductNone);
    setUpProductTypeButton(ProductC, ui.cPixmapLabel, ui.cProjectTypeRadioButton);
    setUpProductTypeButton(ProductCpp, ui.cppPixmapLabel, ui.cppProjectTypeRadioButton);
    setUpProductTypeButton(ProductJava, ui.javaPixmapLabel, ui.javaProjectTypeRadioButton);
    setUpProductTypeButton(ProductCsharp, ui.csharpPixmapLabel, ui.csharpProjectTypeRadioButton);
    connect(m_productTypeGroup, &QButtonGroup::idClicked, this, &NewProjectWizard::onProductTypeChanged);
    connect(m_productTypeGroup, &QButtonGroup::idClicked, this, &NewProjectWizard::productTypeChanged);

    setUpCrossCompileBox(ProductC);
    setUpCrossCompileBox(ProductCpp);

    m_templateGroup = new QButtonGroup(this);
    m_templateGroup->setExclusive(true);
    m_templateGroup->addButton(ui.emptyProjectRadioButton, 0);
    m_templateGroup->addButton(ui.asn1StandardsRadioButton, 1);
    connect(m_templateGroup, &QButtonGroup::idClicked, this, &NewProjectWizard::onProjectTypeChanged);

    m_encRulesList = new EncRulesListWidget(ui.encRulesGroupBox);
    connect(m_encRulesList, &EncRulesListWidget::encRulesChanged, this, &NewProjectWizard::onEncRulesChanged);

    m_settingsSource = new SettingsButtonGroup(this);
    m_settingsSource->addButton(ui.userDefaultRadioButton, SettingsButtonGroup::UserDefaults);
    m_settingsSource->addButton(ui.instalDefaultRadioButton, SettingsButtonGroup::InstallationDefaults);
    m_settingsSource->addButton(ui.importRadioButton, SettingsButtonGroup::ImportSettings);
    m_settingsSource->addButton(ui.importPushButton, SettingsButtonGroup::ImportFile);
    connect(m_settingsSource, &SettingsButtonGroup::settingsChanged, m_encRulesList,
            &EncRulesListWidget::onSettingsChanged, Qt::DirectConnection);
    connect(m_settingsSource, &SettingsButtonGroup::addCheckedEncRules, m_encRulesList,
            &EncRulesListWidget::onAddCheckedEncRules, Qt::DirectConnection);
    m_settingsSource->initialize();

    ui.nameLineEdit->setToolTip(wizardToolTipParagraph(
        tr("Enter a unique name for the project file, which is created in the chosen location. The name cannot "
           "contain any of the following characters: / \\ ? : &amp; \" * &lt; &gt; | # %")));
    ui.locationComboBox->setToolTip(wizardToolTipParagraph(
        tr("Enter an existing directory for the new project file, or click Browse... to choose or create one.")));

    removePage(UserFilesPageId);
    ui.userFilesWizardPage->hide();

    // Wide enough for the longest subtitle on one line: the header does not grow for a second.
    int subtitle = 0;
    for (int id = ProjectTypePageId; id <= UserFilesPageId; ++id)
        subtitle = qMax(subtitle, fontMetrics().horizontalAdvance(pageOf(id)->subTitle()));
    setMinimumWidth(qMax(minimumWidth(), subtitle + 140));

    QPalette hint = ui.ptHintLabel->palette();
    hint.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    hint.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
    ui.ptHintLabel->setPalette(hint);

    int type = store != nullptr ? store->newProjectType() : ProductC;
    if (type >= ProductC && type <= ProductCsharp) {
        m_typeButtons[type]->setChecked(true);
    } else {
        ui.pelorinProjectTypeRadioButton->setChecked(true);
        type = ProductNone;
    }
    onProductTypeChanged(type);
}

NewProjectWizard::~NewProjectWizard() {
    delete m_project;
    // Page 5 belongs to the wizard also while it is out of it.
    if (page(UserFilesPageId) == nullptr) delete ui.userFilesWizardPage;
}

Asn1Project* NewProjectWizard::takeProject() {
    Asn1Project* project = m_project;
    m_project = nullptr;
    return project;
}

QWizardPage* NewProjectWizard::pageOf(int id) const {
    switch (id) {
    case ProjectTypePageId: return ui.projectTypeWizardPage;
    case ProjectNamePageId: return ui.projectNameWizardPage;
    case ProjectSettingsPageId: return ui.projectSettingsWizardPage;
    case Asn1FilesPageId: return ui.asn1FilesWizardPage;
    case EncFilesPageId: return ui.encFilesWizardPage;
    case UserFilesPageId: return ui.userFilesWizardPage;
    default: return nullptr;
    }
}

void NewProjectWizard::setUpProductTypeButton(ProductType type, QLabel* icon, QRadioButton* button) {
    icon->setPixmap(productIcon(type));
    m_typeIcons[type] = icon;
    m_typeButtons[type] = button;
    m_productTypeGroup->addButton(button, type);
}

void NewProjectWizard::showProductHint(int id) {
    struct Hint {
        const char* title;
        const char* text;
    };
    static const Hint hints[] = {
        {QT_TR_NOOP("ASN.1 project"),
         QT_TR_NOOP("A basic Quillet project for editing ASN.1 syntax files and encoded messages, without code "
                    "generation.")},
        {QT_TR_NOOP("Tessal C project"),
         QT_TR_NOOP("The basic project plus the installed C tool chain, which generates C/C++ files and a sample "
                    "application that encodes and decodes messages of the PDUs of the project's ASN.1 syntax. The "
                    "project can be exported to a development-environment project file or a makefile.")},
        {QT_TR_NOOP("Tessal C++ project"),
         QT_TR_NOOP("The basic project plus the installed C++ tool chain, which generates files for a C++ "
                    "application. The project can be exported to a development-environment project file or a "
                    "makefile.")},
        {QT_TR_NOOP("Tessal Java project"),
         QT_TR_NOOP("The basic project plus the installed Java tool chain, which generates Java classes for the "
                    "application. The project can be exported to a script or batch file that builds the Java "
                    "application.")},
        {QT_TR_NOOP("Tessal C# project"),
         QT_TR_NOOP("The basic project plus the installed C# tool chain, which generates C# classes for the "
                    "application.")},
    };
    if (id < 0 || id > ProductCsharp) {
        ui.ptHintLabel->setText(QString());
        return;
    }
    ui.ptHintLabel->setText(QStringLiteral("<p><b>%1</b></p><p style=\"margin-left:16px;\">%2</p>")
                                .arg(tr(hints[id].title), tr(hints[id].text)));
    for (int type = ProductNone; type <= ProductCsharp; ++type) {
        QAbstractButton* button = m_productTypeGroup->button(type);
        if (button != nullptr) button->setToolTip(tr(hints[type].text));
    }
}

void NewProjectWizard::onProductTypeChanged(int _id) {
    if (_id != m_productType) {
        if (_id == ProductNone) {
            removePage(UserFilesPageId);
            ui.userFilesWizardPage->hide();
        } else if (m_productType == ProductNone) {
            addPage(ui.userFilesWizardPage);
        }
        m_productType = static_cast<ProductType>(_id);
        if (_id == ProductC || _id == ProductCpp) m_rad1avivPath = rad1avivLineEdit(_id == ProductC)->text();
        m_encRulesList->setProductType(m_productType);
        m_settingsSource->setProductType(m_productType);
        updateNavigationButtons();
    }
    if (!m_platforms[0].isEmpty()) ui.cCrossCompileGroupBox->setVisible(_id == ProductC);
    if (!m_platforms[1].isEmpty()) ui.cppCrossCompileGroupBox->setVisible(_id == ProductCpp);
    showProductHint(_id);
}

void NewProjectWizard::onProjectTypeChanged(int _id) {
    if (_id == 0) m_standardName.clear();
    updateProjectName(_id, QString());
    m_asn1FilesView->clearFiles(true);
    m_asn1FilesDirectory.clear();
}

void NewProjectWizard::onAsn1DirSelectionChanged(QString _dirName) {
    if (_dirName == m_standardName) return;
    updateProjectName(1, _dirName);
    m_asn1FilesView->clearFiles(true);
    m_asn1FilesDirectory.clear();
    updateNavigationButtons();
    m_standardName = _dirName;
}

void NewProjectWizard::onNameChanged(QString) { updateNavigationButtons(); }

void NewProjectWizard::onNameEdited(QString _text) { m_nameEdited = !_text.isEmpty(); }

void NewProjectWizard::onLocationChanged(int _index) {
    m_locationIndex = _index;
    updateProjectName(-1, QString());
}

void NewProjectWizard::onLocationEdited(QString _text) {
    if (!_text.isEmpty()) {
        const int i = addLocation(_text);
        if (i != -1 && i != ui.locationComboBox->currentIndex()) {
            // Making the entry current sets the edit text to the same text.
            ui.locationComboBox->setCurrentIndex(i);
        }
    }
    updateNavigationButtons();
}

void NewProjectWizard::onBrowseLocationClicked() {
    QString start = ui.locationComboBox->currentText();
    if (start.isEmpty()) start = currentLocation();
    const QString answer =
        getExistingDirectory(this, QStringLiteral("Select Project Location"), start, QFileDialog::ShowDirsOnly);
    if (!answer.isEmpty()) ui.locationComboBox->setEditText(answer);
}

void NewProjectWizard::onPageIdChanged(int id) {
    if (id == ProjectNamePageId) {
        ui.projectNameWizardPage->setPixmap(QWizard::LogoPixmap,
                                            productIcon(m_productType).scaled(32, 32, Qt::KeepAspectRatio));
        if (m_standardsView->isEnabled()) m_standardsView->setFocus();
    }
    if (id == Asn1FilesPageId) {
        const QString dir = selectedStandardDirectory();
        if (dir != m_asn1FilesDirectory) {
            m_asn1FilesView->loadDirectory(dir);
            m_asn1FilesDirectory = dir;
        }
    }
    setWindowTitle(newProjectStepTitle(id, m_productType));
    if (id != ProjectTypePageId) m_pagesVisited = true;
    updateNavigationButtons();
}

void NewProjectWizard::onEncRulesChanged(int _checkedState) {
    if (currentId() != ProjectSettingsPageId) return;
    const bool ok = _checkedState != EncRulesListWidget::NoneChecked;
    if (QAbstractButton* next = button(QWizard::NextButton)) next->setEnabled(ok);
    if (QAbstractButton* finish = button(QWizard::FinishButton)) finish->setEnabled(ok);
}

void NewProjectWizard::updateProjectName(int projectTemplate, const QString& base) {
    if (base.isEmpty() && m_nameEdited && ui.nameLineEdit->text().isEmpty()) m_nameEdited = false;
    if (m_nameEdited) return;
    int i = projectTemplate;
    if (i < 0) i = ui.emptyProjectRadioButton->isChecked() ? 0 : 1;
    QString name = base.isEmpty() ? m_proposedNames.value(i) : base;
    if (name.isEmpty()) return;
    name = uniqueProjectName(name);
    m_proposedNames[i] = name;
    ui.nameLineEdit->setText(name);
}

QString NewProjectWizard::uniqueProjectName(const QString& base) const {
    const QString location = ui.locationComboBox->currentText();
    if (location.isEmpty() || !QFileInfo(location).isDir()) return base;
    QStringList parts = base.split(QLatin1Char('_'));
    QString name = base;
    if (parts.size() >= 2) {
        bool number = false;
        parts.last().toInt(&number, 10);
        if (number) {
            parts.removeLast();
            name = parts.join(QLatin1Char('_'));
        }
    }
    const QDir dir(location);
    if (!QFileInfo::exists(dir.filePath(name + QLatin1String(".qlproj")))) return name;
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(name).arg(n);
        if (!QFileInfo::exists(dir.filePath(candidate + QLatin1String(".qlproj")))) return candidate;
    }
}

void NewProjectWizard::updateNavigationButtons() {
    QAbstractButton* next = button(QWizard::NextButton);
    QAbstractButton* finish = button(QWizard::FinishButton);
    const int id = currentId();
    if (id == ProjectTypePageId && !m_pagesVisited) {
        finish->setEnabled(false);
        return;
    }
    if (id == ProjectTypePageId || id == ProjectNamePageId) {
        const QString location = ui.locationComboBox->currentText();
        bool ok = !location.isEmpty() && QFileInfo(location).isDir() && !ui.nameLineEdit->text().isEmpty();
        if (id == ProjectNamePageId) next->setEnabled(ok);
        if (ok) ok = m_encRulesList->checkedState() != EncRulesListWidget::NoneChecked;
        finish->setEnabled(ok);
    } else if (id == ProjectSettingsPageId) {
        const bool ok = m_encRulesList->checkedState() != EncRulesListWidget::NoneChecked;
        next->setEnabled(ok);
        finish->setEnabled(ok);
    }
}

QString NewProjectWizard::selectedStandardDirectory() const {
    if (ui.emptyProjectRadioButton->isChecked()) return QString();
    return m_standardsView->selectedDirectory();
}

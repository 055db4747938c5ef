// The new-project wizard: the project type (with the cross-compilation settings of a C or C++
// project), the template, name and folder, the initial settings and encoding rules, and the
// ASN.1, encoding and user files the project starts with. Finish checks the name, creates and
// saves the project and keeps it for the caller, which takes it with `takeProject`.
//
// The wizard's companion widgets (the rule list and settings sources, the standards view, the
// three file lists) call back into it through the services declared here: the page ids, the
// location list, the project-file chooser, the listing of a standard's ASN.1 files, the list
// font and the shared text templates.
#pragma once

#include <QStringList>
#include <QWizard>

#include "ide/toolchains/product_type.h"

class Asn1Project;
class EncRulesListWidget;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWizardPage;
class SettingsButtonGroup;
class WizardAsn1StandardsView;
class WizardFileListView;

namespace Ui {

// The static form: six pages under their ids with every widget under its object name.
class NewProjectWizard {
public:
    // Page 0: the project type.
    QWizardPage* projectTypeWizardPage;
    QGridLayout* typeGridLayout;
    QLabel* pelorinPixmapLabel;
    QRadioButton* pelorinProjectTypeRadioButton;
    QLabel* cPixmapLabel;
    QRadioButton* cProjectTypeRadioButton;
    QGroupBox* cCrossCompileGroupBox;
    QComboBox* cPlatformsComboBox;
    QLineEdit* cRad1avivFileLineEdit;
    QToolButton* cRad1avivBrowseButton;
    QLabel* cppPixmapLabel;
    QRadioButton* cppProjectTypeRadioButton;
    QGroupBox* cppCrossCompileGroupBox;
    QComboBox* cppPlatformsComboBox;
    QLineEdit* cppRad1avivFileLineEdit;
    QToolButton* cppRad1avivBrowseButton;
    QLabel* javaPixmapLabel;
    QRadioButton* javaProjectTypeRadioButton;
    QLabel* csharpPixmapLabel;
    QRadioButton* csharpProjectTypeRadioButton;
    QLabel* labelVerticalSpaceReserver;
    QLabel* ptHintLabel;

    // Page 1: template, name and location.
    QWizardPage* projectNameWizardPage;
    QGroupBox* stdDirGroupBox;
    QRadioButton* emptyProjectRadioButton;
    QRadioButton* asn1StandardsRadioButton;
    QLabel* nameLabel;
    QLineEdit* nameLineEdit;
    QLabel* locationLabel;
    QComboBox* locationComboBox;
    QPushButton* browseLocationButton;

    // Page 2: settings and encoding rules.
    QWizardPage* projectSettingsWizardPage;
    QGroupBox* groupBox_2;
    QRadioButton* userDefaultRadioButton;
    QRadioButton* instalDefaultRadioButton;
    QRadioButton* importRadioButton;
    QPushButton* importPushButton;
    QGroupBox* encRulesGroupBox;
    QCheckBox* saveAsDefaultCheckBox;

    // Pages 3 to 5: the file lists (each list adds itself below the hint).
    QWizardPage* asn1FilesWizardPage;
    QLabel* label_2;
    QWizardPage* encFilesWizardPage;
    QLabel* label;
    QWizardPage* userFilesWizardPage;
    QLabel* label_4;

    void setupUi(QWizard* wizard);
    void retranslateUi(QWizard* wizard);

private:
    QGroupBox* crossCompileBox(QWidget* parent, const char* prefix, QComboBox*& platforms, QLineEdit*& file,
                               QToolButton*& browse);
};

}  // namespace Ui

// The page ids; page 5 exists only while the project type is not 0.
enum NewProjectPageId {
    ProjectTypePageId = 0,
    ProjectNamePageId = 1,
    ProjectSettingsPageId = 2,
    Asn1FilesPageId = 3,
    EncFilesPageId = 4,
    UserFilesPageId = 5,
};

// "New Project Wizard - Step %1 of %2": the page id plus one, of 6 steps for a project type
// other than 0, else of 5.
QString newProjectStepTitle(int pageId, ProductType type);
// The text as a tool-tip paragraph in the wizard's font.
QString wizardToolTipParagraph(const QString& text);
// Appends the paths of the folder's visible files whose names end with ".asn" (letter case
// counting), in order of name ignoring case; nothing for an empty or missing folder.
void asn1FilesInDirectory(const QString& dir, QStringList& files);
// The widget's own font, not bold, one point smaller when larger than 8 points.
void applyWizardListFont(QWidget* list);
// The installation's ASN.1 standards folder (empty when there is none); a test may name
// another one (a null text goes back to the installation's).
QString wizardAsn1StandardsDir();
void setWizardAsn1StandardsDir(const QString& dir);

class NewProjectWizard : public QWizard {
    Q_OBJECT
public:
    explicit NewProjectWizard(QWidget* parent);
    ~NewProjectWizard() override;

    // The project created on Finish, owned by the wizard until taken (null before).
    Asn1Project* project() const { return m_project; }
    Asn1Project* takeProject();
    ProductType productType() const { return m_productType; }

    // --- services of the companion widgets --------------------------------------------------
    // The project-file chooser; false when cancelled. With productHint, the hint that makes a
    // command file load for the chosen type without asking.
    bool selectProjectFile(QString& fileName, QString* productHint);
    QString currentLocation() const;
    // The index of the location (added when it is an existing folder); -1 for another path.
    int addLocation(const QString& path);

    const Ui::NewProjectWizard& form() const { return ui; }
    EncRulesListWidget* encRulesList() const { return m_encRulesList; }
    SettingsButtonGroup* settingsSource() const { return m_settingsSource; }
    WizardAsn1StandardsView* standardsView() const { return m_standardsView; }
    WizardFileListView* asn1FilesView() const { return m_asn1FilesView; }
    WizardFileListView* encFilesView() const { return m_encFilesView; }
    WizardFileListView* userFilesView() const { return m_userFilesView; }
    // The page for an id, also page 5 while it is out of the wizard.
    QWizardPage* pageOf(int id) const;
    const QStringList& proposedNames() const { return m_proposedNames; }
    const QString& rad1avivPath() const { return m_rad1avivPath; }

    // The standard chosen on page 1; empty for an empty project or without a selection.
    QString selectedStandardDirectory() const;
    // The base (without a trailing "_<number>") or the first "<base>_<n>" for which the
    // location holds no "<name>.qlproj"; the base itself without an existing location.
    QString uniqueProjectName(const QString& base) const;
    // Creates and saves the project (the checks of Finish); true when it is held afterwards.
    bool createProject();

    bool validateCurrentPage() override;

signals:
    void productTypeChanged(int);

public slots:
    void accept() override;
    void onProductTypeChanged(int _id);
    void onProjectTypeChanged(int _id);
    void onAsn1DirSelectionChanged(QString _dirName);
    void onNameChanged(QString);
    void onNameEdited(QString _text);
    void onLocationChanged(int _index);
    void onLocationEdited(QString _text);
    void onBrowseLocationClicked();
    void onPageIdChanged(int);
    void onEncRulesChanged(int _checkedState);
    void onRad1avivFileBrowseButtonClicked();
    void onRad1avivLineEditTextEdited(QString _text);
    void onPlatformsComboBoxCurrentIndexChanged(int _idx);

private:
    void setUpProductTypeButton(ProductType type, QLabel* icon, QRadioButton* button);
    void setUpCrossCompileBox(ProductType type);
    void updateProjectName(int projectTemplate, const QString& base);
    void updateNavigationButtons();
    void showProductHint(int id);
    // The box, platform list and field of the C (true) or C++ (false) target.
    QGroupBox* crossCompileBox(bool c) const { return c ? ui.cCrossCompileGroupBox : ui.cppCrossCompileGroupBox; }
    QComboBox* platformsComboBox(bool c) const { return c ? ui.cPlatformsComboBox : ui.cppPlatformsComboBox; }
    QLineEdit* rad1avivLineEdit(bool c) const { return c ? ui.cRad1avivFileLineEdit : ui.cppRad1avivFileLineEdit; }
    // Shows the message box of a failed Finish.
    void creationWarning(const QString& text);

    Ui::NewProjectWizard ui;
    bool m_nameEdited = false;
    int m_locationIndex = 0;
    ProductType m_productType = ProductNone;
    Asn1Project* m_project = nullptr;
    bool m_pagesVisited = false;
    QString m_lastProjectFile;
    QString m_standardName;
    QString m_asn1FilesDirectory;
    QString m_lastRad1avivFile;
    QString m_rad1avivPath;
    QStringList m_proposedNames;
    SettingsButtonGroup* m_settingsSource = nullptr;
    WizardAsn1StandardsView* m_standardsView = nullptr;
    WizardFileListView* m_asn1FilesView = nullptr;
    WizardFileListView* m_encFilesView = nullptr;
    WizardFileListView* m_userFilesView = nullptr;
    EncRulesListWidget* m_encRulesList = nullptr;
    QButtonGroup* m_productTypeGroup = nullptr;
    QButtonGroup* m_templateGroup = nullptr;
    // The icon label and radio button of each code-generating type (1 to 4).
    QLabel* m_typeIcons[ProductTypeCount] = {};
    QRadioButton* m_typeButtons[ProductTypeCount] = {};
    // The target platforms offered for C and C++, fetched once.
    QStringList m_platforms[2];
};

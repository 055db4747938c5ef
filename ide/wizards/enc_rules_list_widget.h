// The settings page of the new-project wizard: the checkable list of the encoding rules BER to
// E-XER with "Clear All" and "Select All", and the buttons that choose where the initial
// settings come from (installation defaults, user defaults of the type, another project or
// command file). Whenever a source is loaded the list checks the rules it holds; when the
// project is created the checked rules replace the source's rule settings and both lists go to
// the project.
#pragma once

#include <QButtonGroup>
#include <QListWidget>
#include <QMetaType>
#include <QStringList>

#include "ide/settings/project_settings_dialog.h"
#include "ide/toolchains/product_type.h"

class Asn1Project;
class NewProjectWizard;
class QGroupBox;

// The id of a setting carried in a QVariant; the rule items carry their rule index (0 to 9).
struct FlagId {
    int id = -1;
};
Q_DECLARE_METATYPE(FlagId)

class EncRulesListWidget : public QListWidget {
    Q_OBJECT
public:
    // Checked states: none of the shown rules, all of them (also when none is shown), some.
    enum CheckedState { NoneChecked = 0, AllChecked = 1, SomeChecked = 2 };

    explicit EncRulesListWidget(QGroupBox* parent);

    int checkedState() const;
    // Shows every rule but CER for a C# project; check marks stay, no signal.
    void setProductType(ProductType type);
    QPushButton* clearAllButton() const;
    QPushButton* selectAllButton() const;

signals:
    void encRulesChanged(int _checkedState);

public slots:
    // Checks exactly the shown rules that the settings hold.
    void onSettingsChanged(const SettingsList& _settings, const SettingsList& _compSettings);
    // Appends a setting, switched on, for each shown, checked rule.
    void onAddCheckedEncRules(AutoSettingsList& _settings);

private slots:
    void onUpdateAllEncRules(int _id);
    void updateButtons(int _checkedState);
    void onEncRulesClicked(QListWidgetItem* _item);

private:
    QButtonGroup* buttons_;
};

class SettingsButtonGroup : public QButtonGroup {
    Q_OBJECT
public:
    enum ButtonId { InstallationDefaults = 0, UserDefaults = 1, ImportSettings = 2, ImportFile = 3 };

    explicit SettingsButtonGroup(NewProjectWizard* wizard);
    ~SettingsButtonGroup() override;

    // Once the four buttons are in the group: loads the first settings.
    void initialize();
    void setProductType(ProductType type);
    // The checked rules join the settings, the project takes both lists, the lists end empty.
    void applyToProject(Asn1Project* project);
    // After a failed creation: the lists handed to the project that was deleted come back.
    void restoreSettings(const SettingsList& settings, const SettingsList& compilerSettings);

    const SettingsList& settings() const { return m_settings; }
    const SettingsList& compilerSettings() const { return m_compSettings; }
    const QString& fileName() const { return m_fileName; }
    ProductType productType() const { return m_productType; }

signals:
    void settingsChanged(const SettingsList& _settings, const SettingsList& _compSettings);
    void addCheckedEncRules(AutoSettingsList& _settings);

private slots:
    void onButtonClicked(int);

private:
    NewProjectWizard* m_wizard;
    QString m_fileName;
    AutoSettingsList m_settings;
    AutoSettingsList m_compSettings;
    QStringList m_toolTips;
    ProductType m_productType = ProductNone;
};

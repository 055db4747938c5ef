#include "ide/wizards/enc_rules_list_widget.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/wizards/new_project_host.h"
#include "ide/wizards/new_project_wizard.h"

namespace {

constexpr int kRuleCount = 10;  // BER to E-XER

bool hasUserDefaults(ProductType type) {
    const QString file = newProjectUserDefaultsFile(type);
    return !file.isEmpty() && QFileInfo::exists(file);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The rule list

EncRulesListWidget::EncRulesListWidget(QGroupBox* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("encRulesListWidget"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    applyWizardListFont(this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int rule = 0; rule < kRuleCount; ++rule) {
        auto* item = new QListWidgetItem(EncodingRules::longName(rule), this);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setData(Qt::UserRole, QVariant::fromValue(FlagId{rule}));
        item->setCheckState(Qt::Unchecked);
    }

    auto* grid = new QGridLayout(parent);
    grid->addWidget(this, 0, 0);
    auto* column = new QVBoxLayout;
    auto* clearAll = new QPushButton(QStringLiteral("Clear All"), parent);
    clearAll->setObjectName(QStringLiteral("clearAllPushButton"));
    auto* selectAll = new QPushButton(QStringLiteral("Select All"), parent);
    selectAll->setObjectName(QStringLiteral("selectAllPushButton"));
    column->addWidget(clearAll);
    column->addWidget(selectAll);
    column->addItem(new QSpacerItem(20, qMax(40, 14 * count()), QSizePolicy::Minimum, QSizePolicy::Expanding));
    grid->addLayout(column, 0, 1);

    buttons_ = new QButtonGroup(parent);
    buttons_->addButton(clearAll, 0);
    buttons_->addButton(selectAll, 1);
    connect(buttons_, &QButtonGroup::idClicked, this, &EncRulesListWidget::onUpdateAllEncRules);
    connect(this, &EncRulesListWidget::encRulesChanged, this, &EncRulesListWidget::updateButtons);
    connect(this, &QListWidget::itemClicked, this, &EncRulesListWidget::onEncRulesClicked);
}

QPushButton* EncRulesListWidget::clearAllButton() const { return qobject_cast<QPushButton*>(buttons_->button(0)); }

QPushButton* EncRulesListWidget::selectAllButton() const { return qobject_cast<QPushButton*>(buttons_->button(1)); }

int EncRulesListWidget::checkedState() const {
    int shown = 0;
    int checked = 0;
    bool seenChecked = false;
    for (int i = 0; i < count(); ++i) {
        const QListWidgetItem* it = item(i);
        if (it->isHidden()) continue;
        ++shown;
        if (it->checkState() == Qt::Checked) {
            ++checked;
            seenChecked = true;
        } else if (seenChecked) {
            return SomeChecked;
        }
    }
    if (checked == shown) return AllChecked;
    return checked > 0 ? SomeChecked : NoneChecked;
}

void EncRulesListWidget::setProductType(ProductType type) {
    for (int i = 0; i < count(); ++i) {
        const int rule = item(i)->data(Qt::UserRole).value<FlagId>().id;
        item(i)->setHidden(type == ProductCsharp && rule == RuleCer);
    }
}

void EncRulesListWidget::onSettingsChanged(const SettingsList& _settings, const SettingsList&) {
    int shown = 0;
    int checked = 0;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* it = item(i);
        if (it->isHidden()) continue;
        ++shown;
        const int id = it->data(Qt::UserRole).value<FlagId>().id;
        const bool on = std::any_of(_settings.begin(), _settings.end(),
                                    [id](const Setting* s) { return s != nullptr && s->id() == id; });
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        checked += on ? 1 : 0;
    }
    emit encRulesChanged(checked == shown ? AllChecked : (checked > 0 ? SomeChecked : NoneChecked));
}

void EncRulesListWidget::onAddCheckedEncRules(AutoSettingsList& _settings) {
    for (int i = 0; i < count(); ++i) {
        const QListWidgetItem* it = item(i);
        if (it->isHidden() || it->checkState() != Qt::Checked) continue;
        _settings.addSetting(it->data(Qt::UserRole).value<FlagId>().id);
    }
}

void EncRulesListWidget::onUpdateAllEncRules(int _id) {
    for (int i = 0; i < count(); ++i) {
        if (!item(i)->isHidden()) item(i)->setCheckState(_id == 1 ? Qt::Checked : Qt::Unchecked);
    }
    emit encRulesChanged(_id);
}

void EncRulesListWidget::updateButtons(int _checkedState) {
    for (QAbstractButton* button : buttons_->buttons()) button->setEnabled(buttons_->id(button) != _checkedState);
}

void EncRulesListWidget::onEncRulesClicked(QListWidgetItem*) { emit encRulesChanged(checkedState()); }

// ---------------------------------------------------------------------------------------------
// The settings sources

SettingsButtonGroup::SettingsButtonGroup(NewProjectWizard* wizard) : QButtonGroup(wizard), m_wizard(wizard) {
    setExclusive(true);
    wizard->setAttribute(Qt::WA_AlwaysShowToolTips);
    m_toolTips << wizardToolTipParagraph(
                      tr("Click this button and select 'Import...' to select the project file from which to import "
                         "the project settings. Note that if a project file is not selected, the initial settings "
                         "will include only the selected encoding rules."))
               << wizardToolTipParagraph(tr("The ASN.1 project settings are imported from the '%1' file."));
}

SettingsButtonGroup::~SettingsButtonGroup() = default;  // the lists delete their settings

void SettingsButtonGroup::initialize() {
    if (QAbstractButton* importButton = button(ImportSettings)) {
        if (QAbstractButton* chooser = button(ImportFile)) {
            connect(importButton, &QAbstractButton::toggled, chooser, &QWidget::setEnabled);
        }
    }
    connect(this, &QButtonGroup::idClicked, this, &SettingsButtonGroup::onButtonClicked);
    const bool user = hasUserDefaults(m_productType);
    if (QAbstractButton* b = button(user ? UserDefaults : InstallationDefaults)) b->setChecked(true);
    if (QAbstractButton* b = button(UserDefaults)) b->setEnabled(user);
    if (QAbstractButton* b = button(ImportFile)) b->setEnabled(false);
    onButtonClicked(user ? UserDefaults : InstallationDefaults);
}

void SettingsButtonGroup::onButtonClicked(int id) {
    m_settings.deleteAll();
    m_compSettings.deleteAll();
    NewProjectHost* host = NewProjectHost::instance();
    bool imported = false;
    switch (id) {
    case InstallationDefaults:
    case ImportSettings:
        if (ProjectSettingsDialog* dialog = host->projectSettingsDialog())
            dialog->adjustSettingsToProduct(m_settings, m_compSettings, m_productType, 2);
        break;
    case UserDefaults:
        host->importProjectSettingsFromFile(m_settings, m_compSettings, m_productType,
                                            newProjectUserDefaultsFile(m_productType), true);
        break;
    case ImportFile:
        if (!m_wizard->selectProjectFile(m_fileName, nullptr)) return;
        host->importProjectSettingsFromFile(m_settings, m_compSettings, m_productType, m_fileName, false);
        imported = !m_settings.isEmpty();
        break;
    default:
        break;
    }
    if (QAbstractButton* importButton = button(ImportSettings))
        importButton->setToolTip(imported ? m_toolTips.value(1).arg(m_fileName) : m_toolTips.value(0));
    emit settingsChanged(m_settings, m_compSettings);
}

void SettingsButtonGroup::setProductType(ProductType type) {
    if (type == m_productType) return;
    const bool userOld = hasUserDefaults(m_productType);
    const bool userNew = hasUserDefaults(type);
    if (userOld != userNew) {
        if (QAbstractButton* b = button(userNew ? UserDefaults : InstallationDefaults)) b->setChecked(true);
        if (QAbstractButton* b = button(UserDefaults)) b->setEnabled(userNew);
    }
    m_productType = type;
    onButtonClicked(userNew ? UserDefaults : InstallationDefaults);
    m_wizard->setWindowTitle(newProjectStepTitle(m_wizard->currentId(), type));
}

void SettingsButtonGroup::applyToProject(Asn1Project* project) {
    // The source's own rule settings give way to the checked rules (and are deleted: the list
    // is their only owner).
    const SettingsList before = m_settings;
    m_settings.removeEncodingRuleSettings();
    for (Setting* s : before) {
        if (!m_settings.contains(s)) delete s;
    }
    emit addCheckedEncRules(m_settings);
    project->setSettings(m_settings);
    project->setCompilerSettings(m_compSettings);
    m_settings.release();
    m_compSettings.release();
}

void SettingsButtonGroup::restoreSettings(const SettingsList& settings, const SettingsList& compilerSettings) {
    m_settings.deleteAll();
    m_compSettings.deleteAll();
    m_settings << settings;
    m_compSettings << compilerSettings;
}

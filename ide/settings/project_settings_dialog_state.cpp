// The dialog's state between its settings and its widgets: the registers of installation
// defaults, loading a pair of setting lists, telling installation defaults, user defaults and
// custom settings apart with the buttons that save and restore defaults, the placeholders of
// empty path and name fields, page selection by label, suppressed settings, the rules menu and
// texts that name the product.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

#include "ide/app/quillet_application.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/settings/signaler.h"
#include "ide/toolchains/option_adaptation.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

void deleteAll(SettingsList& list) {
    qDeleteAll(list);
    list.clear();
}

// The optional kinds are loaded after the others: they depend on the buttons that enable them.
bool isOptionalKind(const Setting* setting) { return setting->kind() == 12 || setting->kind() == 13; }

// The first character and every character after a '-' or '_' in title case, the separators
// dropped: 'my-module_name' gives 'MyModuleName'.
QString capitalised(const QString& name) {
    QString out;
    bool upper = true;
    for (const QChar c : name) {
        if (c == QLatin1Char('-') || c == QLatin1Char('_')) {
            upper = true;
            continue;
        }
        out += upper ? c.toTitleCase() : c;
        upper = false;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Installation defaults

void ProjectSettingsDialog::addDefaultSetting(Setting* setting, const QVariant& value) {
    m_defaultSettings << SettingState(setting, value.isValid() ? value : setting->value());
}

void ProjectSettingsDialog::addDefaultCompilerSetting(Setting* setting) {
    m_defaultCompSettings << SettingState(setting, setting->value());
}

namespace {

// Which default settings a selection mode takes, by setting id: 0 all, 1 the run-time flag
// settings, 2 all but the encoding rules, 3 (product change) the others, 4 the encoding rules.
bool modeTakesId(int mode, int id) {
    switch (mode) {
    case 0:
        return true;
    case 1:
        return id == 10 || id == 11 || id == 13 || id == 14 || id == 15 || id == 24;
    case 2:
        return id >= 10;
    case 3:
        return id >= 16;
    case 4:
        return id >= 0 && id <= 9;
    default:
        return false;
    }
}

// A valid installed version older than `than`.
bool installedOlderThan(const QString& version, const char* than) {
    return isValidVersion(version) && isNewerVersion(QString::fromLatin1(than), version);
}

}  // namespace

void ProjectSettingsDialog::adjustSettingsToProduct(SettingsList& settings, SettingsList& compilerSettings,
                                                    ProductType product, int mode) const {
    // A project keeps only the settings that give an option, so do the defaults.
    const auto keepPresent = [](Setting* copy, SettingsList& list) {
        if (copy == nullptr) {
            return;
        }
        if (copy->isPresent()) {
            list << copy;
        } else {
            delete copy;
        }
    };
    static const QStringList versionChoices = {"soedRadioButton", "toedRadioButton", "-noRelaxedMode",
                                               "cppLeanSoedRadioButton", "cppToedRadioButton"};
    for (const SettingState& state : m_defaultSettings) {
        Setting* s = state.first;
        if ((languageHideMask(s) & (1 << product)) != 0 || (s->id() == 4 && product == ProductCsharp) ||
            !modeTakesId(mode, s->id())) {
            continue;
        }
        Setting* copy = s->clone(state.second);
        if (mode == 3 && copy != nullptr) {
            const QString command = copy->command();
            const bool keep = (command.isEmpty() && !versionChoices.contains(copy->name())) ||
                              command.compare(QLatin1String("-noRelaySafe"), Qt::CaseInsensitive) == 0;
            if (!keep) {
                delete copy;
                continue;
            }
        }
        keepPresent(copy, settings);
    }
    if (mode == 4) {
        return;
    }
    for (const SettingState& state : m_defaultCompSettings) {
        Setting* s = state.first;
        if (product == ProductNone || !isSettingApplicable(s, product)) {
            continue;
        }
        if (s->id() == 4 && product == ProductCsharp && mode <= 2) {
            continue;
        }
        if (mode == 3) {
            Setting* copy = s->clone(state.second);
            if (copy != nullptr && !copy->command().isEmpty()) {
                delete copy;
                continue;
            }
            keepPresent(copy, compilerSettings);
        } else if (modeTakesId(mode, s->id())) {
            keepPresent(s->clone(state.second), compilerSettings);
        }
    }
    if (mode != 3) {
        return;
    }
    // The choices that depend on the installed version of the tool chain.
    const QString version = product < ProductTypeCount ? defaultProductVersion(product) : QString();
    QString radio;
    QVariant radioValue;
    QVariant noRelaxed;
    switch (product) {
    case ProductNone:
        noRelaxed = false;
        break;
    case ProductC:
        radio = installedOlderThan(version, "9.0") ? QStringLiteral("soedRadioButton")
                                                   : QStringLiteral("toedRadioButton");
        radioValue = QVariant::fromValue(RadioOptionalText{true, true, QString()});
        noRelaxed = installedOlderThan(version, "9.0");
        break;
    case ProductCpp:
        radio = installedOlderThan(version, "5.0") ? QStringLiteral("cppLeanSoedRadioButton")
                                                   : QStringLiteral("cppToedRadioButton");
        radioValue = true;
        noRelaxed = installedOlderThan(version, "5.0");
        break;
    case ProductJava:
        noRelaxed = installedOlderThan(version, "5.0");
        break;
    case ProductCsharp:
        noRelaxed = installedOlderThan(version, "3.0");
        break;
    default:
        break;
    }
    if (Setting* s = m_settings.value(QStringLiteral("-noRelaxedMode")); s != nullptr && noRelaxed.isValid()) {
        if (Setting* copy = s->clone(noRelaxed)) {
            settings << copy;
        }
    }
    if (Setting* s = radio.isEmpty() ? nullptr : m_compSettings.value(radio)) {
        if (Setting* copy = s->clone(radioValue)) {
            compilerSettings << copy;
        }
    }
}

bool ProjectSettingsDialog::settingsListsEqual(const SettingsList& a, const SettingsList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Each setting of `b` serves as the match of one setting of `a` only.
    QVector<bool> used(b.size(), false);
    for (const Setting* x : a) {
        bool found = false;
        for (int i = 0; i < b.size() && !found; ++i) {
            if (!used[i] && x != nullptr && b.at(i) != nullptr && x->sameAs(*b.at(i))) {
                used[i] = true;
                found = true;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// User defaults

QString ProjectSettingsDialog::userDefaultSettingsFile(ProductType product) {
    QuilletApplication* application = QuilletApplication::instance();
    return application != nullptr ? application->defaultProjectSettingsFile(product) : QString();
}

bool ProjectSettingsDialog::readUserDefaultSettings(SettingsList& settings, SettingsList& compilerSettings,
                                                    ProductType product) {
    const QString file = userDefaultSettingsFile(product);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        return false;
    }
    Asn1Project saved(nullptr, QString(), ProductNone);
    QString hint;
    if (!saved.load(file, hint) || saved.productType() != product) {
        return false;
    }
    for (const Setting* s : saved.settings()) {
        if (Setting* copy = s->clone(QVariant())) {
            settings << copy;
        }
    }
    for (const Setting* s : saved.compilerSettings()) {
        if (Setting* copy = s->clone(QVariant())) {
            compilerSettings << copy;
        }
    }
    return true;
}

SettingsKind ProjectSettingsDialog::classifySettings(const SettingsList& settings,
                                                     const SettingsList& compilerSettings, ProductType product) {
    SettingsList defaults;
    SettingsList compilerDefaults;
    adjustSettingsToProduct(defaults, compilerDefaults, product, 0);
    SettingsKind kind = 2;
    if (settingsListsEqual(defaults, settings) && settingsListsEqual(compilerDefaults, compilerSettings)) {
        kind = 0;
    } else {
        deleteAll(defaults);
        deleteAll(compilerDefaults);
        if (readUserDefaultSettings(defaults, compilerDefaults, product) && !defaults.isEmpty() &&
            settingsListsEqual(defaults, settings) && settingsListsEqual(compilerDefaults, compilerSettings)) {
            kind = 1;
        }
    }
    deleteAll(defaults);
    deleteAll(compilerDefaults);
    return kind;
}

// ---------------------------------------------------------------------------------------------
// Loading

void ProjectSettingsDialog::setProject(SettingProject* project, ProductType product) {
    m_project = project;
    m_productType = product;
    if (project == nullptr) {
        return;
    }
    m_needsRecompile = false;
    m_needsRegenerate = false;
    m_applied = false;
    m_cachedToedDebugLevel2 = false;
    fillPlatforms(product);
    w<QWidget>("allLangCompilerOptionsTextEdit")->setProperty("ProductType", int(product));
    adaptToProduct(product);
    fillCompatVersions();
    applyHelpTopics(product);
    if (product == ProductCsharp) {
        applyCsharpPrefixToolTip();
    }
    // The page shown last stays unless the product hides it; a branch shows its first child.
    if (m_currentPageItem == nullptr || m_currentPageItem->isHidden()) {
        m_currentPageItem = settingsTreeWidget->topLevelItem(0);
    } else if (m_currentPageItem->childCount() > 0) {
        m_currentPageItem = m_currentPageItem->child(0);
    }
    if (auto* asn1Project = dynamic_cast<Asn1Project*>(project)) {
        setWindowTitle(tr("Project Settings - %1").arg(asn1Project->projectName()));
    }
    applyButton->setEnabled(false);
    // The texts that name the tool chain name the project's.
    if (product != ProductNone) {
        QLabel* label = w<QLabel>("allLangCompilerOptionsLabel");
        label->setText(adaptTextToProduct(label->text(), product));
        for (const char* name : {"moreLangCompilerOptionsLineEdit", "disablSRNLMessagesCheckBox"}) {
            QWidget* widget = w<QWidget>(name);
            widget->setToolTip(adaptTextToProduct(widget->toolTip(), product));
        }
    }
    // Nothing of an earlier project stays: a project without settings shows cleared widgets.
    resetSettings(product);
    settingsTreeWidget->setCurrentItem(m_currentPageItem);
    settingsTreeWidget->expandAll();
    setPlaceholderTextFields();
}

void ProjectSettingsDialog::prepareForProduct(ProductType product) {
    m_productType = product;
    if (product != m_lastProductType) {
        m_lastProductType = product;
        emit productReset(product);
    }
}

void ProjectSettingsDialog::clearForLoading(ProductType product) {
    prepareForProduct(product);
    for (Setting* s : m_settings) {
        s->clear();
    }
    for (Setting* s : m_compSettings) {
        s->clear();
    }
    emit reset();
    clearCachedStates();
    QTextEdit* lang = w<QTextEdit>("allLangCompilerOptionsTextEdit");
    if (product == ProductC) {
        lang->setText(QStringLiteral("-noHeaderFile"));
    } else if (product == ProductCsharp) {
        lang->setText(adaptOptionToProductVersion(QStringLiteral("-relaxedMode"), ProductCsharp));
    }
}

void ProjectSettingsDialog::resetSettings(ProductType product) {
    m_loading = true;
    clearForLoading(product);
    m_loading = false;
    updateDefaultButtons(product);
}

void ProjectSettingsDialog::loadSettings(const SettingsList& settings, const SettingsList& compilerSettings,
                                         ProductType product, SettingsKind kind) {
    if (settings.isEmpty()) {
        return;
    }
    m_loading = true;
    clearForLoading(product);
    loadSettingsList(settings, false, false);
    loadSettingsList(settings, true, false);
    loadSettingsList(compilerSettings, false, true);
    loadSettingsList(compilerSettings, true, true);
    m_settingsKind = kind == 2 ? classifySettings(settings, compilerSettings, product) : kind;
    m_loading = false;
    updateDefaultButtons(product);
    setPlaceholderTextFields();
}

void ProjectSettingsDialog::loadSettingsList(const SettingsList& list, bool optionalPass, bool compilerList) {
    const QHash<QString, Setting*>& table = compilerList ? m_compSettings : m_settings;
    for (const Setting* given : list) {
        if (given == nullptr || isOptionalKind(given) != optionalPass) {
            continue;
        }
        // The value goes the way a user's change would: through the signaler into the widget
        // and back into the dialog's setting.
        if (Setting* own = table.value(given->name())) {
            own->emitValueChanged(given->value());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Settings kind and the buttons

void ProjectSettingsDialog::updateSettingsKind(QVariant) {
    m_settingsKind = 2;
    if (!m_loading) {
        updateDefaultButtons(m_productType);
    }
}

void ProjectSettingsDialog::updateDefaultButtons(ProductType product) {
    const SettingsKind k = m_settingsKind;
    auto* resetToInstalDefaultsButton = w<QPushButton>("resetToInstalDefaultsButton");
    auto* resetToUserDefaultsButton = w<QPushButton>("resetToUserDefaultsButton");
    resetToInstalDefaultsButton->setEnabled(k != 0);
    const QString file = userDefaultSettingsFile(product);
    const bool exists = !file.isEmpty() && QFileInfo::exists(file);
    saveAsDefaultButton->setEnabled(k != 1 && (k != 0 || exists));
    if (exists) {
        bool differs = true;
        {
            Asn1Project saved(nullptr, QString(), ProductNone);
            QString hint;
            if (saved.load(file, hint) && saved.productType() == product) {
                differs = classifySettings(saved.settings(), saved.compilerSettings(), product) != 0;
            }
        }
        resetToUserDefaultsButton->setEnabled(k != 1 && (k != 0 || differs));
    } else {
        resetToUserDefaultsButton->setEnabled(false);
    }
    applyButton->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Placeholders

QString ProjectSettingsDialog::absoluteFilePath(const QString& path) const {
    return m_project != nullptr ? m_project->absoluteFilePath(path) : QDir::cleanPath(QDir().absoluteFilePath(path));
}

void ProjectSettingsDialog::setPlaceholderTextFields() {
    auto* project = dynamic_cast<Asn1Project*>(m_project);
    const auto text = [this](const char* name) { return w<QLineEdit>(name)->text(); };
    const auto place = [this](const char* name, const QString& placeholder) {
        w<QLineEdit>(name)->setPlaceholderText(placeholder);
    };
    const QString defaultText = QStringLiteral("Default: %1");

    QString work = text("workDirLineEdit");
    if (work.isEmpty() && project != nullptr) {
        work = QFileInfo(project->projectFilePath()).absolutePath();
    }
    const QString dw = defaultText.arg(work);
    for (const char* name : {"workDirLineEdit", "outputDirLineEdit", "cppOutputDirLineEdit", "jOutputDirLineEdit"}) {
        place(name, dw);
    }
    if (project != nullptr) {
        if (w<QCheckBox>("traceFileCheckBox")->isChecked() && text("traceFileLineEdit").isEmpty()) {
            place("traceFileLineEdit", defaultText.arg(QFileInfo(project->logFilePath(
                                                           work, QStringLiteral("/vyrGuiTrace"), QStringLiteral(".log")))
                                                           .absoluteFilePath()));
        }
        if (w<QCheckBox>("errFileCheckBox")->isChecked() && text("errFileLineEdit").isEmpty()) {
            place("errFileLineEdit", defaultText.arg(QFileInfo(project->logFilePath(
                                                         work, QStringLiteral("/vyrGuiError"), QStringLiteral(".log")))
                                                         .absoluteFilePath()));
        }
    }

    QString base;
    QString listing;
    switch (m_productType) {
    case ProductC:
        base = text("prefixLineEdit");
        break;
    case ProductCpp:
        base = text("cppPrefixLineEdit");
        break;
    case ProductCsharp: {
        const QString v = defaultProductVersion(ProductCsharp);
        if (isValidVersion(v) && isNewerVersion(QStringLiteral("3.0"), v)) {
            base = text("csPrefixLineEdit");
        }
        break;
    }
    case ProductJava: {
        const QString v = defaultProductVersion(ProductJava);
        if (isValidVersion(v) && isNewerVersion(QStringLiteral("5.0"), v)) {
            base = text("jOutputLineEdit");
        } else if (w<QCheckBox>("syntaxOnlyCheckBox")->isChecked()) {
            listing = text("jOutputLineEdit");
        }
        break;
    }
    default:
        break;
    }
    QString lastAsn1;
    if (project != nullptr && !project->asn1Files().isEmpty() && project->asn1Files().last() != nullptr) {
        lastAsn1 = QFileInfo(project->asn1Files().last()->fileName()).baseName();
    }
    if (base.isEmpty()) {
        base = lastAsn1;
    }

    QString csName;
    bool csDefaultName = false;
    QString version;
    if (m_productType == ProductCsharp) {
        version = defaultProductVersion(ProductCsharp);
        const bool valid = isValidVersion(version);
        if (!base.isEmpty() && valid && isNewerVersion(version, QStringLiteral("3.1.0.1"))) {
            csName = capitalised(base);
        }
        csDefaultName = valid && !isNewerVersion(QStringLiteral("4.2.0"), version);
    }

    if (base.isEmpty()) {
        for (const char* name : {"prefixLineEdit", "cppPrefixLineEdit", "csPrefixLineEdit", "headerNameLineEdit",
                                 "splitPreservLineEdit", "ctlNameLineEdit", "cppHeaderNameLineEdit",
                                 "cppCtlNameLineEdit", "asn1DirLineEdit", "jOutputLineEdit"}) {
            place(name, QString());
        }
        place("asn1ListLineEdit", listing.isEmpty() ? QString() : QStringLiteral("Default: %1.lst").arg(listing));
    } else {
        place("prefixLineEdit", defaultText.arg(base));
        place("cppPrefixLineEdit", defaultText.arg(base));
        place("csPrefixLineEdit", csName.isEmpty() ? defaultText.arg(base)
                                  : csDefaultName  ? defaultText.arg(csName)
                                                   : QString());
        place("headerNameLineEdit", QStringLiteral("Default: %1.h").arg(base));
        place("cppHeaderNameLineEdit", QStringLiteral("Default: %1.h").arg(base));
        place("splitPreservLineEdit", QStringLiteral("Default: %1.spl").arg(base));
        place("ctlNameLineEdit",
              QStringLiteral("Default: %1.%2")
                  .arg(base, w<QCheckBox>("outputCppCheckBox")->isChecked() ? QStringLiteral("cpp")
                                                                            : QStringLiteral("c")));
        place("cppCtlNameLineEdit", QStringLiteral("Default: %1.cpp").arg(base));
        place("asn1ListLineEdit", QStringLiteral("Default: %1.lst").arg(listing.isEmpty() ? base : listing));
        place("asn1DirLineEdit", QStringLiteral("Default: %1.gen").arg(base));
        place("jOutputLineEdit", defaultText.arg(base));
    }

    if (m_productType == ProductCsharp) {
        QString name = text("csPrefixLineEdit");
        if (name.isEmpty() && !lastAsn1.isEmpty() && isValidVersion(version)) {
            name = isNewerVersion(version, QStringLiteral("3.1.0.1")) ? csName : lastAsn1;
        }
        place("csOutputPathLineEdit", !name.isEmpty() && !csDefaultName ? dw + QLatin1Char('/') + name : dw);
    }
}

// ---------------------------------------------------------------------------------------------
// Pages, suppressed settings, the rules menu and product texts

bool ProjectSettingsDialog::selectPage(const QString& pageName) {
    QTreeWidgetItem* first = settingsTreeWidget->topLevelItem(0);
    if (first == nullptr) {
        return false;
    }
    // The items in the order the tree shows them, collapsed groups included (a page the
    // validation asks for may sit in one); items hidden for the product and their children
    // are left out. The first top-level item is a group without a page and never matches.
    for (QTreeWidgetItemIterator it(settingsTreeWidget); *it != nullptr; ++it) {
        QTreeWidgetItem* item = *it;
        if (item == first) {
            continue;
        }
        bool hidden = false;
        for (QTreeWidgetItem* at = item; at != nullptr && !hidden; at = at->parent()) {
            hidden = at->isHidden();
        }
        if (hidden || item->text(0).compare(pageName, Qt::CaseInsensitive) != 0) {
            continue;
        }
        for (QTreeWidgetItem* at = item->parent(); at != nullptr; at = at->parent()) {
            at->setExpanded(true);
        }
        settingsTreeWidget->setCurrentItem(item);
        return true;
    }
    return false;
}

void ProjectSettingsDialog::setSettingSuppressed(QWidget* widget, bool suppressed) {
    if (widget == nullptr) {
        return;
    }
    const QString name = widget->objectName();
    if (name == QLatin1String("csNamespaceCheckBox") || name == QLatin1String("csOldNamespaceCheckBox")) {
        // One setting serves both spellings of the C# namespace option.
        if (Setting* s = m_compSettings.value(QStringLiteral("csNamespaceCheckBox"))) {
            s->setSuppressed(m_productType == ProductCsharp ? false : suppressed);
            return;
        }
    }
    Setting* s = m_compSettings.value(name);
    if (s == nullptr) {
        s = m_settings.value(name);
    }
    if (s == nullptr) {
        s = m_settings.value(optionTextOf(widget));
    }
    if (s != nullptr) {
        s->setSuppressed(suppressed);
    }
}

void ProjectSettingsDialog::updateEncRulesMenu(int _state) {
    bool anyChecked = _state == Qt::Checked;
    bool anyUnchecked = _state == Qt::Unchecked;
    for (QCheckBox* box : m_encRuleBoxes) {
        if (anyChecked && anyUnchecked) {
            break;
        }
        if (box->checkState() == Qt::Checked) {
            anyChecked = true;
        } else {
            anyUnchecked = true;
        }
    }
    m_clearAllAction->setEnabled(anyChecked);
    m_selectAllAction->setEnabled(anyUnchecked);
}

QString ProjectSettingsDialog::adaptTextToProduct(const QString& text, ProductType product) {
    QString out = text;
    // The longer titles first: "Tessal C#" and "Tessal C++" contain "Tessal C".
    for (ProductType type : {ProductCsharp, ProductJava, ProductCpp, ProductC}) {
        out.replace(QString::fromLatin1(productTitle(type)), QStringLiteral("%1"));
    }
    return out.replace(QStringLiteral("%1"), QString::fromLatin1(productTitle(product)));
}

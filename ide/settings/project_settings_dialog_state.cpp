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

void ProjectSettingsDialog::adjustSettingsToProduct(SettingsList& settings, SettingsList& compilerSettings,
                                                    ProductType product, int) const {
    // A project keeps only the settings that give an option, so do the defaults.
    for (const SettingState& state : m_defaultSettings) {
        if ((languageHideMask(state.first) & (1 << product)) != 0) {
            continue;
        }
        if (Setting* copy = state.first->clone(state.second)) {
            if (copy->isPresent()) {
                settings << copy;
            } else {
                delete copy;
            }
        }
    }
    for (const SettingState& state : m_defaultCompSettings) {
        if (product == ProductNone || !isSettingApplicable(state.first, product)) {
            continue;
        }
        if (Setting* copy = state.first->clone(state.second)) {
            if (copy->isPresent()) {
                compilerSettings << copy;
            } else {
                delete copy;
            }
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

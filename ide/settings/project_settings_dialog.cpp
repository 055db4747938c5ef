#include "ide/settings/project_settings_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSet>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/quillet_application.h"
#include "ide/settings/signaler.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

// The application's settings store, or the user's own when no application object runs.
template <class F> void withApplicationSettings(F&& use) {
    if (ApplicationSettings* store = QuilletApplication::settings()) {
        use(*store);
        return;
    }
    ApplicationSettings store;
    use(store);
}

// Connects a signal of the dialog to a slot of the main window by name, when it has one.
void connectToWindow(QObject* dialog, const char* signal, QObject* window, const char* slot) {
    if (window == nullptr) {
        return;
    }
    const QByteArray normalized = QMetaObject::normalizedSignature(slot + 1);
    if (window->metaObject()->indexOfSlot(normalized.constData()) >= 0) {
        QObject::connect(dialog, signal, window, slot);
    }
}

}  // namespace

QString optionTextOf(const QWidget* widget) {
    if (widget == nullptr) {
        return QString();
    }
    QString text = widget->statusTip();
    if (text.isEmpty()) {
        text = widget->toolTip();
    }
    return text.section(QLatin1Char(':'), 0, 0);
}

ProjectSettingsDialog::ProjectSettingsDialog(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    registerSettingValueTypes();
    setupUi(this);
    setProperty("HelpUrl", QVariant::fromValue<QWidget*>(settingsStackedWidget));

    connect(w<QAbstractButton>("noautoEncDecOfContTypesCheckBox"), &QAbstractButton::clicked, this,
            &ProjectSettingsDialog::onContainingAutoEncDecBoxClicked);
    connect(w<QAbstractButton>("noconstrRuntimeCheckBox"), &QAbstractButton::clicked, this,
            &ProjectSettingsDialog::onNoconstrRuntimeCheckBoxClicked);

    // The embedded compiler's summary mirrors the summary of all compiler options.
    m_signalers << new CombinedTextEditSignaler(this, w<QTextEdit>("allSRNLOptionsTextEdit"),
                                                w<QTextEdit>("allCompilerOptionsTextEdit"));

    connectToWindow(this, SIGNAL(needToRefreshValueEditorSignal(int, QVariant)), parent,
                    SLOT(updateOpenedValueEditors(int, QVariant)));
    connect(okButton, &QPushButton::clicked, this, &ProjectSettingsDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &ProjectSettingsDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &ProjectSettingsDialog::apply);

    if (MainWindowServices* services = MainWindowServices::instance()) {
        services->registerHelpButton(helpButton);
    }
    connectToWindow(this, SIGNAL(showMessageInStatusBar(QString, int, bool)), parent,
                    SLOT(showWarningMessageInStatusBar(QString, int, bool)));
    connect(saveAsDefaultButton, &QPushButton::clicked, this, &ProjectSettingsDialog::onSaveAsDefaultClicked);
    connect(w<QPushButton>("resetToInstalDefaultsButton"), &QPushButton::clicked, this,
            &ProjectSettingsDialog::onResetToInstalDefaultsClicked);
    connect(w<QPushButton>("resetToUserDefaultsButton"), &QPushButton::clicked, this,
            &ProjectSettingsDialog::onResetToUserDefaultsClicked);
    connect(w<QPushButton>("importFromProjectFileButton"), &QPushButton::clicked, this,
            &ProjectSettingsDialog::onImportFromProjectFileClicked);
    connect(w<QGroupBox>("headerGroupBox"), &QGroupBox::toggled, this, &ProjectSettingsDialog::onHeaderGroupBoxToggled);
    connect(w<QGroupBox>("cppHeaderGroupBox"), &QGroupBox::toggled, this,
            &ProjectSettingsDialog::onCppHeaderGroupBoxToggled);
    connect(w<QGroupBox>("ctlGroupBox"), &QGroupBox::toggled, this, &ProjectSettingsDialog::onCtlGroupBoxToggled);
    connect(w<QGroupBox>("cppCtlGroupBox"), &QGroupBox::toggled, this, &ProjectSettingsDialog::onCppCtlGroupBoxToggled);

    for (const char* name : {"outputCppCheckBox", "traceFileCheckBox", "errFileCheckBox"}) {
        connect(w<QAbstractButton>(name), &QAbstractButton::toggled, this,
                &ProjectSettingsDialog::setPlaceholderTextFields);
    }
    for (const char* name : {"prefixLineEdit", "cppPrefixLineEdit", "csPrefixLineEdit", "jOutputLineEdit",
                             "workDirLineEdit", "traceFileLineEdit", "errFileLineEdit"}) {
        connect(w<QLineEdit>(name), &QLineEdit::textChanged, this, &ProjectSettingsDialog::setPlaceholderTextFields);
    }
    connect(w<QCheckBox>("syntaxOnlyCheckBox"), &QCheckBox::stateChanged, this,
            &ProjectSettingsDialog::setPlaceholderTextFields);
    connect(w<QAbstractButton>("jToedRadioButton"), &QAbstractButton::toggled, this,
            &ProjectSettingsDialog::onJavaToedRadioStateChanged);
    connect(w<QAbstractButton>("jNoDebugCheckBox"), &QAbstractButton::clicked, this,
            &ProjectSettingsDialog::clearCachedStates);
    // An empty checked log file field gets its default path when it takes the focus.
    w<QLineEdit>("traceFileLineEdit")->installEventFilter(this);
    w<QLineEdit>("errFileLineEdit")->installEventFilter(this);

    QCheckBox* recompile = w<QCheckBox>("recompileCheckBox");
    withApplicationSettings([&](ApplicationSettings& store) { recompile->setChecked(store.noWarnAboutRecompile()); });

    QWidget* window = parent;
    m_recompileBox = new QMessageBox(window);
    m_recompileBox->setText(tr("The changed project settings require re-compilation."));
    m_recompileBox->setInformativeText(tr("Do you want to start compilation now?"));
    m_recompileBox->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    m_recompileBox->setIcon(QMessageBox::Question);
    m_recompileBox->setWindowTitle(QStringLiteral("Quillet"));
    m_recompileBox->setDefaultButton(QMessageBox::Yes);
    if (auto* grid = qobject_cast<QGridLayout*>(m_recompileBox->layout())) {
        m_recompileBoxCheckBox = new QCheckBox(tr("Do not show this dialog again"), m_recompileBox);
        m_recompileBoxCheckBox->setToolTip(
            tr("<html><head/><body><p style=\"font-family:'MS Shell Dlg 2'; font-size:7.8pt; font-weight:400; "
               "font-style:normal;\">%1</p></body></html>")
                .arg(tr("Always re-compile the project when settings that require re-compilation are changed.")));
        m_recompileBoxCheckBox->setChecked(false);
        grid->addWidget(m_recompileBoxCheckBox, grid->rowCount(), 1, 1, grid->columnCount() - 1);
        connect(recompile, &QAbstractButton::toggled, m_recompileBoxCheckBox, &QAbstractButton::setChecked);
        connect(m_recompileBoxCheckBox, &QAbstractButton::toggled, recompile, &QAbstractButton::setChecked);
    }
    if (m_recompileBox->parent() == nullptr) {
        m_recompileBox->setParent(this, m_recompileBox->windowFlags());
    }

    connectToWindow(this, SIGNAL(compile(bool, bool)), parent, SLOT(on_Project_DispatchCompile(bool, bool)));
    connect(settingsTreeWidget, &QTreeWidget::currentItemChanged, this, &ProjectSettingsDialog::changePage);
    settingsTreeWidget->setCurrentItem(nullptr);
    settingsStackedWidget->setCurrentIndex(0);

    bindForm();

    for (const char* name : {"allCompilerOptionsTextEdit", "allSRNLOptionsTextEdit"}) {
        w<QTextEdit>(name)->setProperty("ProductType", 0);
    }
    for (const char* name : {"allCompilerOptionsTextEdit", "allSRNLOptionsTextEdit", "allLangCompilerOptionsTextEdit",
                             "allDebugFlagsTextEdit", "allEncDecFlagsTextEdit", "allPerAnalyzerFlagsTextEdit",
                             "allTlvPrinterFlagsTextEdit"}) {
        QTextEdit* edit = w<QTextEdit>(name);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::All, QPalette::Base, palette.color(QPalette::Disabled, QPalette::Base));
        edit->setPalette(palette);
        edit->setReadOnly(true);
    }
    // The shown project is let go when the dialog closes (the window may close it next).
    connect(this, &QDialog::finished, this, [this] { setProject(nullptr, ProductNone); });
    // The project files and command files are read with these settings as prototypes.
    SettingPrototypes::install(this);
}

ProjectSettingsDialog::~ProjectSettingsDialog() {
    if (SettingPrototypes::installed() == this) {
        SettingPrototypes::install(nullptr);
    }
    qDeleteAll(m_signalers);
    m_signalers.clear();
    qDeleteAll(m_settings);
    m_settings.clear();
    qDeleteAll(m_compSettings);
    m_compSettings.clear();
    qDeleteAll(m_extraSettings);
    m_extraSettings.clear();
    m_defaultSettings.clear();
    m_defaultCompSettings.clear();
    m_commandTable.clear();
}

// ---------------------------------------------------------------------------------------------
// Tables and states

void ProjectSettingsDialog::enter(QHash<QString, Setting*>& table, Setting* setting, Signaler* signaler) {
    if (Setting* earlier = table.value(setting->name())) {
        // Two widgets of one name: the later setting wins the name, the earlier one stays
        // alive for its signaler and is deleted with the dialog.
        if (earlier != setting) {
            m_extraSettings << earlier;
        }
    }
    table.insert(setting->name(), setting);
    if (signaler != nullptr && m_signalers.lastIndexOf(signaler) < 0) {
        m_signalers << signaler;
    }
}

static SettingsList presentClones(const QList<Setting*>& order, const QHash<QString, Setting*>& table) {
    SettingsList out;
    for (Setting* s : order) {
        if (table.value(s->name()) == s && s->isPresent()) {
            if (Setting* copy = s->clone(QVariant())) {
                out << copy;
            }
        }
    }
    return out;
}

SettingsList ProjectSettingsDialog::presentSettings() const {
    QList<Setting*> order = m_settings.values();
    std::sort(order.begin(), order.end(), [](Setting* a, Setting* b) { return a->name() < b->name(); });
    return presentClones(order, m_settings);
}

SettingsList ProjectSettingsDialog::presentCompilerSettings(ProductType product) const {
    QList<Setting*> order;
    for (Setting* s : m_compSettings) {
        if (product == ProductTypeCount || isSettingApplicable(s, product, nullptr, true)) {
            order << s;
        }
    }
    std::sort(order.begin(), order.end(), [](Setting* a, Setting* b) { return a->name() < b->name(); });
    return presentClones(order, m_compSettings);
}

// ---------------------------------------------------------------------------------------------
// Lookups

Setting* ProjectSettingsDialog::findSetting(QString& text) {
    if (text == QLatin1String("-2002")) {
        text = QStringLiteral("-2008");
    }
    if (Setting* s = m_settings.value(text)) {
        return s;
    }
    if (Setting* s = m_compSettings.value(text)) {
        return s;
    }
    // Containment: the shortest name, ties by name, so that no answer depends on hash order.
    Setting* best = nullptr;
    for (Setting* s : m_settings) {
        if (!s->name().contains(text, Qt::CaseInsensitive)) {
            continue;
        }
        if (best == nullptr || s->name().size() < best->name().size() ||
            (s->name().size() == best->name().size() && s->name() < best->name())) {
            best = s;
        }
    }
    return best;
}

Setting* ProjectSettingsDialog::findSettingById(int id) {
    // The setting of the smallest name carrying the id, first in the environment's table.
    for (const QHash<QString, Setting*>* table : {&m_settings, &m_compSettings}) {
        Setting* best = nullptr;
        for (Setting* s : *table) {
            if (s->id() == id && (best == nullptr || s->name() < best->name())) {
                best = s;
            }
        }
        if (best != nullptr) {
            return best;
        }
    }
    return nullptr;
}

bool ProjectSettingsDialog::matchSettingCommand(const Setting* setting, const QString& cmd, bool* on,
                                                bool* ignored) {
    if (setting == nullptr) {
        return false;
    }
    Setting* own = m_settings.value(setting->name());
    if (own == nullptr) {
        own = m_compSettings.value(setting->name());
    }
    return own != nullptr && own->matchCommand(cmd, on, ignored);
}

bool ProjectSettingsDialog::matchCommand(const Setting* setting, const QString& word, bool& on, bool& ignored) {
    return matchSettingCommand(setting, word, &on, &ignored);
}

bool ProjectSettingsDialog::getAlternativeSettings(const Setting* setting, QStringList* names) {
    if (setting == nullptr || names == nullptr) {
        return false;
    }
    Setting* own = m_settings.value(setting->name());
    if (own == nullptr) {
        own = m_compSettings.value(setting->name());
    }
    if (own == nullptr) {
        return false;
    }
    QVariant answer;
    emit own->getAlternativeSettings(answer);
    if (!answer.isNull() && answer.canConvert<QStringList>()) {
        *names = answer.toStringList();
    }
    return !names->isEmpty();
}

int ProjectSettingsDialog::languageHideMask(const Setting* setting) const {
    if (setting == nullptr || setting->kind() == 2 || (setting->id() < 19 && setting->id() != 4)) {
        return 0;
    }
    QVariant answer;
    emit const_cast<Setting*>(setting)->getDynamicProperty("LanguageToHide", answer);
    bool ok = false;
    const int mask = answer.toInt(&ok);
    return answer.isValid() && ok ? mask : 0;
}

namespace {

// A C# version limit of one widget excludes the version (an empty version excludes nothing).
bool outsideVersionLimits(const QWidget* widget, const QString& version) {
    if (version.isEmpty()) {
        return false;
    }
    const QVariant min = widget->property("MinVersionToShow");
    const QVariant max = widget->property("MaxVersionToShow");
    return (min.isValid() && min.canConvert<QString>() && isNewerVersion(min.toString(), version)) ||
           (max.isValid() && max.canConvert<QString>() && isNewerVersion(version, max.toString()));
}

}  // namespace

bool ProjectSettingsDialog::isSettingApplicable(const Setting* setting, ProductType product, int* mask,
                                                bool ignoreVersionLimits) const {
    if (mask != nullptr) {
        *mask = 0;
    }
    if (setting == nullptr || !m_compSettings.contains(setting->name())) {
        return false;
    }
    if (product == ProductCsharp && setting->name() == QLatin1String("csNamespaceCheckBox")) {
        return true;
    }
    QWidget* widget = settingsStackedWidget->findChild<QWidget*>(setting->name());
    if (widget == nullptr) {
        return false;
    }
    const bool versionTest = product == ProductCsharp && !ignoreVersionLimits;
    const QString version = versionTest ? defaultProductVersion(ProductCsharp) : QString();
    const int all = (1 << ProductTypeCount) - 1;
    int hidden = 0;
    bool result = true;
    for (QWidget* at = widget; at != nullptr && at != settingsStackedWidget; at = at->parentWidget()) {
        bool ok = false;
        const int hide = at->property("LanguageToHide").toInt(&ok);
        if (ok) {
            hidden |= hide;
            if ((hide & (1 << product)) != 0) {
                result = false;
                if (mask == nullptr) {
                    return false;
                }
            }
        }
        if (versionTest && outsideVersionLimits(at, version)) {
            result = false;
            if (mask == nullptr) {
                return false;
            }
        }
    }
    if (mask != nullptr) {
        *mask = all & ~hidden;
    }
    return result;
}

bool ProjectSettingsDialog::isOptionApplicable(const Setting* setting, ProductType product) const {
    if (setting == nullptr ||
        (!m_settings.contains(setting->name()) && !m_compSettings.contains(setting->name()))) {
        return false;
    }
    if (product == ProductCsharp && setting->name() == QLatin1String("csNamespaceCheckBox")) {
        return true;
    }
    QWidget* widget = nullptr;
    for (QWidget* candidate : settingsStackedWidget->findChildren<QWidget*>()) {
        if (candidate->objectName() == setting->name() || optionTextOf(candidate) == setting->name()) {
            widget = candidate;
            break;
        }
    }
    if (widget == nullptr) {
        return false;
    }
    const QString version = product == ProductCsharp ? defaultProductVersion(ProductCsharp) : QString();
    for (QWidget* at = widget; at != nullptr && at != settingsStackedWidget; at = at->parentWidget()) {
        bool ok = false;
        const int hide = at->property("LanguageToHide").toInt(&ok);
        if (ok && (hide & (1 << product)) != 0) {
            return false;
        }
        if (product == ProductCsharp && outsideVersionLimits(at, version)) {
            return false;
        }
    }
    return true;
}

void ProjectSettingsDialog::buildCommandTable() {
    // The walks over the tables go by name, so that the table never depends on hash order.
    const auto sorted = [](const QHash<QString, Setting*>& table) {
        QList<Setting*> list = table.values();
        std::sort(list.begin(), list.end(), [](Setting* a, Setting* b) { return a->name() < b->name(); });
        return list;
    };
    QList<CommandInfo> collected;
    const auto add = [&](Setting* s, const QString& text, bool compiler, int product) {
        CommandInfo info;
        info.setting = s;
        info.count = 1;
        info.abbreviation = text;
        info.command = text;
        info.compilerSetting = compiler;
        info.productType = product;
        collected << info;
    };
    for (Setting* s : sorted(m_settings)) {
        QStringList texts;
        s->commands(texts);
        const int hidden = languageHideMask(s);
        for (const QString& text : texts) {
            if (text.isEmpty()) {
                continue;
            }
            for (int p = 0; p < ProductTypeCount; ++p) {
                if ((hidden & (1 << p)) == 0) {
                    add(s, text, false, p);
                }
            }
        }
    }
    for (Setting* s : sorted(m_compSettings)) {
        QStringList texts;
        s->commands(texts);
        int shown = 0;
        isSettingApplicable(s, ProductNone, &shown);
        for (const QString& text : texts) {
            if (text.isEmpty()) {
                continue;
            }
            for (int p = 0; p < ProductTypeCount; ++p) {
                if ((shown & (1 << p)) != 0) {
                    add(s, text, true, p);
                }
            }
        }
    }
    QString freeText = QStringLiteral("moreLangCompilerOptionsLineEdit");
    Setting* free = findSetting(freeText);
    add(free, QStringLiteral("-compat"), true, ProductJava);
    add(free, QStringLiteral("-wtest"), true, ProductJava);
    add(free, QStringLiteral("-wtest"), true, ProductC);

    for (int p = 0; p < ProductTypeCount; ++p) {
        QList<CommandInfo> kept;
        QSet<QString> seen;
        for (const CommandInfo& info : collected) {
            if (info.productType == p && !seen.contains(info.command)) {
                seen.insert(info.command);
                kept << info;
            }
        }
        if (p == ProductC) {
            for (int i = 0; i < kept.size(); ++i) {
                if (kept.at(i).command == QLatin1String("-lean -soedfile")) {
                    kept.removeAt(i);
                    break;
                }
            }
        } else if (p == ProductCsharp || p == ProductJava) {
            const QString prefix = p == ProductCsharp ? QStringLiteral("-names ") : QStringLiteral("-debug ");
            kept.erase(std::remove_if(kept.begin(), kept.end(),
                                      [&](const CommandInfo& info) {
                                          return info.command.startsWith(prefix, Qt::CaseInsensitive);
                                      }),
                       kept.end());
        }
        abbreviateCommands(kept);
        m_commandTable << kept;
    }
}

void abbreviateCommands(QList<CommandInfo>& records) {
    std::sort(records.begin(), records.end(),
              [](const CommandInfo& a, const CommandInfo& b) { return a.abbreviation < b.abbreviation; });
    for (int i = 0; i < records.size(); ++i) {
        for (int j = i + 1; j < records.size(); ++j) {
            const QString& a = records.at(i).command;
            const QString& b = records.at(j).command;
            const int limit = std::min(a.size(), b.size());
            int k = 0;
            while (k < limit && a.at(k) == b.at(k)) {
                ++k;
            }
            const int need = k + 1;
            if (records.at(i).count >= need && records.at(j).count >= need) {
                break;
            }
            records[i].count = std::max(records.at(i).count, need);
            records[j].count = std::max(records.at(j).count, need);
        }
    }
    for (CommandInfo& info : records) {
        if (info.count < info.command.size()) {
            info.abbreviation = info.command.left(info.count);
        }
    }
}

void ProjectSettingsDialog::commandTableFor(ProductType product, QList<CommandInfo>& out) {
    m_commandTable.clear();
    buildCommandTable();
    for (const CommandInfo& info : m_commandTable) {
        if (product == ProductTypeCount || info.productType == product) {
            out << info;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Slots

// The leaves below an item among its first n children (all when n is negative); 1 for a leaf.
static int leafCount(const QTreeWidgetItem* item, int n) {
    if (item->childCount() == 0) {
        return 1;
    }
    const int end = n < 0 ? item->childCount() : std::min(n, item->childCount());
    int leaves = 0;
    for (int i = 0; i < end; ++i) {
        leaves += leafCount(item->child(i), -1);
    }
    return leaves;
}

void ProjectSettingsDialog::changePage(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    QTreeWidgetItem* item = current != nullptr ? current : previous;
    if (item == nullptr) {
        return;
    }
    // A group item shows the page of its first visible child; the pages are the tree's leaves
    // in order.
    int index = 0;
    for (int i = 0; i < item->childCount(); ++i) {
        if (!item->child(i)->isHidden()) {
            index = i;
            break;
        }
    }
    QTreeWidgetItem* at = item;
    for (QTreeWidgetItem* parent = at->parent(); parent != nullptr; at = parent, parent = parent->parent()) {
        index += leafCount(parent, parent->indexOfChild(at));
    }
    const int top = settingsTreeWidget->indexOfTopLevelItem(at);
    for (int i = 0; i < top; ++i) {
        index += leafCount(settingsTreeWidget->topLevelItem(i), -1);
    }
    settingsStackedWidget->setCurrentIndex(index);
}

void ProjectSettingsDialog::accept() {
    if (!validateDirectories() || !validateCSharpLists()) {
        return;
    }
    m_currentPageItem = settingsTreeWidget->currentItem();
    const bool noWarn = w<QCheckBox>("recompileCheckBox")->isChecked();
    withApplicationSettings([&](ApplicationSettings& store) {
        store.setNoWarnAboutRecompile(noWarn);
        store.sync();
    });
    if (m_project == nullptr) {
        QDialog::accept();
        return;
    }
    // Closing lets the project go: the project and its product are taken first.
    SettingProject* project = m_project;
    const ProductType product = m_productType;
    apply();
    QDialog::accept();
    finishSettingsChangeFor(project);
    QComboBox* platforms =
        product == ProductC ? w<QComboBox>("cPlatformsComboBox") : w<QComboBox>("cppPlatformsComboBox");
    if (!platforms->isEnabled() || (product != ProductC && product != ProductCpp)) {
        return;
    }
    QStringList files;
    for (int i = 0; i < platforms->count(); ++i) {
        const QString file = platforms->itemData(i).toString();
        if (!file.isEmpty()) {
            files << file;
        }
    }
    withApplicationSettings([&](ApplicationSettings& store) {
        if (product == ProductC) {
            store.setCRad1AvivFiles(files);
        } else {
            store.setCppRad1AvivFiles(files);
        }
        store.sync();
    });
}

void ProjectSettingsDialog::reject() {
    m_currentPageItem = settingsTreeWidget->currentItem();
    const bool noWarn = w<QCheckBox>("recompileCheckBox")->isChecked();
    withApplicationSettings([&](ApplicationSettings& store) {
        store.setNoWarnAboutRecompile(noWarn);
        store.sync();
    });
    SettingProject* project = m_project;
    QDialog::reject();
    if (m_applied) {
        finishSettingsChangeFor(project);
    }
}

void ProjectSettingsDialog::onContainingAutoEncDecBoxClicked(bool _checked) {
    m_valueEditorUpdateData = !w<QCheckBox>("noautoEncDecOfContTypesCheckBox")->isChecked();
    m_valueEditorUpdate |= 65535;
    emit containingAutoEncDecChanged(!_checked);
}

void ProjectSettingsDialog::onNoconstrRuntimeCheckBoxClicked(bool) {
    m_valueEditorUpdate |= 7;
    m_valueEditorUpdateData = w<QCheckBox>("noconstrRuntimeCheckBox")->isChecked();
}

void ProjectSettingsDialog::clearCachedStates() { m_cachedToedDebugLevel2 = false; }

// ---------------------------------------------------------------------------------------------
// The new-project wizard's list

void AutoSettingsList::deleteAll() {
    const SettingsList held = *this;
    clear();
    qDeleteAll(held);
}

bool AutoSettingsList::containsId(int id) const {
    return std::any_of(begin(), end(), [id](const Setting* s) { return s != nullptr && s->id() == id; });
}

void AutoSettingsList::removeEncodingRuleSettings() {
    for (int id = 0; id <= 9; ++id) {
        for (int i = 0; i < size(); ++i) {
            if (at(i) != nullptr && at(i)->id() == id) {
                removeAt(i);
                break;
            }
        }
    }
}

void AutoSettingsList::addSetting(int id) {
    SettingPrototypes* prototypes = SettingPrototypes::installed();
    Setting* s = prototypes != nullptr ? prototypes->findSettingById(id) : nullptr;
    if (s == nullptr) {
        return;
    }
    if (Setting* copy = s->clone(true)) {
        append(copy);
    }
}

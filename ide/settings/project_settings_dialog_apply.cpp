// The applying half of the Project Settings dialog: the checks of the typed folders and of the
// C# list fields, the settings that differ from the project's, handing the new lists to the
// project, the re-compilation question and the value editors' refresh request.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/project/rad1aviv_file.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "ide/wizards/file_dialogs.h"

#include <algorithm>
#include <functional>

namespace {

const char kValidationTitle[] = "Project Settings Validation Warning";

// The value editors' refresh bits asked for by a changed encoding-rule or flag setting.
constexpr int kUpdateEncodingViews = 6;

// Whether a change of the setting makes the project's generated files out of date.
bool changeRequiresRecompile(const Setting* s) {
    switch (s->kind()) {
    case 0:
    case 1:
    case 4:
    case 6:
        return true;
    case 3: {
        auto* line = qobject_cast<const LineSelectSetting*>(s);
        return line != nullptr && line->hasCommandWord();
    }
    case 5:
        return s->id() == 22 || s->id() == 23;
    default:
        return s->kind() >= 8 && s->kind() <= 16;
    }
}

bool holdsPath(int id) { return id == 16 || id == 17 || id == 18 || id == 20 || id == 22 || id == 23; }

QString plainTextOf(QWidget* field) {
    if (auto* edit = qobject_cast<QTextEdit*>(field)) {
        return edit->toPlainText();
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(field)) {
        return edit->toPlainText();
    }
    return QString();
}

void focusAndSelect(QWidget* field) {
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
    } else if (auto* text = qobject_cast<QTextEdit*>(field)) {
        text->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        plain->selectAll();
    }
}

// The application's settings store, or the user's own when no application object runs.
template <class F> void withSettingsStore(F&& use) {
    if (ApplicationSettings* store = QuilletApplication::settings()) {
        use(*store);
        return;
    }
    ApplicationSettings store;
    use(store);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Validation

bool ProjectSettingsDialog::checkDirectory(QLineEdit* edit, const QString& description, const QString& page) {
    const QString typed = edit->text();
    if (typed.isEmpty()) {
        return true;
    }
    const QFileInfo resolved(absoluteFilePath(typed));
    if (resolved.exists() && resolved.isDir()) {
        return true;
    }
    PromptService::warning(this, QString::fromLatin1(kValidationTitle),
                           QStringLiteral("The '%1' directory, specified as the %2, does not exist. Enter an existing "
                                          "directory or use the '...' button to select or create a directory.")
                               .arg(typed, description));
    if (selectPage(page)) {
        focusAndSelect(edit);
    }
    return false;
}

bool ProjectSettingsDialog::checkRad1avivSelection(QLineEdit* edit, QComboBox* platforms, const QString& page) {
    if (!edit->isEnabled() || !platforms->isEnabled()) {
        return true;
    }
    if (checkRad1avivFile(edit->text(), platforms->currentText(), this, QString::fromLatin1(kValidationTitle))) {
        return true;
    }
    if (selectPage(page)) {
        focusAndSelect(edit);
    }
    return false;
}

bool ProjectSettingsDialog::validateDirectories() {
    const QString common = QStringLiteral("Common");
    const QString outputPath = QStringLiteral("output path");
    if (!checkDirectory(w<QLineEdit>("workDirLineEdit"), QStringLiteral("working directory"),
                        QStringLiteral("More..."))) {
        return false;
    }
    switch (m_productType) {
    case ProductC:
        return checkRad1avivSelection(w<QLineEdit>("cRad1avivLineEdit"), w<QComboBox>("cPlatformsComboBox"), common) &&
               checkDirectory(w<QLineEdit>("outputDirLineEdit"), outputPath, common);
    case ProductCpp:
        return checkRad1avivSelection(w<QLineEdit>("cppRad1avivLineEdit"), w<QComboBox>("cppPlatformsComboBox"),
                                      common) &&
               checkDirectory(w<QLineEdit>("cppOutputDirLineEdit"), outputPath, common);
    case ProductJava:
        return checkDirectory(w<QLineEdit>("jOutputDirLineEdit"), outputPath, common);
    default:
        return true;
    }
}

int ProjectSettingsDialog::csharpLineTokenCount(const QString& line) {
    const QStringList pieces = line.simplified().split(QLatin1Char('"'), Qt::KeepEmptyParts);
    int tokens = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        if (i % 2 == 1) {
            ++tokens;
        } else {
            tokens += pieces.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
        }
    }
    return tokens;
}

bool ProjectSettingsDialog::validateCSharpLists() {
    struct Field {
        const char* name;
        const char* description;
        const char* page;
        int fewest;
        int most;
    };
    static const Field fields[] = {
        {"csAsn1ModNamespaceTextBrowser", QT_TR_NOOP("Custom C# namespaces for ASN.1 modules"),
         QT_TR_NOOP("C# classes "), 2, 2},
        {"csExtraFileTextBrowser", QT_TR_NOOP("Additional user-defined C# files"), QT_TR_NOOP("Extra files"), 1, 2},
        {"csSmartPrinterTextBrowser", QT_TR_NOOP("C# files implementing smart printing"), QT_TR_NOOP("Extra files"),
         2, 2},
    };
    for (const Field& f : fields) {
        QWidget* field = w<QWidget>(f.name);
        if (field == nullptr) {
            continue;
        }
        QString text = plainTextOf(field);
        text.remove(QLatin1Char('\r'));
        bool valid = true;
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const int tokens = csharpLineTokenCount(line);
            if (tokens < f.fewest || tokens > f.most) {
                valid = false;
                break;
            }
        }
        if (valid) {
            continue;
        }
        PromptService::warning(this, QString::fromLatin1(kValidationTitle),
                               tr("The value specified for the \"%1\" parameter is invalid. Follow the format "
                                  "specified by the field description.")
                                   .arg(tr(f.description)));
        if (selectPage(tr(f.page))) {
            focusAndSelect(field);
        }
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Default log files

void ProjectSettingsDialog::fillDefaultLogFiles(QObject* object) {
    auto* project = dynamic_cast<Asn1Project*>(m_project);
    QString folder = w<QLineEdit>("workDirLineEdit")->text();
    if (folder.isEmpty() && project != nullptr) {
        folder = QFileInfo(project->projectFilePath()).absolutePath();
    }
    struct LogFile {
        const char* edit;
        const char* box;
        const char* prefix;
    };
    static const LogFile files[] = {{"traceFileLineEdit", "traceFileCheckBox", "/vyrGuiTrace"},
                                    {"errFileLineEdit", "errFileCheckBox", "/vyrGuiError"}};
    for (const LogFile& f : files) {
        QLineEdit* edit = w<QLineEdit>(f.edit);
        if ((object != nullptr && object != edit) || !w<QCheckBox>(f.box)->isChecked() || !edit->text().isEmpty()) {
            continue;
        }
        const QString prefix = QString::fromLatin1(f.prefix);
        const QString ext = QStringLiteral(".log");
        const QString path = project != nullptr ? project->logFilePath(folder, prefix, ext) : folder + prefix + ext;
        edit->setText(QFileInfo(path).absoluteFilePath());
    }
}

bool ProjectSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn &&
        (watched == w<QLineEdit>("traceFileLineEdit") || watched == w<QLineEdit>("errFileLineEdit"))) {
        fillDefaultLogFiles(watched);
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Applying

void ProjectSettingsDialog::collectChangedSettings(const SettingsList& projectList, SettingsList& out,
                                                   bool compilerTable, bool* changed, bool* needsRecompile,
                                                   bool* needsRefresh) {
    const QHash<QString, Setting*>& table = compilerTable ? m_compSettings : m_settings;
    bool listChanged = false;
    // A map keeps the copies in ascending order of name.
    QMap<QString, Setting*> copies;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        const QString& name = it.key();
        Setting* s = it.value();
        // A C# setting hidden only by the installed version's limits is still taken.
        if (s->isSuppressed() && !(compilerTable && m_productType == ProductCsharp &&
                                   isSettingApplicable(s, ProductCsharp, nullptr, true))) {
            continue;
        }
        bool found = false;
        bool baseSame = false;
        bool ownSame = false;
        for (const Setting* p : projectList) {
            if (p == nullptr || p->name() != name) {
                continue;
            }
            found = true;
            baseSame = s->Setting::sameAs(*p);
            ownSame = s->equals(*p);
        }
        const bool differs =
            found ? !baseSame : s->isPresent() && (s->kind() != 1 || s->value().toBool());
        if (differs) {
            listChanged = true;
            if (needsRecompile != nullptr && changeRequiresRecompile(s)) {
                *needsRecompile = true;
            }
            if (needsRefresh != nullptr && (s->id() == 10 || s->id() == 14)) {
                *needsRefresh = true;
            }
        } else if (found && !ownSame) {
            listChanged = true;
        }
        if (!s->isPresent() || (s->kind() == 1 && !found && !s->value().toBool())) {
            continue;
        }
        if (holdsPath(s->id()) && m_project != nullptr) {
            s->rebasePaths(*m_project);
        }
        if (Setting* copy = s->clone(QVariant())) {
            delete copies.value(name);
            copies.insert(name, copy);
        }
    }
    if (listChanged) {
        for (Setting* copy : copies) {
            out << copy;
        }
    } else {
        qDeleteAll(copies);
    }
    if (changed != nullptr) {
        *changed = listChanged;
    }
}

void ProjectSettingsDialog::apply() {
    if (!validateDirectories() || !validateCSharpLists()) {
        return;
    }
    fillDefaultLogFiles(nullptr);
    m_applied = true;
    auto* project = dynamic_cast<Asn1Project*>(m_project);
    const SettingsList noSettings;
    bool settingsChanged = false;
    bool compilerChanged = false;
    bool refresh = false;
    SettingsList newSettings;
    SettingsList newCompilerSettings;
    collectChangedSettings(project != nullptr ? project->settings() : noSettings, newSettings, false,
                           &settingsChanged, &m_needsRecompile, &refresh);
    m_needsRegenerate = m_needsRecompile;
    collectChangedSettings(project != nullptr ? project->compilerSettings() : noSettings, newCompilerSettings, true,
                           &compilerChanged, &m_needsRegenerate, &refresh);
    if (refresh) {
        m_valueEditorUpdate |= kUpdateEncodingViews;
    }
    if ((!settingsChanged && !compilerChanged) || project == nullptr) {
        qDeleteAll(newSettings);
        qDeleteAll(newCompilerSettings);
    } else {
        project->setModified(true, m_needsRegenerate);
        // The project takes the new lists and deletes the settings it held.
        if (settingsChanged) {
            qDeleteAll(project->settings());
            project->settings() = newSettings;
        }
        if (compilerChanged) {
            qDeleteAll(project->compilerSettings());
            project->compilerSettings() = newCompilerSettings;
        }
        // The kind of the lists the project now stores, both of them.
        m_settingsKind = classifySettings(project->settings(), project->compilerSettings(), m_productType);
        updateDefaultButtons(m_productType);
    }
    applyButton->setEnabled(false);
}

void ProjectSettingsDialog::finishSettingsChange() { finishSettingsChangeFor(m_project); }

void ProjectSettingsDialog::finishSettingsChangeFor(SettingProject* settingProject) {
    auto* project = dynamic_cast<Asn1Project*>(settingProject);
    if (m_needsRegenerate && project != nullptr) {
        const bool sampleCode = project->isSampleCodeGenerated();
        if (w<QCheckBox>("recompileCheckBox")->isChecked()) {
            emit compile(true, sampleCode);
        } else {
            int result = 0;
            QAbstractButton* pressed = PromptService::execBox(*m_recompileBox, &result);
            if (pressed == m_recompileBox->button(QMessageBox::Yes) || result == QMessageBox::Yes) {
                emit compile(true, sampleCode);
            }
        }
    }
    if (project != nullptr) {
        // The run-time of a compiled project takes the new flags, and the PDU pane, which
        // follows the project's changes, is built again.
        project->applyRuntimeFlags();
        emit project->changed();
    }
    if (m_valueEditorUpdate != 0) {
        emit needToRefreshValueEditorSignal(m_valueEditorUpdate, m_valueEditorUpdateData);
        m_valueEditorUpdate = 0;
        m_valueEditorUpdateData = QVariant();
    }
}

// ---------------------------------------------------------------------------------------------
// Product adaptation

namespace {

ProductType maskProduct(int mask) {
    for (int i = 0; i < ProductTypeCount; ++i) {
        if (mask == (1 << i)) {
            return ProductType(i);
        }
    }
    return ProductTypeCount;
}

bool sharesBit(const QVariant& value, int mask) {
    bool ok = false;
    const int hide = value.toInt(&ok);
    return value.isValid() && ok && (hide & mask) != 0;
}

bool hasIntProperty(const QWidget* widget, const char* name) {
    bool ok = false;
    const QVariant value = widget->property(name);
    value.toInt(&ok);
    return value.isValid() && ok;
}

// The C# version limits of a widget hide it for that version (an empty version hides nothing).
bool hiddenByMaxVersion(const QWidget* widget, const QString& version) {
    const QVariant max = widget->property("MaxVersionToShow");
    return !version.isEmpty() && max.isValid() && isNewerVersion(version, max.toString());
}
bool hiddenByMinVersion(const QWidget* widget, const QString& version) {
    const QVariant min = widget->property("MinVersionToShow");
    return !version.isEmpty() && min.isValid() && isNewerVersion(min.toString(), version);
}

QList<QTreeWidgetItem*> treeLeaves(QTreeWidget* tree) {
    QList<QTreeWidgetItem*> leaves;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (item->childCount() == 0) {
            leaves << item;
            return;
        }
        for (int i = 0; i < item->childCount(); ++i) {
            walk(item->child(i));
        }
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        walk(tree->topLevelItem(i));
    }
    return leaves;
}

}  // namespace

void ProjectSettingsDialog::adaptToProduct(ProductType product) {
    // Also for the same product again: its default installed version may have changed.
    unhideProductWidgets();
    applyPageVisibility(1 << product);
    hideEmptyBranches();
}

void ProjectSettingsDialog::applyPageVisibility(int mask) {
    const ProductType product = maskProduct(mask);
    const QString version = product < ProductTypeCount ? defaultProductVersion(product) : QString();
    const QList<QTreeWidgetItem*> leaves = treeLeaves(settingsTreeWidget);
    for (int i = 0; i < settingsStackedWidget->count() && i < leaves.size(); ++i) {
        QWidget* page = settingsStackedWidget->widget(i);
        QTreeWidgetItem* leaf = leaves.at(i);
        if (sharesBit(page->property("LanguageToHide"), mask)) {
            leaf->setHidden(true);
            hidePageWidgets(page);
        } else {
            if (hasIntProperty(page, "LanguageToHide") && leaf->isHidden()) {
                leaf->setHidden(false);
            }
            applyWidgetVisibility(page, mask);
        }
        if (product == ProductCsharp) {
            if (hiddenByMaxVersion(page, version)) {
                leaf->setHidden(true);
                hidePageWidgets(page);
            }
            if (hiddenByMinVersion(page, version)) {
                leaf->setHidden(true);
                hidePageWidgets(page);
            }
        }
    }
}

void ProjectSettingsDialog::applyWidgetVisibility(QWidget* page, int mask) {
    const ProductType product = maskProduct(mask);
    const QString version = product == ProductCsharp ? defaultProductVersion(product) : QString();
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (hasIntProperty(widget, "LanguageToHide")) {
            const bool hide = sharesBit(widget->property("LanguageToHide"), mask);
            if (!widget->isHidden()) {
                widget->setHidden(hide);
                setSettingSuppressed(widget, hide);
                m_productHiddenWidgets << widget;
            }
        }
        if (product == ProductCsharp) {
            if (widget->property("MaxVersionToShow").isValid() && !widget->isHidden()) {
                const bool hide = hiddenByMaxVersion(widget, version);
                widget->setHidden(hide);
                setSettingSuppressed(widget, hide);
                m_productHiddenWidgets << widget;
            }
            if (widget->property("MinVersionToShow").isValid() && !widget->isHidden()) {
                const bool hide = hiddenByMinVersion(widget, version);
                widget->setHidden(hide);
                setSettingSuppressed(widget, hide);
                m_productHiddenWidgets << widget;
            }
        }
    }
    if (page->objectName() == QLatin1String("compilerPagePDUGeneration")) {
        adaptPduPageSpacer(page, mask);
    }
}

void ProjectSettingsDialog::hidePageWidgets(QWidget* page) {
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isHidden()) {
            setSettingSuppressed(widget, true);
            m_productHiddenWidgets << widget;
        }
    }
}

void ProjectSettingsDialog::unhideProductWidgets() {
    for (QWidget* widget : m_productHiddenWidgets) {
        widget->show();
        setSettingSuppressed(widget, false);
    }
    m_productHiddenWidgets.clear();
}

void ProjectSettingsDialog::hideEmptyBranches() {
    std::function<bool(QTreeWidgetItem*)> settle = [&](QTreeWidgetItem* item) {
        bool anyVisible = false;
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (child->childCount() > 0) {
                settle(child);
            }
            anyVisible = anyVisible || !child->isHidden();
        }
        item->setHidden(!anyVisible);
        return anyVisible;
    };
    for (int i = 0; i < settingsTreeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = settingsTreeWidget->topLevelItem(i);
        if (item->childCount() > 0) {
            settle(item);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Target platforms

QStringList ProjectSettingsDialog::platformNamesIn(const QString& folder) {
    QStringList names;
    if (folder.isEmpty()) {
        return names;
    }
    const QDir dir(folder);
    for (const QString& entry : dir.entryList({QStringLiteral("rad1aviv.*")}, QDir::Files, QDir::Name)) {
        Rad1AvivFile file(dir.filePath(entry));
        if (file.read() && !names.contains(file.platformName())) {
            names << file.platformName();
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ProjectSettingsDialog::fillPlatforms(ProductType product) {
    if (product != ProductC && product != ProductCpp) {
        return;
    }
    const bool c = product == ProductC;
    QComboBox* platforms = w<QComboBox>(c ? "cPlatformsComboBox" : "cppPlatformsComboBox");
    QWidget* crossCompile = w<QWidget>(c ? "cCrossCompileGroupBox" : "cppCrossCompileGroupBox");
    const QSignalBlocker blocker(platforms);
    platforms->clear();
    const QStringList names = platformNamesIn(defaultProductPath(product));
    if (crossCompile != nullptr) {
        crossCompile->setEnabled(!names.isEmpty());
    }
    platforms->addItems(names);
    QStringList known;
    withSettingsStore([&](ApplicationSettings& store) {
        known = c ? store.cRad1AvivFiles() : store.cppRad1AvivFiles();
    });
    if (auto* project = dynamic_cast<Asn1Project*>(m_project)) {
        const QString own = project->rad1avivFile();
        if (!own.isEmpty()) {
            known.removeAll(own);
            known << own;
        }
    }
    for (const QString& path : known) {
        Rad1AvivFile file(path);
        if (!file.read()) {
            continue;
        }
        const int index = platforms->findText(file.platformName());
        if (index >= 0) {
            platforms->setItemData(index, path, Qt::UserRole);
        }
    }
}

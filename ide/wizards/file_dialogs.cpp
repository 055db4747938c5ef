#include "ide/wizards/file_dialogs.h"

#include <memory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QObject>
#include <QPushButton>
#include <QSettings>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/override_cursor.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/project/rad1aviv_file.h"
#include "ide/wizards/detailed_message_box.h"
#include "ide/wizards/project_facts.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_pane_host.h"

namespace {

struct SaveAsState {
    QMap<const Asn1Project*, QString> folders;
    QHash<const Asn1Project*, QMetaObject::Connection> watches;
};

SaveAsState& saveAsState() {
    static SaveAsState* state = new SaveAsState;  // lives for the process
    return *state;
}

Asn1Project* activeProject() {
    ProjectPaneHost* host = ProjectPaneHost::instance();
    ProjectPane* pane = host != nullptr ? host->projectPane() : nullptr;
    return pane != nullptr ? pane->activeProject() : nullptr;
}

QWidget* mainWindowWidget() {
    MainWindowServices* services = MainWindowServices::instance();
    return services != nullptr ? services->window() : nullptr;
}

void refreshTabGroupFocus() {
    if (ProjectPaneHost* host = ProjectPaneHost::instance())
        host->refreshTabGroupFocus();
}

QFileDialog::Options withQtDialogs(QFileDialog::Options options) {
    return useQtFileDialogs() ? options | QFileDialog::DontUseNativeDialog : options;
}

QString samplesFolder() {
    if (ProjectPaneHost* host = ProjectPaneHost::instance())
        return host->samplesDir();
    if (QuilletApplication* application = QuilletApplication::instance())
        return application->samplesDir();
    return QuilletApplication::installDir() + QDir::separator() + QStringLiteral("samples") + QDir::separator();
}

QString plural(const QString& name, int rule, bool many) {
    const QString encoding = rule == RuleValueNotation ? QString() : QObject::tr(" Encoding");
    return many && rule != RuleValueNotation ? QStringLiteral("%1%2s").arg(name, encoding)
                                             : QStringLiteral("%1%2").arg(name, encoding);
}

}  // namespace

const QMap<const Asn1Project*, QString>& saveAsDirectories() { return saveAsState().folders; }

void setSaveAsDirectory(const Asn1Project* project, const QString& folder) {
    if (project == nullptr)
        return;
    SaveAsState& state = saveAsState();
    state.folders.insert(project, folder);
    if (!state.watches.contains(project))
        state.watches.insert(project, QObject::connect(project, &QObject::destroyed,
                                                       [project] { forgetSaveAsDirectory(project); }));
}

void forgetSaveAsDirectory(const Asn1Project* project) {
    SaveAsState& state = saveAsState();
    state.folders.remove(project);
    if (state.watches.contains(project))
        QObject::disconnect(state.watches.take(project));
}

const QStringList& extraFileExtensions() {
    static const QStringList extensions{QStringLiteral("asn"), QStringLiteral("bin"), QStringLiteral("dat"),
                                        QStringLiteral("hex")};
    return extensions;
}

QStringList encodingFileExtensions() {
    return {QStringLiteral("ber"), QStringLiteral("per"),  QStringLiteral("der"),  QStringLiteral("cer"),
            QStringLiteral("uper"), QStringLiteral("oer"), QStringLiteral("coer"), QStringLiteral("xer"),
            QStringLiteral("cxer"), QStringLiteral("exer"), QStringLiteral("csv"), QStringLiteral("txt")};
}

QString fileKindFilter(FileKind kind, ProductType productType) {
    const QStringList extensions = fileKindExtensions(kind, productType);
    const QString patterns =
        extensions.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + extensions.join(QStringLiteral(" *."));
    return QStringLiteral("%1 (%2);;").arg(fileKindName(kind), patterns);
}

QString ruleFilter(FileKind kind, int rule, ProductType productType, bool plural_) {
    if (rule < 0 || rule >= EncodingRuleCount) {
        if (kind == Encoding)
            return fileKindFilter(Encoding, productType);
        if (kind == User || kind == Generated)
            return fileKindFilter(User, productType);
        const QStringList extensions = fileKindExtensions(kind, productType);
        const QString pattern = extensions.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + extensions.first();
        return QStringLiteral("%1 (%2);;").arg(fileKindName(kind), pattern);
    }
    return QStringLiteral("%1 (%2);;")
        .arg(plural(EncodingRules::name(rule), rule, plural_), QStringLiteral("*.") + EncodingRules::fileExtension(rule));
}

int execWithRememberCheckBox(QMessageBox& box, bool& remember) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        int result = 0;
        PromptService::execBox(box, &result);
        return result;
    }
    auto* check = new QCheckBox(box.standardButtons() == QMessageBox::Ok
                                    ? QObject::tr("Do not show this message again")
                                    : QObject::tr("Remember my answer"),
                                &box);
    grid->addWidget(check, grid->rowCount() - 2, box.iconPixmap().isNull() ? 0 : 1, 1, -1);
    int result = 0;
    PromptService::execBox(box, &result);
    remember = check->isChecked();
    return result;
}

QSettings* rememberedAnswerStore() {
    if (ApplicationSettings* settings = QuilletApplication::settings())
        return settings;
    // Made again when the user's settings folder has changed since.
    static std::unique_ptr<QSettings> fallback;
    const auto make = [] {
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quillet"),
                                           QStringLiteral("quillet"));
    };
    std::unique_ptr<QSettings> fresh = make();
    if (!fallback || fallback->fileName() != fresh->fileName()) fallback = std::move(fresh);
    return fallback.get();
}

int rememberedMessageBox(const QString& key, QMessageBox::Icon icon, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags) {
    QSettings* store = rememberedAnswerStore();
    const int stored = store->value(key, 0).toInt();
    if (stored != 0)
        return stored;
    QMessageBox box(icon, title, text, buttons, parent, flags);
    bool remember = false;
    const int result = execWithRememberCheckBox(box, remember);
    if (remember)
        store->setValue(key, result);
    return result;
}

bool confirmSaveWithConstraintViolations(const QString& details, const QString& title) {
    OverrideCursor arrow(Qt::ArrowCursor);
    DetailedMessageBox box(QMessageBox::Question, title.isEmpty() ? QStringLiteral("Quillet") : title,
                           QObject::tr("The message contains one or more values that violate constraints. Do you "
                                       "want to save it anyway?"),
                           details, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, mainWindowWidget());
    int result = 0;
    PromptService::execBox(box, &result);
    return result == QMessageBox::Yes;
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                             QFileDialog::Options options) {
    return PromptService::fileChoice(PromptRecord::Directory, parent, caption, dir, QString(), nullptr,
                                     withQtDialogs(options))
        .value(0);
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        QString* selectedFilter, QFileDialog::Options options) {
    const QString chosen = PromptService::fileChoice(PromptRecord::OpenFile, parent, caption, dir, filter,
                                                     selectedFilter, withQtDialogs(options))
                               .value(0);
    if (chosen.isEmpty())
        refreshTabGroupFocus();
    return chosen;
}

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& filter, const QString& dir,
                             QString* selectedFilter, QFileDialog::Options options) {
    const QString start = dir.isEmpty() ? defaultDialogDirectory(0) : dir;
    const QStringList chosen = PromptService::fileChoice(PromptRecord::OpenFiles, parent, caption, start, filter,
                                                         selectedFilter, withQtDialogs(options));
    if (chosen.isEmpty())
        refreshTabGroupFocus();
    return chosen;
}

namespace {

// The extension that the chosen filter stands for: of the first rule or kind whose entry
// begins with it; empty when none does or the kind has no extension.
QString filterExtension(const QString& chosen, ProductType type) {
    for (int kind = Asn1; kind <= User; ++kind) {
        if (kind == Encoding) {
            for (int rule = 0; rule < EncodingRuleCount; ++rule)
                if (ruleFilter(Encoding, rule, type, true).startsWith(chosen) ||
                    ruleFilter(Encoding, rule, type, false).startsWith(chosen))
                    return EncodingRules::fileExtension(rule);
            continue;
        }
        if (fileKindFilter(FileKind(kind), type).startsWith(chosen))
            return fileKindExtensions(FileKind(kind), type).value(0);
    }
    return QString();
}

// The result with the chosen filter's extension appended where the name lacks a fitting one;
// *appended tells whether it was.
QString completeExtension(QString result, const QString& chosen, ProductType type, bool* appended) {
    *appended = false;
    if (chosen.isEmpty())
        return result;
    const QString suffix = QFileInfo(result).suffix().toLower();
    bool append = suffix.isEmpty();
    if (!append)
        append = !chosen.contains(QStringLiteral("(*.") + suffix + QStringLiteral(")")) &&
                 !(chosen.contains(QLatin1String("Encodings")) &&
                   fileKindFilter(Encoding, ProductNone).contains(suffix));
    if (!append)
        return result;
    QString extension = filterExtension(chosen, type);
    QStringList known;
    if (chosen.contains(QLatin1String("projects"))) {
        extension = QStringLiteral("qlproj");
    } else {
        known << QStringLiteral("asn") << QStringLiteral("txt");
        if (chosen.contains(QLatin1String("Encodings")))
            known << encodingFileExtensions() << QStringLiteral("bin") << QStringLiteral("hex")
                  << QStringLiteral("dat") << QStringLiteral("xml");
    }
    if (!extension.isEmpty() && extension != suffix &&
        (suffix.isEmpty() || known.isEmpty() || !known.contains(suffix) || !known.contains(extension))) {
        if (!result.endsWith(QLatin1Char('.')))
            result += QLatin1Char('.');
        result += extension;
        *appended = true;
    }
    return result;
}

}  // namespace

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& fileName,
                        QString* selectedFilter, QFileDialog::Options options, bool fileNameIsPath) {
    const QFileDialog::Options qtOptions = withQtDialogs(options | QFileDialog::DontConfirmOverwrite);
    Asn1Project* active = activeProject();
    const ProductType type = active != nullptr ? active->productType() : ProductNone;
    QString start = fileNameIsPath ? fileName : defaultDialogDirectory(1) + QLatin1Char('/') + fileName;
    QString result;
    for (;;) {
        QString chosenFilter;
        result = PromptService::fileChoice(PromptRecord::SaveFile, parent, caption, start, filter, &chosenFilter,
                                           qtOptions)
                     .value(0);
        if (selectedFilter != nullptr)
            *selectedFilter = chosenFilter;
        if (result.isEmpty())
            break;
        // A doubled known extension ("msg.ber.der") loses the last one.
        const QFileInfo info(result);
        const QString base = info.completeBaseName();
        QStringList known = extraFileExtensions();
        known << encodingFileExtensions();
        for (const QString& extension : known)
            if (base.endsWith(QLatin1Char('.') + extension)) {
                result = info.path() + QLatin1Char('/') + base;
                break;
            }
        bool appended = false;
        result = completeExtension(result, chosenFilter, type, &appended);
        start = result;
        if ((appended || !(options & QFileDialog::DontConfirmOverwrite)) && QFile::exists(result)) {
            const int answer = PromptService::message(
                PromptRecord::Warning, mainWindowWidget(), caption,
                QObject::tr("The file '%1' already exists.\nDo you want to replace it?").arg(result),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer == QMessageBox::No)
                continue;
        }
        if (QFile::exists(result) && !QuilletApplication::isFileWritable(result)) {
            QMessageBox box(QMessageBox::Warning, QObject::tr("Cannot Save Read-Only File"),
                            QObject::tr("The '%1' file cannot be saved because it is write-protected.\n\nYou can "
                                        "either choose a different file name or the application can attempt to "
                                        "remove the write-protection and overwrite the file in its current "
                                        "location.")
                                .arg(QFileInfo(result).fileName()),
                            QMessageBox::Cancel, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
            QPushButton* another = box.addButton(QObject::tr("Choose another file"), QMessageBox::ResetRole);
            QPushButton* overwrite = box.addButton(QObject::tr("Overwrite"), QMessageBox::AcceptRole);
            QAbstractButton* pressed = PromptService::execBox(box);
            if (pressed == another)
                continue;
            if (pressed != overwrite)
                return QString();
            QFile::setPermissions(result, QFile::permissions(result) | QFileDevice::WriteOwner);
        }
        break;
    }
    if (!result.isEmpty() && active != nullptr)
        setSaveAsDirectory(active, QFileInfo(result).dir().path());
    if (result.isEmpty())
        refreshTabGroupFocus();
    return result;
}

QString defaultDialogDirectory(int kind) {
    if (Asn1Project* project = activeProject()) {
        const QString setting = projectWorkingDirectorySetting(project);
        if (!setting.isEmpty()) {
            const QString folder = project->absoluteFilePath(setting);
            if (QFileInfo(folder).isDir())
                return folder;
        }
        if (kind == 1 && saveAsDirectories().contains(project))
            return saveAsDirectories().value(project);
        if (QFile::exists(project->projectFilePath()))
            return QFileInfo(project->projectFilePath()).absolutePath();
        return projectFileDialogDirectory(project);
    }
    ProjectPaneHost* host = ProjectPaneHost::instance();
    const QString last = host != nullptr ? host->lastRecentProject() : QString();
    if (!last.isEmpty()) {
        const QString folder = QFileInfo(last).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    } else {
        const QString basic = samplesFolder() + QStringLiteral("basic") + QDir::separator();
        if (QFileInfo(basic).isDir())
            return basic;
    }
    return QuilletApplication::installDir();
}

bool checkRad1avivFile(const QString& fileName, const QString& platform, QWidget* parent, const QString& title) {
    QString problem;
    if (fileName.isEmpty()) {
        problem = QObject::tr("The rad1aviv file is unspecified. Use the '...' button to select a valid rad1aviv file.");
    } else {
        Rad1AvivFile file(fileName);
        if (!file.read())
            problem = QObject::tr("The '%1' file, specified as the rad1aviv file, does not exist or is not a valid "
                                  "Vyr configuration file. Use the '...' button to select a valid rad1aviv file.")
                          .arg(fileName);
        else if (file.platformName() != platform)
            problem = QObject::tr("The '%1' file, specified as the rad1aviv file, does not match the selected "
                                  "platform. Use the '...' button to select a valid rad1aviv file.")
                          .arg(fileName);
    }
    if (problem.isEmpty())
        return true;
    PromptService::warning(parent, title, problem, QMessageBox::Ok);
    return false;
}

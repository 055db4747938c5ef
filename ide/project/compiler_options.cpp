// The option texts of a project's two compilers, composed from its ASN.1 files and settings
// each time they are needed: the compiler linked into the program, and the code-generating
// compiler of the project's tool chain. The same texts with paths made relative serve the
// exported command files.
#include <QCoreApplication>
#include <QDir>

#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("Asn1Project", text);
}

// One blank removed from the end.
void dropFinalBlank(QString& text) {
    if (text.endsWith(QLatin1Char(' '))) text.chop(1);
}

// The option key that the default-option and version tests compare: the first word of a
// command with an argument, except for "-allow ..." and "-compat ..." which count whole.
QString optionKey(const QString& command) {
    if (command.contains(QLatin1Char(' ')) && !command.startsWith(QLatin1String("-allow ")) &&
        !command.startsWith(QLatin1String("-compat ")))
        return command.section(QLatin1Char(' '), 0, 0);
    return command;
}

// Whether an option of the tool chain's compiler goes on the command line for the installed
// version (empty: no test).
bool passesVersionTest(const QString& key, ProductType type, const QString& installed) {
    if (installed.isEmpty()) return true;
    const QString minimum = optionMinVersion(key, type);
    if (key.startsWith(QLatin1String("-compat ")) && isNewerVersion(installed, minimum)) {
        // "-compat v5.0.0": only an installed version newer than the one the option names
        // needs the compatibility switch.
        QString named = key.section(QLatin1Char(' '), -1);
        named.remove(QLatin1Char('v'));
        return isNewerVersion(installed, named);
    }
    return !isNewerVersion(minimum, installed);
}

// The settings dialog shows the setting's widget for the installed C# version (true without a
// dialog: nothing to tell).
bool shownForCsharpVersion(const Setting* setting) {
    auto* dialog = dynamic_cast<ProjectSettingsDialog*>(SettingPrototypes::installed());
    return dialog == nullptr || dialog->isOptionApplicable(setting, ProductCsharp);
}

} // namespace

// The compiler library splits its command text into words and ends a quoted word at the next
// double quote: a path holding one would fall apart into words of their own. Such a path is
// refused, naming it.
bool Asn1Project::isCommandLinePath(const QString& path, QString* refusal) {
    if (!path.contains(QLatin1Char('"'))) return true;
    if (refusal != nullptr)
        *refusal =
            translated("The path '%1' holds a double quote, which the compiler's command line cannot carry; "
                       "rename the file or its folder.")
                .arg(path);
    return false;
}

QString Asn1Project::quoteIfNeeded(const QString& text) {
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('"')) return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

bool Asn1Project::appendInputFiles(QString& text, bool forCommandFile, const QString& baseDir,
                                   QString* refusal) const {
    const QDir base(baseDir.isEmpty() ? workingDirectory() : baseDir);
    const QString defaults = rad1avivFile();
    if (!defaults.isEmpty()) {
        if (!Asn1Project::isCommandLinePath(defaults, refusal)) return false;
        text += quoteIfNeeded(defaults) + QLatin1Char(' ');
    }
    for (const Document* file : asn1Files_) {
        const QString stored = file->filePath().filePath();
        if (!Asn1Project::isCommandLinePath(stored, refusal)) return false;
        if (forCommandFile) {
            const QString relative = base.relativeFilePath(absoluteFilePath(stored));
            text += QDir::fromNativeSeparators(quoteIfNeeded(QDir::toNativeSeparators(relative)));
        } else {
            text += quoteIfNeeded(stored);
        }
        text += QLatin1Char(' ');
    }
    return true;
}

QString Asn1Project::embeddedCompilerOptions(bool withOutlinePrefix, bool forCommandFile,
                                             const QString& baseDir, QString* refusal) const {
    QString text;
    if (!appendInputFiles(text, forCommandFile, baseDir, refusal)) return QString();
    const int defaultsId = productType_ == ProductC ? 22 : 23;
    const QStringList& defaultOptions = productDefaultOptions(ProductNone);
    QStringList heldBack;
    for (const Setting* setting : settings_) {
        if (setting->id() == defaultsId) continue;
        QString command = setting->command();
        if (command.isEmpty() && !forCommandFile && productType_ != ProductNone)
            command = setting->command(ProductNone);
        if (command.isEmpty() || defaultOptions.contains(command)) continue;
        if (command.compare(QLatin1String("-norelaxedmode"), Qt::CaseInsensitive) == 0)
            heldBack.append(command);
        else
            text += command + QLatin1Char(' ');
    }
    if (!heldBack.isEmpty()) {
        // The option, two blanks, then the rest.
        heldBack.append(QStringLiteral(" "));
        text.prepend(heldBack.join(QLatin1Char(' ')));
    }
    if (productType_ == ProductCsharp) text += QStringLiteral(" -root ");
    if (!(text.contains(QLatin1String("-noConstraints")) &&
          text.contains(QLatin1String("-noPdusForOpenTypes"))))
        text += QStringLiteral(" -autoencdec ");
    if (forCommandFile) {
        const QString errorFile = settingText(16);
        if (!errorFile.isEmpty()) {
            if (!Asn1Project::isCommandLinePath(errorFile, refusal)) return QString();
            text += QStringLiteral(" -errorFile ") + quoteIfNeeded(errorFile);
        }
    } else {
        text += QStringLiteral(" -messageFormat msvc ");
    }
    if (withOutlinePrefix && !outlinePrefix_.isEmpty()) {
        if (!Asn1Project::isCommandLinePath(outlinePrefix_, refusal)) return QString();
        text += QStringLiteral(" -zoutlinePrefix ") + quoteIfNeeded(outlinePrefix_);
    }
    dropFinalBlank(text);
    return text;
}

QString Asn1Project::externalCompilerOptions(bool forCommandFile, const QString& baseDir,
                                             QString* refusal) const {
    QString text;
    if (!appendInputFiles(text, forCommandFile, baseDir, refusal)) return QString();
    const QDir base(baseDir.isEmpty() ? workingDirectory() : baseDir);
    if (sampleCodeGenerated_) {
        // The instruction module goes in front of the specification's files: the compiler takes
        // the last module read for the root of the specification, and that stays the
        // specification's own, so that its PDUs and classes come out as in a build without
        // sample code and the instruction module's values are values of those PDUs.
        QString options = sampleCodeSettings_.commandOptions();
        const QString input = sampleCodeSettings_.instructionInput();
        if (!input.isEmpty()) {
            options = options.mid(input.size()).trimmed();
            const QString defaults = rad1avivFile();
            text.insert(defaults.isEmpty() ? 0 : quoteIfNeeded(defaults).size() + 1, input + QLatin1Char(' '));
        }
        if (!options.isEmpty()) text += options + QLatin1Char(' ');
    } else if (!forCommandFile && productSupportsSampleCode(productType_)) {
        text += QStringLiteral("-noSampleCode ");
    }
    const QString installed = defaultProductVersion(productType_);
    const int defaultsId = productType_ == ProductC ? 22 : 23;
    const QStringList& defaultOptions = productDefaultOptions(productType_);
    for (const SettingsList* list : {&settings_, &compilerSettings_}) {
        for (const Setting* setting : *list) {
            if (setting->id() == defaultsId) continue;
            QString command = setting->command();
            const QString key = optionKey(command);
            if (command.isEmpty() || defaultOptions.contains(key) ||
                setting->name() == QLatin1String("moreSRNLOptionsLineEdit"))
                continue;
            // Sample code replaces the test programs and the refusal of sample code.
            if (sampleCodeGenerated_ && (key.compare(QLatin1String("-noSampleCode"), Qt::CaseInsensitive) == 0 ||
                                         key.compare(QLatin1String("-test"), Qt::CaseInsensitive) == 0 ||
                                         key.compare(QLatin1String("-wtest"), Qt::CaseInsensitive) == 0))
                continue;
            if (!passesVersionTest(key, productType_, installed)) continue;
            // A C# option whose widget the installed version does not show is not written.
            if (productType_ == ProductCsharp && !installed.isEmpty() && !shownForCsharpVersion(setting)) continue;
            if (forCommandFile && setting->id() == 20) {
                if (const auto* line = qobject_cast<const LineSelectSetting*>(setting))
                    command = line->relativeCommand(base);
                else if (const auto* pair = qobject_cast<const PathAndPrefixLangSetting*>(setting))
                    command = pair->relativeCommand(base);
            }
            if (!command.isEmpty()) text += command + QLatin1Char(' ');
        }
    }
    if (forCommandFile) {
        const QString errorFile = settingText(16);
        if (!errorFile.isEmpty()) {
            const QString relative = base.relativeFilePath(absoluteFilePath(errorFile));
            if (!Asn1Project::isCommandLinePath(relative, refusal)) return QString();
            text += QStringLiteral(" -errorFile ") +
                    QDir::fromNativeSeparators(quoteIfNeeded(QDir::toNativeSeparators(relative)));
        }
    }
    dropFinalBlank(text);
    return text;
}

QStringList Asn1Project::externalCompilerEnvironment() const {
    if (productType_ != ProductCsharp) return {};
    const QString path = defaultProductPath(ProductCsharp);
    if (path.isEmpty()) return {};
    return {QStringLiteral("VYR_CSHARP_HOME"), path};
}

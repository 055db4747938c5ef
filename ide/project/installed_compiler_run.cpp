// The run of the installed tool chain's compiler after the in-process compile of an output
// generation: the default installation and its compiler program, the notices of options the
// installed version does not take, the child process with the project's options and its
// environment, progress while it runs, the files it wrote and the result.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

#include "ide/app/worker_task.h"
#include "ide/project/asn1_project.h"
#include "ide/project/scoped_environment.h"
#include "ide/settings/setting.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("Asn1Project", text);
}

// The option text cut into words as the compiler library reads a command line: blanks
// separate words, a stretch in double quotes keeps its blanks, nothing is escaped.
QStringList commandWords(const QString& text) {
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c.isSpace()) {
            if (inWord) words.append(word);
            word.clear();
            inWord = false;
        } else {
            word.append(c);
            inWord = true;
        }
    }
    if (inWord) words.append(word);
    return words;
}

// Whether the installed version takes the option: an unknown version takes everything.
bool versionTakes(const QString& version, const QString& option, ProductType type) {
    return !isValidVersion(version) || !isNewerVersion(optionMinVersion(option, type), version);
}

} // namespace

bool Asn1Project::unsupportedOptions(QList<QPair<QString, QString>>& list, QString& version) const {
    version = defaultProductVersion(productType_);
    if (!isValidVersion(version)) return false;
    bool listed = false;
    const QStringList& defaults = productDefaultOptions(productType_);
    const QStringList compatVersions =
        QString::fromLatin1(productCompatVersions(productType_)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto check = [&](const SettingsList& settings) {
        for (Setting* setting : settings) {
            const QString cmd = setting->command();
            if (cmd.isEmpty()) continue;
            const bool isCompat = cmd.startsWith(QLatin1String("-compat "));
            const QString option = !cmd.contains(QLatin1Char(' ')) || cmd.startsWith(QLatin1String("-allow ")) ||
                                           isCompat
                                       ? cmd
                                       : cmd.section(QLatin1Char(' '), 0, 0);
            if (defaults.contains(option)) continue;
            const QString minVersion = optionMinVersion(option, productType_);
            if (isCompat && isNewerVersion(version, minVersion)) {
                QString wanted = option.section(QLatin1Char(' '), -1);
                wanted.remove(QLatin1Char('v'));
                if (!isNewerVersion(version, wanted)) {
                    QString suggestion;
                    for (const QString& compat : compatVersions) {
                        if (isNewerVersion(compat, wanted)) {
                            suggestion = compat;
                            break;
                        }
                    }
                    list.append(qMakePair(cmd, suggestion));
                    listed = true;
                }
            } else if (isNewerVersion(minVersion, version)) {
                list.append(qMakePair(cmd, minVersion));
                listed = true;
            }
        }
    };
    check(settings_);
    check(compilerSettings_);
    return listed;
}

int Asn1Project::runInstalledCompiler(WorkerTask* task, QString& message, bool genSampleCode) {
    const ProductType type = productType_;
    if (type < ProductC || type > ProductCsharp) return 0;
    const QString title = translated(productTitle(type));
    QString installation = defaultProductPath(type);
    if (installation.isEmpty()) {
        message = translated("The default %1 product version is unspecified. Specify the version on the \"%1\" "
                             "tab in the preferences dialog (select File -> Preferences... in the program menu).")
                      .arg(title);
        return 2;
    }
    installation = QDir::toNativeSeparators(QDir::cleanPath(installation));
    QString relativeProgram =
        QStringLiteral("bin") + QDir::separator() + QString::fromLatin1(productCompilerExecutable(type));
    const QDir installationDir(installation);
    // The table names the Windows file; an installation here may hold the name without ".exe",
    // as the version probe accepts it.
    if (!installationDir.exists(relativeProgram) && relativeProgram.endsWith(QLatin1String(".exe")) &&
        installationDir.exists(relativeProgram.left(relativeProgram.size() - 4)))
        relativeProgram.chop(4);
    if (!installationDir.exists(relativeProgram)) {
        message = translated("The %1 compiler, '%2', does not exist under the default %1 product directory, '%3'.")
                      .arg(title, relativeProgram, installation);
        return 3;
    }

    const bool recompileBefore = isRecompileNeeded(genSampleCode);
    sampleCodeGenerated_ = genSampleCode;
    Setting* truncateSetting = findSettingById(21);
    bool truncate = truncateSetting != nullptr && truncateSetting->isPresent();
    QList<QPair<QString, QString>> unsupported;
    QString version;
    const bool hasUnsupported = unsupportedOptions(unsupported, version);
    Setting* syntaxOnlySetting = findSettingById(12);
    const bool syntaxOnly = syntaxOnlySetting != nullptr && syntaxOnlySetting->isPresent();
    const QString errorFile = compilerErrorFile();
    if (hasUnsupported || syntaxOnly) {
        QFile notices(errorFile);
        const QIODevice::OpenMode mode =
            QIODevice::WriteOnly | QIODevice::Text | (truncate ? QIODevice::Truncate : QIODevice::Append);
        if (notices.open(mode)) {
            QTextStream out(&notices);
            if (syntaxOnly)
                out << translated("The compiler option \"-syntaxOnly\" is specified so output files will not be "
                                  "produced. To generate the output files, disable the \"-syntaxOnly\" option using "
                                  "the \"ASN.1 syntax\"' page of the Project Settings dialog.\n\n");
            for (const auto& entry : unsupported) {
                const QString advice =
                    entry.second.isEmpty()
                        ? QString()
                        : translated(" Use the compiler version %1 or above with this option or disable it in "
                                     "project settings.")
                              .arg(entry.second);
                out << translated("The %1 compiler version %2 does not support the \"%3\" option so it was not "
                                  "passed to the compiler.%4\n\n")
                           .arg(title, version, entry.first, advice);
            }
            truncate = false;
        }
    }

    QString options = externalCompilerOptions(false, QString());
    const QStringList& defaults = productDefaultOptions(type);
    bool fileList = false;
    const QString listPath = generatedFilesListPath();
    if (!defaults.contains(QStringLiteral("-zFileList")) && versionTakes(version, QStringLiteral("-zFileList"), type)) {
        fileList = true;
        static const QRegularExpression blank(QStringLiteral("\\s"));
        options += QStringLiteral(" -zFileList ") +
                   (listPath.contains(blank) ? QLatin1Char('"') + listPath + QLatin1Char('"') : listPath);
        // A list of an earlier run must not pass for this run's.
        QFile::remove(listPath);
    }
    if (!defaults.contains(QStringLiteral("-messageFormat")) &&
        versionTakes(version, QStringLiteral("-messageFormat msvc"), type))
        options += QStringLiteral(" -messageFormat msvc");

    QProcess process;
    process.setWorkingDirectory(workingDirectory());
    process.setStandardOutputFile(errorFile, truncate ? QIODevice::Truncate : QIODevice::Append);
    const QString program = QDir::toNativeSeparators(installationDir.absoluteFilePath(relativeProgram));
    const QDateTime startTime = QDateTime::currentDateTime();
    // The child's variables are composed for it alone; this process's environment stays.
    const ScopedEnvironment environment(ScopedEnvironment::fromPairList(externalCompilerEnvironment()), QString());
    environment.applyTo(process);
    process.setProgram(program);
    process.setArguments(commandWords(options));
    process.start();
    const bool started = process.waitForStarted(-1);

    int base = 2 * task->status()->progress();
    int step = 0;
    bool finished = false;
    if (started) {
        for (;;) {
            const int percent = base + (200 - base) * step / 20;
            if (WorkerTask::reportProgress(task, static_cast<unsigned char>(qBound(0, percent, 255)),
                                           translated("Generating output files..."))) {
                process.kill();
                process.waitForFinished(-1);
                return 116;
            }
            if (process.waitForFinished(100)) {
                finished = true;
                break;
            }
            if (process.state() == QProcess::NotRunning) break;
            if (++step == 10) {
                step = 0;
                base = percent;
            }
        }
    }
    if (!started || (!finished && process.exitCode() == 0)) {
        // A compiler that never ran wrote nothing: no files, times or versions to record.
        message = translated("Failed to start %1 compiler '%2'.").arg(title, program);
        return -1;
    }

    if (!fileList && collectGeneratedFiles(task, base, step, startTime) != 0) return 116;
    lastOutputGeneration_ = startTime;
    if (compilerVersionLastComp_.flag) {
        compilerVersionLastComp_.flag = false;
        modified_ = true;
        exportOnlyChange_ = false;
    }
    setCompilerLastCompVersion(defaultProductVersion(type));
    if (isRecompileNeeded(sampleCodeGenerated_) != recompileBefore) emit generatedFilesStatusChanged(this);

    if (finished && process.exitStatus() == QProcess::NormalExit) return process.exitCode();
    message = translated("Failed to start %1 compiler '%2'.").arg(title, program);
    return process.exitCode() != 0 ? process.exitCode() : -1;
}

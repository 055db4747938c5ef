// Which files a run of the tool chain's compiler wrote, when the compiler was not asked to
// list them itself: the names predicted from the project's settings, the files of the
// folders where the compiler writes names nobody can predict, and of those only the ones not
// older than the start of the run. The list goes to the file the generated-files update reads.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>

#include "ide/app/worker_task.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/setting.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("Asn1Project", text);
}

// A file counts as new when it was last modified in the second of the start or later
// (whole seconds, the fraction cut off toward zero).
bool isNewFile(const QFileInfo& file, const QDateTime& startTime) {
    if (!file.exists()) return false;
    return startTime.msecsTo(file.lastModified()) / 1000 >= 0;
}

// The name a setting gives a file: its own name, or the base name; the extension is added
// unless the name already has a dot.
QString derivedName(const Setting* setting, const QString& baseName, const QString& extension) {
    QString name = setting != nullptr ? setting->textValue() : QString();
    if (name.isEmpty()) return baseName + extension;
    if (name.contains(QLatin1Char('.'))) return name;
    return name + extension;
}

QString resolved(const QString& folder, const QString& name) {
    return QDir::cleanPath(QDir(folder).absoluteFilePath(name));
}

bool sameFolder(const QString& a, const QString& b) {
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

void appendOnce(QStringList& list, const QString& path) {
    if (!list.contains(path)) list.append(path);
}

} // namespace

bool Asn1Project::collectionProgressStep(WorkerTask* task, int& base, int& step, const QString& text) {
    const int value = base + (200 - base) * step / 20;
    if (++step == 10) {
        step = 0;
        base = value;
    }
    return WorkerTask::reportProgress(task, static_cast<unsigned char>(qBound(0, value, 255)), text);
}

void Asn1Project::expectedOutputFiles(QStringList& expected, QStringList& folders) const {
    const ProductType type = productType_;
    const QString version = defaultProductVersion(type);
    const bool newStyleCsharp =
        type == ProductCsharp && (!isValidVersion(version) || !isNewerVersion(QStringLiteral("3.0"), version));
    const QString outputDir = outputDirectory(true);
    const QString workDir = workingDirectory();
    QString folder = (type == ProductC || type == ProductCpp || newStyleCsharp) ? outputDir : workDir;

    Setting* gen = findSetting(QStringLiteral("genDirCheckBox"));
    Setting* listing = findSetting(QStringLiteral("modListRadioButton"));
    if (listing == nullptr) listing = findSetting(QStringLiteral("combListRadioButton"));
    const bool sameDirs = sameFolder(outputDir, workDir);
    if (type == ProductCsharp && sameDirs) listing = nullptr;
    if (type == ProductJava) {
        if (listing != nullptr && (sameDirs || listing->textValue().isEmpty())) listing = nullptr;
        if (gen != nullptr && (sameDirs || gen->textValue().isEmpty())) gen = nullptr;
    }

    QString baseName;
    const QString outputSetting = type == ProductC     ? QStringLiteral("outputDirLineEdit")
                                  : type == ProductCpp ? QStringLiteral("cppOutputDirLineEdit")
                                                       : QString();
    Setting* output = outputSetting.isEmpty() ? nullptr : findSetting(outputSetting);
    if (output != nullptr) {
        const StrStrPair pair = output->value().value<StrStrPair>();
        const QString path = pair.first;
        baseName = pair.second;
        // The path is the compiler's "-output" argument, read in the folder the compiler runs
        // in; when it names no folder, its last part is the prefix of the output names.
        if (!path.isEmpty() && !QFileInfo(resolved(workDir, path)).isDir()) {
            const QFileInfo pathInfo(resolved(workDir, path));
            if (baseName.isEmpty()) baseName = pathInfo.fileName();
            folder = pathInfo.absolutePath();
        }
    } else if (type == ProductCsharp && !newStyleCsharp) {
        if (Setting* prefix = findSetting(QStringLiteral("csPrefixLineEdit"))) baseName = prefix->textValue();
    }
    if (baseName.isEmpty() && !asn1Files_.isEmpty()) {
        const QString last = QFileInfo(asn1Files_.last()->path()).fileName();
        baseName = last.section(QLatin1Char('.'), 0, 0);
    }

    if (listing != nullptr) expected.append(resolved(folder, derivedName(listing, baseName, QStringLiteral(".lst"))));
    if (gen != nullptr) expected.append(resolved(folder, derivedName(gen, baseName, QStringLiteral(".gen"))));

    auto present = [this](const char* name) {
        Setting* setting = findSetting(QLatin1String(name));
        return setting != nullptr && setting->isPresent();
    };
    if ((type == ProductC || type == ProductCpp) && (present("xslCheckBox") || present("dtdCheckBox")))
        appendOnce(folders, folder);

    if (type == ProductC) {
        Setting* header = findSetting(QStringLiteral("headerGroupBox"));
        if (header != nullptr && header->text() != QLatin1String("-noHeaderFile")) {
            QString name = header->textValue();
            bool addExtension = false;
            if (name.isEmpty()) {
                name = baseName;
                addExtension = true;
            } else if (!name.contains(QLatin1Char('.'))) {
                addExtension = true;
            }
            Setting* headerType = findSetting(QStringLiteral("headerFileTypeComboBox"));
            if (headerType != nullptr && headerType->text().contains(QLatin1String("-split"))) {
                name = name.section(QLatin1Char('.'), 0, 0);
                appendOnce(folders, folder);
                const QString splitName = headerType->textValue();
                if (!splitName.isEmpty())
                    expected.append(resolved(folder, splitName.contains(QLatin1Char('.'))
                                                         ? splitName
                                                         : splitName + QStringLiteral(".spl")));
            }
            expected.append(resolved(folder, addExtension ? name + QStringLiteral(".h") : name));
        }
        Setting* control = findSetting(QStringLiteral("toedRadioButton"));
        if (control == nullptr) control = findSetting(QStringLiteral("soedRadioButton"));
        if (control == nullptr) control = findSetting(QStringLiteral("ledRadioButton"));
        if (control != nullptr && control->text() != QLatin1String("-noSoedFile")) {
            const QString extension = present("outputCppCheckBox") ? QStringLiteral(".cpp") : QStringLiteral(".c");
            expected.append(resolved(folder, derivedName(control, baseName, extension)));
        }
    } else if (type == ProductCpp) {
        expected.append(resolved(
            folder, derivedName(findSetting(QStringLiteral("cppHeaderNameLineEdit")), baseName, QStringLiteral(".h"))));
        Setting* controlName = findSetting(QStringLiteral("cppCtlNameLineEdit"));
        const QString control = derivedName(controlName, baseName, QStringLiteral(".cpp"));
        expected.append(resolved(folder, control));
        Setting* maxClasses = findSetting(QStringLiteral("cppMaxClassesCheckBox"));
        if (maxClasses != nullptr && !maxClasses->text().isEmpty()) {
            const QFileInfo controlInfo(resolved(folder, control));
            appendOnce(folders, controlInfo.absolutePath() + QLatin1Char('/') + controlInfo.completeBaseName());
        }
    }
}

int Asn1Project::collectGeneratedFiles(WorkerTask* task, int& base, int& step, const QDateTime& startTime) {
    const QString listPath = generatedFilesListPath();
    if (QFile::exists(listPath)) QFile::remove(listPath);
    QFile listFile(listPath);
    if (!listFile.open(QIODevice::WriteOnly | QIODevice::Text)) return 0;
    QTextStream list(&listFile);
    list.setCodec(QTextCodec::codecForLocale());

    if (collectionProgressStep(task, base, step, translated("Collecting generated files..."))) return 1;
    QStringList expected;
    QStringList folders;
    expectedOutputFiles(expected, folders);
    if (productType_ == ProductJava || productType_ == ProductCsharp) {
        if (collectOutputDirectory(QString(), task, base, step, startTime, list) != 0) return 1;
    }
    for (const QString& path : expected)
        if (isNewFile(QFileInfo(path), startTime)) list << path << '\n';
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (!dir.exists()) continue;
        const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
        for (const QFileInfo& file : files) {
            const QString path = file.absoluteFilePath();
            if (isNewFile(file, startTime) && !expected.contains(path, Qt::CaseSensitive)) list << path << '\n';
        }
    }
    return 0;
}

int Asn1Project::collectOutputDirectory(const QString& subPath, WorkerTask* task, int& base, int& step,
                                        const QDateTime& startTime, QTextStream& list) {
    const QString text = subPath.isEmpty()
                             ? translated("Collecting generated files in the output directory...")
                             : translated("Collecting generated files in the \n%1\n directory...").arg(subPath);
    if (collectionProgressStep(task, base, step, text)) return 1;
    const QString folder = outputDirectory(true) + QLatin1Char('/') + subPath;
    const QDir dir(folder);
    bool cancelled = false;
    const QStringList subFolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : subFolders) {
        if (collectOutputDirectory(subPath + QLatin1Char('/') + name, task, base, step, startTime, list) != 0)
            cancelled = true;
    }
    static const QRegularExpression csharpLog(QStringLiteral("\\ATessalcsharp_[0-9]*.log\\z"));
    static const QStringList csharpOwnFiles = {QStringLiteral("files"), QStringLiteral("namespace-list"),
                                               QStringLiteral("result.$$$"), QStringLiteral("Asn1_XSL_log.txt")};
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : files) {
        const QString path = folder + QLatin1Char('/') + name;
        if (!isNewFile(QFileInfo(path), startTime)) continue;
        if (path.endsWith(QLatin1String(".qlproj"))) continue;
        if (productType_ == ProductCsharp && (csharpOwnFiles.contains(name) || csharpLog.match(name).hasMatch()))
            continue;
        list << QDir::cleanPath(path) << '\n';
    }
    return cancelled ? 1 : 0;
}

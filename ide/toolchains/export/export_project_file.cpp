// The export of a C or C++ project as an nmake or GNU make makefile or as a Visual Studio
// 2005-2013 project: the record of the export is prepared from the wizard, the project and the
// installed tools; after one overwrite question the command file, batch file, stub, readme,
// module-definition file and qmake project are written, qmake runs with the chosen
// specification and its output is patched. A failure takes back what the export wrote.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/toolchains/export/export_defaults.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/toolchains/product_table.h"

namespace {

bool skipBuiltInQmakeFolders = false;
int qmakeWait = 10000;

QString relativeTo(const QString& folder, const QString& path) {
    if (QFileInfo(path).isRelative())
        return path;
    return QDir(folder).relativeFilePath(path);
}

QString suffixOf(const QString& path) { return QFileInfo(path).suffix(); }

// The first character of the text that cmd.exe or qmake would act on, or a line break; a null
// character when there is none.
QChar unsafeCharacter(const QString& text) {
    static const QString unsafe = QStringLiteral("&|<>^%!$#\n\r");
    for (const QChar c : text)
        if (unsafe.contains(c))
            return c;
    return QChar();
}

// Replaces the first entry matching the pattern, or appends the entry.
void setEnvironmentEntry(QStringList& environment, const QString& pattern, const QString& entry) {
    const QRegularExpression match(pattern, QRegularExpression::CaseInsensitiveOption);
    for (QString& line : environment) {
        if (match.match(line).hasMatch()) {
            line = entry;
            return;
        }
    }
    environment << entry;
}

QString environmentValue(const QStringList& environment, const QString& pattern) {
    const QRegularExpression match(pattern, QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : environment) {
        const QRegularExpressionMatch found = match.match(line);
        if (found.hasMatch())
            return found.captured(1);
    }
    return QString();
}

}  // namespace

void ProjectExportWizard::setQmakeSearchSkipsBuiltInFolders(bool skip) { skipBuiltInQmakeFolders = skip; }

void ProjectExportWizard::setQmakeWaits(int milliseconds) { qmakeWait = milliseconds; }

bool ProjectExportWizard::prepareProjectFileExport(const QString& path, int type, ProjectExportInfo& info) {
    const QString shown = QDir::fromNativeSeparators(path);
    const QString failed = tr("Export to the project file '%1' failed: %2");
    const QString notFound = tr("The project export to the file '%1' failed: %2");
    const QStringList sourceSuffixes = Document::fileExtensions(Document::LanguageC | Document::LanguageCpp |
                                                                Document::SourceFiles);
    const QStringList headerSuffixes = Document::fileExtensions(Document::LanguageC | Document::LanguageCpp |
                                                                Document::HeaderFiles);
    const QStringList librarySuffixes = Document::fileExtensions(Document::LanguageC | Document::LanguageCpp |
                                                                 Document::LibraryFiles);
    const auto listExisting = [&](const QString& file) {
        if (QFileInfo::exists(file))
            info.existingFiles << QDir::toNativeSeparators(file);
    };

    info.projectDir = QFileInfo(project->projectFilePath()).absolutePath();
    const QFileInfo exportFile(path);
    info.exportDir = exportFile.absolutePath();
    info.exportFilePath = exportFile.absoluteFilePath();
    info.includePaths = QStringList{QStringLiteral(".")};
    info.writeCommandFile = !ui.wcfgNoAsnCheckBox->isChecked();
    if (info.writeCommandFile) {
        info.commandFilePath = defaultOutputPath(info.exportDir, true, QString(), QStringLiteral(".cmd"), false);
        listExisting(info.commandFilePath);
    }
    info.proFilePath = defaultOutputPath(info.exportDir, false, exportFile.fileName(), QStringLiteral(".pro"), false);
    listExisting(info.proFilePath);
    info.readmePath = defaultOutputPath(info.exportDir, false, QStringLiteral("Readme"), QStringLiteral(".txt"), false);
    listExisting(info.readmePath);
    if (currentConfiguration >= 0 && currentConfiguration <= 2) {
        info.isExecutable = true;
        info.writeMainStub = ui.wcfgExeMainCheckBox->isChecked();
        info.mainStubPath = ui.wcfgExeMainLineEdit->text();
    } else if (currentConfiguration <= 4 && currentConfiguration >= 3) {
        info.writeMainStub = ui.wcfgDllMainCheckBox->isChecked();
        info.mainStubPath = ui.wcfgDllMainLineEdit->text();
    } else if (currentConfiguration <= 6 && currentConfiguration >= 5) {
        info.isStaticLibrary = true;
    } else {
        return false;
    }
    if (!info.mainStubPath.isEmpty())
        info.mainStubPath = QDir(info.exportDir).absoluteFilePath(QDir::fromNativeSeparators(info.mainStubPath));
    if (path != dialogOutputPath)
        listExisting(info.exportFilePath);
    if (info.writeMainStub)
        listExisting(info.mainStubPath);
    info.staticMtRuntime = currentConfiguration == 0 || currentConfiguration == 5;
    info.staticMdExecutable = currentConfiguration == 1;
    info.isVisualStudio = type >= ExportVcproj2005 && type <= ExportVcproj2013;
    info.dllContainsRuntime = currentConfiguration == 4;
    info.treeStructure = info.isVisualStudio && ui.vcpsTreeRadioButton->isChecked();
    info.extraLibraries = ui.vcpsLibLineEdit->text();
    info.extraLibraryDirs = ui.vcpsLibDirLineEdit->text();
    info.extraIncludeDirs = ui.vcpsIncDirLineEdit->text();
    info.extraDefines = ui.vcpsPpLineEdit->text();
    info.targetName = info.isVisualStudio ? exportFile.fileName().section('.', 0, 0) : project->projectName();

    const ProductType product = project->productType();
    if (QSettings* store = exportSettingsStore()) {
        const int count = store->beginReadArray(QString::fromLatin1(productSettingsArray(product)));
        for (int i = 0; i < count && info.productPath.isEmpty(); ++i) {
            store->setArrayIndex(i);
            const QString folder = QDir::cleanPath(store->value(QStringLiteral("Path")).toString());
            if (store->value(QStringLiteral("IsDefault")).toBool() && !folder.isEmpty() && folder != ".")
                info.productPath = folder;
        }
        store->endArray();
    }
    if (info.productPath.isEmpty()) {
        postError(failed.arg(shown, tr("no suitable ASN.1 compiler found")), project);
        return false;
    }
    info.compilerSubPath = QStringLiteral("/bin/%1").arg(QString::fromLatin1(productCompilerExecutable(product)));
    info.writeBatchFile = !sampleMode && info.isVisualStudio && info.productPath.contains(' ');
    if (info.writeBatchFile) {
        info.batchFilePath = defaultOutputPath(info.exportDir, true, QString(), QStringLiteral(".bat"), true);
        listExisting(info.batchFilePath);
    }
    const auto paths = [](const DocumentList& documents) {
        QStringList list;
        for (const Document* document : documents)
            list << document->filePath().absoluteFilePath();
        return list;
    };
    info.asn1Files = paths(project->asn1Files());
    info.encodingFiles = paths(project->encodingFiles());
    info.generatedFiles = paths(project->generatedFiles());
    info.userFiles = paths(project->userFiles());
    info.keepProFile = ui.outProCheckBox->isChecked();
    info.mainStubIsUserFile = false;

    QStringList userDefFiles;
    for (const QString& file : info.userFiles) {
        if (info.writeMainStub && !info.mainStubIsUserFile &&
            QFileInfo(file).absoluteFilePath() == QFileInfo(info.mainStubPath).absoluteFilePath()) {
            info.mainStubIsUserFile = true;
            continue;
        }
        const QString suffix = suffixOf(file).toLower();
        const QString relative = relativeTo(info.exportDir, file);
        if (sourceSuffixes.contains(suffix, Qt::CaseInsensitive))
            info.userSources << relative;
        else if (librarySuffixes.contains(suffix, Qt::CaseInsensitive))
            info.userLibraries << relative;
        else if (suffix == QStringLiteral("def"))
            userDefFiles << relative;
        else
            info.userHeaders << relative;
    }
    const auto addIncludeFolder = [&](const QString& file) {
        QString folder = QFileInfo(file).path();
        if (folder.isEmpty())
            folder = QStringLiteral(".");
        if (!info.includePaths.contains(folder))
            info.includePaths << folder;
    };
    for (const QString& header : info.userHeaders)
        addIncludeFolder(header);

    QStringList listed;
    if (!project->isRecompileNeeded(sampleMode) && !info.generatedFiles.isEmpty()) {
        listed = info.generatedFiles;
    } else {
        if (!info.writeCommandFile)
            postWarning(tr("The compiler-generated files for the exported project are out of date. Recompile the "
                           "project to produce updated files. You will not be able to produce these files from the "
                           "exported project later on, since you chose not to perform ASN.1 compilation in that "
                           "project."),
                        project);
        // The exported build compiles the specification itself: its sources are the files that
        // compiling the project with its current settings writes, whether or not they exist.
        QStringList folders;
        project->expectedOutputFiles(listed, folders);
    }
    const bool fromProject = info.writeCommandFile && project->outputDirectory(false).isEmpty();
    for (const QString& file : listed) {
        const QString suffix = suffixOf(file);
        const QString relative = relativeTo(fromProject ? info.projectDir : info.exportDir, file);
        if (headerSuffixes.contains(suffix))
            info.generatedHeaders << relative;
        else if (sourceSuffixes.contains(suffix))
            info.generatedSources << relative;
    }
    for (const QString& header : info.generatedHeaders)
        addIncludeFolder(header);

    // Names that reach batch and qmake lines unquoted except for blanks must hold no character
    // that cmd.exe or qmake acts on: such a line would run or expand something else.
    QStringList names{info.productPath, info.projectDir, info.exportFilePath, info.targetName, info.mainStubPath};
    names << info.asn1Files << info.generatedFiles << info.userFiles;
    for (const QString& name : names) {
        const QChar c = unsafeCharacter(name);
        if (!c.isNull()) {
            postError(failed.arg(shown, tr("the name '%1' holds the character '%2', which the build tools would act on")
                                            .arg(QDir::fromNativeSeparators(name).simplified(),
                                                 c == '\n' || c == '\r' ? tr("line break") : QString(c))),
                      project);
            return false;
        }
    }

    // qmake: absolute folders only, so that no qmake planted in the working folder runs.
    const QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    QStringList candidates;
    if (!skipBuiltInQmakeFolders)
        candidates << QuilletApplication::installDir() + QStringLiteral("/bin")
                   << QLibraryInfo::location(QLibraryInfo::BinariesPath);
    const QString qtDir = environmentValue(environment, QStringLiteral("^QTDIR=(.*)"));
    if (!qtDir.isEmpty())
        candidates << qtDir + QStringLiteral("/bin");
    candidates << environmentValue(environment, QStringLiteral("^PATH=(.*)")).split(QDir::listSeparator());
    for (const QString& folder : candidates) {
        if (folder.isEmpty() || QFileInfo(folder).isRelative())
            continue;
        const QFileInfo qmake(QDir(folder).filePath(QStringLiteral("qmake")));
        if (QFileInfo(folder).isDir() && qmake.isFile() && qmake.isExecutable()) {
            info.qmakePath = qmake.absoluteFilePath();
            break;
        }
    }
    if (info.qmakePath.isEmpty()) {
        postError(notFound.arg(shown, tr("the qmake utility is not found.")), project);
        return false;
    }
    const QDir qmakeFolder = QFileInfo(info.qmakePath).absoluteDir();
    QString mkspecs = qmakeFolder.filePath(QStringLiteral("mkspecs"));
    if (!QFileInfo(mkspecs).isDir())
        mkspecs = QDir::cleanPath(qmakeFolder.filePath(QStringLiteral("../mkspecs")));
    if (!QFileInfo(mkspecs).isDir()) {
        postError(notFound.arg(shown, tr("the mkspecs directory is not found.")), project);
        return false;
    }
    static const char* const specs[] = {"win32-msvc2005", "win32-msvc2008", "win32-msvc2010", "win32-msvc2012",
                                        "win32-msvc2013"};
    int specIndex = 0;
    if (info.isVisualStudio)
        specIndex = type - ExportVcproj2005;
    else if (ui.tptVcprojComboBox->currentIndex() >= 0)
        specIndex = ui.tptVcprojComboBox->currentData(Qt::UserRole).toInt() - ExportVcproj2005;
    specIndex = qBound(0, specIndex, 4);
    const QFileInfo spec(QDir(mkspecs).filePath(QString::fromLatin1(specs[specIndex])));
    if (!spec.isDir()) {
        postError(notFound.arg(shown, tr("the mkspecs directory '%1' is not found.").arg(specs[specIndex])), project);
        return false;
    }
    info.qmakeSpec = QDir::toNativeSeparators(spec.absoluteFilePath());
    if (info.isVisualStudio) {
        const QString install = ui.tptVcprojComboBox->currentData(Qt::UserRole + 1).toString();
        const QFileInfo installFolder(install);
        const QFileInfo bin(QDir(install).filePath(QStringLiteral("bin")));
        if (install.isEmpty() || !installFolder.isDir() || !bin.isDir()) {
            const QString missing = !install.isEmpty() && installFolder.isDir() ? bin.filePath() : install;
            postError(notFound.arg(shown, tr("the Microsoft Visual Studio installation directory '%1' is not found.")
                                              .arg(QDir::fromNativeSeparators(missing))),
                      project);
            return false;
        }
        info.visualStudioBinDir = QDir::toNativeSeparators(bin.absoluteFilePath());
    }
    info.isDll = !info.isExecutable && !info.isStaticLibrary;
    if (info.isDll) {
        if (userDefFiles.isEmpty()) {
            info.defFilePath = defaultOutputPath(info.projectDir, true, QString(), QStringLiteral(".def"), false);
            listExisting(info.defFilePath);
            info.writeDefFile = true;
        } else {
            info.defFilePath = userDefFiles.first();
            info.writeDefFile = false;
        }
    }
    return true;
}

bool ProjectExportWizard::exportProjectFile(const QString& path, int type) {
    ProjectExportInfo info;
    if (!prepareProjectFileExport(path, type, info))
        return true;
    if (!info.existingFiles.isEmpty()) {
        QMessageBox box(QMessageBox::Question, tr("Quillet"),
                        tr("The following files already exist, would you like to overwrite them?"),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::Yes);
        box.setInformativeText(info.existingFiles.join('\n'));
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addWidget(new QLabel(tr("To avoid overwriting the files, either move them to a different location "
                                          "or export the project to a different directory."),
                                       &box),
                            grid->rowCount(), 1, 1, grid->columnCount() - 1);
        QAbstractButton* pressed = PromptService::execBox(box);
        if (pressed == nullptr || box.standardButton(pressed) != QMessageBox::Yes)
            return false;
    }

    // What was there before the export, so that a failure puts it back.
    QStringList written;
    QMap<QString, QByteArray> previous;
    const auto remember = [&](const QString& file) {
        QFile existing(file);
        if (!previous.contains(file) && existing.open(QIODevice::ReadOnly))
            previous.insert(file, existing.readAll());
    };
    for (const QString& file : {info.commandFilePath, info.batchFilePath, info.mainStubPath, info.readmePath,
                                info.defFilePath, info.proFilePath, info.exportFilePath})
        if (!file.isEmpty())
            remember(QDir(info.exportDir).absoluteFilePath(file));

    const QString failed = tr("Export to the project file '%1' failed: %2");
    const QString shown = QDir::fromNativeSeparators(info.exportFilePath);
    if (info.writeCommandFile) {
        if (!exportCommandFile(info.commandFilePath, true)) {
            postError(failed.arg(shown, tr("unable to create an ASN.1 compiler command line (.cmd) file")), project);
            return true;
        }
        written << info.commandFilePath;
    }
    if (info.writeBatchFile) {
        if (!createBatchFile(info)) {
            postError(failed.arg(shown, tr("unable to create a batch (.bat) file")), project);
            return true;
        }
        written << info.batchFilePath;
    }
    bool ok = true;
    if (info.writeMainStub) {
        ok = createMainStub(info);
        if (ok)
            written << info.mainStubPath;
    }
    if (ok && (ok = createReadme(info)))
        written << info.readmePath;
    if (ok && info.isDll && info.writeDefFile && (ok = createDefFile(info)))
        written << info.defFilePath;
    if (ok && (ok = writeQmakeProject(info)))
        written << info.proFilePath;
    if (ok && (ok = runQmake(info)))
        written << info.exportFilePath;
    if (ok)
        ok = patchQmakeOutput(info, type);
    if (!ok) {
        for (const QString& file : written) {
            const QString absolute = QDir(info.exportDir).absoluteFilePath(file);
            QFile::remove(absolute);
            const auto kept = previous.constFind(absolute);
            if (kept != previous.constEnd()) {
                QFile restored(absolute);
                if (restored.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    restored.write(kept.value());
            }
        }
        return true;
    }

    if (!info.keepProFile)
        QFile::remove(info.proFilePath);
    if (info.isDll && info.writeDefFile)
        project->addProjectItem(new UserFile(project, info.defFilePath), true, true);
    if (info.writeMainStub && !info.mainStubIsUserFile)
        project->addProjectItem(new UserFile(project, info.mainStubPath), true, true);
    const QString target = QDir::fromNativeSeparators(path);
    if (info.isVisualStudio) {
        const VisualStudioVersion* version =
            visualStudioVersion(ui.tptVcprojComboBox->currentData(Qt::UserRole).toInt());
        postInfo(tr("Exported to the Visual Studio project '%1?%2'.")
                     .arg(QString::fromLatin1(version ? version->commonToolsVariable : ""), target),
                 project);
    } else {
        postInfo(tr("Exported to the makefile '%1'.").arg(target), project);
    }
    project->addExternalFile(target);
    if (ExportWizardHost::instance().addFileProject)
        ExportWizardHost::instance().addFileProject(target, project);
    return true;
}

bool ProjectExportWizard::runQmake(const ProjectExportInfo& info) {
    QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    if (info.isVisualStudio)
        setEnvironmentEntry(environment, QStringLiteral("^PATH=(.*)"),
                            QStringLiteral("PATH=%1").arg(info.visualStudioBinDir));
    setEnvironmentEntry(environment, QStringLiteral("^QMAKESPEC=(.*)"), QStringLiteral("QMAKESPEC=%1").arg(info.qmakeSpec));
    QProcess qmake;
    qmake.setEnvironment(environment);
    qmake.setWorkingDirectory(info.exportDir);
    qmake.setProcessChannelMode(QProcess::MergedChannels);
    qmake.start(info.qmakePath, QStringList{info.proFilePath}, QIODevice::ReadWrite);
    const QString failed = tr("Export to the project file '%1' failed: %2");
    const QString shown = QDir::fromNativeSeparators(info.exportFilePath);
    if (!qmake.waitForStarted(qmakeWait)) {
        postError(failed.arg(shown, tr("unable to launch the qmake tool")), project);
        return false;
    }
    if (!qmake.waitForFinished(qmakeWait)) {
        qmake.kill();
        qmake.waitForFinished(1000);
        postError(failed.arg(shown, tr("qmake tool has not finished")), project);
        return false;
    }
    return true;
}

bool ProjectExportWizard::patchQmakeOutput(const ProjectExportInfo& info, int type) {
    const QString relativeSpec = QDir::toNativeSeparators(QDir(info.exportDir).relativeFilePath(info.qmakeSpec));
    const QString canonicalSpec = QDir::toNativeSeparators(QFileInfo(info.qmakeSpec).canonicalFilePath());
    bool ok = true;
    if (!info.isVisualStudio) {
        ok = replaceInFile(info.exportFilePath, QStringLiteral("first: debug"), QStringLiteral("first: release"),
                           QString(), Qt::CaseInsensitive);
        for (const QString& form : {relativeSpec, canonicalSpec}) {
            // qmake writes the folder quoted or, without blanks, plain: both forms go.
            for (const QString& option : {QStringLiteral("-I\"%1\"").arg(form), QStringLiteral("-I%1").arg(form)}) {
                for (const char* suffix : {".Debug", ".Release"}) {
                    if (ok)
                        ok = replaceInFile(info.exportFilePath + QLatin1String(suffix), option, QString(),
                                           QStringLiteral("INCPATH"), Qt::CaseInsensitive);
                }
            }
        }
        return ok;
    }
    for (const QString& form : {relativeSpec, canonicalSpec})
        if (ok)
            ok = replaceInFile(info.exportFilePath, form, QString(), QStringLiteral("AdditionalIncludeDirectories"),
                               Qt::CaseInsensitive);
    if (type == ExportVcproj2010 || type == ExportVcproj2012 || type == ExportVcproj2013) {
        for (const QString& source : info.generatedSources) {
            if (!ok)
                break;
            if (!source.endsWith(QStringLiteral(".c")) && !source.endsWith(QStringLiteral(".cpp")))
                continue;
            ok = replaceInFile(info.exportFilePath, QStringLiteral(" <CustomBuild "), QStringLiteral(" <ClCompile "),
                               QFileInfo(source).fileName() + QStringLiteral("\" />"), Qt::CaseSensitive);
        }
    }
    return ok;
}

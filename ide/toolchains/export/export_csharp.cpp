// The export of a C# project as a Visual Studio C# project: a parameter file describes the new
// project (template, folder, name, root namespace, the files to take over) for the outside
// utility "tessalcsproj.exe", which creates the project from Visual Studio's templates; then the
// new folder is tidied and the result reported.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include "ide/app/main_window_services.h"
#include "ide/app/operation_notifier.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/toolchains/export/export_defaults.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

int csStartWait = 30000;
int csFinishWait = 500000;

// Thrown inside the export: the failure text.
struct CsFailure {
    QString text;
};

const char* optionsInfix(int type) {
    return type == ExportVcproj2012 ? ".v11" : type == ExportVcproj2013 ? ".v12" : "";
}

}  // namespace

void ProjectExportWizard::setCsUtilityWaits(int startMs, int finishMs) {
    csStartWait = startMs;
    csFinishWait = finishMs;
}

void listFilesRecursively(const QString& folder, QStringList& list) {
    const QDir dir(folder);
    if (!dir.exists())
        return;
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        listFilesRecursively(sub.filePath(), list);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files))
        list << QDir::toNativeSeparators(folder + QDir::separator() + file.fileName()).toLower();
}

bool ProjectExportWizard::runCsProjectUtility(const QString& parameterFile, QString& failure) {
    const QString utility = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessalcsproj.exe"));
    if (!QFileInfo(utility).isFile()) {
        failure = tr("failed to find the tessalcsproj.exe utility.");
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(utility, QStringList{parameterFile});
    if (!process.waitForStarted(csStartWait)) {
        failure = tr("unable to launch the tessalcsproj utility.");
        return false;
    }
    if (!process.waitForFinished(csFinishWait)) {
        process.kill();
        process.waitForFinished(1000);
        failure = tr("timeout has expired. tessalcsproj has not finished. Try to reduce the number of generated "
                     "files by removing -root option.");
        return false;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        return true;
    QFile errors(parameterFile + QStringLiteral(".err"));
    if (errors.open(QIODevice::ReadOnly | QIODevice::Text)) {
        failure = QString::fromUtf8(errors.readLine()).trimmed();
        errors.close();
        errors.remove();
        return false;
    }
    if (process.exitCode() != 0) {
        failure = tr("export process exited abnormally with the code '%1'.").arg(process.exitCode());
        return false;
    }
    return true;
}

bool ProjectExportWizard::exportCsProject(const QString& folder, const QString& projectFile, int type) {
    const QString shownFolder = QDir::fromNativeSeparators(folder);
    if (QFileInfo::exists(folder)) {
        QMessageBox question(QMessageBox::Question, tr("Quillet"),
                             tr("The project folder '%1' already exists. Visual Studio projects can be created only "
                                "within new folders. To preserve the files, either move them to a different location "
                                "or choose a different name or location for the exported project.")
                                 .arg(shownFolder),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(QMessageBox::Yes);
        question.setInformativeText(tr("Would you like to delete all files from this folder?"));
        QAbstractButton* pressed = PromptService::execBox(question);
        if (pressed == nullptr || question.standardButton(pressed) != QMessageBox::Yes)
            return false;
        OperationNotifier busy(tr("Deleting '%1' folder...").arg(shownFolder), true);
        for (int attempt = 0; attempt < 2 && QFileInfo::exists(folder); ++attempt) {
            QDir(folder).removeRecursively();
            QThread::msleep(100);
        }
        if (QFileInfo::exists(folder)) {
            const QString text = tr("Failed to remove all files from the '%1' folder.").arg(shownFolder);
            QMessageBox failure(QMessageBox::Warning, tr("Quillet"), text, QMessageBox::Ok, this);
            failure.setInformativeText(tr("Close Visual Studio and any other applications where the files are opened "
                                          "and click Ok to try again."));
            PromptService::execBox(failure);
            postError(text, project);
            return false;
        }
    }
    if (tempFilePath.isEmpty()) {
        const QString tempDir = QuilletApplication::instance() ? QuilletApplication::instance()->tempDir()
                                                               : QDir::tempPath();
        tempFilePath = Asn1Project::uniqueTemporaryBase(tempDir + QDir::separator() + project->projectName(),
                                                        QStringLiteral("-params.csp")) +
                       QStringLiteral("-params.csp");
    }

    const VisualStudioVersion* version = visualStudioVersion(type);
    QFile parameters(tempFilePath);
    try {
        if (version == nullptr)
            throw CsFailure{tr("Failed to process the generated files.")};
        QFile::remove(tempFilePath);
        OperationNotifier busy(tr("Exporting to the Visual Studio C# project"), true);
        if (!parameters.open(QIODevice::WriteOnly | QIODevice::Text))
            throw CsFailure{parameters.errorString()};
        QTextStream out(&parameters);
        const bool console = ui.cscfgExeRadioButton->isChecked();
        const QString framework = ui.cscfgFrameworkComboBox->currentData().toString();
        const QString defaultFramework = exportFrameworkVersions().value(version->frameworkIndex);
        const QString frameworkPart =
            framework != defaultFramework ? QStringLiteral("|FrameworkVersion=%1").arg(framework) : QString();
        const QString name = ui.cscfgNameLineEdit->text();
        out << version->automationProgId << '\n';
        out << (console ? "ConsoleApplication.zip" : "ClassLibrary.zip") << frameworkPart << '\n';
        if (console && !ui.cscfgEmptyMainCheckBox->isHidden() && ui.cscfgEmptyMainCheckBox->isChecked()) {
            const QString main = ui.cscfgFileNameWithMainLineEdit->text();
            out << (main.isEmpty() ? QStringLiteral("Program.cs") : main);
        }
        out << '\n' << QDir::toNativeSeparators(folder) << '\n' << name << '\n';
        out << QDir::toNativeSeparators(defaultProductPath(project->productType())) << "\\bin\\tessalcsrt.dll\n";

        // The root namespace: the first C# file that the generated list file names, its namespace.
        QStringList generated;
        for (const Document* document : project->generatedFiles())
            generated << QDir::toNativeSeparators(document->filePath().absoluteFilePath());
        QString source;
        for (const QString& file : generated) {
            if (!file.endsWith(QStringLiteral(".rsp")))
                continue;
            QFile list(file);
            if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
                throw CsFailure{list.errorString()};
            while (!list.atEnd() && source.isEmpty()) {
                const QString line = QString::fromLocal8Bit(list.readLine()).remove('\n').remove('\r');
                if (line.endsWith(QStringLiteral(".cs")))
                    source = QDir::toNativeSeparators(line);
            }
            break;
        }
        if (source.isEmpty())
            throw CsFailure{tr("Failed to process the generated files.")};
        QString generatedFolder, rootNamespace;
        bool sourceFound = false;
        for (const QString& file : generated) {
            if (!file.endsWith(source))
                continue;
            sourceFound = true;
            generatedFolder = file.left(file.size() - source.size());
            if (generatedFolder.endsWith(QDir::separator()))
                generatedFolder.chop(1);
            QFile code(file);
            if (!code.open(QIODevice::ReadOnly | QIODevice::Text))
                throw CsFailure{tr("Failed to open '%1' file: %2").arg(file, code.errorString())};
            while (!code.atEnd()) {
                const QString line = QString::fromLocal8Bit(code.readLine()).remove('\n').remove('\r');
                if (line.startsWith(QStringLiteral("namespace "))) {
                    rootNamespace = line.mid(10);
                    break;
                }
            }
            break;
        }
        if (!sourceFound || rootNamespace.isEmpty())
            throw CsFailure{tr("Failed to determine the root namespace.")};
        out << rootNamespace << '\n';
        out << (console ? ui.cscfgCmdLineArgsLineEdit->text() : QString()) << '\n';
        out << (console && !ui.cscfgStartupObjectComboBox->isHidden() ? ui.cscfgStartupObjectComboBox->currentText()
                                                                      : QString())
            << '\n';
        out << (ui.cscfgDllForGenClassesCheckBox->isChecked() ? QStringLiteral("ClassLibrary.zip") + frameworkPart
                                                              : QString())
            << '\n';
        out << QDir::toNativeSeparators(generatedFolder) << '\n';
        const bool copying = !ui.cscfgDontCopyGenFilesCheckBox->isChecked();
        out << (copying ? "true" : "false") << '\n';

        QStringList fileLines;
        if (copying) {
            QStringList extra;
            listFilesRecursively(generatedFolder, extra);
            if (extra.size() > generated.size() - 2) {
                for (const QString& file : generated) {
                    const QString lower = file.toLower();
                    if (!lower.endsWith(QStringLiteral(".rsp")) && !lower.endsWith(QStringLiteral(".txt")))
                        extra.removeOne(lower);
                }
            } else {
                extra.clear();
            }
            const QString base = (generatedFolder + QDir::separator()).toLower();
            for (const QString& file : extra)
                fileLines << (file.startsWith(base) ? file.mid(base.size()) : file);
        } else {
            for (const QString& file : generated)
                if (!file.endsWith(QStringLiteral(".rsp")) && !file.endsWith(QStringLiteral(".txt")))
                    fileLines << file;
        }
        // The count is that of the file lines that follow, so the utility reads them all.
        out << fileLines.size() << '\n';
        out << project->userFiles().size() << '\n';
        for (const QString& line : fileLines)
            out << line << '\n';
        for (const Document* document : project->userFiles())
            out << QDir::toNativeSeparators(document->filePath().absoluteFilePath()) << '\n';
        out.flush();
        parameters.close();

        QString failure;
        if (!runCsProjectUtility(tempFilePath, failure))
            throw CsFailure{failure};

        const QString options = folder + QDir::separator() + name + QString::fromLatin1(optionsInfix(type)) +
                                QStringLiteral(".suo");
        QFile::remove(options);
        for (const char* sub : {"bin", "obj"})
            QDir(folder + QDir::separator() + QString::fromLatin1(sub)).removeRecursively();

        const QString registered = QDir::fromNativeSeparators(projectFile);
        project->addExternalFile(registered);
        if (ExportWizardHost::instance().addFileProject)
            ExportWizardHost::instance().addFileProject(registered, project);
        const VisualStudioVersion* selected =
            visualStudioVersion(ui.tptVcprojComboBox->currentData(Qt::UserRole).toInt());
        postInfo(tr("Exported to the Visual Studio project '%1?%2'.")
                     .arg(QString::fromLatin1(selected ? selected->commonToolsVariable : version->commonToolsVariable),
                          registered),
                 project);
    } catch (const CsFailure& failure) {
        parameters.close();
        postError(tr("Export to the Visual Studio C# project '%1' failed: %2").arg(shownFolder, failure.text), project);
        return true;
    } catch (...) {
        parameters.close();
        postError(tr("Export to the Visual Studio C# project '%1' failed.").arg(shownFolder), project);
        return true;
    }
    project->setExportSetting(QStringLiteral("CommandLine"), ui.cscfgCmdLineArgsLineEdit->text());
    QFile::remove(tempFilePath);
    return true;
}

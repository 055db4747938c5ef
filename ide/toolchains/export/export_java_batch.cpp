// The Java build batch file: run from any folder, it changes to its own folder and builds
// (ASN.1 compiler, javac, pre-verification, .jar archive), runs or cleans the Java code of the
// project, each step as chosen on the wizard's Java page. It also writes a generated manifest.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include "ide/app/main_window_services.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/toolchains/product_table.h"

namespace {

QString nativeOf(const QString& path) { return QDir::toNativeSeparators(path); }

QString relativeOf(const QString& folder, const QString& path) { return QDir(folder).relativeFilePath(path); }

void failureBlock(QTextStream& out, int indent, const QStringList& messages) {
    const QString pad(indent, ' ');
    out << pad << "if errorlevel 1 (\n";
    for (const QString& message : messages)
        out << pad << "    echo " << message << '\n';
    out << pad << "    exit /b 1\n" << pad << ")\n";
}

// The class file of a user Java file named from the project or output folder down: empty when
// the file lies below neither.
QString classFromWalk(const Document* document, const QString& projectDir, const QString& outputDir) {
    QString classFile = document->fileName();
    classFile.replace(QStringLiteral(".java"), QStringLiteral(".class"));
    QDir dir = document->filePath().absoluteDir();
    const auto same = [](const QDir& a, const QString& b) { return QDir::cleanPath(a.absolutePath()) == QDir::cleanPath(b); };
    while (!same(dir, projectDir) && !same(dir, outputDir) && !dir.isRoot()) {
        classFile = dir.dirName() + QDir::separator() + classFile;
        if (!dir.cdUp())
            break;
    }
    if (!same(dir, projectDir) && !same(dir, outputDir))
        return QString();
    return classFile;
}

QString starred(QString classFile) {
    classFile.insert(classFile.lastIndexOf(QStringLiteral(".class")), QLatin1Char('*'));
    return classFile;
}

}  // namespace

void ProjectExportWizard::exportJavaBatchFile(const QString& fileName) {
    const QString batch = tr("batch file");
    const QString shown = QDir::fromNativeSeparators(fileName);
    QString javaHome;
    if (QSettings* store = exportSettingsStore()) {
        const int count = store->beginReadArray(QString::fromLatin1(productSettingsArray(ProductJava)));
        for (int i = 0; i < count && javaHome.isEmpty(); ++i) {
            store->setArrayIndex(i);
            if (store->value(QStringLiteral("IsDefault")).toBool())
                javaHome = store->value(QStringLiteral("Path")).toString();
            if (!store->value(QStringLiteral("IsDefault")).toBool())
                continue;
            break;
        }
        store->endArray();
    }
    if (!javaHome.isEmpty())
        javaHome = nativeOf(QDir::cleanPath(javaHome));
    if (javaHome.isEmpty()) {
        const QString title = QString::fromLatin1(productTitle(ProductJava));
        postError(tr("Export to the %1 '%2' failed: the default %3 product version is not known. Specify it on the "
                     "'%3' tab in the preferences dialog (select File -> Preferences... in the program menu).")
                      .arg(batch, shown, title),
                  project);
        return;
    }
    const QString exportDir = QFileInfo(fileName).absolutePath();
    const QString exportDirText = nativeOf(exportDir);
    const QString projectDir = QFileInfo(project->projectFilePath()).absolutePath();
    const QString projectDirText = nativeOf(projectDir);

    QString error;
    QFile file(fileName);
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    if (!opened) {
        error = file.errorString();
    } else {
        file.setPermissions(file.permissions() | QFileDevice::ExeUser);
        QTextStream out(&file);
        const QString packageDir = javaPackageDirectory();
        const QString jarPath = nativeOf(relativeOf(exportDir, jarFileName(true)));
        const QString runOutputPath = nativeOf(relativeOf(exportDir, runOutputFileName(true)));
        const QString runtimeJar = javaRuntimeJarName();
        QString outputText = javaOutputDirectory();
        // Every name that reaches a line of the batch file must hold nothing cmd.exe acts on.
        QStringList names{javaHome, exportDirText, projectDirText, packageDir, jarPath, runOutputPath, outputText,
                          runClassName(false)};
        for (const Document* document : project->userFiles())
            names << document->filePath().absoluteFilePath();
        static const QString unsafe = QStringLiteral("&|<>^%!\n\r");
        for (const QString& name : names)
            for (const QChar c : name)
                if (error.isEmpty() && unsafe.contains(c))
                    error = tr("the name '%1' holds the character '%2', which cmd.exe would act on")
                                .arg(QDir::fromNativeSeparators(name).simplified(),
                                     c == '\n' || c == '\r' ? tr("line break") : QString(c));
        if (packageDir.isEmpty())
            error = tr("Could not determine the output Java package name.");
        QString refusal;
        const QString commandLine = project->externalCompilerOptions(false, exportDirText, &refusal);
        if (error.isEmpty() && !refusal.isEmpty() && ui.jcfgAsn1CheckBox->isChecked())
            error = refusal;
        if (error.isEmpty()) {
            const bool micro = runtimeJar == QStringLiteral("vyrmicro.jar");
            QString outputDir = exportDir, outputPath = packageDir;
            bool outputElsewhere = false;
            if (!outputText.isEmpty()) {
                if (QFileInfo(outputText).isRelative())
                    outputText = QDir::cleanPath(projectDirText + QStringLiteral("/") + outputText);
                outputText = QDir::fromNativeSeparators(outputText);
                outputDir = outputText;
                outputElsewhere = QDir(outputDir).absolutePath() != QDir(exportDir).absolutePath();
                outputPath = outputText + QStringLiteral("//") + packageDir;
            }
            const QString classDir = micro ? exportDirText + QStringLiteral("/classes") : exportDir;
            const QString runClass = runClassName(true);
            const QString batchBase = QDir(packageDir).dirName();
            bool noStepYet = true;
            const bool runChosen = ui.jcfgRunCheckBox->isChecked() && ui.jcfgRunCheckBox->isEnabled();
            const bool cleanChosen = ui.jcfgCleanCheckBox->isChecked();
            QList<const Document*> javaFiles;
            for (const Document* document : project->userFiles())
                if (document->fileName().endsWith(QStringLiteral(".java")))
                    javaFiles << document;

            // A: head.
            printBanner(out, 1);
            out << "\n@echo off\n\nset VYR_TESSAL_JAVA=" << javaHome << "\n\n";
            out << "call \"%VYR_TESSAL_JAVA%\\vyrvars.bat\"\n";
            out << "if exist \"%VYR_TESSAL_JAVA%\\samples\\common.bat\" (\n";
            out << "    call \"%VYR_TESSAL_JAVA%\\samples\\common.bat\"\n";
            out << ") else (\n";
            QString sharedDir = qEnvironmentVariable("ALLUSERSPROFILE");
            if (!sharedDir.isEmpty()) {
                if (sharedDir.endsWith(QStringLiteral("All Users")))
                    sharedDir += QStringLiteral("\\Application Data");
                const int harvelt = javaHome.indexOf(QStringLiteral("Vyr Harvelt"));
                const int vyr = javaHome.indexOf(QStringLiteral("Vyr"));
                if (harvelt > 1) {
                    sharedDir += javaHome.mid(harvelt - 1);
                } else if (vyr > 1) {
                    sharedDir += javaHome.mid(vyr - 1);
                    sharedDir.replace(QStringLiteral("Vyr"), QStringLiteral("Vyr Harvelt"));
                }
            }
            out << "    call \"" << sharedDir << "\\samples\\common.bat\"\n";
            out << ")\n";
            if (runtimeJar != QStringLiteral("vyr.jar"))
                out << "set CLASSPATH=%VYR_TESSAL_JAVA%\\lib\\" << runtimeJar << ";%CLASSPATH%\n\n";
            if (micro)
                out << "set CLDCPATH=\"%CLDC_HOME%\\bin\\common\\api\\classes\"\n\n";
            out << "cd /D \"%~dp0\"\n";

            // B: command dispatch.
            out << "if %1. == . goto build\nif %1. == build. goto build\n";
            if (runChosen)
                out << "if %1. == run. goto run\n";
            if (cleanChosen)
                out << "if %1. == clean. goto clean\n";
            out << "echo Unsupported command: \"%1\".\n";
            out << "echo Supported commands: \"build\" (default)";
            if (runChosen)
                out << ", \"run\"";
            if (cleanChosen)
                out << ", \"clean\".";
            out << "\nexit /b 1\n\n:build\n\n";

            // C: ASN.1 step.
            if (ui.jcfgAsn1CheckBox->isChecked()) {
                printCommentBox(out, QStringLiteral("ASN.1-compile the input .asn to Java files."), 1);
                out << "echo ASN.1-compiling the specification...\necho.\n";
                out << "%ASN1% %COMMON_ASN1_OPTIONS% " << commandLine << '\n';
                failureBlock(out, 0, {QStringLiteral("Error ASN.1-compiling.")});
                out << "echo ASN.1-compilation successful.\n\n";
                noStepYet = false;
            }

            // D: Java step.
            if (ui.jcfgJavacCheckBox->isChecked()) {
                printCommentBox(out, QStringLiteral("Java-compile the generated and user code."), 1);
                if (!noStepYet)
                    out << "echo.\n";
                out << "echo Java-compiling the generated code...\necho.\n";
                if (micro)
                    out << "mkdir build\n\n";
                if (outputElsewhere) {
                    out << "set CLASSPATH=%CD%;%CLASSPATH%\n";
                    out << "pushd " << quotePath(nativeOf(relativeOf(exportDir, QDir(outputDir).absolutePath())), false)
                        << '\n';
                }
                QString userJars;
                appendUserJarPaths(userJars, QDir(exportDir), ";%CD%\\", false);
                out << "set CLASSPATH=%CD%" << userJars << ";%CLASSPATH%\n";
                out << "pushd " << quotePath(packageDir, false) << '\n';
                if (!outputElsewhere && !micro) {
                    out << "call " << batchBase << ".bat %JAVAC% %JFLAGS%\n";
                } else if (!outputElsewhere) {
                    out << "call " << batchBase
                        << ".bat %JAVAC% -source 1.4 -target 1.4  -bootclasspath %CLDCPATH% %JFLAGS% -d ..\\build\n";
                } else if (!micro) {
                    out << "call " << batchBase << ".bat %JAVAC% %JFLAGS% -d "
                        << quotePath(nativeOf(relativeOf(outputPath, exportDirText)), false) << '\n';
                } else {
                    QString build = relativeOf(outputDir, exportDirText + QStringLiteral("\\build"));
                    if (QFileInfo(relativeOf(outputDir, exportDirText)).isRelative())
                        build = QStringLiteral("..\\") + build;
                    out << "call " << batchBase
                        << ".bat %JAVAC%  -source 1.4 -target 1.4  -bootclasspath %CLDCPATH% %JFLAGS% -d "
                        << quotePath(nativeOf(build), false) << '\n';
                }
                out << "if errorlevel 1 (\n    echo Error Java-compiling generated files.\n    popd\n";
                if (outputElsewhere)
                    out << "    popd\n";
                out << "    exit /b 1\n)\npopd\n";
                if (outputElsewhere)
                    out << "popd\n";
                for (const Document* document : javaFiles) {
                    const QString name = document->fileName();
                    const QString relPath = quotePath(nativeOf(relativeOf(exportDir, document->filePath().absoluteFilePath())), false);
                    const bool sameDir = QDir::cleanPath(document->filePath().absolutePath()) == QDir::cleanPath(exportDir);
                    if (micro)
                        out << "%JAVAC%  -source 1.4 -target 1.4 -bootclasspath %CLDCPATH% %JFLAGS% -d build "
                            << (sameDir ? name : relPath) << '\n';
                    else if (sameDir)
                        out << "%JAVAC% %JFLAGS% " << name << '\n';
                    else
                        out << "%JAVAC% %JFLAGS% -d . " << relPath << '\n';
                    failureBlock(out, 0, {QStringLiteral("Error Java-compiling %1.").arg(name)});
                }
                out << "echo Java-compilation successful.\n\n";
                if (micro) {
                    out << "echo.\necho Pre-verifying...\n";
                    out << "%PREVERIFY% -classpath \"%CLASSPATH%\";%CLDCPATH% -d classes build\n";
                    failureBlock(out, 0, {QStringLiteral("Error Pre-verifying.")});
                    out << "echo Pre-verification successful.\n\necho.\n";
                }
                noStepYet = false;
            }

            // F: archive step.
            if (ui.jcfgJarCheckBox->isChecked() && ui.jcfgJarCheckBox->isEnabled()) {
                printCommentBox(out, QStringLiteral("Add .class files to the .jar archive."), 1);
                if (!noStepYet)
                    out << "echo.\n";
                out << "echo Adding .class files to the .jar archive...\necho.\n";
                out << "setlocal EnableDelayedExpansion\n";
                if (micro)
                    out << "pushd classes\n";
                QString jarFile = unquote(jarPath);
                if (micro && QFileInfo(jarFile).isRelative())
                    jarFile = QStringLiteral("../") + jarFile;
                out << "set JAR_FILE=" << quotePath(nativeOf(jarFile), false) << '\n';
                if (ui.jcfgManifestGroupBox->isChecked() && ui.jcfgManifestGroupBox->isEnabled()) {
                    out << "if exist %JAR_FILE% (\n    set JAR_ARG=ufm\n) else (\n    set JAR_ARG=cfm\n)\n";
                    out << "jar %JAR_ARG% %JAR_FILE% "
                        << quotePath(nativeOf(relativeOf(classDir, manifestFileName(false))), false) << '\n';
                    if (ui.jcfgManifestGeneratedRadioButton->isChecked()) {
                        QString manifest;
                        const QString mainClass = manifestMainClassEdit ? manifestMainClassEdit->text().trimmed() : QString();
                        if (!mainClass.isEmpty()) {
                            const QString raw = manifestMainClassEdit->text();
                            const int blank = raw.indexOf(' ');
                            manifest += QStringLiteral("Main-Class: ") + (blank > 0 ? raw.left(blank) : raw) + '\n';
                        }
                        manifest += QStringLiteral("Class-Path: ") + ui.jcfgManifestGeneratedClassPathLineEdit->text() + '\n';
                        if (writeFile(manifestFileName(false), manifest.toLocal8Bit()))
                            postWarning(tr("The '%1' manifest file did not exist and was generated based on the project "
                                           "export settings.")
                                            .arg(manifestFileName(false)),
                                        project);
                    }
                }
                const QString compileBatch = quotePath(
                    nativeOf(relativeOf(classDir, QDir(outputDir).absolutePath() + QDir::separator() + packageDir +
                                                      QDir::separator() + batchBase + QStringLiteral(".bat"))),
                    false);
                out << "for /f \"usebackq tokens=*\" %%a in (`FINDSTR \"\\.java\" ^< " << compileBatch << "`) do (\n";
                out << "    :\n    : Change the string to add .class files from a particular directory to .jar archive\n    :\n";
                out << "    set JAR_CMD=%%a\n    set JAR_CMD=!JAR_CMD:.java=.class!\n";
                out << "    set JAR_CMD=!JAR_CMD:%%1 %%2 %%3 %%4 %%5 %%6 %%7 %%8 %%9 =" << packageDir << "\\!\n";
                out << "    if exist %JAR_FILE% (\n        set JAR_CMD=uvf %JAR_FILE% !JAR_CMD!\n    ) else (\n"
                       "        set JAR_CMD=cvf %JAR_FILE% !JAR_CMD!\n    )\n    jar !JAR_CMD!\n";
                failureBlock(out, 4, {QStringLiteral("Error adding .class files to the .jar archive."),
                                      QStringLiteral("Failed command:"), QStringLiteral("jar !JAR_CMD!")});
                out << ")\n";
                for (const Document* document : javaFiles) {
                    const QString classFile = classFromWalk(document, projectDir, outputDir);
                    if (classFile.isEmpty()) {
                        postWarning(tr("The class for user file '%1' was not added to the .jar file because it is not in "
                                       "the project directory '%2', the project export directory, nor the directory "
                                       "specified with the \"-path\" Tessal Java compiler option.")
                                        .arg(document->filePath().absoluteFilePath(), projectDirText),
                                    project);
                        continue;
                    }
                    out << "jar uvf %JAR_FILE% " << starred(classFile) << '\n';
                    failureBlock(out, 0, {QStringLiteral("Error adding %1 to .jar file").arg(starred(classFile))});
                }
                out << "echo.\necho .jar archive created/updated successfully.\n";
                if (micro)
                    out << "popd\n";
                out << '\n';
                noStepYet = false;
            }

            // G: end of build.
            out << "echo.\nexit /b 0\n";

            // H: run.
            if (runChosen) {
                out << "\n:run\n\n";
                printCommentBox(out, QStringLiteral("Execute the compiled code"), 1);
                if (!noStepYet)
                    out << "echo.\n";
                out << (micro ? "echo Running KVM for the generated code...\n" : "echo Running JVM for the generated code...\n");
                out << "echo.\nset CLASSPATH=%CD%;%CLASSPATH%\n";
                if (micro) {
                    out << "%KVM% -classpath classes;\"%CLASSPATH%\" %COMMON_KVM_OPTIONS% " << runClass
                        << " %2 %3 %4 %5 %6 %7 %8 %9 > " << runOutputPath << '\n';
                    failureBlock(out, 0, {QStringLiteral("Error reported by KVM or a test program.")});
                } else {
                    out << "%JAVA% %COMMON_JAVA_OPTIONS% " << (runClass.contains(QStringLiteral(".jar")) ? "-jar " : "")
                        << runClass << " %2 %3 %4 %5 %6 %7 %8 %9 > " << runOutputPath << '\n';
                    failureBlock(out, 0, {QStringLiteral("Error reported by JVM or a test program.")});
                    out << "%VIEW% " << runOutputPath << '\n';
                }
                if (runClass == packageDir + QStringLiteral(".Test") && project->findSetting(QStringLiteral("jTestCheckBox")) == nullptr)
                    postWarning(tr("The class \"%1.Test\" does not exist. Add the \"-test\" option to the project "
                                   "settings to generate it.")
                                    .arg(packageDir),
                                project);
                out << "echo Program finished successfully.\n\necho.\nexit /b 0\n";
            }

            // I: clean.
            if (cleanChosen) {
                out << "\n:clean\n\n";
                printCommentBox(out, QStringLiteral("Do a cleanup of all generated files."), 1);
                out << "echo Removing all generated files...\necho.\n";
                const int separator = packageDir.indexOf(QDir::separator());
                const QString packageTop = separator > 0 ? packageDir.left(separator) : packageDir;
                const bool asn1 = ui.jcfgAsn1CheckBox->isChecked();
                const bool javac = ui.jcfgJavacCheckBox->isChecked();
                if (asn1) {
                    const int at = outputPath.indexOf(packageDir);
                    const QString top = at > 0 ? outputPath.left(at + packageTop.size()) : packageTop;
                    out << "rmdir /q /s " << quotePath(nativeOf(relativeOf(exportDir, top)), false) << " 2>nul\n";
                    if (outputElsewhere)
                        out << "rmdir /q /s " << quotePath(packageTop, false) << " 2>nul\n";
                } else if (javac && !outputElsewhere && !micro) {
                    const QString generatedBatch = quotePath(
                        nativeOf(relativeOf(exportDir, outputPath + QStringLiteral("\\") + batchBase + QStringLiteral(".bat"))),
                        false);
                    out << "for /f \"usebackq tokens=*\" %%a in (`FINDSTR \"\\.java\" ^< " << generatedBatch << "`) do (\n";
                    out << "    :\n    : Create changed version of each string from compiler-generated .bat file\n"
                           "    : that deletes .class instead of compiling .java files\n    :\n";
                    out << "    set DEL_CMD=%%a\n    set DEL_CMD=!DEL_CMD:.java=.class!\n";
                    out << "    set DEL_CMD=!DEL_CMD:%%1 %%2 %%3 %%4 %%5 %%6 %%7 %%8 %%9 = " << outputPath << "\\!\n";
                    out << "    del !DEL_CMD!\n";
                    failureBlock(out, 4, {QStringLiteral("Error deleting .class files."), QStringLiteral("Failed command:"),
                                          QStringLiteral("del !DEL_CMD!")});
                    out << ")\n";
                } else if (javac && outputElsewhere) {
                    out << "rmdir /q /s " << quotePath(outputPath, false) << " 2>nul\n";
                }
                if (micro)
                    out << "rmdir /q /s classes 2>nul\nrmdir /q /s build 2>nul\n";
                if (!micro && javac) {
                    for (const Document* document : javaFiles) {
                        QString classFile;
                        if (QDir::cleanPath(document->filePath().absolutePath()) == QDir::cleanPath(exportDir)) {
                            classFile = document->filePath().absoluteFilePath();
                            classFile = nativeOf(classFile.left(classFile.size() - 5) + QStringLiteral(".class"));
                        } else {
                            classFile = classFromWalk(document, projectDir, outputDir);
                            if (classFile.isEmpty()) {
                                postWarning(tr("The class for user file '%1' will not be removed by the \"clean\" command "
                                               "because its full path name cannot be determined.")
                                                .arg(document->filePath().absoluteFilePath()),
                                            project);
                                continue;
                            }
                        }
                        classFile = starred(classFile);
                        if (classFile.contains(' ') && !classFile.startsWith('"') && !classFile.startsWith('\''))
                            classFile = QStringLiteral("\"%1\"").arg(classFile);
                        out << "del " << nativeOf(relativeOf(exportDir, classFile)) << " 2>nul\n";
                    }
                }
                out << "del *.class 2>nul\n";
                if (ui.jcfgJarCheckBox->isChecked())
                    out << "del " << jarPath << " 2>nul\n";
                if (ui.jcfgJarCheckBox->isChecked() && ui.jcfgManifestGroupBox->isChecked() &&
                    ui.jcfgManifestGeneratedRadioButton->isChecked())
                    out << "del " << quotePath(nativeOf(relativeOf(exportDir, manifestFileName(false))), false) << " 2>nul\n";
                if (ui.jcfgRunCheckBox->isChecked())
                    out << "del " << runOutputPath << " 2>nul\n";
                out << "echo Cleanup done.\n\nexit /b 0\n";
            }
            out.flush();
        }
        file.close();
    }
    if (!error.isEmpty()) {
        if (opened)
            file.remove();
        postError(tr("Export to the %1 '%2' failed: %3").arg(batch, shown, error), project);
        return;
    }
    postInfo(tr("Exported to the %1 '%2'.").arg(batch, shown), project);
    project->addExternalFile(shown);
    if (ExportWizardHost::instance().addFileProject)
        ExportWizardHost::instance().addFileProject(shown, project);
}

// The texts of a project-file export: the readme that describes the exported project and the
// qmake project file from which qmake writes the makefiles or the Visual Studio project.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "ide/app/application_settings.h"
#include "ide/app/quillet_application.h"
#include "ide/project/asn1_project.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/toolchains/product_table.h"

namespace {

// The path as seen from the folder; a relative path stays as it is.
QString relativeTo(const QString& folder, const QString& path) {
    if (QFileInfo(path).isRelative())
        return path;
    return QDir(folder).relativeFilePath(path);
}

QString plural(int count, const char* one, const char* more) {
    return QString::fromLatin1(count == 1 ? one : more);
}

}  // namespace

bool ProjectExportWizard::createReadme(const ProjectExportInfo& info) {
    QString text;
    QTextStream out(&text);
    const QString equals80(80, '=');
    printBanner(out, 3);
    out << '\n' << equals80 << '\n' << "   " << info.targetName << " project overview\n" << equals80 << "\n\n";

    QString version, revision;
    if (ApplicationSettings* store = QuilletApplication::settings()) {
        version = store->productVersion();
        revision = store->productRevision();
    }
    out << QStringLiteral("This project was produced by Vyr Quillet version %1, revision %2.\n\n").arg(version, revision);
    out << "Project type:   " << exportTypeDisplayName(exportType) << '\n';
    out << "Configuration:  " << configurationDisplayName(currentConfiguration) << '\n';
    out << "Export date:    " << QDateTime::currentDateTime().toString(Qt::TextDate) << '\n';
    if (info.isVisualStudio && currentConfiguration == 2)
        out << QStringLiteral(
                   "\nPlease note that the resulting executable depends on Vyr runtime DLLs.\n"
                   "In order to be able to start the resulting executable from Visual Studio\n"
                   "add path to Vyr runtime DLLs to the PATH environment variable before \n"
                   "opening the project. For example, open the project from the Vyr Tessal %1\n"
                   "command prompt window that adjusts PATH as necessary.\n")
                   .arg(project->productType() == ProductC ? "C" : "C++");
    out << "\nThis file contains a brief description of the original Quillet project\n"
           "structure as well as an overview of the resulting project structure.\n\n"
           "The structure of the original Quillet project\n"
        << QString(50, '=') << "\n\n";

    const QPair<const char*, const QStringList*> groups[] = {
        {"ASN.1 Files", &info.asn1Files},
        {"Encodings", &info.encodingFiles},
        {"Generated Files", &info.generatedFiles},
        {"User files", &info.userFiles},
    };
    for (const auto& group : groups) {
        out << group.first << '\n';
        if (group.second->isEmpty())
            out << "\t<empty>\n";
        for (const QString& path : *group.second)
            out << '\t' << relativeTo(info.projectDir, path) << '\n';
    }

    out << "\nThe structure of the exported project\n" << QString(37, '=') << "\n\n";
    const auto entry = [&](const QString& path, const char* description) {
        out << relativeTo(info.exportDir, path) << '\n' << description << '\n';
    };
    entry(info.exportFilePath, info.isVisualStudio ? "\tThis is the main project file.\n"
                                                   : "\tThis is the main makefile.\n");
    if (info.keepProFile)
        entry(info.proFilePath, "\tThis is a qmake project that was used to create the main project file.\n");
    if (info.writeCommandFile)
        entry(info.commandFilePath,
              "\tThis is an Vyr command file that is used to compile the ASN.1\n"
              "\tfiles. The exported project contains a custom build step that\n"
              "\tuses this file.\n");
    if (info.writeBatchFile)
        entry(info.batchFilePath,
              "\tThis batch file is used to invoke the ASN.1 compiler. It is added to\n"
              "\tthe project rather than directly calling the compiler to overcome\n"
              "\tincorrect dependency handling by qmake utility producing Microsoft\n"
              "\tVisual Studio projects in case of using space characters in paths.\n");
    if (info.isDll)
        entry(info.defFilePath, info.writeDefFile
                                    ? "\tThis is a module-definition file that lists functions\n"
                                      "\texported by a DLL. Currently it exports a single function:\n"
                                      "\tvyrGetHeader. Modify this file if you need to export other\n"
                                      "\tfunctions from this DLL and to use them in your application.\n"
                                    : "\tThis is a module-definition file that lists functions\n"
                                      "\texported by a DLL. It was taken from the \"User Files\" folder\n"
                                      "\tof an Quillet project\n");

    const QString product = QString::fromLatin1(productName(project->productType()));
    out << "Generated files\n" << QString(15, '-') << "\n\n";
    out << relativeTo(info.exportDir, info.readmePath) << "\n\tThis file.\n\n";
    const QPair<const char*, const QStringList*> generated[] = {
        {"header", &info.generatedHeaders},
        {"source", &info.generatedSources},
    };
    for (const auto& list : generated) {
        if (list.second->isEmpty())
            continue;
        for (const QString& path : *list.second)
            out << relativeTo(info.exportDir, path) << '\n';
        const int count = list.second->size();
        const QString subject = (count == 1 ? QStringLiteral("This %1 file") : QStringLiteral("These %1 files"))
                                    .arg(QString::fromLatin1(list.first));
        if (info.writeCommandFile)
            out << QStringLiteral(
                       "\t%1 will be (re)created by the %2 compiler during\n"
                       "\ta custom build step. This step uses the Vyr command file that\n"
                       "\twas generated by Quillet during the project export.\n")
                       .arg(subject, product);
        else
            out << QStringLiteral(
                       "\t%1 generated by the ASN.1 compiler.\n"
                       "\tYour project does not contain an ASN.1 compilation custom build\n"
                       "\tstep, so you should invoke the ASN.1 compiler from the Quillet\n"
                       "\tIDE or from the command line if you want to update %2.\n")
                       .arg(subject + plural(count, " was", " were"), plural(count, "this file", "them"));
        out << '\n';
    }

    if (info.writeCommandFile && !info.asn1Files.isEmpty()) {
        out << "ASN.1 files\n" << QString(11, '-') << "\n\n";
        for (const QString& path : info.asn1Files)
            out << relativeTo(info.exportDir, path) << '\n';
        out << QStringLiteral("\t%1 compiled by the %2 compiler during a\n\tcustom build step.\n")
                   .arg(plural(info.asn1Files.size(), "This ASN.1 file is", "These ASN.1 files are"), product)
            << '\n';
    }

    if (info.writeMainStub || !info.userSources.isEmpty()) {
        out << "Source files\n" << QString(12, '-') << "\n\n";
        if (info.writeMainStub)
            out << relativeTo(info.exportDir, info.mainStubPath) << '\n'
                << QStringLiteral("\tThis file was created by Quillet during a project export.\n"
                                  "\tIt contains an empty %1 function.\n")
                       .arg(info.isExecutable ? "main()" : "DllMain()")
                << '\n';
        if (!info.userSources.isEmpty()) {
            for (const QString& path : info.userSources)
                out << relativeTo(info.exportDir, path) << '\n';
            out << QStringLiteral("\t%1 taken from the \"User Files\" folder of an\n\tQuillet project.\n")
                       .arg(plural(info.userSources.size(), "This source file was", "These source files were"))
                << '\n';
        }
    }

    if (!info.userHeaders.isEmpty()) {
        out << "Header files\n" << QString(12, '-') << "\n\n";
        for (const QString& path : info.userHeaders)
            out << relativeTo(info.exportDir, path) << '\n';
        const bool one = info.userHeaders.size() == 1;
        out << QStringLiteral(
                   "\t%1 taken from the \"User Files\" folder of an\n"
                   "\tQuillet project.\n"
                   "\t%2 not recognized as %3, and %4 therefore placed in \n"
                   "\tthe header files list.\n")
                   .arg(one ? "This file was" : "These files were", one ? "It was" : "They were",
                        one ? "a source file" : "source files", one ? "was" : "were")
            << '\n';
    }
    out.flush();
    return writeFile(info.readmePath, text.toLocal8Bit());
}

QString ProjectExportWizard::extraCompilerBlock(const QString& name, const QString& input, const QString& output,
                                                const QString& commands, const QString& depends,
                                                const QString& config) {
    const QString n = name.contains(' ') ? QStringLiteral("\"%1\"").arg(name) : name;
    QStringList lines;
    lines << QStringLiteral("%1.input\t = %2").arg(n, input) << QStringLiteral("%1.output\t = %2").arg(n, output);
    if (!commands.isEmpty())
        lines << QStringLiteral("%1.commands\t = %2").arg(n, commands);
    if (!config.isEmpty())
        lines << QStringLiteral("%1.CONFIG\t = %2").arg(n, config);
    if (!depends.isEmpty())
        lines << QStringLiteral("%1.depends\t = %2").arg(n, depends);
    lines << QStringLiteral("%1.name\t = %2").arg(n, n) << QStringLiteral("QMAKE_EXTRA_COMPILERS += %1").arg(n)
          << QStringLiteral("\n");
    return lines.join('\n');
}

QStringList ProjectExportWizard::qmakeLibraryItems(const ProjectExportInfo& info) const {
    QStringList items;
    QStringList searchFolders{info.exportDir};
    const auto substitute = [](QString entry) {
        entry.replace(QStringLiteral("$(ProductPath)"), QStringLiteral("$$PRODUCT_PATH"), Qt::CaseInsensitive);
        entry.replace(QStringLiteral("$(ProjectPath)"), QStringLiteral("$$PROJECT_PATH"), Qt::CaseInsensitive);
        return entry;
    };
    for (const QString& part : info.extraLibraryDirs.split(';', Qt::SkipEmptyParts)) {
        const QString entry = substitute(part.trimmed());
        items << QStringLiteral("-L%1").arg(entry);
        QString folder = entry;
        folder.replace(QStringLiteral("$$PRODUCT_PATH"), info.productPath);
        folder.replace(QStringLiteral("$$PROJECT_PATH"), info.projectDir);
        if (QFileInfo(folder).isDir())
            searchFolders << folder;
    }
    for (const QString& part : info.extraLibraries.split(';', Qt::SkipEmptyParts)) {
        QString entry = part.trimmed();
        QString found;
        for (const QString& folder : searchFolders) {
            const QFileInfo file(QDir(folder).filePath(entry));
            if (file.isFile()) {
                found = file.absoluteFilePath();
                break;
            }
        }
        if (!found.isEmpty()) {
            items << found;
            continue;
        }
        if (entry.endsWith(QStringLiteral(".lib")))
            entry.chop(4);
        items << (entry.endsWith(QStringLiteral(".obj"), Qt::CaseInsensitive) ? entry
                                                                               : QStringLiteral("-l%1").arg(entry));
    }
    return items;
}

QString ProjectExportWizard::qmakeProjectText(const ProjectExportInfo& info) {
    QString text;
    QTextStream out(&text);
    const auto set = [&](const char* key, const QString& value) { out << key << " = " << value << '\n'; };
    const auto add = [&](const char* key, const QString& value) { out << key << " += " << value << '\n'; };
    const auto rel = [&](const QString& path) { return relativeTo(info.exportDir, path); };
    const ProductType product = project->productType();
    const bool visualStudio = info.isVisualStudio;

    printBanner(out, 2);
    out << '\n';
    out << QStringLiteral("%1 = %2%3\n").arg("TEMPLATE", visualStudio ? "vc" : "", info.isExecutable ? "app" : "lib");
    out << "CONFIG -= qt\n";
    out << "CONFIG += debug_and_release\n";
    if (visualStudio && (exportType == ExportVcproj2012 || exportType == ExportVcproj2013))
        out << "QMAKE_LFLAGS += /SAFESEH:NO\n";
    if (info.isDll)
        out << "CONFIG += dll\n";
    if (info.isStaticLibrary)
        out << "CONFIG += staticlib\n";
    if (info.isExecutable)
        out << "CONFIG += console\n";
    if (info.treeStructure)
        out << "CONFIG -= flat\n";
    if (!info.keepProFile)
        out << "CONFIG += no_autoqmake\n";
    out << "QMAKE_CFLAGS_WARN_ON = -W1\nQMAKE_CXXFLAGS_WARN_ON = $$QMAKE_CFLAGS_WARN_ON\n\n";
    if (info.staticMtRuntime) {
        // No packing option: the compiler options of this tool chain carry none.
        out << "QMAKE_CFLAGS_RELEASE = -O2 -MT\nQMAKE_CFLAGS_DEBUG = -Zi -MTd\n"
               "QMAKE_CXXFLAGS_RELEASE = $$QMAKE_CFLAGS_RELEASE\nQMAKE_CXXFLAGS_DEBUG = $$QMAKE_CFLAGS_DEBUG\n\n";
    } else if (info.isStaticLibrary) {
        out << '\n';
    } else if (info.staticMdExecutable && product == ProductCpp) {
        add("DEFINES", QStringLiteral("USE_MD_LIB"));
    }
    if (info.dllContainsRuntime && product == ProductC)
        out << "DEFINES += ONE_DLL\n";
    if (!visualStudio && (currentConfiguration == 0 || currentConfiguration == 1 || currentConfiguration == 4))
        out << "QMAKE_LIBS += $$QMAKE_LIBS_CORE\n";
    if (info.isDll) {
        if (product == ProductC)
            add("DEFINES", QStringLiteral("_VYRGETHEADER"));
        else if (product == ProductCpp)
            add("DEFINES", QStringLiteral("VYR_PUBLIC=__declspec(dllexport)"));
        add("DEF_FILE", qmakeQuote(rel(info.defFilePath)));
        out << "PRE_TARGETDEPS += $$DEF_FILE\n";
    }
    set("PRODUCT_PATH", qmakeQuote(info.productPath));
    set("PROJECT_PATH", qmakeQuote(info.projectDir));
    if (!info.extraDefines.isEmpty())
        add("DEFINES", QString(info.extraDefines).replace(';', ' '));
    const QStringList libraries = qmakeLibraryItems(info);
    if (!info.isStaticLibrary && !libraries.isEmpty())
        add("LIBS", qmakePathList(libraries));
    set("ASN1_OUT", qmakePathList(info.generatedSources) + ' ' + qmakePathList(info.generatedHeaders));
    if (visualStudio) {
        add("GENERATED_FILES", QStringLiteral("$$ASN1_OUT"));
    } else {
        if (!info.generatedSources.isEmpty())
            add("SOURCES", qmakePathList(info.generatedSources));
        if (!info.generatedHeaders.isEmpty())
            add("HEADERS", qmakePathList(info.generatedHeaders));
    }
    if (!info.userSources.isEmpty())
        add("SOURCES", qmakePathList(info.userSources));
    if (!info.userHeaders.isEmpty()) {
        add("USER_HEADERS", qmakePathList(info.userHeaders));
        add("HEADERS", QStringLiteral("$$USER_HEADERS"));
    }
    if (!info.userLibraries.isEmpty()) {
        add("USER_LIBS", qmakePathList(info.userLibraries));
        add("LIBS", QStringLiteral("$$USER_LIBS"));
    }
    QStringList asn1In;
    for (const QString& path : info.asn1Files)
        asn1In << rel(path);
    set("ASN1_IN", qmakePathList(asn1In));
    if (info.writeCommandFile)
        set("ASN1_CMD", qmakeQuote(rel(info.commandFilePath)));
    out << '\n';
    if (info.writeCommandFile && visualStudio)
        out << extraCompilerBlock(QStringLiteral("ASN.1 Files"), QStringLiteral("ASN1_IN"), QStringLiteral("$$ASN1_CMD"),
                                  QString(), QString(), QStringLiteral("no_link"))
            << '\n';
    if (info.writeCommandFile) {
        const QString compiler = info.writeBatchFile ? rel(info.batchFilePath)
                                                     : QStringLiteral("%1%2").arg("$$PRODUCT_PATH", info.compilerSubPath);
        const QString commands = QStringLiteral("%1 -command \\\"%2\\\"").arg(compiler, QStringLiteral("$$ASN1_CMD"));
        out << extraCompilerBlock(QStringLiteral("asn1"), QStringLiteral("ASN1_CMD"), QStringLiteral("$$ASN1_OUT"),
                                  commands, QStringLiteral("$$ASN1_IN"), QStringLiteral("no_link"))
            << '\n';
    }
    if (info.writeMainStub)
        add("SOURCES", qmakeQuote(rel(info.mainStubPath)));
    if (visualStudio)
        add("GENERATED_FILES", qmakeQuote(rel(info.readmePath)));
    QStringList includeDirs;
    for (QString entry : info.extraIncludeDirs.split(';', Qt::SkipEmptyParts)) {
        entry.replace(QStringLiteral("$(ProductPath)"), QStringLiteral("$$PRODUCT_PATH"), Qt::CaseInsensitive);
        entry.replace(QStringLiteral("$(ProjectPath)"), QStringLiteral("$$PROJECT_PATH"), Qt::CaseInsensitive);
        includeDirs << entry;
    }
    if (!includeDirs.isEmpty())
        add("INCLUDEPATH", qmakePathList(includeDirs));
    if (!info.includePaths.isEmpty())
        add("INCLUDEPATH", qmakePathList(info.includePaths));
    set("TARGET", qmakeQuote(info.targetName));
    if (!visualStudio)
        set("MAKEFILE", QFileInfo(info.exportFilePath).fileName());
    QStringList targets;
    if (info.isExecutable)
        targets << info.targetName + ".exe";
    else if (info.isStaticLibrary)
        targets << info.targetName + ".lib";
    else
        targets << info.targetName + ".dll" << info.targetName + ".lib";
    QString debugTargets, releaseTargets;
    for (const QString& target : targets) {
        debugTargets += qmakeQuote(QStringLiteral("debug\\\\%1").arg(target)) + ' ';
        releaseTargets += qmakeQuote(QStringLiteral("release\\\\%1").arg(target)) + ' ';
    }
    const QString generated = info.writeCommandFile ? QStringLiteral("$$replace(%1,/,\\\\)").arg("ASN1_OUT") : QString();
    out << QStringLiteral("CONFIG(debug, debug|release) {\n  QMAKE_CLEAN += %1 %2\n} else {\n  QMAKE_CLEAN += %1 %3\n}")
               .arg(generated, debugTargets, releaseTargets)
        << '\n';
    out << "QMAKE_DEL_FILE += 2>nul\n";
    out.flush();
    return text;
}

bool ProjectExportWizard::writeQmakeProject(const ProjectExportInfo& info) {
    return writeFile(info.proFilePath, qmakeProjectText(info).toLocal8Bit());
}

// The record that describes one export as a makefile or a Visual Studio C/C++ project: where
// each file of the export goes, which of them are written, the build configuration and the
// project's files sorted by kind. The project-file export fills it once; every writer of the
// export reads it. Paths use forward slashes unless a field says "native".
#pragma once

#include <QString>
#include <QStringList>

struct ProjectExportInfo {
    QString exportDir;       // absolute folder of the export file
    QString exportFilePath;  // absolute path of the makefile or Visual Studio project
    QString projectDir;      // absolute folder of the project file
    QString targetName;      // Visual Studio: the export file's name up to its first dot; makefiles: the project name
    bool writeMainStub = false;
    bool mainStubIsUserFile = false;
    QString mainStubPath;
    bool writeCommandFile = false;
    QString commandFilePath;  // exportDir/<project name>.cmd
    bool writeBatchFile = false;
    QString batchFilePath;  // exportDir/<project name>.bat, blanks of the file name as "_"
    bool keepProFile = false;
    QString proFilePath;  // exportDir/<export file name>.pro
    bool isDll = false;
    bool writeDefFile = false;
    QString defFilePath;
    QString readmePath;  // exportDir/Readme.txt
    bool isVisualStudio = false;
    bool isExecutable = false;
    bool isStaticLibrary = false;
    bool staticMtRuntime = false;
    bool staticMdExecutable = false;
    bool dllContainsRuntime = false;
    bool treeStructure = false;
    QString extraLibraries;
    QString extraLibraryDirs;
    QString extraIncludeDirs;
    QString extraDefines;
    QString productPath;      // installation folder of the tool chain's default version, cleaned
    QString compilerSubPath;  // "/bin/<compiler executable>"
    QStringList asn1Files;
    QStringList encodingFiles;
    QStringList generatedFiles;
    QStringList userFiles;
    QStringList generatedHeaders;  // relative paths
    QStringList generatedSources;  // relative paths
    QStringList userHeaders;       // relative to exportDir
    QStringList userLibraries;     // relative to exportDir
    QStringList includePaths;      // "." and the folders of the headers, each once
    QStringList userSources;       // relative to exportDir
    QStringList existingFiles;
    QString qmakePath;
    QString qmakeSpec;           // native
    QString visualStudioBinDir;  // native
};

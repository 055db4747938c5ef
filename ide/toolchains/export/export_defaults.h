// The fixed tables that the export wizard and its writers share: the default run-time libraries
// and preprocessor definitions of each build configuration of an exported C or C++ project, and
// the five Visual Studio versions an export can target, with the look-up that tells whether a
// version is installed (read from the registry store of platform/).
#pragma once

#include <QString>
#include <QStringList>

// One Visual Studio version, indexed by export type minus 4 (export types 4 to 8).
struct VisualStudioVersion {
    int exportType;
    const char* year;                    // "2005" ... "2013"
    const char* vcProductDirKey;         // below HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft, value name last
    const char* vcExpressProductDirKey;  // the same for the Express edition
    const char* commonToolsVariable;     // environment variable of the common tools folder
    const char* automationProgId;
    int frameworkIndex;  // the newest .NET framework offered, an index into exportFrameworkVersions()
};

extern const VisualStudioVersion VisualStudioVersions[5];

// The row of an export type 4-8; null for any other type.
const VisualStudioVersion* visualStudioVersion(int exportType);

// The .NET framework versions a C# export can target: "3.0", "3.5", "4", "4.5", "4.5.1".
const QStringList& exportFrameworkVersions();

// The default additional libraries of a configuration (0-6) for a product type and encoder kind
// (0 SOED, 1 TOED, 2 LED); empty for other product types than C and C++, for the static
// libraries (5, 6) and for other encoder kinds.
QString defaultRuntimeLibraries(int productType, int encoderKind, int configuration);

// The default preprocessor definitions of a configuration.
QString defaultPreprocessorDefines(int encoderKind, int configuration, int productType);

// The installation folder of the C++ compiler of the Visual Studio version of an export type
// (4-8) as the registry holds it, from the Express key when the full edition has none; empty
// when it is not installed or the type is no Visual Studio type (the store is not read then).
QString visualStudioInstallDir(int exportType);

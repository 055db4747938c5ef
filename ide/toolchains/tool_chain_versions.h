// Tool-chain versions: which texts are versions, the per-tool-chain list of installed versions
// in the settings store (an array per tool chain with the entries "Version",
// "DetectedVersion", "Path" and "IsDefault"), the probe that asks a compiler for its version,
// and the application's table of current tool-chain versions.
#pragma once

#include <array>

#include <QMap>
#include <QString>

#include "ide/toolchains/product_type.h"

class QSettings;

// One entry of the application's tool-chain version table. The two flags start cleared; the
// tool-chain code that reads the table gives them their meaning.
struct ToolChainVersion {
    ProductType type = ProductNone;
    QString version;
    std::array<bool, 2> flags{{false, false}};
};
using ToolChainVersionTable = QMap<ProductType, ToolChainVersion>;

// Puts (type, version, flags cleared) into the table, replacing an entry of the same type.
void insertToolChainVersion(ToolChainVersionTable* table, ProductType type, const QString& version);

// True when the whole text is major.minor, major.minor.patch, major.minor.patch.build,
// major.minor.beta.x or major.minor.patch.beta.x (decimal digits, a lower-case beta letter).
bool isValidVersion(const QString& version);
// A major.minor version in three parts (10.1 gives 10.1.0); any other text unchanged.
QString normalizeVersion(const QString& version);
// The five components of a version; a text that is no version gives 0.0.0.0 and 'z' (a release
// counts as beta letter 'z', after every beta of the same numbers). Never fails.
void parseVersion(const QString& version, int& major, int& minor, int& patch, int& build, char& beta);
// True when `a` is greater than `b` (false when they are equal).
bool isNewerVersion(const QString& a, const QString& b);
// True when the C or C++ tool chain's -compat option accepts the version (compared in three
// parts); false for every other type.
bool isCompatVersion(const QString& version, ProductType type);
// The version from which the tool chain's compiler knows the option (letter case ignored);
// "0.0.0" when the table does not list it.
QString optionMinVersion(const QString& option, ProductType type);

// The detected version (resp. the path) of the tool chain's first default entry with a
// non-empty value; empty when none.
QString defaultProductVersion(const QSettings& store, ProductType type);
QString defaultProductPath(const QSettings& store, ProductType type);
// The same in the application's settings store (empty without an application).
QString defaultProductVersion(ProductType type);
QString defaultProductPath(ProductType type);

// True when some recorded entry of the tool chain has a detected version (any blank-separated
// word of it) not newer than `version`.
bool hasInstalledVersionAtMost(const QSettings& store, ProductType type, const QString& version);
bool hasInstalledVersionAtMost(ProductType type, const QString& version);
// True when the default version of the tool chain knows "-noSampleCode" (never for type 0).
bool productSupportsSampleCode(const QSettings& store, ProductType type);
bool productSupportsSampleCode(ProductType type);
// True when the default C# version is valid and newer than 3.1.0.1.
bool csharpNewerThan3101(const QSettings& store);
bool csharpNewerThan3101();

// Runs the tool chain's compiler "bin/<compiler>" below `path` without arguments, its standard
// output going to "<tempDir>/vyrGuiError", for at most 5000 ms, and returns the version its
// first output line reports ("... Compiler Version 6.1.0 Beta A" gives 6.1.0.beta.a,
// "... Compiler, Version 6.3" gives 6.3; a line ending in "Development Version" gives the
// table's reference version), or an empty string. When "bin/<compiler>" does not exist, the
// name without ".exe" is started. Only the first 4096 bytes of the first line are read.
QString probeProductVersion(const QString& path, ProductType type, const QString& tempDir);

// Appends an entry for the version to the tool chain's array in `store`: "Version" and "Path"
// as given, "DetectedVersion" from the probe, "IsDefault" = makeDefault (clearing it on the
// other entries first). False, with nothing written, when an entry of the same version (in
// three parts) is recorded. After a registration the table, when given, holds the version for
// the type.
bool registerProductVersion(QSettings* store, ToolChainVersionTable* table, const QString& tempDir,
                            ProductType type, const QString& version, const QString& path, bool makeDefault);
// The same in the application's settings store, version table and temporary folder (false
// without an application).
bool registerProductVersion(ProductType type, const QString& version, const QString& path, bool makeDefault);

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

// The detected version (resp. the path) of the tool chain's first default entry with a
// non-empty value; empty when none.
QString defaultProductVersion(const QSettings& store, ProductType type);
QString defaultProductPath(const QSettings& store, ProductType type);
// The same in the application's settings store (empty without an application).
QString defaultProductVersion(ProductType type);
QString defaultProductPath(ProductType type);

// Runs the tool chain's compiler "bin/<compiler>" below `path` without arguments, its standard
// output going to "<tempDir>/vyrGuiError", for at most 5000 ms, and returns the version its
// first output line reports ("... Compiler Version 6.1.0 Beta A" gives 6.1.0.beta.a; a line
// ending in "Development Version" gives the table's reference version), or an empty string.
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

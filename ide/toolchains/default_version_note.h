// What the preferences tell the application of a tool chain's default installation: the
// application's table of versions found at start-up marks whether that default is the newest
// installation found (first flag) or older than it (second flag).
#pragma once

#include <QString>

#include "ide/toolchains/tool_chain_versions.h"

// Sets the entry's first flag when its version equals `detectedVersion` and its second flag
// when its version is newer; does nothing when the table (or the entry for the type) is missing.
void noteDefaultProductVersion(ToolChainVersionTable* table, ProductType type,
                               const QString& detectedVersion);
// The same on the running application's table (nothing without the application).
void noteDefaultProductVersion(ProductType type, const QString& detectedVersion);

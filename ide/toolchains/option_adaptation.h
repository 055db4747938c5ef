// Compiler options rewritten or dropped for the installed version of their tool chain: the
// compiler that runs is the tool chain's default installed version, which may know an option
// under an older name ("-controlFile", "-codeFile"), need an older standard ("-1997",
// "-2002") or have relaxed mode as its default.
#pragma once

#include <QString>

#include "ide/toolchains/product_type.h"

class QSettings;

// The option text to use with the default version of the type recorded in `store`: the option
// unchanged, rewritten, or empty to leave it out. Type 5 stands for the active project's type
// (the option unchanged without an active project).
QString adaptOptionToProductVersion(const QString& option, ProductType type, const QSettings& store);
// The same over the application's settings store (no default version without one).
QString adaptOptionToProductVersion(const QString& option, ProductType type);

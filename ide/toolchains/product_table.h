// What the environment knows of each tool chain without looking at the disk: one constant row
// per ProductType (0 the environment alone, 1 C, 2 C++, 3 Java, 4 C#), read through the
// accessors below. Every accessor takes any type: 5 and above give "UNKNOWN" (or the empty
// list, the null pointer). The texts live as long as the process.
#pragma once

#include <QPixmap>
#include <QStringList>

#include "ide/toolchains/product_type.h"

// The language word; also the word by which "--register-version" names the tool chain
// (exact, case-sensitive). Empty for 0.
const char* productLanguage(ProductType type);
// The tool chain's display title; "Quillet" for 0.
const char* productTitle(ProductType type);
// The tool chain's name: "Pelorin" (the separate encoder/decoder product) for 0, the title for
// 1 to 4.
const char* productName(ProductType type);
// The kind of project in file-dialog filters: "ASN.1" for 0, the title for 1 to 4.
const char* projectKindName(ProductType type);
// The prefix of the tool chain's own settings keys ("%1/SearchOnStartup").
const char* productKey(ProductType type);
// The settings array that lists the installed versions of the tool chain.
const char* productSettingsArray(ProductType type);
// The file name of the tool chain's compiler, in the "bin" folder of an installation.
const char* productCompilerExecutable(ProductType type);
// The full product name given to the compiler library and to the update check.
const char* productLongName(ProductType type);
// The blank-separated versions that the tool chain's -compat option accepts (C and C++ only).
const char* productCompatVersions(ProductType type);
// The newest version of the tool chain that the environment knows; empty for 0.
const char* productReferenceVersion(ProductType type);
// The comma-separated option=version pairs: from which version on the compiler knows an option.
const char* productOptionMinVersions(ProductType type);
// The options the tool chain's command line carries by default; empty for 5 and above.
const QStringList& productDefaultOptions(ProductType type);
// "$PROGRAMFILES/Vyr Harvelt/<install folder>" cleaned, in Latin-1; null for 5 and above.
const char* productDefaultInstallDir(ProductType type);
// The icon of a project of the type (0 to 4), loaded once from the resources; null when the
// resource cannot be loaded (tried again on the next call).
QPixmap productIcon(ProductType type);

// The ProductType whose language word is `language` (1 to 4), or ProductTypeCount when none is.
ProductType productTypeOfLanguage(const char* language);

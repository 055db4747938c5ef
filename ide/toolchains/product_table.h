// What the environment knows of each tool chain without looking at the disk: one constant row
// per ProductType (0 the environment alone, 1 C, 2 C++, 3 Java, 4 C#), read through the
// accessors below. Every accessor takes any type: 5 and above give "UNKNOWN".
#pragma once

#include "ide/toolchains/product_type.h"

// The language word; also the word by which "--register-version" names the tool chain
// (exact, case-sensitive). Empty for 0.
const char* productLanguage(ProductType type);
// The tool chain's display title; "Quillet" for 0.
const char* productTitle(ProductType type);
// The tool chain's name: "Pelorin" (the separate encoder/decoder product) for 0, the title for
// 1 to 4.
const char* productName(ProductType type);
// The prefix of the tool chain's own settings keys.
const char* productKey(ProductType type);
// The settings array that lists the installed versions of the tool chain.
const char* productSettingsArray(ProductType type);
// The file name of the tool chain's compiler, in the "bin" folder of an installation.
const char* productCompilerExecutable(ProductType type);
// The newest version of the tool chain that the environment knows; empty for 0.
const char* productReferenceVersion(ProductType type);

// The ProductType whose language word is `language` (1 to 4), or ProductTypeCount when none is.
ProductType productTypeOfLanguage(const char* language);

#include "ide/toolchains/product_table.h"

#include <cstring>

namespace {

struct ProductRow {
    const char* language;
    const char* title;
    const char* key;
    const char* settingsArray;
    const char* compilerExecutable;
    const char* referenceVersion;
};

// Row n is ProductType n.
const ProductRow kProductTable[ProductTypeCount] = {
    /* 0 */ {"", "Quillet", "PELORIN", "PELORIN", "pelorin.exe", ""},
    /* 1 */ {"C", "Tessal C", "TESSAL_C", "TESSAL_C", "tessalc.exe", "10.1"},
    /* 2 */ {"C++", "Tessal C++", "TESSAL_CPP", "TESSAL_CPP", "tessalcpp.exe", "6.1"},
    /* 3 */ {"Java", "Tessal Java", "TESSAL_JAVA", "TESSAL_JAVA", "jalvern.exe", "6.1"},
    /* 4 */ {"C#", "Tessal C#", "TESSAL_CSHARP", "TESSAL_CSHARP", "tessalcs.exe", "4.0.0"},
};

const char kUnknown[] = "UNKNOWN";

const ProductRow* row(ProductType type) {
    return int(type) >= 0 && int(type) < ProductTypeCount ? &kProductTable[type] : nullptr;
}

}  // namespace

const char* productLanguage(ProductType type) { return row(type) ? row(type)->language : kUnknown; }
const char* productTitle(ProductType type) { return row(type) ? row(type)->title : kUnknown; }
const char* productName(ProductType type) {
    if (type == ProductNone) return "Pelorin";
    return row(type) ? row(type)->title : kUnknown;
}
const char* productKey(ProductType type) { return row(type) ? row(type)->key : kUnknown; }
const char* productSettingsArray(ProductType type) { return row(type) ? row(type)->settingsArray : kUnknown; }
const char* productCompilerExecutable(ProductType type) {
    return row(type) ? row(type)->compilerExecutable : kUnknown;
}
const char* productReferenceVersion(ProductType type) { return row(type) ? row(type)->referenceVersion : kUnknown; }

ProductType productTypeOfLanguage(const char* language) {
    for (int type = ProductC; type < ProductTypeCount; ++type)
        if (std::strcmp(kProductTable[type].language, language) == 0) return ProductType(type);
    return ProductTypeCount;
}

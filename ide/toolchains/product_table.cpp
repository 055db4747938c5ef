#include "ide/toolchains/product_table.h"

#include <array>
#include <cstring>

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QProcessEnvironment>

namespace {

struct ProductRow {
    const char* language;
    const char* title;
    const char* key;
    const char* settingsArray;
    const char* compilerExecutable;
    const char* installFolder;
    const char* longName;
    const char* compatVersions;
    const char* referenceVersion;
    const char* defaultOptions;
    const char* optionMinVersions;
};

const char kCCompat[] =
    "5.0.0 5.0.1 5.0.2 5.0.3 5.0.4 5.0.5 5.0.6 5.0.8 5.0.9 5.0.10 5.1.0 5.1.1 5.1.2 5.1.3 5.1.4 5.1.5 5.2.0 5.2.1 "
    "5.2.2 5.3.0 5.3.1 5.3.2 5.3.3 5.3.4 5.4.0 5.4.1 5.4.2 5.4.3 5.4.4 5.4.5 6.0.0 6.0.1 6.0.2 6.0.3 6.1.0 6.1.0.1 "
    "6.1.0.2 6.1.0.3 6.1.0.5 6.1.0.6 6.1.1 6.1.2 6.1.2.1 6.1.3 6.1.3.1 6.1.4 7.0.0 7.0.1 7.0.2 8.0.0 8.1.0 8.1.1 "
    "8.1.2 8.1.3 8.2.0 8.3.0 8.3.1 8.4.0 8.5.0 8.6.0 8.6.1 8.7.0 9.0.0 9.0.1 9.0.2 9.0.3 9.0.3.1 10.0.0";
const char kCppCompat[] = "2.0 3.0 3.1 3.1.1 3.1.2 3.1.3 4.0.0 4.0.1 4.0.2 4.1.0 4.2.0 4.2.1 4.3.0 4.3.1 4.3.2 4.3.3 5.0 6.0";

const char kCOptions[] =
    "-noDefines=5.1,-designerWarnings=5.1,-dualHeader=5.1,-ignoreError=5.1,-relaySafe=5.1,-autoEncDec=5.2,-lean=5.2,"
    "-messageFormat=5.3,-splitForSharing=5.3,-splitHeaders=5.3,-noPdusForOpenTypes=5.4.2,-assignments=6.0,-cer=6.0,"
    "-xer=6.0,-cxer=6.0,-dtd=6.0,-xsl=6.0,-exportDllData=6.0,-CStyleComments=6.1,-pdusForContainingTypes=6.1,"
    "-noPdusForContainingTypes=6.1,-exer=7.0,-useXmlNames=7.0,-compress=7.0,-allow badSerialFROM=7.0,"
    "-allow Bad6.0Extensions=7.0,-relaxedMode=7.0,-messageFormat msvc=7.0,-allow universalTags=8.0,"
    "-exportDllAPI=8.0,-hdebug=8.0,-helperAPI=8.0,-helperListAPI=8.0,-helperMacros=8.0,-helperNames=8.0,"
    "-restrictedConstraintChecking=8.0,-noComments=8.1,-helperDefineNames=8.1.2,-helperEnumNames=8.1.2,"
    "-ignoreIncompleteItems=8.1.2,-reservedWords=8.1.2,-relaxPerToedIntegerRangeConstraint=8.4,"
    "-compat v5.1.5=8.5,-compat v8.1.1=8.5,-compat v8.1.3=8.5,-compat v8.3.0=8.5,-compat v8.3.1=8.5,"
    "-noRelaxedMode=8.7.0,-zFileList=9.0,-allow mixedCaseForSomeBuiltInTypesNames=9.0,"
    "-allow UnderscoresInAsn1Names=9.0,-ignoreRedefinedAssignments=9.0,-sampleCode pdus=9.0,"
    "-sampleCode values=9.0,-sampleCode=9.0,-noSampleCode=9.0,-compat v8.6.0=9.0,-compat v8.6.1=9.0,-oer=10.0,"
    "-useQualifiedNames=10.1,-coer=10.1,-enablePartialDecode=10.2,-partialDecodeOnly=10.2";
const char kCppOptions[] =
    "-assignments=3.0,-cer=3.0,-xer=3.0,-cxer=3.0,-dtd=3.0,-xsl=3.0,-exer=4.0,-allow badSerialFROM=4.0,"
    "-allow Bad6.0Extensions=4.0,-allow universalTags=4.0,-restrictedConstraintChecking=4.0,-namespace=4.0,"
    "-toedFile=4.0,-relaxedMode=4.0,-messageFormat msvc=4.0,-compat v2.0=4.0,-compat v3.0=4.0,-compat v3.1=4.0,"
    "-compat v3.1.1=4.0,-compat v3.1.2=4.0,-compat v3.1.3=4.0,-ignoreIncompleteItems=4.0.2,-reservedWords=4.0.2,"
    "-compat v4.0.2=4.3,-compat v4.1.0=4.3,-compat v4.2.0=4.3,-compat v4.2.1=4.3,-inline=4.3,-encodeOnly=4.3,"
    "-decodeOnly=4.3,-zFileList=5.0,-allow mixedCaseForSomeBuiltInTypesNames=5.0,-allow UnderscoresInAsn1Names=5.0,"
    "-ignoreRedefinedAssignments=5.0,-compat v4.3.0=5.0,-compat v4.3.1=5.0,-compat v4.3.2=5.0,-noRelaxedMode=5.0,"
    "-useGenericOpenTypes=6.0,-oer=6.0,-useQualifiedNames=6.0,-sampleCode pdus=6.1,-sampleCode values=6.1,"
    "-sampleCode=6.1,-noSampleCode=6.1,-coer=6.1,-enablePartialDecode=6.2,-partialDecodeOnly=6.2";
const char kJavaOptions[] =
    "-splitvalues=1.1,-paramTypeSuperClass=1.2.1,-relaySafe=1.2.1,-autoEncDec=1.3,-jiaapi=1.3,"
    "-indexInfoObjectSets=1.4,-lean=1.4,-limitCons=1.4,-messageFormat=1.4,-splitTypeInfo=1.4,-2002=2.0,"
    "-assignments=2.0,-xer=2.0,-cxer=2.0,-dtd=2.0,-xsl=2.0,-relaxedMode=3.0,-exer=3.0,-allow badValues=3.0,"
    "-allow badSerialFROM=3.0,-allow Bad6.0Extensions=3.0,-allow universaltags=3.0,-messageFormat msvc=3.0,"
    "-cer=3.1,-ignoreIncompleteItems=3.1,-reservedWords=3.1,-microEdition=3.1,-zFileList=5.0,"
    "-ignoreRedefinedAssignments=5.0,-allow mixedCaseForSomeBuiltInTypesNames=5.0,"
    "-allow UnderscoresInAsn1Names=5.0,-noRelaxedMode=5.0,-sampleCode pdus=5.0,-sampleCode values=5.0,"
    "-sampleCode=5.0,-noSampleCode=5.0,-splitSampleCode=5.1,-oer=6.0,-soed=6.0,-toed=6.0,-coer=6.1,-json=6.2,"
    "-limitMethodSize=6.2";
const char kCsharpOptions[] =
    "-signAssembly=1.2.4,-java=1.2.4,-verbose=1.3.0,-asn1modulenamespace=2.0,-exer=2.0,-lineSeparator=2.0,"
    "-namesForVB=2.2.0,-nomodule=2.0,-partialClasses=2.1.0,-useXmlnames=2.1.0,-messageFormat=3.1,"
    "-messageFormat msvc=3.1,-pedantic=3.1,-noRelaxedMode=3.1,-oer=4.0.0,-coer=4.0.0,-genDirectives=4.0.0,"
    "-keepNames=4.0.0,-nouniquepdu=4.0.0,-suppress=4.0.0,-ignoreError=4.0.0,-ignoreSuppress=4.0.0,"
    "-designerWarnings=4.0.0,-1990=4.0.0,-2008=4.0.0,-auto=4.0.0,-root=4.0.0,-assignments=4.0.0,"
    "-ignoreIncompleteItems=4.0.0,-ignoreRedefinedAssignments=4.0.0,-allow mixedCaseForSomeBuiltInTypesNames=4.0.0,"
    "-allow UnderscoresInAsn1Names=4.0.0,-allowBadValues=4.0.0,-allow universalTags=4.0.0,"
    "-allow badSerialFROM=4.0.0,-allow Bad6.0Extensions=4.0.0,-prefix=4.0.0,-singleNS=4.0.0,-novalueRefs=4.0.0,"
    "-test=4.0.0,-reservedWords=4.0.0,-singlefile=4.0.0,-zFileList=4.0.0,-names schemacase=4.0.0,"
    "-names camelcase=4.0.0,-genschemainfo=4.0.0,-json=4.1.0,-noSerializable=4.1.0,-sampleCode=4.2.0,"
    "-noSampleCode=4.2.0";

const char kDefaultOptions[] = "-noRelaySafe,-commandLine";

// Row n is ProductType n.
const ProductRow kProductTable[ProductTypeCount] = {
    /* 0 */ {"", "Quillet", "PELORIN", "PELORIN", "pelorin.exe", "pelorin", "Pelorin", "", "",
             "-relaySafe,-relaxedMode", ""},
    /* 1 */ {"C", "Tessal C", "TESSAL_C", "TESSAL_C", "tessalc.exe", "vyrasn1", "Tessal C", kCCompat, "10.1",
             kDefaultOptions, kCOptions},
    /* 2 */ {"C++", "Tessal C++", "TESSAL_CPP", "TESSAL_CPP", "tessalcpp.exe", "tessalcpp", "Lean Tessal C++",
             kCppCompat, "6.1", kDefaultOptions, kCppOptions},
    /* 3 */ {"Java", "Tessal Java", "TESSAL_JAVA", "TESSAL_JAVA", "jalvern.exe", "jalvern", "Tessal Pure Java", "",
             "6.1", kDefaultOptions, kJavaOptions},
    /* 4 */ {"C#", "Tessal C#", "TESSAL_CSHARP", "TESSAL_CSHARP", "tessalcs.exe", "tessalcsharp", "Tessal C#", "",
             "4.0.0", kDefaultOptions, kCsharpOptions},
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
const char* projectKindName(ProductType type) {
    if (type == ProductNone) return "ASN.1";
    return row(type) ? row(type)->title : kUnknown;
}
const char* productKey(ProductType type) { return row(type) ? row(type)->key : kUnknown; }
const char* productSettingsArray(ProductType type) { return row(type) ? row(type)->settingsArray : kUnknown; }
const char* productCompilerExecutable(ProductType type) {
    return row(type) ? row(type)->compilerExecutable : kUnknown;
}
const char* productLongName(ProductType type) { return row(type) ? row(type)->longName : kUnknown; }
const char* productCompatVersions(ProductType type) { return row(type) ? row(type)->compatVersions : kUnknown; }
const char* productReferenceVersion(ProductType type) { return row(type) ? row(type)->referenceVersion : kUnknown; }
const char* productOptionMinVersions(ProductType type) {
    return row(type) ? row(type)->optionMinVersions : kUnknown;
}

const QStringList& productDefaultOptions(ProductType type) {
    static std::array<QStringList, ProductTypeCount> cache;
    static const QStringList empty;
    if (row(type) == nullptr) return empty;
    QStringList& list = cache[type];
    if (list.isEmpty() && row(type)->defaultOptions[0] != '\0')
        list = QString::fromLatin1(row(type)->defaultOptions).split(QLatin1Char(','));
    return list;
}

const char* productDefaultInstallDir(ProductType type) {
    static std::array<QByteArray, ProductTypeCount> cache;
    if (row(type) == nullptr) return nullptr;
    QByteArray& dir = cache[type];
    if (dir.isNull()) {
        // cleanPath turns the backslashes of a Windows-style value into "/" only on Windows;
        // the variable may hold either, so both become "/" here first.
        QString base = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PROGRAMFILES"));
        base.replace(QLatin1Char('\\'), QLatin1Char('/'));
        dir = QDir::cleanPath(base + QStringLiteral("/Vyr Harvelt/") + QString::fromLatin1(row(type)->installFolder))
                  .toLatin1();
    }
    return dir.constData();
}

// The resources of a static library are linked only when something names them.
static void initToolChainResources() { Q_INIT_RESOURCE(toolchains); }

QPixmap productIcon(ProductType type) {
    static std::array<QPixmap, ProductTypeCount> cache;
    if (row(type) == nullptr) return QPixmap();
    QPixmap& icon = cache[type];
    if (icon.isNull()) {
        initToolChainResources();
        static const char* const suffixes[ProductTypeCount] = {"", "_c", "_cpp", "_java", "_cs"};
        icon.load(QStringLiteral(":/images/images/project%1.png").arg(QLatin1String(suffixes[type])));
    }
    return icon;
}

ProductType productTypeOfLanguage(const char* language) {
    for (int type = ProductC; type < ProductTypeCount; ++type)
        if (std::strcmp(kProductTable[type].language, language) == 0) return ProductType(type);
    return ProductTypeCount;
}

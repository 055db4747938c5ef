#include "ide/toolchains/export/export_defaults.h"

#include <string>

#include "ide/toolchains/product_type.h"
#include "platform/registry_store.h"

const VisualStudioVersion VisualStudioVersions[5] = {
    {4, "2005", "VisualStudio/8.0/Setup/VC/ProductDir", "VCExpress/8.0/Setup/VC/ProductDir", "VS80COMNTOOLS",
     "VisualStudio.DTE.8.0", 0},
    {5, "2008", "VisualStudio/9.0/Setup/VC/ProductDir", "VCExpress/9.0/Setup/VC/ProductDir", "VS90COMNTOOLS",
     "VisualStudio.DTE.9.0", 1},
    {6, "2010", "VisualStudio/10.0/Setup/VC/ProductDir", "VCExpress/10.0/Setup/VC/ProductDir", "VS100COMNTOOLS",
     "VisualStudio.DTE.10.0", 2},
    // 2012 and 2013 both offer 4.5.1 (index 4), not 4.5.
    {7, "2012", "VisualStudio/11.0/Setup/VC/ProductDir", "VCExpress/11.0/Setup/VC/ProductDir", "VS110COMNTOOLS",
     "VisualStudio.DTE.11.0", 4},
    {8, "2013", "VisualStudio/12.0/Setup/VC/ProductDir", "VCExpress/12.0/Setup/VC/ProductDir", "VS120COMNTOOLS",
     "VisualStudio.DTE.12.0", 4},
};

const VisualStudioVersion* visualStudioVersion(int exportType) {
    if (exportType < 4 || exportType > 8)
        return nullptr;
    return &VisualStudioVersions[exportType - 4];
}

const QStringList& exportFrameworkVersions() {
    static const QStringList versions{"3.0", "3.5", "4", "4.5", "4.5.1"};
    return versions;
}

namespace {

// Default libraries by encoder kind (rows) and configuration group (columns: configuration 0;
// configurations 1 and 4; configurations 2 and 3), for C and for C++.
const char* const kCLibraries[3][3] = {
    {"soeddefa.lib;vyriphlp.lib", "soeddemd.lib;vyriphlp.lib", "vyrapi.lib;vyriphlp.lib"},
    {"toedcode.lib;vyriphlp.lib", "toedcomd.lib;vyriphlp.lib", "vyrapit.lib;vyriphlp.lib"},
    {"asn1lean.lib;vyriphlp.lib", "asn1lemd.lib;vyriphlp.lib", "vyrapil.lib;vyriphlp.lib"},
};
const char* const kCppLibraries[3][3] = {
    {"vyrcppmt.lib;cppsoedmt.lib;vyriphlp.lib", "vyrcppmd.lib;cppsoedmd.lib;vyriphlp.lib",
     "cppsoed.lib;vyriphlp.lib"},
    {"vyrcppmt.lib;cpptoedmt.lib;vyriphlp.lib", "vyrcppmd.lib;cpptoedmd.lib;vyriphlp.lib",
     "cpptoed.lib;vyriphlp.lib"},
    {"vyrcppmt.lib;cppledmt.lib;vyriphlp.lib", "vyrcppmd.lib;cppledmd.lib;vyriphlp.lib",
     "cppled.lib;vyriphlp.lib"},
};

// Reads "<key>/<value name>" below HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft; empty when missing.
QString readMicrosoftValue(const char* path) {
    const QString text = QString::fromLatin1(path);
    const int slash = text.lastIndexOf('/');
    QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\") + text.left(slash);
    key.replace('/', '\\');
    std::string value;
    if (!registry_read_string(key.toStdString(), text.mid(slash + 1).toStdString(), &value))
        return QString();
    return QString::fromStdString(value);
}

}  // namespace

QString defaultRuntimeLibraries(int productType, int encoderKind, int configuration) {
    if ((productType != ProductC && productType != ProductCpp) || encoderKind < 0 || encoderKind > 2)
        return QString();
    int group;
    switch (configuration) {
    case 0:
        group = 0;
        break;
    case 1:
    case 4:
        group = 1;
        break;
    case 2:
    case 3:
        group = 2;
        break;
    default:
        return QString();
    }
    const auto& table = productType == ProductC ? kCLibraries : kCppLibraries;
    return QString::fromLatin1(table[encoderKind][group]);
}

QString defaultPreprocessorDefines(int encoderKind, int configuration, int productType) {
    const QString first = encoderKind == 1 ? QStringLiteral("VYRDEBUG=7;VYRPRINT") : QString();
    const QString second = first.isEmpty() ? QString() : QStringLiteral(";");
    QString third;
    if (configuration == 1 || configuration == 4 || configuration == 6)
        third = productType == ProductCpp ? QStringLiteral("USE_MD_LIB;_CRT_SECURE_NO_DEPRECATE")
                                          : QStringLiteral("ONE_DLL;_CRT_SECURE_NO_DEPRECATE");
    else
        third = QStringLiteral("_CRT_SECURE_NO_DEPRECATE");
    return QStringLiteral("%1%2%3").arg(first, second, third);
}

QString visualStudioInstallDir(int exportType) {
    const VisualStudioVersion* row = visualStudioVersion(exportType);
    if (row == nullptr)
        return QString();
    QString folder = readMicrosoftValue(row->vcProductDirKey);
    if (folder.isEmpty())
        folder = readMicrosoftValue(row->vcExpressProductDirKey);
    return folder;
}

// Which run-time the project's generated code is made for.
#include "ide/project/asn1_project.h"
#include "ide/settings/setting.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

// The setting of that name among the compiler settings, null when there is none.
const Setting* findCompilerSetting(const SettingsList& settings, const char* name) {
    for (const Setting* setting : settings)
        if (setting->name() == QLatin1String(name))
            return setting;
    return nullptr;
}

bool isChecked(const SettingsList& settings, const char* name) {
    const Setting* setting = findCompilerSetting(settings, name);
    return setting != nullptr && setting->isChecked();
}

// The default installed version of the tool chain when it is a valid one, else empty.
QString validDefaultVersion(ProductType type) {
    const QString version = defaultProductVersion(type);
    return isValidVersion(version) ? version : QString();
}

}  // namespace

int Asn1Project::encoderKind() const {
    const SettingsList& settings = compilerSettings();
    if (productType_ == ProductC) {
        if (findCompilerSetting(settings, "toedRadioButton") != nullptr ||
            findCompilerSetting(settings, "soedRadioButton") != nullptr ||
            findCompilerSetting(settings, "ledRadioButton") != nullptr) {
            if (isChecked(settings, "toedRadioButton"))
                return 1;
            if (isChecked(settings, "ledRadioButton"))
                return 2;
            return 0;
        }
        // No run-time choice stored: the one a new project of the installed version gets,
        // space-optimized before 9.0 and time-optimized from then on; without a known version,
        // space-optimized, as an unchecked group reads.
        const QString version = validDefaultVersion(ProductC);
        return !version.isEmpty() && !isNewerVersion(QStringLiteral("9.0"), version) ? 1 : 0;
    }
    if (productType_ == ProductCpp) {
        if (findCompilerSetting(settings, "cppToedRadioButton") != nullptr ||
            findCompilerSetting(settings, "cppLeanSoedRadioButton") != nullptr ||
            findCompilerSetting(settings, "cppSoedRadioButton") != nullptr) {
            if (isChecked(settings, "cppLeanSoedRadioButton"))
                return 2;
            if (isChecked(settings, "cppSoedRadioButton"))
                return 0;
            return 1;
        }
        // The same for C++: lean before 5.0, time-optimized from then on and without a known
        // version (the group's first button).
        const QString version = validDefaultVersion(ProductCpp);
        return !version.isEmpty() && isNewerVersion(QStringLiteral("5.0"), version) ? 2 : 1;
    }
    return 3;
}

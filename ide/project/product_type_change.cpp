// Saving a project under another product type: the two settings lists are rebuilt for the new
// tool chain (what still applies stays, settings with a counterpart are translated, defaults
// that keep the project's behaviour are added) and the generated files are dropped. Every new
// setting is a clone of the settings dialog's setting of that name.
#include <QHash>
#include <QVector>

#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/settings/setting.h"
#include "ide/settings/setting_values.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

// Settings of the same role in the five products; a null entry: the product has none.
struct RoleRow {
    int role;
    const char* names[ProductTypeCount];
};

const RoleRow kRoles[] = {
    {1, {nullptr, "soedRadioButton", "cppSoedRadioButton", nullptr, nullptr}},
    {2, {nullptr, "toedRadioButton", "cppToedRadioButton", nullptr, nullptr}},
    {3, {nullptr, "ledRadioButton", "cppLeanSoedRadioButton", "jCMLeanRadioButton", nullptr}},
    {4, {nullptr, nullptr, "cppCtlNameLineEdit", nullptr, nullptr}},
    {5, {nullptr, "outputDirLineEdit", "cppOutputDirLineEdit", "jOutputDirLineEdit", "csOutputPathLineEdit"}},
    {6, {nullptr, "headerGroupBox", "cppHeaderNameLineEdit", nullptr, nullptr}},
    {7, {nullptr, "headerFileTypeComboBox", "cppHeaderFileTypeComboBox", nullptr, nullptr}},
    {8, {nullptr, "externCheckBox", "cppExternCheckBox", nullptr, nullptr}},
    {9, {nullptr, "testCheckBox", "cppTestCheckBox", "jTestCheckBox", "csTestCheckBox"}},
    {11, {nullptr, "noDebugCheckBox", "noDebugCheckBox", "jNoDebugCheckBox", "csNoDebugCheckBox"}},
    {12, {"-noConstraints", "-noConstraint", "-noConstraint", "-noConstraints", "-noConstraints"}},
    {13, {"-noRelaySafe", "-relaySafe", "-relaySafe", "-relaySafe", nullptr}},
    {15, {nullptr, "typeNamePrefixCheckBox", "typeNamePrefixCheckBox", "jPrefixCheckBox",
          "csTypeNamePrefixCheckBox"}},
    {16, {nullptr, "useXmlNamesCheckBox", nullptr, nullptr, "csUseXmlNamesCheckBox"}},
    {17, {nullptr, "toedLedCheckBox", nullptr, nullptr, nullptr}},
};

// The role of each setting name, per product; made on first use, kept for the process.
const QHash<QString, int>& rolesOf(ProductType product) {
    static QVector<QHash<QString, int>> tables;
    if (tables.isEmpty()) {
        tables.resize(ProductTypeCount);
        for (int p = ProductC; p <= ProductCpp; ++p) {
            tables[p].insert(QStringLiteral("versionCheckBox"), 0);
            tables[p].insert(QStringLiteral("moreTextEdit"), 0);
        }
        for (const RoleRow& row : kRoles)
            for (int p = 0; p < ProductTypeCount; ++p)
                if (row.names[p] != nullptr) tables[p].insert(QLatin1String(row.names[p]), row.role);
    }
    static const QHash<QString, int> none;
    return int(product) >= 0 && int(product) < ProductTypeCount ? tables[product] : none;
}

const char* roleName(int role, ProductType product) {
    for (const RoleRow& row : kRoles)
        if (row.role == role) return row.names[product];
    return nullptr;
}

// A clone of the dialog's setting of that name carrying the value; null when the dialog has
// no such setting.
Setting* cloneOf(ProjectSettingsDialog& dialog, const QString& name, const QVariant& value) {
    QString text = name;
    Setting* prototype = dialog.findSetting(text);
    if (prototype == nullptr || prototype->name() != name) return nullptr;
    return prototype->clone(value);
}

void appendClone(SettingsList& list, ProjectSettingsDialog& dialog, const QString& name, const QVariant& value) {
    if (Setting* made = cloneOf(dialog, name, value)) list.append(made);
}

// Takes the first setting after `index` whose name is one of `names` (each position tested for
// the names in their order) out of the list; null when there is none.
Setting* takeFollowing(SettingsList& list, int index, const QStringList& names, int* which) {
    for (int i = index + 1; i < list.size(); ++i) {
        for (int n = 0; n < names.size(); ++n) {
            if (list.at(i)->name() == names.at(n)) {
                if (which != nullptr) *which = n;
                return list.takeAt(i);
            }
        }
    }
    return nullptr;
}

QString valueText(const QVariant& value) {
    if (value.userType() == qMetaTypeId<RadioOptionalText>())
        return value.value<RadioOptionalText>().content;
    if (value.userType() == qMetaTypeId<BoolString>()) return value.value<BoolString>().second;
    if (value.userType() == qMetaTypeId<StrStrPair>()) return value.value<StrStrPair>().first;
    return value.toString();
}

bool valueBool(const QVariant& value) {
    if (value.userType() == qMetaTypeId<RadioOptionalText>()) return value.value<RadioOptionalText>().checked;
    if (value.userType() == qMetaTypeId<BoolString>()) return value.value<BoolString>().first;
    if (value.userType() == qMetaTypeId<BoolInt>()) return value.value<BoolInt>().first;
    if (value.userType() == qMetaTypeId<ComboOptionalText>()) return value.value<ComboOptionalText>().checked;
    return value.toBool();
}

} // namespace

bool Asn1Project::convertSetting(SettingsList& oldList, int index, ProductType newType, SettingsList& converted,
                                 ProjectSettingsDialog& dialog) {
    Setting* setting = oldList.at(index);
    const ProductType oldType = productType_;
    const QHash<QString, int>& roles = rolesOf(oldType);
    const auto found = roles.constFind(setting->name());
    if (found == roles.constEnd()) return false;
    const int role = found.value();
    if (role == 0) return true;
    const QVariant old = setting->value();
    const ProductType N = newType;
    const ProductType O = oldType;
    QString target;
    QVariant value = old;
    constexpr bool keep = false;
    constexpr bool drop = true;

    switch (role) {
    case 1:
    case 2:
    case 3:
        if (N == ProductC) {
            target = QLatin1String(roleName(role, ProductC));
            RadioOptionalText r1;
            r1.checked = valueBool(old);
            r1.enabled = true;
            if (O == ProductCpp) {
                if (Setting* name = takeFollowing(oldList, index, {QStringLiteral("cppCtlNameLineEdit")}, nullptr)) {
                    r1.content = valueText(name->value());
                    delete name;
                }
            }
            value = QVariant::fromValue(r1);
        } else if (N == ProductCpp) {
            target = QLatin1String(roleName(role, ProductCpp));
            if (O == ProductC) {
                const RadioOptionalText r = old.value<RadioOptionalText>();
                if (!r.content.isEmpty()) appendClone(converted, dialog, QStringLiteral("cppCtlNameLineEdit"), r.content);
                value = r.checked;
            }
        } else if (N == ProductJava && role == 3) {
            target = QStringLiteral("jCMLeanRadioButton");
            if (O == ProductC) value = old.value<RadioOptionalText>().checked;
        } else {
            return drop;
        }
        break;
    case 4: {
        if (N != ProductC) return drop;
        int which = -1;
        Setting* radio = takeFollowing(
            oldList, index,
            {QStringLiteral("cppToedRadioButton"), QStringLiteral("cppLeanSoedRadioButton"),
             QStringLiteral("cppSoedRadioButton")},
            &which);
        if (radio == nullptr) return drop;
        static const char* const targets[] = {"toedRadioButton", "ledRadioButton", "soedRadioButton"};
        target = QLatin1String(targets[which]);
        RadioOptionalText r4;
        r4.checked = valueBool(radio->value());
        r4.enabled = true;
        r4.content = valueText(old);
        value = QVariant::fromValue(r4);
        delete radio;
        break;
    }
    case 5:
        if (N == ProductC || N == ProductCpp) {
            target = QLatin1String(roleName(5, N));
            if (!((N == ProductC && O == ProductCpp) || (N == ProductCpp && O == ProductC)))
                value = QVariant::fromValue(StrStrPair(valueText(old), QString()));
        } else if (N == ProductJava || N == ProductCsharp) {
            target = QLatin1String(roleName(5, N));
            if (!((N == ProductJava && O == ProductCsharp) || (N == ProductCsharp && O == ProductJava)))
                value = old.value<StrStrPair>().first;
        } else {
            return drop;
        }
        break;
    case 6:
        if (N == ProductC) {
            target = QStringLiteral("headerGroupBox");
            value = QVariant::fromValue(BoolString(true, valueText(old)));
        } else if (N == ProductCpp) {
            target = QStringLiteral("cppHeaderNameLineEdit");
            value = old.value<BoolString>().second;
        } else {
            return drop;
        }
        break;
    case 7:
        if (N != ProductC && N != ProductCpp) return drop;
        if (setting->command() != QLatin1String("-shippable")) return drop;
        target = QLatin1String(roleName(7, N));
        {
            // The combo settings take their choice by the start of the item's option.
            ComboOptionalTextCmd choice;
            choice.command = QStringLiteral("-shippable");
            choice.checked = valueBool(old);
            value = QVariant::fromValue(choice);
        }
        break;
    case 8:
        if (N != ProductC && N != ProductCpp) return drop;
        target = QLatin1String(roleName(8, N));
        break;
    case 9:
        if (N == ProductNone) return drop;
        target = QLatin1String(roleName(9, N));
        break;
    case 11:
        if (N == ProductC) {
            if (O == ProductCpp) return keep;
            target = QStringLiteral("noDebugCheckBox");
        } else if (N == ProductCpp) {
            if (O == ProductC) return keep;
            target = QStringLiteral("noDebugCheckBox");
        } else if (N == ProductJava) {
            target = QStringLiteral("jNoDebugCheckBox");
        } else {
            return drop;
        }
        break;
    case 12:
        if (N == ProductNone) {
            if (O == ProductJava || O == ProductCsharp) return keep;
            target = QStringLiteral("-noConstraints");
        } else if (N == ProductC || N == ProductCpp) {
            if (O == (N == ProductC ? ProductCpp : ProductC)) return keep;
            target = QStringLiteral("-noConstraint");
        } else if (N == ProductJava) {
            if (O == ProductNone || O == ProductCsharp) return keep;
            target = QStringLiteral("-noConstraints");
        } else {
            if (O == ProductNone || O == ProductJava) return keep;
            target = QStringLiteral("-noConstraints");
        }
        break;
    case 13:
        if (N == ProductNone) {
            target = QStringLiteral("-noRelaySafe");
            value = !setting->isChecked();
        } else if (N == ProductCsharp) {
            return drop;
        } else {
            if (O != ProductNone) return keep;
            target = QStringLiteral("-relaySafe");
            value = !setting->isChecked();
        }
        break;
    case 15:
        if (N == ProductNone) return drop;
        if (N == ProductC || N == ProductCpp) {
            if (O != ProductJava) return keep;
            target = QStringLiteral("typeNamePrefixCheckBox");
        } else {
            target = QLatin1String(roleName(15, N));
        }
        break;
    case 16:
        if (N == ProductC) target = QStringLiteral("useXmlNamesCheckBox");
        else if (N == ProductCsharp) target = QStringLiteral("csUseXmlNamesCheckBox");
        else return drop;
        break;
    case 17:
        if (N != ProductJava || !setting->isChecked()) return drop;
        target = QStringLiteral("jCMLeanRadioButton");
        value = true;
        break;
    default:
        return drop;
    }
    appendClone(converted, dialog, target, value);
    return true;
}

void Asn1Project::setProductType(ProductType newType, ProjectSettingsDialog& dialog) {
    const ProductType O = productType_;
    const ProductType N = newType;
    if (N == O) return;

    // 1. The old lists leave the project.
    SettingsList oldSettings = settings_;
    SettingsList oldCompiler = compilerSettings_;
    settings_.clear();
    compilerSettings_.clear();
    externalDocuments_.clear();
    sampleCodeSettings_.clear(true);
    sampleCodeGenerated_ = false;
    exportOnlyChange_ = false;

    // 2. The choices the user made, which the new defaults must not override.
    auto checkedAmong = [](const SettingsList& list, const QStringList& names) {
        for (Setting* setting : list)
            if (setting->isChecked() && names.contains(setting->name())) return true;
        return false;
    };
    bool flavourChoice = false, valueRefChoice = false, autoEncDecChoice = false;
    if (O != ProductNone) {
        flavourChoice = checkedAmong(oldCompiler, {"toedRadioButton", "cppToedRadioButton", "cppLeanSoedRadioButton"});
        valueRefChoice = checkedAmong(oldCompiler, {"valuerefCheckBox", "jNoValueRefCheckBox", "csNoValueRefCheckBox"});
        autoEncDecChoice = checkedAmong(oldCompiler, {"compilerAutoEncDecCheckBox", "compilerNoAutoEncDecCheckBox"});
    }
    const bool constraintChoice = checkedAmong(oldSettings, {"-constraints", "-noConstraint", "-noConstraints"});
    const bool relaySafeOff = checkedAmong(oldSettings, {"-noRelaySafe"});
    const bool ruleChosen =
        checkedAmong(oldSettings, {"-ber", "-der", "-per", "-uper", "-cer", "-xer", "-cxer", "-exer"});

    // 3. The embedded compiler's settings.
    for (int i = 0; i < oldSettings.size();) {
        Setting* setting = oldSettings.at(i);
        if (O == ProductNone && setting->id() == 19) {
            appendClone(settings_, dialog, QStringLiteral("moreSRNLOptionsLineEdit"), setting->value());
        } else if (N == ProductNone && setting->name() == QLatin1String("moreSRNLOptionsLineEdit")) {
            if (Setting* extra = dialog.findSettingById(19)) {
                if (Setting* made = extra->clone(setting->value())) settings_.append(made);
            }
        } else if (dialog.isCommandApplicable(setting, N)) {
            settings_.append(oldSettings.takeAt(i));
            continue;
        }
        ++i;
    }
    // 4. The tool chain's settings, between two tool chains.
    if (O != ProductNone && N != ProductNone) {
        for (int i = 0; i < oldCompiler.size();) {
            // A partner the conversion takes out lies after this one: the index stays valid.
            if (convertSetting(oldCompiler, i, N, compilerSettings_, dialog)) {
                ++i;
                continue;
            }
            if (dialog.isSettingApplicable(oldCompiler.at(i), N)) {
                compilerSettings_.append(oldCompiler.takeAt(i));
                continue;
            }
            ++i;
        }
    }
    // 5. What is left of the environment's settings.
    for (int i = 0; i < oldSettings.size();) {
        if (convertSetting(oldSettings, i, N, settings_, dialog)) {
            ++i;
            continue;
        }
        if (dialog.isCommandApplicable(oldSettings.at(i), N)) {
            settings_.append(oldSettings.takeAt(i));
            continue;
        }
        ++i;
    }

    // 6. Defaults that keep the project's behaviour where the two products differ.
    const bool toC = N == ProductC || N == ProductCpp;
    const bool fromC = O == ProductC || O == ProductCpp;
    if (!constraintChoice) {
        if (toC && !fromC)
            appendClone(settings_, dialog, QStringLiteral("-constraints"), true);
        else if (flavourChoice && !toC)
            appendClone(settings_, dialog, QStringLiteral("-noConstraints"), true);
    }
    if (O == ProductNone && !relaySafeOff) appendClone(settings_, dialog, QStringLiteral("-relaySafe"), true);
    if (!valueRefChoice) {
        if ((O == ProductJava || O == ProductCsharp) && N == ProductC)
            appendClone(compilerSettings_, dialog, QStringLiteral("valuerefCheckBox"), true);
        else if (O == ProductC && N == ProductJava)
            appendClone(compilerSettings_, dialog, QStringLiteral("jNoValueRefCheckBox"), true);
        else if (O == ProductC && N == ProductCsharp)
            appendClone(compilerSettings_, dialog, QStringLiteral("csNoValueRefCheckBox"), true);
    }
    if (!ruleChosen) {
        if (N == ProductNone) {
            appendClone(settings_, dialog, QStringLiteral("-ber"), true);
        } else if (O == ProductNone) {
            for (const char* rule : {"-ber", "-der", "-per", "-uper", "-cer", "-xer", "-cxer", "-exer"}) {
                if (N == ProductCsharp && QLatin1String(rule) == QLatin1String("-cer")) continue;
                appendClone(settings_, dialog, QLatin1String(rule), true);
            }
        }
    }
    if (!autoEncDecChoice) {
        if (toC && (O == ProductJava || O == ProductCsharp || O == ProductNone))
            appendClone(compilerSettings_, dialog, QStringLiteral("compilerAutoEncDecCheckBox"), true);
        else if ((N == ProductJava || N == ProductCsharp) && fromC)
            appendClone(compilerSettings_, dialog, QStringLiteral("compilerNoAutoEncDecCheckBox"), true);
    }

    // 7. What was neither moved nor converted goes.
    qDeleteAll(oldSettings);
    qDeleteAll(oldCompiler);

    // 8. The new product's defaults the project does not have yet and the old product lacked.
    SettingsList defaults;
    SettingsList compilerDefaults;
    dialog.adjustSettingsToProduct(defaults, compilerDefaults, N);
    auto alreadyHeld = [&](Setting* setting) {
        if (findSetting(setting->name()) != nullptr) return true;
        QStringList alternatives;
        if (dialog.getAlternativeSettings(setting, &alternatives))
            for (const QString& name : alternatives)
                if (findSetting(name) != nullptr) return true;
        return false;
    };
    for (Setting* setting : defaults) {
        if (alreadyHeld(setting) || dialog.isCommandApplicable(setting, O)) {
            delete setting;
            continue;
        }
        settings_.append(setting);
    }
    for (Setting* setting : compilerDefaults) {
        if (alreadyHeld(setting) || dialog.isSettingApplicable(setting, O)) {
            delete setting;
            continue;
        }
        compilerSettings_.append(setting);
    }

    // 9. The generated files belong to the old tool chain.
    removeAllGeneratedFiles(tr("Loading..."));
    // 10. A project without a tool chain has no user files.
    if (N == ProductNone) {
        const DocumentList files = userFiles_;
        for (Document* document : files)
            if (removeProjectItem(document, true)) delete document;
    }
    // 11-12. The new type and its versions.
    productType_ = N;
    sampleCodeGenerated_ = false;
    sampleCodeSettings_.clear(false);
    if (N != ProductNone) {
        const QString version = defaultProductVersion(N);
        compilerVersionInitial_ = CompilerVersion{false, version};
        compilerVersionLastUsed_ = CompilerVersion{false, version};
        compilerVersionLastComp_ = CompilerVersion{false, QString()};
        modified_ = true;
        const bool recompileNeeded = isRecompileNeeded(false);
        compilerSettingsChangeTime_ = QDateTime::currentDateTime();
        if (!recompileNeeded) emit generatedFilesStatusChanged(this);
        exportOnlyChange_ = false;
    }
}

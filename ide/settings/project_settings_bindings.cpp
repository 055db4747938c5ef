// The factories of the Project Settings dialog and the one place that calls them: every option
// widget of the form bound, in a fixed order, to a Setting and a Signaler. The order decides
// the default button of each radio group and the order of the dialog's lists.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "ide/settings/project_settings_dialog.h"
#include "ide/settings/signaler.h"

namespace {

QString disabledCommandOf(const QWidget* widget) {
    const QVariant value = widget->property("DisabledCommand");
    return value.isValid() && value.canConvert<QString>() ? value.toString() : QString();
}

}  // namespace

// The form's widgets by name; a name the form lacks is a fault of the program, not of input.
struct SettingsBinder {
    ProjectSettingsDialog& d;

    template <class T> T* get(const char* name) const {
        T* widget = d.widget<T>(QLatin1String(name));
        if (widget == nullptr) {
            qFatal("The settings form has no %s named %s", T::staticMetaObject.className(), name);
        }
        return widget;
    }
    QCheckBox* box(const char* name) const { return get<QCheckBox>(name); }
    QRadioButton* radio(const char* name) const { return get<QRadioButton>(name); }
    QGroupBox* group(const char* name) const { return get<QGroupBox>(name); }
    QLineEdit* line(const char* name) const { return get<QLineEdit>(name); }
    QToolButton* tool(const char* name) const { return get<QToolButton>(name); }
    QTextEdit* summary(const char* name) const { return get<QTextEdit>(name); }
    QSpinBox* spin(const char* name) const { return get<QSpinBox>(name); }
    QPlainTextEdit* plain(const char* name) const { return get<QPlainTextEdit>(name); }
    QComboBox* combo(const char* name) const { return get<QComboBox>(name); }

    void bind();
};

void ProjectSettingsDialog::bindForm() { SettingsBinder{*this}.bind(); }

void SettingsBinder::bind() {
    // 1-9: syntax, conformance and messages of the embedded compiler.
    d.addCheckSetting(box("syntaxOnlyCheckBox"), 12, false);
    d.addOptionalCheckSetting(box("pedanticCheckBox"), box("syntaxOnlyCheckBox"), 25, false);
    d.addDualGroupSetting(group("noRelaxedModeGroupBox"), 25);
    for (const char* name : {"ignoreIncompleteCheckBox", "ignoreRedefinedCheckBox", "allowMixedCaseBuiltinNamesCheckBox",
                             "allowUnderscoresCheckBox", "allowBadValuesCheckBox"}) {
        d.addOptionalGroupCheckSetting(box(name), group("noRelaxedModeGroupBox"), 25, false);
    }
    d.addCheckSetting(box("assignmentsCheckBox"), 25, false);
    d.addCheckSetting(box("allowUniversalTagsCheckBox"), 25, false);
    for (const auto& names : {std::initializer_list<const char*>{"warningAutoRadioButton", "warningRadioButton",
                                                                  "noWarningRadioButton"},
                              std::initializer_list<const char*>{"informatoryAutoRadioButton",
                                                                  "informatoryRadioButton",
                                                                  "noInformatoryRadioButton"}}) {
        RadioSignaler* groupSignaler = nullptr;
        for (const char* name : names) {
            groupSignaler = d.addRadioSetting(radio(name), groupSignaler);
        }
    }
    for (const char* name : {"ignoreSuppressCheckBox", "verboseCheckBox", "designerWarnCheckBox", "commandLineCheckBox"}) {
        d.addCheckSetting(box(name), 25, false);
    }
    d.addCheckSetting(box("rootCheckBox"), 25, true);
    for (const char* name : {"noUniquePduCheckBox", "ignoreNoPduForDeferredCheckBox", "noPdusForInfoObjectsCheckBox",
                             "ignoreNoPduForContainedCheckBox", "noPdusForContainedCheckBox", "norelaySafeCheckBox"}) {
        d.addCheckSetting(box(name), 25, false);
    }
    d.addDualCheckSetting(box("relaySafeCheckBox"), false);
    for (const char* name : {"noconstrCompilerCheckBox", "restrictedConstrCheckBox", "allowSerialFROMCheckBox",
                             "allowBadExtensionsCheckBox"}) {
        d.addCheckSetting(box(name), 25, false);
    }

    // 10-11: the encoding-rules menu, then the rule boxes in the environment's rule order.
    auto* menu = new QMenu(&d);
    d.m_clearAllAction = menu->addAction(QStringLiteral("Clear all"));
    d.m_selectAllAction = menu->addAction(QStringLiteral("Select all"));
    tool("encRulesToolButton")->setMenu(menu);
    const char* rules[] = {"berCheckBox", "derCheckBox",  "perCheckBox", "uperCheckBox", "cerCheckBox",
                           "oerCheckBox", "coerCheckBox", "xerCheckBox", "cxerCheckBox", "exerCheckBox"};
    for (int id = 0; id < 10; ++id) {
        d.addCheckSetting(box(rules[id]), id, true);
    }

    // 12-15: message numbers, more options and the additional options.
    d.addLineSetting(box("suppressMsgNumCheckBox"), line("suppressMsgNumLineEdit"));
    d.addLineSetting(box("ignoreErrNumCheckBox"), line("ignoreErrNumLineEdit"));
    d.addMoreOptionsSetting(line("moreSRNLOptionsLineEdit"));
    const QRegExp numbers(QStringLiteral("((\\d{1,4})(\\s))*"), Qt::CaseSensitive, QRegExp::RegExp);
    line("suppressMsgNumLineEdit")->setValidator(new QRegExpValidator(numbers, &d));
    line("ignoreErrNumLineEdit")->setValidator(new QRegExpValidator(numbers, &d));
    d.addAdditionalOptionsSetting(plain("moreCompilerOptionsTextEdit"));

    // 16: the ASN.1 syntax.
    {
        RadioSignaler* g = nullptr;
        for (const char* name : {"syntaxAutoRadioButton", "syntax1990RadioButton", "syntax2008RadioButton"}) {
            g = d.addRadioSetting(radio(name), g);
        }
    }

    // 17-19: the encoder/decoder flags (bit numbers), the length form and the debug level.
    QTextEdit* encDec = summary("allEncDecFlagsTextEdit");
    struct Flag {
        const char* name;
        int bit;
        bool on;
    };
    for (const Flag& f : {Flag{"noconstrRuntimeCheckBox", 11, false}, Flag{"ignoreDeferDecCheckBox", 22, false}}) {
        d.addFlagSetting(1 << f.bit, 10, box(f.name), encDec, f.on);
    }
    d.addFlagSetting(1 << 5, 11, box("noautoEncDecOfContTypesCheckBox"), nullptr, false);
    for (const Flag& f :
         {Flag{"strictEncDecRulesCheckBox", 29, false}, Flag{"strictEncConstrCheckBox", 23, false},
          Flag{"noEncForDefaultCheckBox", 27, true}, Flag{"noXmlHeaderCheckBox", 26, false},
          Flag{"compactXerCheckBox", 25, false}, Flag{"addNamespacesCheckBox", 31, false},
          Flag{"relayInvalidInHexCheckBox", 28, false}, Flag{"autoEncDecCheckBox", 13, true},
          Flag{"autoEncWithoutCheckConstrCheckBox", 24, true}, Flag{"debugPduTraceCheckBox", 1, true},
          Flag{"ignoreTagMismatchCheckBox", 0, false}, Flag{"relaxedDecCheckBox", 10, false},
          Flag{"printErrDiagnosticCheckBox", 14, false}}) {
        d.addFlagSetting(int(1u << f.bit), 10, box(f.name), encDec, f.on);
    }
    {
        RadioSignaler* g = d.addLengthFormSetting(0, radio("useDefIndefDirRadioButton"), nullptr);
        d.addLengthFormSetting(1 << 4, radio("definiteRadioButton"), g);
        d.addLengthFormSetting(1 << 5, radio("indefiniteRadioButton"), g);
    }
    {
        RadioSignaler* g = d.addDebugLevelSetting(0, radio("debugLevelRadioButton_0"), nullptr);
        d.addDebugLevelSetting(64, radio("debugLevelRadioButton_1"), g);
        d.addDebugLevelSetting(100, radio("debugLevelRadioButton_2"), g);
        d.addDebugLevelSetting(252, radio("debugLevelRadioButton_3"), g);
        d.addDebugLevelSetting(255, radio("debugLevelRadioButton_4"), g);
    }

    // 20: the encoding-details tracer flags, each reset by "Reset to defaults".
    QTextEdit* per = summary("allPerAnalyzerFlagsTextEdit");
    QPushButton* resetDefaults = get<QPushButton>("resetDefaultsPushButton");
    for (const Flag& f :
         {Flag{"printTypeCheckBox", 9, true}, Flag{"printNoBracesCheckBox", 3, false},
          Flag{"printFieldAbsRefCheckBox", 4, false}, Flag{"printFieldLenOffsetCheckBox", 5, true},
          Flag{"printCommentsCheckBox", 10, true}, Flag{"printNestingLevelCheckBox", 6, false},
          Flag{"printExtraLinesForValuesCheckBox", 2, false}, Flag{"printOnlyAsn1ValueCheckBox", 0, false},
          Flag{"printHexFullBytesCheckBox", 1, true}, Flag{"printXmlHeaderCheckBox", 13, false},
          Flag{"noTracingForNonPerContainedCheckBox", 16, false}, Flag{"printXPERCheckBox", -1, false}}) {
        CheckedSignaler* s = d.addFlagSetting(f.bit < 0 ? 0 : 1 << f.bit, 14, box(f.name), per, f.on);
        QObject::connect(resetDefaults, &QPushButton::clicked, s, &Signaler::onResetToDefault);
    }

    // 21-22: the TLV printer flags and its form. The run-time reads form 1 as the syntax form
    // and 2 as the decomposed form, so the buttons carry those values.
    QTextEdit* tlv = summary("allTlvPrinterFlagsTextEdit");
    for (const Flag& f : {Flag{"noShortCheckBox", 3, false}, Flag{"printNoClarifCheckBox", 4, false},
                          Flag{"printNoTitlesCheckBox", 5, false}, Flag{"noAutoDetectCdrHeaders", 6, false}}) {
        d.addFlagSetting(1 << f.bit, 15, box(f.name), tlv, f.on);
    }
    {
        RadioSignaler* g = d.addTlvPrinterRadioSetting(0, radio("hexTlvRadioButton"), nullptr);
        d.addTlvPrinterRadioSetting(1, radio("syntaxTlvRadioButton"), g);
        d.addTlvPrinterRadioSetting(2, radio("decompTlvRadioButton"), g);
    }

    // 23-26: files, asn1chop, working directory and the cross-compilation defaults.
    d.addFileSetting(16, box("errFileCheckBox"), line("errFileLineEdit"), tool("errFileToolButton"),
                     summary("allCompilerOptionsTextEdit"), summary("allLangCompilerOptionsTextEdit"));
    d.addFileSetting(17, box("traceFileCheckBox"), line("traceFileLineEdit"), tool("traceFileToolButton"), nullptr,
                     nullptr);
    d.addSpinFlagSetting(spin("asn1chopSpinBox"), 24, 35);
    d.addWorkingDirectorySetting(line("workDirLineEdit"), tool("browseToolButton"));
    d.m_cRad1avivSignaler =
        d.addPlatformsSetting(22, group("cCrossCompileGroupBox"), combo("cPlatformsComboBox"), line("cRad1avivLineEdit"),
                              tool("cRad1avivToolButton"), ProjectSettingsDialog::tr("rad1avivC"));
    d.m_cppRad1avivSignaler = d.addPlatformsSetting(23, group("cppCrossCompileGroupBox"), combo("cppPlatformsComboBox"),
                                                    line("cppRad1avivLineEdit"), tool("cppRad1avivToolButton"),
                                                    ProjectSettingsDialog::tr("rad1avivCPP"));

    // 27: the page shown at the next opening.
    d.m_currentPageItem = d.settingsTreeWidget->topLevelItem(0);

    // 28-31: the tool chains' check boxes.
    for (const char* name : {"compilerAutoEncDecCheckBox", "compilerNoAutoEncDecCheckBox", "userConstrCheckBox"}) {
        d.addLangCheckSetting(box(name), false, 25, false);
    }
    d.addLangPathAndPrefixSetting(line("outputDirLineEdit"), line("prefixLineEdit"), tool("outputBrowseToolButton"));
    d.addLangPathAndPrefixSetting(line("cppOutputDirLineEdit"), line("cppPrefixLineEdit"),
                                  tool("cppOutputBrowseToolButton"));
    for (const char* name :
         {"jNoValueRefCheckBox", "jSplitValuesCheckBox", "jIaapiCheckBox", "jTestCheckBox", "csUseXmlNamesCheckBox",
          "csPartialClassesCheckBox", "csNamesForVBCheckBox", "csTestCheckBox", "csSingleFileCheckBox",
          "csJsonCheckBox", "csSingleNsCheckBox", "csNoValueRefCheckBox", "csNoSerAttributesCheckBox",
          "csGenSchemaInfoCheckBox", "xslCheckBox", "dtdCheckBox", "useXmlNamesCheckBox", "shortenCheckBox",
          "noSortCheckBox", "charIntCheckBox", "noDefinesCheckBox", "extendOpenTypesCheckBox",
          "disableSharingCheckBox", "valuerefCheckBox", "noStaticCheckBox", "exportDllDataCheckBox",
          "exportDllApiCheckBox", "testCheckBox", "cppTestCheckBox", "cppGenericOpenTypesCheckBox", "noDebugCheckBox",
          "csNoDebugCheckBox", "minimizeCheckBox", "compressCheckBox", "relaxPerToedIntCheckBox",
          "jParamTypeSuperCheckBox", "jIndexInfoObjCheckBox", "csSortSetOfCheckBox", "csIndefiniteLengthCheckBox",
          "csNoTrailingZeroBitsCheckBox", "csPreEncodeCheckBox", "csPostDecodeCheckBox",
          "csNoIgnorePaddingBitValueCheckBox", "csIgnorePaddingBitsCheckBox"}) {
        // The C# "-noDebug" box is bound as the C and C++ one, so that C# projects keep it.
        d.addLangCheckSetting(box(name), false, 25, false);
    }
    d.addLangCheckSetting(box("disablSRNLMessagesCheckBox"), true, 21, true);

    // 32-34: helper names and the options that depend on another widget.
    d.addLangGroupSetting(group("helperNamesGroupBox"), 25, false);
    d.addLangOptionalGroupCheckSetting(box("helperDefineNamesCheckBox"), group("helperNamesGroupBox"), 25, false);
    d.addLangOptionalGroupCheckSetting(box("helperEnumNamesCheckBox"), group("helperNamesGroupBox"), 25, false);
    d.addLangOptionalGroupCheckSetting(box("hdebugCheckBox"), group("helperApiGroupBox"), 25, false);
    d.addLangOptionalCheckSetting(box("jJsonCheckBox"), radio("jToedRadioButton"), nullptr, 25, false);

    // 35-39: names, prefixes, lists, numbers and text edits.
    for (const auto& pair : {std::make_pair("jPrefixCheckBox", "jPrefixLineEdit"),
                             std::make_pair("csTypeNamePrefixCheckBox", "csTypeNamePrefixLineEdit"),
                             std::make_pair("typeNamePrefixCheckBox", "typeNamePrefixLineEdit"),
                             std::make_pair("cppNamespaceCheckBox", "cppNamespaceLineEdit"),
                             std::make_pair("externCheckBox", "externLineEdit"),
                             std::make_pair("cppExternCheckBox", "cppExternLineEdit"),
                             std::make_pair("csLineSeparatorCheckBox", "csLineSeparatorLineEdit"),
                             std::make_pair("csSignAssemblyCheckBox", "csSignAssemblyLineEdit")}) {
        d.addLangLineSetting(box(pair.first), line(pair.second), false, false);
    }
    d.addLangDoubleLineSetting(box("csNamespaceCheckBox"), box("csOldNamespaceCheckBox"), line("csNamespaceLineEdit"),
                               line("csOldNamespaceLineEdit"), false, false);
    d.addLangListSetting(box("versionCheckBox"), get<QListWidget>("versionListWidget"));
    for (const auto& pair : {std::make_pair("jLimitConsCheckBox", "jLimitConsSpinBox"),
                             std::make_pair("jSplitTypeInfoCheckBox", "jSplitTypeInfoSpinBox"),
                             std::make_pair("jLimitMethodSizeCheckBox", "jLimitMethodSizeSpinBox"),
                             std::make_pair("cppMaxClassesCheckBox", "cppMaxClassesSpinBox"),
                             std::make_pair("cppInlineCheckBox", "cppInlineSpinBox"),
                             std::make_pair("csIndentCheckBox", "csIndentSpinBox"),
                             std::make_pair("csDebugCheckBox", "csDebugSpinBox"),
                             std::make_pair("cppGenerateContextBasedNamesCheckBox",
                                            "cppGenerateContextBasedNamesSpinBox")}) {
        d.addLangSpinSetting(box(pair.first), spin(pair.second), nullptr, false);
    }
    for (const auto& edit : {std::make_pair("reservedTextEdit", 1), std::make_pair("moreTextEdit", 2),
                             std::make_pair("jReservedTextEdit", 1), std::make_pair("csReservedTextEdit", 1),
                             std::make_pair("csAsn1ModNamespaceTextBrowser", 3),
                             std::make_pair("csExtraFileTextBrowser", 4),
                             std::make_pair("csSmartPrinterTextBrowser", 5)}) {
        d.addLangTextEditSetting(plain(edit.first), edit.second);
    }

    // 40-47: the C header and control-table files.
    d.addLangCheckSetting(box("outputCppCheckBox"), false, 25, false);
    d.addLangTextSetting(line("jOutputLineEdit"), 0);
    d.addLangOptionalGroupCheckSetting(box("dualHeaderCheckBox"), group("headerGroupBox"), 25, false);
    d.addLangLineSetting(group("headerGroupBox"), line("headerNameLineEdit"), false, true);
    d.addLangComboSetting(group("headerGroupBox"), combo("headerFileTypeComboBox"), get<QLabel>("splitPreservLabel"),
                          line("splitPreservLineEdit"));
    {
        RadioOptionalTextSignaler* g = d.addLangOptionalTextRadioSetting(
            radio("toedRadioButton"), nullptr, group("ctlGroupBox"), line("ctlNameLineEdit"), 0);
        d.addLangOptionalTextRadioSetting(radio("soedRadioButton"), g, group("ctlGroupBox"), line("ctlNameLineEdit"),
                                          0);
        d.addLangOptionalCheckSetting(box("toedLedCheckBox"), radio("toedRadioButton"), group("ctlGroupBox"), 25,
                                      false);
        d.addLangOptionalTextRadioSetting(radio("ledRadioButton"), g, group("ctlGroupBox"), line("ctlNameLineEdit"),
                                          0);
    }

    // 48-52: the C++ header and control table, the Java run-time.
    d.addLangTextSetting(line("cppHeaderNameLineEdit"), 0);
    d.addLangComboSetting(nullptr, combo("cppHeaderFileTypeComboBox"), nullptr, nullptr);
    d.addLangTextSetting(line("cppCtlNameLineEdit"), 0);
    {
        RadioSignaler* g = d.addLangFirstRadioSetting(radio("cppToedRadioButton"));
        d.addLangRadioSetting(radio("cppLeanSoedRadioButton"), g, false);
        d.addLangRadioSetting(radio("cppSoedRadioButton"), g, false);
    }
    {
        RadioSignaler* g = d.addLangRadioSetting(radio("jSoedRadioButton"), nullptr, true);
        d.addLangRadioSetting(radio("jToedRadioButton"), g, false);
    }

    // 53-58: listings, directories, names, the output prefix and comments.
    group("asn1ListGroupBox")->setChecked(false);
    {
        RadioOptionalTextSignaler* g = d.addLangOptionalTextRadioSetting(
            radio("modListRadioButton"), nullptr, group("asn1ListGroupBox"), line("asn1ListLineEdit"), 0);
        d.addLangOptionalTextRadioSetting(radio("combListRadioButton"), g, group("asn1ListGroupBox"),
                                          line("asn1ListLineEdit"), 0);
    }
    d.addLangLineSetting(box("genDirCheckBox"), line("asn1DirLineEdit"), true, false);
    d.addLangCheckSetting(box("keepNamesCheckBox"), false, 25, false);
    d.addLangTextSetting(line("csPrefixLineEdit"), 0);
    {
        RadioOptionalSignaler* g = d.addLangOptionalRadioSetting(radio("commentsNativeRadioButton"), nullptr,
                                                                 group("commentsGroupBox"), true);
        d.addLangOptionalRadioSetting(radio("cCommentsRadioButton"), g, group("commentsGroupBox"), false);
    }

    // 59: the embedded compiler's constraint mode.
    {
        RadioSignaler* g = nullptr;
        for (const char* name :
             {"constrModeDefaultRadioButton", "constrModeEnabledRadioButton", "constrModeDisabledRadioButton"}) {
            g = d.addRadioSetting(radio(name), g);
        }
    }

    // 60-62: helper API, encode/decode only and partial decoding.
    {
        RadioOptionalSignaler* g = d.addLangOptionalRadioSetting(radio("helperApiRadioButton"), nullptr,
                                                                 group("helperApiGroupBox"), false);
        d.addLangOptionalRadioSetting(radio("helperListApiRadioButton"), g, group("helperApiGroupBox"), false);
        d.addLangOptionalRadioSetting(radio("helperMacrosRadioButton"), g, group("helperApiGroupBox"), false);
        QObject::connect(group("helperNamesGroupBox"), &QGroupBox::toggled, g, &RadioOptionalSignaler::onEnableDisable);
        g->m_outerGroupBox = group("helperNamesGroupBox");
    }
    {
        RadioOptionalSignaler* g = d.addLangOptionalRadioSetting(radio("encOnlyRadioButton"), nullptr,
                                                                 group("encDecOnlyGroupBox"), false);
        d.addLangOptionalRadioSetting(radio("decOnlyRadioButton"), g, group("encDecOnlyGroupBox"), false);
        d.m_partialDecodeEnabler = new GroupBoxEnabler(group("partialDecodeGroupBox"), radio("decOnlyRadioButton"),
                                                       group("encDecOnlyGroupBox"), &d);
    }
    {
        RadioOptionalSignaler* g = d.addLangOptionalRadioSetting(radio("enablePartialDecodeRadioButton"), nullptr,
                                                                 group("partialDecodeGroupBox"), false);
        d.addLangOptionalRadioSetting(radio("partialDecodeOnlyRadioButton"), g, group("partialDecodeGroupBox"), false);
        g->m_ignoreWhileDisabled = true;
    }

    // 63-65: the Java code mode and debugging, the C# names.
    {
        RadioSignaler* g = d.addLangRadioSetting(radio("jCMDefaultRadioButton"), nullptr, true);
        d.addLangRadioSetting(radio("jCMLeanRadioButton"), g, false);
        d.addLangRadioSetting(radio("jCMMicroRadioButton"), g, false);
    }
    {
        RadioMixedSignaler* g = d.addLangMixedRadioSetting(radio("jDebugRadioButton"), nullptr, nullptr, true, true);
        d.addLangMixedRadioSetting(radio("jNoDebugCheckBox"), g, nullptr, true, false);
        d.addLangMixedRadioSetting(radio("jToedDebugLevel2RadioButton"), g, radio("jToedRadioButton"), false, false);
    }
    {
        RadioSignaler* g = d.addLangRadioSetting(radio("csNamesDefaultRadioButton"), nullptr, true);
        d.addLangRadioSetting(radio("csNamesSchemaCaseRadioButton"), g, false);
        d.addLangRadioSetting(radio("csNamesCamelCaseRadioButton"), g, false);
    }

    // 66-67: output paths and the remaining texts.
    d.addLangOutputPathSetting(line("jOutputDirLineEdit"), tool("jOutputBrowseToolButton"));
    d.addLangOutputPathSetting(line("csOutputPathLineEdit"), tool("csOutputBrowseToolButton"));
    for (const auto& edit : {std::make_pair("csNoModuleLineEdit", 6), std::make_pair("csTestForTypeLineEdit", 6),
                             std::make_pair("csJavaLineEdit", 7), std::make_pair("csCommentLineEdit", 0),
                             std::make_pair("moreLangCompilerOptionsLineEdit", 2)}) {
        d.addLangTextSetting(line(edit.first), edit.second);
    }
}

// ---------------------------------------------------------------------------------------------
// The factories

RadioSignaler* ProjectSettingsDialog::bindRadioButton(Setting* setting, QAbstractButton* button, QTextEdit* summary,
                                                      QTextEdit* secondSummary, RadioSignaler* group) {
    const bool first = group == nullptr;
    RadioSignaler* signaler = first ? new RadioSignaler(summary, secondSummary) : group;
    signaler->addButton(this, setting, button, first);
    enter(m_settings, setting, signaler);
    return signaler;
}

RadioSignaler* ProjectSettingsDialog::bindLangRadioButton(Setting* setting, QAbstractButton* button,
                                                          QTextEdit* summary, RadioSignaler* group) {
    const bool first = group == nullptr;
    RadioSignaler* signaler = first ? new RadioSignaler(summary, nullptr) : group;
    signaler->addButton(this, setting, button, first);
    enter(m_compSettings, setting, signaler);
    return signaler;
}

#define A w<QTextEdit>("allCompilerOptionsTextEdit")
#define L w<QTextEdit>("allLangCompilerOptionsTextEdit")

CheckedComboBoxSignaler* ProjectSettingsDialog::addPlatformsSetting(int id, QGroupBox* crossCompileBox,
                                                                    QComboBox* platforms, QLineEdit* file,
                                                                    QToolButton* browse, const QString& name) {
    auto* s = new CheckedLineSelectSetting(name, id, false, QString());
    auto* signaler = new CheckedComboBoxSignaler(this, s, crossCompileBox, platforms, file, browse);
    enter(m_settings, s, signaler);
    return signaler;
}

void ProjectSettingsDialog::addCheckSetting(QCheckBox* box, int id, bool checkedDefault) {
    auto* s = new CheckedSetting(optionTextOf(box), id, checkedDefault, false, 0);
    auto* signaler = new CheckedSignaler(this, s, box, A, L, checkedDefault, false);
    if (id >= 0 && id <= 9) {
        connect(w<QToolButton>("encRulesToolButton"), &QToolButton::triggered, signaler,
                &CheckedSignaler::resetEncRules);
        m_encRuleBoxes << box;
        connect(box, &QCheckBox::stateChanged, this, &ProjectSettingsDialog::updateEncRulesMenu);
    }
    enter(m_settings, s, signaler);
}

void ProjectSettingsDialog::addDualCheckSetting(QCheckBox* box, bool checkedDefault) {
    auto* s = new CheckedDualSetting(optionTextOf(box), checkedDefault);
    auto* signaler = new CheckedSignaler(this, s, box, A, L, checkedDefault, false);
    addDefaultSetting(s, s->value());
    enter(m_settings, s, signaler);
}

void ProjectSettingsDialog::addDualGroupSetting(QGroupBox* box, int checkedDefault) {
    auto* s = new CheckedDualSetting(optionTextOf(box), checkedDefault != 0);
    auto* signaler = new CheckedGroupSignaler(this, s, box, A, L, false, false);
    addDefaultSetting(s, false);
    enter(m_settings, s, signaler);
}

void ProjectSettingsDialog::addOptionalCheckSetting(QCheckBox* box, QCheckBox* parent, int id, bool checkedDefault) {
    const QString option = optionTextOf(box);
    auto* s = new CheckedLangOptionalSetting(option, option, QString(), id, checkedDefault, parent->isChecked(), 0);
    auto* signaler = new CheckedOptionalSignaler(this, s, box, parent, nullptr, A, L, checkedDefault, false);
    enter(m_settings, s, signaler);
}

void ProjectSettingsDialog::addOptionalGroupCheckSetting(QCheckBox* box, QGroupBox* parent, int id,
                                                         bool checkedDefault) {
    const QString option = optionTextOf(box);
    auto* s = new CheckedLangOptionalSetting(option, option, QString(), id, checkedDefault, parent->isChecked(), 0);
    auto* signaler = new CheckedOptionalSignalerGroup(this, s, box, parent, A, L, checkedDefault, false);
    enter(m_settings, s, signaler);
}

RadioSignaler* ProjectSettingsDialog::addRadioSetting(QRadioButton* button, RadioSignaler* group) {
    const bool first = group == nullptr;
    auto* s = new CheckedSetting(first ? button->objectName() : optionTextOf(button), 25, first, first, 0);
    return bindRadioButton(s, button, A, L, group);
}

void ProjectSettingsDialog::addAdditionalOptionsSetting(QPlainTextEdit* edit) {
    auto* s = new TextEditSetting(tr("Additional Options"), QString());
    enter(m_settings, s, new TextEditSignaler(this, s, edit, A, L));
}

RadioSignaler* ProjectSettingsDialog::addDebugLevelSetting(int value, QRadioButton* button, RadioSignaler* group) {
    auto* s = new FlagSetting(optionTextOf(button), value, 13, value == 0);
    return bindRadioButton(s, button, w<QTextEdit>("allDebugFlagsTextEdit"), nullptr, group);
}

void ProjectSettingsDialog::addWorkingDirectorySetting(QLineEdit* edit, QToolButton* browse) {
    auto* s = new LineSelectSetting(tr("Working Directory"), QString(), QString(), 18);
    enter(m_settings, s, new LineSelectSignaler(this, s, edit, browse, nullptr));
}

RadioSignaler* ProjectSettingsDialog::addLengthFormSetting(int value, QRadioButton* button, RadioSignaler* group) {
    auto* s = new FlagSetting(optionTextOf(button), value, 10, group == nullptr);
    return bindRadioButton(s, button, w<QTextEdit>("allEncDecFlagsTextEdit"), nullptr, group);
}

CheckedSignaler* ProjectSettingsDialog::addFlagSetting(int value, int id, QCheckBox* box, QTextEdit* summary,
                                                       bool checkedDefault) {
    auto* s = new FlagSetting(optionTextOf(box), value, id, checkedDefault);
    auto* signaler = new CheckedSignaler(this, s, box, summary, nullptr, checkedDefault, false);
    enter(m_settings, s, signaler);
    return signaler;
}

void ProjectSettingsDialog::addLangDoubleLineSetting(QCheckBox* first, QCheckBox* second, QLineEdit* firstEdit,
                                                     QLineEdit* secondEdit, bool commandWithoutText,
                                                     bool checkedDefault) {
    const QString disabled = disabledCommandOf(first);
    auto* s = new CheckedLangLineSetting(first->objectName(), optionTextOf(first), disabled, checkedDefault, QString(),
                                         false, commandWithoutText);
    auto* signaler = new Checked2LineSignaler(this, s, first, firstEdit, second, secondEdit, L, nullptr);
    if (!disabled.isEmpty() || checkedDefault) {
        addDefaultCompilerSetting(s);
    }
    firstEdit->setEnabled(false);
    secondEdit->setEnabled(false);
    enter(m_compSettings, s, signaler);
}

void ProjectSettingsDialog::addLangCheckSetting(QCheckBox* box, bool noOption, int id, bool checkedDefault) {
    auto* s = new CheckedLangSetting(box->objectName(), noOption ? QString() : optionTextOf(box), QString(), id,
                                     checkedDefault, false, 0);
    enter(m_compSettings, s, new CheckedSignaler(this, s, box, nullptr, L, checkedDefault, true));
}

void ProjectSettingsDialog::addLangComboSetting(QGroupBox* groupBox, QComboBox* combo, QLabel* label,
                                                QLineEdit* edit) {
    QList<bool> needsText;
    auto* s = new CheckedLangComboBoxTextSetting(combo->objectName(), optionTextOf(combo), groupBox == nullptr, 0,
                                                 QString(), &needsText);
    auto* signaler = new CheckedLangComboBoxTextSignaler(this, s, needsText, groupBox, combo, label, edit, L, nullptr);
    combo->setEnabled(groupBox == nullptr);
    enter(m_compSettings, s, signaler);
}

RadioSignaler* ProjectSettingsDialog::addLangRadioSetting(QRadioButton* button, RadioSignaler* group, bool silent) {
    auto* s = new CheckedLangSetting(button->objectName(), optionTextOf(button), QString(), 25, group == nullptr,
                                     silent, 0);
    return bindLangRadioButton(s, button, L, group);
}

void ProjectSettingsDialog::addLangOutputPathSetting(QLineEdit* edit, QToolButton* browse) {
    auto* s = new LineSelectSetting(edit->objectName(), QString(), optionTextOf(edit), 20);
    enter(m_compSettings, s, new LineSelectSignaler(this, s, edit, browse, L));
}

void ProjectSettingsDialog::addLangGroupSetting(QGroupBox* box, int id, bool checkedDefault) {
    auto* s = new CheckedLangSetting(box->objectName(), optionTextOf(box), disabledCommandOf(box), id, checkedDefault,
                                     false, 0);
    enter(m_compSettings, s, new CheckedGroupSignaler(this, s, box, L, nullptr, checkedDefault, true));
}

void ProjectSettingsDialog::addLangListSetting(QCheckBox* box, QListWidget* list) {
    auto* s = new CheckedLangListWidgetSetting(box->objectName(), optionTextOf(box), false, QString());
    auto* signaler = new CheckedListWidgetSignaler(this, s, box, list, L);
    list->setEnabled(false);
    enter(m_compSettings, s, signaler);
}

RadioMixedSignaler* ProjectSettingsDialog::addLangMixedRadioSetting(QRadioButton* button, RadioMixedSignaler* group,
                                                                    QRadioButton* parent, bool flag, bool silent) {
    const bool first = group == nullptr;
    Setting* s = nullptr;
    if (parent != nullptr) {
        s = new CheckedLangOptionalSetting(button->objectName(), silent ? QString() : optionTextOf(button), QString(),
                                           25, first, parent->isChecked(), 0);
    } else {
        s = new CheckedLangSetting(button->objectName(), optionTextOf(button), QString(), 25, first, silent, 0);
    }
    RadioMixedSignaler* signaler = first ? new RadioMixedSignaler(L) : group;
    signaler->addButton(this, s, button, parent, first, flag);
    enter(m_compSettings, s, signaler);
    return signaler;
}

void ProjectSettingsDialog::addLangOptionalCheckSetting(QCheckBox* box, QRadioButton* parent, QGroupBox* groupBox,
                                                        int id, bool checkedDefault) {
    auto* s = new CheckedLangOptionalSetting(box->objectName(), optionTextOf(box), QString(), id, checkedDefault,
                                             parent->isChecked(), 0);
    enter(m_compSettings, s,
          new CheckedOptionalSignaler(this, s, box, parent, groupBox, L, nullptr, checkedDefault, true));
}

void ProjectSettingsDialog::addLangOptionalGroupCheckSetting(QCheckBox* box, QGroupBox* parent, int id,
                                                             bool checkedDefault) {
    auto* s = new CheckedLangOptionalSetting(box->objectName(), optionTextOf(box), QString(), id, checkedDefault,
                                             parent->isChecked(), 0);
    enter(m_compSettings, s, new CheckedOptionalSignalerGroup(this, s, box, parent, L, nullptr, checkedDefault, true));
}

RadioOptionalSignaler* ProjectSettingsDialog::addLangOptionalRadioSetting(QRadioButton* button,
                                                                          RadioOptionalSignaler* group,
                                                                          QGroupBox* groupBox, bool noOption) {
    const bool first = group == nullptr;
    auto* s = new CheckedLangOptionalSetting(button->objectName(), noOption ? QString() : optionTextOf(button),
                                             disabledCommandOf(button), 25, first, groupBox->isChecked(), 0);
    RadioOptionalSignaler* signaler = first ? new RadioOptionalSignaler(L, groupBox) : group;
    signaler->addButton(this, s, button, first);
    enter(m_compSettings, s, signaler);
    return signaler;
}

RadioOptionalTextSignaler* ProjectSettingsDialog::addLangOptionalTextRadioSetting(QRadioButton* button,
                                                                                  RadioOptionalTextSignaler* group,
                                                                                  QGroupBox* groupBox, QLineEdit* edit,
                                                                                  int textMode) {
    const bool first = group == nullptr;
    auto* s = new CheckedLangOptionalTextSetting(button->objectName(), optionTextOf(button), disabledCommandOf(button),
                                                 25, first, groupBox != nullptr ? groupBox->isChecked() : true,
                                                 edit->text(), textMode, 0);
    RadioOptionalTextSignaler* signaler = first ? new RadioOptionalTextSignaler(L, groupBox, edit) : group;
    signaler->addButton(this, s, button, first);
    enter(m_compSettings, s, signaler);
    return signaler;
}

void ProjectSettingsDialog::addLangPathAndPrefixSetting(QLineEdit* directory, QLineEdit* prefix,
                                                        QToolButton* browse) {
    auto* s = new PathAndPrefixLangSetting(directory->objectName(), optionTextOf(directory), QString(), QString());
    enter(m_compSettings, s, new PathAndPrefixSignaler(this, s, directory, prefix, browse, L));
}

RadioSignaler* ProjectSettingsDialog::addLangFirstRadioSetting(QRadioButton* button) {
    auto* s = new CheckedLangSetting(button->objectName(), optionTextOf(button), QString(), 25, true, false, 0);
    addDefaultCompilerSetting(s);
    return bindLangRadioButton(s, button, L, nullptr);
}

Setting* ProjectSettingsDialog::addLangSpinSetting(QCheckBox* box, QSpinBox* spin, QCheckBox* second, bool record) {
    auto* s = new CheckedLangSpinSetting(box->objectName(), optionTextOf(box), false, spin->minimum(), spin->minimum(),
                                         false);
    auto* signaler = new CheckedLangSpinBoxSignaler(this, s, box, spin, L, second);
    if (record) {
        addDefaultCompilerSetting(s);
    }
    spin->setEnabled(false);
    enter(m_compSettings, s, signaler);
    return s;
}

void ProjectSettingsDialog::addLangLineSetting(QWidget* checkWidget, QLineEdit* edit, bool commandWithoutText,
                                               bool checkedDefault) {
    const QString disabled = disabledCommandOf(checkWidget);
    auto* s = new CheckedLangLineSetting(checkWidget->objectName(), optionTextOf(checkWidget), disabled,
                                         checkedDefault, QString(), false, commandWithoutText);
    auto* signaler = new CheckedLineSignaler(this, s, checkWidget, edit, L, nullptr);
    if (!disabled.isEmpty() || checkedDefault) {
        addDefaultCompilerSetting(s);
    }
    edit->setEnabled(false);
    enter(m_compSettings, s, signaler);
}

void ProjectSettingsDialog::addLangTextSetting(QLineEdit* edit, int textFormat) {
    auto* s = new TextLangSetting(edit->objectName(), textFormat == 2 ? QString() : optionTextOf(edit), textFormat,
                                  QString());
    enter(m_compSettings, s, new TextLangSignaler(this, s, edit, L, nullptr));
}

void ProjectSettingsDialog::addLangTextEditSetting(QPlainTextEdit* edit, int textFormat) {
    auto* s = new TextLangSetting(edit->objectName(), optionTextOf(edit), textFormat, QString());
    enter(m_compSettings, s, new TextLangEditSignaler(this, s, edit, L, nullptr));
}

void ProjectSettingsDialog::addLineSetting(QCheckBox* box, QLineEdit* edit) {
    auto* s = new CheckedLineSetting(optionTextOf(box), false, QString(), true);
    auto* signaler = new CheckedLineSignaler(this, s, box, edit, A, L);
    edit->setEnabled(false);
    enter(m_settings, s, signaler);
}

void ProjectSettingsDialog::addFileSetting(int id, QCheckBox* box, QLineEdit* edit, QToolButton* browse,
                                           QTextEdit* summary, QTextEdit* secondSummary) {
    auto* s = new CheckedLineSelectSetting(optionTextOf(box), id, false, QString());
    auto* signaler = new CheckedLineSelectSignaler(this, s, box, edit, browse, summary, secondSummary);
    edit->setEnabled(false);
    enter(m_settings, s, signaler);
}

void ProjectSettingsDialog::addSpinFlagSetting(QSpinBox* spin, int id, int defaultValue) {
    auto* s = new SpinBoxFlagSetting(optionTextOf(spin), defaultValue, id);
    enter(m_settings, s, new SpinBoxSignaler(this, s, spin, nullptr));
}

void ProjectSettingsDialog::addMoreOptionsSetting(QLineEdit* edit) {
    auto* s = new TextLangSetting(edit->objectName(), QString(), 2, QString());
    enter(m_settings, s, new TextLangSignaler(this, s, edit, A, nullptr));
}

RadioSignaler* ProjectSettingsDialog::addTlvPrinterRadioSetting(int value, QRadioButton* button,
                                                                RadioSignaler* group) {
    auto* s = new FlagSetting(optionTextOf(button), value, 15, group == nullptr);
    return bindRadioButton(s, button, w<QTextEdit>("allTlvPrinterFlagsTextEdit"), nullptr, group);
}

#undef A
#undef L

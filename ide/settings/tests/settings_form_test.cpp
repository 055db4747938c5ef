// The settings form built offscreen on a plain dialog: its widget tree, pages, navigation
// tree, product masks, texts and properties, initial states, and its option words held
// against the compilers' own option tables.
#include "ide/settings/settings_form.h"

#include "compiler/driver/option_keywords.h"
#include "compiler/driver/option_matching.h"
#include "compiler/driver/option_table.h"
#include "ide/app/testing/test_support.h"

#include <QtCore/QSet>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QTextStream>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Form {
    QDialog dialog;
    Ui_ProjectSettingsDialog ui;
    Form() { ui.setupUi(&dialog); }
    QWidget* w(const char* name) const
    {
        QWidget* widget = ui.widget(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

std::unique_ptr<Form> makeForm()
{
    quilletTest::ensureApplication();
    return std::make_unique<Form>();
}

QWidget* pageOf(QWidget* widget, const Form& form)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        for (QWidget* page : form.ui.pages)
            if (w == page)
                return page;
    return nullptr;
}

// The mask of the widget and its ancestors up to and including its page.
int effectiveMask(QWidget* widget, const Form& form)
{
    QWidget* page = pageOf(widget, form);
    int mask = 0;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        mask |= w->property("LanguageToHide").toInt();
        if (w == page)
            break;
    }
    return mask;
}

bool appliesTo(QWidget* widget, const Form& form, int product)
{
    return (effectiveMask(widget, form) & (1 << product)) == 0;
}

QString shownFor(QWidget* widget, const Form& form)
{
    QStringList products;
    for (int p = 0; p < 5; ++p)
        if (appliesTo(widget, form, p))
            products << QString::number(p);
    return products.join(QLatin1Char(','));
}

// The option text as the setting factories read it: the status tip before its first ':',
// or, without a status tip, the plain-text tool tip.
QString optionText(QWidget* w)
{
    QString tip = w->statusTip();
    if (tip.isEmpty() && !Qt::mightBeRichText(w->toolTip()))
        tip = w->toolTip();
    return tip.section(QLatin1Char(':'), 0, 0);
}

QStringList listProperty(QWidget* w, const char* name)
{
    const QVariant v = w->property(name);
    return v.type() == QVariant::StringList ? v.toStringList() : (v.isValid() ? QStringList{v.toString()} : QStringList());
}

struct OptionRow {
    QString widget, cls, option, aliases, disabledAliases, dummyAliases, disabledCommand, minVersion, maxVersion, shown;
    int page = -1;
};

std::vector<OptionRow> readOptionTable()
{
    QFile file(QStringLiteral(TESTDATA_DIR "/ide/settings_form_options.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    std::vector<OptionRow> rows;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        EXPECT_EQ(f.size(), 20) << line.toStdString();
        if (f.size() != 20)
            continue;
        OptionRow r;
        r.widget = f[0];
        r.page = f[1].toInt();
        r.cls = f[2];
        r.option = f[3];
        r.aliases = f[4];
        r.disabledAliases = f[5];
        r.dummyAliases = f[6];
        r.disabledCommand = f[7];
        r.minVersion = f[8];
        r.maxVersion = f[9];
        r.shown = f[10];
        rows.push_back(r);
    }
    return rows;
}

const char* const pageNames[34] = {
    "compilerPageSyntaxCheck", "compilerPageMessages", "compilerPagePDUGeneration", "compilerPageConstraintsCheck",
    "compilerPageEncRules", "outputPage_cMain", "outputPage_cppMain", "outputPage_javaMain", "outputPage_csMain",
    "outputPage_Asn1Xml", "outputPage_jClasses", "outputPage_csClasses", "outputPage_csClassesOld", "outputPage_Head",
    "outputPage_cCtlTbl", "outputPage_cppCtlTbl", "outputPage_cHeadHelper", "outputPage_Perf", "outputPage_jPerf",
    "outputPage_Compat", "outputPage_csEnc", "outputPage_csExtraFiles", "outputPage_csMisc", "compilerPageCommandLine",
    "compilerPageCommandLineLang", "encDecPageConstraintCheck", "encDecPageDebugging", "encDecPageEncoder",
    "encDecPageDecoder", "encDecPageFlags", "perAnalizerPage", "berTlvPage", "commonTracingPage", "morePage"};

} // namespace

TEST(SettingsForm, HoldsTheWidgetsOfEveryClassOnHiddenPagesInTreeOrder)
{
    auto form = makeForm();
    EXPECT_TRUE(form->dialog.isHidden());
    EXPECT_EQ(form->dialog.objectName(), QStringLiteral("ProjectSettingsDialog"));
    EXPECT_EQ(form->dialog.windowTitle(), QStringLiteral("Project Settings"));
    EXPECT_TRUE(form->dialog.isModal());
    EXPECT_EQ(form->dialog.size(), QSize(823, 783));

    QMap<QString, int> counts;
    for (QObject* o : form->ui.members())
        if (o->isWidgetType() || qobject_cast<QButtonGroup*>(o))
            ++counts[QLatin1String(o->metaObject()->className())];
    const QMap<QString, int> expected{
        {"QCheckBox", 149}, {"QLabel", 104}, {"QRadioButton", 63}, {"QLineEdit", 38}, {"QWidget", 36},
        {"QGroupBox", 29}, {"QToolButton", 10}, {"QSpinBox", 10}, {"QPushButton", 9}, {"QPlainTextEdit", 8},
        {"QTextEdit", 7}, {"QComboBox", 4}, {"QTreeWidget", 1}, {"QStackedWidget", 1}, {"QTabWidget", 1},
        {"QListWidget", 1}, {"QButtonGroup", 1}};
    EXPECT_EQ(counts, expected);

    // The layout tree: one layout per page, group box and tab, a box per shared row, a grid
    // per run of indented rows; and every spacer item the form adds.
    QMap<QString, int> layouts;
    for (QObject* o : form->ui.members())
        if (qobject_cast<QLayout*>(o))
            ++layouts[QLatin1String(o->metaObject()->className())];
    const QMap<QString, int> expectedLayouts{{"QGridLayout", 54}, {"QHBoxLayout", 28}, {"QVBoxLayout", 18}, {"QFormLayout", 4}};
    EXPECT_EQ(layouts, expectedLayouts);
    EXPECT_EQ(form->ui.spacerCount(), 87);
    EXPECT_EQ(int(form->ui.members().size()) + form->ui.spacerCount(), 663);

    ASSERT_EQ(form->ui.settingsStackedWidget->count(), 34);
    EXPECT_EQ(form->ui.settingsStackedWidget->currentIndex(), 0);
    for (int i = 0; i < 34; ++i) {
        QWidget* page = form->ui.settingsStackedWidget->widget(i);
        EXPECT_EQ(page->objectName(), QLatin1String(pageNames[i])) << i;
        EXPECT_TRUE(page->property("HelpUrl").toString().startsWith(QStringLiteral("Dialogs.html#Project_Settings_"))) << i;
    }
    EXPECT_EQ(form->w("compilerPageSyntaxCheck")->property("HelpUrl").toString(),
              QStringLiteral("Dialogs.html#Project_Settings_Dialog_CompilerSyntax"));
    EXPECT_EQ(form->w("outputPage_Asn1Xml")->property("HelpUrl").toString(),
              QStringLiteral("Dialogs.html#Project_Settings_Generated_Files_C_ASN.1_XML"));
    EXPECT_EQ(form->w("compilerPageCommandLine")->property("HelpUrl"), form->w("compilerPageCommandLineLang")->property("HelpUrl"));
    EXPECT_EQ(form->w("morePage")->property("HelpUrl").toString(), QStringLiteral("Dialogs.html#Project_Settings_Dialog_More"));
    EXPECT_EQ(form->ui.compatTabWidget->currentWidget(), form->w("moreTab"));

    // 37 items; the leaves in pre-order name the pages in stack order.
    QTreeWidget* tree = form->ui.settingsTreeWidget;
    EXPECT_TRUE(tree->isHeaderHidden());
    EXPECT_EQ(tree->topLevelItemCount(), 6);
    int items = 0;
    QStringList leaves;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        ++items;
        if ((*it)->childCount() == 0)
            leaves << (*it)->text(0);
    }
    EXPECT_EQ(items, 37);
    const QStringList labels{"ASN.1 syntax", "Messages", "PDUs", "Constraints", "Encoding rules", "Common", "Common",
                             "Common", "Common", "ASN.1 and XML files", "Java classes", "C# classes", "C# classes ",
                             "Header files", "Control or code files", "Control or code files", "Helper API",
                             "Optimization", "Optimization", "Compatibility", "Encoding control", "Extra files",
                             "Miscellaneous", "Command line", "Command line", "Constraints", "Debugging",
                             "Encoder-specific", "Decoder-specific", "Flags", "PER analyzer", "BER TLV printer",
                             "Common tracing", "More..."};
    EXPECT_EQ(leaves, labels);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("ASN.1 compiler"));
    EXPECT_EQ(tree->topLevelItem(0)->child(5)->text(0), QStringLiteral("Generated files"));
    EXPECT_EQ(tree->topLevelItem(0)->child(5)->childCount(), 18);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Encoder/decoder"));

    // Parents the page tables name.
    EXPECT_EQ(form->w("hdebugCheckBox")->parentWidget(), form->w("helperApiGroupBox"));
    EXPECT_EQ(form->w("helperApiGroupBox")->parentWidget(), form->w("helperNamesGroupBox"));
    EXPECT_EQ(form->w("partialDecodeGroupBox")->parentWidget(), form->w("encDecOnlyGroupBox"));
    EXPECT_EQ(form->w("moreTextEdit")->parentWidget()->objectName(), QStringLiteral("moreTab"));
    EXPECT_EQ(form->ui.buttonGroup->parent(), &form->dialog);
    EXPECT_EQ(form->ui.buttonGroup->buttons().size(), 2);
    EXPECT_TRUE(form->ui.buttonGroup->exclusive());
    EXPECT_EQ(form->ui.buttonGroup->buttons().front(), form->w("encOnlyRadioButton"));
    EXPECT_EQ(qobject_cast<QLabel*>(form->w("cppGenerateContextBasedNamesLabel"))->buddy(),
              form->w("cppGenerateContextBasedNamesCheckBox"));
}

TEST(SettingsForm, LanguageToHideMasksAreThoseOfTheTable)
{
    auto form = makeForm();
    const QMap<int, QStringList> table{
        {0, {"compilerPageSyntaxCheck", "conformGroupBox", "titleLabel_26", "assignmentsCheckBox", "allowUniversalTagsCheckBox",
             "suppressMsgNumCheckBox", "suppressMsgNumLineEdit", "ignoreErrNumCheckBox", "ignoreErrNumLineEdit",
             "ignoreSuppressCheckBox", "designerWarnCheckBox", "commandLineCheckBox", "compilerPagePDUGeneration", "rootCheckBox",
             "noUniquePduCheckBox", "allowSerialFROMCheckBox", "allowBadExtensionsCheckBox", "cerCheckBox", "titleLabel_29",
             "genDirCheckBox", "fileNameLabel2", "asn1DirLineEdit", "keepNamesCheckBox"}},
        {1, {"outputPage_Asn1Xml", "compilerPageCommandLineLang"}},
        {2, {"disableSharingCheckBox"}},
        {4, {"dualHeaderCheckBox", "useXmlNamesCheckBox", "noSortCheckBox", "charIntCheckBox", "noDefinesCheckBox",
             "extendOpenTypesCheckBox", "commentsGroupBox", "commentsNativeRadioButton", "cCommentsRadioButton",
             "miscellaneousTitleLabel", "compressCheckBox", "relaxPerToedIntCheckBox"}},
        {6, {"noconstrCompilerCheckBox"}},
        {7, {"compilerNoAutoEncDecCheckBox"}},
        {9, {"cppGenerateContextBasedNamesCheckBox", "cppGenerateContextBasedNamesLabel", "cppGenerateContextBasedNamesSpinBox"}},
        {15, {"outputPage_csMain", "outputPage_csClasses", "outputPage_csClassesOld", "outputPage_csEnc",
              "outputPage_csExtraFiles", "outputPage_csMisc"}},
        {16, {"ignoreNoPduForDeferredCheckBox", "noPdusForInfoObjectsCheckBox", "titleLabel_14", "xslCheckBox", "dtdCheckBox"}},
        {17, {"relaySafeCheckBox"}},
        {21, {"userConstrCheckBox"}},
        {23, {"outputPage_javaMain", "jJsonCheckBox", "outputPage_jClasses", "outputPage_jPerf"}},
        {24, {"restrictedConstrCheckBox"}},
        {25, {"compilerAutoEncDecCheckBox", "constrModeGroupBox", "constrModeDefaultRadioButton", "constrModeEnabledRadioButton",
              "constrModeDisabledRadioButton", "outputPage_Head", "outputPage_Perf", "outputPage_Compat"}},
        {27, {"outputPage_cppMain", "cppNamespaceCheckBox", "cppNamespaceLineEdit", "outputPage_cppCtlTbl"}},
        {28, {"ignoreNoPduForContainedCheckBox", "noPdusForContainedCheckBox"}},
        {29, {"outputPage_cMain", "outputPage_cCtlTbl", "outputPage_cHeadHelper"}},
        {30, {"norelaySafeCheckBox", "compilerPageCommandLine"}},
        {31, {"jSampleCodeGroupBox", "sampleCodeGroupBox", "cppSampleCodeGroupBox"}}};
    QMap<QString, int> expected;
    for (auto it = table.begin(); it != table.end(); ++it)
        for (const QString& name : it.value())
            expected.insert(name, it.key());
    ASSERT_EQ(expected.size(), 83);
    QMap<QString, int> actual;
    for (QWidget* w : form->dialog.findChildren<QWidget*>())
        if (w->property("LanguageToHide").isValid())
            actual.insert(w->objectName(), w->property("LanguageToHide").toInt());
    EXPECT_EQ(actual, expected);

    // A mask on a page or group covers what lies inside it.
    EXPECT_EQ(shownFor(form->w("cppNamespaceCheckBox"), *form), QStringLiteral("2"));
    EXPECT_EQ(shownFor(form->w("sampleDefaultRadioButton"), *form), QString());
    EXPECT_EQ(shownFor(form->w("cppSampleBothRadioButton"), *form), QString());
    EXPECT_EQ(shownFor(form->w("jSplitSampleCodeCheckBox"), *form), QString());
    EXPECT_EQ(shownFor(form->w("xslCheckBox"), *form), QStringLiteral("1,2,3"));
    QStringList forNone;
    for (int i = 0; i < 34; ++i)
        if (appliesTo(form->ui.pages[size_t(i)], *form, 0))
            forNone << QString::number(i);
    EXPECT_EQ(forNone.join(QLatin1Char(' ')), QStringLiteral("0 1 2 3 4 23 25 26 27 28 29 30 31 32 33"));
    // Exactly one command-line page for each product; at most one "Common" page.
    for (int p = 0; p < 5; ++p) {
        EXPECT_NE(appliesTo(form->w("compilerPageCommandLine"), *form, p),
                  appliesTo(form->w("compilerPageCommandLineLang"), *form, p)) << p;
        int common = 0;
        for (int i = 5; i <= 8; ++i)
            common += appliesTo(form->ui.pages[size_t(i)], *form, p);
        EXPECT_EQ(common, p == 0 ? 0 : 1) << p;
    }
}

// Every option widget of the shared data table: option text, alias lists, disabled
// command, version properties and the products it applies to.
TEST(SettingsForm, TextsAndPropertiesMatchTheOptionTable)
{
    auto form = makeForm();
    const std::vector<OptionRow> rows = readOptionTable();
    ASSERT_GT(rows.size(), 200u);
    QStringList inTable;
    for (const OptionRow& r : rows) {
        SCOPED_TRACE(r.widget.toStdString());
        QWidget* w = form->ui.widget(r.widget);
        ASSERT_NE(w, nullptr);
        inTable << r.widget;
        EXPECT_EQ(QLatin1String(w->metaObject()->className()), r.cls);
        EXPECT_EQ(form->ui.settingsStackedWidget->indexOf(pageOf(w, *form)), r.page);
        QString option = r.option;
        if (option.startsWith(QLatin1Char('(')))
            option = option.mid(1, option.size() - 2); // a descriptive status tip
        EXPECT_EQ(optionText(w), option);
        auto split = [](const QString& s) { return s.isEmpty() ? QStringList() : s.split(QLatin1Char('|')); };
        EXPECT_EQ(listProperty(w, "CommandAliasList"), split(r.aliases));
        EXPECT_EQ(listProperty(w, "DisabledCommandAliasList"), split(r.disabledAliases));
        EXPECT_EQ(listProperty(w, "DummyAliasList"), split(r.dummyAliases));
        EXPECT_EQ(w->property("DisabledCommand").toString(), r.disabledCommand);
        EXPECT_EQ(w->property("MinVersionToShow").toString(), r.minVersion);
        EXPECT_EQ(w->property("MaxVersionToShow").toString(), r.maxVersion);
        EXPECT_EQ(shownFor(w, *form), r.shown);
    }
    // No option-bearing widget is missing from the table.
    for (QWidget* w : form->dialog.findChildren<QWidget*>()) {
        if (!optionText(w).isEmpty() && pageOf(w, *form)) {
            EXPECT_TRUE(inTable.contains(w->objectName())) << w->objectName().toStdString();
        }
    }

    EXPECT_EQ(form->w("berCheckBox")->toolTip(), QStringLiteral("-ber"));
    EXPECT_TRUE(form->w("berCheckBox")->statusTip().isEmpty());
    EXPECT_EQ(form->w("headerFileTypeComboBox")->statusTip().split(QLatin1Char(',')).size(), 4);
    EXPECT_EQ(form->w("cppHeaderFileTypeComboBox")->statusTip(), QStringLiteral("|0,-shippable|0"));
    EXPECT_EQ(form->w("cppHeaderFileTypeComboBox")->statusTip().split(QLatin1Char(',')).size(), 2);
    EXPECT_EQ(qobject_cast<QComboBox*>(form->w("headerFileTypeComboBox"))->count(), 4);
    EXPECT_EQ(qobject_cast<QComboBox*>(form->w("cppHeaderFileTypeComboBox"))->currentIndex(), 0);
    EXPECT_EQ(form->w("syntax2008RadioButton")->property("CommandAliasList").toStringList(), (QStringList{"-1997", "-2002"}));
    EXPECT_EQ(form->w("pedanticCheckBox")->property("DummyAliasList").toStringList(), QStringList{"-nopedantic"});
    EXPECT_EQ(form->w("soedRadioButton")->property("DisabledCommandAliasList").toStringList(),
              (QStringList{"-noControlFile", "-noToedFile"}));
    // Five radio buttons carry one alias as a plain string.
    EXPECT_EQ(form->w("jToedDebugLevel2RadioButton")->property("CommandAliasList").type(), QVariant::String);
    EXPECT_EQ(form->w("csNamesCamelCaseRadioButton")->property("CommandAliasList").toString(), QStringLiteral("--names_camelcase"));
    QStringList withDisabledCommand;
    for (QWidget* w : form->dialog.findChildren<QWidget*>())
        if (w->property("DisabledCommand").isValid())
            withDisabledCommand << w->objectName();
    withDisabledCommand.sort();
    EXPECT_EQ(withDisabledCommand,
              (QStringList{"commentsGroupBox", "headerGroupBox", "ledRadioButton", "soedRadioButton", "toedRadioButton"}));
    EXPECT_EQ(form->w("cerCheckBox")->property("MinVersionToShow").toString(), QStringLiteral("4.0.0"));
    EXPECT_EQ(form->w("outputPage_csClasses")->property("MinVersionToShow").toString(), QStringLiteral("4.0.0"));
    EXPECT_EQ(form->w("csNoDebugCheckBox")->property("MinVersionToShow").toString(), QStringLiteral("4.0.3"));
    for (const char* page : {"outputPage_csClassesOld", "outputPage_csEnc", "outputPage_csExtraFiles", "outputPage_csMisc"})
        EXPECT_EQ(form->w(page)->property("MaxVersionToShow").toString(), QStringLiteral("3.1.0.1")) << page;
    EXPECT_TRUE(form->w("versionListWidget")->property("ListCommands").toStringList().isEmpty());
    EXPECT_EQ(form->w("versionListWidget")->property("ListCommands").type(), QVariant::StringList);

    for (int i = 1; i <= 7; ++i) {
        auto* note = form->ui.widget<QLabel>(QStringLiteral("warningLabel_%1").arg(i));
        ASSERT_NE(note, nullptr) << i;
        EXPECT_EQ(note->text(), QStringLiteral("Any changes on this page will require re-checking of the ASN.1 syntax"));
        EXPECT_TRUE(note->font().italic());
    }
    for (const char* field : {"cRad1avivLineEdit", "cppRad1avivLineEdit"})
        EXPECT_EQ(qobject_cast<QLineEdit*>(form->w(field))->placeholderText(), QStringLiteral("<not specified>"));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(form->w("errFileToolButton"))->text(), QStringLiteral("..."));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(form->w("encRulesToolButton"))->text(), QStringLiteral("Reset all"));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(form->w("exerCheckBox"))->text(), QStringLiteral("Extended XML Encoding Rules (E-XER)"));
    EXPECT_EQ(qobject_cast<QLabel*>(form->w("titleLabel_6"))->text(), QStringLiteral("Binary encoding rules"));
    EXPECT_TRUE(qobject_cast<QLabel*>(form->w("titleLabel_6"))->font().bold());
    EXPECT_EQ(qobject_cast<QGroupBox*>(form->w("noRelaxedModeGroupBox"))->title(),
              QStringLiteral("Do not run ASN.1 syntax checking in relaxed mode"));
    const QMap<QString, QString> titles{
        {"titleLabel_3", "ASN.1 syntax checking"}, {"titleLabel_26", "Relaxing ASN.1 rules"},
        {"titleLabel_9", "Encoding and decoding control"}, {"titleLabel_5", "XML-based encoding rules"},
        {"titleLabel_12", "ASN.1 listing file"}, {"titleLabel_29", "ASN.1 directives file"},
        {"titleLabel_14", "XML output files"}, {"titleLabel_58", "Quillet compiler command line"},
        {"allLangCompilerOptionsLabel", "VYR %1 compiler command line"}, {"miscellaneousTitleLabel", "Miscellaneous"},
        {"titleLabel_63", "Code size reduction"}, {"titleLabel_31", "XER and E-XER"}, {"titleLabel_16", "XML-based"},
        {"titleLabel_65", "C# classes"}, {"workDirTitle", "Working directory for input/output files"},
        {"resetImportTitle", "Reset or import all project settings"}, {"titleLabel_70", "JSON Encoding Rules"}};
    for (auto it = titles.begin(); it != titles.end(); ++it) {
        auto* label = form->ui.widget<QLabel>(it.key());
        ASSERT_NE(label, nullptr) << it.key().toStdString();
        EXPECT_EQ(label->text(), it.value()) << it.key().toStdString();
        EXPECT_TRUE(label->font().bold()) << it.key().toStdString();
    }
    int bold = 0;
    for (QLabel* label : form->dialog.findChildren<QLabel*>())
        bold += label->font().bold() && label->font().weight() == 75;
    EXPECT_EQ(bold, 49);
    EXPECT_EQ(qobject_cast<QLabel*>(form->w("csPrefixLabel"))->font().pointSize(), 8);
    EXPECT_FALSE(qobject_cast<QLabel*>(form->w("csPrefixLabel"))->font().bold());
    EXPECT_EQ(form->ui.saveAsDefaultButton->text(), QStringLiteral("Save as default"));
    EXPECT_EQ(form->ui.compatTabWidget->tabText(0), QStringLiteral("Compiler Versions"));

    // The run-time flag names on page 25 survive a second retranslateUi.
    const QStringList runtime{"noconstrRuntimeCheckBox", "autoEncDecCheckBox", "ignoreDeferDecCheckBox",
                              "noautoEncDecOfContTypesCheckBox", "strictEncDecRulesCheckBox", "strictEncConstrCheckBox",
                              "autoEncWithoutCheckConstrCheckBox"};
    const QStringList flags{"NOCONSTRAIN", "AUTOMATIC_ENCDEC", "IGNORE_DEFER_DECODING", "NOAUTODEC_FOR_CONTAINING_TYPES",
                            "STRICT_ENCODING_DECODING_RULES", "STRICT_CONSTRAINT_CHECKING",
                            "VYR_AUTO_ENCODE_WITHOUT_CHECKING_CONSTRAINT"};
    form->ui.retranslateUi(&form->dialog);
    for (int i = 0; i < runtime.size(); ++i)
        EXPECT_EQ(form->ui.widget(runtime[i])->statusTip(), flags[i]);
}

TEST(SettingsForm, InitialStates)
{
    auto form = makeForm();
    for (const char* group : {"warningsGroupBox", "informatoryGroupBox", "tlvFormatGroupBox"})
        for (QRadioButton* b : form->w(group)->findChildren<QRadioButton*>())
            EXPECT_FALSE(b->isChecked()) << group << " " << b->objectName().toStdString();
    struct Spin {
        const char* name;
        int minimum, maximum, value;
    };
    for (const Spin& s : {Spin{"asn1chopSpinBox", 0, 9999, 35}, Spin{"jLimitMethodSizeSpinBox", 100, 64000, 100},
                          Spin{"cppMaxClassesSpinBox", 0, 9999, 0}, Spin{"jSplitSampleCodeNestingLevelSpinBox", 1, 99, 1},
                          Spin{"cppInlineSpinBox", 0, 99, 0}, Spin{"csIndentSpinBox", 0, 99, 0}}) {
        auto* spin = qobject_cast<QSpinBox*>(form->w(s.name));
        ASSERT_NE(spin, nullptr) << s.name;
        EXPECT_EQ(spin->minimum(), s.minimum) << s.name;
        EXPECT_EQ(spin->maximum(), s.maximum) << s.name;
        EXPECT_EQ(spin->value(), s.value) << s.name;
    }
    EXPECT_FALSE(form->w("toedLedCheckBox")->isEnabled());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(form->w("soedRadioButton"))->isChecked());
    auto* partial = qobject_cast<QGroupBox*>(form->w("partialDecodeGroupBox"));
    EXPECT_FALSE(partial->isEnabled());
    EXPECT_TRUE(partial->isCheckable());
    EXPECT_FALSE(partial->isChecked());
    EXPECT_FALSE(qobject_cast<QGroupBox*>(form->w("encDecOnlyGroupBox"))->isChecked());
    for (const char* group : {"sampleCodeGroupBox", "cppSampleCodeGroupBox", "jSampleCodeGroupBox"}) {
        auto* box = qobject_cast<QGroupBox*>(form->w(group));
        EXPECT_TRUE(box->isCheckable() && box->isChecked()) << group;
        EXPECT_EQ(box->property("LanguageToHide").toInt(), 31) << group;
        EXPECT_TRUE(box->findChildren<QRadioButton*>().front()->isChecked()) << group;
    }
    for (const char* checked : {"syntaxAutoRadioButton", "constrModeDefaultRadioButton", "debugLevelRadioButton_0",
                                "useDefIndefDirRadioButton", "modListRadioButton", "cppToedRadioButton",
                                "helperApiRadioButton", "encOnlyRadioButton", "jDebugRadioButton", "jCMDefaultRadioButton",
                                "csNamesDefaultRadioButton", "commentsNativeRadioButton"})
        EXPECT_TRUE(qobject_cast<QAbstractButton*>(form->w(checked))->isChecked()) << checked;
    EXPECT_FALSE(qobject_cast<QGroupBox*>(form->w("noRelaxedModeGroupBox"))->isChecked());
    EXPECT_TRUE(qobject_cast<QGroupBox*>(form->w("headerGroupBox"))->isChecked());
    EXPECT_FALSE(qobject_cast<QGroupBox*>(form->w("cppHeaderGroupBox"))->isCheckable());
    for (const char* summary : {"allCompilerOptionsTextEdit", "allLangCompilerOptionsTextEdit", "allSRNLOptionsTextEdit",
                                "allEncDecFlagsTextEdit"}) {
        auto* edit = qobject_cast<QTextEdit*>(form->w(summary));
        EXPECT_TRUE(edit->isReadOnly() && !edit->isUndoRedoEnabled()) << summary;
    }
    EXPECT_FALSE(qobject_cast<QTextEdit*>(form->w("allDebugFlagsTextEdit"))->isReadOnly());
    auto* list = qobject_cast<QListWidget*>(form->w("versionListWidget"));
    EXPECT_TRUE(list->isWrapping());
    auto* rules = qobject_cast<QToolButton*>(form->w("encRulesToolButton"));
    EXPECT_EQ(rules->popupMode(), QToolButton::InstantPopup);
    EXPECT_TRUE(form->w("asn1chopSpinBox")->hasMouseTracking());
    EXPECT_EQ(form->w("asn1chopSpinBox")->focusPolicy(), Qt::StrongFocus);
}

namespace {

// The option words of every widget of `pages` that applies to `product`, with the
// -allow operands marked by a leading '='.
QStringList optionWords(const Form& form, std::initializer_list<int> pages, int product)
{
    QStringList words;
    for (int page : pages) {
        QWidget* pageWidget = form.ui.pages[size_t(page)];
        if (!appliesTo(pageWidget, form, product))
            continue;
        for (QWidget* w : pageWidget->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || !appliesTo(w, form, product) || qobject_cast<QLabel*>(w))
                continue;
            const QStringList parts = optionText(w).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (int i = 0; i < parts.size(); ++i) {
                if (parts[i].startsWith(QLatin1Char('-')))
                    words << parts[i];
                else if (i > 0 && parts[i - 1] == QLatin1String("-allow"))
                    words << QLatin1Char('=') + parts[i];
            }
        }
    }
    words.removeDuplicates();
    return words;
}

void expectAccepted(const QStringList& words, const option_program& program)
{
    const option_program* saved = this_program;
    this_program = &program;
    for (const QString& word : words) {
        const QByteArray bytes = word.toLatin1();
        if (word.startsWith(QLatin1Char('='))) {
            const char* keyword = bytes.constData() + 1;
            const int length = bytes.size() - 1;
            int row = 0;
            while (row < ALLOW_KEYWORD_ROWS && keyword_compare(keyword, allow_keyword_table[row].keyword, length) != 0)
                ++row;
            ASSERT_LT(row, ALLOW_KEYWORD_ROWS) << "-allow " << keyword;
            EXPECT_TRUE(find_keyword(keyword, length, row, keyword_table::allow)) << "-allow " << keyword;
            EXPECT_EQ(QString::fromLatin1(allow_keyword_table[row].keyword).compare(QLatin1String(keyword), Qt::CaseInsensitive), 0)
                << keyword << " selects " << allow_keyword_table[row].keyword;
        } else {
            const int row = find_option_row(bytes.constData());
            EXPECT_GE(row, 0) << bytes.constData();
            if (row >= 0) {
                EXPECT_TRUE(row_for_this_program(program.rows[row])) << bytes.constData();
                EXPECT_EQ(QString::fromLatin1(program.rows[row].name).compare(word.mid(1), Qt::CaseInsensitive), 0)
                    << bytes.constData() << " selects " << program.rows[row].name;
            }
        }
    }
    this_program = saved;
}

} // namespace

// Every option word the compiler pages offer for a project without a tool chain is an
// option of the compiler library; every word shown for Java one of jalvern's. The C, C++
// and C# pages have no compiler in this system to hold them against.
TEST(SettingsForm, OptionWordsAreOptionsOfTheCompilers)
{
    auto form = makeForm();
    const QStringList library = optionWords(*form, {0, 1, 2, 3, 4, 23}, 0);
    EXPECT_TRUE(library.contains(QStringLiteral("-noRelaySafe")));
    EXPECT_TRUE(library.contains(QStringLiteral("=Bad6.0Extensions")));
    EXPECT_FALSE(library.contains(QStringLiteral("-relaySafe")));
    expectAccepted(library, compiler_library_options);

    QStringList java = optionWords(*form, {0, 1, 2, 3, 4, 23, 24, 7, 9, 10, 18}, 3);
    EXPECT_TRUE(java.contains(QStringLiteral("-json")));
    EXPECT_TRUE(java.contains(QStringLiteral("-jiaapi")));
    EXPECT_FALSE(java.contains(QStringLiteral("-sampleCode")));
    EXPECT_TRUE(java.contains(QStringLiteral("-xsl")));
    // The product's default options are left out of the Java command line.
    java.removeAll(QStringLiteral("-commandLine"));
    expectAccepted(java, java_compiler_options);
}

TEST(SettingsForm, ScreenshotOfTheEncodingRulesPage)
{
    auto form = makeForm();
    QTreeWidget* tree = form->ui.settingsTreeWidget;
    QTreeWidgetItem* compiler = tree->topLevelItem(0);
    tree->expandItem(compiler);
    tree->setCurrentItem(compiler->child(4));
    form->ui.settingsStackedWidget->setCurrentIndex(4);
    ASSERT_EQ(tree->currentItem()->text(0), QStringLiteral("Encoding rules"));
    form->dialog.show();
    QCoreApplication::processEvents();
    // The ten rule boxes lie within the page and do not overlap.
    QWidget* page = form->ui.pages[4];
    QRect previous;
    for (const char* name : {"berCheckBox", "derCheckBox", "perCheckBox", "uperCheckBox", "cerCheckBox", "oerCheckBox",
                             "coerCheckBox", "xerCheckBox", "cxerCheckBox", "exerCheckBox", "encRulesToolButton",
                             "warningLabel_4"}) {
        QWidget* w = form->w(name);
        const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
        EXPECT_TRUE(page->rect().contains(r)) << name;
        EXPECT_FALSE(r.intersects(previous)) << name;
        EXPECT_GE(w->width(), w->sizeHint().width()) << name;
        previous = r;
    }
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&form->dialog, QStringLiteral("settings-form"), &error)) << error.toStdString();
}


namespace {

// The layouts below a widget: its own (a stacked widget's stack of pages stands for the
// pages' layouts) and those of a tab widget's tabs.
std::vector<QLayout*> layoutsOf(QWidget* widget)
{
    std::vector<QLayout*> result;
    if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
        for (int p = 0; p < stack->count(); ++p)
            result.push_back(stack->widget(p)->layout());
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        for (int t = 0; t < tabs->count(); ++t)
            result.push_back(tabs->widget(t)->layout());
    } else if (widget->layout()) {
        result.push_back(widget->layout());
    }
    return result;
}

// Every layout and spacer item reachable from `layout`, through nested layouts and the
// layouts of the widgets placed in them.
void walkLayouts(QLayout* layout, QSet<QObject*>* layouts, QSet<QSpacerItem*>* spacers)
{
    layouts->insert(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QSpacerItem* spacer = item->spacerItem())
            spacers->insert(spacer);
        else if (QLayout* inner = item->layout())
            walkLayouts(inner, layouts, spacers);
        else if (QWidget* widget = item->widget())
            for (QLayout* inner : layoutsOf(widget))
                walkLayouts(inner, layouts, spacers);
    }
}

// The layout that holds `widget` directly, searched from `layout` down.
QLayout* holderOf(QWidget* widget, QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return layout;
        std::vector<QLayout*> below;
        if (QLayout* inner = item->layout())
            below.push_back(inner);
        else if (item->widget())
            below = layoutsOf(item->widget());
        for (QLayout* inner : below)
            if (QLayout* found = holderOf(widget, inner))
                return found;
    }
    return nullptr;
}

} // namespace

TEST(SettingsForm, LaysOutEveryPageAsOneTreeOfLayouts)
{
    auto form = makeForm();
    // Every layout and spacer the form holds is placed in the dialog's layout tree, and the
    // tree holds nothing else.
    QSet<QObject*> layouts;
    QSet<QSpacerItem*> spacers;
    walkLayouts(form->dialog.layout(), &layouts, &spacers);
    QSet<QObject*> memberLayouts;
    for (QObject* o : form->ui.members())
        if (qobject_cast<QLayout*>(o))
            memberLayouts.insert(o);
    EXPECT_EQ(layouts, memberLayouts);
    EXPECT_EQ(spacers, QSet<QSpacerItem*>(form->ui.spacers().begin(), form->ui.spacers().end()));
    EXPECT_EQ(form->dialog.layout()->objectName(), QStringLiteral("gridLayout_46"));

    // Each page's own layout: a vertical box on two pages, a form on the encoding rules.
    for (QWidget* page : form->ui.pages) {
        const QString name = page->objectName();
        const char* expected = name == QLatin1String("outputPage_Asn1Xml") || name == QLatin1String("outputPage_cHeadHelper")
            ? "QVBoxLayout"
            : name == QLatin1String("compilerPageEncRules") ? "QFormLayout" : "QGridLayout";
        ASSERT_NE(page->layout(), nullptr) << qPrintable(name);
        EXPECT_STREQ(page->layout()->metaObject()->className(), expected) << qPrintable(name);
    }

    // A check box and the field or button of its stem share one horizontal box; a widget
    // indented under another sits in a grid of its own, behind a fixed indent.
    const struct {
        const char* first;
        const char* second;
    } sharedRows[] = {{"errFileCheckBox", "errFileLineEdit"}, {"errFileLineEdit", "errFileToolButton"},
                      {"jLimitMethodSizeCheckBox", "jLimitMethodSizeSpinBox"}, {"csIndentCheckBox", "csIndentSpinBox"},
                      {"traceFileLineEdit", "traceFileToolButton"}, {"cRad1avivLineEdit", "cRad1avivToolButton"},
                      {"workDirLineEdit", "browseToolButton"}};
    for (const auto& row : sharedRows) {
        QLayout* holder = holderOf(form->w(row.first), form->dialog.layout());
        ASSERT_NE(holder, nullptr) << row.first;
        EXPECT_STREQ(holder->metaObject()->className(), "QHBoxLayout") << row.first;
        EXPECT_EQ(holderOf(form->w(row.second), form->dialog.layout()), holder) << row.second;
    }
    for (const char* name : {"pedanticCheckBox", "toedLedCheckBox", "fileNameLabel2", "asn1DirLineEdit",
                             "asn1ListLineEdit", "cppGenerateContextBasedNamesSpinBox", "partialDecodeGroupBox",
                             "csSignAssemblyLineEdit"}) {
        auto* grid = qobject_cast<QGridLayout*>(holderOf(form->w(name), form->dialog.layout()));
        ASSERT_NE(grid, nullptr) << name;
        EXPECT_NE(grid, form->w(name)->parentWidget()->layout()) << name;
        QSpacerItem* indent = grid->itemAtPosition(0, 0) ? grid->itemAtPosition(0, 0)->spacerItem() : nullptr;
        ASSERT_NE(indent, nullptr) << name;
        EXPECT_EQ(indent->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed) << name;
        EXPECT_GT(indent->sizeHint().width(), 0) << name;
    }
    // Column group boxes stack their buttons; the reset boxes pair note and button.
    EXPECT_STREQ(form->w("warningsGroupBox")->layout()->metaObject()->className(), "QVBoxLayout");
    EXPECT_STREQ(form->w("importGroupBox")->layout()->metaObject()->className(), "QFormLayout");
    EXPECT_STREQ(form->w("cCrossCompileGroupBox")->layout()->metaObject()->className(), "QGridLayout");
}

// Every option the Project Settings dialog offers, for each product that shows it, set in its
// widget as a user does, reaches the compiler command line of a project whose lists are the
// dialog's settings, is accepted by the compiler that reads it, and comes back: found in the
// dialog's command table and read from its words it gives the dialog's setting again, whose
// value restores the widget. The rows are the settings form's option table.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <iostream>
#include <memory>

#include "compiler/driver/compiler_library.h"
#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/settings/command_matching.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/settings/setting_conversions.h"
#include "ide/toolchains/product_table.h"

namespace {

// One row of the settings form's option table.
struct OptionRow {
    QString widget;
    int page = 0;
    QString className;
    QList<int> products;
    QString factory;
    int kind = -1;
    QString settingName;
    QStringList parameters;  // one per tested item (combo boxes)
    QStringList operands;
    QStringList commands;
};

QList<OptionRow> readOptionRows() {
    QList<OptionRow> rows;
    QFile file(QString(TESTDATA_DIR) + "/ide/settings_form_options.tsv");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith('#') || line.trimmed().isEmpty()) continue;
        const QStringList f = line.split('\t');
        if (f.size() < 20 || f[11].isEmpty()) continue;
        OptionRow r;
        r.widget = f[0];
        r.page = f[1].toInt();
        r.className = f[2];
        for (const QString& p : f[10].split(',', Qt::SkipEmptyParts)) r.products << p.toInt();
        r.factory = f[11];
        r.kind = f[12].toInt();
        r.settingName = f[13];
        r.parameters = f[15].split(';');
        r.operands = f[16].split(';');
        r.commands = f[17].split(';');
        rows << r;
    }
    return rows;
}

// The editor that takes a widget's operand, and the widget that must be on first.
struct Companion {
    const char* widget;
    const char* editor;
    const char* prerequisite;
};
const Companion kCompanions[] = {
    {"suppressMsgNumCheckBox", "suppressMsgNumLineEdit", ""},
    {"ignoreErrNumCheckBox", "ignoreErrNumLineEdit", ""},
    {"errFileCheckBox", "errFileLineEdit", ""},
    {"traceFileCheckBox", "traceFileLineEdit", ""},
    {"headerGroupBox", "headerNameLineEdit", ""},
    {"soedRadioButton", "ctlNameLineEdit", "ctlGroupBox"},
    {"toedRadioButton", "ctlNameLineEdit", "ctlGroupBox"},
    {"ledRadioButton", "ctlNameLineEdit", "ctlGroupBox"},
    {"modListRadioButton", "asn1ListLineEdit", "asn1ListGroupBox"},
    {"combListRadioButton", "asn1ListLineEdit", "asn1ListGroupBox"},
    {"genDirCheckBox", "asn1DirLineEdit", ""},
    {"jPrefixCheckBox", "jPrefixLineEdit", ""},
    {"csTypeNamePrefixCheckBox", "csTypeNamePrefixLineEdit", ""},
    {"typeNamePrefixCheckBox", "typeNamePrefixLineEdit", ""},
    {"cppNamespaceCheckBox", "cppNamespaceLineEdit", ""},
    {"externCheckBox", "externLineEdit", ""},
    {"cppExternCheckBox", "cppExternLineEdit", ""},
    {"csLineSeparatorCheckBox", "csLineSeparatorLineEdit", ""},
    {"csSignAssemblyCheckBox", "csSignAssemblyLineEdit", ""},
    {"csNamespaceCheckBox", "csNamespaceLineEdit", ""},
    {"csOldNamespaceCheckBox", "csOldNamespaceLineEdit", ""},
    {"jLimitConsCheckBox", "jLimitConsSpinBox", ""},
    {"jSplitTypeInfoCheckBox", "jSplitTypeInfoSpinBox", ""},
    {"jLimitMethodSizeCheckBox", "jLimitMethodSizeSpinBox", ""},
    {"cppMaxClassesCheckBox", "cppMaxClassesSpinBox", ""},
    {"cppInlineCheckBox", "cppInlineSpinBox", ""},
    {"csIndentCheckBox", "csIndentSpinBox", ""},
    {"csDebugCheckBox", "csDebugSpinBox", ""},
    {"cppGenerateContextBasedNamesCheckBox", "cppGenerateContextBasedNamesSpinBox", ""},
    {"versionCheckBox", "versionListWidget", ""},
    {"headerFileTypeComboBox", "splitPreservLineEdit", "headerGroupBox"},
    {"pedanticCheckBox", "", "syntaxOnlyCheckBox"},
    {"jJsonCheckBox", "", "jToedRadioButton"},
    {"toedLedCheckBox", "", "toedRadioButton"},
    {"jToedDebugLevel2RadioButton", "", "jToedRadioButton"},
    {"partialDecodeOnlyRadioButton", "", "decOnlyRadioButton"},
    {"enablePartialDecodeRadioButton", "", "decOnlyRadioButton"},
    {"dualHeaderCheckBox", "", "headerGroupBox"},
    {"helperDefineNamesCheckBox", "", "helperNamesGroupBox"},
    {"helperEnumNamesCheckBox", "", "helperNamesGroupBox"},
    {"hdebugCheckBox", "", "helperApiGroupBox"},
};

const Companion* companionOf(const QString& widget) {
    for (const Companion& c : kCompanions)
        if (widget == QLatin1String(c.widget)) return &c;
    return nullptr;
}

// The words of a command text, double quotes taken off.
QStringList wordsOf(const QString& text) { return QProcess::splitCommand(text); }

class OptionRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists";
        folder = quilletTest::testFolder();
        setenv("TMPDIR", QString(folder + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(folder + "/tmp");
        QDir().mkpath(folder + "/gen");
        PromptService::setScripted(true);
        application = std::make_unique<QuilletApplication>(argc, argv);
        // The tool chains' defaults: Java 6.3 and a version of each other one. The settings adapt
        // their options to these versions, which spell every option as the form does.
        const struct {
            ProductType type;
            const char* version;
        } chains[] = {{ProductC, "11.0"}, {ProductCpp, "11.0"}, {ProductJava, "6.3"}, {ProductCsharp, "5.0"}};
        for (const auto& chain : chains) {
            QSettings* store = QuilletApplication::settings();
            store->beginWriteArray(productSettingsArray(chain.type));
            store->setArrayIndex(0);
            store->setValue("Path", folder + "/chain");
            store->setValue("Version", chain.version);
            store->setValue("DetectedVersion", chain.version);
            store->setValue("IsDefault", true);
            store->endArray();
        }
        // Stand-ins of the C, C++ and C# compilers: they write their arguments, one a line.
        QDir().mkpath(folder + "/chain/bin");
        for (ProductType type : {ProductC, ProductCpp, ProductCsharp}) {
            const QString path = standIn(type);
            QFile script(path);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QFile module(folder + "/m.asn");
        ASSERT_TRUE(module.open(QIODevice::WriteOnly));
        // Valid in the 1990 syntax as in the 2008 one.
        module.write("M DEFINITIONS IMPLICIT TAGS ::= BEGIN\n"
                     "T ::= SEQUENCE { a [0] INTEGER (0..255), b [1] BOOLEAN OPTIONAL }\n"
                     "t T ::= { a 5 }\n"
                     "END\n");
        module.close();
        dialog = std::make_unique<ProjectSettingsDialog>(nullptr);
        dialog->resize(1000, 700);
        dialog->show();
    }
    void TearDown() override {
        dialog.reset();
        application.reset();
    }

    // The default installed C# version.
    void seedCsharpVersion(const char* version) {
        QSettings* store = QuilletApplication::settings();
        store->beginWriteArray(productSettingsArray(ProductCsharp));
        store->setArrayIndex(0);
        store->setValue("Version", version);
        store->setValue("DetectedVersion", version);
        store->endArray();
    }
    // The widget or a widget around it is shown only up to a C# version.
    bool hasMaxVersionLimit(const QString& name) const {
        for (QWidget* at = dialog->widget(name); at != nullptr; at = at->parentWidget())
            if (at->property("MaxVersionToShow").isValid()) return true;
        return false;
    }

    QString standIn(ProductType type) const {
        return folder + "/chain/bin/" + QString::fromLatin1(productCompilerExecutable(type));
    }

    // Sets the row's widget (and item `item` of a combo box) as a user does; false when a
    // widget that must be used is disabled.
    bool setWidget(const OptionRow& row, int item, const QString& operand, std::string* why) {
        ProjectSettingsDialog& d = *dialog;
        d.settingsStackedWidget->setCurrentIndex(row.page);
        QWidget* w = d.widget(row.widget);
        if (w == nullptr) {
            *why = "no widget";
            return false;
        }
        for (QWidget* at = w->parentWidget(); at != nullptr; at = at->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(at)) tabs->setCurrentWidget(w->parentWidget());
        }
        prepare(row);
        const Companion* companion = companionOf(row.widget);
        if (!w->isEnabled()) {
            *why = "the widget is disabled:";
            for (QWidget* at = w; at != nullptr; at = at->parentWidget())
                *why += " " + at->objectName().toStdString() + (at->isEnabledTo(nullptr) ? "" : "(off)") +
                        (at->testAttribute(Qt::WA_Disabled) ? "[d]" : "");
            return false;
        }
        return setMain(row, w, companion, item, operand, why);
    }

    // Turns on what the row's widget depends on: its prerequisite and the checkable group
    // boxes around it.
    void prepare(const OptionRow& row) {
        ProjectSettingsDialog& d = *dialog;
        QWidget* w = d.widget(row.widget);
        const Companion* companion = companionOf(row.widget);
        // The control-file groups can be turned on only while their header group is on.
        const auto turnOn = [&d](QGroupBox* box) {
            const QString name = box->objectName();
            if (name == "ctlGroupBox" || name == "cppCtlGroupBox") {
                const char* header = name == "ctlGroupBox" ? "headerGroupBox" : "cppHeaderGroupBox";
                if (auto* h = qobject_cast<QGroupBox*>(d.widget(header))) h->setChecked(true);
            }
            box->setChecked(true);
        };
        const auto openGroups = [&turnOn](QWidget* from) {
            for (QWidget* at = from->parentWidget(); at != nullptr; at = at->parentWidget())
                if (auto* box = qobject_cast<QGroupBox*>(at))
                    if (box->isCheckable() && !box->isChecked()) turnOn(box);
        };
        if (companion != nullptr && *companion->prerequisite) {
            QWidget* p = d.widget(companion->prerequisite);
            openGroups(p);
            if (auto* box = qobject_cast<QGroupBox*>(p)) turnOn(box);
            if (auto* button = qobject_cast<QAbstractButton*>(p))
                if (!button->isChecked()) QTest::keyClick(button, Qt::Key_Space);
        }
        // Checkable group boxes around the widget are turned on first.
        openGroups(w);
    }

    bool setMain(const OptionRow& row, QWidget* w, const Companion* companion, int item, const QString& operand,
                 std::string* why) {
        ProjectSettingsDialog& d = *dialog;
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (!box->isChecked()) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Space);
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->isChecked()) QTest::keyClick(button, Qt::Key_Space);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (QWidget* p = d.widget("headerGroupBox"); p && row.widget == "headerFileTypeComboBox")
                static_cast<QGroupBox*>(p)->setChecked(true);
            combo->setCurrentIndex(item);
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            line->clear();
            QTest::keyClicks(line, operand);
            return true;
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            plain->clear();
            QTest::keyClicks(plain, operand);
            return true;
        }
        if (companion == nullptr || !*companion->editor) return true;
        QWidget* editor = d.widget(companion->editor);
        if (operand.isEmpty()) {
            // An item without a text: the text of an earlier one is taken away.
            if (auto* line = qobject_cast<QLineEdit*>(editor)) line->clear();
            return true;
        }
        if (!editor->isEnabled()) {
            *why = "the operand's editor is disabled";
            return false;
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->clear();
            QTest::keyClicks(line, operand);
        } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(std::max(operand.toInt(), spin->minimum())));
            spin->interpretText();
        } else if (auto* list = qobject_cast<QListWidget*>(editor)) {
            // The compatibility versions are listed for the product's tool chain when the
            // dialog adapts to it; here the list holds the sample version.
            if (list->count() == 0) {
                list->addItem(operand);
                list->setProperty("ListCommands", QStringList(operand));
            }
            const int at = list->property("ListCommands").toStringList().indexOf(operand);
            if (at < 0) {
                *why = "no list row";
                return false;
            }
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->item(at)).center());
            if (!list->item(at)->isSelected()) list->item(at)->setSelected(true);
        }
        return true;
    }

    // The project of the product whose lists are clones of the dialog's present settings.
    std::unique_ptr<Asn1Project> projectOfDialog(ProductType product) {
        auto p = std::make_unique<Asn1Project>(nullptr, folder + "/P.qlproj", product);
        p->addProjectItem(new Asn1File(p.get(), folder + "/m.asn"), true, false);
        p->settings() << dialog->presentSettings();
        p->compilerSettings() << dialog->presentCompilerSettings(product);
        return p;
    }

    QString folder;
    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<ProjectSettingsDialog> dialog;
};

// The compiler library's status for the option text, and whether its messages name an option
// it does not know.
int compileWithLibrary(const QString& options, const QString& errorFile, QString* messages) {
    compiler_context* context = compiler_new_context(nullptr, nullptr, nullptr);
    void* result = nullptr;
    const int status = compiler_compile(context, options.toLocal8Bit().constData(),
                                        errorFile.toLocal8Bit().constData(), &result);
    compiler_release_result(context, result);
    compiler_free_context(context);
    QFile file(errorFile);
    if (file.open(QIODevice::ReadOnly)) *messages = QString::fromLocal8Bit(file.readAll());
    return status;
}

TEST_F(OptionRoundTripTest, EveryOptionReachesTheCompilerAndComesBack) {
    const QList<OptionRow> rows = readOptionRows();
    ASSERT_GT(rows.size(), 150);
    const QString jalvern = quilletTest::programPath("jalvern");
    int checked = 0;
    int unlistedCount = 0;
    int standInRuns = 0;
    for (const OptionRow& row : rows) {
        if (row.kind == 2 || row.kind == 7) continue;  // run-time flags: their own test
        // The second pair of the C# namespace setting serves C# 3.1.0.1 and older; the
        // registered C# is newer, so its first pair stands for the setting.
        if (row.widget == "csOldNamespaceCheckBox") continue;
        for (int item = 0; item < row.commands.size(); ++item) {
            QString command = row.commands.at(item);
            if (command.trimmed().isEmpty()) continue;  // a dummy or silent button
            QString operand = row.operands.value(item);
            if (command.contains("/projects/p/gen")) {
                command.replace("/projects/p/gen", folder + "/gen");
                operand.replace("/projects/p/gen", folder + "/gen");
            }
            if (command.contains("/projects/p/out.txt")) {
                command.replace("/projects/p/out.txt", folder + "/out.txt");
                operand.replace("/projects/p/out.txt", folder + "/out.txt");
            }
            command = command.trimmed();
            // The compiler ignores only the errors that it may downgrade: two of those.
            if (row.widget == "ignoreErrNumCheckBox") {
                operand = "76 77";
                command = "-ignoreError 76 -ignoreError 77";
            }
            // A spin box starts at its minimum: the sample number is raised to it.
            if (const Companion* c = companionOf(row.widget); c && QString(c->editor).endsWith("SpinBox")) {
                auto* spin = dialog->w<QSpinBox>(c->editor);
                if (operand.toInt() < spin->minimum()) {
                    command = command.section(' ', 0, -2) + " " + QString::number(spin->minimum());
                    operand = QString::number(spin->minimum());
                }
            }
            for (int product : row.products) {
                SCOPED_TRACE(QString("%1 item %2 product %3").arg(row.widget).arg(item).arg(product).toStdString());
                const ProductType type = ProductType(product);
                // The options of the C# versions up to 3.1.0.1 reach the command line only while
                // such a version is the default one.
                seedCsharpVersion(type == ProductCsharp && hasMaxVersionLimit(row.widget) ? "3.1.0.1" : "5.0");
                dialog->resetSettings(type);
                std::string why;
                ASSERT_TRUE(setWidget(row, row.parameters.value(item).toInt(), operand, &why)) << why;
                Setting* own = product == 0 || row.factory.startsWith("addLang") == false
                                   ? dialog->settings().value(row.settingName)
                                   : dialog->compSettings().value(row.settingName);
                if (own == nullptr) own = dialog->compSettings().value(row.settingName);
                ASSERT_NE(own, nullptr);
                ASSERT_TRUE(own->isPresent() || own->isChecked());

                auto project = projectOfDialog(type);
                // The embedded compiler's options, or the tool chain's (an option of the
                // environment's table may be the tool chain's, as "-relaySafe").
                const QString embedded = project->embeddedCompilerOptions(false, false, QString());
                const QString external =
                    type == ProductNone ? QString() : project->externalCompilerOptions(false, QString());
                const auto holds = [&](const QString& text) { return (" " + text + " ").contains(" " + command + " "); };
                const bool compilerSide = type != ProductNone && holds(external);
                const QString options = compilerSide ? external : embedded;
                EXPECT_TRUE(holds(options)) << embedded.toStdString() << " | " << external.toStdString() << " lack "
                                            << command.toStdString();

                // Read by the compiler that takes it.
                if (!compilerSide) {
                    QString messages;
                    const QString errorFile = folder + "/tmp/err.txt";
                    QFile::remove(errorFile);
                    const QString text = project->embeddedCompilerOptions(false, false, QString()) +
                                         " -syntaxOnly";
                    const int status = compileWithLibrary(text, errorFile, &messages);
                    EXPECT_FALSE(messages.contains("L0236S") || messages.contains("L0237S"))
                        << text.toStdString() << "\n" << messages.toStdString();
                    EXPECT_EQ(status, 0) << text.toStdString() << "\n" << messages.toStdString();
                } else if (type == ProductJava) {
                    QProcess run;
                    run.setWorkingDirectory(folder);
                    QStringList args = wordsOf(options);
                    run.start(jalvern, args);
                    ASSERT_TRUE(run.waitForFinished(30000));
                    const QString out = QString::fromLocal8Bit(run.readAllStandardOutput() + run.readAllStandardError());
                    EXPECT_FALSE(out.contains("L0236S") || out.contains("L0237S")) << options.toStdString() << "\n"
                                                                                     << out.toStdString();
                }

                if (compilerSide && type != ProductJava) {
                    // The stand-in of the tool chain's compiler gets the option's words in a row.
                    QProcess run;
                    run.setWorkingDirectory(folder);
                    run.start(standIn(type), wordsOf(options));
                    ASSERT_TRUE(run.waitForFinished(30000));
                    QFile argsFile(standIn(type) + ".args");
                    ASSERT_TRUE(argsFile.open(QIODevice::ReadOnly));
                    const QStringList argv = QString::fromLocal8Bit(argsFile.readAll()).split('\n');
                    const QStringList want = wordsOf(command);
                    bool found = false;
                    for (int i = 0; i + want.size() <= argv.size() && !found; ++i)
                        found = argv.mid(i, want.size()) == want;
                    EXPECT_TRUE(found) << argv.join(' ').toStdString() << " lacks " << want.join(' ').toStdString();
                    ++standInRuns;
                }

                // Back: the words, found in the product's command table, give the setting again.
                const QStringList words = wordsOf(command);
                QList<CommandInfo> table;
                dialog->commandTableFor(type, table);
                // The option word (two words for "-lean -soedFile"), then its operands.
                // Three options have no records of their tool chain: the import reads them
                // another way.
                const struct {
                    ProductType type;
                    const char* start;
                } unlisted[] = {{ProductC, "-lean -soedFile"}, {ProductCsharp, "-names "}, {ProductJava, "-debug "}};
                bool listed = true;
                for (const auto& u : unlisted)
                    if (type == u.type && command.startsWith(u.start, Qt::CaseInsensitive)) listed = false;
                if (!listed) {
                    ++unlistedCount;
                    continue;
                }
                // The longest run of leading words that the table knows ("-allow universalTags").
                QString optionWord = words.value(0);
                int next = 1;
                CommandInfo info;
                for (int k = words.size(); k >= 1 && info.setting == nullptr; --k) {
                    info = findCommandInfo(QStringList(words.mid(0, k)).join(' '), table);
                    if (info.setting != nullptr) {
                        optionWord = QStringList(words.mid(0, k)).join(' ');
                        next = k;
                    }
                }
                if (info.setting == nullptr && words.size() > 1) optionWord = words.at(0) + " " + words.at(1);
                ASSERT_NE(info.setting, nullptr) << optionWord.toStdString();
                EXPECT_EQ(info.setting->name(), own->name());
                QStringList operandWords;
                for (int i = next; i < words.size(); ++i) {
                    if (words.at(i).compare(words.at(0), Qt::CaseInsensitive) != 0) operandWords << words.at(i);
                }
                // A combo box's setting reads its item from the option word itself.
                const QString text = info.setting->kind() == 16 ? words.join(' ') : operandWords.join(' ');
                std::unique_ptr<Setting> back(settingFromText(project.get(), info.setting,
                                                              text.isEmpty() ? QString("") : text, QString(), true));
                ASSERT_NE(back, nullptr);
                EXPECT_TRUE(back->equals(*own)) << back->text().toStdString() << " vs " << own->text().toStdString();

                // Its value through the setting restores the widget.
                dialog->resetSettings(type);
                prepare(row);
                own->emitValueChanged(back->value());
                EXPECT_EQ(own->text(), back->text());
                EXPECT_TRUE(own->equals(*back));
                if (auto* button = qobject_cast<QAbstractButton*>(dialog->widget(row.widget))) {
                    EXPECT_TRUE(button->isChecked());
                }
                if (auto* box = qobject_cast<QGroupBox*>(dialog->widget(row.widget))) {
                    EXPECT_TRUE(box->isChecked());
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(unlistedCount, 4);  // led for C, two -names for C#, jDebugRadioButton's -debug for Java
    EXPECT_GT(standInRuns, 50);
    std::cerr << checked << " options checked both ways, " << standInRuns << " through stand-in compilers\n";
}

}  // namespace

// Sample code and export from the main window, with stand-in tool-chain compilers: the request
// that Generate Sample Code builds from the selection and the preferences, the question before
// generated files of the other kind are overwritten, the sample and test program classes of the
// generated files, the export's decision whether to compile first, and the window after a C
// compile.
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_model.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/tests/tool_chain_stand_in.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/sample_code_settings.h"
#include "ide/settings/setting.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/export/project_export_wizard.h"
#include "ide/valueeditor/pdu_tree_pane.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"
#include "ide/app/window/tests/diagnostic_lines.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using namespace toolChainStandIn;

// A C compiler that writes a source and a header, and a sample program unless told
// "-noSampleCode"; it lists them after "-zFileList" and prints one message.
const QByteArray kCCompiler =
    "echo 'p.asn(2) : A0001W: stand-in message'\n"
    "mkdir -p out; echo c > out/p.c; echo h > out/p.h\n"
    "files=\"$PWD/out/p.c $PWD/out/p.h\"\n"
    "case \" $* \" in *\" -noSampleCode \"*) ;; *) mkdir -p out/samplecode; echo s > out/samplecode/sample_p.c;"
    " files=\"$files $PWD/out/samplecode/sample_p.c\";; esac\n"
    "[ -n \"$list\" ] && printf '%s\\n' $files > \"$list\"\n"
    "exit 0\n";

class SampleCodeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        folder = quilletTest::testFolder();
        setenv("TMPDIR", QString(folder + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(folder + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        qRegisterMetaType<Asn1Project*>();
        const QDir source(QStringLiteral(TESTDATA_DIR "/ide/sample_code/window"));
        QDir().mkpath(folder + "/work");
        for (const QString& name : source.entryList(QDir::Files)) {
            QFile::copy(source.filePath(name), folder + "/work/" + name);
            QFile::setPermissions(folder + "/work/" + name, QFile::ReadOwner | QFile::WriteOwner);
        }
        storage = {"quillet", "--init-file", QString(folder + "/quillet.ini").toLocal8Bit()};
        for (QByteArray& bytes : storage)
            argv.push_back(bytes.data());
        argv.push_back(nullptr);
        argc = int(storage.size());
        application = std::make_unique<QuilletApplication>(argc, argv.data());
        window = std::make_unique<MainWindow>();
        // Every export wizard that opens is counted and closed.
        wizardCloser.setInterval(20);
        QObject::connect(&wizardCloser, &QTimer::timeout, [this]() {
            if (auto* wizard = qobject_cast<ProjectExportWizard*>(QApplication::activeModalWidget())) {
                wizards << QString("%1 %2").arg(wizard->exportedProject()->projectName()).arg(wizard->isSampleMode());
                wizard->reject();
            }
        });
        wizardCloser.start();
    }
    void TearDown() override {
        wizardCloser.stop();
        window.reset();
        application.reset();
        PromptService::clear();
    }

    Asn1Project* open(const QString& name) {
        window->openProject(folder + "/work/" + name, QString(), true);
        return window->activeProject();
    }
    // Shows the window and lets its first-show work (the check of the generated files) run.
    void showWindow() {
        window->show();
        QApplication::setActiveWindow(window.get());
        QTest::qWait(250);
    }
    QString home(ProductType type) const { return folder + "/chain" + QString::number(int(type)); }
    void save(Asn1Project* project) {
        QString message;
        ASSERT_TRUE(project->save(project->projectFilePath(), message)) << message.toStdString();
        ASSERT_FALSE(project->isModified());
    }
    ApplicationSettings* prefs() const { return window->settings(); }

    // The lines of the diagnostic page on top, without the time stamps.
    QStringList currentLines() const {
        return messageLines(qobject_cast<DiagnosticView*>(window->diagnosticStack()->currentWidget()));
    }
    QStringList projectLines(Asn1Project* project) const {
        return messageLines(window->diagnosticView(project));
    }
    QStringList promptTexts() const {
        QStringList texts;
        for (const PromptRecord& record : PromptService::asked())
            texts << record.text;
        return texts;
    }
    // Selects the project's encoding file in the project pane and gives the pane the focus.
    void selectEncodingFile(Asn1Project* project) {
        auto* model = dynamic_cast<ProjectTreeModel*>(window->projectTreeModel());
        ASSERT_NE(model, nullptr);
        ProjectTreeItem* item = model->findProjectItem(project);
        ASSERT_NE(item, nullptr);
        ASSERT_GT(item->encodingFolder()->childCount(), 0);
        const QModelIndex index = model->indexOf(item->encodingFolder()->child(0));
        window->projectPane()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        window->projectPane()->setFocus();
        ASSERT_EQ(window->projectPane()->selectedDocuments().size(), 1);
    }

    QString folder;
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<MainWindow> window;
    QTimer wizardCloser;
    QStringList wizards;
};

// ---------------------------------------------------------------------------------------------
// The request of Generate Sample Code

TEST_F(SampleCodeWindowTest, APduTypeRequestTakesTheCustomValuesAndJavaSplitOfThePreferences) {
    standIn(home(ProductC), ProductC, "10.0", kCCompiler);
    Asn1Project* project = open("C.qlproj");
    ASSERT_NE(project, nullptr);
    window->action(CompileWithoutGenFiles)->trigger();
    ASSERT_TRUE(project->isCompiled());
    const QString qualified = project->qualifiedName("T", true);
    ASSERT_FALSE(qualified.isEmpty());
    struct Case {
        bool custom;
        bool split;
        int level;
        int flags;
        int expectedLevel;
    };
    const Case cases[] = {{false, false, 4, 1, 1}, {true, false, 4, 17, 1}, {true, true, 3, 49, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        prefs()->setCustomSampleValues(c.custom);
        prefs()->setJavaSplit(c.split);
        prefs()->setJavaSplitLevel(c.level);
        window->generateItemSampleCode(project, "T", QString());
        const SampleCodeSettings request = project->sampleCodeSettings();
        EXPECT_EQ(request.flags() & ~SampleCodeSettings::Changed, c.flags);
        EXPECT_EQ(request.names(), QStringList{qualified});
        EXPECT_EQ(request.maxRecords(), 1);
        EXPECT_EQ(request.javaSplitLevel(), c.expectedLevel);
    }
    // A value reference is asked for by its qualified name.
    prefs()->setJavaSplit(false);
    window->generateItemSampleCode(project, "T", "v");
    EXPECT_EQ(project->sampleCodeSettings().flags() & ~SampleCodeSettings::Changed, 2);
    EXPECT_EQ(project->sampleCodeSettings().names(), QStringList{project->qualifiedName("v", false)});
}

TEST_F(SampleCodeWindowTest, ThePduPaneSelectionAsksForItsTypeOrItsValue) {
    const QString chain = standIn(home(ProductC), ProductC, "10.0", kCCompiler);
    Asn1Project* project = open("C.qlproj");
    showWindow();
    window->action(CompileWithoutGenFiles)->trigger();
    ASSERT_TRUE(project->isCompiled());
    PduTreePane* pane = window->pduPane();
    // The pane's items are rebuilt by every compilation: found again each time.
    auto find = [pane](bool value) -> TreeItem* {
        auto* model = qobject_cast<TreeModel*>(pane->model());
        if (model == nullptr)
            return nullptr;
        for (TreeItem* top : model->rootItem()->children())
            if (top->text(0) == "T")
                return value ? (top->childCount() == 1 ? top->child(0) : nullptr) : top;
        return nullptr;
    };
    prefs()->setCustomSampleValues(true);
    prefs()->setJavaSplit(false);
    struct Case {
        bool value;
        int flags;
        QString name;
    };
    const Case cases[] = {{false, 17, project->qualifiedName("T", true)}, {true, 2, project->qualifiedName("v", false)}};
    // The second request differs from the one the sample code was made for: the question
    // names what the existing files were made for.
    PromptService::queueAnswer("Yes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TreeItem* item = find(c.value);
        ASSERT_NE(item, nullptr);
        pane->selectionModel()->select(qobject_cast<TreeModel*>(pane->model())->indexOf(item),
                                       QItemSelectionModel::ClearAndSelect);
        pane->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(window->focusWidget(), static_cast<QWidget*>(pane));
        window->action(GenerateItemSampleCode)->trigger();
        EXPECT_EQ(project->sampleCodeSettings().flags() & ~SampleCodeSettings::Changed, c.flags);
        EXPECT_EQ(project->sampleCodeSettings().names(), QStringList{c.name});
    }
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().first().text,
              QString("Generated sample code files for the PDU type with custom value initialization 'T' already exist."));
    EXPECT_EQ(runsOf(chain), 2);
}

TEST_F(SampleCodeWindowTest, AnItemTheSyntaxDoesNotKnowIsNotCompiled) {
    standIn(home(ProductC), ProductC, "10.0", kCCompiler);
    Asn1Project* project = open("C.qlproj");
    window->action(CompileWithoutGenFiles)->trigger();
    ASSERT_TRUE(project->isCompiled());
    EXPECT_FALSE(window->generateItemSampleCode(project, "T", "nope"));
    EXPECT_EQ(currentLines().last(), QString("WARNING: Failed to locate ASN.1 value reference 'nope' inside ASN.1 syntax."));
    EXPECT_FALSE(window->generateItemSampleCode(project, "Nope", QString()));
    EXPECT_EQ(currentLines().last(), QString("WARNING: Failed to locate ASN.1 type 'Nope' inside ASN.1 syntax."));
    EXPECT_EQ(runsOf(home(ProductC)), 0);
}

TEST_F(SampleCodeWindowTest, SelectedEncodingFilesAskForTheirMessagesAndNothingSelectedWarns) {
    const QString chain = standIn(home(ProductC), ProductC, "10.0", kCCompiler);
    Asn1Project* project = open("C.qlproj");
    ASSERT_NE(project, nullptr);
    showWindow();

    // The project pane focused with nothing selected.
    window->projectPane()->selectionModel()->clearSelection();
    window->projectPane()->setFocus();
    ASSERT_TRUE(window->projectPane()->selectedDocuments().isEmpty());
    window->action(GenerateItemSampleCode)->trigger();
    EXPECT_EQ(currentLines().last(),
              QString("WARNING: Failed to determine the project item for which to generate sample code."));
    EXPECT_EQ(runsOf(chain), 0);

    // The selected encoding file: bit 4, its path and the messages per file of the preferences.
    prefs()->setMaxNumberOfSampleMsgs(5);
    prefs()->setJavaSplit(false);
    selectEncodingFile(project);
    window->action(GenerateItemSampleCode)->trigger();
    const SampleCodeSettings request = project->sampleCodeSettings();
    EXPECT_EQ(request.flags() & ~SampleCodeSettings::Changed, 4);
    EXPECT_EQ(request.names(), QStringList{folder + "/work/two.ber"});
    EXPECT_EQ(request.maxRecords(), 5);
    EXPECT_EQ(runsOf(chain), 1) << projectLines(project).join('\n').toStdString() << currentLines().join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Compile and Generate Sample Code

TEST_F(SampleCodeWindowTest, CompileWithSampleCodeTakesTheRequestOfThePreferences) {
    const QString chain = standIn(home(ProductC), ProductC, "10.0", kCCompiler);
    Asn1Project* project = open("C.qlproj");
    prefs()->setSampleFlags(2);
    prefs()->setJavaSplit(false);
    prefs()->setCustomSampleValues(false);
    window->action(CompileWithGenSampleCode)->trigger();
    EXPECT_EQ(project->sampleCodeSettings().flags() & ~SampleCodeSettings::Changed, 2);
    const QStringList words = wordsOf(chain);
    const int sample = words.indexOf("-sampleCode");
    ASSERT_GE(sample, 0) << words.join(' ').toStdString();
    EXPECT_EQ(words.value(sample + 1), QString("values"));
    EXPECT_TRUE(project->hasSampleCodeFiles());
    const QStringList lines = projectLines(project);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith("C: Sample code generation summary: The generated files include sample code for "))
        << lines.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// The overwrite question

TEST_F(SampleCodeWindowTest, CancelWithDoNotAskAgainStopsNowAndNeverAsksAgain) {
    const QString chain = standIn(home(ProductC), ProductC, "10.0", kCCompiler);
    Asn1Project* project = open("C.qlproj");
    window->action(Compile)->trigger();
    ASSERT_FALSE(project->generatedFiles().isEmpty());
    ASSERT_EQ(runsOf(chain), 1);
    EXPECT_TRUE(PromptService::asked().isEmpty()) << "no generated files, no question";

    PromptService::queueAnswer("Cancel+checked");
    window->action(CompileWithGenSampleCode)->trigger();
    ASSERT_EQ(PromptService::asked().size(), 1);
    const PromptRecord question = PromptService::asked().first();
    EXPECT_EQ(question.kind, PromptRecord::Question);
    EXPECT_EQ(question.title, MainWindow::displayName());
    EXPECT_EQ(question.text, QString("Generated files without sample code already exist."));
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_EQ(currentLines().last(), QString("ERROR: Sample code generation was canceled by the user."));
    EXPECT_EQ(runsOf(chain), 1) << "the compilation did not start";
    EXPECT_TRUE(prefs()->noWarnIfSampleExist());

    window->action(CompileWithGenSampleCode)->trigger();
    EXPECT_EQ(PromptService::asked().size(), 1) << "not asked again";
    EXPECT_EQ(runsOf(chain), 2);
}

TEST_F(SampleCodeWindowTest, ThePlainBuildAfterSampleCodeNamesWhatTheSampleCodeWasFor) {
    const QString chain = standIn(home(ProductC), ProductC, "10.0", kCCompiler);
    Asn1Project* project = open("C.qlproj");
    window->action(CompileWithGenSampleCode)->trigger();
    ASSERT_TRUE(project->hasSampleCodeFiles());
    const QString summary = project->sampleCodeSummary(nullptr);
    PromptService::queueAnswer("Yes");
    window->action(Compile)->trigger();
    ASSERT_EQ(PromptService::asked().size(), 1);
    const QString expected = summary.isEmpty() ? QString("Generated sample code files already exist.")
                                               : QString("Generated sample code files for %1 already exist.").arg(summary);
    EXPECT_EQ(PromptService::asked().first().text, expected);
    EXPECT_EQ(runsOf(chain), 2);
    EXPECT_FALSE(prefs()->noWarnIfSampleExist()) << "the box was left unticked";
}

// ---------------------------------------------------------------------------------------------
// Sample and test program classes

TEST_F(SampleCodeWindowTest, TheJavaClassesAreTheTestProgramFirstThenTheSamples) {
    standIn(home(ProductJava), ProductJava, "10.0",
            "mkdir -p package/samples/sub package/other\n"
            "echo a > package/samples/sub/A.java; echo t > package/Test.java; echo o > package/Other.java\n"
            "echo x > package/other/Test.java\n"
            "[ -n \"$list\" ] && printf '%s\\n' \"$PWD/package/samples/sub/A.java\" \"$PWD/package/Test.java\" "
            "\"$PWD/package/Other.java\" \"$PWD/package/other/Test.java\" > \"$list\"\n"
            "exit 0\n");
    Asn1Project* project = open("J.qlproj");
    ASSERT_NE(project, nullptr);
    window->action(Compile)->trigger();
    ASSERT_EQ(project->generatedFiles().size(), 4) << projectLines(project).join('\n').toStdString();
    EXPECT_EQ(MainWindow::javaSampleClasses(project), QStringList({"package.Test", "package.samples.sub.A"}));
}

TEST_F(SampleCodeWindowTest, TheCsharpClassesAreDottedIdentifiersOnly) {
    standIn(home(ProductCsharp), ProductCsharp, "10.0",
            "mkdir -p Proj/Proj.Samples/Sub Odd\n"
            "printf 'using System;\\nnamespace My.Space\\n{\\n}\\n' > Proj/Proj.cs\n"
            "printf 'namespace not valid!\\n' > Odd/Odd.cs\n"
            "echo s > Proj/Proj.Samples/Sub/S1.cs; echo s > Proj/Proj.Samples/Sub/my-file.cs\n"
            "[ -n \"$list\" ] && printf '%s\\n' \"$PWD/Proj/Proj.cs\" \"$PWD/Odd/Odd.cs\" "
            "\"$PWD/Proj/Proj.Samples/Sub/S1.cs\" \"$PWD/Proj/Proj.Samples/Sub/my-file.cs\" > \"$list\"\n"
            "exit 0\n");
    Asn1Project* project = open("Cs.qlproj");
    ASSERT_NE(project, nullptr);
    window->action(CompileWithGenSampleCode)->trigger();
    ASSERT_EQ(project->generatedFiles().size(), 4) << projectLines(project).join('\n').toStdString();
    // Without the test-program setting only the samples count.
    EXPECT_EQ(MainWindow::csharpSampleClasses(project), QStringList({"Proj.Samples.Sub.S1"}));
    project->settings().append(new CheckedSetting("csTestCheckBox", 0, true, false, 0));
    // "not valid!.TestApp" and "Proj.Samples.Sub.my-file" are no class names.
    EXPECT_EQ(MainWindow::csharpSampleClasses(project), QStringList({"My.Space.TestApp", "Proj.Samples.Sub.S1"}));
}

// ---------------------------------------------------------------------------------------------
// The export's decision

TEST_F(SampleCodeWindowTest, ACProjectExportedTwiceUnchangedCompilesOnce) {
    const QString chain = standIn(home(ProductC), ProductC, "10.0", kCCompiler);
    Asn1Project* project = open("C.qlproj");
    window->action(ExportProjectSampleCode)->trigger();
    EXPECT_EQ(runsOf(chain), 1);
    // The generated files are saved with the project.
    ASSERT_TRUE(project->isModified());
    save(project);
    window->action(ExportProjectSampleCode)->trigger();
    EXPECT_EQ(runsOf(chain), 1) << "nothing changed";
    // The plain export after the sample-code build compiles without sample code (and asks
    // before the sample files are overwritten), then no more.
    PromptService::queueAnswer("Yes");
    window->action(ExportProject)->trigger();
    EXPECT_EQ(runsOf(chain), 2);
    EXPECT_FALSE(project->isSampleCodeGenerated());
    save(project);
    window->action(ExportProject)->trigger();
    EXPECT_EQ(runsOf(chain), 2);
    // And the sample-code export after the plain build compiles with sample code again.
    PromptService::queueAnswer("Yes");
    window->action(ExportProjectSampleCode)->trigger();
    EXPECT_EQ(runsOf(chain), 3);
    EXPECT_TRUE(project->hasSampleCodeFiles());
    EXPECT_EQ(promptTexts(), QStringList({"Generated sample code files for all PDU types without value customization "
                                          "already exist.",
                                          "Generated files without sample code already exist."}));
    EXPECT_EQ(wizards, QStringList({"C 1", "C 1", "C 0", "C 0", "C 1"}));
}

TEST_F(SampleCodeWindowTest, AJavaProjectRecompilesWhenOutOfDateButNotForExportSettings) {
    const QString chain = standIn(home(ProductJava), ProductJava, "10.0",
                                  "mkdir -p package; echo t > package/M.java\n"
                                  "[ -n \"$list\" ] && printf '%s\\n' \"$PWD/package/M.java\" > \"$list\"\n"
                                  "exit 0\n");
    Asn1Project* project = open("J.qlproj");
    window->action(ExportProject)->trigger();
    EXPECT_EQ(runsOf(chain), 1) << "never compiled with output files";
    save(project);
    window->action(ExportProject)->trigger();
    EXPECT_EQ(runsOf(chain), 1);
    // Settings changed after the last generation: the generated files are out of date.
    project->setLastOutputGeneration(project->lastOutputGeneration().addSecs(-5));
    project->setCompilerSettingsChangeTime(QDateTime::currentDateTime());
    ASSERT_TRUE(project->isRecompileNeeded(false));
    window->action(ExportProject)->trigger();
    EXPECT_EQ(runsOf(chain), 2);
    save(project);
    // A change of the export settings alone needs no compilation.
    project->setExportSetting("JavaOutputDir", "elsewhere");
    ASSERT_TRUE(project->isModified());
    ASSERT_TRUE(project->isExportOnlyChange());
    window->action(ExportProject)->trigger();
    EXPECT_EQ(runsOf(chain), 2);
    EXPECT_EQ(wizards, QStringList({"J 0", "J 0", "J 0", "J 0"}));
}

TEST_F(SampleCodeWindowTest, AFailedBuildRefusesTheExport) {
    const QString chain = standIn(home(ProductC), ProductC, "10.0", "echo 'p.asn(1) : C0001E: broken'\nexit 1\n");
    open("C.qlproj");
    struct Case {
        int action;
        const char* text;
    };
    const Case cases[] = {
        {ExportProjectSampleCode, "This project cannot be exported because sample code generation failed. "
                                  "Fix the errors shown in the Diagnostic window and try again."},
        {ExportProject, "This project is uncompilable and cannot be exported. "
                        "Fix the errors shown in the Diagnostic window and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PromptService::clear();
        PromptService::queueAnswer("Yes");  // a plain build after the sample-code one asks first
        window->action(c.action)->trigger();
        ASSERT_FALSE(PromptService::asked().isEmpty());
        EXPECT_EQ(PromptService::asked().last().kind, PromptRecord::Information);
        EXPECT_EQ(PromptService::asked().last().text, QString(c.text));
        EXPECT_EQ(PromptService::asked().last().title, window->windowTitle());
    }
    EXPECT_TRUE(wizards.isEmpty());
    EXPECT_EQ(runsOf(chain), 2);
}

TEST_F(SampleCodeWindowTest, ExportingTheGeneratedItemSampleCodeDoesNotCompileAgain) {
    const QString chain = standIn(home(ProductC), ProductC, "10.0", kCCompiler);
    Asn1Project* project = open("C.qlproj");
    showWindow();
    selectEncodingFile(project);
    window->action(ExportItemSampleCode)->trigger();
    EXPECT_EQ(runsOf(chain), 1);
    EXPECT_EQ(wizards, QStringList({"C 1"}));
    // Nothing selected: no compilation and no export.
    window->projectPane()->selectionModel()->clearSelection();
    window->projectPane()->setFocus();
    window->action(ExportItemSampleCode)->trigger();
    EXPECT_EQ(runsOf(chain), 1);
    EXPECT_EQ(wizards.size(), 1);
}

// A build that writes no sample code is reported as failed, and the item's sample code is not
// exported.
TEST_F(SampleCodeWindowTest, ABuildThatWritesNoSampleCodeIsReportedAndNotExported) {
    const QString chain = standIn(home(ProductC), ProductC, "10.0",
                                  "mkdir -p out; echo c > out/p.c\n"
                                  "[ -n \"$list\" ] && printf '%s\\n' \"$PWD/out/p.c\" > \"$list\"\nexit 0\n");
    Asn1Project* project = open("C.qlproj");
    showWindow();
    selectEncodingFile(project);
    window->action(ExportItemSampleCode)->trigger();
    EXPECT_EQ(runsOf(chain), 1);
    EXPECT_FALSE(project->hasSampleCodeFiles());
    ASSERT_FALSE(projectLines(project).isEmpty());
    EXPECT_EQ(projectLines(project).last().toStdString(), "ERROR: C: The generated files do not include sample code.");
    EXPECT_TRUE(wizards.isEmpty()) << wizards.join(',').toStdString();
}

// ---------------------------------------------------------------------------------------------
// The window after a C compile

TEST_F(SampleCodeWindowTest, AfterACCompileGeneratedFilesListTheFilesAndTheDiagnosticPaneTheOutput) {
    const QString chain = standIn(home(ProductC), ProductC, "10.0", kCCompiler);
    Asn1Project* project = open("C.qlproj");
    window->resize(1300, 800);
    showWindow();
    window->action(Compile)->trigger();
    ASSERT_EQ(project->generatedFiles().size(), 2) << projectLines(project).join('\n').toStdString();
    const QStringList words = wordsOf(chain);
    EXPECT_TRUE(words.contains("-zFileList"));
    EXPECT_TRUE(words.contains("msvc"));
    bool found = false;
    for (const QString& line : projectLines(project))
        found = found || line.contains("A0001W: stand-in message");
    EXPECT_TRUE(found) << projectLines(project).join('\n').toStdString();

    auto* model = dynamic_cast<ProjectTreeModel*>(window->projectTreeModel());
    ASSERT_NE(model, nullptr);
    FolderTreeItem* generated = model->findProjectItem(project)->generatedFolder();
    ASSERT_NE(generated, nullptr);
    // A C project lists its generated files directly in the folder.
    ASSERT_EQ(generated->childCount(), 2);
    EXPECT_EQ(QStringList({generated->child(0)->text(0), generated->child(1)->text(0)}), QStringList({"p.c", "p.h"}));
    window->projectPane()->expand(model->indexOf(generated));
    window->showSpecialViewOf(window->diagnosticStack(), true);
    window->showSpecialViewOf(window->traceStack(), false);
    QTest::qWait(100);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "toolchain-compile", &error)) << error.toStdString();
}

// ---------------------------------------------------------------------------------------------
// A Java project with this build's Java compiler

// The bundled sample (sample.asn and sample-message.ber) as a Java project with `settings`,
// this build's jalvern installed as the Java tool chain.
class JavaSampleCodeWindowTest : public SampleCodeWindowTest {
protected:
    Asn1Project* openJavaProject(const QByteArray& settings) {
        const QString chain = folder + "/java";
        QDir().mkpath(chain + "/bin");
        QString name = QString::fromLatin1(productCompilerExecutable(ProductJava));
        name.chop(4);
        if (!QFile::link(quilletTest::programPath("jalvern"), chain + "/bin/" + name)) return nullptr;
        install(ProductJava, "7.5", chain);
        work = folder + "/sample";
        QDir().mkpath(work);
        for (const char* file : {"sample.asn", "sample-message.ber"})
            QFile::copy(QStringLiteral(TESTDATA_DIR "/samples/") + file, work + "/" + file);
        writeFile(work + "/S.qlproj",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"3\">\n"
                  "<Asn1Files><File name=\"sample.asn\"/></Asn1Files>\n<EncodingFiles><File "
                  "name=\"sample-message.ber\" rule=\"ber\" pdu=\"Sample-Protocol.Message\" contentFlags=\"0\"/>"
                  "</EncodingFiles>\n<Settings>" + settings + "</Settings>\n</VyrGuiProject>\n");
        window->openProject(work + "/S.qlproj", QString(), true);
        showWindow();
        return window->activeProject();
    }
    // The paths of the project's generated files below the project folder, sorted.
    QStringList generated(Asn1Project* project) const {
        QStringList paths;
        for (const Document* document : project->generatedFiles())
            paths << QDir(work).relativeFilePath(document->filePath().absoluteFilePath());
        paths.sort();
        return paths;
    }
    // Compiles every Java source below the project folder, as a user builds the tree, with
    // javac against the Java run-time; its messages in `log`.
    int javac(QString& log) const {
        QStringList sources;
        QDirIterator it(work, {"*.java"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            sources << it.next();
        QProcess process;
        process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(QUILLET_JAVAC),
                      QStringList{"--release", "17", "-nowarn", "-d", folder + "/classes", "-cp",
                                  QStringLiteral(QUILLET_JAVART_JAR)} + sources);
        process.waitForFinished(240000);
        log = QString::fromLocal8Bit(process.readAll());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    static bool haveJdk() {
        return !QString(QUILLET_JAVAC).isEmpty() && QFileInfo::exists(QStringLiteral(QUILLET_JAVART_JAR));
    }

    QString work;
};

// Ctrl+F7, then Generate Sample Code on the encoding file: the sample program is the message's,
// the classes stay those of the build before, the tree on disk compiles and the program
// encodes and decodes the message. F7 afterwards takes the sample program off the disk again.
TEST_F(JavaSampleCodeWindowTest, TheSampleCodeOfAnEncodingFileCompilesWithJavacAndRuns) {
    if (!haveJdk()) GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    Asn1Project* project = openJavaProject("<Setting name=\"-ber\"/>");
    ASSERT_NE(project, nullptr);
    QTest::keyClick(window.get(), Qt::Key_F7, Qt::ControlModifier);
    const QStringList built = generated(project);
    ASSERT_TRUE(built.contains("sample/samples/sample_protocol/MessageSample.java")) << built.join(' ').toStdString();

    PromptService::queueAnswer("Yes");  // the sample code of another request exists
    selectEncodingFile(project);
    ASSERT_TRUE(window->on_GenerateItemSampleCode()) << projectLines(project).join('\n').toStdString();
    EXPECT_EQ(projectLines(project).last().toStdString(), "S: Sample code generation summary: The generated files "
                                                          "include sample code for the encoding file "
                                                          "'sample-message.ber'.");
    // The same classes as before (no class moved out of its parent), the instruction module's
    // class with the message as a constant, and the program of the message's PDU.
    QStringList expected = built;
    expected << "sample/vyrsamplecodemodule/VyrSampleCodeModule.java";
    expected.sort();
    EXPECT_EQ(generated(project), expected);
    const QString program = readAll(work + "/sample/samples/sample_protocol/MessageSample.java");
    EXPECT_TRUE(program.contains("create_samplevalue_sample_message_ber_Value()")) << program.toStdString();
    EXPECT_TRUE(program.contains("header_4.setSequence(new UNSIGNED(42));")) << program.toStdString();
    EXPECT_TRUE(program.contains("reading_4.setSensor(new IA5String(\"T-01\"));")) << program.toStdString();

    QString log;
    ASSERT_EQ(javac(log), 0) << log.toStdString();
    QProcess run;
    run.setWorkingDirectory(folder);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start("java", {"-cp", folder + "/classes:" + QStringLiteral(QUILLET_JAVART_JAR),
                       "sample.samples.sample_protocol.MessageSample"});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_TRUE(output.contains("sensor \"T-01\"")) << output.toStdString();
    EXPECT_TRUE(output.contains("All values encoded and decoded successfully.")) << output.toStdString();

    // A build without sample code leaves no sample program of the earlier one on the disk.
    PromptService::queueAnswer("Yes");
    QTest::keyClick(window.get(), Qt::Key_F7);
    EXPECT_FALSE(generated(project).contains("sample/samples/sample_protocol/MessageSample.java"));
    EXPECT_FALSE(QFileInfo::exists(work + "/sample/samples/sample_protocol/MessageSample.java"));
    EXPECT_FALSE(QFileInfo::exists(work + "/sample/vyrsamplecodemodule/VyrSampleCodeModule.java"));
    EXPECT_TRUE(QFileInfo::exists(work + "/sample/sample_protocol/Message.java"));
}

}  // namespace

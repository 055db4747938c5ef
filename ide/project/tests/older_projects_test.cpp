// The older project formats: the section format's sections, the decoding-options lines, the
// expansion of "-allRules", and the tool-chain XML format's folders and files.
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/toolchains/product_table.h"

namespace {

class CapturedMessages : public MainWindowServices {
public:
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int severity) override { messages << qMakePair(severity, text); }
    QStringList texts(int severity) const {
        QStringList list;
        for (const auto& message : messages)
            if (message.first == severity)
                list << message.second;
        return list;
    }
    QList<QPair<int, QString>> messages;
};

// "name:pdu:rule:flags" for each encoding file.
QStringList encodings(const DocumentList& list) {
    QStringList out;
    for (Document* doc : list) {
        auto* file = qobject_cast<EncodingFile*>(doc);
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(QFileInfo(doc->filePath()).fileName(), file != nullptr ? file->pduName() : "?")
                   .arg(file != nullptr ? file->rule() : -1)
                   .arg(doc->contentFlags());
    }
    return out;
}

QStringList names(const DocumentList& list) {
    QStringList out;
    for (Document* doc : list)
        out << QFileInfo(doc->filePath()).fileName();
    return out;
}

QStringList settingNames(const SettingsList& list) {
    QStringList out;
    for (Setting* setting : list)
        out << setting->name();
    return out;
}

// The names that a product's defaults give an imported project: the run-time flags taken before
// the file is read (mode 1), the defaults of a product change after it (mode 3), and the
// encoding rules when the file selects none (mode 4).
QStringList defaultNames(ProjectSettingsDialog& dialog, ProductType product, int mode) {
    SettingsList settings;
    SettingsList compilerSettings;
    dialog.adjustSettingsToProduct(settings, compilerSettings, product, mode);
    const QStringList out = settingNames(settings) + settingNames(compilerSettings);
    qDeleteAll(settings);
    qDeleteAll(compilerSettings);
    return out;
}

// The settings the file itself brought, in list order: the defaults of modes 1 and 3 left out.
QStringList importedNames(const SettingsList& list, ProjectSettingsDialog& dialog, ProductType product) {
    const QStringList defaults = defaultNames(dialog, product, 1) + defaultNames(dialog, product, 3);
    QStringList out;
    for (const QString& name : settingNames(list))
        if (!defaults.contains(name)) out << name;
    return out;
}

// What an imported project's settings list holds besides the defaults: the file's own settings,
// then the default encoding rules when the file selected none.
QStringList expectedImport(const QStringList& own, ProjectSettingsDialog& dialog, ProductType product) {
    const QStringList rules = defaultNames(dialog, product, 4);
    for (const QString& name : own)
        if (rules.contains(name)) return own;
    return own + rules;
}

class OlderProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        folder = quilletTest::testFolder() + "/older";
        QDir().mkpath(folder);
        QDirIterator it(QStringLiteral(TESTDATA_DIR "/ide/import"), QDir::Files);
        while (it.hasNext()) {
            const QString source = it.next();
            QFile::copy(source, folder + "/" + it.fileName());
        }
        MainWindowServices::install(&captured);
        PromptService::setScripted(true);
        PromptService::clear();
        dialog.reset(new ProjectSettingsDialog(nullptr));
    }
    void TearDown() override {
        dialog.reset();
        MainWindowServices::install(nullptr);
    }

    QString folder;
    CapturedMessages captured;
    std::unique_ptr<ProjectSettingsDialog> dialog;
};

TEST_F(OlderProjectTest, SectionFormat) {
    const QString workingDirectory = "The working directory '%1/nowhere' does not exist and the project path '%1' "
                                     "will be used for input/output files.";
    struct Case {
        const char* file;
        bool ok;
        QStringList asn1;
        QStringList settings;
        QStringList encodingFiles;
        QStringList warnings;
    };
    const QList<Case> cases = {
        {"noend.vyrplguiprj", false, {}, {}, {}, {}},
        {"badcrc.vyrplguiprj", false, {}, {}, {}, {}},
        {"systemcut.vyrplguiprj", false, {}, {}, {}, {}},
        // The two option lines make the text " -ber -per"; a name that is not found is skipped.
        {"options.vyrplguiprj", true, {"a.asn"}, {"-ber", "-per"}, {}, {}},
        // Two files of MyPdu; then a line whose PDU name comes after the file: MyPdu is a
        // (missing) file name; a line without "-decodepdu" adds no file.
        {"decoding.vyrplguiprj", true, {"a.asn"}, {}, {"data.ber:MyPdu:0:1", "b.ber:MyPdu:0:1", "data.ber::0:1"}, {}},
        // "-hex" marks text files, "-xyz" goes to the additional options with a warning.
        {"moreoptions.vyrplguiprj", true, {"a.asn"}, {"Additional Options"}, {"data.ber:MyPdu:0:3"},
         {"The \"-xyz\" option is unknown or ambiguous. It has been added to \"Additional options\"."}},
        {"allrules.vyrplguiprj", true, {"a.asn"}, {"-ber", "-der", "-per", "-uper", "-cer", "-xer", "-cxer", "-exer"}, {}, {}},
        {"system.vyrplguiprj", true, {"a.asn"}, {}, {}, {workingDirectory}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        captured.messages.clear();
        Asn1Project project(nullptr, QString(), 0);
        QString hint;
        EXPECT_EQ(project.load(folder + "/" + c.file, hint), c.ok);
        EXPECT_EQ(captured.texts(2), c.warnings.isEmpty() ? QStringList() : QStringList{c.warnings.at(0).arg(folder)});
        if (!c.ok) {
            EXPECT_EQ(captured.texts(3), QStringList{"Error reading the project file '" + folder + "/" + c.file + "'."});
            continue;
        }
        EXPECT_EQ(captured.texts(3), QStringList());
        EXPECT_EQ(names(project.asn1Files()), c.asn1);
        EXPECT_EQ(importedNames(project.settings(), *dialog, ProductNone), expectedImport(c.settings, *dialog, ProductNone));
        EXPECT_EQ(encodings(project.encodingFiles()), c.encodingFiles);
        // The imported project is a new project of the current format beside the old file.
        EXPECT_EQ(project.projectFilePath(), folder + "/" + QFileInfo(c.file).completeBaseName() + ".qlproj");
        EXPECT_EQ(hint, QString(productName(ProductNone)) + "_verified");
    }
}

TEST_F(OlderProjectTest, ToolChainXmlFormat) {
    Asn1Project project(nullptr, QString(), 0);
    QString hint;
    ASSERT_TRUE(project.load(folder + "/tool.vyrguiprj", hint));
    EXPECT_EQ(project.productType(), ProductC);
    EXPECT_EQ(names(project.asn1Files()), QStringList{"a.asn"});
    // x.ber a BER file of binary content, x.xer an XER file of text content, and the missing
    // gone.ber still added under its name as written.
    EXPECT_EQ(encodings(project.encodingFiles()), (QStringList{"x.ber::0:1", "x.xer::7:2", "gone.ber::0:1"}));
    EXPECT_TRUE(project.encodingFiles().at(2)->hasRelativePath());
    EXPECT_EQ(project.encodingFiles().at(2)->filePath().filePath(), "gone.ber");
    EXPECT_EQ(names(project.userFiles()), QStringList{"x.txt"});
    EXPECT_EQ(importedNames(project.settings(), *dialog, ProductC), QStringList{"-ber"});
    const QString projectFile = folder + "/tool.vyrguiprj";
    EXPECT_EQ(captured.texts(2),
              (QStringList{"The working directory '" + folder + "/nowhere' does not exist and the project path '" + folder +
                               "' will be used for input/output files.",
                           "Failed to find the 'gone.ber' file."}));
    EXPECT_EQ(project.projectFilePath(), folder + "/tool.qlproj");

    captured.messages.clear();
    Asn1Project wrongRoot(nullptr, QString(), 0);
    EXPECT_FALSE(wrongRoot.load(folder + "/badroot.vyrguiprj", hint));
    EXPECT_EQ(captured.texts(3), QStringList{"Error reading the project file '" + folder + "/badroot.vyrguiprj'."});
}

}  // namespace

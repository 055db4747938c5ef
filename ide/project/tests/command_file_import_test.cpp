// Compiler command files as projects: the word split, the rewrites, the tester's options, the
// sample-code warning, nested command files (also one that names itself), and the project-type
// question of Open Project.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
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

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        folder = quilletTest::testFolder() + "/import";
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

TEST(CommandWords, QuotesAndBlanks) {
    struct Case {
        QString text;
        QStringList words;
    };
    const QList<Case> cases = {
        {"  -ber\t a.asn\n", {"-ber", "a.asn"}},
        {"'a'b", {"a", "b"}},
        {"\"two words\" x", {"two words", "x"}},
        {"'it\"s' \"open", {"it\"s", "open"}},
        {"''", {""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Asn1Project::splitCommandWords(c.text), c.words) << c.text.toStdString();
    }
    // A command file's comments: "--" opens one, the next "--" or the line's end closes it.
    const QList<Case> commented = {
        {"-- the sample project\n-ber\n-- files --\na.asn", {"-ber", "a.asn"}},
        {"-ber -- command sample.asn -- a.asn", {"-ber", "a.asn"}},
        {"-- open --rest more", {"rest", "more"}},
        {"-- \"quoted words\" inside\n'kept'", {"kept"}},
        {"a.asn --", {"a.asn"}},
    };
    for (const Case& c : commented) {
        EXPECT_EQ(Asn1Project::splitCommandWords(c.text, true), c.words) << c.text.toStdString();
    }
    // Other command texts keep such words.
    EXPECT_EQ(Asn1Project::splitCommandWords("-ber -- x"), QStringList({"-ber", "--", "x"}));
}

TEST_F(ImportTest, CommandFilesBecomeSettingsAndDocuments) {
    const QString missingText = "Failed to open the file 'missing.asn', which is included in the VYR command file '%1', "
                                "skipping...";
    const QString invalid = "Invalid VYR command file '%1': no ASN.1 files and options are found.";
    const QString unsuitable = "The VYR command file '%1' includes options that are not suitable for the selected project type.";
    const QString sample = "The option '-samplecode pdus' is ignored, use 'Generate Sample Code' or 'Compile and "
                           "Generate Sample Code' menu items instead. Click File -> Preferences -> Sample Code tab to "
                           "see and customize sample code generation settings.";
    // "-helperapi" belongs to the C tool chains only.
    QList<CommandInfo> full;
    dialog->commandTableFor(ProductTypeCount, full);
    QStringList helperApiProducts;
    for (int n = 0; n < ProductTypeCount; ++n)
        for (const CommandInfo& info : full)
            if (info.productType == n && info.matches("-helperapi")) {
                helperApiProducts << productName(ProductType(n));
                break;
            }
    ASSERT_FALSE(helperApiProducts.contains(productName(ProductJava)));
    const QString stopOnHelperApi = "Stop on " + helperApiProducts.join(" or ") +
                                    " option \"-helperapi\" when opening '%1' as an Tessal Java command file.";
    struct Case {
        const char* file;
        int product;
        bool ok;
        QStringList errors;
        QStringList warnings;
        QStringList asn1;
        QStringList settings;
        QStringList compilerSettings;
    };
    const QList<Case> cases = {
        // A "$" anywhere, even quoted: nothing is imported.
        {"dollar.cmd", 1, false, {invalid}, {}, {}, {}, {}},
        // "-o" is the output folder's "-output".
        {"output.cmd", 1, true, {}, {}, {"a.asn"}, {}, {"outputDirLineEdit"}},
        {"pedantic.cmd", 1, true, {}, {}, {"a.asn"}, {"-syntaxOnly", "-pedantic"}, {}},
        // A later "-nopedantic" cancels the "-syntaxOnly" in front, and takes "-pedantic" away.
        {"nopedantic.cmd", 1, true, {}, {}, {"a.asn"}, {}, {}},
        {"spec.cmd", 1, true, {}, {}, {"spec.asn"}, {}, {}},
        {"samplecode.cmd", 1, true, {}, {sample}, {"a.asn"}, {}, {}},
        {"samplecode.cmd", 0, true, {}, {}, {"a.asn"}, {}, {}},
        {"quotes.cmd", 1, true, {}, {}, {"a.asn", "spec.asn"}, {}, {}},
        {"trailing.cmd", 1, true, {}, {}, {"a.asn"}, {"-ber"}, {}},
        // Comment lines and comments inside a line are not words (not even with characters that
        // a command may not hold).
        {"comments.cmd", 1, true, {}, {}, {"a.asn"}, {"-ber"}, {}},
        {"self.cmd", 1, true, {}, {"Failed to open the command file 'self.cmd', skipping ..."}, {"a.asn"}, {}, {}},
        {"nested.cmd", 1, true, {}, {}, {"a.asn", "spec.asn"}, {"-ber"}, {}},
        {"missing.cmd", 1, true, {}, {missingText}, {"a.asn"}, {}, {}},
        // Without a mask the words after an unsuitable option are not looked at.
        {"conly.cmd", 3, false, {stopOnHelperApi, unsuitable}, {}, {}, {"-ber"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in product " + std::to_string(c.product));
        captured.messages.clear();
        const QString path = folder + "/" + c.file;
        Asn1Project project(nullptr, folder + "/p.qlproj", c.product);
        EXPECT_EQ(project.importCommandFile(path, nullptr), c.ok);
        QStringList errors;
        for (const QString& text : c.errors)
            errors << text.arg(path);
        QStringList warnings;
        for (const QString& text : c.warnings)
            warnings << (text.contains("%1") ? text.arg(path) : text);
        EXPECT_EQ(captured.texts(3), errors);
        EXPECT_EQ(captured.texts(2), warnings);
        EXPECT_EQ(names(project.asn1Files()), c.asn1);
        EXPECT_EQ(settingNames(project.settings()), c.settings);
        EXPECT_EQ(settingNames(project.compilerSettings()), c.compilerSettings);
    }
}

TEST_F(ImportTest, OptionArgumentsAndTesterOptions) {
    {
        Asn1Project project(nullptr, folder + "/p.qlproj", 1);
        ASSERT_TRUE(project.importCommandFile(folder + "/output.cmd", nullptr));
        ASSERT_EQ(project.compilerSettings().size(), 1);
        // No entry "out" in the project's folder: a file prefix without a folder.
        EXPECT_EQ(project.compilerSettings().at(0)->value().value<StrStrPair>(), StrStrPair(QString(), "out"));
    }
    struct Case {
        const char* file;
        QString pdu;
    };
    for (const Case& c : {Case{"decodepdu.cmd", "MyPdu"}, Case{"decodepdu_dotted.cmd", ""}}) {
        SCOPED_TRACE(c.file);
        Asn1Project project(nullptr, folder + "/p.qlproj", 0);
        ASSERT_TRUE(project.importCommandFile(folder + "/" + c.file, nullptr));
        ASSERT_EQ(project.encodingFiles().size(), 1);
        auto* file = qobject_cast<EncodingFile*>(project.encodingFiles().at(0));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(QFileInfo(file->filePath()).fileName(), "data.ber");
        EXPECT_EQ(file->pduName(), c.pdu);
        EXPECT_EQ(file->rule(), 0);
        EXPECT_EQ(file->contentFlags(), 1);
        EXPECT_EQ(names(project.asn1Files()), QStringList{"a.asn"});
        EXPECT_TRUE(project.settings().isEmpty());
    }
    // With a mask every word is imported, the result is still false, and the mask keeps only
    // the types that know "-helperapi"; nothing is reported about the option.
    Asn1Project project(nullptr, folder + "/p.qlproj", ProductJava);
    int mask = 0x1f;
    captured.messages.clear();
    EXPECT_FALSE(project.importCommandFile(folder + "/conly.cmd", &mask));
    EXPECT_EQ(names(project.asn1Files()), QStringList{"a.asn"});
    EXPECT_EQ(mask & (1 << ProductJava), 0);
    EXPECT_NE(mask & (1 << ProductC), 0);
    EXPECT_EQ(captured.texts(3).size(), 1);  // only the file's "not suitable"
}

TEST_F(ImportTest, OpenProjectAsksForTheTypeOfACommandFile) {
    const QString path = folder + "/spec.cmd";
    struct Case {
        const char* answer;
        bool ok;
        QString error;
        QString projectFile;
        QString hint;
    };
    const QList<Case> cases = {
        {"Cancel", false,
         "Error reading the project file Opening of the command line file '" + path + "' was canceled by the user.",
         "", ""},
        {productName(ProductNone), true, "", folder + "/spec.qlproj", QString(productName(ProductNone)) + "_verified"},
        {productName(ProductC), true, "", folder + "/spec.qlproj", QString(productName(ProductC)) + "_verified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        captured.messages.clear();
        PromptService::clear();
        PromptService::queueAnswer(c.answer);
        Asn1Project project(nullptr, QString(), 1);
        QString hint;
        EXPECT_EQ(project.load(path, hint), c.ok);
        ASSERT_EQ(PromptService::asked().size(), 1);
        QStringList offered;
        for (int n = 0; n < ProductTypeCount; ++n)
            offered << productName(static_cast<ProductType>(n));
        EXPECT_EQ(PromptService::asked().at(0).customButtons, offered);
        EXPECT_EQ(captured.texts(3), c.error.isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_EQ(hint, c.hint);
        if (c.ok) {
            EXPECT_EQ(project.projectFilePath(), c.projectFile);
            EXPECT_EQ(names(project.asn1Files()), QStringList{"spec.asn"});
        }
    }
    // A hint naming a type alone imports with it; when that fails the question offers the types
    // the attempt left, and the environment alone.
    captured.messages.clear();
    PromptService::clear();
    PromptService::queueAnswer("Cancel");
    Asn1Project project(nullptr, QString(), 1);
    QString hint = productName(ProductJava);
    EXPECT_FALSE(project.load(folder + "/conly.cmd", hint));
    ASSERT_EQ(PromptService::asked().size(), 1);
    // The attempt kept the types whose command table knows both "-ber" and "-helperapi".
    QList<CommandInfo> full;
    dialog->commandTableFor(ProductTypeCount, full);
    auto knownTo = [&full](const QString& word) {
        int types = 0;
        for (const CommandInfo& info : full)
            if (info.matches(word))
                types |= 1 << info.productType;
        return types;
    };
    const int left = knownTo("-ber") & knownTo("-helperapi");
    ASSERT_EQ(left & 1, 0);
    ASSERT_NE(left, 0);
    QStringList expected;
    for (int n = 0; n < ProductTypeCount; ++n)
        if (n == 0 || (left & (1 << n)) != 0)
            expected << productName(static_cast<ProductType>(n));
    EXPECT_EQ(PromptService::asked().at(0).customButtons, expected);
    EXPECT_LT(expected.size(), ProductTypeCount);
    // A hint with "_verified" settles the type: no question.
    PromptService::clear();
    Asn1Project settled(nullptr, QString(), 1);
    hint = QString(productName(ProductC)) + "_verified";
    EXPECT_TRUE(settled.load(folder + "/trailing.cmd", hint));
    EXPECT_TRUE(PromptService::asked().isEmpty());
    EXPECT_EQ(settled.productType(), ProductC);
    EXPECT_EQ(settled.projectFilePath(), folder + "/trailing.qlproj");
}

}  // namespace

namespace {

// The rewrites of the words before they are applied, for a C project whose default compiler is
// of the given version (the lean rewrite depends on it).
TEST(CommandWordRewrites, SyntaxOnlyOutputAndLean) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists in this process";
    PromptService::setScripted(true);
    const QString ini = quilletTest::testFolder() + "/quillet.ini";
    std::vector<QByteArray> storage{"quillet", "--init-file", ini.toLocal8Bit()};
    std::vector<char*> argv;
    for (QByteArray& bytes : storage) argv.push_back(bytes.data());
    argv.push_back(nullptr);
    int argc = int(storage.size());
    QuilletApplication application(argc, argv.data());
    ProjectSettingsDialog dialog(nullptr);
    QList<CommandInfo> table;
    dialog.commandTableFor(ProductC, table);
    const QString syntaxOnly = findCommandInfo("-syntaxOnly", table).command;
    ASSERT_FALSE(syntaxOnly.isEmpty());
    struct Case {
        QString version;  // the C tool chain's default version, "" for none
        QStringList words;
        QStringList rewritten;
    };
    const QList<Case> cases = {
        {"", {"-pedantic", "a.asn"}, {syntaxOnly, "-pedantic", "a.asn"}},
        {"", {"-syntaxOnly", "-pedantic", "a.asn"}, {"-syntaxOnly", "-pedantic", "a.asn"}},
        // A later "-nopedantic" stops only the "-syntaxOnly" insertion.
        {"", {"-pedantic", "-nopedantic", "-o", "x", "a.asn"}, {"-pedantic", "-nopedantic", "-output", "x", "a.asn"}},
        {"", {"-nopedantic", "-pedantic", "a.asn"}, {"-nopedantic", syntaxOnly, "-pedantic", "a.asn"}},
        {"", {"-o", "out", "-O", "a.asn"}, {"-output", "out", "-O", "a.asn"}},
        {"8.0", {"-lean", "a.asn"}, {"--lean_soed", "a.asn"}},
        {"9.0", {"-lean", "a.asn"}, {"-lean", "a.asn"}},
        {"", {"-lean", "a.asn"}, {"-lean", "a.asn"}},
        {"9.0", {"-lean", "-soedFile", "a.asn"}, {"--lean_soed", "a.asn"}},
        {"8.0", {"-lean", "-toedFile", "a.asn"}, {"-lean", "-toedFile", "a.asn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.version + ": " + c.words.join(' ')).toStdString());
        QSettings* store = QuilletApplication::settings();
        ASSERT_NE(store, nullptr);
        store->remove(productSettingsArray(ProductC));
        if (!c.version.isEmpty()) {
            store->beginWriteArray(productSettingsArray(ProductC), 1);
            store->setArrayIndex(0);
            store->setValue("Version", c.version);
            store->setValue("DetectedVersion", c.version);
            store->setValue("IsDefault", true);
            store->endArray();
        }
        Asn1Project project(nullptr, quilletTest::testFolder() + "/p.qlproj", ProductC);
        QStringList words = c.words;
        project.normalizeCommandWords(words, table);
        EXPECT_EQ(words, c.rewritten);
    }
}

}  // namespace

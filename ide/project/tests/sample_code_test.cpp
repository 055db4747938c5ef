// Sample-code requests: the record's compiler options, its project-file form, its description
// and change tracking, and the instruction file written for selected items, custom values and
// the messages of encoding files.
#include <memory>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_session.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/tests/tool_chain_test_support.h"
#include "ide/project/sample_code_settings.h"
#include "ide/settings/setting.h"
#include "ide/settings/setting_context.h"

namespace {

using toolChainTest::readAll;
using toolChainTest::SameSpelling;
using toolChainTest::Window;

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

class SampleCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        // A blank in the temporary folder: the instruction file's path must be quoted.
        QDir().mkpath(quilletTest::testFolder() + "/tmp dir");
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp dir").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = quilletTest::testFolder();
        for (const char* name : {"m.asn", "n.asn", "a.b_c.ber"})
            QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/sample_code/") + name, folder + "/" + name);
        window = std::make_unique<Window>();
    }
    void TearDown() override {
        window.reset();
        application.reset();
        PromptService::clear();
    }

    std::unique_ptr<Asn1Project> project(const QStringList& files = {"m.asn", "n.asn"}) {
        auto made = std::make_unique<Asn1Project>(nullptr, folder + "/P.qlproj", ProductC);
        for (const QString& file : files)
            made->addProjectItem(new Asn1File(made.get(), folder + "/" + file), true, false);
        // BER for the encoding files; every module a root, so both modules give PDU types.
        made->settings() << new CheckedSetting("-ber", 0, true, false, EncodingRules::compilerMask(0))
                         << new CheckedSetting("-root", 25, true, false, 0);
        return made;
    }
    void addEncoding(Asn1Project* p, const QString& name, const QString& pdu) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        p->addProjectItem(new EncodingFile(p, folder + "/" + name, 1, 0, pdu, file.readAll(),
                                           EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions()),
                          true, false);
    }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<Window> window;
    SameSpelling spelling;
    QString folder;
};

QString tempFolder() {
    return QuilletApplication::instance()->tempDir();
}

// The options, the project-file form and the description of one request, by flag word.
TEST_F(SampleCodeTest, OptionsFileFormAndDescriptionFollowTheFlags) {
    auto p = project();
    struct Case {
        int flags;
        QStringList names;
        int maxRecords;
        int splitLevel;
        const char* options;
        const char* description;
    };
    const QString ber = folder + "/a.b_c.ber";
    const QList<Case> cases = {
        {0, {}, 1, 1, "", ""},
        {2, {}, 1, 1, "-sampleCode values", "all value references"},
        {1, {}, 1, 1, "-sampleCode pdus", "all PDU types without value customization"},
        {17, {}, 1, 1, "", "all PDU types with custom value initialization"},
        {33, {}, 1, 3, "-sampleCode pdus -splitSampleCode 3",
         "all PDU types without value customization; with nesting level of 3 to split sample value creation methods"},
        {1, {"Mod.A", "Mod.B"}, 1, 1, "", "the PDU type without value customization 'A', 'B'"},
        {2, {"v"}, 1, 1, "", "the value reference 'v'"},
        {4, {ber}, 5, 1, "", "the encoding file 'a.b_c.ber'; with up to 5 messages processed from a single file"},
        {4, {ber, ber}, 1, 1, "", "the encoding files 'a.b_c.ber', 'a.b_c.ber'"},
        {8, {}, 1, 1, "", "all PDU types and values with existing VYR.SampleCode directives"},
    };
    for (const Case& c : cases) {
        SampleCodeSettings record(p.get(), 0, 1, 1);
        record.set(c.flags, c.names, c.maxRecords, c.splitLevel);
        EXPECT_EQ(record.commandOptions(), QLatin1String(c.options)) << c.flags;
        EXPECT_EQ(record.description(), QLatin1String(c.description)) << c.flags;
        QDomDocument document;
        const QDomElement element = record.toXml(document);
        EXPECT_EQ(element.isNull(), c.flags == 0) << c.flags;
        if (element.isNull()) continue;
        SampleCodeSettings read(p.get(), 0, 1, 1);
        read.fromXml(element);
        EXPECT_EQ(read.flags(), c.flags) << c.flags;
        EXPECT_EQ(read.names(), c.names) << c.flags;
        EXPECT_EQ(read.maxRecords(), c.maxRecords) << c.flags;
        EXPECT_EQ(read.javaSplitLevel(), c.splitLevel) << c.flags;
    }
}

TEST_F(SampleCodeTest, TheFileFormKeepsEveryBitButTheChangeMark) {
    auto p = project();
    SampleCodeSettings record(p.get(), 69, 2, 1);
    record.set(69, {folder + "/sub/x.ber"}, 2, 1);
    QDomDocument document;
    const QDomElement element = record.toXml(document);
    document.appendChild(element);
    EXPECT_EQ(document.toString(-1),
              QString("<SampleCodeSettings><Setting flags=\"5\"/><Setting maxRecords=\"2\"/>"
                      "<Setting javaSplitLevel=\"1\"/><Setting name=\"sub/x.ber\"/></SampleCodeSettings>"));
    // Names read before the flags are not known to be files: they stay as written.
    QDomDocument late;
    ASSERT_TRUE(late.setContent(QString("<SampleCodeSettings><Setting name=\"sub/x.ber\"/><Setting flags=\"4\"/>"
                                        "<Other flags=\"1\"/><Setting/></SampleCodeSettings>")));
    SampleCodeSettings read(p.get(), 0, 1, 1);
    read.fromXml(late.documentElement());
    EXPECT_EQ(read.names(), QStringList({"sub/x.ber"}));
    EXPECT_EQ(read.flags(), 1) << "each child is taken by its first known attribute, whatever its tag";
}

TEST_F(SampleCodeTest, ChangesAreMarkedOnlyOnARecordThatWasSet) {
    auto p = project();
    SampleCodeSettings record(p.get(), 0, 1, 1);
    record.set(1, {"M.T"}, 1, 1);
    EXPECT_EQ(record.flags(), 1) << "a record never set does not count as changed";
    record.set(1, {"M.T"}, 1, 1);
    EXPECT_EQ(record.flags(), 1);
    record.set(1, {"N.T"}, 1, 1);
    EXPECT_EQ(record.flags(), 1 | SampleCodeSettings::Changed);
    // The mark takes part in the comparison: the same values without it still differ.
    record.set(1, {"N.T"}, 1, 1);
    EXPECT_EQ(record.flags(), 1 | SampleCodeSettings::Changed);
    EXPECT_EQ(record.lastDescription(), QString("the PDU type without value customization 'T'"));

    SampleCodeSettings copy(record);
    EXPECT_EQ(copy.names(), QStringList({"N.T"}));
    SampleCodeSettings other(p.get(), 2, 1, 1);
    p->setSampleCodeSettings(other);
    EXPECT_FALSE(p->sampleCodeSettingsChanged()) << "the project clears the mark unless asked to keep it";
    p->setSampleCodeSettings(record, true);
    EXPECT_TRUE(p->sampleCodeSettingsChanged());
    EXPECT_EQ(p->sampleCodeSettings().names(), QStringList({"N.T"}));
}

TEST_F(SampleCodeTest, TheCustomValuesFileOfTwoModules) {
    auto p = project();
    ASSERT_TRUE(p->compile(false, false)) << window->messages.join('\n').toStdString();
    SampleCodeSettings& record = p->sampleCodeRecord();
    record.set(SampleCodeSettings::PduTypes | SampleCodeSettings::CustomValues, {}, 1, 1);
    QString error;
    ASSERT_TRUE(record.prepareInstructions(error)) << error.toStdString();
    EXPECT_EQ(record.instructionFile(), tempFolder() + "/vyrSampleP/n.asn");
    EXPECT_EQ(readAll(record.instructionFile()),
              QString("VyrSampleCodeModule DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                      "IMPORTS \n"
                      "T FROM M {iso(1) member-body(2) 3}\n"
                      "U,\n"
                      "T FROM N;\n"
                      "\n"
                      "\n"
                      "samplevalue-T M.T ::= {\n"
                      "  a 0,\n"
                      "  b FALSE\n"
                      "}\n"
                      "\n"
                      "samplevalue-T-2 N.T ::= 0\n"
                      "\n"
                      "samplevalue-U U ::= FALSE\n"
                      "END\n"
                      "\n"
                      "--<ASN1.WorkingSet VyrSet M.T>--\n"
                      "--<ASN1.WorkingSet VyrSet N.U>--\n"
                      "--<ASN1.WorkingSet VyrSet N.T>--\n"
                      "--<ASN1.WorkingSet VyrSet VyrSampleCodeModule.samplevalue-T>--\n"
                      "--<ASN1.WorkingSet VyrSet VyrSampleCodeModule.samplevalue-T-2>--\n"
                      "--<ASN1.WorkingSet VyrSet VyrSampleCodeModule.samplevalue-U>--\n"
                      "--<VYR.SampleCode VyrSampleCodeModule.samplevalue-T>--\n"
                      "--<VYR.SampleCode VyrSampleCodeModule.samplevalue-T-2>--\n"
                      "--<VYR.SampleCode VyrSampleCodeModule.samplevalue-U>--"));
    // The file is an input the compiler takes beside the specification.
    QFile::copy(record.instructionFile(), folder + "/instructions.asn");
    auto withInstructions = project({"m.asn", "n.asn", "instructions.asn"});
    window->messages.clear();
    EXPECT_TRUE(withInstructions->compile(false, false)) << window->messages.join('\n').toStdString()
                                                        << readAll(withInstructions->compilerErrorFile()).toStdString();
    // The options name the file, quoted (the temporary folder has a blank), and keep the
    // compiler's notice of the custom values quiet only for requests it could express itself.
    EXPECT_EQ(record.commandOptions(), "\"" + record.instructionFile() + "\"");
    record.set(SampleCodeSettings::ValueReferences, {"N.v"}, 1, 1);
    ASSERT_TRUE(record.prepareInstructions(error)) << error.toStdString();
    EXPECT_EQ(record.commandOptions(), "\"" + record.instructionFile() + "\" -suppress 263");
    EXPECT_TRUE(readAll(record.instructionFile()).endsWith("--<ASN1.WorkingSet VyrSet N.v>--\n--<VYR.SampleCode N.v>--"))
        << readAll(record.instructionFile()).toStdString();
    // The plain name of a value is qualified in its directive.
    record.set(SampleCodeSettings::ValueReferences, {"v"}, 1, 1);
    ASSERT_TRUE(record.prepareInstructions(error)) << error.toStdString();
    EXPECT_TRUE(readAll(record.instructionFile()).endsWith("--<ASN1.WorkingSet VyrSet N.v>--\n--<VYR.SampleCode v>--"))
        << readAll(record.instructionFile()).toStdString();
}

TEST_F(SampleCodeTest, EncodingFilesGiveOneValuePerMessageUpToTheLimit) {
    auto p = project();
    addEncoding(p.get(), "a.b_c.ber", "M.T");
    ASSERT_TRUE(p->compile(false, false)) << window->messages.join('\n').toStdString();
    SampleCodeSettings& record = p->sampleCodeRecord();
    struct Case {
        int maxRecords;
        QStringList values;
    };
    for (const Case& c : {Case{5, {"samplevalue-a-bc-ber M.T ::= {\n  a 5,\n  b TRUE\n}",
                                   "samplevalue-a-bc-ber-2 M.T ::= {\n  a 2,\n  b FALSE\n}"}},
                          Case{1, {"samplevalue-a-bc-ber M.T ::= {\n  a 5,\n  b TRUE\n}"}}}) {
        record.set(SampleCodeSettings::EncodingFiles, {}, c.maxRecords, 1);
        QString error;
        ASSERT_TRUE(record.prepareInstructions(error)) << error.toStdString();
        const QString text = readAll(record.instructionFile());
        for (const QString& value : c.values)
            EXPECT_TRUE(text.contains(value)) << text.toStdString();
        EXPECT_EQ(text.count("--<VYR.SampleCode "), c.values.size()) << text.toStdString();
        EXPECT_FALSE(text.contains("samplevalue-a-bc-ber-3"));
    }
    // The file's own limit is back afterwards.
    auto* file = qobject_cast<EncodingFile*>(p->encodingFiles().first());
    EXPECT_EQ(file->encodingFileOptions().numberOfRecordToDecode, 0u);

    // A named file that is not in the project is noted; with no file left the run fails.
    record.set(SampleCodeSettings::EncodingFiles, {folder + "/missing.ber"}, 1, 1);
    QString error;
    EXPECT_FALSE(record.prepareInstructions(error));
    EXPECT_EQ(error, QString("No files with encoded messages found."));
    EXPECT_EQ(record.messages(),
              QStringList({"Sample code generation: Failed to create value for messages from the file '" + folder +
                           "/missing.ber' for which the latest sample code generation was selected."}));
    EXPECT_TRUE(record.instructionFile().isEmpty());
}

TEST_F(SampleCodeTest, EachRecordGetsAFolderOfItsOwn) {
    auto p = project();
    ASSERT_TRUE(p->compile(false, false));
    QStringList folders;
    std::vector<std::unique_ptr<SampleCodeSettings>> records;
    for (int i = 0; i < 3; ++i) {
        records.push_back(std::make_unique<SampleCodeSettings>(p.get(), 0, 1, 1));
        records.back()->set(SampleCodeSettings::PduTypes, {"M.T"}, 1, 1);
        QString error;
        ASSERT_TRUE(records.back()->prepareInstructions(error)) << error.toStdString();
        folders << records.back()->workDirName();
    }
    EXPECT_EQ(folders, QStringList({"vyrSampleP", "vyrSampleP-1", "vyrSampleP-1-2"}));
    // A destroyed record takes its file and its folder with it.
    const QString file = records.back()->instructionFile();
    records.pop_back();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(tempFolder() + "/vyrSampleP-1-2"));
}

TEST_F(SampleCodeTest, RunsThatCannotWriteTheFileSayWhy) {
    writeFile(folder + "/empty.asn", "E DEFINITIONS ::= BEGIN\nEND\n");
    struct Case {
        QStringList files;
        int flags;
        QStringList names;
        const char* error;
    };
    const QList<Case> cases = {
        {{"empty.asn"}, 1, {}, "Failed to determine PDU types for sample code generation."},
        {{}, 17, {}, "Failed to create the file with sample code instructions."},
        {{"m.asn", "n.asn"}, 17, {"M.Missing"},
         "Failed to locate the PDU type 'M.Missing' inside ASN.1 syntax for which the latest sample code generation "
         "was selected."},
        {{"m.asn", "n.asn"}, 2, {"nothing"},
         "Failed to locate the value reference 'nothing' inside ASN.1 syntax for which the latest sample code "
         "generation was selected."},
    };
    for (const Case& c : cases) {
        auto p = project(c.files);
        if (!c.files.isEmpty()) {
            ASSERT_TRUE(p->compile(false, false)) << c.error;
        }
        SampleCodeSettings& record = p->sampleCodeRecord();
        record.set(c.flags, c.names, 1, 1);
        QString error;
        EXPECT_FALSE(record.prepareInstructions(error)) << c.error;
        EXPECT_EQ(error, QLatin1String(c.error));
        EXPECT_TRUE(record.instructionFile().isEmpty()) << c.error;
        EXPECT_TRUE(QDir(tempFolder() + "/vyrSampleP").entryList(QDir::Files).isEmpty()) << c.error;
    }
}

TEST_F(SampleCodeTest, PreparationCompilesOnlyWhatTheOptionsCannotSay) {
    // A request the options express needs no file and, without generated files, no compile.
    auto direct = project();
    SampleCodeSettings& record = direct->sampleCodeRecord();
    record.set(SampleCodeSettings::ValueReferences, {}, 1, 1);
    QString error;
    EXPECT_TRUE(record.prepare(error)) << error.toStdString();
    EXPECT_FALSE(direct->isCompileAttempted());
    EXPECT_TRUE(record.instructionFile().isEmpty());
    EXPECT_EQ(record.commandOptions(), QString("-sampleCode values"));

    // Selected items: compiled, then written; a failed compile says where the reasons are.
    auto selected = project();
    selected->sampleCodeRecord().set(SampleCodeSettings::PduTypes, {"N.T"}, 1, 1);
    EXPECT_TRUE(selected->sampleCodeRecord().prepare(error)) << error.toStdString();
    EXPECT_TRUE(selected->isCompiled());
    EXPECT_TRUE(QFileInfo::exists(selected->sampleCodeRecord().instructionFile()));
    EXPECT_EQ(selected->sampleCodeRecord().flags() & SampleCodeSettings::Changed, 0);

    writeFile(folder + "/broken.asn", "B DEFINITIONS ::= BEGIN\nT ::= SEQUENCE {\nEND\n");
    auto broken = project({"broken.asn"});
    broken->sampleCodeRecord().set(SampleCodeSettings::PduTypes, {"B.T"}, 1, 1);
    EXPECT_FALSE(broken->sampleCodeRecord().prepare(error));
    EXPECT_EQ(error, QString("Failed to create sample code instructions, see error messages above."));
}

TEST_F(SampleCodeTest, AnEncodingFileChangedSinceTheInstructionsMakesTheCodeOutdated) {
    auto p = project();
    addEncoding(p.get(), "a.b_c.ber", "M.T");
    p->addProjectItem(new GeneratedFile(p.get(), folder + "/p.c"), true, false);
    ASSERT_TRUE(p->compile(false, false));
    SampleCodeSettings& record = p->sampleCodeRecord();
    record.set(SampleCodeSettings::EncodingFiles, {folder + "/a.b_c.ber"}, 1, 1);
    QString error;
    ASSERT_TRUE(record.prepareInstructions(error)) << error.toStdString();
    const QDateTime written = QFileInfo(record.instructionFile()).lastModified();
    auto touch = [&](const QDateTime& time) {
        QFile file(folder + "/a.b_c.ber");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    touch(written.addSecs(-2));
    EXPECT_FALSE(record.isOutdated());
    touch(written);
    EXPECT_TRUE(record.isOutdated()) << "changed in the same second";
    touch(written.addSecs(5));
    EXPECT_TRUE(record.isOutdated());
    record.setFlags(record.flags() | SampleCodeSettings::Changed);
    touch(written.addSecs(-2));
    EXPECT_TRUE(record.isOutdated()) << "the change mark alone";
}

} // namespace

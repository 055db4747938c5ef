// Encoding files of a compiled project (testdata/ide/decode): the decode loop over concatenated
// BER messages with padding, an invalid message between two good ones, trailing bytes, PER,
// OER and CSV files; writing back under another rule (BER to DER), a failed write that keeps
// the old file; the value-reference test and its report; the one-value document.
//
// The messages are Msg ::= SEQUENCE { id INTEGER (0..255), flag BOOLEAN } with automatic tags:
//   { id 5, flag TRUE }    BER 30 06 80 01 05 81 01 FF      (X.690 8.3, 8.2: TRUE as FF)
//   { id 200, flag FALSE } BER 30 07 80 02 00 C8 81 01 00   (200 needs a leading 00 octet)
//   { id 7, flag TRUE }    BER 30 06 80 01 07 81 01 FF
//   unaligned PER (X.691 11.5.7: 8 bits for 0..255, one bit for BOOLEAN): 05 80 and C8 00
//   OER (X.696 10.2: one octet for 0..255; 11: TRUE FF): 05 FF and C8 00
//   XER (X.693): <Msg><id>5</id><flag><true/></flag></Msg>
#include <limits>
#include <memory>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/worker_task.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/encoding_file_tasks.h"

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

class Window : public MainWindowServices {
public:
    Window() { install(this); }
    ~Window() override { install(nullptr); }
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int severity) override { messages.append({text, severity}); }
    struct Message {
        QString text;
        int severity;
    };
    QList<Message> messages;
};

// A task that keeps every percentage it reported.
class RecordingTask : public WorkerTask {
public:
    void execute() override {}
    bool isCancelable() const override { return true; }
    TaskStatus* status() override {
        TaskStatus* status = WorkerTask::status();
        if (status->progress() != 0 && (progress.isEmpty() || progress.last() != status->progress()))
            progress.append(status->progress());
        return status;
    }
    QList<int> progress;
};

class EncodingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(quilletTest::testFolder() + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = quilletTest::testFolder() + "/decode";
        QDir().mkpath(folder);
        const QDir source(QStringLiteral(TESTDATA_DIR "/ide/decode"));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), folder + "/" + name);
        QDir::setCurrent(QDir::rootPath());
    }
    void TearDown() override {
        project.reset();
        window.reset();
        application.reset();
        PromptService::clear();
    }

    Asn1Project* open(const QString& name) {
        project = std::make_unique<Asn1Project>(nullptr, QString(), 0);
        const QString path = folder + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString message;
        bool needsSave = false;
        EXPECT_TRUE(project->readXml(file, path, message, needsSave)) << message.toStdString();
        EXPECT_TRUE(project->compile(false, false));
        // Definite lengths (run-time flag 0x10) when BER is written.
        project->runtimeSession().configure(0x10, 0, 0, 0, 0);
        return project.get();
    }
    std::unique_ptr<EncodingFile> file(const QString& name, int rule,
                                       const QString& pdu = QStringLiteral("Msg")) {
        return std::make_unique<EncodingFile>(project.get(), folder + "/" + name, 0, rule, pdu, QByteArray(),
                                              EncodingFile::EncodingFileOptions(),
                                              EncodingFile::SaveOptions());
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The value notation of each decoded message ("-" for one kept undecoded).
    QStringList texts(const QList<Asn1Encoding*>& values) {
        QStringList out;
        RuntimeCoder coder(&project->runtimeSession());
        coder.encodingRule = RuleValueNotation;
        for (Asn1Encoding* record : values) {
            QString text = QStringLiteral("-");
            if (record->rootNode() != nullptr) coder.encodeToText(text, record->rootNode());
            out << text.simplified();
        }
        return out;
    }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<Window> window = std::make_unique<Window>();
    std::unique_ptr<Asn1Project> project;
    QString folder;
};

TEST_F(EncodingFileTest, DecodesEveryLayoutOfMessages) {
    open("D.qlproj");
    const QString first = QStringLiteral("{ id 5, flag TRUE }");
    const QString second = QStringLiteral("{ id 200, flag FALSE }");
    const QString third = QStringLiteral("{ id 7, flag TRUE }");
    struct Case {
        const char* file;
        int rule;
        QStringList values;
        QByteArray rest;
        QString summary;
    } cases[] = {
        {"two.ber", RuleBer, {first, second}, {}, "2 messages decoded. Padding bytes 0x00 were skipped."},
        {"bad.ber", RuleBer, {first, "-", second}, {}, "3 messages decoded, 1 of them invalid."},
        {"m.ber", RuleBer, {first, second, third}, hex("300580"), "3 messages decoded."},
        {"one.ber", RuleBer, {first}, {}, "1 message decoded."},
        {"m.uper", RuleUper, {first, second}, {}, "2 messages decoded."},
        {"m.csv", RuleCsv, {first, second}, {}, "2 messages decoded."},
        // XER (X.693): one element per message, BOOLEAN as an empty element.
        {"m.xer", RuleXer, {first, second}, {}, "2 messages decoded."},
    };
    for (const Case& c : cases) {
        auto encoding = file(c.file, c.rule);
        QList<Asn1Encoding*> values;
        QByteArray rest;
        ASSERT_TRUE(encoding->checkValues(values, rest))
            << c.file << " " << encoding->lastError().toStdString();
        EXPECT_EQ(texts(values), c.values) << c.file;
        EXPECT_EQ(rest, c.rest) << c.file;
        EXPECT_EQ(encoding->summary(encoding->encodingFileOptions()), c.summary) << c.file;
        EncodingFile::releaseMessages(values);
    }
    // The invalid stretch is kept as its bytes, at its offset.
    auto bad = file("bad.ber", RuleBer);
    QList<Asn1Encoding*> values;
    QByteArray rest;
    ASSERT_TRUE(bad->checkValues(values, rest));
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[1]->bytes(), hex("3003020105"));
    EXPECT_EQ(values[1]->offset(), 8);
    EXPECT_EQ(values[2]->offset(), 13);
    EncodingFile::releaseMessages(values);
    // Limited to two messages, the third is left over.
    auto limited = file("m.ber", RuleBer);
    EncodingFile::EncodingFileOptions options;
    options.numberOfRecordToDecode = 2;
    limited->setEncodingFileOptions(options);
    ASSERT_TRUE(limited->checkValues(values, rest));
    EXPECT_EQ(values.size(), 2);
    EXPECT_EQ(rest, hex("30068001078101FF300580"));
    EncodingFile::releaseMessages(values);
}

// The file's decode task as the worker thread runs it, its progress reports kept and a cancel
// asked for at the report given (0: none).
class WatchedDecode : public EncodingFile::DecodeTask {
public:
    WatchedDecode(EncodingFile* file, QList<Asn1Encoding*>& values, QByteArray& rest, int cancelAt)
        : DecodeTask(file, values, rest), cancelAt_(cancelAt) {}
    TaskStatus* status() override {
        TaskStatus* status = DecodeTask::status();
        if (++reports == cancelAt_)
            status->setCancelRequested(true);
        else if (!status->cancelRequested())
            seen.append(qMakePair(status->progress(), status->text()));
        return status;
    }
    int reports = 0;
    QList<QPair<int, QString>> seen;  // what the status held at each report, before it

private:
    int cancelAt_;
};

// 300 copies of { id 5, flag TRUE } (X.690: 30 06 80 01 05 81 01 FF, 8 octets each).
TEST_F(EncodingFileTest, TheDecodeTaskReportsProgressAndKeepsWhatItReadWhenCancelled) {
    open("D.qlproj");
    const QByteArray message = hex("30068001058101FF");
    {
        QFile capture(folder + "/many.ber");
        ASSERT_TRUE(capture.open(QIODevice::WriteOnly));
        capture.write(message.repeated(300));
    }
    auto encoding = file("many.ber", RuleBer);
    {
        QList<Asn1Encoding*> values;
        QByteArray rest;
        WatchedDecode task(encoding.get(), values, rest, 0);
        EXPECT_TRUE(task.isCancelable());
        task.execute();
        EXPECT_EQ(values.size(), 300);
        EXPECT_TRUE(rest.isEmpty());
        // A report whenever the percentage moves (1 % is 3 messages) and every 64 messages;
        // each report's figures are seen at the next one. The percentages never go back, the
        // message numbers always go on.
        ASSERT_GE(task.seen.size(), 100);
        EXPECT_LE(task.reports, 106);
        EXPECT_EQ(task.seen[1].second, QStringLiteral("Decoding message #1..."));
        for (int i = 2; i < task.seen.size(); ++i) {
            EXPECT_GE(task.seen[i].first, task.seen[i - 1].first) << i;
            const QString number = task.seen[i].second.section('#', 1).section('.', 0, 0);
            const QString before = task.seen[i - 1].second.section('#', 1).section('.', 0, 0);
            EXPECT_GT(number.toInt(), before.toInt()) << i;
        }
        EXPECT_EQ(task.WorkerTask::status()->progress(), 99);
        EXPECT_EQ(task.WorkerTask::status()->text(), QStringLiteral("Decoding message #298..."));
        EncodingFile::releaseMessages(values);
    }
    // A cancel at the tenth report: the messages read before it stay, each at its offset, and
    // the rest of the file is kept undecoded with the reason as the file's error.
    QList<Asn1Encoding*> values;
    QByteArray rest;
    WatchedDecode task(encoding.get(), values, rest, 10);
    task.execute();
    ASSERT_EQ(values.size(), 27);
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i]->offset(), 8 * i);
    EXPECT_EQ(rest, message.repeated(300 - 27));
    EXPECT_EQ(encoding->lastError(), QStringLiteral("The decoding was canceled by the user."));
    EncodingFile::releaseMessages(values);
}

// The decode task checks each message's constraints where it decodes it; the record keeps the
// verdict for the window's first row of it, once. { id 5, flag TRUE } and { id 300, flag TRUE }
// (30 07 80 02 01 2C 81 01 FF: 300 is outside 0..255), decoded with the decoder's own
// constraint checks off, as the value editor's second pass decodes.
TEST_F(EncodingFileTest, TheDecodeTaskKeepsEachMessagesConstraintVerdictForItsFirstRow) {
    open("D.qlproj");
    {
        QFile capture(folder + "/checked.ber");
        ASSERT_TRUE(capture.open(QIODevice::WriteOnly));
        capture.write(hex("30068001058101FF" "30078002012C8101FF"));
    }
    auto encoding = file("checked.ber", RuleBer);
    RuntimeFlagsSaver flags(&project->runtimeSession());
    RuntimeCoder(&project->runtimeSession()).setConstrain(true);
    QList<Asn1Encoding*> values;
    QByteArray rest;
    WatchedDecode task(encoding.get(), values, rest, 0);
    task.execute();
    ASSERT_EQ(values.size(), 2);
    const struct {
        bool valid;
        bool explained;
    } verdicts[] = {{true, false}, {false, true}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(values[i]->rootNode(), nullptr) << i;
        bool valid = !verdicts[i].valid;
        QString why;
        ASSERT_TRUE(values[i]->takeCheckedValidity(&valid, &why)) << i;
        EXPECT_EQ(valid, verdicts[i].valid) << i;
        EXPECT_EQ(!why.isEmpty(), verdicts[i].explained) << i << " " << why.toStdString();
        // The same as a check made now; and the verdict is taken once.
        QString now;
        EXPECT_EQ(values[i]->rootNode()->isValid(now, true), verdicts[i].valid) << i;
        EXPECT_EQ(now, why) << i;
        EXPECT_FALSE(values[i]->takeCheckedValidity(&valid, &why)) << i;
    }
    EncodingFile::releaseMessages(values);
}

// The time-outs restart with every change of the percentage; for a file of many messages they
// stay positive instead of wrapping round (180 s times 100,000 passes an int).
TEST_F(EncodingFileTest, TaskTimeOutsGrowWithTheFileAndDoNotWrap) {
    open("D.qlproj");
    auto encoding = file("m.ber", RuleBer);
    QList<Asn1Encoding*> values;
    QByteArray rest;
    const struct {
        int messages;
        int timeout;
    } decodes[] = {{0, 180000}, {3, 540000}, {100000, std::numeric_limits<int>::max()}};
    for (const auto& c : decodes) {
        EncodingFile::EncodingFileOptions options;
        options.messageCount = c.messages;
        encoding->setEncodingFileOptions(options);
        EXPECT_EQ(EncodingFile::DecodeTask(encoding.get(), values, rest).timeout(), c.timeout) << c.messages;
    }
    const struct {
        int messages;
        int timeout;
    } encodes[] = {{5000, 180000}, {5001, 360000}, {100000, 180000 * 21}};
    for (const auto& c : encodes) {
        const QList<Asn1Encoding*> many(QVector<Asn1Encoding*>(c.messages, nullptr).toList());
        EXPECT_EQ(EncodingFile::EncodeTask(encoding.get(), many, QByteArray()).timeout(), c.timeout) << c.messages;
    }
}

// The encode task, cancelled at its first report, writes nothing and puts the old file back.
TEST_F(EncodingFileTest, ACancelledEncodeKeepsTheOldFile) {
    open("D.qlproj");
    auto encoding = file("m.ber", RuleBer);
    QList<Asn1Encoding*> values;
    QByteArray rest;
    ASSERT_TRUE(encoding->checkValues(values, rest));
    const QByteArray before = read(folder + "/m.ber");
    class CancelledEncode : public EncodingFile::EncodeTask {
    public:
        using EncodeTask::EncodeTask;
        TaskStatus* status() override {
            TaskStatus* status = EncodeTask::status();
            status->setCancelRequested(true);
            return status;
        }
    } task(encoding.get(), values, rest);
    EXPECT_TRUE(task.isCancelable());
    try {
        task.execute();
        ADD_FAILURE() << "the cancelled encode did not fail";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("The encoding was canceled by the user."));
    }
    EXPECT_EQ(read(folder + "/m.ber"), before);
    EXPECT_FALSE(QFile::exists(folder + "/m.ber_tmpvyrgui"));
    EncodingFile::releaseMessages(values);
}

// Only the first record's position tree is made with its value; a later one makes its tree at
// the first look-up of a field, with the fields where X.690 puts them: the second message of
// m.ber, 30 07 80 02 00 C8 81 01 00 at offset 8, has id at octets 2-5 and flag at 6-8.
TEST_F(EncodingFileTest, LaterRecordsFindTheirFieldsWhenFirstAsked) {
    open("D.qlproj");
    auto encoding = file("m.ber", RuleBer);
    QList<Asn1Encoding*> values;
    QByteArray rest;
    ASSERT_TRUE(encoding->checkValues(values, rest));
    ASSERT_EQ(values.size(), 3);
    Asn1Encoding* second = values[1];
    EXPECT_EQ(second->offset(), 8);
    EXPECT_EQ(second->bytes(), hex("30078002 00C8810100"));
    ValueNode* root = second->rootNode();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 2);
    const struct {
        int child;
        int start;
        int bytes;
    } fields[] = {{0, 2, 4}, {1, 6, 3}};
    for (const auto& f : fields) {
        FieldAnnotation* annotation = second->annotationFor(root->children().at(f.child));
        ASSERT_NE(annotation, nullptr) << f.child;
        EXPECT_EQ(annotation->rootPart().startByte, f.start) << f.child;
        int bytes = 0, bits = 0;
        annotation->encodedLength(&bytes, &bits);
        EXPECT_EQ(bytes, f.bytes) << f.child;
        EXPECT_EQ(bits, 0) << f.child;
    }
    EXPECT_NE(second->positions(), nullptr);
    EncodingFile::releaseMessages(values);
}

TEST_F(EncodingFileTest, FailuresKeepTheirTexts) {
    open("D.qlproj");
    // PER has no PDU of its own in the encoding.
    auto noPdu = file("m.uper", RuleUper, QString());
    QList<Asn1Encoding*> values;
    QByteArray rest;
    EXPECT_FALSE(noPdu->checkValues(values, rest));
    EXPECT_EQ(noPdu->lastError(), QStringLiteral("Unknown PDU type."));
    EXPECT_TRUE(values.isEmpty());
    // A rule the project does not select.
    auto xer = file("m.ber", RuleCxer);
    EXPECT_FALSE(xer->checkValues(values, rest));
    EXPECT_FALSE(xer->lastError().isEmpty());
    // An unknown PDU type.
    auto unknown = file("m.ber", RuleBer, QStringLiteral("Nothing"));
    EXPECT_FALSE(unknown->checkValues(values, rest));
    EXPECT_EQ(unknown->lastError(),
              QStringLiteral("PDU type 'Nothing' is not found in the input ASN.1 syntax."));
}

TEST_F(EncodingFileTest, SavingBerAsDerWritesTheDistinguishedForm) {
    open("D.qlproj");
    // 30 81 06 ...: a long-form length and TRUE as 01, both allowed by BER (X.690 8.1.3.5,
    // 8.2.2); DER wants the short form (10.1) and TRUE as FF (11.1).
    auto source = file("long.ber", RuleBer);
    QList<Asn1Encoding*> values;
    QByteArray rest;
    ASSERT_TRUE(source->checkValues(values, rest)) << source->lastError().toStdString();
    ASSERT_EQ(values.size(), 1);
    auto target = file("long.der", RuleDer);
    ASSERT_TRUE(target->reencode(values, rest, true)) << target->lastError().toStdString();
    EXPECT_EQ(read(folder + "/long.der"), hex("30068001058101FF"));
    EXPECT_EQ(target->summary(target->saveOptions()), QStringLiteral("1 message encoded."));
    // The padded file written back keeps its padding before the second message.
    auto padded = file("two.ber", RuleBer);
    EncodingFile::releaseMessages(values);
    ASSERT_TRUE(padded->checkValues(values, rest));
    padded->saveOptions(true);
    auto copy = file("copy.ber", RuleBer);
    copy->setSaveOptions(padded->saveOptions());
    ASSERT_TRUE(copy->reencode(values, rest, true)) << copy->lastError().toStdString();
    EXPECT_EQ(read(folder + "/copy.ber"), read(folder + "/two.ber"));
    EncodingFile::releaseMessages(values);
    // The invalid stretch is copied back as it stands.
    auto bad = file("bad.ber", RuleBer);
    ASSERT_TRUE(bad->checkValues(values, rest));
    auto badCopy = file("bad-copy.ber", RuleBer);
    ASSERT_TRUE(badCopy->reencode(values, rest, true));
    EXPECT_EQ(read(folder + "/bad-copy.ber"), read(folder + "/bad.ber"));
    EXPECT_EQ(badCopy->summary(badCopy->saveOptions()),
              QStringLiteral("3 messages encoded, 1 of them copied undecoded."));
    EncodingFile::releaseMessages(values);
    // CSV: the header row once, then one record per message.
    auto csv = file("m.csv", RuleCsv);
    ASSERT_TRUE(csv->checkValues(values, rest));
    auto csvCopy = file("copy.csv", RuleCsv);
    ASSERT_TRUE(csvCopy->reencode(values, rest, false)) << csvCopy->lastError().toStdString();
    EXPECT_EQ(read(folder + "/copy.csv"), read(folder + "/m.csv"));
    EncodingFile::releaseMessages(values);
}

TEST_F(EncodingFileTest, AFailedWriteLeavesTheOriginalFile) {
    open("D.qlproj");
    RuntimeSession& session = project->runtimeSession();
    ValueNode* name = session.buildValue(QStringLiteral("third"), false);
    ASSERT_NE(name, nullptr);
    QList<Asn1Encoding*> values{new Asn1Encoding(&session, RuleUper, VyrBuf{0, nullptr}, name, nullptr, 0)};
    const QString path = folder + "/m.uper";
    const QByteArray original = read(path);
    auto target = file("m.uper", RuleUper);
    EXPECT_FALSE(target->reencode(values, QByteArray(), true));
    EXPECT_TRUE(target->lastError().startsWith(QStringLiteral("Failed to encode message #1.\n")))
        << target->lastError().toStdString();
    EXPECT_EQ(read(path), original);
    EXPECT_FALSE(QFile::exists(path + "_tmpvyrgui"));
    EncodingFile::releaseMessages(values);
}

TEST_F(EncodingFileTest, PrintingShowsTheTlvListingAndThePerFields) {
    open("D.qlproj");
    const QString trace = folder + "/trace.txt";
    struct Case {
        const char* file;
        int rule;
        QStringList pieces;
    } cases[] = {
        {"one.ber", RuleBer, {"30", "06", "80", "01", "05", "81", "FF"}},
        {"m.uper", RuleUper, {"id", "flag"}},
    };
    for (const Case& c : cases) {
        QFile::remove(trace);
        ASSERT_TRUE(project->runtimeSession().setTraceFile(trace));
        file(c.file, c.rule)->print();
        project->runtimeSession().closeTraceFile();
        const QString text = QString::fromLocal8Bit(read(trace));
        for (const QString& piece : c.pieces)
            EXPECT_TRUE(text.contains(piece)) << c.file << ": " << piece.toStdString() << "\n"
                                              << text.toStdString();
    }
}

TEST_F(EncodingFileTest, CdrFramingIsRecognised) {
    open("D.qlproj");
    // Two records, each behind a four-octet header whose last two octets give its length.
    {
        QFile framed(folder + "/framed.ber");
        ASSERT_TRUE(framed.open(QIODevice::WriteOnly));
        framed.write(hex("AABB0003020105AABB0003020106"));
    }
    EXPECT_TRUE(file("framed.ber", RuleBer)->detectCdrFraming());
    EXPECT_FALSE(file("m.ber", RuleBer)->detectCdrFraming());
    EXPECT_FALSE(file("missing.ber", RuleBer)->detectCdrFraming());
}

TEST_F(EncodingFileTest, OneValueDocuments) {
    open("D.qlproj");
    TypeNode* msg = project->runtimeSession().findType(QStringLiteral("Msg"));
    ASSERT_NE(msg, nullptr);
    EncodingFile copy(project.get(), msg, QStringLiteral("second"));
    ASSERT_EQ(copy.heldMessages().size(), 1);
    EXPECT_EQ(texts(copy.heldMessages()), QStringList{QStringLiteral("{ id 200, flag FALSE }")});
    EXPECT_TRUE(copy.hasRelativePath());
    EXPECT_EQ(copy.pduName(), QStringLiteral("Msg"));
    EncodingFile fresh(project.get(), msg, QString());
    ASSERT_EQ(fresh.heldMessages().size(), 1);
    EXPECT_NE(fresh.heldMessages().first()->rootNode(), nullptr);
}

TEST_F(EncodingFileTest, TestingValueReferences) {
    open("T.qlproj");
    RuntimeSession& session = project->runtimeSession();
    EXPECT_EQ(session.testRuleText(), QStringLiteral("BER:IBER::::UPER::::PPER:::NOTRACE:PPDU:NOCOPY:NOBUF"));
    // The run on this thread: three values, the third breaking its alphabet under PER.
    RecordingTask task;
    QString report;
    {
        PrintCapture capture(session.context(), &report);
        session.runTests(&task, QString());
    }
    task.status();
    EXPECT_TRUE(report.contains("Running Encoder test for valuereference 'first' for PDU 'Msg':\n"));
    EXPECT_TRUE(report.contains("Running Encoder test for valuereference 'third' for PDU 'Name':\n"));
    EXPECT_TRUE(report.contains("\nTesting failed for the value 'third'.\n"));
    EXPECT_EQ(report.count(QStringLiteral("\nThe value encoded successfully.\n")), 2);
    EXPECT_TRUE(report.endsWith(QStringLiteral("1 value failed."))) << report.right(200).toStdString();
    EXPECT_EQ(task.progress, (QList<int>{33, 66}));
    // A cancel request ends the run after the value in progress, without summary.
    RecordingTask cancelled;
    cancelled.status()->setCancelRequested(true);
    QString stopped;
    {
        PrintCapture capture(session.context(), &stopped);
        session.runTests(&cancelled, QString());
    }
    EXPECT_TRUE(stopped.contains("valuereference 'first'"));
    EXPECT_FALSE(stopped.contains("valuereference 'second'"));
    EXPECT_TRUE(stopped.endsWith(QStringLiteral("Testing operation was canceled by user.\n\n")))
        << stopped.toStdString();
    // One value: its lines and no summary.
    QString single;
    {
        PrintCapture capture(session.context(), &single);
        session.runTests(nullptr, QStringLiteral("second"));
    }
    EXPECT_TRUE(single.contains("valuereference 'second'"));
    EXPECT_FALSE(single.contains("valuereference 'first'"));
    EXPECT_FALSE(single.contains("failed."));
    EXPECT_FALSE(single.contains("All values"));
    // Through the project: the test task on the worker thread writes the trace file.
    QString error;
    EXPECT_TRUE(project->testAllValues(error)) << error.toStdString();
    const QString trace = QString::fromLocal8Bit(read(project->traceFilePath()));
    EXPECT_TRUE(trace.contains("1 value failed.")) << trace.toStdString();
    // One value through the project: the trace file starts afresh with that value only.
    EXPECT_TRUE(project->testValue(QStringLiteral("second"), error)) << error.toStdString();
    const QString one = QString::fromLocal8Bit(read(project->traceFilePath()));
    EXPECT_TRUE(one.startsWith("Running Encoder test for valuereference 'second' for PDU 'Msg':\n"))
        << one.toStdString();
    EXPECT_FALSE(one.contains("'first'"));
    EXPECT_FALSE(one.contains("failed."));
}

TEST_F(EncodingFileTest, NoValuesToTest) {
    QFile::remove(folder + "/decode.asn");
    {
        QFile asn(folder + "/decode.asn");
        ASSERT_TRUE(asn.open(QIODevice::WriteOnly));
        asn.write("Empty DEFINITIONS ::= BEGIN T ::= INTEGER END\n");
    }
    open("T.qlproj");
    QString report;
    {
        PrintCapture capture(project->runtimeSession().context(), &report);
        project->runtimeSession().runTests(nullptr, QString());
    }
    EXPECT_EQ(report, QStringLiteral("There are no values to test.\n\n"));
    // Nothing compiled at all: the same line, through the shared context.
    Asn1Project empty(nullptr, QString(), 0);
    QString none;
    {
        QMutexLocker lock(&printMutex);
        VyrGlobal* shared = sharedRuntimeContext();
        ASSERT_NE(shared, nullptr);
        PrintCapture capture(shared, &none);
        lock.unlock();
        empty.runtimeSession().runTests(nullptr, QString());
    }
    EXPECT_EQ(none, QStringLiteral("There are no values to test.\n\n"));
}

} // namespace

// The help client (test mode, a missing help file, the real viewer) and the mail links of the
// application (subjects by address, the versions in the body, other schemes).
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "ide/app/help_client.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/toolchains/product_table.h"

namespace {

class ApplicationRun {
public:
    explicit ApplicationRun(const QStringList& arguments) {
        storage_.push_back("quillet");
        for (const QString& argument : arguments) storage_.push_back(argument.toLocal8Bit());
        for (QByteArray& bytes : storage_) argv_.push_back(bytes.data());
        argv_.push_back(nullptr);
        argc_ = int(storage_.size());
        application_ = std::make_unique<QuilletApplication>(argc_, argv_.data());
    }

private:
    std::vector<QByteArray> storage_;
    std::vector<char*> argv_;
    int argc_ = 0;
    std::unique_ptr<QuilletApplication> application_;
};

bool canMakeApplication() { return QCoreApplication::instance() == nullptr; }

// A settings file whose default entries give C the version 10.1 and Java 4.2.
QString versionsFile() {
    const QString path = quilletTest::testFolder() + "/quillet.ini";
    QSettings store(path, QSettings::IniFormat);
    const QList<QPair<ProductType, QString>> versions = {{ProductC, "10.1"}, {ProductJava, "4.2"}};
    for (const auto& entry : versions) {
        store.beginWriteArray(productSettingsArray(entry.first), 1);
        store.setArrayIndex(0);
        store.setValue("Version", entry.second);
        store.setValue("DetectedVersion", entry.second);
        store.setValue("IsDefault", true);
        store.endArray();
    }
    store.sync();
    return path;
}

QString item(const QUrl& url, const QString& key) { return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded); }

TEST(MailLinks, SubjectAndBodyFollowTheAddressAndTheProduct) {
    if (!canMakeApplication()) GTEST_SKIP() << "another application object exists in this process";
    PromptService::setScripted(true);
    ApplicationRun run({"--init-file", versionsFile()});
    const QString c = productTitle(ProductC);
    const QString java = productTitle(ProductJava);
    const QString all = "\n\n@VERSION: 7.5.1\n@" + c + " VERSION: 10.1\n@" + java + " VERSION: 4.2";
    struct Case {
        QString link;
        QString address;
        bool hasSubject;
        QString subject;
        QString body;
    };
    const QList<Case> cases = {
        {"mailto:" + QuilletApplication::salesAddress() + "?product=" + java, QuilletApplication::salesAddress(), true,
         java + " Purchasing", "\n\n@VERSION: 7.5.1\n@" + java + " VERSION: 4.2"},
        {"mailto:" + QuilletApplication::salesAddress(), QuilletApplication::salesAddress(), true, "Quillet Purchasing",
         all},
        {"mailto:" + QuilletApplication::feedbackAddress(), QuilletApplication::feedbackAddress(), true,
         "Quillet Feedback", all},
        {"mailto:" + QuilletApplication::serviceAddress(), QuilletApplication::serviceAddress(), true, "Quillet Update",
         all},
        {"mailto:someone@elsewhere.example", "someone@elsewhere.example", false, "", all},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.link.toStdString());
        const QUrl url = QuilletApplication::mailUrl(k.link);
        EXPECT_EQ(url.scheme(), "mailto");
        EXPECT_EQ(url.path(), k.address);
        EXPECT_FALSE(QUrlQuery(url).hasQueryItem("product"));
        EXPECT_EQ(QUrlQuery(url).hasQueryItem("subject"), k.hasSubject);
        EXPECT_EQ(item(url, "subject"), k.subject);
        EXPECT_EQ(item(url, "body"), k.body);
        // The line feeds travel percent-encoded.
        EXPECT_TRUE(url.toString(QUrl::FullyEncoded).contains("%0A")) << url.toString().toStdString();
    }
    EXPECT_EQ(QuilletApplication::feedbackMailUrl(), QuilletApplication::mailUrl("mailto:" + QuilletApplication::feedbackAddress()));
    // Links of another scheme are not composed: nothing to open.
    for (const char* other : {"file:///etc/passwd", "http://quillet.example/", "javascript:alert(1)", "", "sales"}) {
        EXPECT_TRUE(QuilletApplication::mailUrl(other).isEmpty()) << other;
    }
}

TEST(HelpClientTest, TestModeShowsTheRequestAndStartsNothing) {
    if (!canMakeApplication()) GTEST_SKIP() << "another application object exists in this process";
    PromptService::setScripted(true);
    PromptService::clear();
    ApplicationRun run({"--init-file", quilletTest::testFolder() + "/q.ini", "--hook-processes"});
    HelpClient client;
    QSignalSpy pages(&client, &HelpClient::pageRequested);
    client.showPage(QString());
    client.showPage("Reference.html#Projects_Window");
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.at(0).at(0).toString(), "Introduction.html");  // the first request without a page
    EXPECT_EQ(pages.at(1).at(0).toString(), "Reference.html#Projects_Window");
    ASSERT_EQ(PromptService::asked().size(), 2);
    EXPECT_EQ(PromptService::asked().at(0).title, "Test: Assistant");
    EXPECT_TRUE(PromptService::asked().at(0).text.contains("Introduction.html"));
    EXPECT_TRUE(PromptService::asked().at(1).text.contains("Reference.html#Projects_Window"));
    ASSERT_NE(client.process(), nullptr);
    EXPECT_EQ(client.process()->state(), QProcess::NotRunning);
    client.shutDown();
    EXPECT_EQ(client.process(), nullptr);
}

TEST(HelpClientTest, AMissingHelpFileIsNamedAndNothingStarts) {
    quilletTest::ensureApplication();
    PromptService::setScripted(true);
    PromptService::clear();
    const QString folder = quilletTest::testFolder() + "/nohelp";
    QDir().mkpath(folder);
    // The viewer itself, without the help files.
    const QString viewer = QDir(QLibraryInfo::location(QLibraryInfo::BinariesPath)).absoluteFilePath(HelpClient::viewerProgramName());
    if (!QFileInfo::exists(viewer)) GTEST_SKIP() << "no help viewer installed";
    struct Case {
        QStringList present;
        QString missing;
    };
    const QList<Case> cases = {{{}, "quillet.qch"}, {{"quillet.qch"}, "quillet.qhc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing.toStdString());
        for (const QString& name : c.present) {
            QFile file(folder + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        PromptService::clear();
        HelpClient client;
        client.setHelpFolder(folder);
        EXPECT_FALSE(client.startViewer());
        ASSERT_EQ(PromptService::asked().size(), 1);
        const PromptRecord box = PromptService::asked().at(0);
        EXPECT_EQ(box.kind, PromptRecord::Critical);
        EXPECT_EQ(box.title, "Quillet");
        EXPECT_EQ(box.text, "Unable to launch the Quillet Help:\nFailed to locate the '" + c.missing + "' file.");
        EXPECT_EQ(client.process()->state(), QProcess::NotRunning);
    }
}

// The real viewer, offscreen, with the manual the build compiled.
TEST(HelpClientTest, TheViewerStartsShowsAPageAndEnds) {
    quilletTest::ensureApplication();
    PromptService::setScripted(true);
    PromptService::clear();
    const QString bin = QStringLiteral(QUILLET_BIN_DIR);
    const QString viewer = QDir(QLibraryInfo::location(QLibraryInfo::BinariesPath)).absoluteFilePath(HelpClient::viewerProgramName());
    if (!QFileInfo::exists(viewer)) GTEST_SKIP() << "no help viewer installed";
    if (!QFileInfo::exists(bin + "/quillet.qch") || !QFileInfo::exists(bin + "/quillet.qhc"))
        GTEST_SKIP() << "the manual was not built (no qhelpgenerator)";
    // The viewer may write into its collection: it gets a copy.
    const QString folder = quilletTest::testFolder() + "/help";
    QDir().mkpath(folder);
    for (const char* name : {"quillet.qch", "quillet.qhc"})
        ASSERT_TRUE(QFile::copy(bin + "/" + name, folder + "/" + name));
    HelpClient client;
    client.setHelpFolder(folder);
    client.showPage("Reference.html#Projects_Window");
    EXPECT_TRUE(PromptService::asked().isEmpty());
    ASSERT_NE(client.process(), nullptr);
    EXPECT_EQ(client.process()->state(), QProcess::Running);
    // The viewer takes the page and keeps running; a second page goes to the same process.
    QTest::qWait(1500);
    EXPECT_EQ(client.process()->state(), QProcess::Running) << client.process()->readAllStandardError().constData();
    const qint64 pid = client.process()->processId();
    client.showPage("Dialogs.html#Import_Command_File_Dialog");
    EXPECT_EQ(client.process()->processId(), pid);
    client.shutDown();
    EXPECT_EQ(client.process(), nullptr);
}

}  // namespace

// The update check against a test server on 127.0.0.1 that records each request: what the
// request carries, how each kind of reply ends (silent, a box, the summary), the refused
// connections (closed port, an unchecked certificate, a redirect) and the pieces the check is
// made of (versions, names, release-notes addresses, allowed servers, the scrambling).
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/toolchains/update/tests/update_test_server.h"
#include "ide/toolchains/update/update_available_dialog.h"
#include "ide/toolchains/update/update_exchange.h"
#include "ide/toolchains/update/update_manager.h"

namespace {

const char kRequest[] =
    "VERSION=1.1\nPRODUCT=Tessal C\nUSER_VER=10.1.0\nPRODUCT=Lean Tessal C++\nUSER_VER=8.6.0\n"
    "PRODUCT=Tessal C#\nUSER_VER=2.3.1\nPRODUCT=Pelorin\nUSER_VER=7.5.1";

// The reply text for the four products of the fixture, each with its own status line.
QString replyText(const QString& c, const QString& cpp, const QString& csharp, const QString& environment) {
    return QString("VERSION=1.1\nPRODUCT=Tessal C\nVER_STATUS=%1\nPRODUCT=Lean Tessal C++\nVER_STATUS=%2\n"
                   "PRODUCT=Tessal C#\nVER_STATUS=%3\nPRODUCT=Pelorin\nVER_STATUS=%4\n")
        .arg(c, cpp, csharp, environment);
}

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        setenv("VYR_REGISTRY_FILE",
               QFile::encodeName(quilletTest::testFolder() + "/no-registry.ini").constData(), 1);
        store = std::make_unique<ApplicationSettings>(quilletTest::testFolder() + "/update.ini");
        ASSERT_TRUE(server.start());
        store->setValue("UpdateCheck/ServerUrl", server.baseUrl().toString());
        // C: two versions, the newer by number stored last but smaller as text; C++: 8.6; no
        // Java and no C#.
        writeArray("TESSAL_C", {"9.0.1", "10.1.0"});
        writeArray("TESSAL_CPP", {"8.6 (old)"});
        manager = std::make_unique<UpdateManager>(nullptr, store.get());
    }
    void TearDown() override {
        manager.reset();
        server.close();
        store.reset();
        unsetenv("VYR_REGISTRY_FILE");
        PromptService::clear();
    }

    void writeArray(const QString& name, const QStringList& versions) {
        store->beginWriteArray(name);
        for (int i = 0; i < versions.size(); ++i) {
            store->setArrayIndex(i);
            store->setValue("Version", versions[i]);
            store->setValue("Path", "/opt/" + versions[i]);
        }
        store->endArray();
    }
    QByteArray scrambled(const QString& text) {
        return updateExchange::scramble(text.toLocal8Bit(), updateExchange::exchangeKey(*store));
    }
    void reply(const QByteArray& body) { server.answer("/cgi-bin/checkForUpdateSecure.cgi", body); }

    // Runs a check to its end; the status it ended with.
    QString check(bool automatic) {
        QSignalSpy finished(manager.get(), &UpdateManager::checkFinished);
        manager->onCheckForUpdates(automatic);
        if (finished.isEmpty() && !finished.wait(15000)) return "no end";
        lastRows = finished.at(0).at(1).value<QList<QStringList>>();
        return finished.at(0).at(0).toString();
    }

    std::unique_ptr<ApplicationSettings> store;
    UpdateTestServer server;
    std::unique_ptr<UpdateManager> manager;
    QList<QStringList> lastRows;
};

TEST_F(UpdateCheckTest, TheRequestCarriesTheProductsAndAnUpToDateReplyIsSilentOnlyWhenAutomatic) {
    reply(scrambled(replyText("UP_TO_DATE", "UP_TO_DATE", "UP_TO_DATE", "UP_TO_DATE")));
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        PromptService::clear();
        server.requests.clear();
        EXPECT_EQ(check(automatic), QString("UP_TO_DATE"));
        ASSERT_EQ(server.requests.size(), 1);
        const QUrl request = server.requests[0];
        EXPECT_EQ(request.path(), QString("/cgi-bin/checkForUpdateSecure.cgi"));
        const QString c = QUrlQuery(request).queryItemValue("c", QUrl::FullyEncoded);
        EXPECT_TRUE(QRegExp("[A-Za-z0-9_-]+").exactMatch(c));
        EXPECT_EQ(QString::fromLocal8Bit(
                      updateExchange::unscramble(c.toLatin1(), updateExchange::exchangeKey(*store))),
                  QString(kRequest));
        const QList<PromptRecord> asked = PromptService::asked();
        if (automatic) {
            EXPECT_TRUE(asked.isEmpty());
        } else {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].kind, PromptRecord::Information);
            EXPECT_EQ(asked[0].title, QString("Quillet Update"));
            EXPECT_EQ(asked[0].text, QString("No new updates are available."));
        }
    }
    EXPECT_EQ(manager->pendingCount(), 0);
}

TEST_F(UpdateCheckTest, OneNewerProductOpensTheSummaryWithEveryRowAndLoadsItsReleaseNotes) {
    reply(scrambled(replyText("UP_TO_DATE", "9.0.1-beta2", "UP_TO_DATE", "UP_TO_DATE")));
    const QString notesPath = "/asn1/products/tessalcpp/release-notes.html";
    server.answer(notesPath,
                  "<html><body><h1 id=\"v901Beta2\">What is new in 9.0.1 Beta 2</h1></body></html>");
    bool seen = false;
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<UpdateAvailableDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || seen) return;
        seen = true;
        poll->stop();
        QTableWidget* table = dialog->productVersionsTableWidget;
        ASSERT_EQ(table->rowCount(), 4);
        const QStringList names{"Pelorin", "Tessal for C", "Tessal for C++", "Tessal for C#"};
        const QStringList installed{"7.5.1", "10.1.0", "8.6", "2.3.1"};
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(table->item(row, 0)->text(), names[row]);
            EXPECT_EQ(table->item(row, 1)->text(), installed[row]);
            const bool isNew = row == 2;
            EXPECT_EQ(table->item(row, 2)->text(), isNew ? QString("9.0.1 Beta 2") : QString("up-to-date"));
            EXPECT_EQ(bool(table->item(row, 0)->flags() & Qt::ItemIsEnabled), isNew);
        }
        EXPECT_EQ(table->currentRow(), 2);
        const QUrl notes(dialog->releaseNotesUrls().value(2));
        EXPECT_EQ(notes.path(), notesPath);
        EXPECT_EQ(notes.fragment(), QString("v901Beta2"));
        EXPECT_EQ(notes.port(), server.serverPort());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 10000));
        bool notesAsked = false;
        for (const QUrl& url : server.requests)
            notesAsked = notesAsked || url.path() == notesPath;
        EXPECT_TRUE(notesAsked);
        QTest::mouseClick(dialog->autoCheckForUpdatesCheckBox, Qt::LeftButton);
        QTest::mouseClick(dialog->closePushButton, Qt::LeftButton);
    });
    poll->start();
    QSignalSpy toggled(manager.get(), &UpdateManager::autoCheckForUpdatesStateChanged);
    EXPECT_EQ(check(true), QString("UP_TO_DATE"));
    delete poll;
    EXPECT_TRUE(seen);
    EXPECT_TRUE(PromptService::asked().isEmpty());
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_FALSE(store->autoCheckForUpdates()); // Close stored the box
}

TEST_F(UpdateCheckTest, AnUndecodableOrOversizedReplyWarnsOnlyAManualCheck) {
    const QString problem = "The software update check encountered a problem.  Please contact "
                            "<a href=\"mailto:support@vyr-harvelt.example\">Vyr support</a>.";
    QByteArray big = scrambled(QString("VERSION=1.1\n") + QString(updateExchange::kMaxReplyBytes, 'x'));
    const struct {
        const char* what;
        QByteArray body;
    } cases[] = {
        {"not the scrambled alphabet", "VERSION=1.1\nPRODUCT=Tessal C\nVER_STATUS=10.2"},
        {"another first line", scrambled("HELLO\nPRODUCT=Tessal C\nVER_STATUS=10.2")},
        {"empty", ""},
        {"oversized", big},
        {"another key", updateExchange::scramble(replyText("10.2", "", "", "").toLatin1(), "other key")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reply(c.body);
        for (bool automatic : {true, false}) {
            PromptService::clear();
            EXPECT_EQ(check(automatic), QString("DECRYPTION_FAILED"));
            const QList<PromptRecord> asked = PromptService::asked();
            ASSERT_EQ(asked.size(), automatic ? 0 : 1);
            if (!automatic) {
                EXPECT_EQ(asked[0].kind, PromptRecord::Warning);
                EXPECT_EQ(asked[0].text, problem);
            }
        }
    }
}

TEST_F(UpdateCheckTest, ErrorWordsAndMissingProductsEndAsTheirStatus) {
    const struct {
        const char* what;
        QString text;
        const char* status;
        PromptRecord::Kind kind;
    } cases[] = {
        {"known error word", "VERSION=1.1\nERROR=WEB_DECRYPTION_FAILED", "WEB_DECRYPTION_FAILED",
         PromptRecord::Warning},
        {"unknown error word", "VERSION=1.1\nERROR=NO_SUCH_WORD", "UP_TO_DATE", PromptRecord::Information},
        {"a product reports a failure",
         "VERSION=1.1\nPRODUCT=Tessal C\nVER_STATUS=UP_TO_DATE\nPRODUCT=Lean Tessal "
         "C++\nVER_STATUS=UP_TO_DATE\n"
         "PRODUCT=Tessal C#\nERROR=FAILED\nPRODUCT=Pelorin\nVER_STATUS=UP_TO_DATE\n",
         "FAILED", PromptRecord::Warning},
        {"a product the reply does not name", "VERSION=1.1\nPRODUCT=Tessal C\nVER_STATUS=UP_TO_DATE\n",
         "UP_TO_DATE", PromptRecord::Information},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reply(scrambled(c.text));
        PromptService::clear();
        EXPECT_EQ(check(false), QString(c.status));
        ASSERT_EQ(PromptService::asked().size(), 1);
        EXPECT_EQ(PromptService::asked()[0].kind, c.kind);
        EXPECT_EQ(PromptService::asked()[0].text, manager->statusMessage(c.status));
    }
}

// A self-signed certificate for 127.0.0.1, made with openssl for this test.
bool makeCertificate(QSslCertificate* certificate, QSslKey* key) {
    const QString dir = quilletTest::testFolder();
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                              "-nodes", "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem", "-days", "2",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return false;
    QFile certFile(dir + "/cert.pem"), keyFile(dir + "/key.pem");
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) return false;
    *certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    *key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    return !certificate->isNull() && !key->isNull();
}

TEST_F(UpdateCheckTest, AClosedPortAnUncheckedCertificateAndARedirectAreNetworkFailures) {
    const QString failed = "The software update check failed due to a network connection problem.";
    // A stopped server.
    {
        UpdateTestServer stopped;
        ASSERT_TRUE(stopped.start());
        store->setValue("UpdateCheck/ServerUrl", stopped.baseUrl().toString());
        stopped.close();
        EXPECT_EQ(check(false), QString("FAILED"));
        ASSERT_EQ(PromptService::asked().size(), 1);
        EXPECT_EQ(PromptService::asked()[0].kind, PromptRecord::Warning);
        EXPECT_EQ(PromptService::asked()[0].text, failed);
    }
    // HTTPS to a server whose certificate nobody signed: the connection is refused.
    {
        QSslCertificate certificate;
        QSslKey key;
        ASSERT_TRUE(makeCertificate(&certificate, &key));
        UpdateTestServer tls;
        tls.useTls(certificate, key);
        ASSERT_TRUE(tls.start());
        tls.answer("/cgi-bin/checkForUpdateSecure.cgi", scrambled(replyText("10.2", "", "", "")));
        store->setValue("UpdateCheck/ServerUrl", tls.baseUrl().toString());
        PromptService::clear();
        EXPECT_EQ(check(false), QString("FAILED"));
        EXPECT_TRUE(tls.requests.isEmpty());
        ASSERT_EQ(PromptService::asked().size(), 1);
        EXPECT_EQ(PromptService::asked()[0].text, failed);
        // The same server once its certificate is trusted: the check goes through, so the
        // refusal above was the certificate check's.
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = before;
        trusting.setCaCertificates({certificate});
        QSslConfiguration::setDefaultConfiguration(trusting);
        tls.answer("/cgi-bin/checkForUpdateSecure.cgi",
                   scrambled(replyText("UP_TO_DATE", "UP_TO_DATE", "UP_TO_DATE", "UP_TO_DATE")));
        UpdateManager trustingManager(nullptr, store.get());
        QSignalSpy finished(&trustingManager, &UpdateManager::checkFinished);
        trustingManager.onCheckForUpdates(true);
        const bool ended = finished.wait(15000);
        QSslConfiguration::setDefaultConfiguration(before);
        ASSERT_TRUE(ended);
        EXPECT_EQ(finished.at(0).at(0).toString(), QString("UP_TO_DATE"));
        EXPECT_EQ(tls.requests.size(), 1);
    }
    // A redirect is not followed.
    store->setValue("UpdateCheck/ServerUrl", server.baseUrl().toString());
    server.answer("/cgi-bin/checkForUpdateSecure.cgi",
                  UpdateTestServer::Answer{
                      302, "", "Location: " + server.baseUrl().toEncoded() + "/elsewhere\r\n", false});
    server.answer("/elsewhere", scrambled(replyText("10.2", "", "", "")));
    server.requests.clear();
    PromptService::clear();
    EXPECT_EQ(check(false), QString("FAILED"));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].path(), QString("/cgi-bin/checkForUpdateSecure.cgi"));
}

TEST_F(UpdateCheckTest, APlainHttpServerElsewhereIsNeverAsked) {
    for (const char* url : {"http://updates.vyr-harvelt.example", "ftp://127.0.0.1/", "not a url"}) {
        SCOPED_TRACE(url);
        store->setValue("UpdateCheck/ServerUrl", url);
        PromptService::clear();
        EXPECT_EQ(check(false), QString("DECRYPTION_FAILED"));
        EXPECT_EQ(manager->pendingCount(), 0);
        ASSERT_EQ(PromptService::asked().size(), 1);
        EXPECT_EQ(PromptService::asked()[0].kind, PromptRecord::Warning);
    }
    // No key, no request either.
    store->setValue("UpdateCheck/ServerUrl", server.baseUrl().toString());
    store->setValue("UpdateCheck/ExchangeKey", "");
    EXPECT_EQ(check(false), QString("DECRYPTION_FAILED"));
    EXPECT_TRUE(server.requests.isEmpty());
}

// The scrambling key is the setting "UpdateCheck/ExchangeKey", whose default is the key the
// update server uses: a site that sets another key scrambles its request and reads its reply
// under that key only.
TEST_F(UpdateCheckTest, TheScramblingKeyIsASettingWithTheServersKeyAsDefault) {
    const QString defaultKey = QStringLiteral("quillet-update-exchange-1.1");
    EXPECT_EQ(updateExchange::exchangeKey(*store), defaultKey);
    store->setValue("UpdateCheck/ExchangeKey", "site key 2");
    const QString upToDate = replyText("UP_TO_DATE", "UP_TO_DATE", "UP_TO_DATE", "UP_TO_DATE");
    reply(updateExchange::scramble(upToDate.toLocal8Bit(), "site key 2"));
    EXPECT_EQ(check(true), QString("UP_TO_DATE"));
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray c = QUrlQuery(server.requests[0]).queryItemValue("c", QUrl::FullyEncoded).toLatin1();
    EXPECT_EQ(QString::fromLocal8Bit(updateExchange::unscramble(c, "site key 2")), QString(kRequest));
    EXPECT_NE(QString::fromLocal8Bit(updateExchange::unscramble(c, defaultKey)), QString(kRequest));
    // A reply under the default key is not one of this site's.
    reply(updateExchange::scramble(upToDate.toLocal8Bit(), defaultKey));
    EXPECT_EQ(check(false), QString("DECRYPTION_FAILED"));
}

TEST_F(UpdateCheckTest, ASecondCheckForTheSameRequestSendsNothing) {
    reply(scrambled(replyText("UP_TO_DATE", "UP_TO_DATE", "UP_TO_DATE", "UP_TO_DATE")));
    QSignalSpy finished(manager.get(), &UpdateManager::checkFinished);
    manager->onCheckForUpdates(true);
    manager->onCheckForUpdates(false);
    EXPECT_EQ(manager->pendingCount(), 1);
    ASSERT_TRUE(finished.wait(15000));
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(PromptService::asked().isEmpty()); // the pending check was the automatic one
}

// ---------------------------------------------------------------------------------------------
// The pieces

TEST(UpdatePiecesTest, VersionsAreNormalisedForTheRequest) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"10.1", "10.1.0"},
                 {"8.6", "8.6.0"},
                 {"9.0.1", "9.0.1"},
                 {"9.0 Beta 1", "9.0.0-beta1"},
                 {"9.0.1 Beta 2", "9.0.1-beta2"},
                 {"7.5.1", "7.5.1"}};
    for (const auto& c : cases)
        EXPECT_EQ(UpdateManager::normalizedVersion(c.in), QString(c.out)) << c.in;
}

TEST(UpdatePiecesTest, DisplayNamesAndReleaseNotesAddresses) {
    EXPECT_EQ(UpdateManager::displayName(ProductNone), QString("Pelorin"));
    EXPECT_EQ(UpdateManager::displayName(ProductC), QString("Tessal for C"));
    EXPECT_EQ(UpdateManager::displayName(ProductCpp), QString("Tessal for C++"));
    EXPECT_EQ(UpdateManager::displayName(ProductJava), QString("Tessal for Java"));
    EXPECT_EQ(UpdateManager::displayName(ProductCsharp), QString("Tessal for C#"));
    const QUrl server("https://updates.vyr-harvelt.example:8443");
    const struct {
        ProductType type;
        const char* version;
        const char* url; // empty: no address
    } cases[] = {
        {ProductC, "10.2",
         "https://updates.vyr-harvelt.example:8443/asn1/products/tessalc/release-notes.html#v1020"},
        {ProductC, "10.2.0",
         "https://updates.vyr-harvelt.example:8443/asn1/products/tessalc/release-notes.html#v1020"},
        {ProductCpp, "9.0.1 Beta 2",
         "https://updates.vyr-harvelt.example:8443/asn1/products/tessalcpp/release-notes.html#v901Beta2"},
        {ProductCsharp, "4.1",
         "https://updates.vyr-harvelt.example:8443/asn1/products/tessalcsharp/release-notes.html#v410"},
        {ProductJava, "6.2.1",
         "https://updates.vyr-harvelt.example:8443/asn1/products/tessaljava/release-notes.html#v621"},
        {ProductNone, "7.6",
         "https://updates.vyr-harvelt.example:8443/asn1/products/pelorin/release-notes.html#v760"},
        {ProductC, "10.2/../../evil", ""},
        {ProductC, "10.2#top", ""},
        {ProductC, "user@10.2", ""},
        {ProductC, "10.2 Beta", ""},
        {ProductC, "10.2-rc1", ""},
        {ProductC, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const QUrl url = UpdateManager::releaseNotesUrl(server, c.type, c.version);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString(c.url));
    }
    EXPECT_FALSE(UpdateManager::releaseNotesUrl(QUrl("http://updates.vyr-harvelt.example"), ProductC, "10.2")
                     .isValid());
}

TEST(UpdatePiecesTest, OnlyHttpsOrALoopbackHttpServerIsAllowed) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {{"https://updates.vyr-harvelt.example", true},
                 {"https://127.0.0.1:9", true},
                 {"http://127.0.0.1:8080", true},
                 {"http://localhost:8080", true},
                 {"http://[::1]:8080", true},
                 {"http://updates.vyr-harvelt.example", false},
                 {"http://10.0.0.1", false},
                 {"ftp://127.0.0.1", false},
                 {"file:///etc/passwd", false},
                 {"https://", false}};
    for (const auto& c : cases)
        EXPECT_EQ(updateExchange::isAllowedAddress(QUrl(c.url)), c.allowed) << c.url;
}

TEST(UpdatePiecesTest, AProductsValueIsTheLineAfterItsWordAndTheShorterWordComesFirst) {
    const QString text =
        "PRODUCT=Tessal C\nVER_STATUS=10.2\nPRODUCT=Lean Tessal C++\nVER_STATUS=7.0.1-beta3\n"
        "PRODUCT=Tessal C#\nERROR=FAILED\nPRODUCT=Pelorin\nSOMETHING=else\n";
    EXPECT_EQ(UpdateManager::productValue(text, "Tessal C"), QString("10.2"));
    EXPECT_EQ(UpdateManager::productValue(text, "Lean Tessal C++"), QString("7.0.1 Beta 3"));
    EXPECT_EQ(UpdateManager::productValue(text, "Tessal C#"), QString("FAILED"));
    EXPECT_EQ(UpdateManager::productValue(text, "Pelorin"), QString());
    EXPECT_EQ(UpdateManager::productValue(text, "Tessal Pure Java"), QString());
}

TEST(UpdatePiecesTest, ScramblingRoundTripsAndNeedsTheKey) {
    const QByteArray plain = QByteArray(kRequest) + "\n\xe9\x01";
    const QByteArray text = updateExchange::scramble(plain, "k1");
    EXPECT_TRUE(QRegExp("[A-Za-z0-9_-]+").exactMatch(QString::fromLatin1(text)));
    EXPECT_FALSE(text.contains("VERSION"));
    EXPECT_EQ(updateExchange::unscramble(text, "k1"), plain);
    // White space inside the reply body is dropped first.
    QByteArray spaced = text;
    spaced.insert(5, " \r\n\t");
    EXPECT_EQ(updateExchange::unscramble(spaced, "k1"), plain);
    EXPECT_NE(updateExchange::unscramble(text, "k2"), plain);
    EXPECT_TRUE(updateExchange::scramble(plain, "").isEmpty());
    EXPECT_TRUE(updateExchange::unscramble("abc$def", "k1").isEmpty());
}

} // namespace

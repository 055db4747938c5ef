// The update summary: its rows and labels, the release notes of the first newer row asked of
// the test server, a page that cannot be loaded, what the web view refuses, the weekly-check
// box stored by Close, and the screenshot.
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/testing/test_support.h"
#include "ide/toolchains/update/tests/update_test_server.h"
#include "ide/toolchains/update/update_available_dialog.h"

namespace {

const char kNotesPath[] = "/asn1/products/tessalc/release-notes.html";

class UpdateAvailableDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        store = std::make_unique<ApplicationSettings>(quilletTest::testFolder() + "/summary.ini");
        ASSERT_TRUE(server.start());
        store->setValue("UpdateCheck/ServerUrl", server.baseUrl().toString());
        server.answer(kNotesPath,
                      "<html><body><h2 id=\"v1020\">Tessal for C 10.2</h2><p>Faster PER.</p></body></html>");
    }
    void TearDown() override {
        dialog.reset();
        server.close();
        store.reset();
    }

    QString notesUrl() const { return server.baseUrl().toString() + kNotesPath + "#v1020"; }
    QList<QStringList> threeRows() const {
        return {{"Pelorin", "7.5.1", "up-to-date", ""},
                {"Tessal for C", "10.1", "10.2", notesUrl()},
                {"Tessal for C++", "8.6", "up-to-date", ""}};
    }
    UpdateAvailableDialog& open(const QList<QStringList>& rows) {
        dialog = std::make_unique<UpdateAvailableDialog>(nullptr, rows, store.get());
        dialog->show();
        return *dialog;
    }
    bool waitLoaded() {
        return QTest::qWaitFor([this] { return !dialog->isLoading(); }, 10000);
    }
    int requestsFor(const QString& path) const {
        int count = 0;
        for (const QUrl& url : server.requests)
            count += url.path() == path ? 1 : 0;
        return count;
    }

    std::unique_ptr<ApplicationSettings> store;
    UpdateTestServer server;
    std::unique_ptr<UpdateAvailableDialog> dialog;
};

TEST_F(UpdateAvailableDialogTest, OneRowHidesTheLabelAndSaysVersionMoreRowsSayVersions) {
    store->setValue("UpdateCheck/DownloadPageUrl",
                    "https://customer.vyr-harvelt.example/FTP1/customer/login.php");
    const struct {
        int rows;
        bool labelShown;
        const char* ending;
    } cases[] = {{1, false, "download the latest version."}, {2, true, "download the latest versions."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        UpdateAvailableDialog& d = open(threeRows().mid(1, c.rows));
        EXPECT_EQ(d.windowTitle(), QString("Vyr ASN.1 Software Update"));
        EXPECT_EQ(d.selectProductLabel->isVisible(), c.labelShown);
        const QString text = d.downloadUpdateLabel->text();
        EXPECT_TRUE(text.contains(c.ending)) << text.toStdString();
        EXPECT_TRUE(text.contains(
            "<a href=\"https://customer.vyr-harvelt.example/FTP1/customer/login.php\">here</a>"))
            << text.toStdString();
        EXPECT_EQ(d.productVersionsTableWidget->rowCount(), c.rows);
        waitLoaded();
    }
}

TEST_F(UpdateAvailableDialogTest, TheFirstNewerRowIsSelectedAndItsNotesComeFromTheServer) {
    UpdateAvailableDialog& d = open(threeRows());
    QTableWidget* table = d.productVersionsTableWidget;
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_TRUE(d.isLoading());
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(requestsFor(kNotesPath), 1);
    EXPECT_TRUE(d.versionDescriptionWebView->page()->mainFrame()->toPlainText().contains("Faster PER."));
    // Up-to-date rows are greyed, cannot be chosen and load nothing.
    for (int row : {0, 2}) {
        EXPECT_FALSE(table->item(row, 0)->flags() & Qt::ItemIsEnabled);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(table->item(row, 1)).center());
        EXPECT_EQ(table->currentRow(), 1);
    }
    EXPECT_FALSE(d.isLoading());
    EXPECT_EQ(requestsFor(kNotesPath), 1);
    EXPECT_EQ(d.releaseNotesUrls(), (QStringList{"", notesUrl(), ""}));
}

TEST_F(UpdateAvailableDialogTest, ChoosingAnotherRowWhileAPageLoadsStopsThatLoadFirst) {
    const QString heldPath = "/asn1/products/tessalcpp/release-notes.html";
    UpdateTestServer::Answer held;
    held.hold = true;
    server.answer(heldPath, held);
    UpdateAvailableDialog& d =
        open({{"Tessal for C++", "8.6", "9.0", server.baseUrl().toString() + heldPath + "#v900"},
              {"Tessal for C", "10.1", "10.2", notesUrl()}});
    QTableWidget* table = d.productVersionsTableWidget;
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor(heldPath) == 1; }, 10000));
    EXPECT_TRUE(d.isLoading());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(1, 0)).center());
    EXPECT_EQ(table->currentRow(), 1);
    ASSERT_TRUE(waitLoaded());
    QWebFrame* frame = d.versionDescriptionWebView->page()->mainFrame();
    EXPECT_TRUE(frame->toPlainText().contains("Faster PER.")) << frame->toPlainText().toStdString();
    EXPECT_EQ(requestsFor(kNotesPath), 1);
}

TEST_F(UpdateAvailableDialogTest, APageThatCannotBeLoadedSaysTheSummaryIsUnavailable) {
    UpdateTestServer stopped;
    ASSERT_TRUE(stopped.start());
    const QString base = stopped.baseUrl().toString();
    stopped.close();
    const QString url = base + kNotesPath + "#v1020";
    store->setValue("UpdateCheck/ServerUrl", base);
    UpdateAvailableDialog& d = open({{"Tessal for C", "10.1", "10.2", url}});
    ASSERT_TRUE(waitLoaded());
    QWebFrame* frame = d.versionDescriptionWebView->page()->mainFrame();
    EXPECT_TRUE(QTest::qWaitFor([frame] { return !frame->toPlainText().isEmpty(); }, 5000));
    EXPECT_EQ(frame->toPlainText(), QString("Update summary is currently unavailable."));
}

TEST_F(UpdateAvailableDialogTest, TheViewRunsNoScriptsAndFetchesNothingFromElsewhere) {
    UpdateTestServer elsewhere;
    ASSERT_TRUE(elsewhere.start());
    elsewhere.answer("/picture.png", "x");
    elsewhere.answer("/script.js", "document.title = 'ran';");
    server.answer(kNotesPath, "<html><head><title>notes</title><script>document.title = 'inline';</script>"
                              "<script src=\"" +
                                  elsewhere.baseUrl().toEncoded() +
                                  "/script.js\"></script></head>"
                                  "<body><img src=\"" +
                                  elsewhere.baseUrl().toEncoded() +
                                  "/picture.png\">"
                                  "<a id=\"link\" href=\"" +
                                  elsewhere.baseUrl().toEncoded() + "/page\">more</a></body></html>");
    UpdateAvailableDialog& d = open(threeRows());
    ASSERT_TRUE(waitLoaded());
    QWebPage* page = d.versionDescriptionWebView->page();
    EXPECT_FALSE(page->settings()->testAttribute(QWebSettings::JavascriptEnabled));
    EXPECT_FALSE(page->settings()->testAttribute(QWebSettings::PluginsEnabled));
    EXPECT_EQ(page->linkDelegationPolicy(), QWebPage::DelegateAllLinks);
    EXPECT_EQ(page->mainFrame()->title(), QString("notes"));
    // A click on the link stays on the page.
    const QWebElement link = page->mainFrame()->findFirstElement("#link");
    ASSERT_FALSE(link.isNull());
    QSignalSpy clicked(page, &QWebPage::linkClicked);
    QTest::mouseClick(d.versionDescriptionWebView, Qt::LeftButton, Qt::NoModifier, link.geometry().center());
    QTest::qWait(200);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(page->mainFrame()->url().path(), QString(kNotesPath));
    EXPECT_TRUE(elsewhere.requests.isEmpty());
}

TEST_F(UpdateAvailableDialogTest, CloseStoresTheWeeklyCheckAndTheTitleBarCloseDoesNot) {
    for (bool viaClose : {false, true}) {
        SCOPED_TRACE(viaClose);
        store->setAutoCheckForUpdates(true);
        UpdateAvailableDialog& d = open(threeRows());
        EXPECT_TRUE(d.autoCheckForUpdatesCheckBox->isChecked());
        QSignalSpy toggled(&d, &UpdateAvailableDialog::autoCheckForUpdatesStateChanged);
        QTest::mouseClick(d.autoCheckForUpdatesCheckBox, Qt::LeftButton);
        ASSERT_EQ(toggled.count(), 1);
        EXPECT_FALSE(toggled.at(0).at(0).toBool());
        if (viaClose)
            QTest::mouseClick(d.closePushButton, Qt::LeftButton);
        else
            d.close();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(store->autoCheckForUpdates(), !viaClose);
    }
}

TEST_F(UpdateAvailableDialogTest, Screenshot) {
    UpdateAvailableDialog& d = open(threeRows());
    ASSERT_TRUE(waitLoaded());
    QApplication::processEvents();
    EXPECT_GE(d.width(), 546);
    EXPECT_EQ(d.productVersionsTableWidget->currentRow(), 1);
    EXPECT_FALSE(d.vyrLogoLabel->pixmap(Qt::ReturnByValue).isNull());
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&d, "preferences-update-summary", &error)) << error.toStdString();
}

} // namespace

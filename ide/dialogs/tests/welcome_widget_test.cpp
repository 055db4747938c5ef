// The welcome page over a seeded settings file and registry store: which samples tabs stand and
// in what order, where their samples lie, the C# rows, the tab sizes; the links to help pages,
// sample projects and actions, the hover texts and "Show this page on startup"; a screenshot.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/testing/test_support.h"
#include "ide/dialogs/welcome_widget.h"

namespace {

const QString kVyr = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\";

// The status bar and the actions of a main window.
class FakeWindow : public MainWindowServices {
public:
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString& text, int timeoutMs) override {
        status = text;
        timeout = timeoutMs;
    }
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString&, int) override {}
    QAction* action(int id) const override { return id == 1 ? newProject : nullptr; }
    QString status = "untouched";
    int timeout = 0;
    QAction* newProject = nullptr;
};

struct Installed {
    int type;
    QString version;
    QString path;
    bool isDefault;
};

class WelcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        registry = quilletTest::testFolder() + "/registry.ini";
        qputenv("VYR_REGISTRY_FILE", registry.toLocal8Bit());
    }
    // Seeds the tool-chain arrays and the registry store.
    void seed(const QList<Installed>& installed, const QString& registryText) {
        ApplicationSettings store;
        store.clear();
        const char* arrays[5] = {"", "TESSAL_C", "TESSAL_CPP", "TESSAL_JAVA", "TESSAL_CSHARP"};
        for (int type = 1; type <= 4; ++type) {
            QList<Installed> mine;
            for (const Installed& i : installed)
                if (i.type == type) mine << i;
            if (mine.isEmpty()) continue;
            store.beginWriteArray(arrays[type], mine.size());
            for (int n = 0; n < mine.size(); ++n) {
                store.setArrayIndex(n);
                store.setValue("Version", mine[n].version);
                store.setValue("DetectedVersion", mine[n].version);
                store.setValue("Path", mine[n].path);
                store.setValue("IsDefault", mine[n].isDefault);
            }
            store.endArray();
        }
        store.sync();
        QFile file(registry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(registryText.toUtf8());
    }
    // A samples folder F/samples made on disk; F returned.
    QString samplesBase(const QString& name) {
        const QString base = quilletTest::testFolder() + "/" + name;
        QDir().mkpath(base + "/samples");
        return base;
    }
    static QStringList tabTexts(const WelcomeWidget& page) {
        QStringList texts;
        for (int i = 0; i < page.samplesTabs()->count(); ++i) texts << page.samplesTabs()->tabText(i);
        return texts;
    }
    QString registry;
};

}  // namespace

TEST_F(WelcomeTest, SamplesTabsFollowTheDefaultInstallations) {
    const QString java = samplesBase("java"), c = samplesBase("c"), cpp = samplesBase("cpp"), cs = samplesBase("cs");
    const QString vs = samplesBase("vs2015");
    const QString key = "[" + kVyr + "Vyr Tessal for %1 (Full Install)\\%2]\n";
    const QString all = key.arg("Java", "java61") + "Samplesm=" + java + "\n" + key.arg("C", "c10") +
                        "Samplesm=" + c + "\n" + key.arg("C++", "cpp6") + "Samplesm=" + cpp + "\n" +
                        key.arg("C#", "cs41") + "Samplesm=" + cs + "\n" + key.arg("C", "c-VS2015") +
                        "Samplesm=/nowhere\nSamplesm15=" + vs + "\n";
    struct Case {
        const char* name;
        QList<Installed> installed;
        QStringList tabs;
    } cases[] = {
        {"Java alone", {{3, "6.1", "/opt/java61", true}}, {"ASN.1", "Tessal Java"}},
        {"no default", {{3, "6.1", "/opt/java61", false}}, {"ASN.1"}},
        {"below the version gate", {{3, "4.9", "/opt/java61", true}}, {"ASN.1"}},
        {"order C, C++, Java, C#",
         {{4, "4.1", "/x/cs41", true}, {3, "6.1", "/opt/java61", true}, {1, "10.1", "/x/c10", true},
          {2, "6.1", "/x/cpp6", true}},
         {"ASN.1", "Tessal C", "Tessal C++", "Tessal Java", "Tessal C#"}},
        {"only the first default counts",
         {{3, "6.1", "/opt/java61.dev", true}, {3, "6.1", "/opt/java61", true}}, {"ASN.1"}},
        {".dev in Path", {{3, "6.1", "/opt/java61.dev", true}}, {"ASN.1"}},
        {"VS2015 reads Samplesm15", {{1, "10.1", "C:\\Tessal\\c-VS2015", true}}, {"ASN.1", "Tessal C"}},
        {"a folder that is not there", {{2, "6.1", "/x/missing", true}}, {"ASN.1"}},
    };
    for (const Case& c : cases) {
        seed(c.installed, all);
        WelcomeWidget page;
        EXPECT_EQ(tabTexts(page), c.tabs) << c.name;
    }
    seed({{1, "10.1", "C:\\Tessal\\c-VS2015", true}}, all);
    WelcomeWidget page;
    EXPECT_EQ(page.entry(1).samplesFolder, vs + "/samples/");
    EXPECT_TRUE(page.entry(1).moreLabel->text().contains("href=\"" + vs + "/samples/\""));
    seed({{3, "6.1", "/opt/java61", true}}, all);
    page.updateSamples();
    EXPECT_EQ(tabTexts(page), QStringList({"ASN.1", "Tessal Java"}));
    EXPECT_EQ(page.entry(3).samplesFolder, java + "/samples/");
}

// No "Samplesm": the profile folder of all users, "Application Data" and the tail of
// "Locationm" from the separator before the vendor's folder name.
TEST_F(WelcomeTest, TheAllUsersFolderStandsInForAMissingSamplesValue) {
    const QString profile = quilletTest::testFolder() + "/All Users";
    QDir().mkpath(profile + "/Application Data/Vyr Harvelt/Java/samples");
    qputenv("ALLUSERSPROFILE", profile.toLocal8Bit());
    seed({{3, "6.1", "/opt/j", true}},
         "[" + kVyr + "Vyr Tessal for Java (Full Install)\\j]\nLocationm=C:/Program Files/Vyr Harvelt/Java\n");
    WelcomeWidget page;
    EXPECT_EQ(tabTexts(page), QStringList({"ASN.1", "Tessal Java"}));
    EXPECT_EQ(page.entry(3).samplesFolder, profile + "/Application Data/Vyr Harvelt/Java/samples/");
    qunsetenv("ALLUSERSPROFILE");
}

TEST_F(WelcomeTest, CSharpRowsFollowItsDefaultVersion) {
    const QString cs = samplesBase("cs");
    const QString store = "[" + kVyr + "Vyr Tessal for C# (Full Install)\\cs]\nSamplesm=" + cs + "\n";
    for (const auto& c : {std::make_pair(QString("4.0"), 3), std::make_pair(QString("4.1"), 5)}) {
        seed({{4, c.first, "/x/cs", true}}, store);
        WelcomeWidget page;
        page.resize(900, 700);
        page.show();
        page.samplesTabs()->setCurrentIndex(1);
        QWidget* tab = page.entry(4).tab;
        int rows = 0;
        for (QLabel* label : tab->findChildren<QLabel*>())
            rows += label->objectName().startsWith("sample") && label->objectName().endsWith("CSharpLabel") &&
                    label->isVisible();
        EXPECT_EQ(rows, c.second) << c.first.toStdString();
        EXPECT_TRUE(page.entry(4).moreLabel->isVisible());
    }
}

TEST_F(WelcomeTest, LinksHoversAndTheStartupCheckBox) {
    seed({}, "");
    FakeWindow window;
    QAction newProject("New Project", nullptr);
    window.newProject = &newProject;
    MainWindowServices::install(&window);
    WelcomeWidget page;
    QStringList pages, opened;
    WelcomeHost host;
    host.showHelpPage = [&pages](const QString& p) { pages << p; };
    host.openProject = [&opened](const QString& p) { opened << p; };
    host.samplesDir = [] { return QString("/opt/quillet/samples/"); };
    page.setHost(host);

    for (const char* link : {"help:overview", "help:start", "help:howdoi", "help:Overview", "HELP:start", "help:",
                             "elsewhere"})
        page.onLinkActivated(link);
    EXPECT_EQ(pages, QStringList({"Introduction.html", "GettingStarted.html", "HowDoI.html"}));

    QLabel* basic = page.findChild<QLabel*>("personnelLabel");
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->text().contains(">Basic<"), true);
    Q_EMIT basic->linkHovered("project:basic/PersonnelRecord.qlproj");
    EXPECT_EQ(window.status, "/opt/quillet/samples/basic/PersonnelRecord.qlproj");
    EXPECT_EQ(window.timeout, 5000);
    Q_EMIT basic->linkHovered(QString());
    EXPECT_EQ(window.status, "");
    Q_EMIT basic->linkActivated("project:basic/PersonnelRecord.qlproj");
    EXPECT_EQ(opened, QStringList({"/opt/quillet/samples/basic/PersonnelRecord.qlproj"}));

    int triggered = 0;
    QObject::connect(&newProject, &QAction::triggered, [&triggered] { ++triggered; });
    window.status = "before";
    QLabel* newLabel = page.findChild<QLabel*>("newProjectLabel");
    Q_EMIT newLabel->linkHovered("#");
    EXPECT_EQ(window.status, "before");
    Q_EMIT newLabel->linkActivated("#");
    EXPECT_EQ(triggered, 1);

    QCheckBox* startup = page.findChild<QCheckBox*>("showOnStartupCheckBox");
    ASSERT_NE(startup, nullptr);
    EXPECT_EQ(startup->text(), "Show this page on startup");
    page.resize(900, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(startup, Qt::LeftButton, Qt::NoModifier, QPoint(8, startup->height() / 2));
    EXPECT_FALSE(startup->isChecked());
    EXPECT_FALSE(ApplicationSettings().showWelcomePage());
    MainWindowServices::install(nullptr);
}

TEST_F(WelcomeTest, EveryTabIsAsLargeAsTheJavaOneAndTheScreenshot) {
    const QString java = samplesBase("java");
    seed({{3, "6.1", "/opt/java61", true}},
         "[" + kVyr + "Vyr Tessal for Java (Full Install)\\java61]\nSamplesm=" + java + "\n");
    WelcomeWidget page;
    page.resize(900, 640);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.samplesTabs()->setCurrentIndex(1);
    QTabBar* bar = page.samplesTabs()->tabBar();
    ASSERT_EQ(bar->count(), 2);
    const int width = int(QLabel("Tessal Java").sizeHint().width() * 1.5);
    for (int i = 0; i < bar->count(); ++i) EXPECT_EQ(bar->tabRect(i).size(), QSize(width, 35)) << i;
    const QImage image = page.grab().toImage();
    EXPECT_EQ(image.size(), QSize(900, 640));
    // The white header above the grey body.
    EXPECT_EQ(image.pixelColor(450, 10), QColor(255, 255, 255));
    EXPECT_LT(image.pixelColor(450, 630).red(), 215);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&page, "welcome-page", &error)) << error.toStdString();
}

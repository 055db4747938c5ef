// The main window's help and links: the About box over the window, context help through a
// dialog's tab widget and its registered Help button, Send Feedback without a mail program,
// mail links of other schemes, and the project-settings commands.
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "ide/app/application_settings.h"
#include "ide/app/help_client.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/about_box.h"
#include "ide/app/window/main_window.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"

namespace {

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        settings = std::make_unique<ApplicationSettings>(quilletTest::testFolder() + "/quillet.ini");
        MainWindowStart start;
        start.settings = settings.get();
        window = std::make_unique<MainWindow>(start);
        window->helpClient()->setHelpFolder(quilletTest::testFolder());  // no viewer starts
        MainWindow::setUrlOpener([this](const QUrl& url) {
            opened << url;
            return false;  // no mail program, no browser
        });
    }
    void TearDown() override {
        MainWindow::setUrlOpener(nullptr);
        window.reset();
        settings.reset();
    }

    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<MainWindow> window;
    QList<QUrl> opened;
};

TEST_F(HelpWindowTest, TheAboutBoxShowsOverTheWindowAndGoesOnTheFirstClick) {
    window->resize(900, 640);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->action(HelpAbout)->trigger();
    QList<AboutBox*> boxes = window->findChildren<AboutBox*>();
    ASSERT_EQ(boxes.size(), 1);
    QPointer<AboutBox> box = boxes.at(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.data()));
    const QString text = box->label()->text();
    for (const char* part : {"Quillet", "Version 7.5.1", "Revision 6907", "All rights reserved"})
        EXPECT_TRUE(text.contains(part)) << part;
    const QPixmap picture(":/images/images/about_image.png");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(box->size(), picture.size());
    EXPECT_EQ(box->geometry().center(), window->geometry().center());
    // The text fits the part of the picture right of the band and below the header line.
    EXPECT_GE(box->label()->geometry().left(), 105);
    EXPECT_GE(box->label()->geometry().top(), 70);
    EXPECT_LE(box->label()->heightForWidth(picture.width() - 105), picture.height() - 110);

    // The box over the window, as the user sees it.
    QPixmap shot = window->grab();
    {
        QPainter painter(&shot);
        painter.drawPixmap(box->geometry().topLeft() - window->geometry().topLeft(), box->grab());
    }
    QLabel composed;
    composed.setPixmap(shot);
    composed.resize(shot.size());
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&composed, "about-box", &error)) << error.toStdString();

    QTest::mouseClick(box->label(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 3000));

    // A key press closes it as well.
    window->action(HelpAbout)->trigger();
    box = window->findChild<AboutBox*>();
    ASSERT_FALSE(box.isNull());
    QTest::keyClick(box.data(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 3000));
}

TEST_F(HelpWindowTest, ADialogsHelpFollowsItsCurrentTab) {
    QDialog dialog(window.get());
    auto* tabs = new QTabWidget(&dialog);
    auto* first = new QWidget;
    auto* second = new QWidget;
    first->setProperty("HelpUrl", "Dialogs.html#Preferences_Dialog_General");
    second->setProperty("HelpUrl", "Dialogs.html#Preferences_Dialog_Text_Editor");
    tabs->addTab(first, "General");
    tabs->addTab(second, "Text Editor");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    dialog.setProperty("HelpUrl", QVariant::fromValue<QWidget*>(tabs));
    QPushButton* help = buttons->button(QDialogButtonBox::Help);
    window->registerHelpButton(help);
    dialog.show();

    QSignalSpy pages(window->helpClient(), &HelpClient::pageRequested);
    QTest::mouseClick(help, Qt::LeftButton);
    tabs->setCurrentIndex(1);
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.at(0).at(0).toString(), "Dialogs.html#Preferences_Dialog_General");
    EXPECT_EQ(pages.at(1).at(0).toString(), "Dialogs.html#Preferences_Dialog_Text_Editor");

    // F1 inside the dialog: the Help button reacts, and the page is shown once.
    pages.clear();
    QSignalSpy pressed(help, &QPushButton::pressed);
    window->showWidgetHelpTopic(second);
    EXPECT_EQ(pressed.count(), 0);  // its signals were blocked during the animation
    EXPECT_FALSE(help->isDown());
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toString(), "Dialogs.html#Preferences_Dialog_Text_Editor");
}

TEST_F(HelpWindowTest, WithoutTheManualTheBoxNamesIt) {
    window->action(HelpContents)->trigger();
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().at(0).text,
              "Unable to launch the Quillet Help:\nFailed to locate the 'quillet.qch' file.");
}

TEST_F(HelpWindowTest, SendFeedbackFallsBackToThePageThenWarns) {
    window->action(HelpSendFeedback)->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0).scheme(), "mailto");
    EXPECT_EQ(opened.at(0).path(), QuilletApplication::feedbackAddress());
    EXPECT_EQ(QUrlQuery(opened.at(0)).queryItemValue("subject"), "Quillet Feedback");
    EXPECT_EQ(opened.at(1), QuilletApplication::feedbackPage());
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().at(0).kind, PromptRecord::Warning);
    EXPECT_EQ(PromptService::asked().at(0).text, "The service is not available.  Please contact Vyr support.");

    // Mail links open; links of any other scheme open nothing.
    opened.clear();
    PromptService::clear();
    window->openEmailUrl("file:///etc/passwd");
    window->openEmailUrl("http://quillet.example/");
    EXPECT_TRUE(opened.isEmpty());
    window->openEmailUrl("mailto:someone@elsewhere.example");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).path(), "someone@elsewhere.example");
    EXPECT_TRUE(PromptService::asked().isEmpty());  // a failed mail link is not reported
}

TEST_F(HelpWindowTest, ASecondOpenSettingsReusesTheDialog) {
    const QString folder = quilletTest::testFolder() + "/p";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"P.qlproj", "p.asn"}) {
        ASSERT_TRUE(QFile::copy(QString(TESTDATA_DIR) + "/ide/compile/" + name, folder + "/" + name)) << name;
        QFile(folder + "/" + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    window->openProject(folder + "/P.qlproj", QString(), true);
    ASSERT_NE(window->activeProject(), nullptr);
    window->show();
    window->action(ProjectSettings)->trigger();
    ProjectSettingsDialog* dialog = window->projectSettingsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
    window->action(ProjectSettings)->trigger();
    EXPECT_EQ(window->projectSettingsDialog(), dialog);
    EXPECT_EQ(window->findChildren<ProjectSettingsDialog*>().size(), 1);
    dialog->reject();
}

// Every page that the main window, its menus and the project settings dialog ask for is in
// the manual, anchor and all.
TEST_F(HelpWindowTest, TheManualHoldsEveryPageAsked) {
    const QString manual = QStringLiteral(TESTDATA_DIR "/../ide/app/help/");
    QStringList asked;
    QList<QObject*> objects;
    objects << window.get();
    for (QObject* child : window->findChildren<QObject*>())
        objects << child;
    for (QObject* child : window->projectSettingsDialog()->findChildren<QObject*>())
        objects << child;
    for (QObject* object : objects) {
        const QVariant url = object->property("HelpUrl");
        if (url.type() == QVariant::String && !url.toString().isEmpty())
            asked << url.toString();
    }
    asked.removeDuplicates();
    ASSERT_GT(asked.size(), 20);
    for (const QString& page : asked) {
        SCOPED_TRACE(page.toStdString());
        const QString file = page.section('#', 0, 0);
        const QString anchor = page.section('#', 1);
        QFile html(manual + file);
        ASSERT_TRUE(html.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(html.readAll());
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(text.contains("name=\"" + anchor + "\"")) << "missing anchor";
        }
    }
}

// The settings commands need the application's folder of user defaults.
class SettingsCommandsTest : public ::testing::Test {};

TEST_F(SettingsCommandsTest, DefaultsAreSavedResetAndOnlyTheSameProductImports) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists in this process";
    PromptService::setScripted(true);
    PromptService::clear();
    const QString root = quilletTest::testFolder();
    std::vector<QByteArray> storage{"quillet", "--init-file", QString(root + "/quillet.ini").toLocal8Bit()};
    std::vector<char*> argv;
    for (QByteArray& bytes : storage) argv.push_back(bytes.data());
    argv.push_back(nullptr);
    int argc = int(storage.size());
    QuilletApplication application(argc, argv.data());
    {
        MainWindow window;
        window.helpClient()->setHelpFolder(root);
        const QString userDefaults = application.defaultProjectSettingsFile(ProductC);
        ASSERT_FALSE(userDefaults.isEmpty());
        QString ber = "-ber";
        Setting* prototype = window.projectSettingsDialog()->findSetting(ber);
        ASSERT_NE(prototype, nullptr);

        // Settings of their own become the user defaults.
        SettingsList own{prototype->clone(QVariant(true))};
        window.on_SaveProjectSettingsAsDefault(own, {}, ProductC);
        EXPECT_TRUE(QFile::exists(userDefaults));
        EXPECT_EQ(window.statusBar()->currentMessage(),
                  "The current settings were successfully saved as user defaults for new projects.");
        qDeleteAll(own);

        // Reset: the user defaults come back.
        SettingsList settings;
        SettingsList compSettings;
        window.on_ImportProjectSettingsFromFile(settings, compSettings, ProductC, QString(), false);
        ASSERT_EQ(settings.size(), 1);
        EXPECT_EQ(settings.at(0)->name(), "-ber");
        EXPECT_EQ(window.statusBar()->currentMessage(), "Successfully reset all project settings to the user defaults.");

        // A project file of another tool chain imports nothing and says so, although the
        // caller's list is not empty.
        const QString java = root + "/java.qlproj";
        {
            Asn1Project project(nullptr, java, ProductJava);
            project.setSettings({prototype->clone(QVariant(true))});
            QString reason;
            ASSERT_TRUE(project.save(java, reason)) << reason.toStdString();
        }
        window.on_ImportProjectSettingsFromFile(settings, compSettings, ProductC, java, false);
        ASSERT_EQ(settings.size(), 1);
        EXPECT_EQ(window.statusBar()->currentMessage(), "Failed to import all project settings from '" + java + "'.");
        // With empty lists the failure is a warning box.
        SettingsList none;
        SettingsList noneComp;
        PromptService::clear();
        window.on_ImportProjectSettingsFromFile(none, noneComp, ProductC, java, false);
        EXPECT_TRUE(none.isEmpty());
        ASSERT_EQ(PromptService::asked().size(), 1);
        EXPECT_EQ(PromptService::asked().at(0).text, "Failed to import all project settings from '" + java + "'.");
        qDeleteAll(settings);

        // The installation defaults (no settings of their own) delete the user-default file.
        window.on_SaveProjectSettingsAsDefault({}, {}, ProductC);
        EXPECT_FALSE(QFile::exists(userDefaults));
        EXPECT_EQ(window.statusBar()->currentMessage(),
                  "The current settings (the installation defaults) were successfully saved as the defaults for new "
                  "projects.");
    }
}

}  // namespace

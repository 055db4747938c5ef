// The main window's first show runs the search for installed tool chains over the
// application's settings file and the registry store: the dialog is driven with QTest events,
// OK registers the ticked rows and reports the changed types, Help asks for the dialog's page.
#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ide/app/help_client.h"
#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/toolchains/product_search_dialog.h"

namespace {

QString installation(const QString& folder, const QString& banner) {
    QDir().mkpath(folder + "/bin");
    QFile file(folder + "/bin/tessalc");
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write("#!/bin/sh\necho '" + banner.toUtf8() + "'\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QPoint boxCentre(QTableView* view, int row, int column) {
    return CheckBoxDelegate::checkBoxRect(view->visualRect(view->model()->index(row, column))).center();
}

}  // namespace

TEST(StartUpSearchWindowTest, TheDialogOfTheFirstShowRegistersTheTickedRows) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "needs a process of its own (run through CTest)";
    const QString root = quilletTest::testFolder();
    setenv("TMPDIR", QFile::encodeName(root + "/tmp").constData(), 1);
    QDir().mkpath(root + "/tmp");
    PromptService::setScripted(true);
    PromptService::clear();

    const QString ten = installation(root + "/Program Files/ten", "Tessal C Compiler Version 10.1");
    const QString tenToo = installation(root + "/Program Files/ten too", "Tessal C Compiler Version 10.1.1");
    const QString nine = installation(root + "/Program Files/nine", "Tessal C Compiler Version 9.0.1");
    const QString old = installation(root + "/old", "Tessal C Compiler Version 8.0");
    const QString settingsFile = root + "/quillet.ini";
    {
        QSettings seed(settingsFile, QSettings::IniFormat);
        seed.beginWriteArray("TESSAL_C", 1);
        seed.setArrayIndex(0);
        seed.setValue("Version", "8.0");
        seed.setValue("DetectedVersion", "8.0");
        seed.setValue("Path", old);
        seed.setValue("IsDefault", true);
        seed.endArray();
    }
    const QString registry = root + "/registry.ini";
    {
        QFile file(registry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QString key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.\\Vyr Tessal for C %1]\n";
        file.write((key.arg("10.1 Full Install\\10.1") + "Locationm=" + ten + "\nLocationm15=" + tenToo + "\n" +
                    key.arg("9.0 Compiler Only\\9.0.1") + "Location=" + nine + "\n")
                       .toUtf8());
    }
    setenv("VYR_REGISTRY_FILE", QFile::encodeName(registry).constData(), 1);

    std::vector<QByteArray> storage{"quillet", "--init-file", settingsFile.toLocal8Bit(), "--hook-processes"};
    std::vector<char*> argv;
    for (QByteArray& bytes : storage) argv.push_back(bytes.data());
    argv.push_back(nullptr);
    int argc = int(storage.size());
    QuilletApplication application(argc, argv.data());
    ASSERT_FALSE(application.exitRequested());
    {
        auto window = std::make_unique<MainWindow>();
        QSignalSpy changed(window.get(), &MainWindow::productVersionsChanged);
        QSignalSpy pages(window->helpClient(), &HelpClient::pageRequested);

        QStringList rows;
        bool driven = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<ProductSearchDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || driven) return;
            driven = true;
            poll.stop();
            EXPECT_EQ(dialog->windowTitle(), QString("Installed Tessal C Versions Detected"));
            EXPECT_EQ(dialog->parentWidget(), window.get());
            QTableView* view = dialog->tableView();
            QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) rows << model->index(row, 2).data().toString();
            // Rows: 10.1 (default), 10.1_1, 9.0.1. Clear Add of 10.1_1, then Make Default on it
            // ticks Add again and takes the default from 10.1.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, boxCentre(view, 1, 0));
            EXPECT_FALSE(model->index(1, 0).data().toBool());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, boxCentre(view, 1, 1));
            EXPECT_TRUE(model->index(1, 0).data().toBool());
            EXPECT_FALSE(model->index(0, 1).data().toBool());
            // Space on 9.0.1's Add leaves it out.
            view->setFocus();
            view->setCurrentIndex(model->index(2, 0));
            QTest::keyClick(view->viewport(), Qt::Key_Space);
            EXPECT_FALSE(model->index(2, 0).data().toBool());
            // The version column refuses an edit.
            EXPECT_FALSE(model->setData(model->index(0, 2), "11.0"));
            dialog->buttonBox()->button(QDialogButtonBox::Help)->click();
            QTest::mouseClick(dialog->searchOnStartupCheckBox(), Qt::LeftButton);
            dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
        poll.start();
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isFirstShowPending(); }, 20000));
        EXPECT_TRUE(driven);
        EXPECT_EQ(rows, QStringList({"10.1", "10.1_1", "9.0.1"}));
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toInt(), 1 << ProductC);
        ASSERT_GE(pages.count(), 1);
        EXPECT_EQ(pages.at(0).at(0).toString(), QString("Dialogs.html#Product_Search_Dialog"));
        window->close();
    }
    QSettings* store = QuilletApplication::settings();
    store->sync();
    EXPECT_FALSE(store->value("TESSAL_C/SearchOnStartup", true).toBool());
    ASSERT_EQ(store->beginReadArray("TESSAL_C"), 3);
    const char* versions[] = {"8.0", "10.1", "10.1_1"};
    const char* detected[] = {"8.0", "10.1", "10.1.1"};
    const bool defaults[] = {false, false, true};
    for (int i = 0; i < 3; ++i) {
        store->setArrayIndex(i);
        EXPECT_EQ(store->value("Version").toString(), QString(versions[i])) << i;
        EXPECT_EQ(store->value("DetectedVersion").toString(), QString(detected[i])) << i;
        EXPECT_EQ(store->value("IsDefault").toBool(), defaults[i]) << i;
    }
    store->endArray();
    unsetenv("VYR_REGISTRY_FILE");
}

TEST(StartUpSearchWindowTest, TheProgramPrunesVanishedInstallationsAtItsFirstShow) {
    const QString root = quilletTest::testFolder();
    QDir().mkpath(root + "/tmp");
    const QString kept = installation(root + "/kept", "Tessal C Compiler Version 8.0");
    const QString settingsFile = root + "/quillet.ini";
    {
        QSettings seed(settingsFile, QSettings::IniFormat);
        seed.beginWriteArray("TESSAL_C", 2);
        seed.setArrayIndex(0);
        seed.setValue("Version", "7.0");
        seed.setValue("Path", root + "/gone");
        seed.setArrayIndex(1);
        seed.setValue("Version", "8.0 (kept)");
        seed.setValue("Path", kept);
        seed.endArray();
    }
    QFile(root + "/registry.ini").open(QIODevice::WriteOnly);  // an empty registry: nothing new
    QFile(root + "/prompt-answers.txt").open(QIODevice::WriteOnly);
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert("TMPDIR", root + "/tmp");
    variables.insert("QT_QPA_PLATFORM", "offscreen");
    variables.insert("VYR_REGISTRY_FILE", root + "/registry.ini");
    variables.insert("QUILLET_PROMPT_SCRIPT", root + "/prompt-answers.txt");
    variables.insert("QUILLET_CLOSE_AFTER_MS", "500");
    QProcess process;
    process.setProcessEnvironment(variables);
    process.start(quilletTest::programPath("quillet"), {"--init-file", settingsFile});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QSettings store(settingsFile, QSettings::IniFormat);
    ASSERT_EQ(store.beginReadArray("TESSAL_C"), 1);
    store.setArrayIndex(0);
    EXPECT_EQ(store.value("Version").toString(), QString("8.0"));  // the first word only
    EXPECT_EQ(store.value("Path").toString(), kept);
    store.endArray();
}

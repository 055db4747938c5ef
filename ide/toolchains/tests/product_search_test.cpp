// The registry search for installed tool chains, the search dialog and the start-up search
// over a seeded registry store and settings file.
#include <cstdlib>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ide/app/testing/test_support.h"
#include "ide/toolchains/product_search.h"
#include "ide/toolchains/product_search_dialog.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/startup_search.h"

namespace {

const char kVendor[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.";

// Writes the registry store (sections of "key" + lines) and names it in VYR_REGISTRY_FILE.
void seedRegistry(const QString& text) {
    const QString file = quilletTest::testFolder() + "/registry.ini";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text.toUtf8());
    out.close();
    setenv("VYR_REGISTRY_FILE", QFile::encodeName(file).constData(), 1);
}

QString section(const QString& product, const QString& version, const QString& values) {
    return QString("[%1\\%2\\%3]\n%4\n").arg(kVendor, product, version, values);
}

QString makeFolder(const QString& name) {
    const QString path = quilletTest::testFolder() + "/" + name;
    QDir().mkpath(path);
    return path;
}

QStringList names(const QList<FoundProductVersion>& found) {
    QStringList result;
    for (const FoundProductVersion& record : found) result << record.versionName;
    return result;
}

class ProductSearchTest : public ::testing::Test {
protected:
    void SetUp() override { quilletTest::ensureApplication(); }
    void TearDown() override { unsetenv("VYR_REGISTRY_FILE"); }
};

}  // namespace

TEST_F(ProductSearchTest, LocationsOfTheProductKeysOfTheLanguageOnly) {
    const QString a = makeFolder("a"), b = makeFolder("b"), c = makeFolder("c"), d = makeFolder("d"),
                  e = makeFolder("e");
    seedRegistry(section("Vyr Tessal for C 10.1 Full Install", "10.1",
                         QString("Locationm=%1\nLocation=%2\nLocationm15=%3").arg(a, b, c)) +
                 section("Vyr Tessal for C 10.1 Full Install", ".", QString("Location=%1").arg(e)) +
                 section("Vyr Tessal for C++ 6.1 Full Install", "6.1", QString("Location=%1").arg(d)) +
                 section("Vyr Tessal for C# 4.0 Compiler Only", "4.0.0", QString("Location=%1").arg(d)) +
                 section("Vyr Tessal for C 9.0 Evaluation", "9.0", QString("Location=%1").arg(e)) +
                 section("Vyr Tessal for C 8.0 Compiler Only", "8.0",
                         QString("Location=%1/gone\nLocationm15=").arg(a)) +
                 section("Vyr Tessal for C 7.0 Compiler Only", "7.0", QString("Location=%1").arg(e)));

    NewProductSearch search;
    const QStringList known{"7.0"};
    QStringList paths;
    bool changed = false;
    ASSERT_TRUE(search.searchRegistry(ProductC, &known, &paths, &changed));
    // "Locationm" beats "Location"; "Locationm15" of the same version is a second find; the
    // known name 7.0 takes a suffix; "." and the evaluation edition and the C++/C# keys are
    // passed over, and so is a folder that does not exist.
    const QList<FoundProductVersion>& found = search.foundVersions();
    ASSERT_EQ(names(found), QStringList({"10.1", "10.1_1", "7.0_1"}));
    EXPECT_EQ(found[0].path, a);
    EXPECT_EQ(found[1].path, c);
    EXPECT_EQ(found[2].path, e);
    for (const FoundProductVersion& record : found) {
        EXPECT_TRUE(record.add);
        EXPECT_FALSE(record.makeDefault);
    }
    EXPECT_FALSE(changed);

    NewProductSearch cpp;
    ASSERT_TRUE(cpp.searchRegistry(ProductCpp, &known, &paths, nullptr));
    EXPECT_EQ(names(cpp.foundVersions()), QStringList({"6.1"}));
    NewProductSearch java;
    EXPECT_FALSE(java.searchRegistry(ProductJava, &known, &paths, nullptr));

    QString latest = "untouched";
    ASSERT_TRUE(findLatestInstalledVersion(ProductC, latest));
    EXPECT_EQ(latest, QString("10.1"));
    latest = "untouched";
    EXPECT_FALSE(findLatestInstalledVersion(ProductJava, latest));
    EXPECT_EQ(latest, QString("untouched"));
}

TEST_F(ProductSearchTest, AKnownPathInOtherLetterCaseTakesTheRegistryText) {
    const QString mixed = makeFolder("Tessal/Ten");
    const QString other = makeFolder("other");
    seedRegistry(section("Vyr Tessal for C 10.1 Full Install", "10.1", QString("Location=%1/").arg(mixed)) +
                 section("Vyr Tessal for C 10.1 Full Install", "9.0", QString("Location=%1").arg(other)));
    const QStringList known;
    QStringList paths{quilletTest::testFolder() + "/A", mixed.toUpper(), other};
    bool changed = false;
    NewProductSearch search;
    EXPECT_FALSE(search.searchRegistry(ProductC, &known, &paths, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(paths, QStringList({quilletTest::testFolder() + "/A", mixed + "/", other}));
}

TEST_F(ProductSearchTest, TakeResultsMarksTheNewestAboveTheDefaultAndSortsAsText) {
    const QString a = makeFolder("a"), b = makeFolder("b"), c = makeFolder("c");
    seedRegistry(section("Vyr Tessal for Java 1 Full Install", "9.0", QString("Location=%1").arg(a)) +
                 section("Vyr Tessal for Java 1 Full Install", "10.0", QString("Location=%1").arg(b)) +
                 section("Vyr Tessal for Java 1 Full Install", "10.0.beta.c", QString("Location=%1").arg(c)));
    NewProductSearch search;
    const QStringList known;
    QStringList paths;
    ASSERT_TRUE(search.searchRegistry(ProductJava, &known, &paths, nullptr));

    struct Case {
        const char* currentDefault;
        const char* marked;  // empty: none
    } cases[] = {{"10.1", ""}, {"", "10.0"}, {"UNKNOWN", "10.0"}, {"9.5", "10.0"}, {"10.0", ""}};
    for (const Case& c : cases) {
        QList<FoundProductVersion> out;
        search.takeResults(&out, c.currentDefault);
        EXPECT_EQ(names(out), QStringList({"10.0", "10.0.beta.c", "9.0"})) << c.currentDefault;
        QString marked;
        int count = 0;
        for (const FoundProductVersion& record : out)
            if (record.makeDefault) marked = record.versionName, ++count;
        EXPECT_EQ(marked, QString(c.marked)) << c.currentDefault;
        EXPECT_LE(count, 1);
    }
}

namespace {

QList<FoundProductVersion> threeFinds() {
    QList<FoundProductVersion> list;
    for (const char* name : {"9.0.1", "10.1.0", "10.1"}) {
        FoundProductVersion record;
        record.versionName = name;
        record.path = QString("/opt/tessal/") + name;
        list.append(record);
    }
    std::sort(list.begin(), list.end(), foundVersionLessThan);
    list[1].makeDefault = true;
    return list;
}

QVector<bool> flags(const QList<FoundProductVersion>& list, bool defaults) {
    QVector<bool> result;
    for (const FoundProductVersion& r : list) result << (defaults ? r.makeDefault : r.add);
    return result;
}

}  // namespace

TEST_F(ProductSearchTest, TheModelKeepsOneDefaultThatIsAlwaysAdded) {
    QList<FoundProductVersion> list = threeFinds();
    ProductSearchTableModel model(&list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.index(0, 2).data().toString(), QString("10.1"));  // text order
    EXPECT_EQ(model.index(1, 2).data().toString(), QString("10.1.0"));
    EXPECT_EQ(model.index(2, 2).data().toString(), QString("9.0.1"));
    EXPECT_EQ(model.index(2, 3).data().toString(), QString("/opt/tessal/9.0.1"));
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).toInt(), 0x84);
    EXPECT_FALSE(model.index(0, 3).data(Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString("Make Default"));
    EXPECT_FALSE(model.headerData(4, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Make Default on an unticked row: ticks Add, clears the other default.
    ASSERT_TRUE(model.setData(model.index(2, 0), false));
    ASSERT_TRUE(model.setData(model.index(2, 1), true));
    EXPECT_EQ(flags(list, true), QVector<bool>({false, false, true}));
    EXPECT_EQ(flags(list, false), QVector<bool>({true, true, true}));
    // Clearing Add of the default row clears its default.
    ASSERT_TRUE(model.setData(model.index(2, 0), false));
    EXPECT_EQ(flags(list, true), QVector<bool>({false, false, false}));
    // Clearing Make Default alone keeps Add.
    ASSERT_TRUE(model.setData(model.index(0, 1), true));
    ASSERT_TRUE(model.setData(model.index(0, 1), false));
    EXPECT_EQ(flags(list, true), QVector<bool>({false, false, false}));
    EXPECT_TRUE(list[0].add);
    EXPECT_GE(changed.count(), 7);
    // The text columns, another role and a row outside the list are refused.
    EXPECT_FALSE(model.setData(model.index(0, 2), "11.0"));
    EXPECT_FALSE(model.setData(model.index(0, 3), "/x"));
    EXPECT_FALSE(model.setData(model.index(0, 0), false, Qt::DisplayRole));
    EXPECT_EQ(list[0].versionName, QString("10.1"));
    EXPECT_TRUE(list[0].add);

    ProductSearchTableModel empty(nullptr);
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_FALSE(empty.setData(empty.index(0, 0), true));
}

namespace {

QPoint cellCentre(QTableView* view, int row, int column) {
    return CheckBoxDelegate::checkBoxRect(view->visualRect(view->model()->index(row, column))).center();
}

}  // namespace

TEST_F(ProductSearchTest, ClicksAndSpaceOnTheBoxesToggleThem) {
    QList<FoundProductVersion> list = threeFinds();
    ProductSearchDialog dialog(nullptr, productTitle(ProductC), &list, true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QString("Installed Tessal C Versions Detected"));
    EXPECT_EQ(dialog.searchOnStartupCheckBox()->text(), QString("Search for Tessal C versions on startup"));
    EXPECT_TRUE(dialog.searchOnStartupCheckBox()->isVisible());
    EXPECT_EQ(dialog.property("HelpUrl").toString(), QString("Dialogs.html#Product_Search_Dialog"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    QTableView* view = dialog.tableView();
    QWidget* viewport = view->viewport();

    // Make Default on row 2 (unticked first): ticks Add, clears row 1's default.
    list[2].add = false;
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cellCentre(view, 2, 1));
    EXPECT_EQ(flags(list, true), QVector<bool>({false, false, true}));
    EXPECT_TRUE(list[2].add);
    // Beside the box inside the cell, and with the right button: nothing changes.
    const QRect cell = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 2, cell.center().y()));
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, cellCentre(view, 0, 0));
    EXPECT_TRUE(list[0].add);
    // A double-click brings two releases, which toggle, and the double-click event, which
    // does not: the box ends as it was.
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cellCentre(view, 0, 0));
    EXPECT_TRUE(list[0].add);
    // Space toggles the current cell; another key does not.
    view->setCurrentIndex(view->model()->index(0, 0));
    view->setFocus();
    QTest::keyClick(viewport, Qt::Key_Space);
    EXPECT_FALSE(list[0].add);
    QTest::keyClick(viewport, Qt::Key_A);
    EXPECT_FALSE(list[0].add);

    // The first resize sizes the columns; a later one leaves them.
    const int first = view->columnWidth(0);
    EXPECT_EQ(first, int(view->width() * 0.2));
    EXPECT_EQ(view->columnWidth(2), first);
    dialog.resize(900, 300);
    QApplication::processEvents();
    EXPECT_EQ(view->columnWidth(0), first);

    ProductSearchDialog hidden(nullptr, productTitle(ProductJava), &list, false);
    hidden.show();
    EXPECT_FALSE(hidden.searchOnStartupCheckBox()->isVisible());
}

TEST_F(ProductSearchTest, ScreenshotOfTheDialog) {
    QList<FoundProductVersion> list;
    for (const char* name : {"9.0.1", "10.1_1", "10.1"}) {
        FoundProductVersion record;
        record.versionName = name;
        record.path = QString("/opt/vyrasn1-") + name;
        list.append(record);
    }
    std::sort(list.begin(), list.end(), foundVersionLessThan);
    list[0].makeDefault = true;
    ProductSearchDialog dialog(nullptr, productTitle(ProductC), &list, true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&dialog, "toolchain-search", &error)) << error.toStdString();
}

namespace {

// A C installation whose bin/tessalc prints the banner (the name without ".exe").
QString installation(const QString& name, const QString& version) {
    const QString folder = makeFolder(name);
    QDir().mkpath(folder + "/bin");
    QFile file(folder + "/bin/tessalc");
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write("#!/bin/sh\necho 'Tessal C Compiler Version " + version.toUtf8() + "'\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

// Answers the next modal dialog from the event loop: `act` gets it.
template <typename Act>
void whenModal(Act act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<ProductSearchDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no search dialog";
            return;
        }
        act(dialog);
    });
}

}  // namespace

TEST_F(ProductSearchTest, StartUpSearchPrunesOffersAndRegistersTheTickedRows) {
    const QString root = quilletTest::testFolder();
    const QString kept1 = installation("kept one", "8.0"), kept2 = installation("kept two", "9.0");
    const QString ten = installation("ten", "10.1"), tenToo = installation("ten too", "10.1.1"),
                  nine = installation("nine", "9.0.1");
    QSettings store(root + "/quillet.ini", QSettings::IniFormat);
    store.beginWriteArray("TESSAL_C", 3);
    const QString paths[] = {kept1, root + "/gone", kept2};
    for (int i = 0; i < 3; ++i) {
        store.setArrayIndex(i);
        store.setValue("Version", QString("%1 (old)").arg(8 + i));
        store.setValue("DetectedVersion", QString("%1.0 x").arg(8 + i));
        store.setValue("Path", paths[i] + "/");
        store.setValue("IsDefault", i == 2);
    }
    store.endArray();
    // Java: every folder gone, so nothing is rewritten; C++ is not searched.
    store.beginWriteArray("TESSAL_JAVA", 1);
    store.setArrayIndex(0);
    store.setValue("Version", "5.0 a");
    store.setValue("Path", root + "/gone too");
    store.endArray();
    store.setValue("TESSAL_CPP/SearchOnStartup", false);
    seedRegistry(section("Vyr Tessal for C 10.1 Full Install", "10.1",
                         QString("Locationm=%1\nLocationm15=%2").arg(ten, tenToo)) +
                 section("Vyr Tessal for C 9.0 Compiler Only", "9.0.1", QString("Location=%1").arg(nine)) +
                 section("Vyr Tessal for C 9.0 Compiler Only", "9.0", QString("Location=%1").arg(kept2)) +
                 section("Vyr Tessal for C++ 6.1 Full Install", "6.1", QString("Location=%1").arg(nine)));

    QStringList rows;
    bool defaultRows = false;
    whenModal([&](ProductSearchDialog* dialog) {
        QAbstractItemModel* model = dialog->tableView()->model();
        for (int row = 0; row < model->rowCount(); ++row) rows << model->index(row, 2).data().toString();
        defaultRows = model->index(0, 1).data().toBool() && !model->index(1, 1).data().toBool();
        model->setData(model->index(2, 0), false);          // 9.0.1 is not added
        dialog->searchOnStartupCheckBox()->setChecked(false);
        dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
    });
    ToolChainVersionTable table;
    const int mask = searchProductsOnStartup(&store, &table, root + "/tmp", nullptr);
    EXPECT_EQ(rows, QStringList({"10.1", "10.1_1", "9.0.1"}));
    EXPECT_TRUE(defaultRows);
    EXPECT_EQ(mask, 1 << ProductC);
    EXPECT_FALSE(store.value("TESSAL_C/SearchOnStartup", true).toBool());
    store.sync();

    QSettings reread(root + "/quillet.ini", QSettings::IniFormat);
    ASSERT_EQ(reread.beginReadArray("TESSAL_C"), 4);
    struct Entry {
        QString version, detected, path;
        bool isDefault;
    } expected[] = {
        {"8", "8.0", kept1, false},
        {"10", "10.0", kept2, false},
        {"10.1", "10.1", ten, true},
        {"10.1_1", "10.1.1", tenToo, false},
    };
    for (int i = 0; i < 4; ++i) {
        reread.setArrayIndex(i);
        EXPECT_EQ(reread.value("Version").toString(), expected[i].version) << i;
        EXPECT_EQ(reread.value("DetectedVersion").toString(), expected[i].detected) << i;
        EXPECT_EQ(reread.value("Path").toString(), expected[i].path) << i;
        EXPECT_EQ(reread.value("IsDefault").toBool(), expected[i].isDefault) << i;
    }
    reread.endArray();
    ASSERT_EQ(reread.beginReadArray("TESSAL_JAVA"), 1);
    reread.setArrayIndex(0);
    EXPECT_EQ(reread.value("Version").toString(), QString("5.0 a"));  // all gone: left as stored
    reread.endArray();
    EXPECT_EQ(reread.beginReadArray("TESSAL_CPP"), 0);
    reread.endArray();
}

TEST_F(ProductSearchTest, CancelRegistersNothing) {
    const QString root = quilletTest::testFolder();
    const QString ten = installation("ten", "10.1");
    seedRegistry(section("Vyr Tessal for C 10.1 Full Install", "10.1", QString("Location=%1").arg(ten)));
    QSettings store(root + "/quillet.ini", QSettings::IniFormat);
    whenModal([](ProductSearchDialog* dialog) {
        dialog->searchOnStartupCheckBox()->setChecked(false);
        dialog->buttonBox()->button(QDialogButtonBox::Cancel)->click();
    });
    ToolChainVersionTable table;
    EXPECT_EQ(searchProductsOnStartup(&store, &table, root + "/tmp", nullptr), 0);
    EXPECT_EQ(store.beginReadArray("TESSAL_C"), 0);
    store.endArray();
    EXPECT_FALSE(store.contains("TESSAL_C/SearchOnStartup"));
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(ProductSearchTest, PruningRenumbersTheKeptEntriesWithoutSearching) {
    const QString root = quilletTest::testFolder();
    const QString one = makeFolder("one"), three = makeFolder("three");
    seedRegistry(section("Vyr Tessal for C 10.1 Full Install", "10.1", QString("Location=%1").arg(makeFolder("new"))));
    QSettings store(root + "/quillet.ini", QSettings::IniFormat);
    store.setValue("TESSAL_C/SearchOnStartup", false);
    store.beginWriteArray("TESSAL_C", 3);
    const QString paths[] = {one, root + "/two", three};
    for (int i = 0; i < 3; ++i) {
        store.setArrayIndex(i);
        store.setValue("Version", QString("%1.0").arg(i + 1));
        store.setValue("Path", paths[i]);
    }
    store.endArray();
    ToolChainVersionTable table;
    // No dialog may open: the C search is off and the registry names only C.
    EXPECT_EQ(searchProductsOnStartup(&store, &table, root + "/tmp", nullptr), 0);
    store.sync();
    QSettings reread(root + "/quillet.ini", QSettings::IniFormat);
    EXPECT_EQ(reread.value("TESSAL_C/size").toInt(), 2);
    EXPECT_EQ(reread.value("TESSAL_C/1/Version").toString(), QString("1.0"));
    EXPECT_EQ(reread.value("TESSAL_C/2/Version").toString(), QString("3.0"));
    EXPECT_EQ(reread.value("TESSAL_C/2/Path").toString(), three);
    EXPECT_FALSE(reread.contains("TESSAL_C/3/Version"));
    EXPECT_FALSE(reread.contains("TESSAL_C/3/Path"));
}

TEST_F(ProductSearchTest, TheStoredPathTakesTheRegistrysLetterCase) {
    const QString root = quilletTest::testFolder();
    const QString lower = makeFolder("inst"), upper = makeFolder("INST");  // two folders here, one on Windows
    seedRegistry(section("Vyr Tessal for C# 4 Full Install", "4.0.0", QString("Location=%1/").arg(lower)));
    QSettings store(root + "/quillet.ini", QSettings::IniFormat);
    store.beginWriteArray("TESSAL_CSHARP", 1);
    store.setArrayIndex(0);
    store.setValue("Version", "4.0.0");
    store.setValue("Path", upper);
    store.endArray();
    ToolChainVersionTable table;
    // No new installation, so no dialog.
    EXPECT_EQ(searchProductsOnStartup(&store, &table, root + "/tmp", nullptr), 0);
    EXPECT_EQ(store.value("TESSAL_CSHARP/1/Path").toString(), lower);
    EXPECT_EQ(store.value("TESSAL_CSHARP/size").toInt(), 1);
}

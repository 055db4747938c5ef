// The diagnostic view: its message lines, the escaping of outside text, the links it writes and
// what they do, the error file it follows, and the small services the main window uses.
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "ide/app/environment_tables.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/output_links.h"

namespace {

const QRegularExpression kStamp(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}: "));

class DiagnosticViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        folder = quilletTest::testFolder();
        outputLinks::setLauncher([this](const QString& kind, const QString& program, const QStringList& arguments,
                                        const QString& workingDirectory) {
            launches << QStringList{kind, program, arguments.join('|'), workingDirectory};
            return true;
        });
        DiagnosticView::setDocumentOpener([this](const QString& path, Asn1Project* project) {
            opened << path;
            openedProjects << project;
            return true;
        });
    }
    void TearDown() override {
        outputLinks::setLauncher(nullptr);
        DiagnosticView::setDocumentOpener(nullptr);
        PromptService::clear();
    }

    // The keys of the links in the view's HTML.
    static QStringList anchors(const DiagnosticView& view) {
        QStringList keys;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    keys << it.fragment().charFormat().anchorHref();
        return keys;
    }
    // The colour of the end of a line (its start may be a link).
    static QColor colorOfLine(const DiagnosticView& view, int line) {
        QTextBlock block = view.document()->findBlockByNumber(line);
        QTextFragment last;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            last = it.fragment();
        return last.charFormat().foreground().color();
    }
    // Clicks the first link of the view.
    static void clickFirstLink(DiagnosticView& view) {
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (!it.fragment().charFormat().isAnchor())
                    continue;
                QTextCursor cursor(view.document());
                cursor.setPosition(it.fragment().position() + 1);
                const QPoint at = view.cursorRect(cursor).center();
                QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
                return;
            }
        }
        ADD_FAILURE() << "no link";
    }
    void writeFile(const QString& path, const QByteArray& bytes, bool append) {
        QFile file(path);
        ASSERT_TRUE(file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QString folder;
    QList<QStringList> launches;
    QStringList opened;
    QList<Asn1Project*> openedProjects;
};

TEST_F(DiagnosticViewTest, LinesCarryTheirSeverityTimeStampAndColour) {
    DiagnosticView view("Diagnostic");
    struct Case {
        int severity;
        bool stamp;
        const char* text;
        const char* shown;  // without the time stamp
        bool red;
    };
    const Case cases[] = {
        {1, true, "compiled", "compiled", false},
        {2, true, "careful", "WARNING: careful", false},
        {3, true, "broken", "ERROR: broken", true},
        {2, false, "no time", "WARNING: no time", false},
        {3, false, "no time either", "ERROR: no time either", true},
        // Line breaks at the end are dropped; inner ones break the line.
        {3, false, "skipped.\n", "ERROR: skipped.", true},
    };
    for (const Case& c : cases)
        view.appendMessage(c.text, c.severity, c.stamp);
    const QStringList lines = view.lines();
    ASSERT_EQ(lines.size(), int(std::size(cases)));
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        QString line = lines.at(i);
        const bool stamped = line.contains(kStamp);
        EXPECT_EQ(stamped, cases[i].stamp && cases[i].severity >= 2);
        line.remove(kStamp);
        EXPECT_EQ(line, QString(cases[i].shown));
        EXPECT_EQ(colorOfLine(view, i) == QColor(Qt::red), cases[i].red);
    }
    // The view ends where the last line is.
    EXPECT_EQ(view.textCursor().position(), view.document()->characterCount() - 1);
}

TEST_F(DiagnosticViewTest, WarningsAndErrorsBringThePaneUp) {
    DiagnosticView view("Diagnostic");
    QSignalSpy popUps(&view, &DiagnosticView::popUpRequested);
    view.appendMessage("information", 1, true);
    EXPECT_EQ(popUps.count(), 0);
    view.appendMessage("warning", 2, true);
    view.appendMessage("error", 3, true);
    EXPECT_EQ(popUps.count(), 2);
}

TEST_F(DiagnosticViewTest, OutsideTextIsShownAsItStandsAndMakesNoLink) {
    DiagnosticView view("Diagnostic");
    const QString name = "<a href=\"view: /etc/passwd\">x</a> & <b>bold</b>";
    view.appendMessage("The file '" + name + "' is missing.", 3, false);
    EXPECT_EQ(view.lines(), QStringList{"ERROR: The file '" + name + "' is missing."});
    EXPECT_TRUE(anchors(view).isEmpty());
    // Nor does a line of an error file.
    const QString log = folder + "/err.txt";
    writeFile(log, name.toLocal8Bit() + "\n", false);
    view.setErrorFile(log, false);
    EXPECT_EQ(view.lines().last(), name);
    EXPECT_TRUE(anchors(view).isEmpty());
    // The program's own markup is kept where it says so.
    view.appendHtmlMessage("Compilation summary: The project <i>" + QString("P&Q").toHtmlEscaped() + "</i>.", 1, true);
    EXPECT_EQ(view.lines().last(), "Compilation summary: The project P&Q.");
}

TEST_F(DiagnosticViewTest, AFilePositionIsALinkThatOpensItsLine) {
    DiagnosticView view("Diagnostic");
    view.resize(800, 200);
    view.show();
    QSignalSpy lines(&view, &DiagnosticView::lineDoubleClicked);
    QSignalSpy links(&view, &DiagnosticView::anchorClicked);
    const QString log = folder + "/err.txt";
    writeFile(log, "C:\\dir\\a b.asn(12,5) : Bad: error A0120E: Expected ','.\n", false);
    view.setErrorFile(log, true);
    // Truncated before it was attached: nothing to show.
    EXPECT_TRUE(view.lines().isEmpty());
    writeFile(log, "C:\\dir\\a  b&c.asn(12,5) : Bad: error A0120E: Expected ','.\n", true);
    view.readErrorFile();
    ASSERT_EQ(anchors(view).size(), 1);
    EXPECT_EQ(colorOfLine(view, 0), QColor(Qt::red));
    clickFirstLink(view);
    ASSERT_EQ(lines.count(), 1);
    // The name as the file holds it: both blanks, the ampersand.
    EXPECT_EQ(lines.first().first().toString(), QString("C:\\dir\\a  b&c.asn(12,5) : "));
    EXPECT_EQ(links.count(), 0);
    // The view leaves a file position to its caller.
    EXPECT_FALSE(view.openLink(QUrl(anchors(view).first())));
}

TEST_F(DiagnosticViewTest, TheErrorFileIsFollowedLineByLine) {
    DiagnosticView view("Diagnostic");
    const QString log = folder + "/follow.txt";
    writeFile(log, "first\nsec", false);
    view.setErrorFile(log, false);
    EXPECT_TRUE(view.isInUse());
    EXPECT_EQ(view.errorFile(), log);
    EXPECT_EQ(view.lines(), QStringList{"first"});  // a line is shown once it is complete
    writeFile(log, "ond\nthird (no break)", true);
    // The view reads on its own while it is attached.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.lines().size() == 2; }, 2000));
    EXPECT_EQ(view.lines(), (QStringList{"first", "second"}));
    // Detaching shows what the file still held.
    view.setErrorFile(QString(), false);
    EXPECT_FALSE(view.isInUse());
    EXPECT_EQ(view.lines(), (QStringList{"first", "second", "third (no break)"}));
    writeFile(log, "\nlater\n", true);
    QTest::qWait(400);
    EXPECT_EQ(view.lines().size(), 3);
}

TEST_F(DiagnosticViewTest, OnlyLinksThisProgramWroteAct) {
    DiagnosticView view("Diagnostic");
    view.resize(800, 200);
    view.show();
    QSignalSpy links(&view, &DiagnosticView::anchorClicked);
    view.appendLinkMessage("Open ", environmentTables::viewLinkPrefix() + folder + "/a.txt", "a.txt", " now", 1, true);
    clickFirstLink(view);
    ASSERT_EQ(links.count(), 1);
    const QUrl url = links.first().first().toUrl();
    EXPECT_TRUE(view.openLink(url));
    EXPECT_EQ(opened, QStringList{folder + "/a.txt"});
    // A link written by nobody, or with the prefix in other letter case, does nothing.
    EXPECT_FALSE(view.openLink(QUrl("view: " + folder + "/a.txt")));
    EXPECT_FALSE(view.openLink(QUrl("quillet-link:999999")));
    DiagnosticView other("Other");
    other.appendLinkMessage("", "View: " + folder + "/b.txt", "b.txt", "", 1, true);
    EXPECT_FALSE(other.openLink(QUrl(anchors(other).first())));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(launches.isEmpty());
}

TEST_F(DiagnosticViewTest, TheOldestLinksAreForgottenPastTheLimit) {
    const QString first = outputLinks::registerLink("view: first");
    QString target;
    ASSERT_TRUE(outputLinks::lookUp(QUrl(first), &target));
    EXPECT_EQ(target, QString("view: first"));
    QString last;
    for (int i = 0; i < outputLinks::kLinkLimit; ++i)
        last = outputLinks::registerLink("view: later");
    EXPECT_FALSE(outputLinks::lookUp(QUrl(first), &target));
    EXPECT_TRUE(outputLinks::lookUp(QUrl(last), &target));
}

TEST_F(DiagnosticViewTest, LaunchLinksStartTheirProgramWithAnArgumentList) {
    DiagnosticView view("Diagnostic");
    struct Case {
        QString target;
        QStringList launch;  // kind, program, arguments joined by '|', working folder
    };
    const QString dir = folder + "/out dir";
    const Case cases[] = {
        {environmentTables::launchMakePrefix() + dir + "/Makefile; rm -rf x",
         {"launchmake", "make", "-f|" + dir + "/Makefile; rm -rf x", dir}},
        {environmentTables::launchScriptPrefix() + dir + "/build.sh",
         {"launchscript", dir + "/build.sh", "", dir}},
        {environmentTables::launchAsn1Prefix() + "/opt/c/bin/compiler?" + dir + "/p.cmd",
         {"launchasn1", "/opt/c/bin/compiler", dir + "/p.cmd", dir}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        launches.clear();
        view.appendLinkMessage("", c.target, "link", "", 1, false);
        EXPECT_TRUE(view.openLink(QUrl(anchors(view).last())));
        ASSERT_EQ(launches.size(), 1);
        EXPECT_EQ(launches.first(), c.launch);
    }
    // A program that does not start is reported in the view.
    outputLinks::setLauncher([](const QString&, const QString&, const QStringList&, const QString&) { return false; });
    view.appendLinkMessage("", environmentTables::launchScriptPrefix() + dir + "/gone.sh", "gone", "", 1, false);
    EXPECT_TRUE(view.openLink(QUrl(anchors(view).last())));
    EXPECT_EQ(view.lines().last().remove(kStamp), "ERROR: Failed to start '" + dir + "/gone.sh'.");
}

TEST_F(DiagnosticViewTest, AnExportMessageLinksWhatWasExported) {
    DiagnosticView view("Diagnostic");
    // The development environment of an exported IDE project exists only on Windows.
    view.appendMessage("P: Exported to the Visual Studio project 'VS140COMNTOOLS?" + folder + "/p.vcxproj'.", 1, true);
    ASSERT_EQ(anchors(view).size(), 1);
    EXPECT_TRUE(view.openLink(QUrl(anchors(view).first())));
    EXPECT_EQ(view.lines().last().remove(kStamp),
              "ERROR: Failed to open the exported project '" + folder + "/p.vcxproj'.");
    // Any other export names the file written, which opens in the project of the view.
    view.appendMessage("P: Exported to the makefile '" + folder + "/makefile'.", 1, true);
    ASSERT_EQ(anchors(view).size(), 2);
    EXPECT_TRUE(view.openLink(QUrl(anchors(view).last())));
    EXPECT_EQ(opened, QStringList{folder + "/makefile"});
}

TEST_F(DiagnosticViewTest, FilesRememberTheirProjectUntilForgotten) {
    DiagnosticView view("Diagnostic");
    auto* first = reinterpret_cast<Asn1Project*>(0x10);
    auto* second = reinterpret_cast<Asn1Project*>(0x20);
    view.addFileProject(folder + "/a.c", first);
    view.addFileProject(folder + "/b.c", second);
    view.appendLinkMessage("", environmentTables::viewLinkPrefix() + folder + "/a.c", "a.c", "", 1, false);
    EXPECT_TRUE(view.openLink(QUrl(anchors(view).last())));
    EXPECT_EQ(openedProjects.last(), first);
    view.forgetProject(first);
    EXPECT_EQ(view.fileProject(folder + "/a.c"), nullptr);
    EXPECT_EQ(view.fileProject(folder + "/b.c"), second);
    view.forgetProject(nullptr);
    EXPECT_EQ(view.fileProject(folder + "/b.c"), nullptr);
}

TEST_F(DiagnosticViewTest, SelectToEndOfLineKeepsTheAnchorAndSaveTextWritesThePlainText) {
    DiagnosticView view("Diagnostic");
    view.appendMessage("first line", 1, false);
    view.appendMessage("second", 1, false);
    QTextCursor cursor(view.document());
    cursor.setPosition(6);
    view.setTextCursor(cursor);
    view.selectToEndOfLine();
    EXPECT_EQ(view.textCursor().anchor(), 6);
    EXPECT_EQ(view.textCursor().selectedText(), QString("line"));

    const QString path = folder + "/saved.txt";
    PromptService::queueAnswer(path);
    view.saveText();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(file.readAll()), QString("first line\nsecond"));
}

// The messages another view gathered, appended as its HTML: they start below the last line,
// each keeping its own line, whether given one document at a time or several joined.
TEST_F(DiagnosticViewTest, AppendedDocumentsStartLinesOfTheirOwn) {
    DiagnosticView gathered("Diagnostic");
    gathered.appendMessage("Failed to open the project file 'a.qlproj'.", 3, true);
    gathered.appendMessage("opened b", 1, true);
    DiagnosticView later("Diagnostic");
    later.appendMessage("Failed to open the project file 'c.qlproj'.", 3, true);

    DiagnosticView view("Diagnostic");
    view.appendMessage("The project was exported to 'x.cmd'.", 1, false);
    view.appendDocumentHtml(gathered.toHtml());
    view.appendDocumentHtml(QString());  // nothing to add
    view.appendDocumentHtml(later.toHtml() + gathered.toHtml());
    view.appendMessage("last", 3, true);
    const QStringList expected = {"The project was exported to 'x.cmd'.",
                                  "ERROR: Failed to open the project file 'a.qlproj'.",
                                  "opened b",
                                  "ERROR: Failed to open the project file 'c.qlproj'.",
                                  "ERROR: Failed to open the project file 'a.qlproj'.",
                                  "opened b",
                                  "ERROR: last"};
    QStringList lines = view.lines();
    for (QString& line : lines) {
        if (line.contains("ERROR: ")) {
            EXPECT_TRUE(kStamp.match(line).hasMatch()) << line.toStdString();
            line.remove(kStamp);
        }
    }
    EXPECT_EQ(lines, expected);
    // Errors keep their colour, the plain line after them does not take it.
    EXPECT_EQ(colorOfLine(view, 1), QColor(Qt::red));
    EXPECT_NE(colorOfLine(view, 2), QColor(Qt::red));

    // An empty view takes the lines without an empty first one.
    DiagnosticView empty("Diagnostic");
    empty.appendDocumentHtml(later.toHtml());
    EXPECT_EQ(empty.lines().size(), 1);
}

}  // namespace

namespace {

// In test mode ("--hook-processes") a launch link shows what it would start and starts nothing.
TEST(DiagnosticViewHookedTest, TestModeShowsTheLaunchInsteadOfStartingIt) {
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "another application object exists in this process";
    QByteArray program("quillet");
    QByteArray hook("--hook-processes");
    char* argv[] = {program.data(), hook.data(), nullptr};
    int argc = 2;
    QuilletApplication application(argc, argv);
    ASSERT_TRUE(application.hookProcesses());
    PromptService::setScripted(true);
    PromptService::clear();
    const QString marker = quilletTest::testFolder() + "/started";
    const QString script = quilletTest::testFolder() + "/make marker.sh";
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("#!/bin/sh\ntouch '%1'\n").arg(marker).toLocal8Bit());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    DiagnosticView view("Diagnostic");
    view.appendLinkMessage("", environmentTables::launchScriptPrefix() + script, "build", "", 1, false);
    view.appendLinkMessage("", "mailto:support@example.com?subject=<x>", "mail", "", 1, false);
    QStringList keys;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                keys << it.fragment().charFormat().anchorHref();
    ASSERT_EQ(keys.size(), 2);
    EXPECT_TRUE(view.openLink(QUrl(keys.at(0))));
    EXPECT_TRUE(view.openLink(QUrl(keys.at(1))));
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).title, QString("Test: launchscript"));
    EXPECT_TRUE(asked.at(0).text.contains(script.toHtmlEscaped())) << asked.at(0).text.toStdString();
    EXPECT_EQ(asked.at(1).title, QString("Test: URL"));
    // The address is shown as text, not as markup.
    EXPECT_TRUE(asked.at(1).text.contains("subject=&lt;x&gt;")) << asked.at(1).text.toStdString();
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(marker));
    PromptService::clear();
}

}  // namespace

namespace {

// Out of test mode the script starts as a program of its own, its path one argument (no shell
// reads it: the blank and the semicolon are part of the name).
TEST(DiagnosticViewLaunchTest, AScriptLinkStartsTheScriptItself) {
    quilletTest::ensureApplication();
    if (QuilletApplication::instance() != nullptr)
        GTEST_SKIP() << "an application object of the environment exists in this process";
    outputLinks::setLauncher(nullptr);
    const QString marker = quilletTest::testFolder() + "/started";
    const QString script = quilletTest::testFolder() + "/run me; touch hacked.sh";
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("#!/bin/sh\ntouch '%1'\n").arg(marker).toLocal8Bit());
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    DiagnosticView view("Diagnostic");
    view.appendLinkMessage("", environmentTables::launchScriptPrefix() + script, "run", "", 1, false);
    QString key;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                key = it.fragment().charFormat().anchorHref();
    ASSERT_FALSE(key.isEmpty());
    EXPECT_TRUE(view.openLink(QUrl(key)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
    EXPECT_FALSE(QFile::exists(quilletTest::testFolder() + "/hacked.sh"));
    EXPECT_EQ(view.lines().size(), 1);  // no failure reported
}

}  // namespace

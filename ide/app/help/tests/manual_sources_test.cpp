// The manual as the help collection is compiled from it (app/help): every page and picture that
// a page names is in the collection's file list and there to be compiled (qhelpgenerator only
// warns about a missing one and leaves it out); every link between pages lands on a page and an
// anchor that exist; and every help topic that the environment's sources ask for, in a window's
// "HelpUrl" or in a table of pages, is a page of the manual with that anchor.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kHelp = QStringLiteral(TESTDATA_DIR "/../ide/app/help/");
const QString kPictures = QStringLiteral(QUILLET_SCREENSHOT_DIR "/");

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList captures(const QString& text, const QString& pattern) {
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext()) found << it.next().captured(1);
    return found;
}

// The anchors of each page of the manual.
QMap<QString, QSet<QString>> anchorsByPage(const QStringList& pages) {
    QMap<QString, QSet<QString>> anchors;
    for (const QString& page : pages) {
        const QStringList names = captures(readText(kHelp + page), QStringLiteral("<a name=\"([^\"]+)\""));
        anchors[page] = QSet<QString>(names.begin(), names.end());
    }
    return anchors;
}

}  // namespace

TEST(ManualSources, EveryPageAndPictureOfThePagesIsInTheCollection) {
    const QString project = readText(kHelp + "quillet.qhp");
    ASSERT_FALSE(project.isEmpty());
    const QStringList listed = captures(project, QStringLiteral("<file>([^<]+)</file>"));
    QStringList pages;
    for (const QString& file : listed)
        if (file.endsWith(".html")) pages << file;
    ASSERT_GE(pages.size(), 6);
    // Every page of the folder is listed, and every listed file is there to be compiled: the
    // pages in the sources, the pictures where the build made them.
    for (const QString& page : QDir(kHelp).entryList({"*.html"}, QDir::Files))
        EXPECT_TRUE(pages.contains(page)) << page.toStdString() << " is not in quillet.qhp";
    for (const QString& file : listed) {
        const QString path = file.endsWith(".png") ? kPictures + file : kHelp + file;
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }

    const QMap<QString, QSet<QString>> anchors = anchorsByPage(pages);
    int pictures = 0;
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString text = readText(kHelp + page);
        for (const QString& picture : captures(text, QStringLiteral("<img src=\"([^\"]+)\""))) {
            ++pictures;
            EXPECT_TRUE(listed.contains(picture)) << picture.toStdString() << " is not in quillet.qhp";
        }
        for (const QString& link : captures(text, QStringLiteral("<a href=\"([^\"]+)\""))) {
            const QString target = link.section('#', 0, 0).isEmpty() ? page : link.section('#', 0, 0);
            const QString anchor = link.section('#', 1);
            ASSERT_TRUE(anchors.contains(target)) << link.toStdString() << ": no such page";
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(anchors[target].contains(anchor)) << link.toStdString() << ": no such anchor";
            }
        }
    }
    EXPECT_GE(pictures, 8);
    // The table of contents and the keywords point at pages and anchors that exist.
    for (const QString& ref : captures(project, QStringLiteral("ref=\"([^\"]+)\""))) {
        ASSERT_TRUE(anchors.contains(ref.section('#', 0, 0))) << ref.toStdString();
        if (!ref.section('#', 1).isEmpty()) {
            EXPECT_TRUE(anchors[ref.section('#', 0, 0)].contains(ref.section('#', 1))) << ref.toStdString();
        }
    }
}

TEST(ManualSources, EveryHelpTopicThatTheEnvironmentAsksForIsAPageOfTheManual) {
    const QStringList pages = captures(readText(kHelp + "quillet.qhp"), QStringLiteral("<file>([^<]+\\.html)</file>"));
    const QMap<QString, QSet<QString>> anchors = anchorsByPage(pages);
    // The topics: "Page.html#anchor" texts in the sources (a text that ends at '#' or '_' is
    // completed at run time and is looked at through its completions), and the anchors of the
    // project settings' table of pages, which the dialog puts behind "Dialogs.html#".
    QStringList topics;
    QDirIterator sources(QStringLiteral(TESTDATA_DIR "/../ide"), {"*.cpp", "*.h"}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        const QString path = sources.next();
        if (path.contains("/tests/") || path.contains("/testing/")) continue;
        const QString text = readText(path);
        for (const QString& topic : captures(text, QStringLiteral("\"([A-Za-z]+\\.html(?:#[^\"]*)?)\"")))
            if (!topic.endsWith('#') && !topic.endsWith('_')) topics << topic;
        if (path.endsWith("settings_form_table.cpp"))
            for (const QString& anchor : captures(text, QStringLiteral("\"(Project_Settings_[A-Za-z0-9_.+]+)\"")))
                topics << "Dialogs.html#" + anchor;
    }
    topics.removeDuplicates();
    ASSERT_GE(topics.size(), 60);
    for (const QString& topic : topics) {
        const QString page = topic.section('#', 0, 0);
        const QString anchor = topic.section('#', 1);
        ASSERT_TRUE(anchors.contains(page)) << topic.toStdString() << ": no such page";
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(anchors[page].contains(anchor)) << topic.toStdString();
        }
    }
}

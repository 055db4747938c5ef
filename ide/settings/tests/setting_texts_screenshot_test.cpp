#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextStream>

#include "ide/app/testing/test_support.h"
#include "ide/settings/tests/settings_test_support.h"

TEST(SettingTextsScreenshotTest, OneLinePerKindShowsNumberCommandTextAndElement) {
    quilletTest::ensureApplication();
    FolderProject project("/w");
    auto samples = oneSettingPerKind();
    QStringList lines;
    for (const auto& sample : samples) {
        const Setting& s = *sample.setting;
        QDomDocument document;
        QString element;
        QTextStream stream(&element);
        s.toXml(document, &project).save(stream, -1);
        element.replace('\n', "\\n");
        QString command = s.command();
        command.replace('\n', "\\n");
        lines << QString("%1   %2\t%3").arg(s.kind(), 2).arg(command.isEmpty() ? "(no option)" : command, element);
    }
    ASSERT_EQ(lines.size(), 17);

    QPlainTextEdit view;
    view.setReadOnly(true);
    view.setLineWrapMode(QPlainTextEdit::NoWrap);
    view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab stops line the elements up whatever the font's widths.
    view.setTabStopDistance(300);
    view.setPlainText(lines.join('\n'));
    view.resize(1240, 24 * 17 + 24);
    view.show();
    EXPECT_EQ(view.document()->blockCount(), 17);
    EXPECT_EQ(view.toPlainText().split('\n').at(1).left(2), QString(" 1"));
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&view, "setting-texts", &error)) << error.toStdString();
}

// The command line of quillet as a table: what each argument sets and the first error text.
#include <QDir>

#include <gtest/gtest.h>

#include "ide/app/command_line.h"
#include "ide/app/testing/test_support.h"

TEST(CommandLineTest, ArgumentsAndErrorsAsATable) {
    const QString existing = QDir::tempPath();
    const QString missing = existing + "/no-such-folder-of-quillet";
    struct Case {
        QStringList arguments;
        QString error;  // null: no error
        int projects;
        int encodings;
        int registrations;
    } cases[] = {
        {{}, QString(), 0, 0, 0},
        {{"--exit"}, QString(), 0, 0, 0},
        {{"--init-file"}, "Settings file name is expected after --init-file.", 0, 0, 0},
        {{"-x", "--init-file"}, "Unknown option: -x", 0, 0, 0},  // later arguments are not looked at
        {{"--Exit"}, "Unknown option: --Exit", 0, 0, 0},
        {{"--register-version"}, "Product name is expected after --register-version.", 0, 0, 0},
        {{"--register-version", "Cobol", "5.0", existing},
         "Product name 'Cobol' is not known. Allowed product names are: C, C++, Java, C#.\n", 0, 0, 0},
        {{"--register-version", "java", "5.0", existing},
         "Product name 'java' is not known. Allowed product names are: C, C++, Java, C#.\n", 0, 0, 0},
        {{"--register-version", "Java"}, "Product version is expected as 2nd parameter after --register-version.", 0, 0, 0},
        {{"--register-version", "Java", "5"}, "Product version 5 is invalid.", 0, 0, 0},
        {{"--register-version", "Java", "5.0"}, "Product path is expected as 3rd parameter after --register-version.", 0, 0, 0},
        {{"--register-version", "Java", "5.0", missing}, QString("Directory %1 does not exist.").arg(missing), 0, 0, 0},
        {{"--register-version", "Java", "5.0", existing, "--register-version", "C#", "4.0.0", existing, "--exit"},
         QString(), 0, 0, 2},
        {{"m.ber"}, "When you specify an encoding, you must also specify a project.", 0, 1, 0},
        {{"a.qlproj", "b.vyrguiprj", "m.ber"}, "Specify only one project when you specify an encoding.", 2, 1, 0},
        {{"a.qlproj", "b.cmd"}, QString(), 2, 0, 0},
        {{"a.qlproj", "m.ber", "n.xml"}, QString(), 1, 2, 0},
        {{"p.vyrplguiprj", "m.ber"}, QString(), 1, 1, 0},
        // The extension test counts letter case: PROJECT.QLPROJ is an encoding.
        {{"PROJECT.QLPROJ"}, "When you specify an encoding, you must also specify a project.", 0, 1, 0},
        // The count check runs after an error and replaces its text.
        {{"m.ber", "-x"}, "When you specify an encoding, you must also specify a project.", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const QuilletCommandLine line = parseQuilletCommandLine(c.arguments);
        EXPECT_EQ(line.error, c.error);
        EXPECT_EQ(line.error.isNull(), c.error.isNull());
        EXPECT_EQ(line.projects.size(), c.projects);
        EXPECT_EQ(line.encodings.size(), c.encodings);
        EXPECT_EQ(line.registrations.size(), c.registrations);
    }
}

TEST(CommandLineTest, FlagsRegistrationsAndFilesKeepTheirOrder) {
    const QString existing = QDir::tempPath();
    const QuilletCommandLine line = parseQuilletCommandLine(
        {"--hook-processes", "b.qlproj", "--init-file", "/x/q.ini", "--register-version", "C++", "6.1.beta.c",
         existing, "--qt-file-dialog", "--register-version", "C", "10.1", existing, "m2.ber", "--exit", "m1.ber"});
    EXPECT_TRUE(line.error.isNull()) << line.error.toStdString();
    EXPECT_TRUE(line.hookProcesses);
    EXPECT_TRUE(line.qtFileDialog);
    EXPECT_TRUE(line.exitRequested);
    EXPECT_TRUE(line.hasInitFile);
    EXPECT_EQ(line.initFile, QString("/x/q.ini"));
    EXPECT_EQ(line.projects, QStringList({"b.qlproj"}));
    EXPECT_EQ(line.encodings, QStringList({"m2.ber", "m1.ber"}));
    ASSERT_EQ(line.registrations.size(), 2);
    EXPECT_EQ(line.registrations[0].type, ProductCpp);
    EXPECT_EQ(line.registrations[0].version, QString("6.1.beta.c"));
    EXPECT_EQ(line.registrations[1].type, ProductC);
    EXPECT_EQ(line.registrations[1].directory, existing);

    const QuilletCommandLine plain = parseQuilletCommandLine({"a.qlproj"});
    EXPECT_FALSE(plain.hookProcesses || plain.qtFileDialog || plain.exitRequested || plain.hasInitFile);
}

// A project exported as a command file and compiled from it by the compiler library gives what
// the project's own in-process compile gives.
#include <QRegularExpression>

#include "ide/bridge/compiler_session.h"
#include "ide/toolchains/export/tests/export_test_support.h"

namespace {

using exportTest::ExportTest;
using exportTest::readAll;

// The numbers of the warnings and errors in an error file ("C0285W", ...), in order.
QStringList problemNumbers(const QString& errorFile) {
    QStringList numbers;
    QRegularExpression pattern("\\b([ACL]\\d{4}[WES]):");
    auto it = pattern.globalMatch(readAll(errorFile));
    while (it.hasNext())
        numbers << it.next().captured(1);
    return numbers;
}

class EndToEndTest : public ExportTest {
protected:
    // Compiles the option text in the folder; the status, the error file's problem numbers out.
    int compileIn(const QString& dir, const QString& options, const QString& errorFile, QStringList* numbers) {
        const QString saved = QDir::currentPath();
        QDir::setCurrent(dir);
        const int status = CompilerSession::compileOnce(options, errorFile);
        QDir::setCurrent(saved);
        *numbers = problemNumbers(errorFile);
        return status;
    }
};

TEST_F(EndToEndTest, AnExportedCommandFileCompilesLikeTheProject) {
    for (const char* dir : {"none", "bad"}) {
        SCOPED_TRACE(dir);
        Asn1Project* project = loadProject("none", "P.qlproj", dir);
        const QString base = folder + "/" + dir;
        if (QString(dir) == "bad") {
            // A reference to a type that no module defines: the compiler's warnings.
            ASSERT_TRUE(exportTest::writeText(base + "/sub/mod.asn",
                                              "Mod DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                              "IMPORTS Extra FROM Extra;\n"
                                              "Message ::= SEQUENCE { id INTEGER (0..255), extra Missing OPTIONAL }\n"
                                              "END\n"));
        }
        ProjectExportWizard wizard(nullptr, project, false);
        wizard.show();
        wizard.button(QWizard::FinishButton)->click();
        ASSERT_EQ(wizard.result(), QDialog::Accepted);
        const QString commandFile = base + "/P.cmd";
        ASSERT_TRUE(QFileInfo::exists(commandFile));

        QStringList own, exported;
        const int ownStatus =
            compileIn(base, project->embeddedCompilerOptions(false, false, base), folder + "/own.err", &own);
        const int exportedStatus =
            compileIn(base, "-commandfile " + commandFile, folder + "/exported.err", &exported);
        EXPECT_EQ(exportedStatus, ownStatus);
        if (QString(dir) == "none") {
            EXPECT_EQ(exportedStatus, 0) << readAll(folder + "/exported.err").toStdString();
            EXPECT_TRUE(exported.isEmpty()) << exported.join(' ').toStdString();
        } else {
            EXPECT_FALSE(own.isEmpty());
        }
        EXPECT_EQ(exported, own) << readAll(folder + "/exported.err").toStdString();
    }
}

}  // namespace

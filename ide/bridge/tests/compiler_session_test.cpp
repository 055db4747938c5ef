#include <gtest/gtest.h>

#include <QThread>

#include "compiler/driver/compiler_library.h"
#include "ide/bridge/compiler_session.h"
#include "ide/bridge/tests/bridge_fixture.h"
#include "ide/bridge/type_node.h"
#include "ide/project/asn1_project.h"
#include "runtime/core/control_table.h"
#include "runtime/values/type_queries.h"

using namespace bridgeTest;

namespace {

class CompilerSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        folder = prepareFixtures();
        errorFile = folder + "/vyrGuiError";
    }

    // Compiles the fixture through a task on the calling thread.
    int compile(CompilerSession& session, CompileTask** kept = nullptr) {
        auto* task = new CompileTask(session, fixtureOptions(), errorFile);
        task->executeHere();
        int result = task->result();
        if (kept != nullptr)
            *kept = task;
        else
            delete task;
        return result;
    }

    QString folder;
    QString errorFile;
};

TEST_F(CompilerSessionTest, LookupsAfterACompile) {
    Asn1Project project(nullptr, "p.qlproj", 0);
    CompilerSession& session = project.compilerSession();
    ASSERT_EQ(compile(session), 0) << readFile(errorFile).toStdString();
    ASSERT_NE(session.result(), nullptr);
    EXPECT_EQ(session.errorFile(), errorFile);

    int line = 0, kind = 0;
    CompilerRecord* first = session.pduLocation(4, &line, &kind);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), QString("B"));
    EXPECT_EQ(first->objectIdentifier(), QString("{1 2 840}"));
    EXPECT_EQ(first->fileName(), QString("b.asn"));
    EXPECT_EQ(line, 3);
    EXPECT_EQ(kind & 1, 1);  // every PDU of the fixture carries the PDU mark
    // The module list is built once: one record per module, the same pointers every time.
    ASSERT_EQ(session.modules().size(), 3);
    const QList<CompilerRecord*> modules = session.modules();
    int again = 0;
    EXPECT_EQ(session.pduLocation(4, &again, nullptr), first);
    EXPECT_EQ(session.modules(), modules);
    EXPECT_EQ(session.modules()[0]->name(), QString("A"));
    EXPECT_EQ(session.modules()[0]->objectIdentifier(), QString());
    EXPECT_EQ(session.modules()[2]->name(), QString("C"));

    // Value references: v of module C is the sixth, on line 15 of b.asn.
    line = -1;
    kind = 0;
    CompilerRecord* valueModule = session.valueLocation(5, &line, &kind);
    ASSERT_NE(valueModule, nullptr);
    EXPECT_EQ(valueModule, session.modules()[2]);
    EXPECT_EQ(line, 15);

    bool mark = false;
    EXPECT_EQ(session.moduleName(1, true, &mark), QString("A"));
    EXPECT_TRUE(mark);
    EXPECT_EQ(session.moduleName(4, false, nullptr), QString("B"));

    // Not found: no such PDU or value, a kind that does not match; the out values stay.
    line = 77;
    kind = 0;
    EXPECT_EQ(session.pduLocation(6, &line, &kind), nullptr);
    EXPECT_EQ(session.pduLocation(0, &line, &kind), nullptr);
    EXPECT_EQ(session.valueLocation(6, &line, &kind), nullptr);
    kind = 2;
    EXPECT_EQ(session.pduLocation(1, &line, &kind), nullptr);
    EXPECT_EQ(line, 77);
    EXPECT_EQ(kind, 2);
    mark = true;
    EXPECT_EQ(session.moduleName(9, true, &mark), QString());
    EXPECT_TRUE(mark);
}

TEST_F(CompilerSessionTest, ModuleIndexOutsideTheListIsNotFound) {
    Asn1Project project(nullptr, "p.qlproj", 0);
    CompilerSession& session = project.compilerSession();
    ASSERT_EQ(compile(session), 0);
    // A position record that names a module the list does not have.
    session.context()->pdu_rows[1].module_index = 3;
    session.context()->pdu_rows[2].module_index = -1;
    int line = 5;
    EXPECT_EQ(session.pduLocation(2, &line, nullptr), nullptr);
    EXPECT_EQ(session.pduLocation(3, &line, nullptr), nullptr);
    EXPECT_EQ(line, 5);
    EXPECT_EQ(session.moduleName(2, true, nullptr), QString());
    EXPECT_NE(session.pduLocation(1, &line, nullptr), nullptr);
}

TEST_F(CompilerSessionTest, ComponentLocations) {
    Asn1Project project(nullptr, "p.qlproj", 0);
    CompilerSession& session = project.compilerSession();
    ASSERT_EQ(compile(session), 0);
    RuntimeSession& runtime = project.runtimeSession();
    ASSERT_EQ(runtime.load(session.result(), 0), 0);

    TypeNode* other = runtime.findType("Other");
    ASSERT_NE(other, nullptr);
    int line = 0;
    CompilerRecord* module = session.componentLocation(other, &line, -1);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->name(), QString("B"));
    EXPECT_EQ(line, 5);

    // The type of a component is no PDU.
    TypeNode* t = runtime.findType("A.T");
    ASSERT_NE(t, nullptr);
    VyrGlobal* world = runtime.context();
    const void* flagType = vyrIaGetComponentType(world, t->handle(), 1);
    ASSERT_NE(flagType, nullptr);
    TypeNode component(&runtime, flagType, QString(), int(vyrIaGetAsn1Type(world, flagType)), QString());
    line = 9;
    EXPECT_EQ(session.componentLocation(&component, &line, -1), nullptr);
    // The library keeps no rows of its own for components.
    EXPECT_EQ(session.componentLocation(t, &line, 0), nullptr);
    EXPECT_EQ(line, 9);
    EXPECT_EQ(session.componentLocation(nullptr, &line, -1), nullptr);
    runtime.unload();
}

TEST_F(CompilerSessionTest, ReleaseKeepsTheContextAndRunsOnce) {
    CompilerSession session;
    compiler_context* context = session.context();
    EXPECT_EQ(session.release(), context);  // nothing to release yet
    ASSERT_EQ(compile(session), 0);
    int line = 0;
    ASSERT_NE(session.pduLocation(1, &line, nullptr), nullptr);
    EXPECT_EQ(session.release(), context);
    EXPECT_EQ(session.result(), nullptr);
    EXPECT_TRUE(session.modules().isEmpty());
    EXPECT_TRUE(session.errorFile().isEmpty());
    EXPECT_EQ(context->module_rows, nullptr);
    EXPECT_EQ(session.release(), context);
    EXPECT_EQ(session.pduLocation(1, &line, nullptr), nullptr);
    // The context compiles again after a release.
    ASSERT_EQ(compile(session), 0);
    EXPECT_NE(session.result(), nullptr);
    EXPECT_EQ(session.modules().size(), 0);
    EXPECT_NE(session.pduLocation(5, &line, nullptr), nullptr);
    EXPECT_EQ(session.modules().size(), 3);
}

TEST_F(CompilerSessionTest, ProgressAndTheIntegratedMode) {
    CompilerSession session;
    CompileTask* task = nullptr;
    ASSERT_EQ(compile(session, &task), 0);
    const QStringList texts = task->texts();
    delete task;
    EXPECT_TRUE(texts.contains("Syntax checking file 'a.asn'...")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Syntax checking file 'b.asn'...")) << texts.join(" | ").toStdString();
    EXPECT_FALSE(readFile(errorFile).contains("C0330I"));
    // The integrated mode keeps the definition line of every type entry.
    EXPECT_GT(session.context()->type_row_count, 0);
    // The closing notice of a compile with errors is left out in the integrated mode.
    CompileTask failing(session, "bad.asn", errorFile);
    failing.executeHere();
    EXPECT_EQ(failing.result(), 105);
    EXPECT_EQ(session.result(), nullptr);
    const QString messages = readFile(errorFile);
    EXPECT_TRUE(messages.contains("A0149E")) << messages.toStdString();
    EXPECT_TRUE(messages.contains("C0043I: 1 error message")) << messages.toStdString();
    EXPECT_FALSE(messages.contains("C0330I")) << messages.toStdString();
}

TEST_F(CompilerSessionTest, CancelledCompileKeepsNoResult) {
    CompilerSession session;
    CompileTask task(session, fixtureOptions(), errorFile);
    task.status()->setCancelRequested(true);
    task.executeHere();
    EXPECT_EQ(task.result(), 116);
    EXPECT_EQ(session.result(), nullptr);
    EXPECT_EQ(task.status()->state(), 2);
    EXPECT_EQ(task.status()->text(), QString("Canceling..."));
    int line = 0;
    EXPECT_EQ(session.pduLocation(1, &line, nullptr), nullptr);
    EXPECT_TRUE(session.modules().isEmpty());
}

TEST_F(CompilerSessionTest, FailuresReturnTheLibraryStatus) {
    CompilerSession session;
    CompileTask missing(session, "-root missing.asn", errorFile);
    missing.executeHere();
    EXPECT_NE(missing.result(), 0);
    EXPECT_EQ(session.result(), nullptr);
    CompileTask noErrorFile(session, fixtureOptions(), QString());
    noErrorFile.executeHere();
    EXPECT_EQ(noErrorFile.result(), 6);
}

TEST_F(CompilerSessionTest, OneShotCompileKeepsNothing) {
    const QString outlineErrors = folder + "/p-outline.err";
    EXPECT_EQ(CompilerSession::compileOnce(fixtureOptions(), outlineErrors), 0);
    const QString messages = readFile(outlineErrors);
    EXPECT_TRUE(messages.contains("C0043I")) << messages.toStdString();
    EXPECT_FALSE(messages.contains("C0330I"));
    // An error is reported with the library's status, in the error file, without the notice.
    EXPECT_EQ(CompilerSession::compileOnce("bad.asn", outlineErrors), 105);
    EXPECT_TRUE(readFile(outlineErrors).contains("C0043I: 1 error message"));
    EXPECT_FALSE(readFile(outlineErrors).contains("C0330I"));
}

TEST_F(CompilerSessionTest, NamesOutsideAsciiReachTheLibrary) {
    QDir().mkdir(folder + "/spécification");
    ASSERT_TRUE(QFile::copy(folder + "/a.asn", folder + "/spécification/ä.asn"));
    CompilerSession session;
    CompileTask task(session, "-root \"spécification/ä.asn\"", folder + "/spécification/erreur.txt");
    task.executeHere();
    EXPECT_EQ(task.result(), 0) << readFile(folder + "/spécification/erreur.txt").toStdString();
    EXPECT_TRUE(task.texts().contains("Syntax checking file 'spécification/ä.asn'..."))
        << task.texts().join(" | ").toStdString();
    int line = 0;
    CompilerRecord* module = session.pduLocation(1, &line, nullptr);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->fileName(), QString("spécification/ä.asn"));
}

}  // namespace

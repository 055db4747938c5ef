#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <memory>

#include "compiler/driver/compiler_context.h"
#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/tests/bridge_fixture.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "runtime/api/initial_values.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/control_table.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/type_match.h"
#include "runtime/values/type_queries.h"

using namespace bridgeTest;

namespace {

class RuntimeSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        prepareFixtures();
        CompilerSession& compiler = project.compilerSession();
        CompileTask task(compiler, fixtureOptions(), quilletTest::testFolder() + "/vyrGuiError");
        task.executeHere();
        ASSERT_EQ(task.result(), 0);
    }
    void load() { ASSERT_EQ(session().load(project.compilerSession().result(), 0x2 | 0x10), 0); }
    RuntimeSession& session() { return project.runtimeSession(); }

    Asn1Project project{nullptr, "p.qlproj", 0};
};

// Runs `work` on a thread of its own (as a task runs on the worker thread) and waits for it.
template <typename Work>
void onOtherThread(Work work) {
    QThread* thread = QThread::create(work);
    thread->start();
    ASSERT_TRUE(thread->wait(20000));
    delete thread;
}

TEST_F(RuntimeSessionTest, PduNamesAcrossModules) {
    load();
    // T is defined in A and in B: only the qualified names; sorted without regard to case.
    EXPECT_EQ(session().pduNames(), QStringList({"A.T", "Abd", "ABE", "B.T", "Other"}));
    EXPECT_EQ(session().markedPduNames(), session().pduNames());

    VyrGlobal* world = session().context();
    ASSERT_NE(world, nullptr);
    TypeNode* at = session().findType("A.T");
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->handle(), vyrIaGetTypeHandle(world, 1));
    EXPECT_EQ(at->lookupName(), QString("A.T"));
    EXPECT_EQ(at->name(), QString("T"));
    EXPECT_EQ(at->kind(), int(IA_SEQUENCE));
    EXPECT_EQ(at->parent(), nullptr);
    EXPECT_EQ(at->index(), -1);
    TypeNode* bt = session().findType("B.T");
    ASSERT_NE(bt, nullptr);
    EXPECT_EQ(bt->handle(), vyrIaGetTypeHandle(world, 4));
    EXPECT_EQ(bt->kind(), int(IA_OCTET_STRING));
    EXPECT_EQ(session().findType("T"), nullptr);

    // A unique name qualified by its own module finds the plain entry; by another, nothing.
    TypeNode* abd = session().findType("Abd");
    ASSERT_NE(abd, nullptr);
    EXPECT_EQ(session().findType("A.Abd"), abd);
    EXPECT_EQ(session().findType("B.Abd"), nullptr);
    EXPECT_EQ(session().findType("A.Abd.x"), nullptr);

    // PDU numbers as text.
    TypeNode* third = session().findType("3");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->handle(), vyrIaGetTypeHandle(world, 3));
    EXPECT_EQ(third, session().findType("ABE"));
    EXPECT_EQ(session().findType("4"), bt);
    EXPECT_EQ(session().findType("0"), nullptr);
    EXPECT_EQ(session().findType("-1"), nullptr);
    EXPECT_EQ(session().findType("6"), nullptr);
    EXPECT_EQ(session().typeForPdu(0), nullptr);
    EXPECT_EQ(session().typeForPdu(6), nullptr);
    EXPECT_EQ(session().typeForPdu(1), at);

    EXPECT_EQ(session().pduNumber("Other"), 5);
    EXPECT_EQ(session().pduNumber("B.T"), 4);
    EXPECT_EQ(session().pduNumber("B.Other"), 5);
    EXPECT_EQ(session().pduNumber("Missing"), 0);
    EXPECT_EQ(session().pduNumber("A.Other"), 0);

    EXPECT_EQ(session().typeText(1, abd), QString("SEQUENCE OF IA5String (SIZE(1..4))"));
    EXPECT_EQ(session().typeText(1, nullptr), QString());
}

TEST_F(RuntimeSessionTest, TypeNodesByNameAndNumber) {
    load();
    VyrGlobal* world = session().context();
    TypeNode byName(&session(), "Other");
    EXPECT_EQ(byName.handle(), vyrIaGetTypeHandle(world, 5));
    EXPECT_EQ(byName.kind(), int(IA_BOOLEAN));
    EXPECT_EQ(byName.lookupName(), QString("Other"));
    TypeNode missing(&session(), "Missing");
    EXPECT_EQ(missing.handle(), nullptr);
    EXPECT_EQ(missing.kind(), int(IA_UNKNOWN_TYPE));
    EXPECT_EQ(missing.name(), QString("Missing"));
    TypeNode first(&session(), 1);
    EXPECT_EQ(first.handle(), vyrIaGetTypeHandle(world, 1));
    EXPECT_EQ(first.name(), QString("T"));
    EXPECT_EQ(first.lookupName(), QString("A.T"));
    EXPECT_EQ(first.kind(), int(IA_SEQUENCE));
    TypeNode third(&session(), 3);
    EXPECT_EQ(third.lookupName(), QString("ABE"));
    EXPECT_EQ(third.kind(), int(IA_IA5_STRING));
    EXPECT_EQ(third.session(), &session());
}

TEST_F(RuntimeSessionTest, ValueNames) {
    load();
    // v of ABE (module A) comes first; v of Other (module B) and v of ABE in module C are
    // qualified with their modules.
    EXPECT_EQ(session().pduValueNames("ABE"), QStringList({"abc", "aBd", "b", "C.v", "v"}));
    EXPECT_EQ(session().pduValueNames("Other"), QStringList({"B.v"}));
    EXPECT_TRUE(session().pduValueNames("A.T").isEmpty());
    EXPECT_TRUE(session().pduValueNames("Missing").isEmpty());
    EXPECT_EQ(session().valueReferenceCount(), 6);

    EXPECT_EQ(session().valueIndex("abc"), 0);
    EXPECT_EQ(session().valueIndex("v"), 3);
    EXPECT_EQ(session().valueIndex("B.v"), 4);
    EXPECT_EQ(session().valueIndex("C.v"), 5);
    EXPECT_EQ(session().valueIndex("w"), -1);

    const RuntimeSession::ValueMap& values = session().valueMap();
    EXPECT_EQ(values.keys(), QStringList({"B.v", "C.v", "aBd", "abc", "b", "v"}));
    EXPECT_EQ(values.value("B.v").pduName, QString("Other"));
    EXPECT_EQ(session().valueType(values.value("C.v")), session().findType("ABE"));
    VyrGlobal* world = session().context();
    EXPECT_EQ(values.value("b").value, vyrIaGetValueRefValue(world, 2));
}

TEST_F(RuntimeSessionTest, UnmarkedPduIsNotOffered) {
    // A PDU whose position record has no PDU mark is in the PDU names only.
    project.compilerSession().context()->pdu_rows[1].pdu_flag = 0;
    load();
    EXPECT_EQ(session().pduNames(), QStringList({"A.T", "Abd", "ABE", "B.T", "Other"}));
    EXPECT_EQ(session().markedPduNames(), QStringList({"A.T", "ABE", "B.T", "Other"}));
}

// The compiler makes a PDU of a type that a CONTAINING constraint names as an anonymous copy
// of it; the session offers it under the type's name, qualified by the module that defines the
// type (not the one where the constraint stands), and a message of it decodes.
TEST(RuntimeSessionContained, AContainedTypeIsOfferedUnderItsNameAndDecodes) {
    quilletTest::ensureApplication();
    const QString folder = quilletTest::testFolder();
    QDir::setCurrent(folder);
    {
        QFile file(folder + "/contained.asn");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Defs DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                   "Inner ::= SEQUENCE { x INTEGER (0..7) }\n"
                   "END\n"
                   "Outer DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                   "IMPORTS Inner FROM Defs;\n"
                   "Carrier ::= SEQUENCE { payload OCTET STRING (CONTAINING Inner) }\n"
                   "END\n");
    }
    Asn1Project project(nullptr, "c.qlproj", 0);
    CompileTask task(project.compilerSession(), QStringLiteral("-uper -root contained.asn"), folder + "/vyrGuiError");
    task.executeHere();
    ASSERT_EQ(task.result(), 0) << readFile(folder + "/vyrGuiError").toStdString();
    RuntimeSession& session = project.runtimeSession();
    ASSERT_EQ(session.load(project.compilerSession().result(), 0x10), 0);
    VyrGlobal* world = session.context();
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(int(vyrIaGetPduCount(world)), 2);
    // PDU 2 is the copy: no name of its own for the value/type API.
    EXPECT_EQ(vyrIaGetTypeName(world, vyrIaGetTypeHandle(world, 2)), nullptr);

    EXPECT_EQ(session.pduNames(), QStringList({"Carrier", "Inner"}));
    TypeNode* inner = session.findType("Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->handle(), vyrIaGetTypeHandle(world, 2));
    // By its number (the contents of a CONTAINING value) the copy is a type without the name.
    TypeNode* byNumber = session.typeForPdu(2);
    ASSERT_NE(byNumber, nullptr);
    EXPECT_EQ(byNumber->handle(), inner->handle());
    EXPECT_TRUE(byNumber->name().isEmpty());
    EXPECT_EQ(session.findType("Defs.Inner"), inner);
    EXPECT_EQ(session.findType("Outer.Inner"), nullptr);
    EXPECT_EQ(project.moduleName(2, true, nullptr), QString("Defs"));
    int line = 0;
    int kind = 0;
    CompilerRecord* module = project.compilerSession().pduLocation(2, &line, &kind);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->name(), QString("Defs"));
    EXPECT_EQ(line, 2);  // "Inner ::= ..."
    EXPECT_EQ(project.moduleName(1, true, nullptr), QString("Outer"));

    // X.691: x (0..7) in 3 bits, 101, padded to the octet: A0.
    RuntimeCoder coder(&session);
    coder.setEncodingRule(RuleUper);
    coder.pduType = inner;
    ValueNode* node = nullptr;
    ASSERT_EQ(coder.decodeBytes(QByteArray::fromHex("A0"), &node), 0) << coder.errorText.toStdString();
    std::unique_ptr<ValueNode> owned(node);
    RuntimeCoder printer(coder);
    printer.encodingRule = RuleValueNotation;
    QString text;
    ASSERT_EQ(printer.encodeToText(text, node), 0) << printer.errorText.toStdString();
    EXPECT_EQ(text.simplified(), QString("{ x 5 }"));
}

TEST_F(RuntimeSessionTest, EncodingRules) {
    // Nothing loaded: CSV and value notation only (the project selects no rule).
    EXPECT_TRUE(session().hasEncodingRule(RuleCsv));
    EXPECT_TRUE(session().hasEncodingRule(RuleValueNotation));
    EXPECT_FALSE(session().hasEncodingRule(RuleBer));
    EXPECT_EQ(session().context(), nullptr);
    EXPECT_EQ(session().valueReferenceCount(), 0);
    EXPECT_FALSE(session().canIdentifyPdu());
    load();
    EXPECT_TRUE(session().hasEncodingRule(RuleBer));
    EXPECT_TRUE(session().hasEncodingRule(RuleUper));
    EXPECT_FALSE(session().hasEncodingRule(RulePer));
    EXPECT_FALSE(session().hasEncodingRule(12));
    EXPECT_TRUE(session().hasEncodingRule(RuleCsv));
    session().unload();
    EXPECT_FALSE(session().hasEncodingRule(RuleBer));
    EXPECT_TRUE(session().pduNames().isEmpty());
    EXPECT_EQ(session().findType("Other"), nullptr);
    EXPECT_EQ(session().context(), nullptr);
}

TEST_F(RuntimeSessionTest, FailedLoadLeavesTheSessionEmpty) {
    // A control table of another format version.
    control_table table = *static_cast<const control_table*>(project.compilerSession().result());
    table.format_version = 14;
    EXPECT_EQ(session().load(&table, 0x2), 7);
    EXPECT_EQ(session().context(), nullptr);
    EXPECT_EQ(session().controlTable(), nullptr);
    EXPECT_TRUE(session().pduNames().isEmpty());
    EXPECT_EQ(session().findType("Other"), nullptr);
    EXPECT_EQ(session().load(nullptr, 0x2), 20);
    load();
    EXPECT_EQ(session().pduNames().size(), 5);
}

TEST_F(RuntimeSessionTest, IdentifyingPdusByTag) {
    // A.T and Abd share the tag [UNIVERSAL 16]: the PDU of a message cannot be told by it.
    load();
    EXPECT_FALSE(session().canIdentifyPdu());
    session().unload();
    CompilerSession& compiler = project.compilerSession();
    compiler.release();
    CompileTask task(compiler, "-ber -root b.asn", quilletTest::testFolder() + "/vyrGuiError");
    task.executeHere();
    ASSERT_EQ(task.result(), 0);
    ASSERT_EQ(session().load(compiler.result(), 0x2), 0);
    EXPECT_EQ(session().pduNames(), QStringList({"Other", "T"}));
    EXPECT_TRUE(session().canIdentifyPdu());
}

TEST_F(RuntimeSessionTest, Configure) {
    load();
    VyrGlobal* world = session().context();
    vyrSetExtendedFlags(world, vyrGetExtendedFlags(world) | 0x20);
    session().configure(0x800, 0x4, 0x40, 0x1, 300);
    EXPECT_EQ(vyrIaGetFlags(world), 0x8001u);
    EXPECT_EQ(vyrGetReportFlags(world), 0x40u);
    EXPECT_NE(vyrGetFlags(world) & 0x800, 0u);
    EXPECT_EQ(vyrGetExtendedFlags(world) & 0x74, 0x54u);
    EXPECT_EQ(world->chopLength, 300u);
    session().configure(0, 0x20, 0, 0x1, 0);
    EXPECT_EQ(vyrIaGetFlags(world), 0x1u);
    EXPECT_NE(vyrGetExtendedFlags(world) & 0x20, 0u);
}

TEST_F(RuntimeSessionTest, TasksStartWithAFreshWorkerContext) {
    // Both worlds use the application's one value-initialisation record.
    VyrValueInitOptions options = vyr_default_init_options;
    setApplicationValueInitOptions(&options);
    load();
    VyrGlobal* gui = session().context();
    EXPECT_EQ(gui->valueApi.initOptions, &options);
    session().configure(0, 0, 0, 0x10, 0);
    VyrGlobal* first = nullptr;
    uint32_t firstFlags = 0;
    onOtherThread([&] {
        first = session().context(true);
        firstFlags = vyrIaGetFlags(first);
        EXPECT_EQ(session().context(), first);
    });
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, gui);
    EXPECT_EQ(firstFlags, 0x10u);
    EXPECT_EQ(first->valueApi.initOptions, &options);

    // The GUI world changes; the worker world keeps its copy until a task asks afresh.
    session().configure(0, 0, 0, 0x20, 0);
    uint32_t kept = 0, fresh = 0;
    onOtherThread([&] {
        kept = vyrIaGetFlags(session().context());
        fresh = vyrIaGetFlags(session().context(true));
    });
    EXPECT_EQ(kept, 0x10u);
    EXPECT_EQ(fresh, 0x20u);
    EXPECT_EQ(session().context(), gui);
    session().unload();
    VyrGlobal* none = first;
    onOtherThread([&] { none = session().context(true); });
    EXPECT_EQ(none, nullptr);
    setApplicationValueInitOptions(nullptr);
}

TEST_F(RuntimeSessionTest, RuntimeAndApiErrors) {
    EXPECT_NO_THROW(RuntimeSession::throwRuntimeError(nullptr, 0, "ignored"));
    EXPECT_NO_THROW(RuntimeSession::throwApiError(nullptr, 0, "ignored", 1));
    struct Case {
        int code;
        QString message;
        QString expected;
    };
    const Case cases[] = {
        {20, "The table is gone.", "The table is gone."},
        {70, "", "Presence constraint violated"},
        {-3, "", "Return code: '-3'"},
    };
    for (const Case& c : cases) {
        try {
            RuntimeSession::throwRuntimeError(&session(), c.code, c.message);
            ADD_FAILURE() << c.code;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.expected) << c.code;
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.detail(), 0);
        }
    }
    try {
        RuntimeSession::throwApiError(nullptr, 17, "", 4);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_EQ(e.code(), 17);
        EXPECT_EQ(e.detail(), 4);
    }
    // The value API's kept text of the last error comes first.
    load();
    VyrGlobal* world = session().context();
    vyrIaKeepErrorText(world, 17, "the kept detail", nullptr);
    const QString kept = QString::fromLocal8Bit(vyrIaGetLastErrorText(world));
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_NE(kept, QString::fromLatin1(vyrApiErrorText(world, 17)));
    try {
        RuntimeSession::throwApiError(&session(), 17, "", 0);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), kept);
    }
}

TEST_F(RuntimeSessionTest, ValuesOfReferencesAndEmptyValuesOfTypes) {
    load();
    PostedMessages posted;
    VyrGlobal* world = session().context();
    // A copy of the reference's value, owned by the node.
    std::unique_ptr<ValueNode> abc(session().buildValue("abc", true));
    ASSERT_NE(abc, nullptr);
    ASSERT_NE(abc->value(), nullptr);
    const int index = session().valueIndex("abc");
    ASSERT_GE(index, 0);
    EXPECT_NE(abc->value(), vyrIaGetValueRefValue(world, uint32_t(index)));
    EXPECT_EQ(vyrIaCompareValues(world, abc->type()->handle(), abc->value(), vyrIaGetValueRefValue(world, uint32_t(index))), 0);
    EXPECT_EQ(abc->valueReference(), QString("abc"));

    // An unknown name is reported once when asked, and only then.
    EXPECT_EQ(session().buildValue("nothing", true), nullptr);
    EXPECT_EQ(session().buildValue("nothing", false), nullptr);
    ASSERT_EQ(posted.messages.size(), 1);
    EXPECT_EQ(posted.messages[0].text, QString("Failed to build a value for the 'nothing' value reference."));

    // An empty value of a type; no type, no node and no message.
    std::unique_ptr<ValueNode> empty(session().createValue("A.T"));
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->value(), nullptr);
    EXPECT_EQ(empty->type(), session().findType("A.T"));
    EXPECT_EQ(session().createValue("Nothing"), nullptr);
    EXPECT_EQ(posted.messages.size(), 1);
}

TEST_F(RuntimeSessionTest, TraceFile) {
    const QString trace = quilletTest::testFolder() + "/vyrGuiTrace";
    EXPECT_FALSE(session().setTraceFile(QString()));
    // Nothing loaded: the shared context writes it.
    ASSERT_TRUE(session().setTraceFile(trace));
    EXPECT_EQ(session().traceFileName(), trace);
    session().closeTraceFile();
    EXPECT_TRUE(session().traceFileName().isEmpty());

    // A load ends a trace file opened before it, on the shared context that opened it.
    ASSERT_TRUE(session().setTraceFile(trace + "-shared"));
    load();
    EXPECT_TRUE(session().traceFileName().isEmpty());
    session().unload();
    ASSERT_TRUE(session().setTraceFile(trace + "-shared"));
    session().closeTraceFile();
    load();

    ASSERT_TRUE(session().setTraceFile(trace));
    EXPECT_FALSE(session().setTraceFile(trace + "2"));  // one at a time
    vyrPrint(session().context(), "%s", "traced line\n");
    session().unload();  // closes it
    EXPECT_TRUE(session().traceFileName().isEmpty());
    ASSERT_TRUE(session().setTraceFile(trace + "-shared"));
    session().closeTraceFile();
    EXPECT_EQ(readFile(trace), QString("traced line\n"));
}

}  // namespace

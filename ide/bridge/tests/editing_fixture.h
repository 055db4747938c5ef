// The bridge tests over the compiled editing.asn fixture: character-string types, and the same
// SEQUENCE OF INTEGER kept as a linked list and as an array, alone and as a component.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "ide/bridge/runtime_session.h"
#include "ide/bridge/tests/bridge_fixture.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"

namespace bridgeTest {

class EditingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        prepareFixtures();
        // The compiler's own list forms: a --<ARRAY>-- list is kept as an array.
        CompileTask task(project.compilerSession(), QStringLiteral("-ber -debug -zemulatecompiler -root editing.asn"),
                         quilletTest::testFolder() + "/vyrGuiError");
        task.executeHere();
        ASSERT_EQ(task.result(), 0) << readFile(quilletTest::testFolder() + "/vyrGuiError").toStdString();
        ASSERT_EQ(session().load(project.compilerSession().result(), 0x2), 0);
        session().configure(0, 0, 0, 0, 0);
    }
    RuntimeSession& session() { return project.runtimeSession(); }
    VyrGlobal* world() { return session().context(); }
    TypeNode* type(const char* name) {
        TypeNode* found = session().findType(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    int pdu(const char* name) { return vyrIaGetPduNumber(world(), type(name)->handle()); }
    std::unique_ptr<ValueNode> decoded(const char* pduName, const QByteArray& bytes) {
        EXPECT_EQ(vyrSetEncodingRules(world(), VYR_BER), 0);
        int32_t number = pdu(pduName);
        VyrBuf input{int32_t(bytes.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()))};
        void* out = nullptr;
        EXPECT_EQ(vyrDecode(world(), &number, &input, &out), 0) << vyrGetErrorMsg(world());
        return std::make_unique<ValueNode>(type(pduName), out);
    }
    // The BER encoding of the node's value as PDU `pduName`.
    QByteArray encode(ValueNode* node, const char* pduName) {
        EXPECT_EQ(vyrSetEncodingRules(world(), VYR_BER), 0);
        VyrBuf out{0, nullptr};
        EXPECT_EQ(vyrEncode(world(), pdu(pduName), node->value(), &out), 0) << vyrGetErrorMsg(world());
        QByteArray bytes(reinterpret_cast<const char*>(out.value), out.length);
        vyrFreeBuf(world(), out.value);
        return bytes;
    }

    Asn1Project project{nullptr, "p.qlproj", 0};
};

}  // namespace bridgeTest

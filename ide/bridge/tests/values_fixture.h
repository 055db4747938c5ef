// The bridge tests over the compiled values.asn fixture: a project compiled with BER and PER,
// its run-time session loaded and configured as a project does, and helpers that find types,
// build values of references and decode messages into value nodes.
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
#include "runtime/core/world_options.h"

namespace bridgeTest {

class ValuesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        prepareFixtures();
        CompileTask task(project.compilerSession(), QStringLiteral("-ber -per -root values.asn"),
                         quilletTest::testFolder() + "/vyrGuiError");
        task.executeHere();
        ASSERT_EQ(task.result(), 0) << readFile(quilletTest::testFolder() + "/vyrGuiError").toStdString();
        ASSERT_EQ(session().load(project.compilerSession().result(), 0x2), 0);
        // As a project configures its session: the placeholders of unknown extensions shown.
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
    std::unique_ptr<ValueNode> value(const char* name) {
        std::unique_ptr<ValueNode> node(session().buildValue(name, false));
        EXPECT_NE(node, nullptr) << name;
        return node;
    }
    // A root over the BER decoding of `bytes` as PDU `pduName`.
    std::unique_ptr<ValueNode> decoded(const char* pduName, const QByteArray& bytes) {
        EXPECT_EQ(vyrSetEncodingRules(world(), VYR_BER), 0);
        int32_t number = pdu(pduName);
        VyrBuf input{int32_t(bytes.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()))};
        void* out = nullptr;
        EXPECT_EQ(vyrDecode(world(), &number, &input, &out), 0) << vyrGetErrorMsg(world());
        return std::make_unique<ValueNode>(type(pduName), out);
    }
    // Invoke { code 1, arg INTEGER : 5 }: code [0] 80 01 01, arg [1] (explicit) A1 03 02 01 05.
    std::unique_ptr<ValueNode> newInvoke() { return decoded("Invoke", QByteArray::fromHex("3008800101A103020105")); }
    static QStringList path(ValueNode* node, int form) {
        QStringList elements;
        node->pathElements(elements, form);
        return elements;
    }
    static QStringList names(const QList<InformationObject*>& objects) {
        QStringList result;
        for (InformationObject* object : objects)
            result.append(object->name);
        return result;
    }

    Asn1Project project{nullptr, "p.qlproj", 0};
};

}  // namespace bridgeTest

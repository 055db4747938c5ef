// The value notation of a decoded contents-constrained value: the decoder keeps the contained
// value and lets go of its octets, and the printer writes "CONTAINING" and that value, also
// when the type entry names no PDU for its contents. Outer { body CONTAINING 7 } in BER is
// 30 05 | 04 03 | 02 01 07 (X.690 8.9, 8.7, 8.3).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/core/diagnostics.h"
#include "runtime/notation/resolved_notation.h"

namespace {

const char* const MODULE = "Contents DEFINITIONS ::= BEGIN\n"
                           "Outer ::= SEQUENCE { body OCTET STRING (CONTAINING Inner) }\n"
                           "Inner ::= INTEGER\n"
                           "Pair ::= SEQUENCE { body OCTET STRING (CONTAINING SEQUENCE { x INTEGER, y BOOLEAN }) }\n"
                           "END\n";

TEST(ContainedNotation, DecodedContentsArePrintedAsContaining) {
    codec_rows_module& module = codec_module_for(MODULE, "-ber");
    ASSERT_TRUE(module.alive);
    VyrGlobal* world = &module.world;
    ASSERT_EQ(vyrSetEncodingRules(world, VYR_BER), 0);
    const struct {
        const char* pdu;
        std::vector<unsigned char> octets;
        const char* printed;  // a part of the printed text
    } rows[] = {
        {"Outer", {0x30, 0x05, 0x04, 0x03, 0x02, 0x01, 0x07}, "body CONTAINING 7"},
        // { x 1, y TRUE }: 30 06 02 01 01 01 01 FF inside the octets.
        {"Pair", {0x30, 0x0A, 0x04, 0x08, 0x30, 0x06, 0x02, 0x01, 0x01, 0x01, 0x01, 0xFF}, "CONTAINING"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pdu);
        int32_t pdu = module.pdu_of(row.pdu);
        ASSERT_NE(pdu, 0);
        std::vector<unsigned char> octets = row.octets;
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        ASSERT_EQ(vyrDecode(world, &pdu, &input, &value), 0) << vyrGetErrorMsg(world);
        codec_rows_module::printed().clear();
        vyrIaPrintValue(world, module.compilation.type_named(row.pdu), value);
        const std::string text = codec_rows_module::printed();
        EXPECT_NE(text.find(row.printed), std::string::npos) << text;
        EXPECT_EQ(text.find("''H"), std::string::npos) << text;
        VyrFreePDU(world, pdu, value);
    }
}

}  // namespace

// An in-line NULLTERM string compiled by the real compiler and copied as a PDU of its own: the
// copy holds the whole text, and a text that fills the string's room is copied in full.
#include <gtest/gtest.h>

#include <cstring>

#include "compiler/testing/ctable_fixture.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

TEST(CompiledNullterm, AStandaloneValueIsCopiedWhole) {
    ctable_compilation c("M DEFINITIONS ::= BEGIN\n"
                         "T ::= IA5String (SIZE(1..8)) --<NULLTERM>--\n"
                         "END\n",
                         "-ber -zemulatecompiler");
    ASSERT_NE(c.table, nullptr) << c.messages;
    int pdu = 0;
    for (int n = 1; n <= c.table->pdu_count; ++n)
        if (c.type(uint32_t(c.pdu_type(n))) == c.type_named("T")) pdu = n;
    ASSERT_NE(pdu, 0);
    ASSERT_EQ(c.type_named("T")->c_size, 9u);
    VyrGlobal world{};
    ASSERT_EQ(vyrinit(&world, c.table), 0);
    for (const char* text : {"abcdefgh", "a"}) {
        SCOPED_TRACE(text);
        char value[9] = {};
        std::strcpy(value, text);
        void* copy = nullptr;
        ASSERT_EQ(VyrCpyValue(&world, pdu, value, &copy), 0) << vyrGetErrorMsg(&world);
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(static_cast<const char*>(copy), text);
        EXPECT_EQ(VyrFreePDU(&world, pdu, copy), 0);
    }
    vyrterm(&world);
}

} // namespace

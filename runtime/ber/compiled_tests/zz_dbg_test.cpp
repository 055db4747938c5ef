#include <gtest/gtest.h>
#include "runtime/ber/compiled_tests/ber_structures_fixture.h"
TEST(Dbg, One) {
    ber_structures m(values_module(getenv("DBG_FILE")), getenv("DBG_OPTS") ? getenv("DBG_OPTS") : "-ber -debug");
    ASSERT_TRUE(m.ready()) << m.messages();
    decode_outcome o = m.decode(getenv("DBG_TYPE"), getenv("DBG_HEX"), getenv("DBG_FLAGS") ? strtoul(getenv("DBG_FLAGS"), 0, 0) : 0);
    printf("code %d msg %s\nprinted %s\nconsumed %d\n", o.code, o.message.c_str(), o.printed.c_str(), o.consumed);
}

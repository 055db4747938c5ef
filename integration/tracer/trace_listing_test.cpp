// The text listing of vyrPrintPER over compiled modules: the exact lines of a small SEQUENCE,
// the entry checks, the hook, a failing decode and the layout options.
#include "integration/tracer/trace_fixture.h"

namespace {

const char* const SMALL = R"(Small DEFINITIONS AUTOMATIC TAGS ::= BEGIN
T ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN }
END)";

TEST(TraceListing, SmallSequenceWithNumbersAndOffsets) {
    trace_world w(SMALL);
    for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
        trace_result r = w.trace("T", "B0", rules, VYR_PRINT_NUMBERS | VYR_PRINT_OFFSET);
        ASSERT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(r.listing,
                  "value T ::= \n"
                  "{\n"
                  "  --LEVEL NUMBER: 1\n"
                  "  --OFFSET: 0,0\n"
                  "  a 5,\n"
                  "    --LEVEL NUMBER: 1.1\n"
                  "    --OFFSET: 0,0; LENGTH: 0,3\n"
                  "    --contents: <.101>\n"
                  "  b TRUE\n"
                  "    --LEVEL NUMBER: 1.2\n"
                  "    --OFFSET: 0,3; LENGTH: 0,1\n"
                  "    --contents: <1>\n"
                  "}\n"
                  "--PDU padding: <0000>\n"
                  "--TOTAL LENGTH: 1,0\n");
        EXPECT_EQ(r.value, "{ a 5, b TRUE }");
    }
}

} // namespace

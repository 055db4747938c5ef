// The run-time test driver's PPER step over the tracer: a PER run lists the encoding it made
// with the driver's print flags, between the step's header and its closing line.
#include <cstdlib>

#include "integration/tracer/trace_fixture.h"
#include "runtime/api/test_driver.h"

namespace {

TEST(TraceTestDriver, PperStepListsTheEncoding) {
    unsetenv("VYR_TEST_RULES");
    test_settings_reset();
    trace_world w(R"(Small DEFINITIONS AUTOMATIC TAGS ::= BEGIN
T ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN }
END)");
    // the XML listing is not built yet: its step is left out
    ASSERT_EQ(vyrSetTestRules("UPER:+PPER:+NOPXPER"), 1);
    void* value = w.load("T", "{ a 5, b TRUE }");
    ASSERT_NE(value, nullptr);
    codec_rows_module::printed().clear();
    int32_t rc = vyrTestPdu(w.world(), w.pdu_of("T"), value);
    std::string out = codec_rows_module::printed();
    w.release("T", value);
    test_settings_reset();
    EXPECT_EQ(rc, 0) << out;
    size_t begin = out.find("\n\tvyrPrintPER output...\n\n");
    size_t end = out.find("\n\t vyrPrintPER finished...\n\n");
    ASSERT_NE(begin, std::string::npos) << out;
    ASSERT_NE(end, std::string::npos) << out;
    std::string listing = out.substr(begin, end - begin);
    // the driver's flags: hexadecimal octets, offsets, level numbers, type information and
    // comments
    EXPECT_NE(listing.find("value T ::= \n{\n  --TYPE INFORMATION: SEQUENCE\n  --LEVEL NUMBER: 1\n"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("  a 5,\n    --TYPE INFORMATION: INTEGER (0..7)\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("--TOTAL LENGTH: 1,0\n"), std::string::npos) << listing;
    EXPECT_EQ(out.find("vyrPrintPER failed"), std::string::npos) << out;
}

} // namespace

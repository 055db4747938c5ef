// The run-time test driver's PPER and PXPER steps over the tracer: a PER run lists the
// encoding it made with the driver's print flags, as text and as XML, each between the
// step's header and its closing line.
#include <cstdlib>

#include "integration/tracer/trace_fixture.h"
#include "runtime/api/test_driver.h"

namespace {

TEST(TraceTestDriver, PperAndPxperStepsListTheEncoding) {
    unsetenv("VYR_TEST_RULES");
    test_settings_reset();
    trace_world w(R"(Small DEFINITIONS AUTOMATIC TAGS ::= BEGIN
T ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN }
END)");
    ASSERT_EQ(vyrSetTestRules("UPER:+PPER:+PXPER"), 1);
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
    // the XML listing of the same encoding
    size_t xml_begin = out.find("\n\tvyrPrintXPER output...\n\n");
    size_t xml_end = out.find("\n\t vyrPrintXPER finished...\n\n");
    ASSERT_NE(xml_begin, std::string::npos) << out;
    ASSERT_NE(xml_end, std::string::npos) << out;
    std::string xml = out.substr(xml_begin, xml_end - xml_begin);
    EXPECT_NE(xml.find("<PDU name=\"T\">\n"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<TotalLength bytecount=\"1\"/>\n</PDU>\n"), std::string::npos) << xml;
    EXPECT_EQ(out.find("vyrPrintXPER failed"), std::string::npos) << out;
}

} // namespace

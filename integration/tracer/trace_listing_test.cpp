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

namespace {

// ---- Entry ----------------------------------------------------------------------------------

TEST(TraceEntry, ArgumentsAreCheckedBeforeAnythingIsPrinted) {
    trace_world w(SMALL);
    VyrGlobal* world = w.world();
    unsigned char octet = 0xB0;
    VyrBuf in{1, &octet};
    int32_t pdu = w.pdu_of("T");
    EXPECT_EQ(vyrPrintPER(nullptr, &pdu, &in, nullptr, 0, nullptr), 6);

    vyrSetEncodingRules(world, VYR_PER_ALIGNED);
    world->encodingRules = VYR_BER;
    codec_rows_module::printed().clear();
    EXPECT_EQ(vyrPrintPER(world, &pdu, &in, nullptr, VYR_PRINT_OFFSET, nullptr), 22);
    EXPECT_NE(std::string(vyrGetErrorMsg(world)).find("0336S: Non-PER encoding rules were requested for vyrPrintPER"),
              std::string::npos)
        << vyrGetErrorMsg(world);
    EXPECT_EQ(codec_rows_module::printed(), "");

    world->encodingRules = VYR_PER_UNALIGNED;
    VyrBuf no_value{1, nullptr};
    EXPECT_EQ(vyrPrintPER(world, &pdu, &no_value, nullptr, 0, nullptr), 6);
    EXPECT_EQ(vyrPrintPER(world, &pdu, nullptr, nullptr, 0, nullptr), 6);
    EXPECT_EQ(codec_rows_module::printed(), "");
}

TEST(TraceEntry, CallersBufferIsMovedToAMultipleOfEight) {
    trace_world w(SMALL);
    VyrGlobal* world = w.world();
    vyrSetEncodingRules(world, VYR_PER_UNALIGNED);
    vyrSetDecodingFlags(world, 0);
    alignas(8) unsigned char buffer[64] = {};
    unsigned char octet = 0xB0;
    int32_t pdu = w.pdu_of("T");

    // Three octets in: the buffer moves by 5 to the next multiple of 8.
    VyrBuf in{1, &octet};
    void* out = buffer + 3;
    vyrSetDecodingLength(world, 61);
    ASSERT_EQ(vyrPrintPER(world, &pdu, &in, &out, VYR_PRINT_NOTHING, nullptr), 0) << vyrGetErrorMsg(world);
    EXPECT_EQ(out, static_cast<void*>(buffer + 8));

    // A buffer no longer than the move is too small.
    out = buffer + 3;
    vyrSetDecodingLength(world, 5);
    VyrBuf again{1, &octet};
    EXPECT_EQ(vyrPrintPER(world, &pdu, &again, &out, 0, nullptr), 1);
    EXPECT_NE(std::string(vyrGetErrorMsg(world)).find("Output buffer too small"), std::string::npos);
}

TEST(TraceEntry, NullOutputTracesAndFreesTheValue) {
    trace_world w(SMALL);
    trace_result r = w.trace("T", "B0", VYR_PER_UNALIGNED, 0, 0, nullptr, false);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.listing, "value T ::= \n{\n  a 5,\n    --contents: <.101>\n  b TRUE\n    --contents: <1>\n}\n"
                         "--PDU padding: <0000>\n");
}

TEST(TraceEntry, HookSeesEveryRecordAndMaySuppressIt) {
    trace_world w(SMALL);
    hook_answer() = 0;
    trace_result nothing = w.trace("T", "B0", VYR_PER_UNALIGNED, VYR_PRINT_NOTHING | VYR_PRINT_OFFSET, 0,
                                   recording_hook);
    ASSERT_EQ(nothing.rc, 0) << nothing.message;
    EXPECT_EQ(nothing.listing, "");
    std::vector<uint8_t> kinds;
    for (const seen_record& s : seen_records()) kinds.push_back(s.kind);
    // PDU begin, SEQUENCE begin, a, b, SEQUENCE end, PDU padding, PDU end: no total length
    // record under VYR_PRINT_NOTHING
    EXPECT_EQ(kinds, (std::vector<uint8_t>{TR_PDU_BEGIN, TR_CONSTRUCTED_BEGIN, TR_FIELD, TR_FIELD, TR_CONSTRUCTED_END,
                                           TR_BITS, TR_PDU_END}));
    ASSERT_EQ(seen_records().size(), 7u);
    EXPECT_EQ(seen_records()[2].identifier, "a");
    EXPECT_EQ(seen_records()[2].value_text, "5");
    EXPECT_EQ(seen_records()[2].bit_length, 3u);
    EXPECT_EQ(seen_records()[3].bit_offset, 3u);
    EXPECT_EQ(seen_records()[5].bit_length, 4u);

    // A hook that handles every record leaves nothing to print.
    hook_answer() = 1;
    trace_result handled = w.trace("T", "B0", VYR_PER_UNALIGNED, VYR_PRINT_OFFSET, 0, recording_hook);
    hook_answer() = 0;
    ASSERT_EQ(handled.rc, 0);
    EXPECT_EQ(handled.listing, "");
    EXPECT_EQ(seen_records().size(), 8u);  // with the total length record
}

TEST(TraceEntry, FailingDecodeEndsWithTheFieldNotDecoded) {
    trace_world w(R"(Pairs DEFINITIONS AUTOMATIC TAGS ::= BEGIN
P ::= SEQUENCE { a INTEGER (0..255), b INTEGER (0..255) }
END)");
    trace_result r = w.trace("P", "05", VYR_PER_ALIGNED, VYR_PRINT_OFFSET);
    EXPECT_NE(r.rc, 0);
    EXPECT_NE(r.listing.find("  a 5,\n"), std::string::npos) << r.listing;
    EXPECT_NE(r.listing.find("  b <value not decoded>"), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("TOTAL LENGTH"), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("}"), std::string::npos) << r.listing;
    // the world is usable again afterwards
    EXPECT_EQ(w.trace("P", "0507", VYR_PER_ALIGNED, 0).rc, 0);
}

} // namespace

// Tests of the trace: the routing of output, the text capacity of a call, the formatters
// within chopLength and a text area that cannot grow, the BER lines of tags and lengths in
// immediate and deferred mode, end-of-contents markers, the PER, XER/OER and JSON lines, a
// missing printer, and the report sections.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/core/tests/print_capture.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_services.h"
#include "runtime/core/world_options.h"

namespace {

// A world set up for tracing with one printer per slot, and types INTEGER, SEQUENCE, an
// extensible SEQUENCE and a named INTEGER type.
struct TraceWorld : CaptureWorld {
    ct_type_entry integer = TableBuilder::entry(K_INTEGER, 4);
    ct_type_entry sequence = TableBuilder::entry(K_SEQUENCE, 8);
    ct_type_entry extensible = TableBuilder::entry(K_SEQUENCE, 8);
    ct_type_entry named = TableBuilder::entry(K_INTEGER, 4, "Count");
    TraceWorld() {
        extensible.type_flags |= TF_EXTENSIBLE;
        trace_printer_slots[TRACE_SLOT_BER] = ber_trace_print;
        trace_printer_slots[TRACE_SLOT_PER] = per_trace_print;
        trace_printer_slots[TRACE_SLOT_XER] = xer_oer_trace_print;
        trace_printer_slots[TRACE_SLOT_EXER] = xer_oer_trace_print;
        trace_printer_slots[TRACE_SLOT_OER] = xer_oer_trace_print;
        trace_printer_slots[TRACE_SLOT_JSON] = json_trace_print;
        world->chopLength = 35;
    }
    ~TraceWorld() { release_temp_block(get()); }
    VyrTraceRecordFields& f() { return world->inner->traceRecords; }
    // Sets the item of one BER tag: its type (or none), tag, length and form.
    void tag(const ct_type_entry* type, uint16_t tag_word, int32_t length, bool constructed) {
        f().traceItemType = type;
        f().traceItemTag = tag_word;
        f().traceItemValue = length;
        f().traceItemConstructed = constructed ? 1 : 0;
    }
};

// A print function that a caller installs: it keeps its format and first argument.
std::string caller_format;
std::string caller_seen;
int print_function_of_the_caller(std::FILE*, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    caller_format = format;
    caller_seen += va_arg(arguments, const char*);
    va_end(arguments);
    return 1;
}

TEST(TraceOutput, Routing) {
    // Without a print stream nothing is written.
    CaptureWorld world;
    world->printStream = nullptr;
    EXPECT_EQ(trace_output_write(world.get(), "%d", 5), 0);
    EXPECT_EQ(world.output(), "");
    // With a control table: the user print function first, else the print hook.
    world->printStream = stdout;
    static std::string user;
    world->inner->userPrintFunction = [](VyrGlobal*, const char* text) { user += text; };
    EXPECT_EQ(trace_output_write(world.get(), "%s=%d\n", "n", 12), 5);
    EXPECT_EQ(user, "n=12\n");
    EXPECT_EQ(world.output(), "");
    world->inner->userPrintFunction = nullptr;
    trace_output_write(world.get(), "%*s|%c", 3, "a", 'z');
    EXPECT_EQ(world.output(), "  a|z");

    // Without a control table: a print function other than the initial one gets "%s" and the
    // finished text; otherwise the stream gets the text.
    TestWorld bare;
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    bare->printStream = stream;
    bare->printHook = CapturedOutput::hook;
    bare->printFunction = print_function_of_the_caller;
    bare->initialPrintFunction = std::fprintf;
    EXPECT_EQ(trace_output_write(bare.get(), "%05d", 42), 1);
    EXPECT_EQ(caller_format, "%s");
    EXPECT_EQ(caller_seen, "00042");
    bare->printFunction = std::fprintf;
    EXPECT_EQ(trace_output_write(bare.get(), "x%dy", 7), 3);
    std::rewind(stream);
    char read[16] = {};
    EXPECT_EQ(std::fread(read, 1, sizeof read, stream), 3u);
    EXPECT_STREQ(read, "x7y");
    std::fclose(stream);
}

TEST(TraceRecord, TextCapacityOfACall) {
    struct Case {
        uint32_t chop;
        uint32_t vyrblock;
        uint32_t capacity;
        bool in_world;
    };
    const Case cases[] = {
        {35, 0, 40, true},
        {0, 0, 40, true},
        {100, 0, 105, false},
        {100, 150, 150 - uint32_t(TRACE_RECORD_HEADER), false},
        {100, 120, 40, true},
        {100, 1000, 105, false},
    };
    for (const Case& c : cases) {
        TraceWorld world;
        world->chopLength = c.chop;
        world->vyrblock = c.vyrblock;
        trace_reset(world.get());
        EXPECT_EQ(world.f().traceTextCapacity, c.capacity) << c.chop << " " << c.vyrblock;
        EXPECT_EQ(world.f().traceRecord == world.f().traceArea, c.in_world);
        EXPECT_EQ(world.f().traceText, trace_text(trace_current_record(world.get())));
    }
}

TEST(TraceRecord, NestedDecodeIsOneLevelDeeper) {
    TraceWorld world;
    world.f().traceLevel = 3;
    world->inner->nestedCall = 1;
    trace_reset(world.get());
    EXPECT_EQ(world.f().traceLevel, 4);
    world->inner->containedValueBits |= CV_TRACE_SAME_LEVEL;
    trace_reset(world.get());
    EXPECT_EQ(world.f().traceLevel, 0);
}

TEST(TraceFormat, Texts) {
    TraceWorld world;
    trace_reset(world.get());
    std::vector<unsigned char> twenty(20);
    for (size_t i = 0; i < twenty.size(); ++i)
        twenty[i] = uint8_t(0xA0 + i);
    std::string shown = "0x";
    for (int i = 0; i < 17; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", 0xA0 + i);
        shown += digits;
    }
    EXPECT_STREQ(trace_fmt_hex(world.get(), twenty.data(), 20), (shown + " ...").c_str());
    EXPECT_STREQ(trace_fmt_hex(world.get(), twenty.data(), 0), "<no content>");
    EXPECT_STREQ(trace_fmt_hex(world.get(), twenty.data(), 2), "0xa0a1");
    // The BER twin shows the complement of the unused-bits octet first.
    EXPECT_STREQ(ber_trace_fmt_hex(world.get(), twenty.data(), 2, uint32_t(~3u)), "0x03a0a1");
    const unsigned char control[] = {'a', 0x01, 'b'};
    EXPECT_STREQ(trace_fmt_string(world.get(), control, 3), "\"a?b\"");
    std::string long_text(50, 'q');
    EXPECT_STREQ(trace_fmt_string(world.get(), reinterpret_cast<const unsigned char*>(long_text.data()), 50),
                 ("\"" + std::string(35, 'q') + " ...\"").c_str());
    const uint16_t bmp[] = {0x0041, 0x4E2D};
    EXPECT_STREQ(trace_fmt_wide_string(world.get(), bmp, 2, 2), "0x00414e2d");
    const uint32_t ucs[] = {0x1F600};
    EXPECT_STREQ(trace_fmt_wide_string(world.get(), ucs, 1, 4), "0x0001f600");
    EXPECT_STREQ(trace_fmt_wide_string(world.get(), ucs, 0, 4), "<no content>");
    uint32_t many[10];
    for (uint32_t& u : many)
        u = 0x41;
    // chopLength 35 / 4 / 2 = 4 units of 8 digits.
    EXPECT_STREQ(trace_fmt_wide_string(world.get(), many, 10, 4), "0x00000041000000410000004100000041 ...");
}

TEST(TraceFormat, Arcs) {
    TraceWorld world;
    world->chopLength = 0;
    trace_reset(world.get());
    uint32_t arcs[25];
    for (uint32_t i = 0; i < 25; ++i)
        arcs[i] = i + 1;
    std::string twenty = "{";
    for (int i = 1; i <= 20; ++i)
        twenty += " " + std::to_string(i);
    EXPECT_STREQ(trace_fmt_arcs(world.get(), arcs, 4, 4, 25), (twenty + " ... }").c_str());
    EXPECT_STREQ(trace_fmt_arcs(world.get(), arcs, 4, 4, 20), (twenty + " }").c_str());
    EXPECT_STREQ(trace_fmt_arcs(world.get(), arcs, 4, 4, 0), "{ }");
    // 8-octet elements, one every 16 octets.
    uint64_t wide[4] = {18446744073709551615ull, 0, 7, 0};
    EXPECT_STREQ(trace_fmt_arcs(world.get(), wide, 8, 16, 2), "{ 18446744073709551615 7 }");
}

TEST(TraceFormat, ObjectIdentifiers) {
    TraceWorld world;
    trace_reset(world.get());
    const unsigned char rsa[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D};
    EXPECT_STREQ(ber_trace_fmt_objid(world.get(), rsa, 6), "{ 1 2 840 113549 }");
    EXPECT_STREQ(ber_trace_fmt_reloid(world.get(), rsa, 6), "{ 42 840 113549 }");
    const unsigned char open[] = {0x2A, 0x86};
    EXPECT_STREQ(ber_trace_fmt_objid(world.get(), open, 2), "0x2a86");
}

TEST(TraceFormat, AreaThatCannotGrow) {
    TraceWorld world;
    world->chopLength = 0;
    world->vyrblock = 200;
    trace_reset(world.get());
    ASSERT_EQ(world.f().traceTextCapacity, 40u);
    std::vector<unsigned char> data(100, 0x11);
    // "0x", 16 octets and " ..." fill the 40 octets with the terminator.
    std::string hex = trace_fmt_hex(world.get(), data.data(), 100);
    EXPECT_EQ(hex, "0x" + std::string(32, '1') + " ...");
    std::string text(100, 'k');
    std::string quoted = trace_fmt_string(world.get(), reinterpret_cast<const unsigned char*>(text.data()), 100);
    EXPECT_EQ(quoted, "\"" + std::string(32, 'k') + " ...\"");
    EXPECT_LE(quoted.size(), 39u);
    uint64_t arcs[30] = {};
    for (int i = 0; i < 30; ++i)
        arcs[i] = 1000000 + i;
    std::string listed = trace_fmt_arcs(world.get(), arcs, 8, 8, 30);
    EXPECT_EQ(listed, "{ 1000000 1000001 1000002 ... }");
    std::vector<unsigned char> oid = {0x2A};
    for (int i = 0; i < 30; ++i)
        oid.push_back(0x05);
    std::string dotted = ber_trace_fmt_objid(world.get(), oid.data(), uint32_t(oid.size()));
    EXPECT_EQ(dotted.substr(dotted.size() - 5), "... }");
    EXPECT_LE(dotted.size(), 39u);
    EXPECT_EQ(dotted.substr(0, 10), "{ 1 2 5 5 ");
    // The area grows when vyrblock is 0.
    world->vyrblock = 0;
    hex = trace_fmt_hex(world.get(), data.data(), 100);
    EXPECT_EQ(hex, "0x" + std::string(200, '1'));
    EXPECT_GE(world.f().traceTextCapacity, 203u);
}

TEST(TraceFormat, BerSuffixIsReservedOrDropped) {
    TraceWorld world;
    world->chopLength = 0;
    world->vyrblock = 200;
    trace_reset(world.get());
    std::vector<unsigned char> data(10, 0x22);
    world->inner->containedValueBits = 10u << 2;
    ber_trace_fmt_hex(world.get(), data.data(), 10, 0);    // 23 octets and a suffix of 10 fit 40
    EXPECT_EQ(world->inner->containedValueBits & CV_TRACE_SUFFIX_MASK, 10u << 2);
    world->inner->containedValueBits = 30u << 2;
    ber_trace_fmt_hex(world.get(), data.data(), 10, 0);    // a suffix of 30 does not
    EXPECT_EQ(world->inner->containedValueBits & CV_TRACE_SUFFIX_MASK, 0u);
}

TEST(BerTrace, ExplicitTagThenInnerTagWhileDecoding) {
    TraceWorld world;
    world->encodingRules = VYR_BER;
    world->internalFlags |= IF_FRONT_TO_BACK;
    ber_trace_start(world.get());
    trace_set_item(world.get(), "a", 1, 0);
    ber_trace_begin(world.get(), 2, 0);
    world.tag(nullptr, tag_word(TAG_CONTEXT, 1), 5, true);
    ber_trace_end(world.get());
    EXPECT_EQ(world.output(), "");
    world.f().traceLevel = 1;
    world.tag(&world.integer, tag_word(TAG_UNIVERSAL, 2), 3, false);
    std::snprintf(world.f().traceText, world.f().traceTextCapacity, "66000");
    ber_trace_end(world.get());
    EXPECT_EQ(world.output(),
              "a : tag = [1] constructed; length = 5\n"
              "  INTEGER: tag = [UNIVERSAL 2] primitive; length = 3\n"
              "    66000\n");
}

TEST(BerTrace, IndefiniteLengthAndEndOfContents) {
    TraceWorld world;
    world->encodingRules = VYR_BER;
    world->internalFlags |= IF_FRONT_TO_BACK;
    ber_trace_start(world.get());
    world.f().traceLevel = 1;
    ber_trace_begin(world.get(), 1, 0);
    trace_set_item(world.get(), nullptr, 2, 0);
    world.tag(&world.sequence, tag_word(TAG_UNIVERSAL, 16), -1, true);
    ber_trace_end(world.get());
    ber_trace_begin(world.get(), 1, 2);
    ber_trace_end(world.get());
    EXPECT_EQ(world.output(),
              "  #2 SEQUENCE: tag = [UNIVERSAL 16] constructed; length = indef\n"
              "  EOC\n");
}

TEST(BerTrace, DeferredRecordsPrintAtTheEndInEncodingOrder) {
    TraceWorld world;
    world->encodingRules = VYR_DER;
    ber_trace_start(world.get());
    // The encoder meets the component before its SEQUENCE (it writes backwards).
    world.f().traceLevel = 1;
    ber_trace_begin(world.get(), 1, 0);
    trace_set_item(world.get(), "n", 1, 0);
    world.tag(&world.named, tag_word(TAG_UNIVERSAL, 2), 1, false);
    std::snprintf(world.f().traceText, world.f().traceTextCapacity, "5");
    ber_trace_end(world.get());
    world.f().traceLevel = 0;
    ber_trace_begin(world.get(), 1, 0);
    world.tag(&world.sequence, tag_word(TAG_UNIVERSAL, 16), 3, true);
    ber_trace_end(world.get());
    EXPECT_EQ(world.output(), "");
    ber_trace_flush(world.get());
    EXPECT_EQ(world.output(),
              "SEQUENCE: tag = [UNIVERSAL 16] constructed; length = 3\n"
              "  n Count INTEGER: tag = [UNIVERSAL 2] primitive; length = 1\n"
              "    5\n");
    EXPECT_EQ(trace_current_record(world.get())->next, nullptr);
}

TEST(BerTrace, ReleaseFreesAnUnprintedChain) {
    TraceWorld world;
    world->encodingRules = VYR_DER;
    ber_trace_start(world.get());
    for (int i = 0; i < 3; ++i) {
        ber_trace_begin(world.get(), 1, 0);
        world.tag(&world.integer, tag_word(TAG_UNIVERSAL, 2), 1, false);
        ber_trace_end(world.get());
    }
    ASSERT_NE(trace_current_record(world.get())->next, nullptr);
    release_temp_block(world.get());     // the sanitizer build sees a leak otherwise
    EXPECT_EQ(trace_current_record(world.get())->next, nullptr);
    EXPECT_EQ(world.output(), "");
}

TEST(BerTrace, ImplicitOpenTypeAndRealSpellings) {
    TraceWorld world;
    world->encodingRules = VYR_CER;
    world->internalFlags |= IF_FRONT_TO_BACK;
    ct_type_entry open = TableBuilder::entry(K_OPEN_TYPE_DEFERRED, 32);
    open.optional_count = 1;
    ber_trace_start(world.get());
    trace_set_item(world.get(), "x", 1, 0);
    ber_trace_begin(world.get(), 2, 0);
    world.tag(nullptr, tag_word(TAG_APPLICATION, 3), 4, true);
    ber_trace_end(world.get());
    world.f().traceLevel = 1;
    world.tag(&open, tag_word(TAG_UNIVERSAL, 9), 1, false);
    std::snprintf(world.f().traceText, world.f().traceTextCapacity, "PLUS_INFINITY");
    ber_trace_end(world.get());
    std::string out = world.output();
    EXPECT_NE(out.find("x : tag = [APPLICATION 3] IMPLICIT primitive; length = 4\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n    PLUS-INFINITY\n"), std::string::npos) << out;
}

// Prints one PER/XER/OER/JSON line for the given item.
std::string line(TraceWorld& world, int32_t rules, const ct_type_entry* type, int32_t item, int32_t value,
                 int32_t fragment = TRACE_NO_FRAGMENT, uint8_t encoded = 1, const char* text = "") {
    world.clear();
    world->encodingRules = rules;
    world->internalFlags |= IF_FRONT_TO_BACK;
    trace_reset(world.get());
    world.f().traceLevel = 1;
    trace_set_item(world.get(), "f", 1, 0);
    world.f().traceItemType = type;
    world.f().traceItemKind = item;
    world.f().traceItemValue = value;
    world.f().traceItemFragment = fragment;
    world.f().traceItemEncoded = encoded;
    std::snprintf(world.f().traceText, world.f().traceTextCapacity, "%s", text);
    trace_field_done(world.get());
    return world.output();
}

TEST(PerTrace, Lines) {
    TraceWorld world;
    EXPECT_EQ(line(world, VYR_PER_ALIGNED, &world.integer, TI_LENGTH, 13), "  f INTEGER [length = 1.5]\n");
    EXPECT_EQ(line(world, VYR_PER_UNALIGNED, &world.integer, TI_LENGTH, 16, 2, 0),
              "  f INTEGER [length (not encoded) = 2.0 fragment = 2]\n");
    EXPECT_EQ(line(world, VYR_PER_ALIGNED, &world.sequence, TI_FIELD_COUNT, 3),
              "  f SEQUENCE [fieldcount (not encoded) = 3]\n");
    EXPECT_EQ(line(world, VYR_PER_ALIGNED, &world.extensible, TI_FIELD_COUNT, 3),
              "  f SEQUENCE [root fieldcount (not encoded) = 3]\n");
    EXPECT_EQ(line(world, VYR_PER_ALIGNED, &world.integer, TI_COUNT, 4), "  f INTEGER [count = 4]\n");
    EXPECT_EQ(line(world, VYR_PER_ALIGNED, &world.integer, TI_INDEX, 2), "  f INTEGER [index = 2]\n");
    EXPECT_EQ(line(world, VYR_PER_ALIGNED, &world.integer, TI_NOT_ENCODED, 0), "  f INTEGER [not encoded]\n");
    EXPECT_EQ(line(world, VYR_PER_ALIGNED, &world.integer, TI_COUNT, TRACE_FAILED),
              "  f INTEGER [encode/decode error]\n");
    EXPECT_EQ(line(world, VYR_PER_ALIGNED, &world.named, TI_USER_FORMATTED, 0, TRACE_NO_FRAGMENT, 1, "42"),
              "  f Count INTEGER\n    42\n");
    EXPECT_EQ(line(world, VYR_PER_ALIGNED, nullptr, TI_TOTAL_LENGTH, 21), "");
    // A total line prints through a record that is a field line already.
    trace_current_record(world.get())->kind = TRACE_FIELD;
    world.clear();
    trace_current_record(world.get())->itemKind = TI_TOTAL_LENGTH;
    trace_current_record(world.get())->value = 21;
    trace_print_record(world.get(), trace_current_record(world.get()));
    EXPECT_EQ(world.output(), "Total encoded length = 2.5\n");
}

// Lines printed at once one after another: each shows only its own item. The identifier, the
// component number, the field-count mark and the text of a line do not pass to the next line
// whose item lacks them.
TEST(PerTrace, SuccessiveLinesShowNothingOfTheLineBefore) {
    TraceWorld world;
    world->encodingRules = VYR_PER_ALIGNED;
    world->internalFlags |= IF_FRONT_TO_BACK;
    trace_reset(world.get());
    struct Line {
        const char* identifier;
        int32_t number;
        const ct_type_entry* type;
        int32_t item;
        int32_t value;
        const char* text;
        const char* printed;
    };
    const Line lines[] = {
        {"f", 1, &world.sequence, TI_FIELD_COUNT, 2, "7", "f SEQUENCE [fieldcount (not encoded) = 2]\n  7\n"},
        {nullptr, 0, &world.extensible, TI_FIELD_COUNT, 3, "", "SEQUENCE [root fieldcount (not encoded) = 3]\n"},
        {nullptr, 2, &world.integer, TI_LENGTH, 3, "5", "#2 INTEGER [length = 0.3]\n  5\n"},
        {nullptr, 0, &world.integer, TI_COUNT, 4, "", "INTEGER [count = 4]\n"},
        {"g", 0, &world.named, TI_INDEX, 1, "", "g Count INTEGER [index = 1]\n"},
        {nullptr, 0, &world.integer, TI_LENGTH, 8, "", "INTEGER [length = 1.0]\n"},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.printed);
        world.clear();
        trace_set_item(world.get(), l.identifier, l.number, 0);
        world.f().traceItemType = l.type;
        world.f().traceItemKind = l.item;
        world.f().traceItemValue = l.value;
        world.f().traceItemFragment = TRACE_NO_FRAGMENT;
        world.f().traceItemEncoded = 1;
        if (l.text[0] != '\0')
            std::snprintf(world.f().traceText, world.f().traceTextCapacity, "%s", l.text);
        trace_field_done(world.get());
        EXPECT_EQ(world.output(), l.printed);
    }
}

TEST(XerOerJsonTrace, Lines) {
    TraceWorld world;
    EXPECT_EQ(line(world, VYR_XER, &world.integer, TI_LENGTH, 7), "  f INTEGER [length = 7]\n");
    EXPECT_EQ(line(world, VYR_OER, &world.integer, TI_ENCODED_LENGTH, 7), "  f encoded [length = 7]\n");
    EXPECT_EQ(line(world, VYR_EXER, &world.integer, TI_USER_FORMATTED, 3),
              "  f INTEGER [user formatted, length = 3]\n");
    EXPECT_EQ(line(world, VYR_COER, &world.integer, TI_LENGTH, TRACE_FAILED), "  f INTEGER [encode/decode error]\n");
    EXPECT_EQ(line(world, VYR_JSON, &world.integer, TI_LENGTH, TRACE_FAILED), "  f INTEGER [length = ???]\n");
    EXPECT_EQ(line(world, VYR_JSON, &world.integer, TI_INDEX, TRACE_FAILED), "  f INTEGER [index = ???]\n");
    EXPECT_EQ(line(world, VYR_JSON, &world.integer, TI_NOT_ENCODED, 0), "  f INTEGER\n");
    EXPECT_EQ(line(world, VYR_JSON, &world.integer, TI_INDEX, 1, TRACE_NO_FRAGMENT, 1, "true"),
              "  f INTEGER [index = 1]\n    true\n");
}

TEST(TraceRecord, MissingPrinterRaisesRow62) {
    TraceWorld world;
    trace_printer_slots[TRACE_SLOT_JSON] = nullptr;
    world->encodingRules = VYR_JSON;
    trace_reset(world.get());
    trace_current_record(world.get())->kind = TRACE_FIELD;
    EXPECT_EQ(world.world.call([&] { trace_print_record(world.get(), trace_current_record(world.get())); }), 39);
    world->encodingRules = VYR_ECN;
    EXPECT_EQ(world.world.call([&] { trace_print_record(world.get(), trace_current_record(world.get())); }), 39);
    EXPECT_EQ(world->inner->lastMessageNumber, 62);
    // Text lines and negative kinds need no printer.
    trace_current_record(world.get())->kind = TRACE_TEXT;
    std::snprintf(world.f().traceText, world.f().traceTextCapacity, "plain\n");
    trace_print_record(world.get(), trace_current_record(world.get()));
    trace_current_record(world.get())->kind = -1;
    trace_print_record(world.get(), trace_current_record(world.get()));
    EXPECT_EQ(world.output(), "plain\n");
}

TEST(TraceRecord, TracerActiveSuppressesLines) {
    TraceWorld world;
    world->inner->tracerActive = 1;
    EXPECT_EQ(line(world, VYR_PER_ALIGNED, &world.integer, TI_LENGTH, 13), "");
}

// Report sections as the report-flag call installs them, around a value printer of the value
// layer that names the PDU. (The sections of a BER encode and decode are tested end to end in
// linked_world_test.cpp.)
struct ReportWorld : TraceWorld {
    static int32_t print(VyrGlobal* w, int32_t pdu, void*, const control_table*) {
        trace_output_write(w, "value of PDU %d\n", pdu);
        return 0;
    }
    static inline const VyrValueServices services{print, nullptr, nullptr};
    ReportWorld() { register_value_services(&services); }
    ~ReportWorld() { register_value_services(nullptr); }
    void report(uint32_t flags) { EXPECT_EQ(vyrSetReportFlags(get(), flags), 0); }
};

TEST(TraceReports, EncoderFailureAndLengthOnlyCalls) {
    ReportWorld world;
    world->encodingRules = VYR_BER;
    world.report(0x40);
    std::snprintf(world->message, sizeof world->message, "E0047E: Something.\n");
    report_encoder_end(world.get(), 5, nullptr, 0);
    EXPECT_EQ(world.output(), "The encoder error message:\n\nE0047E: Something.\n");
    world.clear();
    world.report(0x02 | 0x40);
    world->encodingFlags = DETERMINE_ENC_LENGTH;
    uint32_t call_flags = 0;
    report_encoder_begin(world.get(), 1, nullptr, &call_flags, nullptr, 0);
    report_encoder_end(world.get(), 5, nullptr, 0);
    EXPECT_EQ(world.output(), "");
    EXPECT_EQ(call_flags, 0u);
}

TEST(TraceReports, DecoderSections) {
    ReportWorld world;
    world->encodingRules = VYR_XER;
    world.report(0x01 | 0x04 | 0x08);
    world->decodingFlags = 0;
    const std::string xml = "<V>12</V>";
    uint32_t call_flags = 0;
    report_decoder_begin(world.get(), reinterpret_cast<const unsigned char*>(xml.data()), int32_t(xml.size()),
                         &call_flags);
    EXPECT_TRUE(call_flags & DEBUGPDU);
    report_decoder_end(world.get(), 0, 2, nullptr);
    EXPECT_FALSE(world->decodingFlags & DEBUGPDU);
    EXPECT_EQ(world.output(),
              "The input to the decoder:\n\n<V>12</V>\n"
              "\nThe decoder trace messages:\n\n"
              "\nThe decoder output:\n\nvalue of PDU 2\n");
}

TEST(TraceReports, ExtendedXerGetsNoTraceHeading) {
    ReportWorld world;
    world->encodingRules = VYR_EXER;
    world.report(0x01);
    world->decodingFlags = 0;
    uint32_t call_flags = 0;
    report_decoder_begin(world.get(), nullptr, 0, &call_flags);
    EXPECT_EQ(world.output(), "");
    EXPECT_EQ(call_flags, 0u);
    EXPECT_FALSE(world->decodingFlags & DEBUGPDU);
    // A DEBUGPDU that the caller set stays after the call.
    world->encodingRules = VYR_BER;
    world->decodingFlags = DEBUGPDU;
    report_decoder_begin(world.get(), nullptr, 0, &call_flags);
    report_decoder_end(world.get(), 0, 1, nullptr);
    EXPECT_TRUE(world->decodingFlags & DEBUGPDU);
}

} // namespace

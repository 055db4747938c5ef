// End-to-end tests of the run-time core as rule linking puts it together: worlds made by
// vyrinit over a fixture table whose init routine links BER, PER, the REAL conversions, value
// comparison and copy and the PATTERN matcher; test-only BER and PER codec entries, registered
// through the linking mechanism, that encode and decode a REAL field with the linked REAL hooks
// and trace it as the codecs do. Checked through the public entry points: the report sections
// and dumps that vyrSetReportFlags installs around vyrEncode and vyrDecode, print exactly
// their texts; the REAL trace lines come out through the one print routing; a world copied
// and terminated leaks nothing; TIME values compare by value through the linked comparator;
// PATTERN constraints are checked through VyrCheckConstraints with the linked matcher.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/codecs/ber/real_ber.h"
#include "runtime/codecs/common/codec_octets.h"
#include "runtime/codecs/common/tests/codec_octets_fake.h"
#include "runtime/codecs/per/real_per.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/pattern_constraint.h"
#include "runtime/core/pattern_matcher.h"
#include "runtime/core/rule_linking.h"
#include "runtime/core/tests/counting_allocator.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/value_services.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

namespace {

constexpr uint32_t A = PATTERN_ACCEPT;

// [a-c]*: state 0 loops into the class (state 1) or ends; state 1 reads a, b or c.
const uint32_t class_loop[] = {2, PATTERN_EMPTY, 1, PATTERN_EMPTY, A, 0, PATTERN_RANGE, 0, 'a', 'c', 0};
// (((a?)#(0,400))#(0,400))#(0,400)b: three counted repetitions nested around an optional
// character, whose counters can all grow without reading anything.
const uint32_t tangle[] = {
    8,
    PATTERN_REPEAT_HEAD, 1, 7, 0, 400, 0,           // 0: the outer repetition, then b
    PATTERN_REPEAT_HEAD, 2, 6, 0, 400, 0,           // 1: the middle one
    PATTERN_REPEAT_HEAD, 3, 5, 0, 400, 0,           // 2: the inner one
    PATTERN_CHARACTER, 4, 'a', PATTERN_EMPTY, 4, 0, // 3: a?
    PATTERN_REPEAT_TAIL, 2, 0,                      // 4: one more pass of the inner body
    PATTERN_REPEAT_TAIL, 1, 0,                      // 5: ... of the middle body
    PATTERN_REPEAT_TAIL, 0, 0,                      // 6: ... of the outer body
    PATTERN_CHARACTER, A, 'b', 0,                   // 7
};

// PDU numbers of the fixture table.
enum : int32_t { TEMPERATURE = 1, MOMENT = 2, CODE = 3, TANGLE = 4 };

// The fixture table: PDU 1 "Temperature" REAL (a double), PDU 2 "Moment" TIME (a text held
// through a pointer), PDU 3 "Code" IA5String with PATTERN [a-c]*, PDU 4 "Tangle" IA5String
// with the pathological PATTERN.
struct Fixture {
    TableBuilder tb;
    const control_table* table;
    static inline bool linkMatcher = true;

    static ct_type_entry string_type(const char* name, uint16_t constraint) {
        ct_type_entry e = TableBuilder::entry(K_CHAR_STRING_NULLTERM, 1, name);
        e.type_flags |= TF_POINTER | TF_CONSTRAINT_RUN;
        e.kind_datum = 22;
        e.constraint_index = constraint;
        return e;
    }

    Fixture() {
        ct_type_entry real = TableBuilder::entry(K_REAL, 8, "Temperature");
        real.aux_word = 8;
        ct_type_entry time = TableBuilder::entry(K_TIME, 1, "Moment");
        time.type_flags |= TF_POINTER;
        time.kind_datum = 14;
        uint16_t first = tb.add_constraints({
            {CL_LAST, CK_PATTERN, 0, reinterpret_cast<uintptr_t>(class_loop)},
            {CL_LAST, CK_PATTERN, 0, reinterpret_cast<uintptr_t>(tangle)},
        });
        tb.add_pdu(tb.add_type(real));
        tb.add_pdu(tb.add_type(time));
        tb.add_pdu(tb.add_type(string_type("Code", first)));
        tb.add_pdu(tb.add_type(string_type("Tangle", uint16_t(first + 1))));
        table = tb.build(CT_NAMES_PRESENT | CT_ALPHABET_MAPS | CT_CONSTRAINTS, init);
    }

    // BER and PER ALIGNED, the REAL conversions for both, the constraint checker, value
    // comparison and copy, and (unless a test turns it off) the PATTERN matcher.
    static void init(VyrGlobal* world) {
        static const uint16_t mask = 0x0003;
        link_options_byte(world, 15, &mask);
        link_ber(world);
        link_per(world);
        link_real_ber(world);
        link_real_support(world);
        link_constraint_checker(world);
        link_value_comparator(world);
        link_value_copier(world);
        if (linkMatcher)
            link_pattern_matcher(world);
    }
};

const ct_type_entry* pdu_type(VyrGlobal* world, int32_t pdu) {
    const control_table* t = world->controlTable;
    return &t->type_table[t->pdu_table[pdu - 1]];
}

// Fills the item of one BER tag-and-length pair: a primitive REAL of `length` octets.
void real_item(VyrGlobal* world, const ct_type_entry* type, int32_t length) {
    VyrTraceRecordFields& f = world->inner->traceRecords;
    f.traceItemType = type;
    f.traceItemTag = tag_word(TAG_UNIVERSAL, 9);
    f.traceItemValue = length;
    f.traceItemConstructed = 0;
}

// Test-only codec entries of one REAL PDU. The BER encoder writes from the end backwards and
// defers its trace lines to the end of the call, as a definite-length BER encoder does; the BER
// decoder prints each line at once; the PER encoder prints at once and leaves the trace record
// to the world (the next trace or vyrterm releases it).
struct RealCodec {
    static inline std::vector<unsigned char> encoding;

    static int32_t ber_encode(VyrGlobal* w, int32_t pdu, void* value, VyrBuf* output, uint32_t flags) {
        const ct_type_entry* type = pdu_type(w, pdu);
        FakeCodec octets(w);
        const bool tracing = (flags & DEBUGPDU) != 0;
        w->direction = 0;
        w->internalFlags &= ~IF_FRONT_TO_BACK;
        if (tracing) {
            w->internalFlags |= IF_TRACING;
            ber_trace_start(w);
        }
        int32_t code = 0;
        try {
            if (tracing)
                ber_trace_begin(w, 1, 0);
            uint32_t length = ber_real_encoder_hook(w, type, value);
            ber_put_length(w, length);
            ber_put_byte(w, 0x09);
            if (tracing) {
                real_item(w, type, int32_t(length));
                ber_trace_end(w);
                ber_trace_flush(w);
            }
        } catch (const VyrError& e) {
            code = e.code;
        }
        if (tracing)
            release_temp_block(w);
        w->internalFlags &= ~IF_TRACING;
        if (code == 0) {
            encoding = octets.out;
            output->value = encoding.data();
            output->length = int32_t(encoding.size());
        }
        return code;
    }

    static int32_t ber_decode(VyrGlobal* w, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags) {
        const ct_type_entry* type = pdu_type(w, *pdu);
        FakeCodec octets(w);
        octets.feed(std::vector<unsigned char>(input->value, input->value + input->length));
        const bool tracing = (flags & DEBUGPDU) != 0;
        w->direction = 1;
        w->internalFlags |= IF_FRONT_TO_BACK;
        if (tracing) {
            w->internalFlags |= IF_TRACING;
            ber_trace_start(w);
        }
        void* block = nullptr;
        int32_t code = 0;
        try {
            if (tracing)
                ber_trace_begin(w, 1, 0);
            ber_get_byte(w);                            // the tag, UNIVERSAL 9
            int32_t length = ber_get_byte(w);
            block = world_alloc_zeroed(w, type->c_size);
            VyrBerFieldRecord field{block, w, type, 0};
            ber_real_decoder_hook(nullptr, &field, length, 0);
            if (tracing) {
                real_item(w, type, length);
                ber_trace_end(w);
            }
        } catch (const VyrError& e) {
            code = e.code;
            world_free(w, block);
            block = nullptr;
        }
        if (tracing)
            release_temp_block(w);
        w->internalFlags &= ~(IF_TRACING | IF_FRONT_TO_BACK);
        *output = block;
        return code;
    }

    static int32_t per_encode(VyrGlobal* w, int32_t pdu, void* value, VyrBuf* output, uint32_t flags) {
        const ct_type_entry* type = pdu_type(w, pdu);
        FakeCodec octets(w);
        const bool tracing = (flags & DEBUGPDU) != 0;
        w->direction = 0;
        w->internalFlags |= IF_FRONT_TO_BACK;
        if (tracing) {
            w->internalFlags |= IF_TRACING;
            trace_reset(w);
        }
        w->perValue.base = value;
        w->perValue.offset = 0;
        int32_t code = 0;
        try {
            per_real_encoder_hook(w, type);
            if (tracing) {
                VyrTraceRecordFields& f = w->inner->traceRecords;
                f.traceItemType = type;
                f.traceItemKind = TI_LENGTH;
                f.traceItemValue = int32_t(w->trace.encodedBits);
                f.traceItemEncoded = 1;
                f.traceItemFragment = TRACE_NO_FRAGMENT;
                trace_field_done(w);
            }
        } catch (const VyrError& e) {
            code = e.code;
        }
        w->internalFlags &= ~(IF_TRACING | IF_FRONT_TO_BACK);
        if (code == 0) {
            encoding = octets.out;
            output->value = encoding.data();
            output->length = int32_t(encoding.size());
        }
        return code;
    }
    static int32_t no_decode(VyrGlobal*, int32_t*, VyrBuf*, void**, uint32_t) { return 23; }

    static inline const VyrCodecModule ber{ber_encode, ber_decode, nullptr, nullptr, nullptr};
    static inline const VyrCodecModule per{per_encode, no_decode, nullptr, nullptr, nullptr};
};

// The value layer's services as far as these tests need them: a value printer that writes the
// header and a REAL through the linked REAL printer, and a constraint checker that checks a
// string against the first constraint entry of its type.
struct ValueLayer {
    static int32_t print(VyrGlobal* world, int32_t pdu, void* value, const control_table*) {
        const ct_type_entry* type = pdu_type(world, pdu);
        vyrPrint(world, "value %s ::= ", type->name);
        if (type->kind == K_REAL)
            real_print_hook(world, type, value);
        vyrPrint(world, "\n");
        return 0;
    }
    static int32_t check(VyrGlobal* world, int32_t pdu, void* value, const control_table* table) {
        const ct_type_entry* type = pdu_type(world, pdu);
        const char* text = *static_cast<char**>(value);
        return pattern_constraint_check_text(world, &table->constraint_table[type->constraint_index], text,
                                             std::strlen(text), 1, false);
    }
    static inline const VyrValueServices services{print, check, nullptr};
};

// What the world printed through its user print function.
std::string printed;
void capture(VyrGlobal*, const char* text) { printed += text; }

class LinkedWorld : public ::testing::Test {
protected:
    CountingAllocator counting;
    Fixture fixture;
    VyrGlobal world{};

    void SetUp() override {
        register_codec_module(CODEC_BER, &RealCodec::ber);
        register_codec_module(CODEC_PER, &RealCodec::per);
        register_ber_real_pair(ber_real_encode, ber_real_decode);
        register_per_real_pair(per_real_encode, per_real_decode);
        register_value_services(&ValueLayer::services);
        Fixture::linkMatcher = true;
        ASSERT_EQ(vyrinit(&world, fixture.table), 0);
        ASSERT_EQ(world.encodingRules, VYR_BER);
        vyrSetUserPrintFunction(&world, nullptr, capture);
        printed.clear();
    }
    void TearDown() override {
        vyrterm(&world);
        EXPECT_EQ(live_blocks, 0);
        register_value_services(nullptr);
        register_codec_module(CODEC_BER, nullptr);
        register_codec_module(CODEC_PER, nullptr);
    }
};

const std::string hex_heading = "#   Offset    Stream of Octets Written in Hexadecimal    Character Format\n";
const std::string hex_rule = "#   ======    =======================================    ================\n";

// -6.0 = -3 x 2^1: X.690 8.5.7 binary form, first octet 0xC0 (binary, negative, base 2, scale
// 0, one exponent octet), exponent 01, mantissa 03.
const std::vector<unsigned char> minus_six = {0x09, 0x03, 0xC0, 0x01, 0x03};

TEST_F(LinkedWorld, EncoderReportPrintsTheValueTheTraceAndTheDump) {
    ASSERT_EQ(vyrSetReportFlags(&world, 0x02 | 0x10 | 0x20 | 0x80), 0);
    double value = -6.0;
    VyrBuf output{0, nullptr};
    ASSERT_EQ(vyrEncode(&world, TEMPERATURE, &value, &output), 0) << world.message;
    EXPECT_EQ(std::vector<unsigned char>(output.value, output.value + output.length), minus_six);
    EXPECT_EQ(printed, "The input to the encoder:\n\n"
                       "value Temperature ::= { mantissa -3, base 2, exponent 1 }\n"
                       "\nThe encoder trace messages:\n\n"
                       "Temperature REAL: tag = [UNIVERSAL 9] primitive; length = 3\n"
                       "  -3 * 2^1\n"
                       "\nThe encoder output:\n\n" +
                           hex_heading + hex_rule + "#   000000:   0903 C001 03" + std::string(31, ' ') +
                           ".....\n" + hex_rule);
    // The report turned DEBUGPDU on for the call only.
    EXPECT_FALSE(vyrGetEncodingFlags(&world) & DEBUGPDU);
}

TEST_F(LinkedWorld, DecoderReportDumpsTheInputTracesAndPrintsTheValue) {
    ASSERT_EQ(vyrSetReportFlags(&world, 0x01 | 0x04 | 0x08), 0);
    std::vector<unsigned char> octets = minus_six;
    VyrBuf input{int32_t(octets.size()), octets.data()};
    int32_t pdu = TEMPERATURE;
    void* decoded = nullptr;
    ASSERT_EQ(vyrDecode(&world, &pdu, &input, &decoded), 0) << world.message;
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(*static_cast<double*>(decoded), -6.0);
    EXPECT_EQ(printed, "The input to the decoder:\n\n"
                       "0903C001 03\n"
                       "\nThe decoder trace messages:\n\n"
                       "Temperature REAL: tag = [UNIVERSAL 9] primitive; length = 3\n"
                       "  -3 * 2^1\n"
                       "\nThe decoder output:\n\n"
                       "value Temperature ::= { mantissa -3, base 2, exponent 1 }\n");
    // The decoded value copies and compares through the public calls and frees cleanly.
    void* copy = nullptr;
    ASSERT_EQ(VyrCpyValue(&world, TEMPERATURE, decoded, &copy), 0) << world.message;
    ASSERT_NE(valueComparator, nullptr);
    EXPECT_EQ(valueComparator(&world, TEMPERATURE, decoded, copy), 0);
    *static_cast<double*>(copy) = -0.0;
    *static_cast<double*>(decoded) = 0.0;
    EXPECT_NE(valueComparator(&world, TEMPERATURE, decoded, copy), 0);     // minus zero is not zero
    EXPECT_EQ(VyrFreePDU(&world, TEMPERATURE, copy), 0);
    EXPECT_EQ(VyrFreePDU(&world, TEMPERATURE, decoded), 0);
}

TEST_F(LinkedWorld, ErrorReportPrintsTheMessageOfTheFailedCall) {
    ASSERT_EQ(vyrSetReportFlags(&world, 0x40), 0);
    std::vector<unsigned char> octets(minus_six.begin(), minus_six.end() - 1);     // one octet short
    VyrBuf input{int32_t(octets.size()), octets.data()};
    int32_t pdu = TEMPERATURE;
    void* decoded = nullptr;
    int32_t code = vyrDecode(&world, &pdu, &input, &decoded);
    EXPECT_NE(code, 0);
    EXPECT_EQ(decoded, nullptr);
    const std::string message = vyrGetErrorMsg(&world);
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message[0], 'D');
    EXPECT_EQ(printed, "The decoder error message:\n\n" + message);
}

TEST_F(LinkedWorld, PerTraceOfAReal) {
    ASSERT_EQ(vyrSetEncodingRules(&world, VYR_PER_ALIGNED), 0);
    ASSERT_EQ(vyrSetReportFlags(&world, 0x02), 0);
    double value = -6.0;
    VyrBuf output{0, nullptr};
    ASSERT_EQ(vyrEncode(&world, TEMPERATURE, &value, &output), 0) << world.message;
    // X.691: an unconstrained length determinant, then the X.690 contents.
    EXPECT_EQ(std::vector<unsigned char>(output.value, output.value + output.length),
              (std::vector<unsigned char>{0x03, 0xC0, 0x01, 0x03}));
    EXPECT_EQ(printed, "The encoder trace messages:\n\n"
                       "Temperature REAL [length = 3.0]\n"
                       "  -3 * 2^1\n");
}

// A PER encode leaves its trace record block with the world; a copy of the world starts its
// own trace; terminating the copy leaves the source working; terminating both leaves no block.
TEST_F(LinkedWorld, ACopiedWorldTracesOnItsOwnAndTerminationLeaksNothing) {
    ASSERT_EQ(vyrSetEncodingRules(&world, VYR_PER_ALIGNED), 0);
    vyrSetEncodingFlags(&world, DEBUGPDU);
    world.chopLength = 100;                     // a text area larger than the world's own
    double value = 1.0;
    VyrBuf output{0, nullptr};
    int before = live_blocks;
    ASSERT_EQ(vyrEncode(&world, TEMPERATURE, &value, &output), 0) << world.message;
    EXPECT_EQ(live_blocks, before + 1);         // the record block stays with the world
    EXPECT_EQ(printed, "Temperature REAL [length = 3.0]\n  1 * 2^0\n");

    VyrGlobal copy{};
    ASSERT_EQ(vyrCopyWorld(&world, &copy), 0);
    printed.clear();
    output = VyrBuf{0, nullptr};
    value = 0.75;
    ASSERT_EQ(vyrEncode(&copy, TEMPERATURE, &value, &output), 0) << copy.message;
    EXPECT_EQ(printed, "Temperature REAL [length = 3.0]\n  3 * 2^-2\n");
    vyrterm(&copy);

    printed.clear();
    output = VyrBuf{0, nullptr};
    value = -6.0;
    ASSERT_EQ(vyrEncode(&world, TEMPERATURE, &value, &output), 0) << world.message;
    EXPECT_EQ(printed, "Temperature REAL [length = 3.0]\n  -3 * 2^1\n");
    vyrterm(&world);
    EXPECT_EQ(live_blocks, 0);
}

TEST_F(LinkedWorld, TimeValuesCompareByValue) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"2024-01-01T10:00+01", "2024-01-01T10:00+01:00", true},   // the same difference written twice
        {"10:00:00-00", "10:00:00+00", true},                       // signs of a zero difference
        {"10:00:00.5", "10:00:00,5", true},                         // either decimal sign
        {"2024-01-01T10:00Z", "2024-01-01T11:00+01", false},        // UTC is not a difference
        {"PT60M", "PT1H", false},
        {"P1Y", "P12M", false},
        {"2024-01-01", "2024-01-01", true},
    };
    ASSERT_NE(valueComparator, nullptr);
    for (const Case& c : cases) {
        std::string a = c.a, b = c.b;
        char* pa = a.data();
        char* pb = b.data();
        EXPECT_EQ(valueComparator(&world, MOMENT, &pa, &pb) == 0, c.equal) << c.a << " " << c.b;
    }
}

TEST_F(LinkedWorld, LinkingInstallsTheCopyHookAndTheMatcher) {
    EXPECT_EQ(world.inner->valueCopyHook, reinterpret_cast<void*>(static_cast<VyrValueCopyHook>(cpy_value_of_type)));
    EXPECT_EQ(world.inner->patternMatcher, reinterpret_cast<void*>(static_cast<VyrPatternMatcher>(pattern_match)));
    EXPECT_EQ(valueComparatorOfType, &cmp_value_of_type);
    EXPECT_EQ(world.inner->hexDumpHook, nullptr);   // until the report flags are set
    vyrSetReportFlags(&world, 0);
    EXPECT_NE(world.inner->hexDumpHook, nullptr);
    EXPECT_NE(world.inner->reportDecoderEnd, nullptr);
}

TEST_F(LinkedWorld, PatternConstraintsThroughTheConstraintCheck) {
    struct Case {
        int32_t pdu;
        std::string text;
        int32_t code;
    };
    const Case cases[] = {
        {CODE, "abcab", 0},
        {CODE, "", 0},
        {CODE, "abd", 100},
        {TANGLE, "b", 0},
        // The counters of the nested repetitions grow without reading: the match ends at its
        // limit with a diagnostic (row 315, which the check reports as 17), however long the value.
        {TANGLE, std::string(200000, 'a') + "c", 17},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        char* value = text.data();
        EXPECT_EQ(VyrCheckConstraints(&world, c.pdu, &value), c.code) << c.text.substr(0, 10);
    }
}

// The rows of the PATTERN check, raised through the world's error function.
TEST_F(LinkedWorld, PatternCheckMessages) {
    const ct_constraint_entry* entries = fixture.table->constraint_table;
    const std::vector<uint32_t> bad = {'a', 'b', 'd'};
    const std::vector<uint32_t> long_value(100000, 'a');
    struct Case {
        const ct_constraint_entry* entry;
        const std::vector<uint32_t>* value;
        const char* message;
    };
    const ct_constraint_entry not_pattern{CL_LAST, CK_SIZE, 0, 0};
    const Case cases[] = {
        {&entries[0], &bad, "E0162S: Pattern constraint violated.\n"},
        {&entries[1], &long_value, "E0364S: Implementation restriction exceeded by a PATTERN match of this value.\n"},
        {&not_pattern, &bad, "E0056S: This error cannot happen; inform Vyr, code = 23.\n"},
    };
    for (const Case& c : cases) {
        int32_t code = 0;
        try {
            pattern_constraint_check(&world, c.entry, c.value->data(), c.value->size());
        } catch (const VyrError& e) {
            code = e.code;
        }
        EXPECT_NE(code, 0);
        EXPECT_STREQ(world.message, c.message);
    }
}

TEST_F(LinkedWorld, PatternCheckWithoutTheMatcherReports101) {
    vyrterm(&world);
    Fixture::linkMatcher = false;
    ASSERT_EQ(vyrinit(&world, fixture.table), 0);
    std::string text = "abc";
    char* value = text.data();
    EXPECT_EQ(VyrCheckConstraints(&world, CODE, &value), 101);
}

} // namespace

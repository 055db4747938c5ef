// The tracer's records and readers without a compiled table: runs appended and merged, the
// input window, deferred records, the growable texts, length determinants, constrained whole
// numbers, padding checks, wrapped contents and the decimal text of long integers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/codecs/per/per_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/tracer/trace_ops.h"

namespace {

// A world reading `octets` with a running trace whose current record is `record`.
struct TraceReader {
    TestWorld t;
    TracerState state{};
    TracePrintState print{};
    TraceRecord record{};
    std::vector<unsigned char> input;

    TraceReader(std::vector<unsigned char> octets, bool aligned, uint32_t decoding_flags = 0) : input(std::move(octets)) {
        VyrGlobal* w = t.get();
        w->operation = OP_DECODE;
        w->decodingFlags = decoding_flags;
        if (aligned) w->internalFlags |= IF_PER_ALIGNED;
        state.print = &print;
        state.window_owned = 1;
        w->tracerHooks = &state.hooks;
        per_io_begin(w, input.data(), int32_t(input.size()), 0);
        per_trace_window_start(w);
        record.bits_per_group = 8;
        state.current = &record;
    }
    ~TraceReader() {
        VyrGlobal* w = t.get();
        trace_record_free_runs(w, &record);
        per_trace_window_free(w);
        trace_deferred_free(w);
        w->tracerHooks = nullptr;
    }
    VyrGlobal* world() { return t.get(); }
    // The runs as "kind:count" texts.
    std::vector<std::string> runs() const {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < record.run_count; ++i)
            out.push_back(std::to_string(record.runs[i].run_kind) + ":" + std::to_string(record.runs[i].bit_count));
        return out;
    }
    template <class F>
    int32_t raised(F&& f) {
        return raised_code(f);
    }
};

using runs_t = std::vector<std::string>;

TEST(TraceRuns, ReadsOfOneKindMergeAndAnotherKindSplits) {
    TraceReader same({0xFF, 0x00}, false);
    per_trace_bit(same.world(), 0, 0, RUN_CONTENTS);
    per_trace_small_bits(same.world(), 3, RUN_CONTENTS);
    EXPECT_EQ(same.runs(), (runs_t{"0:4"}));
    EXPECT_EQ(same.record.bit_length, 4u);

    TraceReader other({0xFF, 0x00}, false);
    per_trace_bit(other.world(), 0, 0, RUN_CONTENTS);
    per_trace_bit(other.world(), 0, 0, RUN_EXTENSION_FLAG);
    per_trace_small_bits(other.world(), 3, RUN_CONTENTS);
    EXPECT_EQ(other.runs(), (runs_t{"0:1", "15:1", "0:3"}));
    EXPECT_EQ(other.print.bit_position, 5u);
    // the third run starts at bit 2 of the first octet
    EXPECT_EQ(other.record.runs[2].first_bit, 2u);
    EXPECT_EQ(other.record.runs[2].first_octet, other.state.window->octets);
}

TEST(TraceRuns, AWindowShowsOnlyItsBits) {
    TraceReader r({0xAB}, false);
    trace_add_bits(r.world(), &r.record, 12, RUN_CONTENTS);
    EXPECT_EQ(r.record.bit_length, 12u);
    EXPECT_EQ(r.runs(), (runs_t{"0:8"}));
    EXPECT_EQ(r.state.window->bits_uncovered, 0u);
}

TEST(TraceRuns, DeferredCopyHasNoRunsAndStartsAfterTheFirst) {
    TraceReader r({0xAB, 0xCD}, false);
    per_trace_small_bits(r.world(), 3, RUN_OPEN_TYPE_LENGTH);
    per_trace_small_bits(r.world(), 5, RUN_CONTENTS);
    per_trace_bit(r.world(), 0, 0, RUN_PADDING);
    ASSERT_EQ(r.record.run_count, 3u);
    const unsigned char key = 0;
    trace_defer_record(r.world(), &key, &r.record);
    TraceRecord* copy = trace_deferred_find(r.world(), &key);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->run_count, 0u);
    EXPECT_EQ(copy->runs, nullptr);
    EXPECT_EQ(copy->bit_offset, 3u);
    EXPECT_EQ(trace_deferred_find(r.world(), nullptr), nullptr);
}

TEST(TraceTextGrowth, FiftyOctetSteps) {
    TestWorld t;
    TraceText text{};
    trace_text_append(t.get(), &text, std::string(49, 'x').c_str());
    EXPECT_EQ(text.size, 50u);
    trace_text_append(t.get(), &text, "y");
    EXPECT_EQ(text.size, 100u);
    EXPECT_EQ(std::string(text.text), std::string(49, 'x') + "y");
    trace_text_append(t.get(), &text, nullptr);
    trace_text_append(t.get(), nullptr, "z");
    EXPECT_EQ(std::strlen(text.text), 50u);
    trace_text_free(t.get(), &text);
    char* joined = trace_name_join(t.get(), "a", nullptr);
    EXPECT_STREQ(joined, "a.");
    per_trace_free(t.get(), joined);
    joined = trace_name_join(t.get(), nullptr, "b");
    EXPECT_STREQ(joined, "b");
    per_trace_free(t.get(), joined);
}

TEST(TraceLengths, ConstrainedAndUnconstrainedForms) {
    struct row {
        const char* what;
        std::vector<unsigned char> octets;
        bool aligned;
        uint64_t lower, upper;
        uint32_t decoding_flags;
        int32_t code;       // 0, or the code of the raise
        uint32_t length;
        uint16_t flags;
        runs_t runs;
    };
    const row rows[] = {
        {"equal bounds read nothing", {0xFF}, true, 3, 3, 0, 0, 3, TRACE_LENGTH_COMPLETE, {}},
        {"upper bound 65535: a bit-field", {0x00, 0x05}, true, 0, 65535, 0, 0, 5, TRACE_LENGTH_COMPLETE, {"1:16"}},
        {"upper bound 65536: a determinant", {0x05}, true, 0, 65536, 0, 0, 5, TRACE_LENGTH_COMPLETE, {"1:8"}},
        {"no upper bound: a determinant", {0x7F}, true, 1, 0, 0, 0, 127, TRACE_LENGTH_COMPLETE, {"1:8"}},
        {"two octets", {0x80, 0x85}, false, 1, 0, 0, 0, 133, TRACE_LENGTH_COMPLETE, {"1:16"}},
        {"two octets, not minimal", {0x80, 0x05}, false, 1, 0, 0, 5, 0, 0, {}},
        {"two octets, not minimal, relaxed", {0x80, 0x05}, false, 1, 0, VYR_RELAXED, 0, 5, TRACE_LENGTH_COMPLETE,
         {"1:16"}},
        {"a fragment", {0xC1}, false, 1, 0, 0, 0, 16384, 0, {"1:8"}},
        {"five fragments", {0xC5}, false, 1, 0, 0, 5, 0, 0, {}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        TraceReader r(c.octets, c.aligned);
        if (c.decoding_flags & VYR_RELAXED) r.world()->internalFlags |= IF_RELAXED;
        uint32_t length = 0;
        uint16_t flags = 0;
        int32_t code = r.raised([&] { per_trace_length(r.world(), &length, c.lower, c.upper, &flags); });
        if (c.code) {
            EXPECT_NE(code, 0);
            EXPECT_NE(std::string(r.world()->message).find("0037E"), std::string::npos) << r.world()->message;
            continue;
        }
        ASSERT_EQ(code, 0) << r.world()->message;
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(r.runs(), c.runs);
    }
}

TEST(TraceWholeNumbers, AlignedRanges) {
    struct row {
        uint64_t range;
        std::vector<unsigned char> octets;
        uint64_t value;
        runs_t runs;    // after one leading bit of kind 15
    };
    const row rows[] = {
        {255, {0x82, 0x80}, 5, {"15:1", "0:8"}},
        {256, {0x80, 0x05}, 5, {"15:1", "2:7", "0:8"}},
        {65536, {0x80, 0x00, 0x05}, 5, {"15:1", "2:7", "0:16"}},
        {65537, {0x80, 0x05}, 5, {"15:1", "1:2", "2:5", "0:8"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.range);
        TraceReader r(c.octets, true);
        per_trace_bit(r.world(), 0, 0, RUN_EXTENSION_FLAG);
        uint64_t v = 0;
        ASSERT_EQ(r.raised([&] { per_trace_constrained_whole(r.world(), &v, c.range, 0, 1); }), 0) << r.world()->message;
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(r.runs(), c.runs);
    }
}

TEST(TraceAlignment, NonZeroPaddingUnderStrictRules) {
    // one bit read, then an aligned octet with one padding bit set
    for (bool after_length : {false, true}) {
        TraceReader r({0x40, 0x05}, true, STRICT_ENCODING_DECODING_RULES);
        per_trace_bit(r.world(), 0, 0, RUN_CONTENTS);
        if (after_length) per_state(r.world()).stateBits |= PER_STATE_AFTER_LENGTH;
        EXPECT_NE(r.raised([&] { per_trace_octet(r.world(), 1, 1, RUN_CONTENTS); }), 0);
        EXPECT_NE(std::string(r.world()->message)
                      .find(after_length ? "The padding bits after the length encoding are not zero"
                                         : "The padding bits are not zero"),
                  std::string::npos)
            << r.world()->message;
    }
    // without strict rules the padding is a run of its own
    TraceReader lax({0x40, 0x05}, true);
    per_trace_bit(lax.world(), 0, 0, RUN_CONTENTS);
    EXPECT_EQ(per_trace_octet(lax.world(), 1, 1, RUN_CONTENTS), 0x05);
    EXPECT_EQ(lax.runs(), (runs_t{"0:1", "2:7", "0:8"}));
}

TEST(TraceSegments, WrappedContentsOfTwoOctets) {
    {
        TraceReader r({0xAB, 0xCD, 0xEF, 0x00}, false);
        frag_reader frame;
        per_trace_segment_begin(r.world(), &frame, 2, TRACE_LENGTH_COMPLETE);
        unsigned char out[3];
        EXPECT_NE(r.raised([&] { per_trace_octets(r.world(), out, 3, 0, 0, RUN_CONTENTS); }), 0);
        EXPECT_NE(std::string(r.world()->message).find("0037E"), std::string::npos);
        per_frag_pop(r.world());
    }
    {
        TraceReader r({0xAB, 0xCD, 0xEF}, false);
        frag_reader frame;
        per_trace_segment_begin(r.world(), &frame, 2, TRACE_LENGTH_COMPLETE);
        unsigned char out[2];
        per_trace_bits(r.world(), out, 12, 0, 0, RUN_CONTENTS);
        ASSERT_EQ(r.raised([&] { per_trace_segment_end(r.world(), 0); }), 0) << r.world()->message;
        EXPECT_EQ(r.runs(), (runs_t{"0:12", "19:4"}));
        EXPECT_EQ(per_trace_octet(r.world(), 0, 0, RUN_CONTENTS), 0xEF);
    }
    {
        TraceReader r({0xAB, 0xCD}, false);
        frag_reader frame;
        per_trace_segment_begin(r.world(), &frame, 2, TRACE_LENGTH_COMPLETE);
        // 4 of the 16 bits read: 12 left
        per_trace_small_bits(r.world(), 4, RUN_CONTENTS);
        EXPECT_NE(r.raised([&] { per_trace_segment_end(r.world(), 0); }), 0);
        per_frag_pop(r.world());
        TraceReader lenient({0xAB, 0xCD}, false);
        per_trace_segment_begin(lenient.world(), &frame, 2, TRACE_LENGTH_COMPLETE);
        EXPECT_EQ(lenient.raised([&] { per_trace_segment_end(lenient.world(), 1); }), 0);
    }
}

TEST(TraceDecimal, WholeNumberWhateverItsLength) {
    TestWorld t;
    // 2^100: 13 octets
    std::vector<unsigned char> big(13, 0);
    big[0] = 0x10;
    char* text = per_trace_huge_decimal(t.get(), uint32_t(big.size()), big.data(), true);
    EXPECT_STREQ(text, "1267650600228229401496703205376");
    per_trace_free(t.get(), text);
    const unsigned char minus_one[] = {0xFF};
    text = per_trace_huge_decimal(t.get(), 1, minus_one, false);
    EXPECT_STREQ(text, "-1");
    per_trace_free(t.get(), text);
    const unsigned char zero[] = {0x00, 0x00};
    text = per_trace_huge_decimal(t.get(), 2, zero, false);
    EXPECT_STREQ(text, "0");
    per_trace_free(t.get(), text);
}

TEST(TraceNumbers, ExtensionIndexesAsNormallySmallNumbers) {
    {
        TraceReader r({0x0A}, false);
        r.print.comments = 1;
        uint64_t index = 0;
        per_trace_small_whole(r.world(), &index, 0);
        EXPECT_EQ(index, 5u);
        EXPECT_EQ(r.runs(), (runs_t{"29:1", "6:6"}));
        ASSERT_NE(r.record.runs[0].description, nullptr);
        EXPECT_STREQ(r.record.runs[0].description->text, " (index < 64)");
    }
    {
        TraceReader r({0x80, 0xA0, 0x00}, false);
        r.print.comments = 1;
        uint64_t index = 0;
        per_trace_small_whole(r.world(), &index, 0);
        EXPECT_EQ(index, 64u);
        EXPECT_EQ(r.runs(), (runs_t{"29:1", "30:8", "6:8"}));
        EXPECT_STREQ(r.record.runs[0].description->text, " (index >= 64)");
        EXPECT_STREQ(r.record.runs[1].description->text, " (decoded as 1)");
    }
    for (bool relaxed : {false, true}) {
        TraceReader r({0x81, 0x00, 0x20, 0x00}, false);
        if (relaxed) r.world()->internalFlags |= IF_RELAXED;
        uint64_t index = 0;
        int32_t code = r.raised([&] { per_trace_small_whole(r.world(), &index, 0); });
        if (relaxed) {
            EXPECT_EQ(code, 0) << r.world()->message;
            EXPECT_EQ(index, 64u);
        } else {
            EXPECT_NE(std::string(r.world()->message).find("0037E"), std::string::npos) << r.world()->message;
        }
    }
}

// The records a walk prints: kind and length.
std::vector<std::pair<uint8_t, uint32_t>>& printed_records() {
    static std::vector<std::pair<uint8_t, uint32_t>> records;
    return records;
}
// A printer that takes the record's runs, as the listings do.
void capture_printer(VyrGlobal* world, TraceRecord* record) {
    uint32_t bits = record->kind == TR_TOTAL_LENGTH ? record->bit_length : 0;
    for (uint32_t i = 0; i < record->run_count; ++i) bits += record->runs[i].bit_count;
    printed_records().push_back({record->kind, bits});
    trace_record_free_runs(world, record);
}

TEST(TraceWalk, NamedValueAtDepthZeroEndsWithItsTrailingBitsAndLength) {
    TraceReader r({0x80}, false);
    r.state.printer = capture_printer;
    r.print.offset = 1;
    unsigned char value = 0;
    r.world()->perValue.base = &value;
    r.world()->perValue.offset = 0;
    ct_type_entry boolean{};
    boolean.kind = K_BOOLEAN;
    boolean.c_size = 1;
    TraceTypeNote note{};
    TraceRecord named{};
    char name[] = "x";
    named.full_name = name;
    named.note = &note;
    named.kind = TR_FIELD;
    named.is_last = 1;
    printed_records().clear();
    ASSERT_EQ(r.raised([&] { per_trace_value(r.world(), &boolean, &named); }), 0) << r.world()->message;
    EXPECT_EQ(value, 1);
    // the field (1 bit), 7 trailing bits, a total length of 1 octet
    EXPECT_EQ(printed_records(),
              (std::vector<std::pair<uint8_t, uint32_t>>{{TR_FIELD, 1}, {TR_BITS, 7}, {TR_TOTAL_LENGTH, 1}}));
    EXPECT_EQ(r.state.current, nullptr);
    named.full_name = nullptr;
}

TEST(TraceWalk, ClassAndDeferredKindsWalkNothing) {
    for (uint32_t kind : {uint32_t(K_CLASS), uint32_t(K_OPEN_TYPE_DEFERRED)}) {
        TraceReader r({0x80}, false);
        r.state.printer = capture_printer;
        unsigned char value = 0;
        r.world()->perValue.base = &value;
        ct_type_entry type{};
        type.kind = kind;
        TraceTypeNote note{};
        TraceRecord field{};
        field.kind = TR_FIELD;
        field.note = &note;
        field.depth = 1;
        printed_records().clear();
        ASSERT_EQ(r.raised([&] { per_trace_value(r.world(), &type, &field); }), 0) << r.world()->message;
        EXPECT_TRUE(printed_records().empty()) << kind;
        EXPECT_EQ(r.print.bit_position, 0u) << kind;
        EXPECT_EQ(per_trace_input_bit(r.world()), 0u) << kind;
    }
}

} // namespace

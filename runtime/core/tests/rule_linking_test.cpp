// Tests of the link operations: the first mask wins, the shapes and contents of the per-kind,
// per-simple-value and TIME tables, relinking, the OER decoder's extra kind, the entries and
// process-wide words, object sets and property settings, and the built-in modules that stand
// for codecs not in the run-time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/codecs/ber/real_ber.h"
#include "runtime/codecs/per/real_per.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/exer_instructions.h"
#include "runtime/core/pattern_constraint.h"
#include "runtime/core/real_text.h"
#include "runtime/core/real_values.h"
#include "runtime/core/tests/codec_fixtures.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/value_services.h"
#include "runtime/core/world_options.h"

namespace {

void f1() {}
void f2() {}
void f3() {}
void f4() {}
void f5() {}

// Links in a world made over a table without an init routine. The process-wide trace printer
// slots start empty in each test, so that a test sees what its own links fill.
class Linking : public WithTestCodecs {
protected:
    TableBuilder builder;
    const control_table* table = nullptr;
    VyrGlobal world{};
    VyrTracePrinter slots[TRACE_SLOT_COUNT] = {};

    void SetUp() override {
        WithTestCodecs::SetUp();
        std::copy(trace_printer_slots, trace_printer_slots + TRACE_SLOT_COUNT, slots);
        std::fill(trace_printer_slots, trace_printer_slots + TRACE_SLOT_COUNT, nullptr);
        builder.add_pdu(builder.add_type(TableBuilder::entry(K_INTEGER, 4, "Number")));
        table = builder.build();
        ASSERT_EQ(vyrinit(&world, table), 0);
    }
    void TearDown() override {
        vyrterm(&world);
        std::copy(slots, slots + TRACE_SLOT_COUNT, trace_printer_slots);
        WithTestCodecs::TearDown();
    }
    VyrCodecFn* table_at(void* words) { return static_cast<VyrCodecFn*>(words); }
};

TEST_F(Linking, TheFirstLinkedMaskIsKept) {
    static const uint16_t first = 0x0010, second = 0x0001;
    link_options_byte(&world, 15, &first);
    link_options_byte(&world, 9, &second);
    EXPECT_EQ(world.inner->ruleBitCount, 15);
    EXPECT_EQ(world.inner->ruleMaskPointer, reinterpret_cast<const uint8_t*>(&first));
    EXPECT_EQ(rule_available(&world, RB_XER), 1);
    EXPECT_EQ(rule_available(&world, RB_BER), 0);
}

TEST_F(Linking, PerKindTableHoldsEachFunctionAtItsKind) {
    const int32_t kinds[] = {0, 12, 84, 85, -1};
    const VyrCodecFn functions[] = {f1, f2, f3, f4, f5};
    link_xer_encoder(&world, 5, kinds, functions);
    VyrCodecFn* t = table_at(world.inner->linkTables.xerTables[0]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], f1);
    EXPECT_EQ(t[12], f2);
    EXPECT_EQ(t[84], f3);
    for (uint32_t k = 1; k < 84; ++k) {
        if (k == 12)
            continue;
        EXPECT_EQ(t[k], TestCodecs::unsupported) << k;
    }
    EXPECT_EQ(world.inner->linkTables.xerHighestKind, 84);
    EXPECT_EQ(world.inner->xerEncode, TestCodecs::module.encode);
    EXPECT_EQ(world.inner->xerDecode, nullptr);
    EXPECT_EQ(trace_printer_slots[TRACE_SLOT_XER], xer_oer_trace_print);
    EXPECT_EQ(world.lastReturnCode, 0);
}

TEST_F(Linking, LinkingATableAgainReplacesIt) {
    const int32_t first_kinds[] = {3};
    const int32_t second_kinds[] = {5};
    const VyrCodecFn functions[] = {f1};
    link_xer_decoder(&world, 1, first_kinds, functions);
    link_xer_decoder(&world, 1, second_kinds, functions);
    VyrCodecFn* t = table_at(world.inner->linkTables.xerTables[1]);
    EXPECT_EQ(t[5], f1);
    EXPECT_EQ(t[3], TestCodecs::unsupported);
    EXPECT_EQ(world.inner->xerDecode, TestCodecs::module.decode);
}

TEST_F(Linking, TheOerDecoderPutsKind1000InSlot84AndTheEncoderSkipsIt) {
    const int32_t kinds[] = {3, 1000};
    const VyrCodecFn functions[] = {f1, f2};
    link_oer_decoder(&world, 2, kinds, functions);
    link_oer_encoder(&world, 2, kinds, functions);
    VyrCodecFn* decoders = table_at(world.inner->linkTables.oerTables[1]);
    VyrCodecFn* encoders = table_at(world.inner->linkTables.oerTables[0]);
    for (uint32_t k = 0; k < LINK_KIND_SLOTS; ++k) {
        VyrCodecFn expected = k == 3 ? f1 : k == 84 ? f2 : TestCodecs::unsupported;
        EXPECT_EQ(decoders[k], expected) << k;
        EXPECT_EQ(encoders[k], k == 3 ? f1 : TestCodecs::unsupported) << k;
    }
    EXPECT_EQ(world.inner->linkTables.oerHighestKind, 84);
    EXPECT_EQ(world.inner->oerEncode, TestCodecs::module.encode);
    EXPECT_EQ(world.inner->oerDecode, TestCodecs::module.decode);
}

TEST_F(Linking, JsonTablesAndMode) {
    const int32_t kinds[] = {8};
    const VyrCodecFn functions[] = {f4};
    link_json_decoder(&world, 1, kinds, functions);
    EXPECT_EQ(world.inner->linkTables.jsonMode, 0u);
    link_json_encoder(&world, 1, kinds, functions);
    EXPECT_EQ(world.inner->linkTables.jsonMode, 2u);
    EXPECT_EQ(table_at(world.inner->linkTables.jsonTables[0])[8], f4);
    EXPECT_EQ(table_at(world.inner->linkTables.jsonTables[1])[8], f4);
    EXPECT_EQ(world.inner->linkTables.jsonHighestKind, 84);
    EXPECT_EQ(trace_printer_slots[TRACE_SLOT_JSON], json_trace_print);
}

TEST_F(Linking, ExerTablesPerKindAndPerSimpleValueCode) {
    // The instruction record of a table; the linking reads its type records' address.
    static const unsigned char type_records[8] = {};
    static exer_instruction_record instructions{};
    instructions.types = type_records;
    const int32_t kinds[] = {12};
    const VyrCodecFn kind_functions[] = {f1};
    const int32_t codes[] = {0, 25, 26};
    const VyrCodecFn code_functions[] = {f2, f3, f4};
    link_exer_encoder(&world, &instructions, 1, kinds, kind_functions, 3, codes, code_functions);
    EXPECT_EQ(world.inner->exerTables, &instructions);
    EXPECT_EQ(world.inner->exerTypeProperties, type_records);
    EXPECT_EQ(world.inner->exerEncode, TestCodecs::module.encode);
    VyrCodecFn* per_kind = table_at(world.inner->linkTables.exerTables[0]);
    VyrCodecFn* per_code = table_at(world.inner->linkTables.exerSimpleTables[0]);
    EXPECT_EQ(per_kind[12], f1);
    EXPECT_EQ(per_kind[13], TestCodecs::unsupported);
    EXPECT_EQ(per_code[0], f2);
    EXPECT_EQ(per_code[25], f3);
    for (uint32_t c = 1; c < 25; ++c)
        EXPECT_EQ(per_code[c], TestCodecs::unsupported) << c;
    link_exer_decoder(&world, &instructions, 0, nullptr, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(world.inner->exerDecode, TestCodecs::module.decode);
    EXPECT_NE(world.inner->linkTables.exerSimpleTables[1], nullptr);
}

TEST_F(Linking, TimeTablesStartWithTheNotImplementedDefaults) {
    const int32_t subkinds[] = {7, 54, 55};
    const VyrCodecFn functions[] = {f1, f2, f3};
    link_per_time_encoders(&world, 3, subkinds, functions);
    link_per_time_decoders(&world, 0, nullptr, nullptr);
    link_oer_time_encoders(&world, 1, subkinds, functions);
    link_oer_time_decoders(&world, 0, nullptr, nullptr);
    VyrCodecFn* per = table_at(world.inner->perTimeEncoders);
    EXPECT_EQ(per[7], f1);
    EXPECT_EQ(per[54], f2);
    EXPECT_EQ(per[0], codec_word(per_time_not_implemented));
    EXPECT_EQ(table_at(world.inner->perTimeDecoders)[7], codec_word(per_time_not_implemented));
    EXPECT_EQ(table_at(world.inner->oerTimeEncoders)[7], f1);
    EXPECT_EQ(table_at(world.inner->oerTimeEncoders)[8], codec_word(oer_time_enc_not_implemented));
    EXPECT_EQ(table_at(world.inner->oerTimeDecoders)[0], codec_word(oer_time_dec_not_implemented));
}

TEST_F(Linking, EntriesBitsAndProcessWideWords) {
    link_ber(&world);
    link_per(&world);
    EXPECT_EQ(world.inner->berEncode, TestCodecs::module.encode);
    EXPECT_EQ(world.inner->berDecode, TestCodecs::module.decode);
    EXPECT_EQ(world.inner->perEncode, TestCodecs::module.encode);
    EXPECT_EQ(trace_printer_slots[TRACE_SLOT_BER], ber_trace_print);
    EXPECT_EQ(trace_printer_slots[TRACE_SLOT_PER], per_trace_print);
    EXPECT_EQ(vyr_ber_open_type_decoder, TestCodecs::open_type);
    EXPECT_EQ(vyr_per_open_type_decoder, TestCodecs::open_type);
    EXPECT_FALSE(world.internalFlags & (IF_DER_LINKED | IF_CER_LINKED));
    link_der(&world);
    EXPECT_TRUE(world.internalFlags & IF_DER_LINKED);
    link_cer(&world);
    EXPECT_TRUE(world.internalFlags & IF_CER_LINKED);
}

TEST_F(Linking, EachFamilyFillsItsTracePrinterSlot) {
    struct Case {
        void (*link)(VyrGlobal*);
        int32_t slot;
        VyrTracePrinter printer;
    };
    const Case cases[] = {
        {link_ber, TRACE_SLOT_BER, ber_trace_print},
        {link_per, TRACE_SLOT_PER, per_trace_print},
        {[](VyrGlobal* w) { link_xer_decoder(w, 0, nullptr, nullptr); }, TRACE_SLOT_XER, xer_oer_trace_print},
        {[](VyrGlobal* w) { link_exer_encoder(w, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr); },
         TRACE_SLOT_EXER, xer_oer_trace_print},
        {[](VyrGlobal* w) { link_oer_decoder(w, 0, nullptr, nullptr); }, TRACE_SLOT_OER, xer_oer_trace_print},
        {[](VyrGlobal* w) { link_json_decoder(w, 0, nullptr, nullptr); }, TRACE_SLOT_JSON, json_trace_print},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trace_printer_slots[c.slot], nullptr) << c.slot;
        c.link(&world);
        EXPECT_EQ(trace_printer_slots[c.slot], c.printer) << c.slot;
    }
}

TEST_F(Linking, ObjectSetsAndPropertySettings) {
    static const uint16_t set_flags[2] = {4, 0};
    static const uint32_t settings[2] = {0x1382, 0x784};
    link_info_object_sets(&world, set_flags);
    EXPECT_TRUE(world.internalFlags & IF_OBJECT_SETS_LINKED);
    EXPECT_EQ(world.objectSetFlags, set_flags);
    EXPECT_EQ(world.objectSetEntries, table->object_set_table);
    link_property_settings(&world, settings);
    EXPECT_EQ(world.inner->timeSettings, settings);
}

TEST_F(Linking, ConstraintCheckerFromTheValueLayer) {
    struct Checker {
        static int32_t check(VyrGlobal*, int32_t, void*, const control_table*) { return 0; }
    };
    static const VyrValueServices services{nullptr, Checker::check, nullptr};
    register_value_services(&services);
    link_constraint_checker(&world);
    EXPECT_EQ(world.inner->checker.check, Checker::check);
    EXPECT_EQ(open_type_check_hook, Checker::check);
    register_value_services(nullptr);
}

TEST_F(Linking, RealConversionsComparatorCopierAndMatcher) {
    // Each REAL link installs the inner hooks and the REAL printer; BER and PER add the pairs
    // that their families registered at start-up.
    register_ber_real_pair(ber_real_encode, ber_real_decode);
    register_per_real_pair(per_real_encode, per_real_decode);
    real_print_hook = nullptr;
    ber_real_encoder_hook = nullptr;
    per_real_encoder_hook = nullptr;
    tracer_real_text_hook = nullptr;
    link_real(&world);
    EXPECT_EQ(world.inner->realBoundCheck, reinterpret_cast<void*>(&real_bound_check));
    EXPECT_EQ(world.inner->formatHook, reinterpret_cast<void*>(&real_format_double));
    EXPECT_EQ(world.inner->realDisplayText, reinterpret_cast<void*>(&real_display_text));
    EXPECT_EQ(real_print_hook, &real_print);
    EXPECT_EQ(ber_real_encoder_hook, nullptr);
    EXPECT_EQ(per_real_encoder_hook, nullptr);
    link_real_ber(&world);
    EXPECT_EQ(ber_real_encoder_hook, &ber_real_encode);
    EXPECT_EQ(ber_real_decoder_hook, &ber_real_decode);
    EXPECT_EQ(per_real_encoder_hook, nullptr);
    link_real_support(&world);
    EXPECT_EQ(per_real_encoder_hook, &per_real_encode);
    EXPECT_EQ(per_real_decoder_hook, &per_real_decode);
    EXPECT_EQ(tracer_real_text_hook, &real_to_text_by_kind);
    EXPECT_EQ(tracer_real_binary_text_hook, &real_fmt_binary_text);

    link_value_comparator(&world);
    EXPECT_EQ(valueComparator, &VyrCmpValue);
    EXPECT_EQ(valueComparatorOfType, &cmp_value_of_type);
    EXPECT_EQ(world.inner->valueCopyHook, nullptr);
    link_value_copier(&world);
    EXPECT_EQ(world.inner->valueCopyHook, reinterpret_cast<void*>(&cpy_value_of_type));
    EXPECT_EQ(world.inner->patternMatcher, nullptr);
    link_pattern_matcher(&world);
    EXPECT_EQ(world.inner->patternMatcher, reinterpret_cast<void*>(&pattern_match));
}

// Without registered modules the entries of every family answer 23, never success.
TEST(BuiltInModules, EntriesReportTheRulesAsNotAvailable) {
    VyrGlobal world{};
    ASSERT_EQ(vyrinit(&world, builtin_control_table()), 0);
    EXPECT_EQ(world.encodingRules, VYR_BER);
    ASSERT_NE(world.inner->berEncode, nullptr);
    int32_t value = 1;
    VyrBuf output{0, nullptr};
    EXPECT_EQ(vyrEncode(&world, BUILTIN_INTEGER, &value, &output), 23);
    EXPECT_STREQ(world.message, "E0102S:The requested encoding rules are not implemented for the SOED yet: 'BER'.\n");
    EXPECT_EQ(output.value, nullptr);
    unsigned char octets[3] = {0x02, 0x01, 0x05};
    VyrBuf input{3, octets};
    int32_t pdu = BUILTIN_INTEGER;
    void* decoded = nullptr;
    EXPECT_EQ(vyrDecode(&world, &pdu, &input, &decoded), 23);
    EXPECT_STREQ(world.message, "D0102S:The requested encoding rules are not implemented for the SOED yet: 'BER'.\n");
    EXPECT_EQ(decoded, nullptr);
    vyrterm(&world);

    for (int32_t family = 0; family < CODEC_FAMILY_COUNT; ++family) {
        const VyrCodecModule* module = codec_module(family);
        ASSERT_NE(module, nullptr);
        EXPECT_NE(module->encode, nullptr);
        EXPECT_NE(module->decode, nullptr);
    }
    EXPECT_EQ(codec_module(CODEC_FAMILY_COUNT), nullptr);
    EXPECT_EQ(codec_module(-1), nullptr);
}

} // namespace

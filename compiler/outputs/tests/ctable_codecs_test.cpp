// Codec-set collection and the init routine: the in-use maps over hand-built models, the
// collectors against master tables that the test installs, and vyrinit over a block whose
// init data the collectors captured.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/time_kind_sets.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/basic/num_value.h"
#include "compiler/encoding/tests/exer_fixture.h"
#include "compiler/encoding/tests/generated_model_helpers.h"
#include "compiler/outputs/ctable_builder.h"
#include "runtime/core/codec_master_tables.h"
#include "runtime/core/world_lifecycle.h"

namespace {

// Distinct functions for the installed master tables; never called.
template <int N>
void fake_codec() {}

// A master table of `slots` distinct functions followed by the null word.
template <int Family, size_t... I>
std::vector<VyrCodecFn> master(std::index_sequence<I...>) {
    return {reinterpret_cast<VyrCodecFn>(&fake_codec<Family * 100 + int(I)>)..., nullptr};
}

std::vector<VyrCodecFn> kind_enc = master<1>(std::make_index_sequence<MASTER_KIND_SLOTS>());
std::vector<VyrCodecFn> kind_dec = master<2>(std::make_index_sequence<MASTER_KIND_SLOTS>());
std::vector<VyrCodecFn> simple_enc = master<3>(std::make_index_sequence<MASTER_SIMPLE_SLOTS>());
std::vector<VyrCodecFn> simple_dec = master<4>(std::make_index_sequence<MASTER_SIMPLE_SLOTS>());
std::vector<VyrCodecFn> time_enc = master<5>(std::make_index_sequence<MASTER_TIME_SLOTS>());
std::vector<VyrCodecFn> time_dec = master<6>(std::make_index_sequence<MASTER_TIME_SLOTS>());

// Installs the fake tables for every family; the same per-kind pair serves XER, E-XER, OER
// and JSON, the same TIME pair PER and OER.
void install_fake_masters() {
    for (int32_t id : {MASTER_XER_ENC, MASTER_EXER_ENC, MASTER_OER_ENC, MASTER_JSON_ENC})
        ASSERT_TRUE(register_codec_master_table(id, kind_enc.data(), MASTER_KIND_SLOTS));
    for (int32_t id : {MASTER_XER_DEC, MASTER_EXER_DEC, MASTER_OER_DEC, MASTER_JSON_DEC})
        ASSERT_TRUE(register_codec_master_table(id, kind_dec.data(), MASTER_KIND_SLOTS));
    ASSERT_TRUE(register_codec_master_table(MASTER_EXER_PRIM_ENC, simple_enc.data(), MASTER_SIMPLE_SLOTS));
    ASSERT_TRUE(register_codec_master_table(MASTER_EXER_PRIM_DEC, simple_dec.data(), MASTER_SIMPLE_SLOTS));
    for (int32_t id : {MASTER_PER_TIME_ENC, MASTER_OER_TIME_ENC})
        ASSERT_TRUE(register_codec_master_table(id, time_enc.data(), MASTER_TIME_SLOTS));
    for (int32_t id : {MASTER_PER_TIME_DEC, MASTER_OER_TIME_DEC})
        ASSERT_TRUE(register_codec_master_table(id, time_dec.data(), MASTER_TIME_SLOTS));
}

void remove_fake_masters() {
    for (int32_t id = 0; id < MASTER_TABLE_COUNT; ++id) register_codec_master_table(id, nullptr, 0);
}

// The codes of a set as a vector.
std::vector<int32_t> codes_of(const ctable_codec_set& set) {
    return std::vector<int32_t>(set.codes, set.codes + set.count);
}

// The codes marked in a map.
std::vector<int32_t> marked(const uint8_t* map, uint32_t size) {
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < size; ++i)
        if (map[i]) out.push_back(int32_t(i));
    return out;
}

class CodecSets : public exer_test {
protected:
    void SetUp() override {
        exer_test::SetUp();
        ctable_state_clear();
        install_fake_masters();
    }
    void TearDown() override {
        for (VyrGlobal* w : worlds_) vyrterm(w);
        for (VyrGlobal* w : worlds_) delete w;
        remove_fake_masters();
        ctable_state_clear();
        exer_test::TearDown();
    }

    // A generated type of the kind, standing for a type of the specification (it has a
    // type node, which these tests never read) with the assigned name.
    gen_type* make_type(int32_t kind, const char* name = nullptr) {
        type_info* info = type_info_new(0, 0);
        info->assigned_name = name ? dupstr(name) : nullptr;
        gen_type* g = gen_type_new(info);
        info->generated = g;
        g->kind = kind;
        g->node = reinterpret_cast<type_node*>(&node_stand_in_);
        return g;
    }


    // Turns the options on (and every other option off).
    static void use_options(std::initializer_list<int> flags) {
        options = option_state{};
        for (int f : flags) set_flag(f, true);
    }

    // A TIME type with settings of the given classes, or without settings.
    gen_type* make_time(bool with_settings, uint16_t encoding_class = 0, uint16_t date_class = 0,
                        uint16_t time_class = 0) {
        gen_type* g = make_type(GK_TIME, "T");
        if (with_settings) {
            auto* s = new_record<time_kind_set>();
            s->encoding_class = encoding_class;
            s->date_class = date_class;
            s->time_class = time_class;
            g->info->time_settings = s;
        }
        return g;
    }

    // A type of the kind whose E-XER record carries the instruction flags.
    gen_type* make_exer(int32_t kind, uint32_t instructions) {
        gen_type* g = make_type(kind, "X");
        auto* r = new_record<exer_type_record>();
        r->instruction_flags = instructions;
        g->exer_record = r;
        return g;
    }

    // A model whose PDUs are the types in order; the types take their slots as order.
    codegen_model* pdu_model(std::vector<gen_type*> types) {
        codegen_model* m = model_holding(types);
        m->pdus = slot_list_new(int32_t(types.size()));
        for (size_t i = 0; i < types.size(); ++i) {
            m->pdus->slots[i] = types[i];
            types[i]->order = int32_t(i);
        }
        return m;
    }

    // A table block as the driver allocates it: header with format 15 and the init routine.
    ctable_block* new_block(codegen_model* model) {
        auto* block = new_record<ctable_block>();
        block->header.init_routine = ctable_init_routine;
        block->header.format_version = CT_FORMAT_VERSION;
        block->header.flags = CT_ALWAYS_SET;
        block->header.pdu_count = uint16_t(model->pdus ? model->pdus->count : 0);
        ct.block = block;
        ct.model = model;
        return block;
    }

    // Builds the block's codec sets as the driver does (steps 10 and 21) under the options
    // in force.
    ctable_block* build(codegen_model* model) {
        ctable_block* block = new_block(model);
        ctable_collect_exer_codecs(model);
        ctable_collect_codecs(model);
        return block;
    }

    // vyrinit over the block's header; the world is terminated at the end of the test.
    VyrGlobal* init_world(const ctable_block* block) {
        auto* world = new VyrGlobal{};
        EXPECT_EQ(vyrinit(world, &block->header), 0);
        worlds_.push_back(world);
        return world;
    }

    std::vector<VyrGlobal*> worlds_;
    int node_stand_in_ = 0;
};

TEST_F(CodecSets, KindsInUseCountsDistinctKindsAndSkipsThePlaceholderAndTheNonCodecKinds) {
    gen_type* placeholder = gen_type_new(type_info_new(0, 0)); // no node, no order
    codegen_model* model = model_holding({placeholder, make_type(GK_SEQUENCE), make_type(GK_INTEGER),
                                     make_type(GK_INTEGER), make_type(GK_CLASS), make_type(GK_TYPE_FIELD_SETTING),
                                     make_type(GK_VALUE_SET), make_type(GK_CHOICE)});
    uint8_t map[CODEC_KIND_CODES];
    EXPECT_EQ(kinds_in_use(model, map), 3);
    // The placeholder is a kind-0 record: INTEGER is marked only by the real INTEGERs.
    EXPECT_EQ(marked(map, CODEC_KIND_CODES), (std::vector<int32_t>{GK_INTEGER, GK_SEQUENCE, GK_CHOICE}));
    EXPECT_EQ(ct.model_table_flags & MODEL_TABLE_TIME_TYPES, 0u);

    codegen_model* only_placeholder = model_holding({placeholder});
    EXPECT_EQ(kinds_in_use(only_placeholder, map), 0);
    EXPECT_TRUE(marked(map, CODEC_KIND_CODES).empty());
}

TEST_F(CodecSets, ATimeTypeMarksTheTimeFlagOfTheModelTableWord) {
    uint8_t map[CODEC_KIND_CODES];
    EXPECT_EQ(kinds_in_use(model_holding({make_time(false)}), map), 1);
    EXPECT_EQ(marked(map, CODEC_KIND_CODES), (std::vector<int32_t>{GK_TIME}));
    EXPECT_EQ(ct.model_table_flags & MODEL_TABLE_TIME_TYPES, MODEL_TABLE_TIME_TYPES);
}

// One row of the simple-value code table: a type of a kind with E-XER instructions and the
// codes it needs (worked out from the rules of the simple-value functions).
struct simple_case {
    const char* label;
    int32_t kind;
    uint32_t instructions;
    bool named_numbers;
    std::vector<int32_t> codes;
};

TEST_F(CodecSets, SimpleValueCodesFollowTheKindAndTheInstructionsOfEachType) {
    const std::vector<simple_case> cases = {
        {"INTEGER", GK_INTEGER, 0, false, {EXER_SIMPLE_PLAIN_INTEGER}},
        {"INTEGER with named numbers", GK_INTEGER_UNSIGNED, 0, true,
         {EXER_SIMPLE_PLAIN_INTEGER, EXER_SIMPLE_NORMAL_ANY_ENUM}},
        {"ENUMERATED", GK_ENUMERATED, 0, false, {EXER_SIMPLE_NORMAL_ANY_ENUM}},
        {"ENUMERATED USE-NUMBER", GK_ENUMERATED_UNSIGNED, EXER_USE_NUMBER, false, {EXER_SIMPLE_PLAIN_INTEGER}},
        {"REAL", GK_REAL, 0, false, {EXER_SIMPLE_NORMAL_REAL}},
        {"REAL modified", GK_REAL, EXER_MODIFIED_ENCODING, false, {EXER_SIMPLE_MODIFIED_REAL}},
        {"open type", GK_OPEN_TYPE, 0, false, {EXER_SIMPLE_NORMAL_OPENTYPE}},
        {"open type BASE64", GK_OPEN_TYPE, EXER_BASE64, false, {EXER_SIMPLE_BASE64_OPENTYPE}},
        {"SEQUENCE", GK_SEQUENCE, 0, false, {EXER_SIMPLE_NORMAL_SEQ}},
        {"SEQUENCE USE-ORDER", GK_SEQUENCE, EXER_USE_ORDER, false, {EXER_SIMPLE_USEORDER_SEQ}},
        {"SEQUENCE USE-QNAME", GK_SEQUENCE, EXER_USE_QNAME, false, {EXER_SIMPLE_QNAME_SEQ}},
        {"linked SEQUENCE OF", GK_SEQUENCE_OF_LINKED, 0, false, {EXER_SIMPLE_NORMAL_LINK_SOF}},
        {"linked SET OF ANY-ATTRIBUTES", GK_SET_OF_DLINKED_PLUS, EXER_ANY_ATTRIBUTES, false,
         {EXER_SIMPLE_ANYATTR_LINK_SOF}},
        {"unbounded SET OF", GK_SET_OF_UNBOUNDED, 0, false, {}},
        {"unbounded SEQUENCE OF ANY-ATTRIBUTES", GK_SEQUENCE_OF_UNBOUNDED, EXER_ANY_ATTRIBUTES, false,
         {EXER_SIMPLE_ANYATTR_LINK_SOF}},
        {"OCTET STRING", GK_OCTET_STRING_VARYING, 0, false, {EXER_SIMPLE_NORMAL_UNBND_OCTET}},
        {"OCTET STRING BASE64", GK_OCTET_STRING_UNBOUNDED, EXER_BASE64, false, {EXER_SIMPLE_BASE64_UNBND_OCTET}},
        {"padded string", GK_CHAR_STRING_PADDED, 0, false, {EXER_SIMPLE_CPY_VAL}},
        {"null-terminated string", GK_CHAR_STRING_NULLTERM, 0, false, {EXER_SIMPLE_NORMAL_NLLTRM_CHAR}},
        {"null-terminated string ANY-ELEMENT", GK_CHAR_STRING_VARYING, EXER_ANY_ELEMENT, false,
         {EXER_SIMPLE_ANYEL_NLLTRM_CHAR}},
        {"unbounded string BASE64", GK_CHAR_STRING_UNBOUNDED, EXER_BASE64, false, {EXER_SIMPLE_BASE64_UNBND_CHAR}},
        {"BMPString", GK_BMP_STRING, 0, false, {EXER_SIMPLE_NORMAL_4BYTE_CHAR}},
        {"DECIMAL REAL", GK_REAL_DECIMAL, EXER_DECIMAL, false, {EXER_SIMPLE_DECIMAL_CHAR_REAL}},
        {"mixed REAL", GK_REAL_MIXED, 0, false, {EXER_SIMPLE_NORMAL_REAL, EXER_SIMPLE_NORMAL_CHAR_REAL}},
        {"mixed REAL modified", GK_REAL_MIXED, EXER_MODIFIED_ENCODING, false,
         {EXER_SIMPLE_MODIFIED_REAL, EXER_SIMPLE_MODIFIED_CHAR_REAL}},
        {"BOOLEAN", GK_BOOLEAN, 0, false, {}},
        {"CLASS", GK_CLASS, 0, false, {}},
    };
    for (const simple_case& c : cases) {
        gen_type* g = make_exer(c.kind, c.instructions);
        if (c.named_numbers) give_named_items(g, {{"one", 1}});
        uint8_t map[CODEC_SIMPLE_CODES];
        uint16_t count = exer_simple_codes_in_use(model_holding({g}), map);
        EXPECT_EQ(marked(map, CODEC_SIMPLE_CODES), c.codes) << c.label;
        EXPECT_EQ(count, c.codes.size()) << c.label;
    }
}

TEST_F(CodecSets, StructuresWithAttributeBitOneNeedTheWildcardFunctionsUnderExer) {
    gen_type* set = make_exer(GK_SET, 0);
    set->info->attributes |= 0x2;
    gen_type* choice = make_exer(GK_CHOICE, 0);
    choice->info->attributes |= 0x2;
    uint8_t map[CODEC_SIMPLE_CODES];
    use_options({});
    EXPECT_EQ(exer_simple_codes_in_use(model_holding({set, choice}), map), 0);
    use_options({flag::exer});
    EXPECT_EQ(exer_simple_codes_in_use(model_holding({set, choice}), map), 2);
    EXPECT_EQ(marked(map, CODEC_SIMPLE_CODES),
              (std::vector<int32_t>{EXER_SIMPLE_ANYEL_NLLTRM_CHAR, EXER_SIMPLE_ANYATTR_LINK_SOF}));
}

TEST_F(CodecSets, TimeSubkindsAreTheTypesClassesAndZeroWithoutSettings) {
    uint8_t map[CODEC_TIME_CODES];
    codegen_model* model = model_holding({make_time(true, 33, 7, 21), make_time(false), make_time(true, 7, 0, 0),
                                     make_type(GK_INTEGER)});
    EXPECT_EQ(time_subkinds_in_use(model, map), 4);
    EXPECT_EQ(marked(map, CODEC_TIME_CODES), (std::vector<int32_t>{0, 7, 21, 33}));
}

TEST_F(CodecSets, CollectorsTakeTheFunctionsOfTheCodesInAscendingOrderFromTheMasterTables) {
    use_options({flag::xer, flag::json});
    codegen_model* model = pdu_model({make_type(GK_SEQUENCE, "A"), make_type(GK_BOOLEAN, "B"),
                                      make_type(GK_INTEGER, "C")});
    ctable_block* block = build(model);
    for (const ctable_codec_set* set : {&block->init.xer, &block->init.json}) {
        EXPECT_EQ(codes_of(*set), (std::vector<int32_t>{GK_INTEGER, GK_BOOLEAN, GK_SEQUENCE}));
        for (uint16_t i = 0; i < set->count; ++i) {
            EXPECT_EQ(set->decoders[i], kind_dec[size_t(set->codes[i])]);
            EXPECT_EQ(set->encoders[i], kind_enc[size_t(set->codes[i])]);
        }
    }
    EXPECT_EQ(block->init.oer.count, 0);
    EXPECT_EQ(block->init.rules_mask, 0x0010 | 0x0040 | 0x4000); // XER, distinct PDU names, JSON
}

TEST_F(CodecSets, AnOerDecoderSetEndsWithCode1000AlsoForASingleType) {
    use_options({flag::oer});
    ctable_block* one = build(pdu_model({make_type(GK_BOOLEAN, "B")}));
    EXPECT_EQ(codes_of(one->init.oer), (std::vector<int32_t>{GK_BOOLEAN, 1000}));
    EXPECT_EQ(one->init.oer.decoders[1], kind_dec[GK_SKIPPED]);
    EXPECT_EQ(one->init.oer.encoders[1], nullptr);

    use_options({flag::coer});
    ctable_block* two = build(pdu_model({make_type(GK_SEQUENCE, "S"), make_type(GK_INTEGER, "I")}));
    EXPECT_EQ(codes_of(two->init.oer), (std::vector<int32_t>{GK_INTEGER, GK_SEQUENCE, 1000}));

    // The OER link puts the extra function into slot 84 of the decoder table only.
    VyrGlobal* world = init_world(two);
    auto* decoders = static_cast<VyrCodecFn*>(world->inner->linkTables.oerTables[1]);
    auto* encoders = static_cast<VyrCodecFn*>(world->inner->linkTables.oerTables[0]);
    ASSERT_NE(decoders, nullptr);
    ASSERT_NE(encoders, nullptr);
    EXPECT_EQ(decoders[GK_SKIPPED], kind_dec[GK_SKIPPED]);
    EXPECT_EQ(decoders[GK_SEQUENCE], kind_dec[GK_SEQUENCE]);
    EXPECT_EQ(encoders[GK_INTEGER], kind_enc[GK_INTEGER]);
    EXPECT_EQ(encoders[GK_SKIPPED], nullptr);
}

TEST_F(CodecSets, EncodeOnlyLeavesEveryDecoderUnfilledAndLinksNoDecoderTable) {
    use_options({flag::encodeonly, flag::xer, flag::exer, flag::oer, flag::json, flag::per});
    ctable_block* block = build(pdu_model({make_exer(GK_SEQUENCE, 0), make_time(true, 33, 7, 21)}));
    const ctable_init_data& init = block->init;
    for (const ctable_codec_set* set :
         {&init.xer, &init.exer_kinds, &init.exer_simple, &init.oer, &init.oer_time, &init.per_time, &init.json}) {
        ASSERT_GT(set->count, 0);
        for (uint16_t i = 0; i < set->count; ++i) {
            EXPECT_EQ(set->decoders[i], nullptr) << "code " << set->codes[i];
            if (set->codes[i] != 1000) {
                EXPECT_NE(set->encoders[i], nullptr) << "code " << set->codes[i];
            }
        }
    }
    VyrGlobal* world = init_world(block);
    const VyrInnerGlobal* inner = world->inner;
    const VyrLinkTables& t = inner->linkTables;
    for (void* decoder_table : {t.xerTables[1], t.exerTables[1], t.exerSimpleTables[1], t.oerTables[1], t.jsonTables[1],
                                inner->perTimeDecoders, inner->oerTimeDecoders})
        EXPECT_EQ(decoder_table, nullptr);
    for (void* encoder_table : {t.xerTables[0], t.exerTables[0], t.exerSimpleTables[0], t.oerTables[0], t.jsonTables[0],
                                inner->perTimeEncoders, inner->oerTimeEncoders})
        EXPECT_NE(encoder_table, nullptr);
    EXPECT_EQ(inner->xerDecode, nullptr);
    EXPECT_EQ(inner->oerDecode, nullptr);
    EXPECT_EQ(inner->jsonDecode, nullptr);
    EXPECT_EQ(inner->exerDecode, nullptr);
    EXPECT_NE(inner->xerEncode, nullptr);
}

TEST_F(CodecSets, DecodeOnlyLeavesEveryEncoderUnfilled) {
    use_options({flag::decodeonly, flag::json});
    ctable_block* block = build(pdu_model({make_type(GK_BOOLEAN, "B")}));
    ASSERT_EQ(block->init.json.count, 1);
    EXPECT_EQ(block->init.json.encoders[0], nullptr);
    EXPECT_EQ(block->init.json.decoders[0], kind_dec[GK_BOOLEAN]);
    VyrGlobal* world = init_world(block);
    EXPECT_EQ(world->inner->linkTables.jsonTables[0], nullptr);
    EXPECT_NE(world->inner->linkTables.jsonTables[1], nullptr);
}

TEST_F(CodecSets, LeanLinksNoRuleButTheCheckerComparatorObjectSetsAndLists) {
    use_options({flag::lean, flag::ber, flag::per, flag::xer, flag::oer});
    codegen_model* model = pdu_model({make_type(GK_SEQUENCE, "S")});
    ctable_block* block = new_block(model);
    ct.table_needs = TABLE_NEEDS_REAL | TABLE_NEEDS_CONSTRAINTS | TABLE_NEEDS_PATTERN | TABLE_NEEDS_COMPARATOR;
    uint16_t set_flags[1] = {4};
    ct.object_set_flags = set_flags;
    static const uintptr_t prefixes[2] = {0, 0};
    static const uint32_t settings[2] = {1, 0};
    block->init.prefix_values = prefixes;
    block->init.property_settings = settings;
    block->header.object_set_count = 1;
    ctable_collect_codecs(model);
    EXPECT_EQ(block->init.options & CTI_LEAN, CTI_LEAN);

    valueComparator = nullptr;
    VyrGlobal* world = init_world(block);
    const VyrInnerGlobal* inner = world->inner;
    EXPECT_EQ(inner->berEncode, nullptr);
    EXPECT_EQ(inner->perEncode, nullptr);
    EXPECT_EQ(inner->xerEncode, nullptr);
    EXPECT_EQ(inner->linkTables.xerTables[0], nullptr);
    EXPECT_EQ(inner->linkTables.oerTables[0], nullptr);
    EXPECT_EQ(inner->formatHook, nullptr); // no REAL link under -lean
    EXPECT_NE(inner->checker.check, nullptr);
    EXPECT_NE(inner->patternMatcher, nullptr);
    EXPECT_NE(valueComparator, nullptr);
    EXPECT_EQ(world->internalFlags & IF_OBJECT_SETS_LINKED, IF_OBJECT_SETS_LINKED);
    EXPECT_EQ(world->objectSetFlags, set_flags);
    EXPECT_EQ(inner->namePrefixes, prefixes);
    EXPECT_EQ(inner->timeSettings, settings);
}

TEST_F(CodecSets, WithoutTimeTypesTheTimeSetsAreEmptyAndNoTimeTableIsLinked) {
    use_options({flag::per, flag::oer});
    ctable_block* block = build(pdu_model({make_type(GK_SEQUENCE, "S"), make_type(GK_INTEGER, "I")}));
    EXPECT_EQ(block->init.per_time.count, 0);
    EXPECT_EQ(block->init.oer_time.count, 0);
    EXPECT_EQ(ct.model_table_flags & MODEL_TABLE_PER_TIME, 0u);
    VyrGlobal* world = init_world(block);
    EXPECT_EQ(world->inner->perTimeEncoders, nullptr);
    EXPECT_EQ(world->inner->perTimeDecoders, nullptr);
    EXPECT_EQ(world->inner->oerTimeEncoders, nullptr);
    EXPECT_EQ(world->inner->oerTimeDecoders, nullptr);
    EXPECT_NE(world->inner->linkTables.oerTables[0], nullptr);
}

TEST_F(CodecSets, TimeTypesFillThePerTimeSetEvenWithoutPerAndLinkTheirSubkinds) {
    use_options({flag::ber});
    ctable_block* block = build(pdu_model({make_time(true, 33, 7, 21)}));
    EXPECT_EQ(codes_of(block->init.per_time), (std::vector<int32_t>{7, 21, 33}));
    EXPECT_EQ(ct.model_table_flags & MODEL_TABLE_PER_TIME, MODEL_TABLE_PER_TIME);
    VyrGlobal* world = init_world(block);
    auto* encoders = static_cast<VyrCodecFn*>(world->inner->perTimeEncoders);
    ASSERT_NE(encoders, nullptr);
    EXPECT_EQ(encoders[21], time_enc[21]);
}

TEST_F(CodecSets, TheInitRoutineUsesTheOptionsOfItsOwnBuildNotTheCurrentOnes) {
    use_options({flag::per});
    ctable_block* a = build(pdu_model({make_type(GK_INTEGER, "A")}));
    use_options({flag::ber});
    ctable_block* b = build(pdu_model({make_type(GK_INTEGER, "B")}));

    VyrGlobal* world_a = init_world(a);
    EXPECT_NE(world_a->inner->perEncode, nullptr);
    EXPECT_EQ(world_a->inner->berEncode, nullptr);
    EXPECT_EQ(world_a->inner->ruleMaskPointer, reinterpret_cast<const uint8_t*>(&a->init.rules_mask));
    EXPECT_EQ(a->init.rules_mask, 0x0002);

    VyrGlobal* world_b = init_world(b);
    EXPECT_NE(world_b->inner->berEncode, nullptr);
    EXPECT_EQ(world_b->inner->perEncode, nullptr);
    EXPECT_EQ(b->init.rules_mask, 0x0001);
}

TEST_F(CodecSets, TheRulesMaskHasOneBitPerCapturedRule) {
    const std::vector<std::pair<uint32_t, uint16_t>> cases = {
        {CTI_BER, 0x0001},
        {CTI_PER | CTI_UPER, 0x0006},
        {CTI_DER | CTI_CER, 0x0088},
        {CTI_XER, 0x0010},
        {CTI_CXER | CTI_PDU_NAMES_DISTINCT, 0x0060},
        {CTI_PDU_NAMES_DISTINCT, 0x0000},
        {CTI_EXER, 0x0100},
        {CTI_EXER | CTI_EXER_STATE_BIT3, 0x0300},
        {CTI_EXER_STATE_BIT3, 0x0000},
        {CTI_OER | CTI_COER | CTI_JSON, 0x7000},
        {CTI_LEAN | CTI_ENCODE_ONLY, 0x0000},
    };
    for (const auto& [captured, mask] : cases) EXPECT_EQ(ctable_rules_mask(captured), mask) << std::hex << captured;
}

TEST_F(CodecSets, PduNamesThatRepeatClearTheDistinctNamesBit) {
    use_options({flag::xer});
    ctable_block* same = build(pdu_model({make_type(GK_INTEGER, "P"), make_type(GK_BOOLEAN, "P")}));
    EXPECT_EQ(same->init.rules_mask, 0x0010);
    ctable_block* distinct = build(pdu_model({make_type(GK_INTEGER, "P"), make_type(GK_BOOLEAN, "Q")}));
    EXPECT_EQ(distinct->init.rules_mask, 0x0050);
}

} // namespace

// Tests of the component-relation bookkeeping: frames, markers and keys; the lookup of the
// information object that a key selects (INTEGER and OBJECT IDENTIFIER keys, absolute and
// relative references, a DEFAULT key); row 43 for type numbers that name no PDU and for keys
// that no object of a set that is not extensible holds; open types left pending and decoded
// after the outer value through the stand-in codec; the release of the state of a call.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/nesting.h"
#include "runtime/core/relations.h"
#include "runtime/core/tests/stub_codec.h"
#include "runtime/core/tests/table_builder.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_lifecycle.h"

namespace {

// Values in the C layout of the fixture's types.
struct SeqValue {          // SEQUENCE { id INTEGER, value CLASS.&Type ({Set}{@id}) }
    int32_t id;
    int32_t pad;
    VyrOpenType value;
};
struct SeqOidValue {       // SEQUENCE { id OBJECT IDENTIFIER, value ... ({OidSet}{@id}) }
    VyrLengthPointer id;
    VyrOpenType value;
};
struct IntObject {         // an object of CLASS { &id INTEGER UNIQUE, &Type }
    uint8_t mask;
    int32_t id;
    uint16_t type;
};
struct OuterObject {       // an object of CLASS { &code INTEGER, &nested ID-CLASS } (embedded)
    uint8_t mask;
    int32_t code;
    IntObject nested;
};
struct OidObject {         // an object of CLASS { &id OBJECT IDENTIFIER UNIQUE, &Type }
    uint8_t mask;
    VyrLengthPointer id;
    uint16_t type;
};

// X.690 contents octets of the object identifiers {1 2 840 113549} and {2 5 4 3}.
unsigned char rsadsi[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D};
unsigned char common_name[] = {0x55, 0x04, 0x03};
unsigned char unknown_oid[] = {0x55, 0x04, 0x04};

// PDU numbers of the fixture: 1 INTEGER "Alpha", 2 the SEQUENCE "Pair", 3 an open type, 4 a
// number without type.
enum : int32_t { P_ALPHA = 1, P_PAIR = 2, P_OPEN = 3, P_NO_TYPE = 4, PDU_COUNT = 4 };
enum : uint16_t { SET_INT = 0, SET_OID = 1 };

struct Fixture {
    TableBuilder tb;
    control_table* table = nullptr;
    uint16_t t_int, t_oid, t_open, t_open_abs, t_open_oid, t_open_def, t_seq, t_seq_oid, t_seq_def, t_level;
    uint16_t t_class, t_class_outer, f_outer_code;
    uint16_t f_seq_id, f_oid_id, f_def_id, f_cls_id, f_cls_type, f_clso_id, f_clso_type;
    // Open types constrained to one type (with a leading bound entry first), by their number.
    std::vector<std::pair<int32_t, uint16_t>> typeConstrained;
    IntObject intObjects[2] = {{0, 1, P_ALPHA}, {0, 2, P_PAIR}};
    OidObject oidObjects[2] = {{0, {sizeof rsadsi, rsadsi}, P_ALPHA}, {0, {sizeof common_name, common_name}, P_PAIR}};
    ct_object_node intNodes[2]{};
    ct_object_node oidNodes[2]{};
    ct_object_set_entry sets[2]{};
    uint16_t setFlags[2] = {0, 4};   // the INTEGER set is not extensible, the OID set is
    int32_t defaultId = 2;

    static ct_type_entry open_type(uint16_t constraint) {
        ct_type_entry e = TableBuilder::entry(K_OPEN_TYPE, sizeof(VyrOpenType));
        e.type_flags |= TF_CONSTRAINT_RUN;
        e.constraint_index = constraint;
        return e;
    }
    static uintptr_t packed(uint32_t low, uint32_t high) { return low | (uintptr_t(high) << 16); }

    Fixture() {
        ct_type_entry integer = TableBuilder::entry(K_INTEGER, 4, "Alpha");
        integer.aux_word = 4;
        t_int = tb.add_type(integer);
        ct_type_entry oid = TableBuilder::entry(K_OID_ENCODED, sizeof(VyrLengthPointer));
        oid.aux_word = 4;
        oid.optional_count = offsetof(VyrLengthPointer, value);
        t_oid = tb.add_type(oid);
        uint16_t t_typefield = tb.add_type(TableBuilder::entry(K_TYPE_FIELD_SETTING, 2));

        // The classes and their fields.
        f_cls_id = tb.add_fields({TableBuilder::field(offsetof(IntObject, id), t_int),
                                  TableBuilder::field(offsetof(IntObject, type), t_typefield)});
        f_cls_type = uint16_t(f_cls_id + 1);
        f_clso_id = tb.add_fields({TableBuilder::field(offsetof(OidObject, id), t_oid),
                                   TableBuilder::field(offsetof(OidObject, type), t_typefield)});
        f_clso_type = uint16_t(f_clso_id + 1);
        ct_type_entry cls = TableBuilder::entry(K_CLASS, sizeof(IntObject), "ID-CLASS");
        cls.count = 2;
        cls.aux_word = 1;
        cls.first_index = f_cls_id;
        t_class = tb.add_type(cls);
        cls.c_size = sizeof(OidObject);
        cls.first_index = f_clso_id;
        uint16_t t_class_oid = tb.add_type(cls);

        // The sequences that hold a key and an open type; their fields come next in the
        // field table, so their indexes are known before the constraints are written.
        uint16_t next_field = uint16_t(f_clso_type + 1);
        f_seq_id = next_field;
        f_oid_id = uint16_t(next_field + 2);
        f_def_id = uint16_t(next_field + 4);

        uint16_t c = tb.add_constraints({
            {CL_LAST, CK_TABLE, 0, packed(f_cls_type, SET_INT)},               // 0
            {CL_LAST, CK_COMPONENT_RELATION, 0, packed(2, 0)},                 // 1: {@id}
            {CL_LAST, CK_REF_RELATIVE, 0, packed(f_seq_id, f_cls_id)},         // 2
            {CL_LAST, CK_COMPONENT_RELATION, 0, packed(4, 0)},                 // 3: {@.id}
            {CL_LAST, CK_REF_ABSOLUTE, 0, packed(f_seq_id, f_cls_id)},         // 4
            {CL_LAST, CK_TABLE, 0, packed(f_clso_type, SET_OID)},              // 5
            {CL_LAST, CK_COMPONENT_RELATION, 0, packed(7, 5)},                 // 6: {@id} in OidSet
            {CL_LAST, CK_REF_RELATIVE, 0, packed(f_oid_id, f_clso_id)},        // 7
            {CL_LAST, CK_COMPONENT_RELATION, 0, packed(9, 0)},                 // 8: {@id}, id DEFAULT 2
            {CL_LAST, CK_REF_RELATIVE, 0, packed(f_def_id, f_cls_id)},         // 9
        });
        t_open = tb.add_type(open_type(uint16_t(c + 1)));
        t_open_abs = tb.add_type(open_type(uint16_t(c + 3)));
        t_open_oid = tb.add_type(open_type(uint16_t(c + 6)));
        t_open_def = tb.add_type(open_type(uint16_t(c + 8)));
        for (int32_t n : {0, int32_t(P_ALPHA), int32_t(P_OPEN), int32_t(P_NO_TYPE), PDU_COUNT + 1}) {
            uint16_t run = tb.add_constraints({{CL_LEADING, CK_BOUNDS_LOWER_UPPER, 0, 0},
                                               {CL_LAST, CK_TYPE, 0, uintptr_t(n)}});
            typeConstrained.emplace_back(n, tb.add_type(open_type(run)));
        }

        uint16_t aux_default = tb.add_aux({reinterpret_cast<ct_aux_word>(&defaultId)});
        uint16_t first = tb.add_fields({TableBuilder::field(offsetof(SeqValue, id), t_int),
                                        TableBuilder::field(offsetof(SeqValue, value), t_open)});
        EXPECT_EQ(first, f_seq_id);
        tb.add_fields({TableBuilder::field(offsetof(SeqOidValue, id), t_oid),
                       TableBuilder::field(offsetof(SeqOidValue, value), t_open_oid)});
        tb.add_fields({TableBuilder::field(offsetof(SeqValue, id), t_int, 0, FF_OPTIONAL | FF_DEFAULT, aux_default),
                       TableBuilder::field(offsetof(SeqValue, value), t_open_def)});
        ct_type_entry seq = TableBuilder::entry(K_SEQUENCE, sizeof(SeqValue), "Pair");
        seq.count = 2;
        seq.first_index = f_seq_id;
        seq.type_flags |= TF_RELATION_SCOPE;
        t_seq = tb.add_type(seq);
        seq.c_size = sizeof(SeqOidValue);
        seq.first_index = f_oid_id;
        t_seq_oid = tb.add_type(seq);
        seq.c_size = sizeof(SeqValue);
        seq.first_index = f_def_id;
        seq.aux_word = 1;
        t_seq_def = tb.add_type(seq);
        ct_type_entry level = TableBuilder::entry(K_SEQUENCE, sizeof(SeqValue), "Level");
        level.type_flags |= TF_RELATION_SCOPE | TF_RELATION_LEVEL;
        t_level = tb.add_type(level);
        f_outer_code = tb.add_fields({TableBuilder::field(offsetof(OuterObject, code), t_int),
                                      TableBuilder::field(offsetof(OuterObject, nested), t_class)});
        ct_type_entry outer_class = TableBuilder::entry(K_CLASS, sizeof(OuterObject), "OUTER-CLASS");
        outer_class.count = 2;
        outer_class.aux_word = 1;
        outer_class.first_index = f_outer_code;
        t_class_outer = tb.add_type(outer_class);

        EXPECT_EQ(tb.add_pdu(t_int), P_ALPHA);
        EXPECT_EQ(tb.add_pdu(t_seq), P_PAIR);
        EXPECT_EQ(tb.add_pdu(t_open), P_OPEN);
        EXPECT_EQ(tb.add_pdu_without_type(), P_NO_TYPE);

        intNodes[0] = {&intNodes[1], &intObjects[0], nullptr, "one"};
        intNodes[1] = {nullptr, &intObjects[1], &intNodes[0], "two"};
        oidNodes[0] = {&oidNodes[1], &oidObjects[0], nullptr, "rsadsi"};
        oidNodes[1] = {nullptr, &oidObjects[1], &oidNodes[0], "commonName"};
        sets[SET_INT].objects = intNodes;
        sets[SET_INT].class_index = t_class;
        sets[SET_OID].objects = oidNodes;
        sets[SET_OID].class_index = t_class_oid;

        // The builder knows no object sets; the header gets them here.
        uint16_t flags = CT_NAMES_PRESENT | CT_ALWAYS_SET | CT_CONSTRAINTS;
        table = const_cast<control_table*>(tb.build(flags, StubCodec::init));
        table->object_set_table = sets;
        table->object_set_count = 2;
    }
    const ct_type_entry* type(uint16_t index) const { return &table->type_table[index]; }
};

// An open-type decoder that notes the context path it runs under (it reads all the octets).
const char* probe_seen = nullptr;
int32_t probe_decode(VyrGlobal* w, int32_t* pdu, unsigned char**, int32_t* length, void** decoded, uint32_t) {
    probe_seen = w->contextChain ? w->contextChain->name : nullptr;
    *length = 0;
    auto* v = static_cast<int32_t*>(world_alloc(w, sizeof(int32_t)));
    *v = *pdu;
    *decoded = v;
    return 0;
}

class Relations : public ::testing::Test {
protected:
    Fixture fx;
    VyrGlobal world{};

    void SetUp() override {
        StubCodec::reset();
        StubCodec::register_families(true);
        StubCodec::setFlags = fx.setFlags;
        ASSERT_EQ(vyrinit(&world, fx.table), 0);
        ASSERT_EQ(world.encodingRules, VYR_BER);
    }
    void TearDown() override {
        free_relation_state(&world);
        free_temp_values(&world, true);
        world.memoryManager->mm_free_all_blocks(&world);
        vyrterm(&world);
        StubCodec::setFlags = nullptr;
        StubCodec::unregister_families();
    }

    relation_frame* frame() { return static_cast<relation_frame*>(world.relationFrames); }
    // The frames of the call in the order of their first words.
    std::vector<intptr_t> frame_ids() {
        std::vector<intptr_t> ids;
        for (auto* f = static_cast<relation_frame*>(world.inner->firstRelationFrame); f; f = f->outer)
            ids.push_back(f->id);
        return ids;
    }
    // Resolves the open type of a value whose key is already recorded and returns its PDU.
    int32_t resolve_now(uint16_t open_type, void* block, uintptr_t offset) {
        relation_open_type* record = relation_resolve_open_type(&world, fx.type(open_type), block, offset);
        EXPECT_NE(record, nullptr);
        if (!record)
            return -1;
        int32_t pdu = relation_find_info_object(&world, record);
        relation_free_frame_items(&world, record);
        return pdu;
    }
};

TEST_F(Relations, FramesAreNumberedAndListedInnerBeforeOuter) {
    const ct_type_entry* scope = fx.type(fx.t_seq);
    relation_push_frame(&world, scope);            // A = 1
    relation_push_frame(&world, scope);            // B = 2, inside A
    relation_pop_frame(&world, scope);
    relation_push_frame(&world, scope);            // C = 3, inside A after B
    EXPECT_EQ(frame()->id, 3);
    relation_pop_frame(&world, scope);
    EXPECT_EQ(frame()->id, 1);
    relation_pop_frame(&world, scope);
    EXPECT_EQ(world.relationFrames, nullptr);
    // Each frame comes before the frame that encloses it.
    EXPECT_EQ(frame_ids(), (std::vector<intptr_t>{2, 3, 1}));
    // A frame without a type takes no number.
    relation_push_frame(&world, nullptr);
    EXPECT_EQ(frame()->id, 0);
    EXPECT_EQ(world.inner->relations.relationFrameCounter, 3);
}

TEST_F(Relations, KeysAreFoundOnlyUnderTheMarkerOfTheirLevel) {
    const ct_type_entry* scope = fx.type(fx.t_seq);
    const ct_type_entry* level = fx.type(fx.t_level);
    SeqValue outer{7, 0, {}};
    SeqValue inner{8, 0, {}};
    relation_push_frame(&world, scope);
    relation_save_key(&world, fx.f_seq_id, fx.type(fx.t_int), &outer, offsetof(SeqValue, id));
    relation_push_frame(&world, level);            // a marked level inside the frame: marker 2
    EXPECT_EQ(world.inner->relations.relationMarker, 2);
    ASSERT_NE(frame()->markers, nullptr);
    EXPECT_EQ(frame()->markers->id, 2);
    relation_save_key(&world, fx.f_seq_id, fx.type(fx.t_int), &inner, offsetof(SeqValue, id));

    relation_key* at_level = relation_find_key(&world, 2, fx.f_seq_id, true);
    ASSERT_NE(at_level, nullptr);
    EXPECT_EQ(at_level->value, &inner);
    EXPECT_EQ(at_level->offset, offsetof(SeqValue, id));
    relation_key* at_scope = relation_find_key(&world, 1, fx.f_seq_id, true);
    ASSERT_NE(at_scope, nullptr);
    EXPECT_EQ(at_scope->value, &outer);
    EXPECT_EQ(relation_find_key(&world, 3, fx.f_seq_id, false), nullptr);
    EXPECT_EQ(relation_find_key(&world, 1, fx.f_oid_id, false), nullptr);

    relation_pop_frame(&world, level);
    EXPECT_EQ(world.inner->relations.relationMarker, 0);
    EXPECT_EQ(frame()->markers, nullptr);

    // From an inner frame, the outer frame's key is found only when the search may go out.
    relation_push_frame(&world, scope);
    EXPECT_EQ(relation_find_key(&world, 1, fx.f_seq_id, true), nullptr);
    EXPECT_EQ(relation_find_key(&world, 1, fx.f_seq_id, false), at_scope);
}

TEST_F(Relations, PointerHeldKeysKeepThePointerAndValuesInBlocksAreMarked) {
    ct_type_entry held = *fx.type(fx.t_int);
    held.type_flags |= TF_POINTER;
    int32_t number = 5;
    int32_t* slot[2] = {nullptr, &number};
    relation_push_frame(&world, fx.type(fx.t_seq));
    relation_save_key(&world, fx.f_seq_id, &held, slot, sizeof(int32_t*));
    EXPECT_EQ(frame()->keys->value, &number);
    EXPECT_EQ(frame()->keys->offset, 0u);
    EXPECT_EQ(world.inner->containedValueBits & CV_KEYS_IN_BLOCKS, 0u);
    SeqValue value{1, 0, {}};
    relation_save_key(&world, fx.f_seq_id, fx.type(fx.t_int), &value, 0);
    EXPECT_NE(world.inner->containedValueBits & CV_KEYS_IN_BLOCKS, 0u);
    // Without a frame nothing is recorded.
    free_relation_state(&world);
    relation_save_key(&world, fx.f_seq_id, fx.type(fx.t_int), &value, 0);
    EXPECT_EQ(world.relationFrames, nullptr);
}

TEST_F(Relations, AnIntegerKeySelectsItsObject) {
    struct Case {
        int32_t id;
        bool absolute;
        int32_t pdu;
    };
    for (const Case& c : {Case{1, false, P_ALPHA}, Case{2, false, P_PAIR}, Case{1, true, P_ALPHA},
                          Case{2, true, P_PAIR}}) {
        SCOPED_TRACE(c.id);
        SeqValue value{c.id, 0, {}};
        relation_push_frame(&world, fx.type(fx.t_seq));
        relation_save_key(&world, fx.f_seq_id, fx.type(fx.t_int), &value, offsetof(SeqValue, id));
        EXPECT_EQ(resolve_now(c.absolute ? fx.t_open_abs : fx.t_open, &value, offsetof(SeqValue, value)), c.pdu);
        relation_pop_frame(&world, fx.type(fx.t_seq));
        free_relation_state(&world);
    }
}

TEST_F(Relations, AnObjectIdentifierKeySelectsItsObject) {
    struct Case {
        unsigned char* octets;
        uint32_t length;
        int32_t pdu;
    };
    for (const Case& c : {Case{rsadsi, sizeof rsadsi, P_ALPHA}, Case{common_name, sizeof common_name, P_PAIR},
                          Case{unknown_oid, sizeof unknown_oid, 0}}) {
        SCOPED_TRACE(c.pdu);
        SeqOidValue value{{c.length, c.octets}, {}};
        relation_push_frame(&world, fx.type(fx.t_seq_oid));
        relation_save_key(&world, fx.f_oid_id, fx.type(fx.t_oid), &value, offsetof(SeqOidValue, id));
        // The OID set is extensible: a key it does not hold gives 0, not an error.
        EXPECT_EQ(resolve_now(fx.t_open_oid, &value, offsetof(SeqOidValue, value)), c.pdu);
        free_relation_state(&world);
    }
}

TEST_F(Relations, AnAbsentDefaultKeyUsesTheDefaultValue) {
    SeqValue value{0, 0, {}};
    relation_push_frame(&world, fx.type(fx.t_seq_def));
    EXPECT_EQ(resolve_now(fx.t_open_def, &value, offsetof(SeqValue, value)), P_PAIR);
}

TEST_F(Relations, AKeyThatNoObjectOfAClosedSetHoldsRaisesRow43) {
    SeqValue value{9, 0, {}};
    relation_push_frame(&world, fx.type(fx.t_seq));
    relation_save_key(&world, fx.f_seq_id, fx.type(fx.t_int), &value, offsetof(SeqValue, id));
    relation_open_type* record =
        relation_resolve_open_type(&world, fx.type(fx.t_open), &value, offsetof(SeqValue, value));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(raised_code([&] { relation_find_info_object(&world, record); }), 44);
    EXPECT_NE(std::string(world.message).find("0003S: PDU number not in range for an open type: 0"), std::string::npos)
        << world.message;
    // Before the object sets are linked, the same key just finds no type.
    world.internalFlags &= ~IF_OBJECT_SETS_LINKED;
    EXPECT_EQ(relation_find_info_object(&world, record), 0);
    relation_free_frame_items(&world, record);
}

TEST_F(Relations, TypeConstraintsCheckTheirNumber) {
    // Numbers that name no PDU raise row 43 with the number; an open type's PDU gives 0.
    for (const auto& [n, open_type] : fx.typeConstrained) {
        SCOPED_TRACE(n);
        world.message[0] = '\0';
        int32_t pdu = -1;
        int32_t code = raised_code([&] { pdu = resolve_now(open_type, nullptr, 0); });
        if (n == P_ALPHA) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(pdu, P_ALPHA);
        } else if (n == P_OPEN) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(pdu, 0);
        } else {
            EXPECT_EQ(code, 44);
            std::string expected = "0003S: PDU number not in range for an open type: " + std::to_string(n);
            EXPECT_NE(std::string(world.message).find(expected), std::string::npos) << world.message;
        }
    }
}

TEST_F(Relations, TypesWithoutARelationConstraintAreNotResolved) {
    EXPECT_EQ(relation_resolve_open_type(&world, fx.type(fx.t_int), nullptr, 0), nullptr);
    ct_type_entry unchecked = *fx.type(fx.t_open);
    unchecked.type_flags &= ~TF_CONSTRAINT_RUN;
    EXPECT_EQ(relation_resolve_open_type(&world, &unchecked, nullptr, 0), nullptr);
}

// The open type comes before its key: it waits, and is decoded once the outer value is done,
// through the BER family's open-type decoder or a nested decode of the world's rules.
class PendingOpenTypes : public Relations, public ::testing::WithParamInterface<bool> {};

TEST_P(PendingOpenTypes, AreDecodedAfterTheOuterValue) {
    bool open_type_decoder = GetParam();
    StubCodec::register_families(open_type_decoder);
    link_ber(&world);
    unsigned char* octets = static_cast<unsigned char*>(world_alloc(&world, 3));
    octets[0] = 2;
    octets[1] = 0x01;
    octets[2] = 0x2C;                              // INTEGER 300 in the stand-in encoding
    SeqValue value{0, 0, {0, {3, octets}, nullptr}};
    relation_push_frame(&world, fx.type(fx.t_seq));
    EXPECT_EQ(relation_resolve_open_type(&world, fx.type(fx.t_open), &value, offsetof(SeqValue, value)), nullptr);
    ASSERT_NE(frame()->pending, nullptr);
    EXPECT_EQ(frame()->pending->references->value, nullptr);
    value.id = 1;
    relation_save_key(&world, fx.f_seq_id, fx.type(fx.t_int), &value, offsetof(SeqValue, id));
    relation_pop_frame(&world, fx.type(fx.t_seq));
    EXPECT_EQ(value.value.pduNum, 0);

    decode_pending_open_types(&world);
    EXPECT_EQ(StubCodec::openTypeDecodes, open_type_decoder ? 1 : 0);
    EXPECT_EQ(StubCodec::decodes, open_type_decoder ? 0 : 1);
    EXPECT_EQ(StubCodec::lastPdu, P_ALPHA);
    EXPECT_EQ(StubCodec::lastInput, (std::vector<unsigned char>{2, 0x01, 0x2C}));
    EXPECT_EQ(value.value.pduNum, P_ALPHA);
    ASSERT_NE(value.value.decoded, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(value.value.decoded), 300);
    // The encoding was handed to the call's temporary values and left the value.
    EXPECT_EQ(value.value.encoded.length, 0);
    EXPECT_EQ(value.value.encoded.value, nullptr);
    ASSERT_NE(world.temporaryValues, nullptr);
    EXPECT_EQ(world.temporaryValues->value, octets);
    EXPECT_EQ(world.temporaryValues->pduNumber, 0);
    // A second walk does nothing: the record was done.
    decode_pending_open_types(&world);
    EXPECT_EQ(StubCodec::openTypeDecodes + StubCodec::decodes, 1);
    world_free(&world, value.value.decoded);
}

INSTANTIATE_TEST_SUITE_P(DecoderSlot, PendingOpenTypes, ::testing::Bool());

TEST_F(Relations, APendingTypeConstraintKeepsThePathOfTheOuterValue) {
    error_context_node outer{};
    outer.name = "body";
    outer.kind = CTX_BOTTOM;
    error_context_node inner{};
    inner.outer = &outer;
    inner.name = "value";
    world.contextChain = &inner;
    world.operationFlags |= DONT_FREE_ENCODED;
    const ct_type_entry* alpha_type = nullptr;
    for (const auto& [n, open_type] : fx.typeConstrained)
        if (n == P_ALPHA)
            alpha_type = fx.type(open_type);
    ASSERT_NE(alpha_type, nullptr);
    unsigned char octets[] = {1, 0x2A};
    VyrOpenType value{0, {2, octets}, nullptr};
    EXPECT_EQ(relation_resolve_open_type(&world, alpha_type, &value, 0), nullptr);
    relation_open_type* record = frame()->pending;
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->savedContext, nullptr);
    EXPECT_STREQ(record->savedContext->name, "value");
    ASSERT_NE(record->savedContext->outer, nullptr);
    EXPECT_STREQ(record->savedContext->outer->name, "body");
    EXPECT_EQ(record->savedContext->outer->outer, nullptr);
    EXPECT_NE(record->savedContext, &inner);

    // The decode after the outer value runs with the saved path, and the chain is put back.
    world.contextChain = nullptr;
    VyrOpenTypeDecoder kept = vyr_ber_open_type_decoder;
    vyr_ber_open_type_decoder = probe_decode;
    decode_pending_open_types(&world);
    vyr_ber_open_type_decoder = kept;
    EXPECT_STREQ(probe_seen, "value");
    EXPECT_EQ(world.contextChain, nullptr);
    EXPECT_EQ(value.pduNum, P_ALPHA);
    // With DONT_FREE_ENCODED the encoding stays in the value.
    EXPECT_EQ(value.encoded.length, 2);
    EXPECT_EQ(world.temporaryValues, nullptr);
    world_free(&world, value.decoded);

    // The end of the call frees the saved copies and clears the state.
    free_relation_state(&world);
    EXPECT_EQ(record->savedContext, nullptr);
    EXPECT_EQ(world.relationFrames, nullptr);
    EXPECT_EQ(world.inner->firstRelationFrame, nullptr);
    EXPECT_EQ(world.inner->relations.relationFrameCounter, 0);
    EXPECT_EQ(world.inner->relations.relationMarker, 0);
}

TEST_F(Relations, AnOpenTypeWithoutItsValueOrFrameIsNotKept) {
    // No frame: the unresolved record is dropped.
    EXPECT_EQ(relation_resolve_open_type(&world, fx.type(fx.t_open), nullptr, 0), nullptr);
    EXPECT_EQ(world.inner->firstRelationFrame, nullptr);
    relation_push_frame(&world, fx.type(fx.t_seq));
    EXPECT_EQ(relation_resolve_open_type(&world, fx.type(fx.t_open), nullptr, 0), nullptr);
    EXPECT_EQ(frame()->pending, nullptr);
}

TEST_F(Relations, TheCheckerReleasesTheRelationState) {
    EXPECT_EQ(world.inner->checker.releaseRelations, &free_relation_state);
}

TEST_F(Relations, DefaultValueAddressesFollowPointerHeldTypes) {
    const ct_field_entry& def = fx.table->field_table[fx.f_def_id];
    EXPECT_EQ(ctl_value_address(&world, &def), &fx.defaultId);
    EXPECT_EQ(ctl_value_address(&world, &fx.table->field_table[fx.f_seq_id]), nullptr);
}

// relation_decode_pending on an open-type value of its own: the default layout and a packed
// one (a 16-bit number at 0, the {length, pointer} pair at 8, the decoded pointer at 24); what
// happens to the encoding by the call's flags.
TEST_F(Relations, APendingDecodeStoresTheNumberAndTheValueInEitherLayout) {
    struct Packed {
        uint16_t number;
        uint8_t pad[6];
        VyrBuf encoded;
        void* decoded;
    };
    ct_type_entry packed = *fx.type(fx.t_open);
    packed.count = 2 | (offsetof(Packed, encoded) << 8) | (offsetof(Packed, decoded) << 16);
    struct Case {
        const char* what;
        bool packedLayout;
        uint32_t flags;
        bool registered;
        bool cleared;
    };
    const Case cases[] = {
        {"default layout", false, 0, true, true},
        {"packed layout", true, 0, true, true},
        {"caller's buffer", false, BUFFER_PROVIDED, false, true},
        {"encodings kept", false, DONT_FREE_ENCODED, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.operationFlags = c.flags;
        auto* octets = static_cast<unsigned char*>(world_alloc(&world, 2));
        octets[0] = 1;
        octets[1] = 0x63;
        Packed p{};
        VyrOpenType v{};
        unsigned char* value;
        if (c.packedLayout) {
            p.encoded = VyrBuf{2, octets};
            value = reinterpret_cast<unsigned char*>(&p);
        } else {
            v.encoded = VyrBuf{2, octets};
            value = reinterpret_cast<unsigned char*>(&v);
        }
        EXPECT_EQ(relation_decode_pending(&world, value, P_ALPHA, c.packedLayout ? &packed : fx.type(fx.t_open),
                                          VYR_BER, false),
                  0);
        void* decoded = c.packedLayout ? p.decoded : v.decoded;
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(decoded), 0x63);
        EXPECT_EQ(c.packedLayout ? int32_t(p.number) : v.pduNum, P_ALPHA);
        const VyrBuf& encoded = c.packedLayout ? p.encoded : v.encoded;
        EXPECT_EQ(encoded.length, c.cleared ? 0 : 2);
        EXPECT_EQ(encoded.value, c.cleared ? nullptr : octets);
        EXPECT_EQ(world.temporaryValues != nullptr, c.registered);
        free_temp_values(&world, true);
        if (!c.registered)
            world_free(&world, octets);
        world_free(&world, decoded);
    }
    // Nothing to decode: no length, or no octets.
    VyrOpenType empty{0, {0, nullptr}, nullptr};
    EXPECT_EQ(relation_decode_pending(&world, reinterpret_cast<unsigned char*>(&empty), P_ALPHA, fx.type(fx.t_open),
                                      VYR_BER, false),
              0);
    EXPECT_EQ(empty.decoded, nullptr);
    EXPECT_EQ(StubCodec::openTypeDecodes, 4);
}

// Another rule than the world's goes through a nested decode; its failure ends the call.
TEST_F(Relations, APendingDecodeUnderOtherRulesIsANestedDecode) {
    unsigned char octets[] = {3, 0x01};           // the count says 3, one octet follows
    VyrOpenType value{0, {2, octets}, nullptr};
    world.operationFlags = DONT_FREE_ENCODED;
    EXPECT_EQ(raised_code([&] {
                  relation_decode_pending(&world, reinterpret_cast<unsigned char*>(&value), P_ALPHA,
                                          fx.type(fx.t_open), VYR_OER, false);
              }),
              4);
    EXPECT_EQ(StubCodec::decodes, 1);
    EXPECT_EQ(StubCodec::lastRules, VYR_OER);
    EXPECT_EQ(world.encodingRules, VYR_BER);
    EXPECT_EQ(world.inner->nestedCall, 0);
    EXPECT_EQ(world.inner->containedValueBits & CV_DEFER_STATE_10000, 0u);
}

// An open-type decoder that reads no octet at all (a value without bits).
int32_t reads_nothing(VyrGlobal* w, int32_t* pdu, unsigned char**, int32_t*, void** decoded, uint32_t) {
    auto* v = static_cast<int32_t*>(world_alloc(w, sizeof(int32_t)));
    *v = *pdu;
    *decoded = v;
    return 0;
}

// Contents that the pending decode leaves partly unread are refused as the codec refuses them
// when it decodes the open type at once: PER raises row 106 for a whole octet or more left over
// unless decoding is relaxed, but lets the single octet 00 of a value without bits stay unread;
// BER holds one element in an open type and raises row 127 for octets after it, relaxed or not.
// The stub reads a count octet n and n octets.
TEST_F(Relations, APendingDecodeRefusesContentsItsValueLeavesUnread) {
    struct Case {
        const char* what;
        int32_t rules;
        std::vector<unsigned char> octets;
        VyrOpenTypeDecoder decoder;
        bool relaxed;
        int32_t code;
        int32_t row;
    };
    const VyrOpenTypeDecoder stub = StubCodec::openTypeDecoder;
    const Case cases[] = {
        {"BER, all read", VYR_BER, {1, 0x63}, stub, false, 0, 0},
        {"BER, an octet after the element", VYR_BER, {1, 0x63, 0x00}, stub, false, 5, 127},
        {"BER relaxed, an octet after the element", VYR_BER, {1, 0x63, 0x00}, stub, true, 5, 127},
        {"PER, all read", VYR_PER_ALIGNED, {1, 0x63}, stub, false, 0, 0},
        {"PER, an octet left over", VYR_PER_ALIGNED, {1, 0x63, 0x00}, stub, false, 5, 106},
        {"PER unaligned, two octets left over", VYR_PER_UNALIGNED, {0, 0x00, 0x00}, stub, false, 5, 106},
        {"PER relaxed, an octet left over", VYR_PER_ALIGNED, {1, 0x63, 0x00}, stub, true, 0, 0},
        {"PER, the single octet of a value without bits", VYR_PER_ALIGNED, {0x00}, reads_nothing, false, 0, 0},
        {"PER, two octets and no bit read", VYR_PER_UNALIGNED, {0x00, 0x00}, reads_nothing, false, 5, 106},
    };
    VyrOpenTypeDecoder kept_ber = vyr_ber_open_type_decoder;
    VyrOpenTypeDecoder kept_per = vyr_per_open_type_decoder;
    world.operationFlags = DONT_FREE_ENCODED;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vyr_ber_open_type_decoder = vyr_per_open_type_decoder = c.decoder;
        world.encodingRules = c.rules;
        world.internalFlags = c.relaxed ? (world.internalFlags | IF_RELAXED) : (world.internalFlags & ~IF_RELAXED);
        world.inner->lastMessageNumber = 0;
        std::vector<unsigned char> octets = c.octets;
        VyrOpenType value{0, {int32_t(octets.size()), octets.data()}, nullptr};
        int32_t code = raised_code([&] {
            EXPECT_EQ(relation_decode_pending(&world, reinterpret_cast<unsigned char*>(&value), P_ALPHA,
                                              fx.type(fx.t_open), c.rules, false),
                      0);
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(world.inner->lastMessageNumber, c.row);
        // Refused or not, the open type holds its number and decoded value, so that a failed
        // call frees them with the rest of its value.
        EXPECT_EQ(value.pduNum, P_ALPHA);
        EXPECT_NE(value.decoded, nullptr);
        world_free(&world, value.decoded);
    }
    vyr_ber_open_type_decoder = kept_ber;
    vyr_per_open_type_decoder = kept_per;
    world.encodingRules = VYR_BER;
    world.internalFlags &= ~IF_RELAXED;
}

// The type field of an embedded object is found through the embedding object.
TEST_F(Relations, ATypeFieldIsFoundInEmbeddedObjects) {
    OuterObject object{0, 5, {0, 1, P_PAIR}};
    const ct_field_entry* type_field = &fx.table->field_table[fx.f_cls_type];
    auto* nested = reinterpret_cast<unsigned char*>(&object.nested);
    auto* outer = reinterpret_cast<unsigned char*>(&object);
    EXPECT_EQ(relation_object_type(&world, type_field, fx.type(fx.t_class), nested), P_PAIR);
    EXPECT_EQ(relation_object_type(&world, type_field, fx.type(fx.t_class_outer), outer), P_PAIR);
    // A field that neither the class nor its embedded objects have.
    const ct_field_entry* other = &fx.table->field_table[fx.f_clso_type];
    EXPECT_EQ(relation_object_type(&world, other, fx.type(fx.t_class_outer), outer), 0);
}

} // namespace

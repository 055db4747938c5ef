// The constraint check of a PER world walks a value by what the world's fact records say of each
// type: components whose walk finds nothing are passed over, an INTEGER with a single range and
// an ENUMERATED are tested in place, a SET, SEQUENCE or CHOICE without constraints of its own is
// walked in a frame that only names it. Whatever the shortcut, a value must end as the full walk
// ends it: each row runs in a world with its records and in one whose records were released
// (whose walk takes every value the full way), and both must give the code, the message of a
// checked encode and the path of the failing component written out here, at the bounds of
// each range, at depth, in list elements, through a CHOICE and under an included type.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "integration/per/per_fixture.h"
#include "runtime/core/table_access.h"
#include "runtime/core/type_facts.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr int32_t U = VYR_PER_UNALIGNED;

const char* const WALK_MODULE =
    "Walk DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Level ::= INTEGER (1..8)\n"
    "Mode ::= ENUMERATED { off, low, high }\n"
    "Loose ::= ENUMERATED { off, low, ..., high }\n"
    "Inner ::= SEQUENCE { level Level, mode Mode, note BOOLEAN, opt INTEGER (0..3) OPTIONAL, free INTEGER }\n"
    "Pick ::= CHOICE { inner Inner, count INTEGER (10..20), flag BOOLEAN, loose Loose }\n"
    "Quiet ::= SEQUENCE { a BOOLEAN, b INTEGER, c NULL, d Loose }\n"
    "Wider ::= INTEGER (INCLUDES Level | 20..30)\n"
    "Pair ::= SEQUENCE { x INTEGER (0..7), y INTEGER (0..7) } (WITH COMPONENTS { ..., x (0..3) })\n"
    "Outer ::= SEQUENCE {\n"
    "  id INTEGER (0..255),\n"
    "  quiet Quiet,\n"
    "  pick Pick,\n"
    "  list SEQUENCE (SIZE (1..4)) OF Inner,\n"
    "  tail Mode,\n"
    "  last INTEGER (-5..5),\n"
    "  wider Wider,\n"
    "  pair Pair,\n"
    "  flags BIT STRING (SIZE (3..5)),\n"
    "  blob OCTET STRING (SIZE (2)),\n"
    "  tags SEQUENCE OF Level\n"
    "}\n"
    "END\n";

// The parts of an Outer value; each row changes one of them.
struct outer_parts {
    const char* id = "7";
    const char* quiet = "{ a TRUE, b -1, c NULL, d high }";
    const char* pick = "inner : { level 1, mode low, note FALSE, free 100 }";
    const char* list = "{ { level 8, mode off, note TRUE, opt 3, free 0 } }";
    const char* tail = "high";
    const char* last = "-5";
    const char* wider = "25";
    const char* pair = "{ x 3, y 7 }";
    const char* flags = "'101'B";
    const char* blob = "'0102'H";
    const char* tags = "{ 1, 8 }";
    std::string text() const {
        return std::string("{ id ") + id + ", quiet " + quiet + ", pick " + pick + ", list " + list + ", tail " +
               tail + ", last " + last + ", wider " + wider + ", pair " + pair + ", flags " + flags + ", blob " +
               blob + ", tags " + tags + " }";
    }
};

// Two worlds over a module: one with its fact records, one without.
template <const char* const& Module>
struct walk_worlds_of {
    per_world facts{Module};
    per_world full{Module};
    walk_worlds_of() { type_facts_release(full.world()); }
};
using walk_worlds = walk_worlds_of<WALK_MODULE>;

// What a value gave: the code and message of a checked UNALIGNED encode, and the code and path
// of VyrCheckConstraints asked for paths.
struct walk_outcome {
    int32_t encode_code;
    std::string message;
    int32_t check_code;
    std::string path;
};

// The outcome of the value of `type` that `notation` gives (then `poke` changes) in `w`.
walk_outcome outcome_of(per_world& w, const char* type, const std::string& notation,
                        const std::function<void(void*)>& poke, uint32_t flags) {
    walk_outcome out{};
    void* value = w.load(type, notation.c_str());
    if (!value)
        return out;
    if (poke)
        poke(value);
    per_result r = w.encode_value(w.pdu_of(type), value, U, flags);
    out.encode_code = r.rc;
    out.message = r.rc == 0 ? "" : r.message;
    VyrGlobal* world = w.world();
    world->encodingFlags = flags;
    world->decodingFlags = flags;
    world->extendedFlags |= XF_CHECK_PATHS;
    out.check_code = VyrCheckConstraints(world, w.pdu_of(type), value);
    out.path = out.check_code == 0 ? "" : world->message;
    world->extendedFlags &= ~XF_CHECK_PATHS;
    w.release(type, value);
    return out;
}

struct walk_row {
    const char* label;
    outer_parts parts;
    int32_t check;          // the code of the check: 0 passes (the encode then gives 0, else 17)
    const char* message;    // of the encode
    const char* path;       // of the check: PDU number, then component, alternative and element numbers
};

outer_parts with_id(const char* id) { outer_parts p; p.id = id; return p; }
outer_parts with_last(const char* last) { outer_parts p; p.last = last; return p; }
outer_parts with_pick(const char* pick) { outer_parts p; p.pick = pick; return p; }
outer_parts with_list(const char* list) { outer_parts p; p.list = list; return p; }
outer_parts with_wider(const char* wider) { outer_parts p; p.wider = wider; return p; }
outer_parts with_pair(const char* pair) { outer_parts p; p.pair = pair; return p; }
outer_parts with_flags(const char* flags) { outer_parts p; p.flags = flags; return p; }
outer_parts with_blob(const char* blob) { outer_parts p; p.blob = blob; return p; }
outer_parts with_tags(const char* tags) { outer_parts p; p.tags = tags; return p; }

// The check's codes: a value outside an unsigned range (id, whose range begins at 0, is held
// unsigned) or a signed one, a size, an element count, an enumeration.
constexpr int32_t UNSIGNED_RANGE = 76;
constexpr int32_t SIGNED_RANGE = 77;
constexpr int32_t SIZE = 74;
constexpr int32_t ELEMENT_COUNT = 73;

#define OF_OUTER "of PDU #1 'Outer'.\n"
#define RANGE_MESSAGE "E0062S: Value range constraint violated, value = "

// Outer is PDU 1 (the only type no other refers to); a path ends with the number of the
// failing value's own level (0 for a simple value).
const walk_row WALK_ROWS[] = {
    {"every part inside", outer_parts{}, 0, "", ""},
    {"id at its upper bound", with_id("255"), 0, "", ""},
    {"id at its lower bound", with_id("0"), 0, "", ""},
    {"id just above", with_id("256"), UNSIGNED_RANGE,
     RANGE_MESSAGE "256; check field 'id' (type: INTEGER) " OF_OUTER, "1.1.0"},
    {"last at its lower bound", with_last("-5"), 0, "", ""},
    {"last at its upper bound", with_last("5"), 0, "", ""},
    {"last just below", with_last("-6"), SIGNED_RANGE,
     RANGE_MESSAGE "-6; check field 'last' (type: INTEGER) " OF_OUTER, "1.6.0"},
    {"last just above", with_last("6"), SIGNED_RANGE,
     RANGE_MESSAGE "6; check field 'last' (type: INTEGER) " OF_OUTER, "1.6.0"},
    {"level inside a CHOICE just below", with_pick("inner : { level 0, mode low, note FALSE, free 100 }"),
     UNSIGNED_RANGE,
     RANGE_MESSAGE "0; check field 'level' (type: INTEGER) of field 'inner' (type: SEQUENCE) of field 'pick' "
                   "(type: CHOICE) " OF_OUTER,
     "1.3.1.1.0"},
    {"level inside a CHOICE just above", with_pick("inner : { level 9, mode low, note FALSE, free 100 }"),
     UNSIGNED_RANGE,
     RANGE_MESSAGE "9; check field 'level' (type: INTEGER) of field 'inner' (type: SEQUENCE) of field 'pick' "
                   "(type: CHOICE) " OF_OUTER,
     "1.3.1.1.0"},
    {"level inside a CHOICE at its bounds", with_pick("inner : { level 8, mode high, note TRUE, opt 0, free -1 }"),
     0, "", ""},
    {"optional component present and outside",
     with_pick("inner : { level 2, mode low, note FALSE, opt 4, free 100 }"), UNSIGNED_RANGE,
     RANGE_MESSAGE "4; check field 'opt' (type: INTEGER) of field 'inner' (type: SEQUENCE) of field 'pick' "
                   "(type: CHOICE) " OF_OUTER,
     "1.3.1.4.0"},
    {"alternative at its lower bound", with_pick("count : 10"), 0, "", ""},
    {"alternative at its upper bound", with_pick("count : 20"), 0, "", ""},
    {"alternative just below", with_pick("count : 9"), UNSIGNED_RANGE,
     RANGE_MESSAGE "9; check field 'count' (type: INTEGER) of field 'pick' (type: CHOICE) " OF_OUTER, "1.3.2.0"},
    {"alternative just above", with_pick("count : 21"), UNSIGNED_RANGE,
     RANGE_MESSAGE "21; check field 'count' (type: INTEGER) of field 'pick' (type: CHOICE) " OF_OUTER, "1.3.2.0"},
    {"alternative without checks", with_pick("flag : TRUE"), 0, "", ""},
    {"second element outside",
     with_list("{ { level 8, mode off, note TRUE, free 0 }, { level 9, mode off, note TRUE, free 0 } }"),
     UNSIGNED_RANGE,
     RANGE_MESSAGE "9; check field 'level' (type: INTEGER) of element #2 (type: Inner) of field 'list' "
                   "(type: SEQUENCE OF) " OF_OUTER,
     "1.4.2.1.0"},
    {"elements at the upper count",
     with_list("{ { level 1, mode off, note TRUE, free 0 }, { level 2, mode off, note TRUE, free 0 }, "
               "{ level 3, mode off, note TRUE, free 0 }, { level 4, mode off, note TRUE, free 0 } }"),
     0, "", ""},
    {"no elements", with_list("{}"), ELEMENT_COUNT,
     "E0077S: Size constraint violated, number of SET OF/SEQUENCE OF components = 0; check field 'list' "
     "(type: SEQUENCE OF) " OF_OUTER,
     "1.4.0"},
    {"included type's values", with_wider("8"), 0, "", ""},
    {"between the included type and the range", with_wider("9"), UNSIGNED_RANGE,
     RANGE_MESSAGE "9; check field 'wider' (type: INTEGER) " OF_OUTER, "1.7.0"},
    // The inner subtype is checked after the structure's components; its level is numbered with
    // what the walk of the components left (the last one's value).
    {"inner subtype of a structure", with_pair("{ x 4, y 7 }"), UNSIGNED_RANGE,
     RANGE_MESSAGE "4; check field 'x' (type: INTEGER) of field 'pair' (type: SEQUENCE) " OF_OUTER, "1.8.1.7"},
    {"bits at their lower size", with_flags("'101'B"), 0, "", ""},
    {"bits at their upper size", with_flags("'10101'B"), 0, "", ""},
    // (The values hold no more than the upper size: longer ones are not read.)
    {"bits one short", with_flags("'10'B"), SIZE,
     "E0063S: Size constraint violated, length of value = 2; check field 'flags' (type: BIT STRING) " OF_OUTER,
     "1.9.0"},
    {"no bits", with_flags("''B"), SIZE,
     "E0063S: Size constraint violated, length of value = 0; check field 'flags' (type: BIT STRING) " OF_OUTER,
     "1.9.0"},
    {"octets one short", with_blob("'01'H"), SIZE,
     "E0063S: Size constraint violated, length of value = 1; check field 'blob' (type: OCTET STRING) " OF_OUTER,
     "1.10.0"},
    {"no tags", with_tags("{}"), 0, "", ""},
    {"third tag outside", with_tags("{ 1, 2, 9, 3 }"), UNSIGNED_RANGE,
     RANGE_MESSAGE "9; check element #3 (type: Level) of field 'tags' (type: SEQUENCE OF) " OF_OUTER, "1.11.3.0"},
    {"first tag outside", with_tags("{ 0 }"), UNSIGNED_RANGE,
     RANGE_MESSAGE "0; check element #1 (type: Level) of field 'tags' (type: SEQUENCE OF) " OF_OUTER, "1.11.1.0"},
};

TEST(PerCheckWalk, EveryShortcutEndsAsTheFullWalk) {
    walk_worlds w;
    for (const walk_row& row : WALK_ROWS) {
        std::string notation = row.parts.text();
        walk_outcome fast = outcome_of(w.facts, "Outer", notation, {}, 0);
        walk_outcome full = outcome_of(w.full, "Outer", notation, {}, 0);
        EXPECT_EQ(fast.encode_code, row.check ? 17 : 0) << row.label;
        EXPECT_EQ(fast.message, row.message) << row.label;
        EXPECT_EQ(fast.check_code, row.check) << row.label;
        EXPECT_EQ(fast.path, row.path) << row.label;
        EXPECT_EQ(full.encode_code, fast.encode_code) << row.label;
        EXPECT_EQ(full.message, fast.message) << row.label;
        EXPECT_EQ(full.check_code, fast.check_code) << row.label;
        EXPECT_EQ(full.path, fast.path) << row.label;
    }
}

} // namespace

namespace {

// Component `position` (1-based) of SET or SEQUENCE `type`.
const ct_field_entry& component_of(per_world& w, const char* type, uint32_t position) {
    const control_table* table = w.world()->controlTable;
    return table->field_table[w.type_named(type)->first_index + position - 1];
}

// Writes `number` over the ENUMERATED of type `enumerated` at `at`, in the width its values have.
void put_enumerator(per_world& w, const char* enumerated, unsigned char* at, int64_t number) {
    uint32_t width = w.type_named(enumerated)->aux_word;
    int8_t n8 = int8_t(number);
    int16_t n16 = int16_t(number);
    int32_t n32 = int32_t(number);
    const void* from = width == 1 ? static_cast<const void*>(&n8)
                       : width == 2 ? static_cast<const void*>(&n16)
                       : width == 4 ? static_cast<const void*>(&n32)
                                    : static_cast<const void*>(&number);
    std::memcpy(at, from, width);
}

struct enumerator_row {
    const char* label;
    int64_t tail;           // written over Outer's tail (Mode: 0, 1, 2)
    int64_t loose;          // written over Outer's quiet.d (Loose: 0, 1 roots, 2 an extension)
    uint32_t flags;
    const char* encoded;    // the message of the encode, which tests the enumerators itself ("" encodes)
    int32_t check;          // the code of the check
    const char* path;       // and its path
};

constexpr int32_t ENUMERATED_CODE = 67;
#define NOT_AMONG "E0071S: Value not among the ENUMERATED: "

// The check of an ENUMERATED that is not extensible tests its value in place; an extensible one
// is looked at only under STRICT_CONSTRAINT_CHECKING, and a structure of such components (Quiet)
// needs no walk unless the check is strict. (Mode's values are held unsigned: -1 is read back
// as 4294967295. Loose's extension list holds -1, the placeholder for values unknown to the
// type, before high (2): the strict check takes high and refuses the placeholder.)
const enumerator_row ENUMERATOR_ROWS[] = {
    {"last root", 2, 1, 0, "", 0, ""},
    {"first root", 0, 0, 0, "", 0, ""},
    {"one past the roots", 3, 1, 0, NOT_AMONG "3; check field 'tail' (type: ENUMERATED) " OF_OUTER,
     ENUMERATED_CODE, "1.5.0"},
    {"negative", -1, 1, 0, NOT_AMONG "4294967295; check field 'tail' (type: ENUMERATED) " OF_OUTER,
     ENUMERATED_CODE, "1.5.0"},
    {"unknown extension, not strict", 1, 7, 0,
     NOT_AMONG "7; check field 'd' (type: ENUMERATED) of field 'quiet' (type: SEQUENCE) " OF_OUTER, 0, ""},
    {"unknown extension, strict", 1, 7, STRICT_CONSTRAINT_CHECKING,
     NOT_AMONG "7; check field 'd' (type: ENUMERATED) of field 'quiet' (type: SEQUENCE) " OF_OUTER,
     ENUMERATED_CODE, "1.2.4.0"},
    {"extension, strict", 1, 2, STRICT_CONSTRAINT_CHECKING, "", 0, ""},
    {"extension, not strict", 1, 2, 0, "", 0, ""},
    {"unknown placeholder, strict", 1, -1, STRICT_CONSTRAINT_CHECKING,
     NOT_AMONG "-1; check field 'd' (type: ENUMERATED) of field 'quiet' (type: SEQUENCE) " OF_OUTER,
     ENUMERATED_CODE, "1.2.4.0"},
    {"roots, strict", 2, 1, STRICT_CONSTRAINT_CHECKING, "", 0, ""},
};

TEST(PerCheckWalk, EnumeratorsAreTestedInPlaceAsTheFullWalkTestsThem) {
    walk_worlds w;
    std::string notation = outer_parts{}.text();
    for (const enumerator_row& row : ENUMERATOR_ROWS) {
        walk_outcome outcomes[2];
        per_world* worlds[2] = {&w.facts, &w.full};
        for (int k = 0; k < 2; ++k) {
            per_world& world = *worlds[k];
            uint32_t tail = component_of(world, "Outer", 5).offset;
            uint32_t quiet = component_of(world, "Outer", 2).offset + component_of(world, "Quiet", 4).offset;
            outcomes[k] = outcome_of(world, "Outer", notation,
                                     [&](void* value) {
                                         auto* at = static_cast<unsigned char*>(value);
                                         put_enumerator(world, "Mode", at + tail, row.tail);
                                         put_enumerator(world, "Loose", at + quiet, row.loose);
                                     },
                                     row.flags);
        }
        const walk_outcome& fast = outcomes[0];
        const walk_outcome& full = outcomes[1];
        EXPECT_EQ(fast.encode_code, *row.encoded ? 17 : 0) << row.label;
        EXPECT_EQ(fast.message, row.encoded) << row.label;
        EXPECT_EQ(fast.check_code, row.check) << row.label;
        EXPECT_EQ(fast.path, row.path) << row.label;
        EXPECT_EQ(full.encode_code, fast.encode_code) << row.label;
        EXPECT_EQ(full.message, fast.message) << row.label;
        EXPECT_EQ(full.check_code, fast.check_code) << row.label;
        EXPECT_EQ(full.path, fast.path) << row.label;
    }
}

// A table without names (-nodebug) finds the placeholder among Loose's extensions by its
// number, the first negative one that no root uses; relay-safe tables keep the same list. The
// strict check, in place or the full way, takes the roots and high and refuses the placeholder
// and a number that is no enumerator, and the encoder under strict checking with it. (Small
// gives the table the constraints without which no check runs.)
TEST(PerCheckWalk, ExtensionEnumeratorsPassTheStrictCheckWithAndWithoutNames) {
    const char* const module = "Lone DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                               "Loose ::= ENUMERATED { off, low, ..., high }\n"
                               "Small ::= INTEGER (1..8)\n"
                               "END\n";
    struct loose_row {
        int64_t number;
        int32_t check;     // the code of the strict check (the encode then gives 0, else 17)
    };
    const loose_row rows[] = {{0, 0}, {1, 0}, {2, 0}, {-1, ENUMERATED_CODE}, {3, ENUMERATED_CODE},
                              {7, ENUMERATED_CODE}, {-2, ENUMERATED_CODE}};
    for (const char* options : {"-per -uper -debug", "-per -uper -nodebug", "-per -uper -debug -relaySafe",
                                "-per -uper -nodebug -relaySafe"}) {
        for (bool released : {false, true}) {
            per_world w{module, {}, options};
            if (released)
                type_facts_release(w.world());
            const control_table* table = w.world()->controlTable;
            ASSERT_GE(table->pdu_count, 1u) << options;
            const ct_type_entry* loose = &table->type_table[table->pdu_table[0]];
            for (const loose_row& row : rows) {
                int64_t value_words[2] = {0, 0};
                auto* value = reinterpret_cast<unsigned char*>(value_words);
                uint32_t width = loose->aux_word;
                int8_t n8 = int8_t(row.number);
                int16_t n16 = int16_t(row.number);
                int32_t n32 = int32_t(row.number);
                std::memcpy(value, width == 1 ? static_cast<const void*>(&n8)
                                   : width == 2 ? static_cast<const void*>(&n16)
                                   : width == 4 ? static_cast<const void*>(&n32)
                                                : static_cast<const void*>(&row.number),
                            width);
                std::string label = std::string(options) + (released ? ", full walk, " : ", ") +
                                    std::to_string(row.number);
                per_result r = w.encode_value(1, value, U, STRICT_CONSTRAINT_CHECKING);
                EXPECT_EQ(r.rc, row.check ? 17 : 0) << label << ": " << r.message;
                if (row.check) {
                    EXPECT_EQ(r.message.rfind(NOT_AMONG + std::to_string(row.number) + ";", 0), 0u)
                        << label << ": " << r.message;
                }
                VyrGlobal* world = w.world();
                world->encodingFlags = STRICT_CONSTRAINT_CHECKING;
                world->decodingFlags = STRICT_CONSTRAINT_CHECKING;
                EXPECT_EQ(VyrCheckConstraints(world, 1, value), row.check) << label << ": " << world->message;
            }
        }
    }
}

} // namespace

namespace {

// The records are made for every table that carries constraints, also one that no PER codec
// runs; each SET and SEQUENCE gets room for a step per component, which the first check fills
// with the components that need a look, in their order: Inner's BOOLEAN and INTEGER without
// constraints are left out, its ranges and its enumeration kept.
TEST(PerCheckWalk, StepsListTheComponentsThatNeedALook) {
    per_world w{WALK_MODULE, {}, "-ber -debug"};
    const type_facts* inner = type_facts_of(w.world(), w.type_named("Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner->checkPlan, nullptr);
    EXPECT_EQ(inner->known & TYF_CHECK_PLAN, 0u);
    const type_facts* pick = type_facts_of(w.world(), w.type_named("Pick"));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->checkPlan, nullptr);

    walk_outcome out = outcome_of(w, "Outer", outer_parts{}.text(), {}, 0);
    EXPECT_EQ(out.check_code, 0);
    ASSERT_NE(inner->known & TYF_CHECK_PLAN, 0u);
    ASSERT_EQ(inner->checkSteps, 3u);
    const ct_field_entry* fields = &w.world()->controlTable->field_table[w.type_named("Inner")->first_index];
    const uint32_t positions[] = {0, 1, 3};   // level, mode, opt
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(inner->checkPlan[k].position, positions[k]) << k;
        EXPECT_EQ(inner->checkPlan[k].offset, fields[positions[k]].offset) << k;
        EXPECT_EQ(inner->checkPlan[k].typeIndex, fields[positions[k]].type_index) << k;
    }
}

} // namespace

namespace {

// A plain structure whose parts are all tested in place or are lists and structures of such
// parts is first walked without frames; a value that fails any test there takes the full walk,
// which reports it. Body holds lists with and without a SIZE (of structures and of ranges), a
// CHOICE inside list elements, a nested structure with a list of a fixed count and an optional
// OCTET STRING of a SIZE range; Holder reaches it as a component. Holder and Either, PDUs of
// such parts, are walked without frames from the top. The ...Last types check an
// inner subtype after their components, numbering the level of x with what the walk of the
// components left: the count of a list, the number of an enumerator, the length of octets.
const char* const QUIET_MODULE =
    "Quiet DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Level ::= INTEGER (1..8)\n"
    "Mode ::= ENUMERATED { off, low, high }\n"
    "Item ::= SEQUENCE { level Level, mode Mode, sub CHOICE { n INTEGER (0..3), b BOOLEAN } OPTIONAL }\n"
    "Body ::= SEQUENCE {\n"
    "  items SEQUENCE (SIZE (1..3)) OF Item,\n"
    "  codes SEQUENCE OF Level,\n"
    "  pair SEQUENCE { inner SEQUENCE (SIZE (2)) OF Level, flag BOOLEAN },\n"
    "  blob OCTET STRING (SIZE (1..2)) OPTIONAL\n"
    "}\n"
    "Holder ::= SEQUENCE { id INTEGER (0..255), body Body }\n"
    "Either ::= CHOICE { item Item, codes SEQUENCE (SIZE (1..2)) OF Level }\n"
    "Odd ::= ENUMERATED { a(0), b(1), c(5), d(3) }\n"
    "Odds ::= SEQUENCE { level Level, odd Odd }\n"
    "Loose ::= ENUMERATED { off, low, ..., high }\n"
    "Loosely ::= SEQUENCE { level Level, loose Loose }\n"
    "Temps ::= SEQUENCE { low INTEGER (-5..5), flags BIT STRING (SIZE (3..5)), codes SEQUENCE OF Level }\n"
    "CountLast ::= SEQUENCE { x INTEGER (0..7), ends SEQUENCE { items SEQUENCE (SIZE (1..3)) OF Level } }\n"
    "  (WITH COMPONENTS { ..., x (0..3) })\n"
    "ModeLast ::= SEQUENCE { x INTEGER (0..7), tail SEQUENCE { codes SEQUENCE OF Level, mode Mode } }\n"
    "  (WITH COMPONENTS { ..., x (0..3) })\n"
    "SizeLast ::= SEQUENCE { x INTEGER (0..7), tail SEQUENCE { level Level, blob OCTET STRING (SIZE (1..4)) } }\n"
    "  (WITH COMPONENTS { ..., x (0..3) })\n"
    "Names ::= SEQUENCE { id INTEGER (0..255), names SEQUENCE OF SET (SIZE (1..2)) OF Item }\n"
    "NamesLast ::= SEQUENCE { x INTEGER (0..7), names SEQUENCE OF SET (SIZE (1..2)) OF Level }\n"
    "  (WITH COMPONENTS { ..., x (0..3) })\n"
    "END\n";

// The parts of a Body value; each row changes one of them.
struct body_parts {
    const char* items = "{ { level 1, mode off }, { level 8, mode high, sub n : 3 } }";
    const char* codes = "{ 1, 8 }";
    const char* pair = "{ inner { 1, 2 }, flag TRUE }";
    const char* blob = ", blob '01'H";
    std::string text() const {
        return std::string("{ id 7, body { items ") + items + ", codes " + codes + ", pair " + pair + blob + " } }";
    }
};

body_parts with_items(const char* items) { body_parts p; p.items = items; return p; }
body_parts with_codes(const char* codes) { body_parts p; p.codes = codes; return p; }
body_parts with_pair_of(const char* pair) { body_parts p; p.pair = pair; return p; }
body_parts with_blob_of(const char* blob) { body_parts p; p.blob = blob; return p; }

struct quiet_row {
    const char* label;
    const char* type;
    std::string notation;
    int32_t check;          // the code of the check: 0 passes (the encode then gives 0, else 17)
    const char* message;    // of the encode, before " of PDU #n 'type'.\n"
    const char* path;       // of the check, after the PDU number
};

#define OF_BODY "of field 'body' (type: SEQUENCE)"
#define ITEM_TWO "of element #2 (type: Item) of field 'items' (type: SEQUENCE OF) " OF_BODY
#define COUNT_MESSAGE "E0077S: Size constraint violated, number of SET OF/SEQUENCE OF components = "
#define NAME_TWO "element #2 (type: SET OF) of field 'names' (type: SEQUENCE OF)"
#define NAME_TWO_ITEM_TWO "of element #2 (type: Item) of " NAME_TWO

// (Values longer than an upper size are not read: the sizes fail here below their lower bounds.)
const quiet_row QUIET_ROWS[] = {
    {"every part inside", "Holder", body_parts{}.text(), 0, "", ""},
    {"items at the upper count",
     "Holder", with_items("{ { level 1, mode off }, { level 2, mode low }, { level 3, mode high, sub b : TRUE } }").text(),
     0, "", ""},
    {"no items", "Holder", with_items("{}").text(), ELEMENT_COUNT,
     COUNT_MESSAGE "0; check field 'items' (type: SEQUENCE OF) " OF_BODY, ".2.1.0"},
    {"second item's level just above", "Holder", with_items("{ { level 1, mode off }, { level 9, mode off } }").text(),
     UNSIGNED_RANGE, RANGE_MESSAGE "9; check field 'level' (type: INTEGER) " ITEM_TWO, ".2.1.2.1.0"},
    {"second item's level just below", "Holder", with_items("{ { level 1, mode off }, { level 0, mode off } }").text(),
     UNSIGNED_RANGE, RANGE_MESSAGE "0; check field 'level' (type: INTEGER) " ITEM_TWO, ".2.1.2.1.0"},
    {"alternative inside an item just above", "Holder",
     with_items("{ { level 1, mode off }, { level 2, mode off, sub n : 4 } }").text(), UNSIGNED_RANGE,
     RANGE_MESSAGE "4; check field 'n' (type: INTEGER) of field 'sub' (type: CHOICE) " ITEM_TWO, ".2.1.2.3.1.0"},
    {"no codes", "Holder", with_codes("{}").text(), 0, "", ""},
    {"third code outside", "Holder", with_codes("{ 1, 2, 0 }").text(), UNSIGNED_RANGE,
     RANGE_MESSAGE "0; check element #3 (type: Level) of field 'codes' (type: SEQUENCE OF) " OF_BODY, ".2.2.3.0"},
    {"inner list one short", "Holder", with_pair_of("{ inner { 1 }, flag TRUE }").text(), ELEMENT_COUNT,
     COUNT_MESSAGE "1; check field 'inner' (type: SEQUENCE OF) of field 'pair' (type: SEQUENCE) " OF_BODY,
     ".2.3.1.1"},
    {"inner list's second level outside", "Holder", with_pair_of("{ inner { 1, 9 }, flag TRUE }").text(),
     UNSIGNED_RANGE,
     RANGE_MESSAGE "9; check element #2 (type: Level) of field 'inner' (type: SEQUENCE OF) of field 'pair' "
                   "(type: SEQUENCE) " OF_BODY,
     ".2.3.1.2.0"},
    {"octets absent", "Holder", with_blob_of("").text(), 0, "", ""},
    {"octets at the upper size", "Holder", with_blob_of(", blob '0102'H").text(), 0, "", ""},
    {"no octets", "Holder", with_blob_of(", blob ''H").text(), SIZE,
     "E0063S: Size constraint violated, length of value = 0; check field 'blob' (type: OCTET STRING) " OF_BODY,
     ".2.4.0"},
    {"alternative inside", "Either", "item : { level 8, mode high, sub b : FALSE }", 0, "", ""},
    {"alternative's level just above", "Either", "item : { level 9, mode high }", UNSIGNED_RANGE,
     RANGE_MESSAGE "9; check field 'level' (type: INTEGER) of field 'item' (type: SEQUENCE)", ".1.1.0"},
    {"list alternative at its upper count", "Either", "codes : { 8, 1 }", 0, "", ""},
    {"list alternative empty", "Either", "codes : {}", ELEMENT_COUNT,
     COUNT_MESSAGE "0; check field 'codes' (type: SEQUENCE OF)", ".2.0"},
    {"list alternative's second level outside", "Either", "codes : { 1, 0 }", UNSIGNED_RANGE,
     RANGE_MESSAGE "0; check element #2 (type: Level) of field 'codes' (type: SEQUENCE OF)", ".2.2.0"},
    {"signed range at its lower bound", "Temps", "{ low -5, flags '101'B, codes { 1 } }", 0, "", ""},
    {"signed range at its upper bound", "Temps", "{ low 5, flags '10101'B, codes {} }", 0, "", ""},
    {"signed range just below", "Temps", "{ low -6, flags '101'B, codes { 1 } }", SIGNED_RANGE,
     RANGE_MESSAGE "-6; check field 'low' (type: INTEGER)", ".1.0"},
    {"signed range just above", "Temps", "{ low 6, flags '101'B, codes { 1 } }", SIGNED_RANGE,
     RANGE_MESSAGE "6; check field 'low' (type: INTEGER)", ".1.0"},
    {"bits one short", "Temps", "{ low 0, flags '10'B, codes { 1 } }", SIZE,
     "E0063S: Size constraint violated, length of value = 2; check field 'flags' (type: BIT STRING)", ".2.0"},
    {"list count left", "CountLast", "{ x 4, ends { items { 5, 7 } } }", UNSIGNED_RANGE,
     RANGE_MESSAGE "4; check field 'x' (type: INTEGER)", ".1.2"},
    {"list count left, three", "CountLast", "{ x 4, ends { items { 8, 1, 6 } } }", UNSIGNED_RANGE,
     RANGE_MESSAGE "4; check field 'x' (type: INTEGER)", ".1.3"},
    {"list count left, inside", "CountLast", "{ x 3, ends { items { 1, 2, 3 } } }", 0, "", ""},
    {"enumerator left", "ModeLast", "{ x 5, tail { codes { 1, 2, 3 }, mode high } }", UNSIGNED_RANGE,
     RANGE_MESSAGE "5; check field 'x' (type: INTEGER)", ".1.2"},
    {"enumerator left, low", "ModeLast", "{ x 5, tail { codes { 1 }, mode low } }", UNSIGNED_RANGE,
     RANGE_MESSAGE "5; check field 'x' (type: INTEGER)", ".1.1"},
    {"octet length left", "SizeLast", "{ x 6, tail { level 5, blob '010203'H } }", UNSIGNED_RANGE,
     RANGE_MESSAGE "6; check field 'x' (type: INTEGER)", ".1.3"},
    // Lists whose elements are structures or lists again (as the names of a certificate are).
    {"names of items inside", "Names",
     "{ id 1, names { { { level 1, mode off } }, { { level 2, mode low }, { level 8, mode high, sub n : 3 } } } }", 0,
     "", ""},
    {"second name's second item's level just above", "Names",
     "{ id 1, names { { { level 1, mode off } }, { { level 2, mode low }, { level 9, mode high } } } }",
     UNSIGNED_RANGE, RANGE_MESSAGE "9; check field 'level' (type: INTEGER) " NAME_TWO_ITEM_TWO, ".2.2.2.1.0"},
    {"second name's second item's alternative just above", "Names",
     "{ id 1, names { { { level 1, mode off } }, { { level 2, mode low }, { level 3, mode high, sub n : 4 } } } }",
     UNSIGNED_RANGE, RANGE_MESSAGE "4; check field 'n' (type: INTEGER) of field 'sub' (type: CHOICE) " NAME_TWO_ITEM_TWO,
     ".2.2.2.3.1.0"},
    {"second name without items", "Names", "{ id 1, names { { { level 1, mode off } }, {} } }", ELEMENT_COUNT,
     COUNT_MESSAGE "0; check " NAME_TWO, ".2.2.0"},
    {"names' count left", "NamesLast", "{ x 4, names { { 1, 2 }, { 3 }, { 4 } } }", UNSIGNED_RANGE,
     RANGE_MESSAGE "4; check field 'x' (type: INTEGER)", ".1.3"},
    {"names' count left, inside", "NamesLast", "{ x 3, names { { 1, 2 }, { 3 }, { 4 } } }", 0, "", ""},
    {"third name's level outside", "NamesLast", "{ x 1, names { { 1, 2 }, { 3 }, { 4, 0 } } }", UNSIGNED_RANGE,
     RANGE_MESSAGE "0; check element #2 (type: Level) of element #3 (type: SET OF) of field 'names' "
                   "(type: SEQUENCE OF)",
     ".2.3.2.0"},
};

TEST(PerCheckWalk, FrameFreeWalksEndAsTheFullWalk) {
    walk_worlds_of<QUIET_MODULE> w;
    for (const quiet_row& row : QUIET_ROWS) {
        walk_outcome fast = outcome_of(w.facts, row.type, row.notation, {}, 0);
        walk_outcome full = outcome_of(w.full, row.type, row.notation, {}, 0);
        std::string pdu = std::to_string(w.facts.pdu_of(row.type));
        std::string message = row.check ? std::string(row.message) + " of PDU #" + pdu + " '" + row.type + "'.\n" : "";
        std::string path = row.check ? pdu + row.path : "";
        EXPECT_EQ(fast.encode_code, row.check ? 17 : 0) << row.label;
        EXPECT_EQ(fast.message, message) << row.label;
        EXPECT_EQ(fast.check_code, row.check) << row.label;
        EXPECT_EQ(fast.path, path) << row.label;
        EXPECT_EQ(full.encode_code, fast.encode_code) << row.label;
        EXPECT_EQ(full.message, fast.message) << row.label;
        EXPECT_EQ(full.check_code, fast.check_code) << row.label;
        EXPECT_EQ(full.path, fast.path) << row.label;
    }
    // The rows above went the frame-free way: Holder's body, Body's list elements and Temps were
    // found to be walked without frames.
    const control_table* table = w.facts.world()->controlTable;
    const ct_type_entry* body = &table->type_table[component_of(w.facts, "Holder", 2).type_index];
    for (const ct_type_entry* type : {body, w.facts.type_named("Item"), w.facts.type_named("Temps")}) {
        const type_facts* facts = type_facts_of(w.facts.world(), type);
        ASSERT_NE(facts, nullptr);
        EXPECT_NE(facts->known & TYF_CHECK_QUIET, 0u) << type->kind;
        EXPECT_EQ(facts->checkQuiet, 1u) << type->kind;
    }
}

} // namespace

namespace {

// An enumeration whose enumerators are not all numbered by their place: the frame-free walk
// takes the first ones (0, 1) at once and looks for any other number as the full walk does;
// members pass, other numbers are reported with the same message and path either way.
TEST(PerCheckWalk, EnumeratorsOutOfPlaceInAFrameFreeWalk) {
    walk_worlds_of<QUIET_MODULE> w;
    struct odd_row {
        int64_t number;
        bool member;
    };
    const odd_row rows[] = {{0, true}, {1, true}, {3, true}, {5, true}, {2, false}, {4, false}, {6, false}, {-1, false}};
    for (const odd_row& row : rows) {
        walk_outcome outcomes[2];
        per_world* worlds[2] = {&w.facts, &w.full};
        for (int k = 0; k < 2; ++k) {
            per_world& world = *worlds[k];
            uint32_t odd = component_of(world, "Odds", 2).offset;
            outcomes[k] = outcome_of(world, "Odds", "{ level 4, odd a }",
                                     [&](void* value) {
                                         put_enumerator(world, "Odd", static_cast<unsigned char*>(value) + odd,
                                                        row.number);
                                     },
                                     0);
        }
        std::string label = std::to_string(row.number);
        std::string pdu = std::to_string(w.facts.pdu_of("Odds"));
        const walk_outcome& fast = outcomes[0];
        const walk_outcome& full = outcomes[1];
        EXPECT_EQ(fast.encode_code, row.member ? 0 : 17) << label;
        EXPECT_EQ(fast.check_code, row.member ? 0 : ENUMERATED_CODE) << label;
        if (!row.member) {
            // (Odd's values are held unsigned: -1 is read back as 4294967295.)
            std::string shown = row.number < 0 ? "4294967295" : label;
            EXPECT_EQ(fast.message, NOT_AMONG + shown + "; check field 'odd' (type: ENUMERATED) of PDU #" + pdu +
                                        " 'Odds'.\n")
                << label;
            EXPECT_EQ(fast.path, pdu + ".2.0") << label;
        }
        EXPECT_EQ(full.encode_code, fast.encode_code) << label;
        EXPECT_EQ(full.message, fast.message) << label;
        EXPECT_EQ(full.check_code, fast.check_code) << label;
        EXPECT_EQ(full.path, fast.path) << label;
    }
}

} // namespace

namespace {

// An extensible enumeration is looked at only under STRICT_CONSTRAINT_CHECKING: the frame-free
// walk passes it over otherwise and leaves it to the full walk when the check is strict, which
// then takes the extension (2) and refuses a number that is no enumerator.
TEST(PerCheckWalk, StrictPartsOfAFrameFreeWalk) {
    walk_worlds_of<QUIET_MODULE> w;
    struct loose_row {
        int64_t number;
        uint32_t flags;
        int32_t check;
    };
    const loose_row rows[] = {{1, 0, 0}, {7, 0, 0}, {2, STRICT_CONSTRAINT_CHECKING, 0},
                              {1, STRICT_CONSTRAINT_CHECKING, 0}, {7, STRICT_CONSTRAINT_CHECKING, ENUMERATED_CODE}};
    for (const loose_row& row : rows) {
        walk_outcome outcomes[2];
        per_world* worlds[2] = {&w.facts, &w.full};
        for (int k = 0; k < 2; ++k) {
            per_world& world = *worlds[k];
            uint32_t loose = component_of(world, "Loosely", 2).offset;
            outcomes[k] = outcome_of(world, "Loosely", "{ level 4, loose off }",
                                     [&](void* value) {
                                         put_enumerator(world, "Loose", static_cast<unsigned char*>(value) + loose,
                                                        row.number);
                                     },
                                     row.flags);
        }
        std::string label = std::to_string(row.number) + (row.flags ? ", strict" : "");
        std::string pdu = std::to_string(w.facts.pdu_of("Loosely"));
        const walk_outcome& fast = outcomes[0];
        const walk_outcome& full = outcomes[1];
        EXPECT_EQ(fast.check_code, row.check) << label;
        EXPECT_EQ(fast.path, row.check ? pdu + ".2.0" : "") << label;
        EXPECT_EQ(full.encode_code, fast.encode_code) << label;
        EXPECT_EQ(full.message, fast.message) << label;
        EXPECT_EQ(full.check_code, fast.check_code) << label;
        EXPECT_EQ(full.path, fast.path) << label;
    }
    const type_facts* facts = type_facts_of(w.facts.world(), w.facts.type_named("Loosely"));
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->checkQuiet, 1u);
}

} // namespace

namespace {

// A CHOICE's alternatives are looked at when a value first chooses them: an alternative walked
// without frames (a range, a structure of ranges, the CHOICE itself again through a list) is
// taken so, one that needs the full walk (a string with a SIZE the walk does not test in place)
// sends the value there, and from then on the types around it go the full way. Whatever the
// order in which the alternatives are met, every value ends as the full walk ends it.
const char* const TREE_MODULE =
    "Trees DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Level ::= INTEGER (1..8)\n"
    "Tree ::= CHOICE {\n"
    "  leaf INTEGER (0..9),\n"
    "  node SEQUENCE { level Level, kids SEQUENCE (SIZE (1..2)) OF Tree },\n"
    "  name IA5String (FROM (\"a\"..\"d\"))\n"
    "}\n"
    "Holder ::= SEQUENCE { id INTEGER (0..7), tree Tree }\n"
    "END\n";

struct tree_row {
    const char* label;
    const char* tree;       // Holder's tree
    int32_t check;
    const char* message;    // of the encode, before " of PDU #n 'Holder'.\n"
    const char* path;       // of the check, after the PDU number
};

#define OF_TREE "of field 'tree' (type: CHOICE)"
#define OF_NODE "of field 'node' (type: SEQUENCE) " OF_TREE
#define OF_KIDS "of field 'kids' (type: SEQUENCE OF) " OF_NODE
#define ALPHABET_MESSAGE "E0064S: Permitted alphabet constraint violated, bad character: 'e'; check field 'name' "

const tree_row TREE_ROWS[] = {
    {"leaf at its upper bound", "leaf : 9", 0, "", ""},
    {"leaf just above", "leaf : 10", UNSIGNED_RANGE, RANGE_MESSAGE "10; check field 'leaf' (type: INTEGER) " OF_TREE,
     ".2.1.0"},
    {"nodes inside", "node : { level 8, kids { leaf : 0, node : { level 1, kids { leaf : 9 } } } }", 0, "", ""},
    {"leaf of a kid's kid just above", "node : { level 8, kids { leaf : 0, node : { level 1, kids { leaf : 10 } } } }",
     UNSIGNED_RANGE,
     RANGE_MESSAGE "10; check field 'leaf' (type: INTEGER) of element #1 (type: Tree) of field 'kids' (type: "
                   "SEQUENCE OF) of field 'node' (type: SEQUENCE) of element #2 (type: Tree) " OF_KIDS,
     ".2.2.2.2.2.2.1.1.0"},
    {"kid's level just below", "node : { level 8, kids { node : { level 0, kids { leaf : 1 } } } }", UNSIGNED_RANGE,
     RANGE_MESSAGE "0; check field 'level' (type: INTEGER) of field 'node' (type: SEQUENCE) of element #1 (type: "
                   "Tree) " OF_KIDS,
     ".2.2.2.1.2.1.0"},
    {"no kids", "node : { level 8, kids {} }", ELEMENT_COUNT, COUNT_MESSAGE "0; check field 'kids' (type: SEQUENCE OF) "
     OF_NODE, ".2.2.2.0"},
    {"name of the alphabet", "name : \"abcd\"", 0, "", ""},
    {"name with a letter outside", "name : \"abe\"", 72, ALPHABET_MESSAGE "(type: IA5String) " OF_TREE, ".2.3.0"},
    {"a kid's name with a letter outside", "node : { level 2, kids { leaf : 3, name : \"eab\" } }", 72,
     ALPHABET_MESSAGE "(type: IA5String) of element #2 (type: Tree) " OF_KIDS, ".2.2.2.2.3.0"},
};

TEST(PerCheckWalk, AlternativesMetLateEndAsTheFullWalk) {
    // In the order above, then backwards, each order in worlds of its own.
    for (bool backwards : {false, true}) {
        walk_worlds_of<TREE_MODULE> w;
        size_t count = sizeof TREE_ROWS / sizeof TREE_ROWS[0];
        for (size_t k = 0; k < count; ++k) {
            const tree_row& row = TREE_ROWS[backwards ? count - 1 - k : k];
            std::string notation = std::string("{ id 7, tree ") + row.tree + " }";
            walk_outcome fast = outcome_of(w.facts, "Holder", notation, {}, 0);
            walk_outcome full = outcome_of(w.full, "Holder", notation, {}, 0);
            std::string pdu = std::to_string(w.facts.pdu_of("Holder"));
            std::string label = std::string(row.label) + (backwards ? ", backwards" : "");
            std::string message = row.check ? std::string(row.message) + " of PDU #" + pdu + " 'Holder'.\n" : "";
            EXPECT_EQ(fast.encode_code, row.check ? 17 : 0) << label;
            EXPECT_EQ(fast.message, message) << label;
            EXPECT_EQ(fast.check_code, row.check) << label;
            EXPECT_EQ(fast.path, row.check ? pdu + row.path : "") << label;
            EXPECT_EQ(full.encode_code, fast.encode_code) << label;
            EXPECT_EQ(full.message, fast.message) << label;
            EXPECT_EQ(full.check_code, fast.check_code) << label;
            EXPECT_EQ(full.path, fast.path) << label;
        }
    }
}

} // namespace

namespace {

// An optional component's presence is read from its bit of the structure's mask wherever the
// bit lies: in the first or a later octet of a mask held as an integer (ten components) or as
// an octet array (forty). Absent components hold 0, outside their range (1..3): a bit read
// from the wrong place would test one of them or pass over the one present.
std::string optionals_module() {
    std::string text = "Masks DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n";
    for (int count : {10, 40}) {
        text += (count == 10 ? "Ten" : "Forty") + std::string(" ::= SEQUENCE {");
        for (int i = 1; i <= count; ++i)
            text += std::string(i > 1 ? "," : "") + " o" + std::to_string(i) + " INTEGER (1..3) OPTIONAL";
        text += " }\n";
    }
    return text + "END\n";
}
const std::string OPTIONALS_TEXT = optionals_module();
const char* const OPTIONALS_MODULE = OPTIONALS_TEXT.c_str();

TEST(PerCheckWalk, PresenceBitsAnywhereInTheMask) {
    walk_worlds_of<OPTIONALS_MODULE> w;
    struct mask_row {
        const char* type;
        int present;        // the one component present (0: none)
        int value;
    };
    const mask_row rows[] = {{"Ten", 0, 0},    {"Ten", 1, 4},    {"Ten", 8, 4},    {"Ten", 9, 4},     {"Ten", 10, 4},
                             {"Ten", 9, 3},    {"Ten", 10, 1},   {"Forty", 0, 0},  {"Forty", 1, 4},   {"Forty", 8, 4},
                             {"Forty", 9, 4},  {"Forty", 17, 4}, {"Forty", 33, 4}, {"Forty", 40, 4},  {"Forty", 40, 3},
                             {"Forty", 25, 0}, {"Forty", 32, 1}};
    for (const mask_row& row : rows) {
        std::string notation = "{}";
        if (row.present)
            notation = "{ o" + std::to_string(row.present) + " " + std::to_string(row.value) + " }";
        walk_outcome fast = outcome_of(w.facts, row.type, notation, {}, 0);
        walk_outcome full = outcome_of(w.full, row.type, notation, {}, 0);
        std::string label = std::string(row.type) + " " + notation;
        std::string pdu = std::to_string(w.facts.pdu_of(row.type));
        bool fails = row.present && (row.value < 1 || row.value > 3);
        std::string message = fails ? RANGE_MESSAGE + std::to_string(row.value) + "; check field 'o" +
                                          std::to_string(row.present) + "' (type: INTEGER) of PDU #" + pdu + " '" +
                                          row.type + "'.\n"
                                    : "";
        EXPECT_EQ(fast.encode_code, fails ? 17 : 0) << label;
        EXPECT_EQ(fast.message, message) << label;
        EXPECT_EQ(fast.check_code, fails ? UNSIGNED_RANGE : 0) << label;
        EXPECT_EQ(fast.path, fails ? pdu + "." + std::to_string(row.present) + ".0" : "") << label;
        EXPECT_EQ(full.encode_code, fast.encode_code) << label;
        EXPECT_EQ(full.message, fast.message) << label;
        EXPECT_EQ(full.check_code, fast.check_code) << label;
        EXPECT_EQ(full.path, fast.path) << label;
    }
}

} // namespace

namespace {

// Ranges held in integers of every width the compiler gives them (a range that begins at 0 or
// above is held unsigned), each value at its bounds and just outside; an ENUMERATED whose
// numbers need more than one octet. The frame-free walk reads each in its own width: a value
// read or compared in another width would pass or fail at the wrong place.
const char* const WIDTHS_MODULE =
    "Widths DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Big ::= ENUMERATED { a(0), b(1), c(300), d(70000) }\n"
    "Widths ::= SEQUENCE {\n"
    "  u1 INTEGER (3..200), u2 INTEGER (300..60000), u4 INTEGER (70000..4000000000),\n"
    "  u8 INTEGER (5000000000..6000000000), s1 INTEGER (-100..100), s2 INTEGER (-1000..1000),\n"
    "  s4 INTEGER (-100000..100000), s8 INTEGER (-5000000000..5000000000), big Big\n"
    "}\n"
    "END\n";

TEST(PerCheckWalk, RangesOfEveryWidthAtTheirBounds) {
    walk_worlds_of<WIDTHS_MODULE> w;
    struct width_field {
        const char* name;
        const char* lower;
        const char* upper;
        const char* below;
        const char* above;
    };
    const width_field fields[] = {
        {"u1", "3", "200", "2", "201"},
        {"u2", "300", "60000", "299", "60001"},
        {"u4", "70000", "4000000000", "69999", "4000000001"},
        {"u8", "5000000000", "6000000000", "4999999999", "6000000001"},
        {"s1", "-100", "100", "-101", "101"},
        {"s2", "-1000", "1000", "-1001", "1001"},
        {"s4", "-100000", "100000", "-100001", "100001"},
        {"s8", "-5000000000", "5000000000", "-5000000001", "5000000001"},
    };
    constexpr size_t count = sizeof fields / sizeof fields[0];
    std::string pdu = std::to_string(w.facts.pdu_of("Widths"));
    auto value_with = [&](size_t changed, const char* number, const char* big) {
        std::string text = "{ ";
        for (size_t i = 0; i < count; ++i)
            text += std::string(fields[i].name) + " " + (i == changed ? number : fields[i].lower) + ", ";
        return text + "big " + big + " }";
    };
    auto expect = [&](const std::string& notation, int32_t check, const std::string& message, const std::string& path) {
        walk_outcome fast = outcome_of(w.facts, "Widths", notation, {}, 0);
        walk_outcome full = outcome_of(w.full, "Widths", notation, {}, 0);
        EXPECT_EQ(fast.encode_code, check ? 17 : 0) << notation;
        EXPECT_EQ(fast.message, check ? message + " of PDU #" + pdu + " 'Widths'.\n" : "") << notation;
        EXPECT_EQ(fast.check_code, check) << notation;
        EXPECT_EQ(fast.path, check ? pdu + path : "") << notation;
        EXPECT_EQ(full.encode_code, fast.encode_code) << notation;
        EXPECT_EQ(full.message, fast.message) << notation;
        EXPECT_EQ(full.check_code, fast.check_code) << notation;
        EXPECT_EQ(full.path, fast.path) << notation;
    };
    for (size_t i = 0; i < count; ++i) {
        const width_field& f = fields[i];
        int32_t code = f.name[0] == 's' ? SIGNED_RANGE : UNSIGNED_RANGE;
        std::string at = "; check field '" + std::string(f.name) + "' (type: INTEGER)";
        std::string path = "." + std::to_string(i + 1) + ".0";
        expect(value_with(i, f.lower, "a"), 0, "", "");
        expect(value_with(i, f.upper, "d"), 0, "", "");
        expect(value_with(i, f.below, "c"), code, RANGE_MESSAGE + std::string(f.below) + at, path);
        expect(value_with(i, f.above, "b"), code, RANGE_MESSAGE + std::string(f.above) + at, path);
    }
}

} // namespace

namespace {

// OBJECT IDENTIFIER and RELATIVE-OID components without constraints have their contents tested
// in place by the frame-free walk (not empty, the last octet ending an arc); contents that fail
// send the value to the full walk, which reports them with the same message and path.
const char* const OID_MODULE =
    "Oids DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Level ::= INTEGER (1..8)\n"
    "Ext ::= SEQUENCE { id OBJECT IDENTIFIER, level Level, rel RELATIVE-OID OPTIONAL }\n"
    "Exts ::= SEQUENCE { first Ext, more SEQUENCE OF Ext }\n"
    "END\n";

// How a row changes the contents of an OBJECT IDENTIFIER or RELATIVE-OID after the value is
// made: not at all, its last octet given the bit of an arc that goes on (0x7F -> 0xFF), or its
// length made 0.
enum class oid_poke { none, last_octet_goes_on, empty };

// Changes the contents of the identifier of type index `type_index` at `at` as `how` says.
void poke_oid(per_world& w, unsigned char* at, uint32_t type_index, oid_poke how) {
    const ct_type_entry* type = &w.world()->controlTable->type_table[type_index];
    value_contents contents{};
    ASSERT_TRUE(read_value_contents(type, at, &contents));
    ASSERT_GT(contents.length, 0u);
    if (how == oid_poke::last_octet_goes_on)
        const_cast<unsigned char*>(contents.data)[contents.length - 1] |= 0x80;
    if (how == oid_poke::empty) {
        ASSERT_TRUE(write_length_field(type, at, 0));
    }
}

TEST(PerCheckWalk, IdentifierContentsInAFrameFreeWalk) {
    walk_worlds_of<OID_MODULE> w;
    struct oid_row {
        const char* label;
        const char* first;          // the first Ext
        uint32_t position;          // the identifier of the first Ext changed (1 id, 3 rel)
        oid_poke how;
        int32_t check;              // the code of the check and of the encode: 0 passes, a range
                                    // outside gives the encode 17, bad contents 10 to both
        const char* message;        // of the encode, before " of PDU #n 'Exts'.\n"
        const char* path;           // of the check, after the PDU number
    };
    const oid_row rows[] = {
        {"every part inside", "{ id { 1 2 840 113549 }, level 1, rel { 5 127 } }", 1, oid_poke::none, 0, "", ""},
        {"last arc of 127 (one octet of 0x7F)", "{ id { 2 5 4 127 }, level 8, rel { 127 } }", 3, oid_poke::none, 0,
         "", ""},
        {"level just above beside identifiers", "{ id { 2 5 4 3 }, level 9 }", 1, oid_poke::none, 76,
         "E0062S: Value range constraint violated, value = 9; check field 'level' (type: INTEGER) of field 'first' "
         "(type: SEQUENCE)",
         ".1.2.0"},
        {"id whose last octet goes on", "{ id { 2 5 4 127 }, level 1 }", 1, oid_poke::last_octet_goes_on, 10,
         "E0010S: Bad OBJECT IDENTIFIER: 0; check field 'id' (type: OBJECT IDENTIFIER) of field 'first' "
         "(type: SEQUENCE)",
         ".1.1.0"},
        {"rel whose last octet goes on", "{ id { 2 5 4 3 }, level 1, rel { 127 } }", 3, oid_poke::last_octet_goes_on,
         10,
         "E0010S: Bad OBJECT IDENTIFIER: 0; check field 'rel' (type: RELATIVE-OID) of field 'first' (type: SEQUENCE)",
         ".1.3.0"},
        {"empty id", "{ id { 2 5 4 3 }, level 1 }", 1, oid_poke::empty, 10,
         "E0010S: Bad OBJECT IDENTIFIER: 0; check field 'id' (type: OBJECT IDENTIFIER) of field 'first' "
         "(type: SEQUENCE)",
         ".1.1.0"},
    };
    for (const oid_row& row : rows) {
        std::string notation = std::string("{ first ") + row.first + ", more { { id { 1 3 6 1 }, level 2 } } }";
        auto poke_in = [&](per_world& world) {
            return [&world, &row](void* value) {
                const ct_field_entry& part = component_of(world, "Ext", row.position);
                poke_oid(world, static_cast<unsigned char*>(value) + component_of(world, "Exts", 1).offset + part.offset,
                         part.type_index, row.how);
            };
        };
        walk_outcome fast = outcome_of(w.facts, "Exts", notation, poke_in(w.facts), 0);
        walk_outcome full = outcome_of(w.full, "Exts", notation, poke_in(w.full), 0);
        std::string pdu = std::to_string(w.facts.pdu_of("Exts"));
        std::string message = row.check ? std::string(row.message) + " of PDU #" + pdu + " 'Exts'.\n" : "";
        std::string path = row.check ? pdu + row.path : "";
        EXPECT_EQ(fast.encode_code, row.check == 76 ? 17 : row.check) << row.label;
        EXPECT_EQ(fast.message, message) << row.label;
        EXPECT_EQ(fast.check_code, row.check) << row.label;
        EXPECT_EQ(fast.path, path) << row.label;
        EXPECT_EQ(full.encode_code, fast.encode_code) << row.label;
        EXPECT_EQ(full.message, fast.message) << row.label;
        EXPECT_EQ(full.check_code, fast.check_code) << row.label;
        EXPECT_EQ(full.path, fast.path) << row.label;
    }
    // Ext, with its identifiers, was found to be walked without frames.
    const type_facts* facts = type_facts_of(w.facts.world(), w.facts.type_named("Ext"));
    ASSERT_NE(facts, nullptr);
    EXPECT_NE(facts->known & TYF_CHECK_QUIET, 0u);
    EXPECT_EQ(facts->checkQuiet, 1u);
}

} // namespace

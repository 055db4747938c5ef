// The value/type API's type and component queries over tables that the real compiler builds:
// type codes, PDUs and names, components and their flags, named numbers and enumerators, tags,
// component values laid out by hand, unset values, and the type compatibility of value
// references.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/testing/compiled_world.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/notation/type_match.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

// A world made by vyrinit over a compiled table, with the codes its error hook saw.
struct query_world {
    explicit query_world(const control_table* table) {
        code = vyrinit(&world, table);
        world.valueApi.errorCallback = [](VyrGlobal*, int32_t c, const void*, const void*) {
            raised.push_back(c);
            return c;
        };
        raised.clear();
    }
    ~query_world() { vyrterm(&world); }
    query_world(const query_world&) = delete;
    query_world& operator=(const query_world&) = delete;
    VyrGlobal world{};
    int32_t code = -1;
    inline static std::vector<int32_t> raised;
};

// The compiled fixture, with the world reached through world() as the tests below write it.
template <class Module>
class CompiledQueries : public CompiledWorld<Module> {
protected:
    VyrGlobal* world() { return &this->CompiledWorld<Module>::world; }
};

// The query types, with names.
struct query_module {
    static constexpr const char* file = "values/queries.asn";
    static constexpr const char* options = "-ber -debug";
};
using TypeQueries = CompiledQueries<query_module>;

TEST_F(TypeQueries, EachBuiltinTypeGetsItsTypeCode) {
    struct row {
        const char* type;
        uint32_t code;
        const char* name;
    } rows[] = {
        {"I", 19, "INTEGER"},           {"HI", 19, "INTEGER"},        {"Bo", 4, "BOOLEAN"},
        {"Nu", 20, "NULL"},             {"Re", 28, "REAL"},           {"OS", 24, "OCTET STRING"},
        {"BS", 2, "BIT STRING"},        {"IA", 17, "IA5String"},      {"U8", 40, "UTF8String"},
        {"PS", 27, "PrintableString"},  {"NS", 21, "NumericString"},  {"VS", 42, "VisibleString"},
        {"BMP", 3, "BMPString"},        {"US", 38, "UniversalString"}, {"GT", 14, "GeneralizedTime"},
        {"UT", 39, "UTCTime"},          {"OI", 23, "OBJECT IDENTIFIER"}, {"RO", 29, "RELATIVE-OID"},
        {"Ti", 36, "TIME"},             {"Da", 8, "DATE"},            {"OT", 26, "ABSTRACT-SYNTAX.&Type"},
        {"E", 12, "ENUMERATED"},        {"S", 31, "SEQUENCE"},        {"St", 33, "SET"},
        {"C", 6, "CHOICE"},             {"SO", 32, "SEQUENCE OF"},    {"SP", 31, "SEQUENCE"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.type);
        uint32_t code = vyrIaGetAsn1Type(world(), named(r.type));
        EXPECT_EQ(code, r.code);
        EXPECT_STREQ(vyrIaTypeCodeName(code), r.name);
    }
    EXPECT_EQ(vyrIaGetAsn1Type(world(), nullptr), 0u);
    EXPECT_STREQ(vyrIaTypeCodeName(43), "Arbitrary type");
    EXPECT_STREQ(vyrIaTypeCodeName(44), "Unknown type");
    EXPECT_STREQ(vyrIaTypeCodeName(0xFFFFFFFFu), "Unknown type");
}

TEST_F(TypeQueries, PduNumbersAndNamesFindTheirTypes) {
    const control_table* table = compilation->table;
    uint32_t expected = 0;
    for (uint32_t i = 0; i < table->pdu_count; ++i)
        expected += table->pdu_table[i] != CT_NO_TYPE;
    EXPECT_EQ(vyrIaGetPduCount(world()), expected);
    EXPECT_GT(expected, 40u);
    EXPECT_EQ(vyrIaGetTypeHandle(world(), 0), nullptr);
    EXPECT_EQ(vyrIaGetTypeHandle(world(), table->pdu_count + 1u), nullptr);
    const ct_type_entry* s = named("S");
    EXPECT_EQ(vyrIaFindPduByName(world(), "S"), s);
    EXPECT_EQ(vyrIaGetTypeHandle(world(), uint32_t(vyrIaGetPduNumber(world(), s))), s);
    EXPECT_EQ(vyrIaFindPduByName(world(), "Nowhere"), nullptr);
    EXPECT_EQ(vyrIaFindPduByName(world(), "s"), nullptr);
    EXPECT_STREQ(vyrIaGetTypeName(world(), s), "S");
    EXPECT_EQ(iaapi_type_index(world(), s), uint32_t(s - table->type_table));
    EXPECT_EQ(iaapi_type_index(world(), &table), 0xFFFFFFFFu);
    EXPECT_TRUE(raised.empty());
}

TEST(TypeQueriesWithoutNames, FindingAPduByNameRaisesCode58) {
    ctable_compilation c("M DEFINITIONS ::= BEGIN T ::= INTEGER END\n", "-per -nodebug");
    ASSERT_NE(c.table, nullptr) << c.messages;
    query_world w(c.table);
    ASSERT_EQ(w.code, 0);
    EXPECT_EQ(vyrIaFindPduByName(&w.world, "T"), nullptr);
    EXPECT_EQ(query_world::raised, std::vector<int32_t>{58});
}

TEST_F(TypeQueries, EnumeratorsCountTheExtensionOnesAfterTheRoot) {
    const ct_type_entry* e = named("E");
    EXPECT_EQ(vyrIaGetComponentCount(world(), e), 3u);
    EXPECT_EQ(vyrIaGetNamedNumberValue(world(), e, 0), 0);
    EXPECT_EQ(vyrIaGetNamedNumberValue(world(), e, 1), 5);
    EXPECT_EQ(vyrIaGetNamedNumberValue(world(), e, 2), 9);
    EXPECT_EQ(vyrIaGetNamedNumberValue(world(), e, 3), 0x7FFFFFFF);
    EXPECT_STREQ(vyrIaGetComponentName(world(), e, 0), "a");
    EXPECT_STREQ(vyrIaGetComponentName(world(), e, 2), "c");
    EXPECT_EQ(vyrIaGetComponentName(world(), e, 3), nullptr);
    const ct_type_entry* en = named("EN");
    EXPECT_EQ(vyrIaGetNamedNumberValue(world(), en, 0), -3);
    EXPECT_EQ(iaapi_named_value32(world(), en, 1), 2);
    EXPECT_EQ(vyrIaGetNamedNumberValue(world(), named("S"), 0), INT64_C(0x7FFFFFFFFFFFFFFF));
    EXPECT_EQ(iaapi_named_value32(world(), named("S"), 0), 0x7FFFFFFF);
}

TEST_F(TypeQueries, NamedNumbersAndNamedBitsGiveTheirValuesAndNames) {
    struct row {
        const char* type;
        uint32_t item;
        int64_t value;
        const char* name;
    } rows[] = {
        {"NI", 0, -1, "low"}, {"NI", 1, 100, "high"}, {"BS", 0, 0, "x"}, {"BS", 1, 3, "y"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + std::to_string(r.item));
        EXPECT_EQ(vyrIaGetComponentCount(world(), named(r.type)), 2u);
        EXPECT_EQ(vyrIaGetNamedNumberValue(world(), named(r.type), r.item), r.value);
        EXPECT_STREQ(vyrIaGetComponentName(world(), named(r.type), r.item), r.name);
    }
    EXPECT_EQ(vyrIaGetComponentCount(world(), named("I")), 0u);
}

TEST_F(TypeQueries, ComponentsTellTheirNamesTypesAndFlags) {
    const ct_type_entry* s = named("S");
    ASSERT_EQ(vyrIaGetComponentCount(world(), s), 3u);
    const char* names[] = {"a", "b", "c"};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(vyrIaGetComponentName(world(), s, i), names[i]);
        const ct_field_entry* f = vyrIaGetComponentField(world(), s, i);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(vyrIaFieldIndex(world(), f), i);
        EXPECT_STREQ(vyrIaGetFieldName(world(), f), names[i]);
    }
    EXPECT_EQ(vyrIaGetComponentName(world(), s, 3), nullptr);
    EXPECT_EQ(vyrIaGetComponentField(world(), s, 3), nullptr);
    EXPECT_EQ(vyrIaGetAsn1Type(world(), vyrIaGetComponentType(world(), s, 0)), 19u);
    EXPECT_EQ(vyrIaGetAsn1Type(world(), vyrIaGetComponentType(world(), s, 1)), 4u);
    EXPECT_FALSE(vyrIaIsComponentOptional(world(), s, 0));
    EXPECT_TRUE(vyrIaIsComponentOptional(world(), s, 1));
    EXPECT_TRUE(vyrIaIsComponentOptional(world(), s, 2));
    EXPECT_FALSE(vyrIaComponentHasDefault(world(), s, 1));
    ASSERT_TRUE(vyrIaComponentHasDefault(world(), s, 2));
    uintptr_t def = vyrIaGetComponentDefault(world(), s, 2);
    ASSERT_NE(def, 0u);
    int32_t seven = 0;
    std::memcpy(&seven, reinterpret_cast<const void*>(def), 4);
    EXPECT_EQ(seven, 7);
    EXPECT_EQ(vyrIaGetComponentDefault(world(), s, 0), 0u);
    EXPECT_FALSE(vyrIaIsExtensionAddition(world(), s, 0));
    EXPECT_EQ(vyrIaFieldIndex(world(), nullptr), 0xFFFFFFFFu);
    // The element of a list without a named element is no component, but has its type.
    EXPECT_EQ(vyrIaGetComponentCount(world(), named("SO")), 0u);
    EXPECT_STREQ(vyrIaGetComponentName(world(), named("SO"), 0), "");
    EXPECT_EQ(vyrIaGetComponentType(world(), named("SO"), 0), vyrIaGetComponentType(world(), named("SOI"), 0));
    EXPECT_EQ(vyrIaGetComponentField(world(), named("SO"), 0), nullptr);
}

TEST_F(TypeQueries, TagsComeFromTheTagTable) {
    EXPECT_EQ(vyrIaGetTagCount(world(), named("I")), 1u);
    EXPECT_EQ(vyrIaGetTagNumber(world(), named("I"), 0), 2u);
    EXPECT_EQ(vyrIaGetTagClass(world(), named("I"), 0), 0u);
    EXPECT_EQ(vyrIaGetTagCount(world(), named("TA")), 1u);
    EXPECT_EQ(vyrIaGetTagNumber(world(), named("TA"), 0), 5u);
    EXPECT_EQ(vyrIaGetTagClass(world(), named("TA"), 0), 1u);
    EXPECT_EQ(vyrIaGetTagNumber(world(), named("S"), 0), 16u);
}

TEST_F(TypeQueries, ComponentValuesOfAChoiceAndALinkedList) {
    const ct_type_entry* c = named("C");
    std::vector<unsigned char> value(c->c_size, 0);
    ASSERT_TRUE(write_choice_selector(c, value.data(), 2));
    void* out = &value;
    EXPECT_EQ(vyrIaGetComponentValue(world(), c, value.data(), 1, &out), 0);
    EXPECT_EQ(out, value.data() + c->optional_count);
    EXPECT_EQ(vyrIaGetComponentValue(world(), c, value.data(), 0, &out), 14);
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(vyrIaIsComponentPresent(world(), c, 1, value.data()));
    EXPECT_FALSE(vyrIaIsComponentPresent(world(), c, 0, value.data()));
    EXPECT_EQ(vyrIaGetComponentValue(world(), c, nullptr, 0, &out), 15);
    EXPECT_EQ(vyrIaGetComponentValue(world(), named("I"), value.data(), 0, &out), 12);
    EXPECT_EQ(raised, (std::vector<int32_t>{14, 15, 12}));

    // A linked SEQUENCE OF of two nodes: {next, element}.
    const ct_type_entry* l = named("SL");
    ASSERT_EQ(l->kind, uint32_t(K_SEQUENCE_OF_LINKED));
    struct node {
        node* next;
        int64_t element;
    } second{nullptr, 22}, first{&second, 11};
    ASSERT_EQ(l->optional_count, offsetof(node, element));
    node* slot = &first;
    EXPECT_EQ(vyrIaGetComponentValue(world(), l, &slot, 1, &out), 0);
    EXPECT_EQ(out, &second.element);
    EXPECT_EQ(vyrIaGetComponentValue(world(), l, &slot, 2, &out), 14);
    uintptr_t cursor = 0;
    std::vector<void*> walked;
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_EQ(vyrIaNextElementValue(world(), l, &slot, i, &out, &cursor), 0);
        walked.push_back(out);
    }
    EXPECT_EQ(walked, (std::vector<void*>{&first.element, &second.element}));
    EXPECT_EQ(vyrIaNextElementValue(world(), l, &slot, 2, &out, &cursor), 14);
}

TEST_F(TypeQueries, StructureComponentsFollowTheirPresenceBits) {
    const ct_type_entry* s = named("S");
    std::vector<unsigned char> value(s->c_size, 0);
    void* out = nullptr;
    // b is OPTIONAL with its bit clear: absent, code 0.
    EXPECT_EQ(vyrIaGetComponentValue(world(), s, value.data(), 1, &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(vyrIaIsComponentPresent(world(), s, 1, value.data()));
    const ct_field_entry* b = vyrIaGetComponentField(world(), s, 1);
    ASSERT_GE(b->presence_bit, 0);
    write_presence_bit(s, value.data(), uint32_t(b->presence_bit), true);
    EXPECT_EQ(vyrIaGetComponentValue(world(), s, value.data(), 1, &out), 0);
    EXPECT_EQ(out, value.data() + b->offset);
    EXPECT_TRUE(vyrIaIsComponentPresent(world(), s, 1, value.data()));
    // The mandatory INTEGER is present without a marker.
    EXPECT_TRUE(vyrIaIsComponentPresent(world(), s, 0, value.data()));
    EXPECT_EQ(vyrIaGetComponentValue(world(), s, value.data(), 3, &out), 14);
}

TEST_F(TypeQueries, UnsetValuesWithoutAMarker) {
    const ct_type_entry* c = named("C");
    std::vector<unsigned char> choice(c->c_size, 0);
    EXPECT_TRUE(is_unset_value(world(), c, choice.data()));
    write_choice_selector(c, choice.data(), 1);
    EXPECT_FALSE(is_unset_value(world(), c, choice.data()));

    const ct_type_entry* sp = named("SP");
    std::vector<unsigned char> seq(sp->c_size, 0);
    EXPECT_TRUE(is_unset_value(world(), sp, seq.data()));
    void* some = &seq;
    std::memcpy(seq.data() + vyrIaGetComponentField(world(), sp, 1)->offset, &some, sizeof some);
    EXPECT_FALSE(is_unset_value(world(), sp, seq.data()));
    // A SEQUENCE never counts as an unset component.
    std::memset(seq.data(), 0, seq.size());
    EXPECT_FALSE(is_unset_component(world(), sp, seq.data()));

    const ct_type_entry* i = named("I");
    int32_t zero = 0;
    EXPECT_FALSE(is_unset_value(world(), i, &zero));
    EXPECT_TRUE(is_unset_value(world(), i, nullptr));
}

TEST_F(TypeQueries, AnEmptyListIsAnUnsetComponentOnlyUnderASizeAboveZero) {
    const ct_type_entry* sz = named("SZ");
    const ct_type_entry* sized = vyrIaGetComponentType(world(), sz, 0);
    const ct_type_entry* open = vyrIaGetComponentType(world(), sz, 1);
    ASSERT_EQ(sized->kind, open->kind);
    std::vector<unsigned char> list(sized->c_size, 0);
    EXPECT_TRUE(is_unset_value(world(), sized, list.data()));
    EXPECT_TRUE(is_unset_value(world(), open, list.data()));
    EXPECT_TRUE(is_unset_component(world(), sized, list.data()));
    EXPECT_FALSE(is_unset_component(world(), open, list.data()));
}

TEST_F(TypeQueries, AnInstalledMarkerMakesAnEqualIntegerUnset) {
    ia_unset_marker marker{};
    marker.marker32 = 0x7FFFFFF0u;
    world()->valueApi.unsetMarker = &marker;
    int32_t v = 0x7FFFFFF0;
    EXPECT_TRUE(is_unset_value(world(), named("I"), &v));
    v = 1;
    EXPECT_FALSE(is_unset_value(world(), named("I"), &v));
    world()->valueApi.unsetMarker = nullptr;
}

TEST_F(TypeQueries, ValueReferenceTypesMatchOrGiveTheReason) {
    struct row {
        const char* a;
        const char* b;
        int32_t reason;
    } rows[] = {
        {"I", "I", 0},     {"I", "I2", 0},     {"I", "Bo", 1},     {"I", "HI", 9},    {"SA", "SB", 5},
        {"SA", "SC", 10},    {"SE", "SD", 3},    {"SE", "SF", 2},   {"SE", "SG", 0},
        {"E2", "E4", 5},   {"E2", "E3", 8},    {"SO", "SOI", 0},   {"SO", "SOB", 1},  {"St", "SA", 1},
        {"SD", "SA", 16},  {"SI", "SH", 6},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.a) + " " + r.b);
        EXPECT_EQ(vyrIaValueRefMatches(world(), named(r.a), named(r.b)), r.reason);
    }
}

TEST_F(TypeQueries, ComparedValuesAreEqualOrRaise70) {
    int32_t x = 5, y = 5, z = 6;
    EXPECT_EQ(vyrIaCompareValues(world(), named("I"), &x, &y), 0);
    EXPECT_EQ(vyrIaCompareValues(world(), named("I"), &x, &z), 70);
    EXPECT_EQ(vyrIaCompareValues(world(), &x, &x, &y), 20);
    EXPECT_EQ(raised, (std::vector<int32_t>{70, 20}));
    EXPECT_EQ(world()->extendedFlags & XF_TYPE_INDEX, 0u);
}

TEST_F(TypeQueries, ExtensionAdditionsAndAPointerDefaultKeptInTheWorld) {
    const ct_type_entry* x = named("SX");
    EXPECT_FALSE(vyrIaIsExtensionAddition(world(), x, 0));
    EXPECT_TRUE(vyrIaIsExtensionAddition(world(), x, 1));
    // A linked list default is held through a pointer: the same kept word both times.
    const ct_type_entry* d = named("SQ");
    ASSERT_TRUE(vyrIaComponentHasDefault(world(), d, 0));
    uintptr_t first = vyrIaGetComponentDefault(world(), d, 0);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(vyrIaGetComponentDefault(world(), d, 0), first);
    // The kept word is a copy of the table's default word (after the field's name word), not the
    // table's own word.
    const ct_field_entry* f = vyrIaGetComponentField(world(), d, 0);
    ASSERT_TRUE(f->field_flags & FF_NAME_FIRST);
    const ct_aux_word* table_word = &compilation->table->aux_table[f->aux_index + 1];
    EXPECT_NE(first, reinterpret_cast<uintptr_t>(table_word));
    EXPECT_EQ(*reinterpret_cast<const ct_aux_word*>(first), *table_word);
}

// Extensible SEQUENCE and CHOICE types end with the placeholder that keeps unknown
// extensions (-relaySafe, the default); the API shows only the components of the
// specification, unless paths are checked.
TEST_F(TypeQueries, ThePlaceholderOfUnknownExtensionsIsHidden) {
    struct {
        const char* type;
        uint32_t shown;
        const char* last;
        const char* placeholder;
    } const rows[] = {{"SX", 2, "b", "vyrUnknownExt"}, {"CX", 2, "y", "vyrUnknownAlt"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const ct_type_entry* t = named(row.type);
        ASSERT_EQ(t->count, row.shown + 1);
        EXPECT_EQ(vyrIaGetComponentCount(world(), t), row.shown);
        EXPECT_STREQ(vyrIaGetComponentName(world(), t, row.shown - 1), row.last);
        uint32_t saved = world()->extendedFlags;
        world()->extendedFlags |= XF_CHECK_PATHS;
        EXPECT_EQ(vyrIaGetComponentCount(world(), t), row.shown + 1);
        EXPECT_STREQ(vyrIaGetComponentName(world(), t, row.shown), row.placeholder);
        world()->extendedFlags = saved;
    }
    EXPECT_EQ(vyrIaGetComponentCount(world(), named("SB")), 2u);
}

TEST_F(TypeQueries, KindPredicates) {
    EXPECT_TRUE(vyrIaIsPointerValue(world(), named("SL")));
    EXPECT_TRUE(vyrIaIsLinkedList(world(), named("SL")));
    EXPECT_FALSE(vyrIaIsPointerValue(world(), named("I")));
    EXPECT_EQ(vyrIaKindGroup(world(), named("S")), 12u);
    EXPECT_EQ(vyrIaKindGroup(world(), named("SO")), 19u);
    EXPECT_EQ(vyrIaKindGroup(world(), named("I")), 0u);
    EXPECT_EQ(vyrIaKindGroup(world(), named("Ti")), 84u);
    EXPECT_FALSE(vyrIaIsContainingType(world(), named("OS")));
}

}  // namespace

namespace {

// Constrained types, for their bounds and single values.
struct bounds_module {
    static constexpr const char* file = "values/bounds.asn";
    static constexpr const char* options = "-ber -per -debug";
};
using TypeBounds = CompiledQueries<bounds_module>;

TEST_F(TypeBounds, AnUnconstrainedIntegerHasTheOpenDefaultBounds) {
    ia_bound b{9, 9};
    EXPECT_TRUE(vyrIaGetIntegerUpperBound(world(), named("I"), &b));
    EXPECT_EQ(b.is_unsigned, 0u);
    EXPECT_EQ(b.value, 2147483647);
    EXPECT_TRUE(vyrIaGetIntegerLowerBound(world(), named("I"), &b));
    EXPECT_EQ(b.value, INT64_C(-2147483648));
    EXPECT_FALSE(vyrIaHasUpperBound(world(), named("I")));
    EXPECT_FALSE(vyrIaHasLowerBound(world(), named("I")));
    EXPECT_EQ(vyrIaGetPermittedValueCount(world(), named("I")), 0u);
    const void* v = &b;
    EXPECT_EQ(vyrIaGetPermittedValue(world(), named("I"), 0, &v), 20);
    EXPECT_EQ(v, nullptr);
}

TEST_F(TypeBounds, ARangeGivesItsIntegerBounds) {
    ia_bound b{9, 9};
    vyrIaGetIntegerLowerBound(world(), named("R"), &b);
    EXPECT_EQ(b.value, 10);
    vyrIaGetIntegerUpperBound(world(), named("R"), &b);
    EXPECT_EQ(b.value, 255);
    EXPECT_TRUE(vyrIaHasLowerBound(world(), named("R")));
    world()->valueApi.optionBits |= IA_NO_BOUNDS;
    EXPECT_FALSE(vyrIaHasLowerBound(world(), named("R")));
}

TEST_F(TypeBounds, SingleValuesAreCountedAndReadInOrder) {
    ASSERT_EQ(vyrIaGetPermittedValueCount(world(), named("V")), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        const void* v = nullptr;
        ASSERT_EQ(vyrIaGetPermittedValue(world(), named("V"), uint32_t(i), &v), 0);
        ASSERT_NE(v, nullptr);
        int32_t n = 0;
        std::memcpy(&n, v, 4);
        EXPECT_EQ(n, 2 * i + 1);
    }
    const void* v = &v;
    EXPECT_EQ(vyrIaGetPermittedValue(world(), named("V"), 3, &v), 0);
    EXPECT_EQ(v, nullptr);
}

TEST_F(TypeBounds, ASizeConstraintGivesItsSizeBounds) {
    EXPECT_EQ(vyrIaGetLowerBound(world(), named("Z")), 2u);
    EXPECT_EQ(vyrIaGetUpperBound(world(), named("Z")), 8u);
    EXPECT_TRUE(vyrIaHasUpperBound(world(), named("Z")));
    EXPECT_EQ(vyrIaGetUpperBound(world(), named("I")), 0xFFFFFFFFu);
    EXPECT_EQ(vyrIaGetLowerBound(world(), named("I")), 0u);
}

// DEFAULT values given by name (a named number, an enumeration, a value reference to a
// named number) reach the API as the numbers the names stand for.
struct defaults_module {
    static constexpr const char* file = "values/defaults.asn";
    static constexpr const char* options = "-ber";
};
using DefaultQueries = CompiledQueries<defaults_module>;

TEST_F(DefaultQueries, NamedDefaultsGiveTheirNumbers) {
    const ct_type_entry* settings = named("Settings");
    struct {
        uint32_t component;
        const char* name;
        int64_t number;
    } const rows[] = {{0, "inline", 2}, {2, "level", 300}, {3, "colour", 9}, {4, "size", 4}, {8, "byLevel", 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_STREQ(vyrIaGetComponentName(world(), settings, row.component), row.name);
        ASSERT_TRUE(vyrIaComponentHasDefault(world(), settings, row.component));
        const ct_type_entry* type = vyrIaGetComponentType(world(), settings, row.component);
        ASSERT_FALSE(type->type_flags & TF_POINTER);
        uintptr_t value = vyrIaGetComponentDefault(world(), settings, row.component);
        ASSERT_NE(value, 0u);
        uint64_t stored = 0;
        ASSERT_LE(type->c_size, sizeof stored);
        std::memcpy(&stored, reinterpret_cast<const void*>(value), type->c_size);
        EXPECT_EQ(int64_t(stored), row.number);
    }
}

}  // namespace

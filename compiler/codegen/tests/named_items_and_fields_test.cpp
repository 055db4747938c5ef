// Named-item tables (order, flags and sizing) and field arrays (presence bits, flags,
// extension counts) of the representation builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_fixture.h"
#include "compiler/basic/option_state.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"

namespace {

std::vector<std::string> item_names(const built_type& t) {
    std::vector<std::string> names;
    for (const built_item& i : t.items) names.push_back(i.name);
    return names;
}
std::vector<int64_t> item_values(const built_type& t) {
    std::vector<int64_t> values;
    for (const built_item& i : t.items) values.push_back(i.value);
    return values;
}

TEST(NamedItems, BitsAscendByValueKeepingDefinitionOrderOnTies) {
    build_outcome out = build_type_of(module_text("T ::= BIT STRING {x(3), y(1), z(2)}"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(item_names(out.type), (std::vector<std::string>{"y", "z", "x"}));
    EXPECT_EQ(item_values(out.type), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(out.type.value_size, 1);
    for (const built_item& i : out.type.items) EXPECT_EQ(i.flags, NAMED_ITEM_MODULE) << i.name;
}

// The checks leave the enumerations in the order of their values; the table keeps it.
TEST(NamedItems, EnumerationsKeepTheListOrderWithoutPer) {
    build_outcome out = build_type_of(module_text("T ::= ENUMERATED {c(5), a(0), b(3)}"), "T");
    ASSERT_TRUE(out.type.found);
    EXPECT_EQ(item_names(out.type), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(out.type.bound, 5);
    EXPECT_EQ(out.type.c_size, 5) << "the C size starts as the bound";
    EXPECT_EQ(out.type.value_size, 1);
    EXPECT_EQ(out.type.ctype_name, "enum");
}

TEST(NamedItems, PerPutsRootEnumerationsFirstEachGroupByValue) {
    build_outcome out = build_type_of(module_text("T ::= ENUMERATED {c(5), a(0), ..., e(9), d(7)}"), "T", {"-per"});
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    // The root (a, c) first, then the additions (with the unknown-enumerator item that the
    // checks add), each group ascending.
    std::vector<std::string> names = item_names(out.type);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2), (std::vector<std::string>{"a", "c"}));
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ((out.type.items[i].flags & NAMED_ITEM_EXTENSION) != 0, i >= 2) << names[i];
    for (size_t i = 3; i < names.size(); ++i) EXPECT_LT(out.type.items[i - 1].value, out.type.items[i].value);
    EXPECT_EQ(names[3], "d");
    EXPECT_EQ(names[4], "e");
    EXPECT_EQ(out.type.extension_items, 3);
    EXPECT_EQ(out.type.kind, GK_ENUMERATED);
}

// Under PER the entries come out root first, each group by value, whether the list is in
// that order already or not (negative values and additions included). Only the listed
// names are compared: the checks may add an item for unknown additions.
TEST(NamedItems, PerOrderOfListsInAndOutOfOrder) {
    struct row {
        const char* text;
        std::vector<std::string> names;
    } rows[] = {
        {"T ::= ENUMERATED {a(0), b(1), c(2)}", {"a", "b", "c"}},
        {"T ::= ENUMERATED {a, b, c}", {"a", "b", "c"}},
        {"T ::= ENUMERATED {c(2), b(1), a(0)}", {"a", "b", "c"}},
        {"T ::= ENUMERATED {a(-5), b(-1), c(3)}", {"a", "b", "c"}},
        {"T ::= ENUMERATED {b(-1), c(3), a(-5)}", {"a", "b", "c"}},
        {"T ::= ENUMERATED {a(0), b(4), ..., c(7), d(9)}", {"a", "b", "c", "d"}},
        {"T ::= ENUMERATED {a(0), b(4), ..., d(9), c(7)}", {"a", "b", "c", "d"}},
        {"T ::= ENUMERATED {a(8), b(9), ..., c(1), d(2)}", {"a", "b", "c", "d"}},
        {"T ::= ENUMERATED {b(9), a(8), ..., d(2), c(1)}", {"a", "b", "c", "d"}},
    };
    for (const row& r : rows) {
        build_outcome out = build_type_of(module_text(r.text), "T", {"-per"});
        ASSERT_TRUE(out.type.found) << r.text << out.run.result.messages;
        std::vector<std::string> listed;
        for (const std::string& name : item_names(out.type))
            if (name.size() == 1) listed.push_back(name);
        EXPECT_EQ(listed, r.names) << r.text;
    }
}

TEST(NamedItems, MagnitudeSizesEnumerations) {
    struct row {
        const char* text;
        int16_t value_size;
        int32_t bound;
    } rows[] = {
        {"T ::= ENUMERATED {a(0), b(300)}", 2, 300},
        {"T ::= ENUMERATED {a(-200), b(5)}", 1, 200},   // the larger magnitude, counted unsigned
        {"T ::= ENUMERATED {a(-7), b(-300)}", 2, -300}, // negative largest value: negative bound
        {"T ::= ENUMERATED {a(0), b(255)}", 1, 255},    // unsigned count for a non-negative largest
    };
    for (const row& r : rows) {
        build_outcome out = build_type_of(module_text(r.text), "T");
        ASSERT_TRUE(out.type.found) << r.text;
        EXPECT_EQ(out.type.value_size, r.value_size) << r.text;
        EXPECT_EQ(out.type.bound, r.bound) << r.text;
    }
}

TEST(Fields, OptionalComponentsHeldByValueGetPresenceBits) {
    build_outcome out =
        build_type_of(module_text("T ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN OPTIONAL, c NULL }"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    ASSERT_EQ(out.type.fields.size(), 3u);
    EXPECT_EQ(out.type.fields[0].slot, 0);
    EXPECT_EQ(out.type.fields[1].slot, 1);
    EXPECT_EQ(out.type.fields[2].slot, GEN_FIELD_NO_SLOT);
    EXPECT_EQ(out.type.fields[0].flags & GEN_FIELD_OPTIONAL, GEN_FIELD_OPTIONAL);
    EXPECT_EQ(out.type.fields[2].flags & GEN_FIELD_OPTIONAL, 0u);
    EXPECT_EQ(out.type.int_size, 1) << "a one-byte mask";
    EXPECT_EQ(out.type.ctype_name, "unsigned char");
    EXPECT_EQ(out.type.flags2 & GEN_TYPE2_OWNER_COPY, GEN_TYPE2_OWNER_COPY) << "more than one optional";
}

TEST(Fields, ComponentsHeldByPointerGetNoPresenceBit) {
    build_outcome out = build_type_of(
        module_text("T ::= SEQUENCE { a INTEGER --<POINTER>-- OPTIONAL, b BOOLEAN OPTIONAL }"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    ASSERT_EQ(out.type.fields.size(), 2u);
    EXPECT_TRUE(out.type.fields[0].by_pointer) << out.run.result.messages;
    EXPECT_EQ(out.type.fields[0].slot, GEN_FIELD_NO_SLOT);
    EXPECT_EQ(out.type.fields[1].slot, 0);
}

TEST(Fields, DefaultComponentsAreFlaggedAndCounted) {
    // Without generated DEFAULT values the value builder is not asked for them.
    build_outcome out = build_type_of(module_text("T ::= SEQUENCE { a INTEGER DEFAULT 5, b BOOLEAN }"), "T",
                                      {"-zcompat", "nodefaultvalues"});
    ASSERT_TRUE(out.type.found) << out.run.result.messages << out.run.error_text;
    EXPECT_EQ(out.type.fields[0].flags & (GEN_FIELD_OPTIONAL | GEN_FIELD_HAS_DEFAULT),
              GEN_FIELD_OPTIONAL | GEN_FIELD_HAS_DEFAULT);
    EXPECT_EQ(out.type.fields[0].slot, 0);
    EXPECT_EQ(out.type.flags2 & GEN_TYPE2_OWNER_COPY, 0u) << "one optional component only";
}

// With generated DEFAULT values (the default) the value goes to the value builder, and
// the component keeps its presence bit.
TEST(Fields, DefaultValuesAreQueuedForTheValueBuilder) {
    build_outcome out = build_type_of(module_text("T ::= SEQUENCE { a INTEGER DEFAULT 5, b BOOLEAN }"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages << out.run.error_text;
    EXPECT_EQ(out.type.fields[0].flags & GEN_FIELD_HAS_DEFAULT, GEN_FIELD_HAS_DEFAULT);
    EXPECT_EQ(out.type.fields[0].slot, 0);
    EXPECT_EQ(out.type.queued_values, 1) << "one value queued";
    build_outcome without = build_type_of(module_text("T ::= SEQUENCE { a INTEGER DEFAULT 5, b BOOLEAN }"), "T",
                                          {"-zcompat", "nodefaultvalues"});
    EXPECT_EQ(without.type.queued_values, 0);
}

TEST(Fields, FieldnameDirectivesNameTheComponent) {
    build_outcome out =
        build_type_of(module_text("T ::= SEQUENCE { a INTEGER --<FIELDNAME \"count_a\">--, b BOOLEAN }"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(out.type.fields[0].c_name, "count_a") << out.run.result.messages;
    EXPECT_EQ(out.type.fields[0].flags & GEN_FIELD_OWN_C_NAME, GEN_FIELD_OWN_C_NAME);
    EXPECT_EQ(out.type.fields[1].flags & GEN_FIELD_OWN_C_NAME, 0u);
}

// A component whose type is a defined structure (here wrapped in an automatic tag) shares
// that type's structure information instead of building the fields again.
TEST(Fields, WrappersOfADefinedStructureShareItsFields) {
    build_outcome out = build_type_of(
        module_text("U ::= SEQUENCE { x T, y T }\nT ::= SEQUENCE { a BOOLEAN OPTIONAL, b NULL }"), "U", {}, "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    ASSERT_EQ(out.type.fields.size(), 2u);
    ASSERT_NE(out.type.second_detail, nullptr);
    EXPECT_EQ(out.type.fields[0].detail, out.type.second_detail);
    EXPECT_EQ(out.type.fields[1].detail, out.type.second_detail);
    EXPECT_EQ(out.type.fields[0].type_int_size, 1) << "the presence mask sized again from the shared fields";
}

// A type made from a defining structure (a reference to it, tagged or constrained, or a
// reference to such a type) shares the defining type's fields and carries the mark that
// says so; the defining structure itself and a structure of its own do not.
TEST(Fields, TypesMadeFromADefiningTypeAreMarked) {
    const std::string text =
        module_text("A ::= SEQUENCE { x INTEGER, y BOOLEAN OPTIONAL }\nB ::= A\nC ::= [5] A\n"
                    "D ::= A (WITH COMPONENTS { ..., y PRESENT })\nE ::= B\nCh ::= CHOICE { i INTEGER, b "
                    "BOOLEAN }\nCh2 ::= Ch\n"
                    "Own ::= SEQUENCE { x INTEGER, y BOOLEAN OPTIONAL }");
    struct row {
        const char* name;
        const char* defining; // the type whose fields it shares, or none
    } rows[] = {{"A", nullptr}, {"B", "A"},      {"C", "A"},    {"D", "A"},
                {"E", "A"},     {"Ch", nullptr}, {"Ch2", "Ch"}, {"Own", nullptr}};
    for (const row& r : rows) {
        build_outcome out = build_type_of(text, r.name, {}, r.defining != nullptr ? r.defining : "A");
        ASSERT_TRUE(out.type.found) << r.name << out.run.result.messages;
        EXPECT_EQ((out.type.flags2 & GEN_TYPE2_FROM_DEFINING) != 0, r.defining != nullptr) << r.name;
        if (r.defining != nullptr) {
            EXPECT_EQ(out.type.detail, out.type.second_detail) << r.name << " shares the fields of " << r.defining;
        }
    }
}

// A structure that contains itself finds its own structure information while it is built.
TEST(Fields, ARecursiveStructureContainsItsOwnFields) {
    build_outcome out = build_type_of(
        module_text("T ::= SEQUENCE { a T OPTIONAL, b BOOLEAN }\nL ::= SEQUENCE --<UNBOUNDED>-- OF L"), "T", {}, "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    ASSERT_EQ(out.type.fields.size(), 2u);
    EXPECT_EQ(out.type.fields[0].detail, out.type.second_detail);
    build_outcome list = build_type_of(module_text("L ::= SEQUENCE --<UNBOUNDED>-- OF L"), "L");
    ASSERT_TRUE(list.type.found) << list.run.result.messages;
    EXPECT_EQ(list.type.kind, GK_SEQUENCE_OF_UNBOUNDED);
}

// A class's variable-type value fields name the type field that gives their type; the
// UNIQUE field is the class's unique field.
TEST(Fields, ClassFieldsLinkToTheirTypeField) {
    build_outcome out = build_type_of(
        module_text("C ::= CLASS { &id INTEGER UNIQUE, &Type, &val &Type OPTIONAL, &Vals &Type OPTIONAL }"), "C");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(out.type.kind, GK_CLASS);
    ASSERT_EQ(out.type.fields.size(), 4u);
    EXPECT_EQ(out.type.fields[0].name, "id") << "the ampersand dropped";
    EXPECT_EQ(out.type.fields[0].flags & GEN_FIELD_UNIQUE, GEN_FIELD_UNIQUE);
    EXPECT_EQ(out.type.fields[2].linked_field, 1);
    EXPECT_EQ(out.type.fields[3].linked_field, 1);
    EXPECT_EQ(out.type.fields[0].linked_field, -1);
}

TEST(Fields, MaskSizesRoundToIntegerTypes) {
    auto optional_fields = [](int n) {
        std::string text = "T ::= SEQUENCE {";
        for (int i = 0; i < n; ++i) text += std::string(i ? ", " : " ") + "f" + std::to_string(i) + " BOOLEAN OPTIONAL";
        return text + " }";
    };
    struct row {
        int fields;
        uint16_t int_size;
        const char* name;
    } rows[] = {{8, 1, "unsigned char"}, {9, 2, "unsigned short"}, {16, 2, "unsigned short"},
                {17, 4, "unsigned int"}, {33, 5, "unsigned char"}};
    for (const row& r : rows) {
        build_outcome out = build_type_of(module_text(optional_fields(r.fields)), "T");
        ASSERT_TRUE(out.type.found) << r.fields;
        EXPECT_EQ(out.type.int_size, r.int_size) << r.fields;
        EXPECT_EQ(out.type.ctype_name, r.name) << r.fields;
    }
}

TEST(Fields, ExtensionAdditionsAreCountedAndMarked) {
    build_outcome out =
        build_type_of(module_text("T ::= SEQUENCE { a BOOLEAN, ..., b INTEGER, c NULL OPTIONAL }"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    // The checks add an entry for the extension marker at the end.
    ASSERT_EQ(out.type.fields.size(), 4u);
    EXPECT_EQ(out.type.fields[3].flags & GEN_FIELD_EXTENSION_MARKER, GEN_FIELD_EXTENSION_MARKER);
    EXPECT_EQ(out.type.fields[3].slot, GEN_FIELD_NO_SLOT);
    EXPECT_EQ(out.type.fields[1].flags & GEN_FIELD_EXTENSION, GEN_FIELD_EXTENSION);
    EXPECT_EQ(out.type.fields[1].slot, 0) << "a mandatory extension addition held by value";
    EXPECT_EQ(out.type.fields[2].slot, 1);
    EXPECT_EQ(out.type.bound, 2) << "extension additions";
    EXPECT_EQ(out.type.flags & GEN_TYPE_EXTENSION_ADDITION, GEN_TYPE_EXTENSION_ADDITION);
    EXPECT_EQ(out.type.state.has_extension_marker, 1);
    EXPECT_EQ(out.type.state.model_flags & MODEL_EXTENSION_ADDITION, MODEL_EXTENSION_ADDITION);
}

TEST(Fields, ChoiceExtensionAdditionsAlternate) {
    build_outcome out = build_type_of(module_text("T ::= CHOICE { a BOOLEAN, ..., b NULL, c NULL, d NULL }"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    ASSERT_EQ(out.type.fields.size(), 5u);
    EXPECT_EQ(out.type.fields[4].flags & (GEN_FIELD_EXTENSION_MARKER | GEN_FIELD_ALTERNATE), GEN_FIELD_EXTENSION_MARKER);
    EXPECT_EQ(out.type.fields[1].flags & GEN_FIELD_ALTERNATE, 0u);
    EXPECT_EQ(out.type.fields[2].flags & GEN_FIELD_ALTERNATE, GEN_FIELD_ALTERNATE);
    EXPECT_EQ(out.type.fields[3].flags & GEN_FIELD_ALTERNATE, 0u);
    for (const built_field& f : out.type.fields) EXPECT_EQ(f.slot, GEN_FIELD_NO_SLOT) << "no mask in a CHOICE";
}

TEST(Lists, ElementRecordsAreBuiltFirst) {
    build_outcome out = build_type_of(module_text("T ::= SEQUENCE --<UNBOUNDED>-- OF BOOLEAN"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(out.type.element_kind, GK_BOOLEAN);
    EXPECT_EQ(out.type.count, 1) << "the element size";
    build_outcome dl = build_type_of(module_text("T ::= SEQUENCE --<DLINKED>-- OF BOOLEAN"), "T");
    EXPECT_EQ(dl.type.data_offset, 16) << "two pointers of 8 bytes";
}

TEST(Records, ReferencesToOneTypeShareNothingButTheirInfo) {
    build_outcome out = build_type_of(module_text("T ::= BOOLEAN\nU ::= BOOLEAN"), "T", {}, "U");
    ASSERT_TRUE(out.type.found);
    EXPECT_FALSE(out.type.shares_record_with_second);
    // The same type_info gives the same record.
    build_outcome shared = build_type_of(module_text("T ::= BOOLEAN\nU ::= BOOLEAN"), "T", {}, "T");
    EXPECT_TRUE(shared.type.shares_record_with_second);
    EXPECT_EQ(shared.type.state.built_types, 1);
}

} // namespace

namespace {

// Under -helperNames components of the kinds that helper-mode C code holds by pointer
// become pointers; other kinds (and TIME) stay as they are.
TEST(HelperNames, ComponentsOfPointerKindsArePointers) {
    auto helper_names = [](type_node*) { set_flag(flag::helperNames, true); };
    build_outcome out = build_type_of(
        module_text("T ::= SEQUENCE { a OCTET STRING, b BOOLEAN, c SEQUENCE { x NULL }, d TIME }"), "T", {}, "",
        helper_names);
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    ASSERT_EQ(out.type.fields.size(), 4u);
    EXPECT_TRUE(out.type.fields[0].by_pointer);
    EXPECT_FALSE(out.type.fields[1].by_pointer);
    EXPECT_TRUE(out.type.fields[2].by_pointer);
    EXPECT_EQ(out.type.fields[3].kind, GK_TIME);
    build_outcome plain =
        build_type_of(module_text("T ::= SEQUENCE { a OCTET STRING, b BOOLEAN }"), "T");
    EXPECT_FALSE(plain.type.fields[0].by_pointer) << "only under -helperNames";
}

} // namespace

namespace {

// Under -helperNames an UNBOUNDED OCTET STRING record is linked to the "_OctStr" helper
// type through its UseThis link, and the helper is marked as used.
struct helper_link_result {
    bool linked = false;
    bool marked = false;
    bool used = false;
};
helper_link_result helper_result;

void build_with_helper(module_list_cell* modules) {
    set_flag(flag::helperNames, true);
    type_node* saved = predefined_helper_octet_string;
    type_node* helper = new_builtin_reference("_OctStr", FORM_OCTET_STRING);
    predefined_helper_octet_string = helper;
    type_node* t = builder_fixture_detail::assignment_type(modules, "T");
    gen_type_for(t, "T", true);
    helper_result.linked = t->info->use_this == helper && (t->info->directives[1] & DIR2_USE_THIS) != 0;
    helper_result.marked = (t->info->attributes & 0x10000000u) != 0;
    helper_result.used = helper_type_used(helper);
    predefined_helper_octet_string = saved;
}

TEST(HelperNames, UnboundedOctetStringsUseTheHelperType) {
    helper_result = helper_link_result{};
    temp_directory directory("helper_link");
    temp_directory::write_file("input.asn", module_text("T ::= OCTET STRING"));
    captured_run run = run_with_stderr_captured({"-zemulatecompiler", directory.path() + "/input.asn"}, false,
                                                build_with_helper, compile_stop_point::global_check);
    set_input_file_list(nullptr);
    EXPECT_TRUE(helper_result.linked) << run.result.messages;
    EXPECT_TRUE(helper_result.marked);
    EXPECT_TRUE(helper_result.used);
}

} // namespace

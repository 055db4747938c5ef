// The fix-name phase over hand-made models: type names qualified with their modules or
// numbered, member names with their derived constants, enumerators under
// -useQualifiedNames, built-in field names, type sharing, and the state that survives
// between two compilations of one process.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/basic/recovery.h"
#include "compiler/naming/member_names.h"
#include "compiler/naming/naming_kinds.h"
#include "compiler/naming/naming_state.h"
#include "naming_fixture.h"

namespace {

class FixNamePhaseTest : public NamingTest {};

TEST_F(FixNamePhaseTest, TypesOfOneNameInTwoModulesTakeTheirModuleNames) {
    gen_type* a = type(GK_INTEGER, "Foo", module("A"));
    gen_type* b = type(GK_INTEGER, "Foo", module("B"));
    gen_type* c = type(GK_BOOLEAN, "Bar", module("A"));
    fix_name_phase(model_of({a, b, c}));
    EXPECT_EQ(c_name(a), "A_Foo");
    EXPECT_EQ(c_name(b), "B_Foo");
    EXPECT_EQ(c_name(c), "Bar");
}

TEST_F(FixNamePhaseTest, ClashesWithoutAQualifierAreNumberedInListOrder) {
    struct row {
        const char* name;
        const char* first;
        const char* second;
    } rows[] = {{"Foo", "Foo_1", "Foo_2"}, {"Foo_", "Foo_1", "Foo_2"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        naming_file_reset();
        gen_type* a = type(GK_INTEGER, r.name, module(""));
        gen_type* b = type(GK_INTEGER, r.name, module(""));
        fix_name_phase(model_of({a, b}));
        EXPECT_EQ(c_name(a), r.first);
        EXPECT_EQ(c_name(b), r.second);
    }
}

TEST_F(FixNamePhaseTest, APduConstantClashesWithATypeOfThatName) {
    module_record* m = module("M");
    gen_type* foo = type(GK_INTEGER, "Foo", m);
    foo->flags |= GEN_TYPE_PDU;
    gen_type* foo_pdu = type(GK_INTEGER, "Foo_PDU", m);
    fix_name_phase(model_of({foo, foo_pdu}));
    // Qualification puts the module in front of both; the clash then remains and numbering
    // settles it: the two texts differ.
    EXPECT_NE(c_name(foo) + "_PDU", c_name(foo_pdu));
}

TEST_F(FixNamePhaseTest, ANamedBitCountMakesTheBuiltInCountFieldGiveWay) {
    module_record* m = module("M");
    gen_type* bits = with_items(type(GK_BIT_STRING_UNBOUNDED, "Flags", m), {"count", "other"});
    gen_type* seq = with_fields(type(GK_SEQUENCE, "Rec", m), {{"next", type(GK_INTEGER, nullptr, m), false}});
    fix_name_phase(model_of({bits, seq}));
    EXPECT_STREQ(representation_names[REPR_COUNT], "_count");
    EXPECT_STREQ(item(bits, 0).name, "count");
    // A SEQUENCE field called next changes nothing.
    EXPECT_STREQ(representation_names[REPR_NEXT], "next");
    EXPECT_STREQ(field(seq, 0).c_name, "next");
}

TEST_F(FixNamePhaseTest, MembersGetTheirDerivedConstants) {
    module_record* m = module("M");
    gen_type* seq = with_fields(type(GK_SEQUENCE, "Rec", m), {{"opt", type(GK_INTEGER, nullptr, m), true},
                                                                {"req", type(GK_INTEGER, nullptr, m), false}});
    gen_type* choice = with_fields(type(GK_CHOICE, "Alt", m), {{"alt", type(GK_INTEGER, nullptr, m), false}});
    naming_reset();
    naming_scope_push("Rec");
    name_type_members(seq);
    naming_list_advance();
    naming_scope_push("Alt");
    name_type_members(choice);
    naming_list_advance();
    EXPECT_TRUE(registered("opt_present"));
    EXPECT_FALSE(registered("opt_present_byte"));
    EXPECT_FALSE(registered("req_present"));
    EXPECT_TRUE(registered("alt_chosen"));
    EXPECT_TRUE(registered("bit_mask"));
    EXPECT_STREQ(field(seq, 0).c_name, "opt");
    EXPECT_STREQ(field(seq, 0).c_name2, "opt");
}

TEST_F(FixNamePhaseTest, MoreThanThirtyTwoOptionalComponentsAddPresentByteConstants) {
    module_record* m = module("M");
    gen_type* seq = type(GK_SEQUENCE, "Big", m);
    structure_info* s = new_record<structure_info>();
    s->field_count = 33;
    s->fields = gen_field_array_new(33);
    static const char* names[33];
    static std::string texts[33];
    for (int i = 0; i < 33; ++i) {
        texts[i] = "f" + std::to_string(i);
        names[i] = texts[i].c_str();
        s->fields[i].name = names[i];
        s->fields[i].type = type(GK_INTEGER, nullptr, m);
        s->fields[i].slot = uint16_t(i);
    }
    seq->detail = s;
    naming_reset();
    naming_scope_push("Big");
    name_type_members(seq);
    EXPECT_TRUE(registered("f0_present_byte"));
    EXPECT_TRUE(registered("f32_present"));
}

TEST_F(FixNamePhaseTest, AComponentNamedLikeTheBitMaskIsQualifiedWithItsType) {
    module_record* m = module("M");
    gen_type* seq = with_fields(type(GK_SEQUENCE, "Rec", m), {{"bit_mask", type(GK_INTEGER, nullptr, m), false},
                                                                {"o", type(GK_INTEGER, nullptr, m), true}});
    fix_name_phase(model_of({seq}));
    EXPECT_STREQ(field(seq, 0).c_name, "Rec_bit_mask");
}

struct qualified_row {
    int32_t depth;
    const char* expected;
};

class QualifiedEnumeratorTest : public NamingTest, public testing::WithParamInterface<qualified_row> {};

TEST_P(QualifiedEnumeratorTest, EnumeratorsTakeTheNamesOfEnclosingScopes) {
    set_flag(flag::useQualifiedNames, true);
    options.qualified_names_depth = GetParam().depth;
    module_record* m = module("M");
    gen_type* color = with_items(type(GK_ENUMERATED, nullptr, m), {"red"});
    gen_type* car = with_fields(type(GK_SEQUENCE, "Car", m), {{"color", color, false}});
    color->order = 0;
    car->order = 1; // the enumeration is declared before the structure
    fix_name_phase(model_of({color, car}));
    EXPECT_STREQ(item(color, 0).name, GetParam().expected);
    set_flag(flag::useQualifiedNames, false);
    options.qualified_names_depth = -1;
}

INSTANTIATE_TEST_SUITE_P(Levels, QualifiedEnumeratorTest,
                         testing::Values(qualified_row{1, "color_red"}, qualified_row{2, "Car_color_red"},
                                         qualified_row{-1, "M_Car_color_red"}));

TEST_F(FixNamePhaseTest, EnumeratorsWithoutQualifiedNamesKeepTheirNames) {
    module_record* m = module("M");
    gen_type* color = with_items(type(GK_ENUMERATED, "Color", m), {"red", "green"});
    fix_name_phase(model_of({color}));
    EXPECT_STREQ(item(color, 0).name, "red");
    EXPECT_STREQ(item(color, 1).name, "green");
}

TEST_F(FixNamePhaseTest, TwoUnnamedEqualSequencesShareOneTypedef) {
    module_record* m = module("M");
    auto inner = [&] { return with_fields(type(GK_SEQUENCE, nullptr, m), {{"x", type(GK_INTEGER, nullptr, m), false}}); };
    gen_type* first = inner();
    gen_type* second = inner();
    gen_type* a = with_fields(type(GK_SEQUENCE, "A", m), {{"p", first, false}});
    gen_type* b = with_fields(type(GK_SEQUENCE, "B", m), {{"q", second, false}});
    fix_name_phase(model_of({first, second, a, b}));
    EXPECT_EQ(c_name(first), "_seq1");
    EXPECT_EQ(c_name(second), "_seq1");
    EXPECT_EQ(naming_of(second)->representative, first);
}

TEST_F(FixNamePhaseTest, UnnamedSequencesWithOtherComponentsKeepTheirOwnTypedefs) {
    module_record* m = module("M");
    gen_type* first = with_fields(type(GK_SEQUENCE, nullptr, m), {{"x", type(GK_INTEGER, nullptr, m), false}});
    gen_type* second = with_fields(type(GK_SEQUENCE, nullptr, m), {{"y", type(GK_INTEGER, nullptr, m), false}});
    gen_type* a = with_fields(type(GK_SEQUENCE, "A", m), {{"p", first, false}, {"q", second, false}});
    fix_name_phase(model_of({first, second, a}));
    EXPECT_EQ(c_name(first), "_seq1");
    EXPECT_EQ(c_name(second), "_seq2");
}

TEST_F(FixNamePhaseTest, UseThisOnADifferentStructureIsReportedAndNotApplied) {
    module_record* m = module("M");
    gen_type* target = with_fields(type(GK_SEQUENCE, "Target", m), {{"a", type(GK_INTEGER, nullptr, m), false}});
    gen_type* user = with_fields(type(GK_SEQUENCE, "User", m), {{"b", type(GK_BOOLEAN, nullptr, m), false}});
    user->info->directives[1] |= DIR2_USE_THIS;
    naming_of(user)->use_this_target = target;
    fix_name_phase(model_of({target, user}));
    // A model made by hand holds no directive: the texts of its references are empty.
    EXPECT_NE(messages().find("C0567W: The VYR.UseThis directive was not applied to type '' because its C "
                              "representation differs from those of type ''."),
              std::string::npos)
        << messages();
    EXPECT_EQ(naming_of(user)->representative, nullptr);
    EXPECT_EQ(user->info->directives[1] & DIR2_USE_THIS, 0u);
    EXPECT_EQ(c_name(user), "User");
    EXPECT_EQ(c_name(target), "Target");
}

TEST_F(FixNamePhaseTest, UseThisOnAnEqualStructureShares) {
    module_record* m = module("M");
    gen_type* target = with_fields(type(GK_SEQUENCE, "Target", m), {{"a", type(GK_INTEGER, nullptr, m), false}});
    gen_type* user = with_fields(type(GK_SEQUENCE, "User", m), {{"a", type(GK_INTEGER, nullptr, m), false}});
    user->info->directives[1] |= DIR2_USE_THIS;
    naming_of(user)->use_this_target = target;
    fix_name_phase(model_of({target, user}));
    EXPECT_EQ(messages().find("C0567W"), std::string::npos) << messages();
    EXPECT_EQ(naming_of(user)->representative, target);
}

TEST_F(FixNamePhaseTest, InstancesOfOneParameterizedDefinitionShareWhileTheyAreAlike) {
    module_record* m = module("M");
    int definition = 0; // stands for the parameterized assignment
    auto instance = [&](const char* name, int32_t field_kind) {
        gen_type* t = with_fields(type(GK_SEQUENCE, name, m), {{"x", type(field_kind, nullptr, m), false}});
        type_node* parameterized = new_type(FORM_PARAMETERIZED);
        parameterized->payload[1].word = &definition;
        t->node = ref(name, parameterized);
        return t;
    };
    gen_type* a = instance("A", GK_INTEGER);
    gen_type* b = instance("B", GK_INTEGER);
    fix_name_phase(model_of({a, b}));
    EXPECT_EQ(naming_of(b)->representative, a);
    EXPECT_EQ(c_name(b), "B");

    naming_file_reset();
    gen_type* a2 = instance("A", GK_INTEGER);
    gen_type* b2 = instance("B", GK_INTEGER);
    gen_type* c2 = instance("C", GK_BOOLEAN);
    fix_name_phase(model_of({a2, b2, c2}));
    // An instance that differs dissolves the group.
    EXPECT_EQ(naming_of(b2)->representative, nullptr);
    EXPECT_EQ(naming_of(c2)->representative, nullptr);

    naming_file_reset();
    set_compat(compat::noparamtypesharing);
    gen_type* a3 = instance("A", GK_INTEGER);
    gen_type* b3 = instance("B", GK_INTEGER);
    fix_name_phase(model_of({a3, b3}));
    EXPECT_EQ(naming_of(b3)->representative, nullptr);
}

TEST_F(FixNamePhaseTest, TheObjHandleFormOfExternalTakesThePlainFormsNames) {
    module_record* m = module("M");
    gen_type* inner = with_fields(type(GK_CHOICE, nullptr, m), {{"octet-aligned", type(GK_INTEGER, nullptr, m), false}});
    gen_type* plain = with_fields(type(GK_SEQUENCE, "EXTERNAL", m), {{"encoding", inner, false}});
    gen_type* inner2 = with_fields(type(GK_CHOICE, nullptr, m), {{"octet-aligned", type(GK_INTEGER, nullptr, m), false}});
    gen_type* handle = with_fields(type(GK_SEQUENCE, nullptr, m), {{"encoding", inner2, false}});
    type_node* plain_node = new_type(FORM_SEQUENCE);
    plain_node->info = plain->info;
    type_node* handle_node = new_type(FORM_SEQUENCE);
    handle_node->info = handle->info;
    type_node* saved_plain = predefined_external_structure;
    type_node* saved_handle = predefined_external_structure_objhandle;
    predefined_external_structure = plain_node;
    predefined_external_structure_objhandle = handle_node;
    fix_name_phase(model_of({plain}));
    predefined_external_structure = saved_plain;
    predefined_external_structure_objhandle = saved_handle;
    EXPECT_EQ(c_name(handle), c_name(plain));
    EXPECT_STREQ(field(handle, 0).c_name, "encoding");
    EXPECT_STREQ(field(inner2, 0).c_name, "octet_aligned");
}

TEST_F(FixNamePhaseTest, ValuesAreNamedInTheirModulesScope) {
    module_record* a = module("A");
    module_record* b = module("B");
    codegen_model* model = model_of({});
    model->values = gen_value_array_new(2);
    model->values->values[0].name = "v";
    model->values->values[0].type = type(GK_INTEGER, "T", a);
    model->values->values[1].name = "v";
    model->values->values[1].type = type(GK_INTEGER, "U", b);
    fix_name_phase(model);
    EXPECT_STREQ(model->values->values[0].name2, "A_v");
    EXPECT_STREQ(model->values->values[1].name2, "B_v");
}

TEST_F(FixNamePhaseTest, ASecondCompilationStartsItsNamesAfresh) {
    auto compile = [&] {
        naming_file_reset();
        module_record* m = module("M");
        gen_type* inner = with_fields(type(GK_SEQUENCE, nullptr, m), {{"x", type(GK_INTEGER, nullptr, m), false}});
        inner->order = 0;
        gen_type* outer = with_fields(type(GK_SEQUENCE, "Outer", m), {{"p", inner, false}});
        outer->order = 1;
        gen_type* foo = type(GK_INTEGER, "Foo", module(""));
        gen_type* foo2 = type(GK_INTEGER, "Foo", module(""));
        fix_name_phase(model_of({inner, outer, foo, foo2}));
        return std::vector<std::string>{c_name(inner), c_name(outer), c_name(foo), c_name(foo2)};
    };
    // The first compilation uses C++ names: nested structures get a typedef of their own,
    // and that choice of nesting test is kept for the life of the process.
    options.internal |= internal_flag::cplusplus_names;
    std::vector<std::string> first = compile();
    options.internal &= ~internal_flag::cplusplus_names;
    EXPECT_TRUE(naming_state.compound_nesting_chosen);
    std::vector<std::string> second = compile();
    EXPECT_EQ(first, second);
    EXPECT_EQ(second, (std::vector<std::string>{"_seq1", "Outer", "Foo_1", "Foo_2"}));
    naming_state.compound_nesting_chosen = false;
    // Without the kept choice a C compilation declares the nested structure in place.
    std::vector<std::string> plain = compile();
    EXPECT_EQ(plain[0], "(none)");
}

TEST_F(FixNamePhaseTest, HelperNamesGiveNestedTypesTheirContextNames) {
    set_flag(flag::helperNames, true);
    module_record* m = module("M");
    gen_type* street = with_fields(type(GK_SEQUENCE, nullptr, m), {{"no", type(GK_INTEGER, nullptr, m), false}});
    gen_type* addr = with_fields(type(GK_SEQUENCE, nullptr, m), {{"street", street, false}});
    gen_type* person = with_fields(type(GK_SEQUENCE, "Person", m), {{"addr", addr, false}});
    fix_name_phase(model_of({street, addr, person}));
    set_flag(flag::helperNames, false);
    EXPECT_EQ(c_name(person), "Person");
    EXPECT_EQ(c_name(addr), "Person_addr");
    EXPECT_EQ(c_name(street), "Person_addr_street");
}

TEST_F(FixNamePhaseTest, HelperMacroOnAComponentIsCheckedWhileMembersAreNamed) {
    set_flag(flag::helperNames, true);
    module_record* m = module("M");
    gen_type* part = with_fields(type(GK_SEQUENCE, nullptr, m), {{"x", type(GK_INTEGER, nullptr, m), false}});
    part->info->directives[1] |= DIR2_HELPER_MACRO;
    gen_type* whole = with_fields(type(GK_SEQUENCE, "Whole", m), {{"part", part, false}});
    fix_name_phase(model_of({part, whole}));
    set_flag(flag::helperNames, false);
    EXPECT_NE(messages().find("C1154W"), std::string::npos) << messages();
    EXPECT_NE(messages().find("'part' within the typereference 'Whole'"), std::string::npos) << messages();
}

TEST_F(FixNamePhaseTest, NestedListTypesAreNumberedByTheirKindsCounter) {
    module_record* m = module("M");
    gen_type* first = type(GK_SEQUENCE_OF_LINKED, nullptr, m);
    first->detail = type(GK_INTEGER, nullptr, m);
    gen_type* second = type(GK_SEQUENCE_OF_LINKED, nullptr, m);
    second->detail = type(GK_BOOLEAN, nullptr, m);
    gen_type* seq = with_fields(type(GK_SEQUENCE, "S", m), {{"a", first, false}, {"b", second, false}});
    first->order = 0;
    second->order = 1;
    seq->order = 2;
    fix_name_phase(model_of({first, second, seq}));
    EXPECT_EQ(c_name(first), "_seqof1");
    EXPECT_EQ(c_name(second), "_seqof2");
}

TEST_F(FixNamePhaseTest, FullNamesPutTheModuleBeforeValueNames) {
    set_flag(flag::zfullnames, true);
    codegen_model* model = model_of({});
    model->values = gen_value_array_new(1);
    model->values->values[0].name = "v";
    model->values->values[0].type = type(GK_INTEGER, "T", module("M"));
    fix_name_phase(model);
    set_flag(flag::zfullnames, false);
    EXPECT_STREQ(model->values->values[0].name2, "M__v");
}

TEST_F(FixNamePhaseTest, SplitForSharingKeepsTypesOfTwoModulesApart) {
    set_flag(flag::splitForSharing, true);
    module_record* a = module("A");
    module_record* b = module("B");
    gen_type* first = with_fields(type(GK_SEQUENCE, nullptr, a), {{"x", type(GK_INTEGER, nullptr, a), false}});
    gen_type* second = with_fields(type(GK_SEQUENCE, nullptr, b), {{"x", type(GK_INTEGER, nullptr, b), false}});
    gen_type* ta = with_fields(type(GK_SEQUENCE, "TA", a), {{"p", first, false}});
    gen_type* tb = with_fields(type(GK_SEQUENCE, "TB", b), {{"q", second, false}});
    fix_name_phase(model_of({first, second, ta, tb}));
    set_flag(flag::splitForSharing, false);
    EXPECT_EQ(naming_of(second)->representative, nullptr);
    EXPECT_NE(c_name(first), c_name(second));
}

TEST_F(FixNamePhaseTest, ManyClashingTypeNamesAllEndDistinct) {
    // Names drawn from a small pool, in modules drawn from a small pool (one of them
    // unnamed), some of them PDUs and some already carrying a number suffix: whatever
    // clashes, every typedef name comes out different from every other.
    std::mt19937 random(7);
    const char* names[] = {"Foo", "Foo_1", "Foo_", "Bar", "class", "Foo_PDU", "Bar_2", "count"};
    const char* modules[] = {"A", "B", "", "a"};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        naming_file_reset();
        std::vector<gen_type*> types;
        for (int i = 0; i < 40; ++i) {
            gen_type* t = type(GK_INTEGER, names[random() % 8], module(modules[random() % 4]));
            if (random() % 3 == 0) t->flags |= GEN_TYPE_PDU;
            types.push_back(t);
        }
        slot_vector* v = slot_vector_new(int32_t(types.size()));
        for (size_t i = 0; i < types.size(); ++i)
            v->slots[i] = types[i];
        options.internal = round % 2 == 0 ? uint32_t(internal_flag::cplusplus_names) : 0u;
        fix_name_phase(codegen_model_new(v, slot_list_new(0), 0));
        std::set<std::string> seen;
        for (gen_type* t : types) {
            std::string name = c_name(t);
            EXPECT_TRUE(seen.insert(name).second) << name;
            if (round % 2 == 0) {
                EXPECT_NE(name, "class"); // a C++ keyword
            }
        }
    }
    options.internal = 0;
}

TEST_F(FixNamePhaseTest, ComponentsWhoseIdentifiersMeetInCGetDistinctFieldNames) {
    module_record* m = module("M");
    gen_type* seq = with_fields(type(GK_SEQUENCE, "S", m), {{"a-b", type(GK_INTEGER, nullptr, m), false},
                                                              {"a_b", type(GK_INTEGER, nullptr, m), true},
                                                              {"bit-mask", type(GK_INTEGER, nullptr, m), false},
                                                              {"a-b_present", type(GK_INTEGER, nullptr, m), false}});
    fix_name_phase(model_of({seq}));
    std::set<std::string> fields;
    std::set<std::string> members;
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(fields.insert(field(seq, i).c_name).second) << field(seq, i).c_name;
        EXPECT_TRUE(members.insert(field(seq, i).c_name2).second) << field(seq, i).c_name2;
    }
    EXPECT_EQ(fields.count("bit_mask"), 0u); // the structure has a presence mask
}

TEST_F(FixNamePhaseTest, ModulePrefixesAreMadeUniqueIgnoringCase) {
    EXPECT_STREQ(unique_module_prefix("Mod"), "Mod");
    EXPECT_STREQ(unique_module_prefix("mod"), "mod_2");
    EXPECT_STREQ(unique_module_prefix("MOD"), "MOD_3");
    EXPECT_STREQ(unique_module_prefix("Other"), "Other");
    naming_file_reset();
    EXPECT_STREQ(unique_module_prefix("mod"), "mod");
}

TEST_F(FixNamePhaseTest, UnknownKindsAreInternalErrors) {
    gen_type* odd = type(9, nullptr, nullptr);
    EXPECT_THROW(kind_is_compound(odd), fatal_exit_jump);
    EXPECT_NE(messages().find("C0113S: COMPILER ERROR #5."), std::string::npos) << messages();
    EXPECT_THROW(kind_needs_name(odd), fatal_exit_jump);
    EXPECT_NE(messages().find("C0114S: COMPILER ERROR #6."), std::string::npos) << messages();
}

struct kind_row {
    int32_t kind;
    bool compound;
    bool needs_name;
    const char* base;
    const char* word;
};

TEST_F(FixNamePhaseTest, KindTablesGiveTestsBaseWordsAndKindWords) {
    const kind_row rows[] = {
        {GK_INTEGER, false, false, "_struct", "integer"},
        {GK_SEQUENCE, true, false, "_seq", "sequence"},
        {GK_SEQUENCE_OF_LINKED, true, true, "_seqof", "seqOf"},
        {GK_SET_OF_DLINKED_PLUS, true, true, "_setof", "setOf"},
        {GK_CHOICE, true, false, "_choice", "choice"},
        {GK_ENUMERATED, false, false, "_enum", "enumerated"},
        {GK_OID_LINKED, true, true, "_objid", "objectID"},
        {GK_BIT_STRING_UNBOUNDED, true, false, "_bit", "bitString"},
        {GK_CHAR_STRING_VARYING, true, false, "_char", "char"},
    };
    for (const kind_row& row : rows) {
        SCOPED_TRACE(row.kind);
        gen_type* t = type(row.kind, nullptr, nullptr);
        EXPECT_EQ(kind_is_compound(t), row.compound);
        EXPECT_EQ(kind_needs_name(t), row.needs_name);
        EXPECT_STREQ(name_group_of(row.kind).base, row.base);
        EXPECT_STREQ(kind_word(t, false), row.word);
    }
    gen_type* pointer = type(GK_SEQUENCE, nullptr, nullptr);
    pointer->by_pointer = 1;
    EXPECT_TRUE(kind_needs_name(pointer));
    EXPECT_EQ(kind_word(type(GK_INTEGER, nullptr, nullptr), true), nullptr);
}

// Each type keeps one naming record of its own: across the record store's blocks, for a
// record copied with a type's bytes, and for a type whose record went with an earlier
// compilation while a new type took its place in the store.
TEST_F(FixNamePhaseTest, EveryTypeFindsItsOwnNamingRecord) {
    naming_file_reset();
    module_record* m = module("M");
    std::vector<gen_type*> types;
    for (int i = 0; i < 600; ++i)
        types.push_back(type(GK_INTEGER, nullptr, m));
    for (size_t i = 0; i < types.size(); ++i)
        naming_of(types[i])->phase_flags = uint32_t(i) + 1;
    std::set<naming_info*> records;
    for (size_t i = 0; i < types.size(); ++i) {
        naming_info* n = naming_of(types[i]);
        records.insert(n);
        ASSERT_EQ(n->phase_flags, uint32_t(i) + 1) << "type " << i;
    }
    EXPECT_EQ(records.size(), types.size());

    gen_type* copy = type(GK_INTEGER, nullptr, m);
    *copy = *types[300];
    EXPECT_NE(naming_of(copy), naming_of(types[300]));
    EXPECT_EQ(naming_of(copy)->phase_flags, 0u);
    EXPECT_EQ(naming_of(types[300])->phase_flags, 301u);

    naming_file_reset();
    gen_type* fresh = type(GK_INTEGER, nullptr, m);
    naming_of(fresh)->phase_flags = NAMING_NAMED;
    // types[0] names the first place, which now belongs to the fresh type.
    EXPECT_NE(naming_of(types[0]), naming_of(fresh));
    EXPECT_EQ(naming_of(types[0])->phase_flags, 0u);
    EXPECT_EQ(naming_of(fresh)->phase_flags, uint32_t(NAMING_NAMED));
    EXPECT_EQ(naming_of(nullptr), nullptr);
}

} // namespace

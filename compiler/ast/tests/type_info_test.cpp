// Tests of the type attribute record: making, merging, deriving and the C-name
// look-ups along the derived-from chain.
#include <cstring>

#include "compiler/basic/heap.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "records_fixture.h"

namespace {

// Directive word 1 bits used below.
constexpr uint32_t PDU = 0x1, POINTER = 0x40, VARYING = 0x80, NULLTERM = 0x200, UNBOUNDED = 0x400,
                   SHORT = 0x800, DLINKED_PLUS = 0x400000;

class TypeInfoTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        current_token.line = 42;
    }
    template <typename T>
    static T* fake(uintptr_t n) {
        return reinterpret_cast<T*>(n * 16);
    }
};

TEST_F(TypeInfoTest, NewRecordDefaults) {
    type_info* info = type_info_new(0x30A809, 7);
    EXPECT_EQ(info->directives[0], 0x30A809u);
    EXPECT_EQ(info->directives[1], 0u);
    EXPECT_EQ(info->explicit_directives[0], 0u);
    EXPECT_EQ(info->objectid_arcs, 7);
    EXPECT_EQ(info->numeric_value, -1);
    EXPECT_EQ(info->line, 42);
    EXPECT_EQ(info->derived_from, nullptr);
    EXPECT_EQ(info->base, nullptr);
    EXPECT_EQ(info->attributes, 0u);
    EXPECT_EQ(info->assigned_name, nullptr);
}

TEST_F(TypeInfoTest, MergingDirectiveFlags) {
    struct Case {
        const char* label;
        bool has_record;
        uint32_t word, explicit_word;
        bool helper_names;
        uint32_t permitted, flags, explicit_bits;
        uint32_t expect_word, expect_explicit;
    } cases[] = {
        {"VARYING into an explicit NULLTERM adds none of the group", true, NULLTERM, NULLTERM, false, ~0u,
         VARYING, 0, NULLTERM, NULLTERM},
        {"VARYING into a defaulted NULLTERM replaces it", true, NULLTERM, 0, false, ~0u, VARYING, 0, VARYING,
         0},
        {"an explicit setting is never overridden", true, 0, POINTER, false, ~0u, POINTER | PDU, 0, PDU,
         POINTER},
        {"defaulted bits are dropped, new ones added", true, PDU | POINTER, PDU, false, ~0u, SHORT, 0,
         PDU | SHORT, PDU},
        {"the permitted mask removes even an explicit bit", true, PDU | NULLTERM, PDU | NULLTERM, false,
         ~NULLTERM, 0, 0, PDU, PDU},
        {"explicit bits are added to the explicit word", true, 0, 0, false, ~0u, VARYING, VARYING, VARYING,
         VARYING},
        {"helper names: an explicit DLINKED-PLUS keeps the group out", true, DLINKED_PLUS, DLINKED_PLUS, true,
         ~0u, UNBOUNDED, 0, DLINKED_PLUS, DLINKED_PLUS},
        {"without helper names DLINKED-PLUS does not", true, DLINKED_PLUS, DLINKED_PLUS, false, ~0u,
         UNBOUNDED, 0, DLINKED_PLUS | UNBOUNDED, DLINKED_PLUS},
        {"an empty slot gets a record with the flags", false, 0, 0, false, ~PDU, VARYING | PDU, PDU, VARYING,
         0},
        {"a new record takes the flags as they are", false, 0, 0, false, ~0u, VARYING | NULLTERM, 0,
         VARYING | NULLTERM, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        set_flag(flag::helperNames, c.helper_names);
        type_info* slot = nullptr;
        type_info* record = nullptr;
        if (c.has_record) {
            record = type_info_new(c.word, 3);
            record->explicit_directives[0] = c.explicit_word;
            slot = record;
        }
        merge_type_flags(&slot, c.permitted, c.flags, c.explicit_bits);
        ASSERT_NE(slot, nullptr);
        if (c.has_record) {
            EXPECT_EQ(slot, record);
        } else {
            EXPECT_EQ(slot->objectid_arcs, 0);
            EXPECT_EQ(slot->numeric_value, -1);
            EXPECT_EQ(slot->line, 42);
        }
        EXPECT_EQ(slot->directives[0], c.expect_word);
        EXPECT_EQ(slot->explicit_directives[0], c.expect_explicit);
    }
}

TEST_F(TypeInfoTest, DerivationCopiesExactlyTheInheritedFields) {
    // A parent whose every byte is set, so that a field left out or copied wrongly shows.
    type_info* parent = new_record<type_info>();
    std::memset(parent, 0x5A, sizeof *parent);
    parent->assigned_name = nullptr;
    parent->derived_from = nullptr;
    parent->base = nullptr;
    parent->alternate_directives[0] = 0;
    parent->user_functions = nullptr;
    short_array* extra = fake<short_array>(99);
    current_token.line = 77;

    type_info* d = derive_type_attributes(parent, extra, nullptr);
    const type_info* p = parent;
    // Inherited.
    EXPECT_EQ(d->root_values, p->root_values);
    EXPECT_EQ(d->full_values, p->full_values);
    EXPECT_EQ(d->excluded_values, p->excluded_values);
    EXPECT_EQ(d->alphabet, p->alphabet);
    EXPECT_EQ(d->root_sizes, p->root_sizes);
    EXPECT_EQ(d->saved_root_sizes, p->saved_root_sizes);
    EXPECT_EQ(d->full_sizes, p->full_sizes);
    EXPECT_EQ(d->constraints, p->constraints);
    EXPECT_EQ(d->user_constraints, p->user_constraints);
    EXPECT_EQ(d->contents, p->contents);
    EXPECT_EQ(d->time_settings, p->time_settings);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d->directives[i], p->directives[i]);
        EXPECT_EQ(d->explicit_directives[i], p->explicit_directives[i]);
        EXPECT_EQ(d->alternate_directives[i], 0u);
    }
    EXPECT_EQ(d->objectid_arcs, p->objectid_arcs);
    EXPECT_EQ(d->codeseg, p->codeseg);
    EXPECT_EQ(d->numeric_value, p->numeric_value);
    EXPECT_EQ(d->typename_text, p->typename_text);
    EXPECT_EQ(d->valname, p->valname);
    EXPECT_EQ(d->fieldname, p->fieldname);
    EXPECT_EQ(d->definename, p->definename);
    EXPECT_EQ(d->data_callback, p->data_callback);
    EXPECT_EQ(d->info_callback, p->info_callback);
    EXPECT_EQ(d->use_this, p->use_this);
    EXPECT_EQ(d->sample_code_flags, p->sample_code_flags);
    EXPECT_EQ(d->sample_code_count, p->sample_code_count);
    EXPECT_EQ(d->nesting_level, p->nesting_level);
    // Set by the derivation itself.
    EXPECT_EQ(d->tags, extra);
    EXPECT_EQ(d->line, 77);
    EXPECT_EQ(d->attributes, 0x4106C01u & 0x5A5A5A5Au);
    // Not inherited.
    EXPECT_EQ(d->generated, nullptr);
    EXPECT_EQ(d->final_instructions, nullptr);
    EXPECT_EQ(d->assigned_name, nullptr);
    EXPECT_EQ(d->derived_from, nullptr);
    EXPECT_EQ(d->base, nullptr);
    EXPECT_EQ(d->type_word, nullptr);
    EXPECT_EQ(d->relation_word, 0u);
    EXPECT_EQ(d->check_flags, 0u);
    EXPECT_EQ(d->encodable_name, nullptr);
    EXPECT_EQ(d->module_name, nullptr);
    EXPECT_EQ(d->held_record, nullptr);
    EXPECT_EQ(d->c_name, nullptr);
    EXPECT_EQ(d->flagged_number, 0);
    EXPECT_EQ(d->user_functions, nullptr);
    EXPECT_EQ(d->inherited_user_functions, 0);
    EXPECT_EQ(d->attributes2, 0u);
}

TEST_F(TypeInfoTest, DerivedFromAndBaseLinks) {
    type_info* other = type_info_new(0, 0);
    struct Case {
        const char* label;
        bool assigned, derived, base;
        bool expect_derived_from, expect_base;
    } cases[] = {
        {"no names, no links", false, false, false, false, false},
        {"assigned name", true, false, false, true, false},
        {"derived-from link", false, true, false, true, false},
        {"base link only", false, false, true, false, true},
        {"assigned name and base link", true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        type_info* parent = type_info_new(0, 0);
        char name[] = "Parent";
        if (c.assigned) parent->assigned_name = name;
        if (c.derived) parent->derived_from = other;
        if (c.base) parent->base = other;
        type_info* d = derive_type_attributes(parent, nullptr, nullptr);
        EXPECT_EQ(d->derived_from, c.expect_derived_from ? parent : nullptr);
        EXPECT_EQ(d->base, c.expect_base ? parent : nullptr);
        if (!c.expect_derived_from) {
            EXPECT_EQ(find_named_type_info(d), nullptr);
        }
    }
}

TEST_F(TypeInfoTest, DerivationTakesTheAlternateDirectiveWords) {
    type_info* parent = type_info_new(0x1, 0);
    parent->directives[1] = 0x2;
    parent->directives[2] = 0x3;
    parent->alternate_directives[0] = 0x10;
    parent->alternate_directives[1] = 0x20;
    parent->alternate_directives[2] = 0x30;
    type_info* d = derive_type_attributes(parent, nullptr, nullptr);
    EXPECT_EQ(d->directives[0], 0x10u);
    EXPECT_EQ(d->directives[1], 0x20u);
    EXPECT_EQ(d->directives[2], 0x30u);

    set_compat_flag(COMPAT_V4_1_TYPESHARING);
    d = derive_type_attributes(parent, nullptr, nullptr);
    EXPECT_EQ(d->directives[0], 0x1u);
    EXPECT_EQ(d->directives[2], 0x3u);

    options = option_state{};
    parent->alternate_directives[0] = 0; // the first alternate word decides
    d = derive_type_attributes(parent, nullptr, nullptr);
    EXPECT_EQ(d->directives[0], 0x1u);
    EXPECT_EQ(d->directives[1], 0x2u);
}

TEST_F(TypeInfoTest, NumericValueRestartsForReferencesAndLineIsCurrent) {
    type_info* parent = type_info_new(0, 0);
    parent->numeric_value = 5;
    parent->line = 3;
    current_token.line = 90;
    type_node* reference = new_type(FORM_REFERENCE);
    type_node* integer = new_type(FORM_INTEGER);
    EXPECT_EQ(derive_type_attributes(parent, nullptr, reference)->numeric_value, -1);
    EXPECT_EQ(derive_type_attributes(parent, nullptr, integer)->numeric_value, 5);
    EXPECT_EQ(derive_type_attributes(parent, nullptr, nullptr)->numeric_value, 5);
    EXPECT_EQ(derive_type_attributes(parent, nullptr, reference)->line, 90);
}

TEST_F(TypeInfoTest, UserFunctionsAndUseThisTarget) {
    user_function_record* functions = fake<user_function_record>(1);
    void* target = fake<void>(2);
    type_info* parent = type_info_new(0, 0);
    parent->user_functions = functions;
    parent->use_this = target;
    type_info* d = derive_type_attributes(parent, nullptr, nullptr);
    EXPECT_EQ(d->user_functions, functions);
    EXPECT_EQ(d->inherited_user_functions, 1);
    EXPECT_EQ(d->use_this, target);

    char name[] = "Named";
    parent->assigned_name = name;
    parent->user_functions = nullptr;
    d = derive_type_attributes(parent, nullptr, nullptr);
    EXPECT_EQ(d->inherited_user_functions, 0);
    EXPECT_EQ(d->use_this, nullptr); // a named parent keeps its target
    set_compat_flag(COMPAT_V5_2_SHARING);
    EXPECT_EQ(derive_type_attributes(parent, nullptr, nullptr)->use_this, target);
}

TEST_F(TypeInfoTest, AttributeFlagsKeptByDerivation) {
    type_info* parent = type_info_new(0, 0);
    parent->attributes = 0xFFFFFFFF;
    parent->attributes2 = 0xFFFFFFFF;
    type_info* d = derive_type_attributes(parent, nullptr, nullptr);
    EXPECT_EQ(d->attributes, 0x4106C01u); // 0x1 0x400 0x800 0x2000 0x4000 0x100000 0x4000000
    EXPECT_EQ(d->attributes2, 0u);
}

TEST_F(TypeInfoTest, DerivationFromNoParent) {
    short_array* extra = fake<short_array>(5);
    type_info* d = derive_type_attributes(nullptr, extra, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tags, extra);
    EXPECT_EQ(d->numeric_value, -1);
    EXPECT_EQ(d->line, 42);
}

// A chain newest -> middle -> oldest along the derived-from links.
struct Chain {
    type_info* oldest = type_info_new(0, 0);
    type_info* middle = type_info_new(0, 0);
    type_info* newest = type_info_new(0, 0);
    Chain() {
        newest->derived_from = middle;
        middle->derived_from = oldest;
    }
};

TEST_F(TypeInfoTest, FindNamedTypeInfoAlongTheChain) {
    char a1[] = "A1", a3[] = "A3", c2[] = "C2", empty[] = "";
    {
        Chain c;
        EXPECT_EQ(find_named_type_info(c.newest), nullptr);
        EXPECT_EQ(type_info_c_name(c.newest), nullptr);
    }
    {
        Chain c;
        c.oldest->assigned_name = a1;
        EXPECT_EQ(find_named_type_info(c.newest), c.oldest);
        c.middle->c_name = c2;
        EXPECT_EQ(find_named_type_info(c.newest), c.middle);
        c.middle->attributes2 = TYPE_ATTR2_HIDE_C_NAME;
        EXPECT_EQ(find_named_type_info(c.newest), c.oldest);
        c.middle->attributes2 = 0;
        c.middle->c_name = empty;
        EXPECT_EQ(find_named_type_info(c.newest), c.oldest);
        c.newest->assigned_name = a3;
        EXPECT_EQ(find_named_type_info(c.newest), c.newest);
    }
    EXPECT_EQ(find_named_type_info(nullptr), nullptr);
}

TEST_F(TypeInfoTest, CNameAlongTheChain) {
    char a1[] = "A1", a2[] = "A2", c1[] = "C1", c2[] = "C2", empty[] = "";
    {
        Chain c;
        c.middle->c_name = c2;
        c.oldest->assigned_name = a1;
        EXPECT_STREQ(type_info_c_name(c.newest), "C2");
    }
    {
        Chain c; // an empty C name stops the walk and gives the assigned name beside it
        c.middle->c_name = empty;
        c.middle->assigned_name = a2;
        c.oldest->c_name = c1;
        EXPECT_STREQ(type_info_c_name(c.newest), "A2");
    }
    {
        Chain c; // an assigned name barred from C use is passed over
        c.middle->assigned_name = a2;
        c.middle->attributes = TYPE_ATTR_NAME_NOT_C_NAME;
        c.oldest->assigned_name = a1;
        EXPECT_STREQ(type_info_c_name(c.newest), "A1");
    }
    {
        Chain c; // the generated name wins over the assigned one
        c.oldest->c_name = c1;
        c.oldest->assigned_name = a1;
        EXPECT_STREQ(type_info_c_name(c.middle), "C1");
    }
    EXPECT_EQ(type_info_c_name(nullptr), nullptr);
}

} // namespace

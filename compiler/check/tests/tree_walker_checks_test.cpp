// The checks that ride on the tree walks: the removal checks of the directive phase
// (C0529E, C0532W, the NoConstrain scope), the helper types that helper-names mode
// visits, the DLINKED-PLUS marks of lists, the predefined ANY of ANY DEFINED BY, and
// the reset of the walkers' scratch state.
#include <gtest/gtest.h>

#include "compiler/basic/string_arena.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/ast/tests/walk_fixture.h"

namespace {

class WalkChecks : public WalkTest {
protected:
    void SetUp() override {
        WalkTest::SetUp();
        string_arena_init();
    }
    // The directive phase, whose syntax errors do not recover.
    void enter_directive_phase() {
        phase_number = 5;
        recovery_state.continue_on_error = true;
    }
    void helper_mode() {
        set_flag(flag::helperNames, true);
        predefined_types_init();
    }
    static constexpr uint32_t REMOVE = 0x4;
    static constexpr uint32_t NO_CONSTRAIN = 0x100;
};

// A value marked for removal inside the constraints of a type that is not: C0529E,
// unless a NoConstrain directive wrapper sits below the constraint (where the
// directive application puts it).
TEST_F(WalkChecks, ARemovedValueInAConstraintIsReportedUnlessTheTypeHasNoConstrain) {
    enter_directive_phase();
    for (bool no_constrain : {false, true}) {
        SCOPED_TRACE(no_constrain);
        clear_messages();
        type_node* integer = T(FORM_INTEGER);
        value_node* removed = V(integer);
        removed->flags |= VALUE_FLAG_REMOVED;
        type_node* below = no_constrain ? constrained(integer, directives(0, NO_CONSTRAIN)) : integer;
        type_node* limited = constrained(below, element(CONSTRAINT_SINGLE_VALUE, removed));
        type_node* root = T(FORM_SEQUENCE);
        root->payload[0].component = components({{"size", limited}});
        walk_type(&root);
        std::string text = messages();
        const char* expected =
            "C0529E: The referenced item 'size' was detected that is marked for removal but it "
            "is referenced in the value or in the constraints of the type that was not marked "
            "for removal.";
        EXPECT_EQ(text.find(expected) != std::string::npos, !no_constrain) << text;
        EXPECT_EQ(counters.error_count, no_constrain ? 0 : 1);
    }
}

// The NoConstrain scope ends with the type that carries it: a removed value in the
// DEFAULT of a sibling component is reported.
TEST_F(WalkChecks, TheNoConstrainScopeEndsWithItsType) {
    enter_directive_phase();
    type_node* integer = T(FORM_INTEGER);
    value_node* in_constraint = V(integer);
    in_constraint->flags |= VALUE_FLAG_REMOVED;
    type_node* limited = constrained(constrained(integer, directives(0, NO_CONSTRAIN)),
                                     element(CONSTRAINT_SINGLE_VALUE, in_constraint));
    type_node* plain = T(FORM_INTEGER);
    value_node* in_default = V(plain);
    in_default->flags |= VALUE_FLAG_REMOVED;
    type_node* root = T(FORM_SEQUENCE);
    root->payload[0].component = components({{"a", limited}, {"b", plain}});
    root->payload[0].component->next->default_value = in_default;
    walk_type(&root);
    std::string text = messages();
    EXPECT_EQ(text.find("'a' was detected"), std::string::npos) << text;
    EXPECT_NE(text.find("'b' was detected"), std::string::npos) << text;
    EXPECT_EQ(no_constrain_scope, 0);
    EXPECT_EQ(constraint_scope_seen, 0);
}

// A value that stays while its type is marked for removal: C0532W naming the value
// (or the assignment being walked) and the type, unless the value belongs to that
// assignment itself. Outside the directive phase nothing is checked.
TEST_F(WalkChecks, AValueOfARemovedTypeIsReported) {
    struct row {
        const char* referencing; // referencing_item_name
        const char* value_name;  // none: an unnamed value
        bool directive_phase;
        const char* expected; // none: no message
    } rows[] = {
        {"Top", nullptr, true,
         "C0532W: The referenced item 'Top' was not marked for removal but it references the type 'Limit' "
         "which "
         "was marked for removal."},
        {nullptr, nullptr, true,
         "C0532W: The referenced item 'unnamed' was not marked for removal but it references the type "
         "'Limit' "
         "which was marked for removal."},
        {"Top", "low", true,
         "C0532W: The referenced item 'low' was not marked for removal but it references the type 'unnamed' "
         "which "
         "was marked for removal."},
        {"Limit", nullptr, true, nullptr}, // the value belongs to the assignment being walked
        {"Top", nullptr, false, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.expected ? r.expected : "no message");
        clear_messages();
        phase_number = r.directive_phase ? 5 : 0;
        referencing_item_name = r.referencing;
        type_node* removed_type = constrained(T(FORM_INTEGER), directives(0, REMOVE));
        value_node* value = V(removed_type, r.value_name);
        value_node* slot_value = value;
        if (r.value_name != nullptr) { // a named value refers to the value it was assigned
            value->payload[0].value = V(removed_type);
        }
        type_node* limit =
            reference("Limit", constrained(T(FORM_INTEGER), element(CONSTRAINT_SINGLE_VALUE, slot_value)));
        walk_type(&limit);
        std::string text = messages();
        if (r.expected != nullptr)
            EXPECT_NE(text.find(r.expected), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("C0532W"), std::string::npos) << text;
    }
    referencing_item_name = nullptr;
}

// Helper-names mode visits the helper type of a string, bit or octet string, of the
// representation directives of a constrained type, and of an extensible constraint.
TEST_F(WalkChecks, HelperModeVisitsTheHelperTypes) {
    helper_mode();
    auto string_of = [&](uint16_t code) {
        type_node* t = T(FORM_STRING);
        t->payload[0].code = code;
        return t;
    };
    struct row {
        const char* name;
        type_node* type;
        type_node* helper;
    } rows[] = {
        {"OCTET STRING", T(FORM_OCTET_STRING), predefined_helper_octet_string},
        {"BIT STRING", T(FORM_BIT_STRING), predefined_helper_bit_string},
        {"UniversalString", string_of(28), predefined_helper_universal_string},
        {"BMPString", string_of(30), predefined_helper_bmp_string},
        {"UTF8String", string_of(12), predefined_helper_utf8_string},
        {"IA5String", string_of(22), predefined_helper_unbounded_string},
        {"BMPSTRING directive", constrained(T(FORM_INTEGER), directives(0, 0x40)),
         predefined_helper_bmp_string},
        {"UNIVERSALSTRING directive", constrained(T(FORM_INTEGER), directives(0, 0x80)),
         predefined_helper_universal_string},
        {"HUGE directive", constrained(T(FORM_BOOLEAN), directives(0x10000, 0)),
         predefined_helper_huge_integer},
        {"BMPSTRING before HUGE", constrained(T(FORM_BOOLEAN), directives(0x10000, 0x40)),
         predefined_helper_bmp_string},
        {"extensible constraint",
         constrained(T(FORM_BOOLEAN), element(CONSTRAINT_EXTENSIBLE, nullptr, nullptr)),
         predefined_helper_unbounded_string},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.helper, nullptr);
        entered_types.clear();
        type_node* slot = r.type;
        walk_type(&slot);
        EXPECT_TRUE(entered(r.helper));
        int helpers = 0;
        for (type_node* h :
             {predefined_helper_octet_string, predefined_helper_bit_string,
              predefined_helper_unbounded_string, predefined_helper_universal_string,
              predefined_helper_bmp_string, predefined_helper_utf8_string, predefined_helper_huge_integer})
            helpers += entered(h) ? 1 : 0;
        EXPECT_EQ(helpers, 1) << "another helper type was visited too";
    }
}

TEST_F(WalkChecks, WithoutHelperModeNoHelperTypeIsVisited) {
    predefined_types_init();
    type_node* root = T(FORM_SEQUENCE);
    type_node* text = T(FORM_STRING);
    text->payload[0].code = 30;
    root->payload[0].component = components({{"o", T(FORM_OCTET_STRING)},
                                             {"s", text},
                                             {"d", constrained(T(FORM_INTEGER), directives(0x10000, 0x40))}});
    walk_type(&root);
    EXPECT_EQ(entered_types.size(), made_types.size());
    EXPECT_EQ(helper_flags_1, 0u);
    EXPECT_EQ(helper_flags_2, 0u);
}

// Below a DLINKED-PLUS directive wrapper in helper mode a SEQUENCE OF or SET OF gets
// its linked-plus byte, also when the visitor stops at a reference to it; its element
// and lists elsewhere do not.
TEST_F(WalkChecks, DlinkedPlusMarksTheListBelowItsWrapper) {
    for (bool helper : {true, false}) {
        SCOPED_TRACE(helper);
        set_flag(flag::helperNames, false);
        if (helper) helper_mode();
        type_node* inner_list = T(FORM_SET_OF);
        inner_list->payload[0].type = T(FORM_BOOLEAN);
        type_node* outer_list = T(FORM_SEQUENCE_OF);
        outer_list->payload[0].type = inner_list;
        type_node* direct = constrained(outer_list, directives(0x400000, 0));

        type_node* stopped_list = T(FORM_SET_OF);
        type_node* tagged = T(FORM_TAGGED);
        tagged->payload[1].type = stopped_list;
        type_node* stopped_reference = reference("L", tagged);
        type_node* through_reference = constrained(stopped_reference, directives(0x400000, 0));

        type_node* elsewhere = T(FORM_SEQUENCE_OF);
        elsewhere->payload[0].type = T(FORM_NULL);

        type_node* root = T(FORM_SEQUENCE);
        root->payload[0].component = components({{"a", direct}, {"b", through_reference}, {"c", elsewhere}});
        stop_at = {stopped_reference};
        walk_type(&root);
        EXPECT_EQ(outer_list->payload[2].byte, helper ? 1 : 0);
        EXPECT_EQ(stopped_list->payload[2].byte, helper ? 1 : 0);
        EXPECT_EQ(inner_list->payload[2].byte, 0);
        EXPECT_EQ(elsewhere->payload[2].byte, 0);
        EXPECT_EQ(linked_plus_scope, 0);
    }
}

TEST_F(WalkChecks, MarkingAListStopsOnAReferenceCycle) {
    type_node* a = reference("A", nullptr);
    type_node* b = reference("B", a);
    a->payload[1].type = b;
    mark_linked_plus_list(a); // must come back
    type_node* list = T(FORM_SEQUENCE_OF);
    type_node* prefixed = T(FORM_ENCODING_PREFIXED);
    prefixed->payload[4].type = list;
    mark_linked_plus_list(constrained(reference("P", prefixed), directives(0, 0)));
    EXPECT_EQ(list->payload[2].byte, 1);
}

TEST_F(WalkChecks, AnyDefinedByVisitsThePredefinedAny) {
    predefined_types_init();
    ASSERT_NE(predefined_any, nullptr);
    type_node* any = T(FORM_ANY_DEFINED_BY);
    walk_type(&any);
    EXPECT_TRUE(entered(predefined_any));
}

TEST_F(WalkChecks, TheResetClearsTheScratchState) {
    walk_context = 2;
    sharing_walk = 1;
    referencing_item_name = "X";
    current_item_name = "Y";
    linked_plus_scope = 1;
    no_constrain_scope = 1;
    constraint_scope_seen = 1;
    helper_flags_1 = 5;
    helper_flags_2 = 6;
    walk_reset();
    EXPECT_EQ(walk_context, 0);
    EXPECT_EQ(sharing_walk, 0);
    EXPECT_EQ(referencing_item_name, nullptr);
    EXPECT_EQ(current_item_name, nullptr);
    EXPECT_EQ(linked_plus_scope + no_constrain_scope + constraint_scope_seen, 0);
    EXPECT_EQ(helper_flags_1 | helper_flags_2, 0u);
    EXPECT_EQ(walk_visitors.on_type, nullptr);
}

} // namespace

// Searches and copies of constraint element trees: the first element of a kind through
// the operands each mode admits, the first user-defined constraint not yet taken, an
// INTEGER constraint cut to its values from 0 upwards, deep copies, and the marks of
// unbounded range ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/tests/type_targets_fixture.h"

namespace {

using targets_testing::assignments;
using targets_testing::module;
using targets_testing::resolve_module_text;
using targets_testing::resolved_module;

// --- A text of an element chain, for comparisons ------------------------------------------------

std::string text_of(const constraint_node* chain);

std::string number_text(value_node* value) {
    num_value* n = value != nullptr ? bound_number(value) : nullptr;
    return n != nullptr ? num_to_text(n) : "?";
}

std::string endpoint_text(const range_endpoint* end, bool lower) {
    if (end == nullptr || end->kind == ENDPOINT_UNBOUNDED) return lower ? "MIN" : "MAX";
    return number_text(end->value);
}

std::string members_text(const constraint_node* chain, const char* separator) {
    std::string text;
    for (const constraint_node* e = chain; e != nullptr; e = e->next) {
        if (!text.empty() && e->kind != CONSTRAINT_EXCEPT) text += separator;
        if (!text.empty() && e->kind == CONSTRAINT_EXCEPT) text += " ";
        constraint_node single = *e;
        single.next = nullptr;
        text += text_of(&single);
    }
    return text;
}

std::string text_of(const constraint_node* chain) {
    std::string text;
    for (const constraint_node* e = chain; e != nullptr; e = e->next) {
        if (!text.empty()) text += " ";
        switch (e->kind) {
        case CONSTRAINT_SINGLE_VALUE:
            text += number_text(e->operand[0].value);
            break;
        case CONSTRAINT_VALUE_RANGE: {
            const range_endpoint* low = e->operand[0].endpoint;
            const range_endpoint* high = e->operand[1].endpoint;
            text += endpoint_text(low, true) + (low != nullptr && low->open ? "<" : "") + ".." +
                    (high != nullptr && high->open ? "<" : "") + endpoint_text(high, false);
            break;
        }
        case CONSTRAINT_UNION:
            text += "(" + members_text(e->operand[0].element, " | ") + ")";
            break;
        case CONSTRAINT_INTERSECTION:
            text += "(" + members_text(e->operand[0].element, " ^ ") + ")";
            break;
        case CONSTRAINT_PARENTHESISED:
            text += "(" + text_of(e->operand[0].element) + ")";
            break;
        case CONSTRAINT_EXCEPT:
            text += "EXCEPT " + text_of(e->operand[0].element);
            break;
        case CONSTRAINT_ALL_EXCEPT:
            text += "ALL EXCEPT " + text_of(e->operand[0].element);
            break;
        case CONSTRAINT_EXTENSIBLE:
            text += text_of(e->operand[0].element) + ", ..." +
                    (e->operand[1].element != nullptr ? ", " + text_of(e->operand[1].element) : "");
            break;
        case CONSTRAINT_SIZE:
            text += "SIZE (" + text_of(e->operand[0].element) + ")";
            break;
        default:
            text += "#" + std::to_string(e->kind);
            break;
        }
    }
    return text;
}

// --- The part from 0 upwards ---------------------------------------------------------------

struct cut_case {
    const char* constraint;
    const char* expected; // none: nothing is left
};

class NonnegativePart : public ::testing::TestWithParam<cut_case> {};

TEST_P(NonnegativePart, KeepsTheValuesFromZeroUpwards) {
    static std::string written, cut;
    static bool nothing;
    written.clear();
    cut.clear();
    nothing = false;
    resolved_module result = resolve_module_text(
        module(std::string("T ::= INTEGER (") + GetParam().constraint + ")"), {}, [](assignments& all) {
            constraint_node* chain = all.right("T")->payload[0].constraint;
            written = text_of(chain);
            constraint_node* part = nonnegative_constraint_part(chain);
            nothing = part == nullptr;
            cut = text_of(part);
            // The written constraint is left as it was.
            EXPECT_EQ(text_of(chain), written);
        });
    ASSERT_FALSE(written.empty()) << result.messages;
    if (GetParam().expected == nullptr) {
        EXPECT_TRUE(nothing) << cut;
    } else {
        EXPECT_EQ(cut, GetParam().expected) << "written: " << written;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NonnegativePart,
                         ::testing::Values(cut_case{"-5..-1", nullptr}, cut_case{"-3..0", "0"},
                                           cut_case{"-3..<0", nullptr}, cut_case{"-2..7", "0..7"},
                                           cut_case{"MIN..10", "0..10"}, cut_case{"-9<..4", "0..4"},
                                           cut_case{"1..MAX", "1..MAX"}, cut_case{"3", "3"},
                                           cut_case{"-4", nullptr}, cut_case{"0<..5", "0<..5"},
                                           cut_case{"-5..-1 | 3 | -2..2", "(3 | 0..2)"},
                                           cut_case{"-5..-1 | -7", nullptr},
                                           cut_case{"1..10 ^ -3..5", "(1..10 ^ 0..5)"},
                                           cut_case{"-5..-1 ^ 1..4", nullptr},
                                           cut_case{"ALL EXCEPT -3", "(0..MAX EXCEPT -3)"},
                                           cut_case{"-5..5, ..., -10..-6", "0..5, ..."},
                                           cut_case{"0..5 EXCEPT 3", "0..5 EXCEPT 3"},
                                           cut_case{"(-5..-1 EXCEPT -3) | 4", "(4)"}));

// --- Searches -------------------------------------------------------------------------------

TEST(ConstraintSearch, SizeOperandsAreSearchedUnlessTheModeSaysOtherwise) {
    resolve_module_text(module("T ::= IA5String (SIZE (1..4) ^ FROM (\"a\"..\"z\"))"), {}, [](assignments& all) {
        constraint_node* chain = all.right("T")->payload[0].constraint;
        constraint_node* in_size = constraint_find(chain, CONSTRAINT_VALUE_RANGE);
        ASSERT_NE(in_size, nullptr);
        EXPECT_EQ(text_of(in_size), "1..4");
        constraint_node* in_from = constraint_search(chain, CONSTRAINT_VALUE_RANGE, SEARCH_NOT_IN_SIZE);
        ASSERT_NE(in_from, nullptr);
        EXPECT_NE(in_from, in_size);
        EXPECT_EQ(constraint_find(chain, CONSTRAINT_FROM)->kind, CONSTRAINT_FROM);
        EXPECT_EQ(constraint_find(chain, CONSTRAINT_PATTERN), nullptr);
    });
}

TEST(ConstraintSearch, WithComponentsEntriesOnlyInTheirMode) {
    resolve_module_text(module("S ::= SEQUENCE { a INTEGER }\nT ::= S (WITH COMPONENTS { a (5) })\n"
                               "A ::= INTEGER (1..3)\nU ::= INTEGER (A, ..., 5)"),
                        {}, [](assignments& all) {
                            constraint_node* chain = all.right("T")->payload[0].constraint;
                            EXPECT_EQ(constraint_find(chain, CONSTRAINT_SINGLE_VALUE), nullptr);
                            constraint_node* five = constraint_search(chain, CONSTRAINT_SINGLE_VALUE,
                                                                      SEARCH_WITH_COMPONENTS);
                            ASSERT_NE(five, nullptr);
                            EXPECT_EQ(text_of(five), "5");
                            // Both parts of an extensible constraint are searched.
                            constraint_node* u = all.right("U")->payload[0].constraint;
                            constraint_node* included = find_contained_subtype(u);
                            ASSERT_NE(included, nullptr);
                            EXPECT_EQ(included->operand[0].type, all.types["A"]);
                            constraint_node* single = find_single_value(u);
                            ASSERT_NE(single, nullptr);
                            EXPECT_EQ(text_of(single), "5");
                        });
}

TEST_F(TypeTargetNodes, RelationsTablesAndUserParametersAreSearchedByTheirRules) {
    constraint_node* included = new_constraint(CONSTRAINT_CONTAINED_SUBTYPE);
    constraint_node* table = new_constraint(CONSTRAINT_TABLE);
    table->operand[0].element = included;
    constraint_node* relation = new_constraint(CONSTRAINT_COMPONENT_RELATION);
    relation->operand[0].element = table;
    EXPECT_EQ(constraint_find(relation, CONSTRAINT_CONTAINED_SUBTYPE), nullptr);
    EXPECT_EQ(constraint_search(relation, CONSTRAINT_CONTAINED_SUBTYPE, SEARCH_RELATIONS), included);
    EXPECT_EQ(constraint_find(table, CONSTRAINT_CONTAINED_SUBTYPE), included);

    // CONSTRAINED BY { SetOfIntegers } whose set holds a single value.
    constraint_node* single = new_constraint(CONSTRAINT_SINGLE_VALUE);
    type_node* set = new_type(FORM_VALUE_SET);
    set->payload[0].constraint = single;
    set->payload[1].type = make_builtin_type(FORM_INTEGER);
    user_constraint_parameter* parameter = new_record<user_constraint_parameter>();
    parameter->flag = 1;
    parameter->item = set;
    constraint_node* user = new_constraint(CONSTRAINT_USER_DEFINED);
    user->operand[2].parameters = parameter;
    EXPECT_EQ(constraint_find(user, CONSTRAINT_SINGLE_VALUE), single);
    EXPECT_EQ(constraint_find(user, CONSTRAINT_USER_DEFINED), user);
    EXPECT_EQ(constraint_find(nullptr, CONSTRAINT_USER_DEFINED), nullptr);
}

TEST_F(TypeTargetNodes, TheFirstUserConstraintNotTakenIsFound) {
    constraint_node* taken = new_constraint(CONSTRAINT_USER_DEFINED);
    taken->flags |= CONSTRAINT_FLAG_USER_DONE;
    constraint_node* open = new_constraint(CONSTRAINT_USER_DEFINED);
    taken->next = open;
    constraint_node* group = new_constraint(CONSTRAINT_PARENTHESISED);
    group->operand[0].element = taken;
    constraint_node* value = new_constraint(CONSTRAINT_SINGLE_VALUE);
    value->next = group;
    constraint_node* intersection = new_constraint(CONSTRAINT_INTERSECTION);
    intersection->operand[0].element = value;
    EXPECT_EQ(find_user_constraint(intersection), open);
    open->flags |= CONSTRAINT_FLAG_USER_DONE;
    EXPECT_EQ(find_user_constraint(intersection), nullptr);
    // Unions are not searched.
    constraint_node* fresh = new_constraint(CONSTRAINT_USER_DEFINED);
    constraint_node* union_element = new_constraint(CONSTRAINT_UNION);
    union_element->operand[0].element = fresh;
    EXPECT_EQ(find_user_constraint(union_element), nullptr);
}

// --- Copies ------------------------------------------------------------------------------------

TEST(ConstraintCopy, IsDeepAndEqual) {
    resolve_module_text(module("T ::= INTEGER ((1..5 | 7) ^ (2..9), ..., 10)\n"
                               "S ::= SEQUENCE { a INTEGER }\nU ::= S (WITH COMPONENTS { a (1..2) })"),
                        {}, [](assignments& all) {
                            constraint_node* chain = all.right("T")->payload[0].constraint;
                            std::string written = text_of(chain);
                            constraint_node* copy = copy_constraint_tree(chain);
                            ASSERT_NE(copy, nullptr);
                            EXPECT_NE(copy, chain);
                            EXPECT_EQ(text_of(copy), written);
                            constraint_node* range = constraint_find(copy, CONSTRAINT_VALUE_RANGE);
                            constraint_node* original_range = constraint_find(chain, CONSTRAINT_VALUE_RANGE);
                            ASSERT_NE(range, nullptr);
                            EXPECT_NE(range, original_range);
                            EXPECT_NE(range->operand[0].endpoint, original_range->operand[0].endpoint);
                            range->operand[0].endpoint->kind = ENDPOINT_UNBOUNDED;
                            EXPECT_EQ(text_of(chain), written);
                            EXPECT_NE(text_of(copy), written);

                            constraint_node* with = all.right("U")->payload[0].constraint;
                            constraint_node* with_copy = copy_constraint_tree(with);
                            ASSERT_NE(with_copy->operand[0].named, nullptr);
                            EXPECT_NE(with_copy->operand[0].named, with->operand[0].named);
                            EXPECT_EQ(with_copy->operand[0].named->name, with->operand[0].named->name);
                            EXPECT_NE(with_copy->operand[0].named->constraint, with->operand[0].named->constraint);
                            EXPECT_EQ(text_of(with_copy->operand[0].named->constraint), "1..2");
                        });
}

// --- Unbounded ends ------------------------------------------------------------------------------

TEST_F(TypeTargetNodes, RangesWithAMinOrMaxEndAreMarked) {
    range_cell* from_min = range_cell_make(nullptr, nullptr, RANGE_IS_RANGE | RANGE_LOWER_MIN);
    range_cell* single = range_cell_make(nullptr, nullptr, RANGE_LOWER_MIN);
    range_cell* bounded = range_cell_make(nullptr, nullptr, RANGE_IS_RANGE);
    range_cell* to_max = range_cell_make(nullptr, nullptr, RANGE_IS_RANGE | RANGE_UPPER_MAX);
    from_min->next = single;
    single->next = bounded;
    type_info* info = type_info_new(0, 0);
    info->root_values = from_min;
    info->full_sizes = to_max;
    info->root_sizes = range_marker();
    mark_derived_unbounded_ends(info);
    EXPECT_NE(from_min->flags & RANGE_ENDS_FIXED, 0);
    EXPECT_EQ(single->flags & RANGE_ENDS_FIXED, 0);
    EXPECT_EQ(bounded->flags & RANGE_ENDS_FIXED, 0);
    EXPECT_NE(to_max->flags & RANGE_ENDS_FIXED, 0);
    EXPECT_EQ(range_marker()->flags & RANGE_ENDS_FIXED, 0);
    mark_derived_unbounded_ends(nullptr);
}

} // namespace

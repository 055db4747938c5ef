// The validate() methods of time-optimized classes (written when -constraints is given on
// the command line): a class checks the effective constraints of its own value and of
// its components, alternatives or elements, and throws the first failure as a
// ValidateFailedException with the path of fields and elements that leads to it. The
// values of INTEGER types are checked against their value ranges; strings, BIT STRING,
// OCTET STRING and lists against their size ranges; character strings also against
// their permitted alphabet. Values of the other types are compared with the single values
// their constraints allow, held as static constants _v_<n> of the class; WITH COMPONENT
// checks every element of a list and WITH COMPONENTS the values of components. An
// extensible constraint checks nothing, since values outside its root may be valid.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/check/range_lists.h"
#include "compiler/codegen/generated_values.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_toed_common.h"
#include "javagen/classes/java_toed_methods.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_literals.h"
#include "javagen/metadata/java_value_writers.h"
#include "javagen/metadata/java_values.h"

namespace {

// A nesting bound for the walks over constraints and component types.
constexpr int WALK_DEPTH = 64;

// One check of a value: the condition that holds for a valid value, the descriptor and
// the message of the failure.
struct check {
    std::string condition;
    const char* descriptor;
    std::string message;
    bool single = false; // a test of single values: "? null : " and the failure stand on lines of their own
};

// The single values that the validate() being written compares with: each is a static
// constant "_v_<n>" of the class, numbered in the order of first use and written after
// the method. None while the walk only asks whether a type has something to check.
struct vfe_constant {
    const value_node* value;
    void* built; // the value the front end built for the element, or none
    const gen_type* type;
    std::string cls; // the class of the values compared with it
    int number;
};
struct vfe_constants {
    std::string owner; // the class that holds the constants
    std::vector<vfe_constant> entries;
};
vfe_constants* recording = nullptr;

bool extensible(const constraint_node* list, int depth);

// Sets the constant list aside for the time of a walk that only asks.
struct not_recording {
    vfe_constants* saved = recording;
    not_recording() { recording = nullptr; }
    ~not_recording() { recording = saved; }
};

// The constant's number; 0 while nothing records.
int vfe_constant_number(const gen_type* type, const constraint_node* element, const std::string& cls) {
    if (recording == nullptr) return 0;
    for (const vfe_constant& c : recording->entries)
        if (c.value == element->operand[0].value && c.built == element->operand[1].word && c.cls == cls)
            return c.number;
    int number = int(recording->entries.size()) + 1;
    recording->entries.push_back({element->operand[0].value, element->operand[1].word, type, cls, number});
    return number;
}

// The generated type of a contained subtype's operand, or none.
const gen_type* included_type(const constraint_node* element) {
    if (element->operand[1].word != nullptr) return static_cast<const gen_type*>(element->operand[1].word);
    const type_node* node = element->operand[0].type;
    if (node == nullptr) return nullptr;
    if (node->generated != nullptr) return node->generated;
    return node->info != nullptr ? node->info->generated : nullptr;
}

// What a single-value test reads: the value's type, its expression prefix and class, and
// whether it is an INTEGER (compared by its number instead of with a constant).
struct value_test {
    const gen_type* type;
    std::string prefix;
    std::string cls;
    bool integer;
    bool* ranged = nullptr; // set when an INTEGER value range is tested
    bool structured = false; // a SET, SEQUENCE or list value: compared component by component
};

std::string list_condition(const value_test& v, const constraint_node* list, int depth);

std::string joined(const std::vector<std::string>& terms, const char* op) {
    if (terms.size() == 1) return terms[0];
    std::string text = "(";
    for (size_t i = 0; i < terms.size(); ++i)
        text += (i > 0 ? op : "") + terms[i];
    return text + ")";
}

// The condition that a valid value meets under one constraint element, built from its
// single values (and, for an INTEGER, its value ranges); empty when the element lets
// every value through or holds something these tests do not read. It is never stricter
// than the element: a union is tested only when each of its alternatives is.
std::string element_condition(const value_test& v, const constraint_node* element, int depth) {
    if (element == nullptr || depth > WALK_DEPTH) return std::string();
    switch (element->kind) {
    case CONSTRAINT_SINGLE_VALUE: {
        if (v.integer) {
            const num_value* number =
                element->operand[0].value != nullptr ? bound_number(element->operand[0].value) : nullptr;
            return number != nullptr ? v.prefix + "longValue() == " + java_long_literal(number, 0) : std::string();
        }
        if (element->operand[0].value == nullptr && element->operand[1].word == nullptr) return std::string();
        int number = vfe_constant_number(v.type, element, v.cls);
        std::string owner = recording != nullptr ? recording->owner : std::string("T");
        if (v.structured)
            return v.prefix + "equals(GenericComparator.instance, " + owner + "._v_" + std::to_string(number) + ")";
        return v.prefix + "equals(" + owner + "._v_" + std::to_string(number) + ")";
    }
    case CONSTRAINT_VALUE_RANGE: {
        if (!v.integer) return std::string();
        std::string term;
        const range_endpoint* ends[2] = {element->operand[0].endpoint, element->operand[1].endpoint};
        for (int i = 0; i < 2; ++i) {
            const range_endpoint* end = ends[i];
            if (end == nullptr || end->kind == ENDPOINT_UNBOUNDED || end->value == nullptr) continue;
            const num_value* number = bound_number(end->value);
            if (number == nullptr) return std::string();
            const char* op = i == 0 ? (end->open ? " > " : " >= ") : (end->open ? " < " : " <= ");
            term += (term.empty() ? "" : " && ") + v.prefix + "longValue()" + op + java_long_literal(number, 0);
        }
        if (!term.empty() && v.ranged != nullptr) *v.ranged = true;
        return term;
    }
    case CONSTRAINT_UNION: {
        std::vector<std::string> terms;
        for (const constraint_node* a = element->operand[0].element; a != nullptr; a = a->next) {
            std::string term = element_condition(v, a, depth + 1);
            if (term.empty()) return std::string();
            terms.push_back(term.find(" && ") != std::string::npos && term[0] != '(' ? "(" + term + ")" : term);
        }
        return terms.empty() ? std::string() : joined(terms, " || ");
    }
    case CONSTRAINT_INTERSECTION:
        return list_condition(v, element->operand[0].element, depth + 1);
    case CONSTRAINT_PARENTHESISED:
        // An element followed by EXCEPT is tested alone: a superset of what it permits.
        return element_condition(v, element->operand[0].element, depth + 1);
    case CONSTRAINT_CONTAINED_SUBTYPE: {
        const gen_type* included = included_type(element);
        if (included == nullptr || included->info == nullptr || extensible(included->info->constraints, 0))
            return std::string();
        return list_condition(v, included->info->constraints, depth + 1);
    }
    default:
        return std::string();
    }
}

// The elements of a list all apply: their conditions are joined by " && ".
std::string list_condition(const value_test& v, const constraint_node* list, int depth) {
    std::vector<std::string> terms;
    for (const constraint_node* c = list; c != nullptr && depth <= WALK_DEPTH; c = c->next) {
        std::string term = element_condition(v, c, depth);
        if (!term.empty()) terms.push_back(term);
    }
    return terms.empty() ? std::string() : joined(terms, " && ");
}

// The kinds whose own constraints are tested by their single values.
bool single_value_kind(int kind) {
    return kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED || kind == GK_BOOLEAN ||
           (kind >= GK_BIT_STRING_PADDED_INT && kind <= GK_BIT_STRING_VARYING) ||
           kind == GK_BIT_STRING_UNBOUNDED_LINKED || kind == GK_BIT_STRING_VARYING_LINKED ||
           kind == GK_BIT_STRING_UNBOUNDED_DLINKED || kind == GK_BIT_STRING_VARYING_DLINKED ||
           kind == GK_OCTET_STRING_UNBOUNDED || kind == GK_OCTET_STRING_VARYING || kind == GK_CHAR_STRING_VARYING ||
           kind == GK_CHAR_STRING_NULLTERM || kind == GK_CHAR_STRING_UNBOUNDED || kind == GK_BMP_STRING ||
           kind == GK_UNIVERSAL_STRING;
}

bool extensible(const constraint_node* list, int depth) {
    if (depth > WALK_DEPTH) return true;
    for (const constraint_node* c = list; c != nullptr; c = c->next) {
        switch (c->kind) {
        case CONSTRAINT_EXTENSIBLE:
        case CONSTRAINT_EXCEPTION:
            return true;
        case CONSTRAINT_SIZE:
        case CONSTRAINT_FROM:
        case CONSTRAINT_WITH_COMPONENT:
        case CONSTRAINT_ALL_EXCEPT:
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_EXCEPT:
        case CONSTRAINT_PARENTHESISED:
            if (extensible(c->operand[0].element, depth + 1)) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

bool type_extensible(const gen_type* type) {
    return type->info != nullptr && extensible(type->info->constraints, 0);
}

bool integer_kind(int kind) {
    return kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED;
}

bool bit_string_kind(int kind) {
    return (kind >= GK_BIT_STRING_PADDED_INT && kind <= GK_BIT_STRING_VARYING) || kind == GK_BIT_STRING_UNBOUNDED_LINKED ||
           kind == GK_BIT_STRING_VARYING_LINKED || kind == GK_BIT_STRING_UNBOUNDED_DLINKED ||
           kind == GK_BIT_STRING_VARYING_DLINKED;
}

bool octet_string_kind(int kind) {
    return kind == GK_OCTET_STRING_UNBOUNDED || kind == GK_OCTET_STRING_VARYING;
}

bool char_string_kind(int kind) {
    return kind == GK_CHAR_STRING_VARYING || kind == GK_CHAR_STRING_NULLTERM || kind == GK_CHAR_STRING_UNBOUNDED ||
           kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING;
}

// String types whose characters the run-time does not count one by one (their
// characters are sequences of escapes, or of a UTF-8 encoding).
bool unchecked_string(const gen_type* type) {
    switch (java_string_code(type)) {
    case 7:  // ObjectDescriptor
    case 11: // UTF8String
    case 12:
    case 13:
    case 20: // TeletexString
    case 21: // VideotexString
    case 25: // GraphicString
    case 27: // GeneralString
        return true;
    default:
        return false;
    }
}

// The root sizes that a value must have. The representation defaults drop a size list
// that gives no usable bound (SIZE (2..MAX) bounds no storage) and keep the list as the
// constraint gave it aside; its lower bound still holds for the values.
const range_cell* checked_sizes(const type_info* info) {
    return info->root_sizes != nullptr ? info->root_sizes : info->saved_root_sizes;
}

std::string literal(const num_value* value) {
    return java_long_literal(value, 0);
}

// The condition that a value lies in one of the cells: one term per cell, each term in
// parentheses when there are several, joined by " ||" and a line break; an end at the
// limit of what the representation holds is not tested. Empty when nothing needs a test.
// `single` tells whether the list is one single value.
std::string range_condition(const range_cell* list, const std::string& value, const num_value* smallest,
                            const num_value* largest, bool& single) {
    std::vector<std::string> terms;
    int cells = 0;
    bool any_cell_unbounded = false;
    single = false;
    for (const range_cell* c = list; c != nullptr && cells < 100000; c = c->next) {
        if ((c->flags & RANGE_MARKER) != 0) continue;
        ++cells;
        if (c->lower == nullptr) {
            any_cell_unbounded = true;
            continue;
        }
        if ((c->flags & RANGE_IS_RANGE) == 0 || c->upper == nullptr) {
            terms.push_back(value + " == " + literal(bound_number(c->lower)));
            continue;
        }
        std::string term;
        if ((c->flags & (RANGE_LOWER_MIN | RANGE_LOWER_MARK2)) == 0) {
            const num_value* low = bound_number(c->lower);
            bool open = (c->flags & RANGE_LOWER_OPEN) != 0;
            if (open ? num_compare(low, smallest) >= 0 : num_compare(low, smallest) > 0)
                term = value + (open ? " > " : " >= ") + literal(low);
        }
        if ((c->flags & (RANGE_UPPER_MAX | RANGE_UPPER_MARK2)) == 0) {
            const num_value* high = bound_number(c->upper);
            bool open = (c->flags & RANGE_UPPER_OPEN) != 0;
            if (open ? num_compare(high, largest) <= 0 : num_compare(high, largest) < 0)
                term += (term.empty() ? "" : " && ") + value + (open ? " < " : " <= ") + literal(high);
        }
        if (term.empty()) {
            any_cell_unbounded = true;
            continue;
        }
        terms.push_back(term);
    }
    // A cell that lets every value through makes the whole list do so.
    if (terms.empty() || any_cell_unbounded) return std::string();
    single = cells == 1 && terms.size() == 1 && (list->flags & RANGE_IS_RANGE) == 0;
    if (terms.size() == 1) return terms[0];
    std::string indentation = java_indentation(java_level + 1);
    std::string text;
    for (size_t i = 0; i < terms.size(); ++i)
        text += (i == 0 ? "(" : ") ||\n" + indentation + "(") + terms[i];
    return text + ")";
}

// The message of a failure: the value's text for a PDU, else the name of its type and the
// value.
std::string value_message(const gen_type* type, const std::string& prefix, const std::string& expression) {
    toed_entry entry = java_toed_class_entry(type);
    if (entry.pdu && entry.references > 0) return prefix + "toString()";
    return "\"value " + java_type_display_name(type) + " ::= \" + " + expression;
}

std::vector<check> value_checks(const gen_type* type, const std::string& prefix, const std::string& cls = std::string()) {
    std::vector<check> checks;
    int kind = type->kind;
    if (type->info == nullptr || type_extensible(type)) return checks;
    // With named bits, trailing 0 bits do not change a BIT STRING value, while equals()
    // compares the bits as they stand: such types are not compared with their single values.
    bool named_bits = bit_string_kind(kind) && named_number_list(type) != nullptr;
    if (single_value_kind(kind) && !named_bits) {
        std::string condition = list_condition({type, prefix, cls, false}, type->info->constraints, 0);
        if (!condition.empty()) {
            toed_entry entry = java_toed_class_entry(type);
            check c{condition, "_singleValue", entry.pdu && entry.references > 0 ? prefix + "toString()" : "null"};
            c.single = true;
            checks.push_back(c);
        }
    }
    if (integer_kind(kind)) {
        int size = type->int_size == 1 || type->int_size == 2 || type->int_size == 4 || type->int_size == 8
                       ? type->int_size
                       : 8;
        // A Java long holds any value of a smaller unsigned representation, negative ones
        // too, so such a type's lower end is tested like a signed one's.
        bool unsigned_kind = kind == GK_INTEGER_UNSIGNED && size == 8;
        if (kind == GK_INTEGER_UNSIGNED) size = 8;
        num_value zero = num_zero;
        const num_value* smallest = unsigned_kind ? &zero : num_signed_min(size);
        const num_value* largest = unsigned_kind ? num_unsigned_max(size) : num_signed_max(size);
        if (smallest == nullptr || largest == nullptr) return checks;
        std::string value = prefix + "longValue()";
        bool single = false;
        std::string condition = range_condition(type->info->root_values, value, smallest, largest, single);
        if (!condition.empty())
            checks.push_back({condition, single ? "_singleValue" : "_valueRange", value_message(type, prefix, value)});
        return checks;
    }
    bool bits = bit_string_kind(kind);
    bool characters = char_string_kind(kind);
    if (!bits && !octet_string_kind(kind) && !characters) return checks;
    if (characters && unchecked_string(type)) return checks;
    std::string size = prefix + "getSize()";
    bool single = false;
    num_value zero = num_zero;
    std::string condition =
        range_condition(checked_sizes(type->info), size, &zero, num_signed_max(4), single);
    if (!condition.empty())
        checks.push_back({condition, "_sizeConstraint",
                          bits ? "\"length = \" + " + size : "\"Size of \" + " + size + " + \" is out of range\""});
    if (characters && type->info->alphabet != nullptr && type->info->alphabet->root != nullptr) {
        std::string ranges;
        int count = 0;
        for (const range_list* r = type->info->alphabet->root; r != nullptr && count < 100000; r = r->next, ++count)
            ranges += (ranges.empty() ? "" : ", ") + std::to_string(r->low) + ", " + std::to_string(r->high);
        const range_list* first = type->info->alphabet->root;
        bool everything = first->next == nullptr && first->low == 0 && first->high == 0xFFFFFFFFu;
        if (!everything)
            checks.push_back({"com.vyr.util.ValidateTool.inAlphabet(" + prefix + "stringValue(), new int[] {" + ranges + "})",
                              "_permittedAlphabet", value_message(type, prefix, prefix + "stringValue()")});
    }
    return checks;
}

// The WITH COMPONENT elements of a list type's own constraints (directly, parenthesized
// or as a part of an intersection).
void collect_with_component(const constraint_node* list, std::vector<const constraint_node*>& out, int depth) {
    for (const constraint_node* c = list; c != nullptr && depth <= WALK_DEPTH; c = c->next) {
        if (c->kind == CONSTRAINT_WITH_COMPONENT)
            out.push_back(c);
        else if (c->kind == CONSTRAINT_PARENTHESISED || c->kind == CONSTRAINT_INTERSECTION)
            collect_with_component(c->operand[0].element, out, depth + 1);
    }
}

// The checks that WITH COMPONENT puts on each element of a list: its single values, and
// an INTEGER element's value ranges, over the element's expression prefix.
std::vector<check> element_checks(const gen_type* list, const gen_type* element, const std::string& prefix,
                                  const std::string& cls) {
    std::vector<check> checks;
    if (list->info == nullptr || element == nullptr || type_extensible(list)) return checks;
    std::vector<const constraint_node*> inner;
    collect_with_component(list->info->constraints, inner, 0);
    bool integer = integer_kind(element->kind);
    for (const constraint_node* c : inner) {
        bool ranged = false;
        value_test v{element, prefix, cls, integer, &ranged};
        std::string condition = list_condition(v, c->operand[0].element, 0);
        if (condition.empty()) continue;
        if (integer)
            checks.push_back({condition, ranged ? "_valueRange" : "_singleValue",
                              "\"value INTEGER ::= \" + " + prefix + "longValue()"});
        else
            checks.push_back({condition, "_singleValue", "null", true});
    }
    return checks;
}

// The single values of a SET, SEQUENCE, CHOICE or list type's own constraints, compared
// with the value component by component.
std::vector<check> structured_value_checks(const gen_type* type, const std::string& prefix, const std::string& cls) {
    std::vector<check> checks;
    if (type->info == nullptr || type_extensible(type)) return checks;
    value_test v{type, prefix, cls, false};
    v.structured = true;
    std::string condition = list_condition(v, type->info->constraints, 0);
    if (condition.empty()) return checks;
    toed_entry entry = java_toed_class_entry(type);
    check c{condition, "_singleValue", entry.pdu && entry.references > 0 ? prefix + "toString()" : "null"};
    c.single = true;
    checks.push_back(c);
    return checks;
}

// The size check of a list, over the expression of its length.
std::vector<check> list_checks(const gen_type* type, const std::string& length) {
    std::vector<check> checks;
    if (type->info == nullptr || type_extensible(type)) return checks;
    bool single = false;
    num_value zero = num_zero;
    std::string condition = range_condition(checked_sizes(type->info), length, &zero, num_signed_max(4), single);
    if (!condition.empty())
        checks.push_back({condition, "_sizeConstraint", "\"Size of \" + " + length + " + \" is out of range\""});
    return checks;
}

bool structured(int kind) {
    return kind == GK_SET || kind == GK_SEQUENCE || kind == GK_CHOICE || java_toed_list_kind(kind);
}

// The presence rules of the WITH COMPONENTS elements of a SET or SEQUENCE type's own
// constraint list (directly, parenthesized or as a part of an intersection): a
// component listed PRESENT must be there, one listed ABSENT must not, and under a full
// specification an OPTIONAL component that is not listed must be absent; of a CHOICE, a
// PRESENT alternative must be the chosen one and an ABSENT one must not. A WITH
// COMPONENTS inside a union, or in an extensible list, checks nothing.
// A WITH COMPONENTS entry with a value constraint gives a rule of its own: the component
// or alternative, when it is there, meets the constraint (its single values, and an
// INTEGER's value ranges).
struct presence_rule {
    const toed_member* member;
    bool present;
    const constraint_node* inner = nullptr;
};

// The test of a value under a constraint list, for a component's type.
std::string inner_condition(const toed_member& m, const constraint_node* inner, const std::string& prefix,
                            bool* ranged) {
    if (m.type == nullptr || m.deferred) return std::string();
    value_test v{m.type, prefix, m.cls, integer_kind(m.type->kind), ranged};
    return list_condition(v, inner, 0);
}

void collect_presence(const constraint_node* list, const std::vector<toed_member>& members,
                      std::vector<presence_rule>& rules, bool choice, int depth) {
    if (depth > WALK_DEPTH) return;
    for (const constraint_node* c = list; c != nullptr; c = c->next) {
        if (c->kind == CONSTRAINT_INTERSECTION || c->kind == CONSTRAINT_PARENTHESISED) {
            collect_presence(c->operand[0].element, members, rules, choice, depth + 1);
            continue;
        }
        if (c->kind != CONSTRAINT_WITH_COMPONENTS) continue;
        bool full = c->operand[1].full_specification != 0;
        std::vector<bool> listed(members.size(), false);
        int count = 0;
        for (const named_constraint* n = c->operand[0].named; n != nullptr && count < 100000; n = n->next, ++count) {
            const char* name = atom_text(n->name);
            for (size_t i = 0; i < members.size(); ++i) {
                if (std::strcmp(members[i].identifier, name) != 0) continue;
                listed[i] = true;
                if (n->constraint != nullptr && n->presence != PRESENCE_ABSENT) {
                    not_recording asking;
                    if (!inner_condition(members[i], n->constraint, "x.", nullptr).empty())
                        rules.push_back({&members[i], true, n->constraint});
                }
                if ((choice || members[i].optional) &&
                    (n->presence == PRESENCE_PRESENT || n->presence == PRESENCE_ABSENT))
                    rules.push_back({&members[i], n->presence == PRESENCE_PRESENT});
            }
        }
        if (full)
            for (size_t i = 0; i < members.size(); ++i)
                if (!listed[i] && (choice || (members[i].optional && !members[i].has_default)))
                    rules.push_back({&members[i], false});
    }
}

std::vector<presence_rule> presence_rules(const gen_type* type, const std::vector<toed_member>& members) {
    std::vector<presence_rule> rules;
    bool choice = type->kind == GK_CHOICE;
    if ((type->kind == GK_SET || type->kind == GK_SEQUENCE || choice) && type->info != nullptr && !type_extensible(type))
        collect_presence(type->info->constraints, members, rules, choice, 0);
    return rules;
}

bool needs_validation(const gen_type* type, std::set<const gen_type*>& walk, int depth) {
    not_recording asking;
    if (type == nullptr || depth > WALK_DEPTH) return false;
    if (!structured(type->kind)) return !value_checks(type, "x.").empty();
    if (!walk.insert(type).second) return false;
    bool needs = false;
    if (java_toed_list_kind(type->kind)) {
        needs = !list_checks(type, "n").empty() || needs_validation(java_toed_element(type), walk, depth + 1) ||
                !element_checks(type, java_toed_element(type), "x.", std::string()).empty() ||
                !structured_value_checks(type, "x.", std::string()).empty();
    } else {
        std::vector<toed_member> members =
            type->kind == GK_CHOICE ? java_toed_alternatives(type) : java_toed_components(type);
        for (const toed_member& m : members)
            if (!m.deferred && needs_validation(m.type, walk, depth + 1)) needs = true;
        if (!presence_rules(type, members).empty()) needs = true;
        if (!structured_value_checks(type, "x.", std::string()).empty()) needs = true;
    }
    walk.erase(type);
    return needs;
}

const char* const variable = "saveVFE0";

// The writer of one validate() method.
struct validator {
    FILE* file;

    // The checks of one value: the first sets the variable, each later one only while no
    // earlier one failed.
    void write_checks(const std::vector<check>& checks, bool guard_first = false) {
        for (size_t i = 0; i < checks.size(); ++i) {
            const check& c = checks[i];
            if (i > 0 || guard_first) {
                java_line_printf(file, "if (%s == null)", variable);
                ++java_level;
            }
            if (c.single) {
                java_line_printf(file, "%s = %s", variable, c.condition.c_str());
                ++java_level;
                java_line(file, "? null : ");
                ++java_level;
                java_line_printf(file, "new ValidateFailedException(ExceptionDescriptor.%s, null, %s);", c.descriptor,
                                 c.message.c_str());
                java_level -= 2;
            } else {
                java_line_printf(file, "%s = %s ? null : ", variable, c.condition.c_str());
                ++java_level;
                java_line_printf(file, "new com.vyr.asn1.ValidateFailedException(ExceptionDescriptor.%s, null, %s);",
                                 c.descriptor, c.message.c_str());
                --java_level;
            }
            if (i > 0 || guard_first) --java_level;
        }
    }

    // The value constraint that WITH COMPONENTS puts on a component that is there.
    void write_inner_check(const toed_member& m, const constraint_node* inner, const std::string& prefix) {
        bool ranged = false;
        std::string condition = inner_condition(m, inner, prefix, &ranged);
        bool integer = integer_kind(m.type->kind);
        check c{condition, integer && ranged ? "_valueRange" : "_singleValue",
                integer ? "\"value INTEGER ::= \" + " + prefix + "longValue()" : std::string("null"), !integer};
        write_checks({c});
    }

    // Throws the failure of a component, an alternative or an element with its place.
    void write_rethrow(const std::string& context_call) {
        java_line_printf(file, "if (%s != null) {", variable);
        java_line_printf(file, "    %s.%s;", variable, context_call.c_str());
        java_line_printf(file, "    throw %s;", variable);
        java_line(file, "}");
    }

    // The checks of a value that is part of the class's value: a call of its own
    // validate() for a structured type, its checks in place for any other.
    void validate_type(const gen_type* type, const std::string& prefix, const std::string& cls, int depth) {
        std::set<const gen_type*> walk;
        if (!needs_validation(type, walk, 0)) return;
        if (structured(type->kind)) {
            java_line(file, "try {");
            java_line_printf(file, "    %svalidate();", prefix.c_str());
            java_line(file, "} catch (ValidateFailedException e) {");
            java_line_printf(file, "    %s = e;", variable);
            java_line(file, "}");
            return;
        }
        validate_inline(type, prefix, cls, depth);
    }

    // `cls` is the class of the value's objects, which the constants compared with share.
    void validate_inline(const gen_type* type, const std::string& prefix, const std::string& cls, int depth) {
        int kind = type->kind;
        if (kind == GK_SET || kind == GK_SEQUENCE) {
            std::set<const gen_type*> walk;
            for (const toed_member& m : java_toed_components(type)) {
                walk.clear();
                if (m.deferred || !needs_validation(m.type, walk, 0)) continue;
                std::string value = prefix + m.name;
                std::string context = "appendFieldContext(\"'" + std::string(m.name) + "'\", \"" +
                                      java_type_display_name(m.type) + "\")";
                // An extension addition is absent from a value of a sender that predates it,
                // as an OPTIONAL component may be.
                const bool may_be_absent = m.optional || (m.field->flags & GEN_FIELD_EXTENSION) != 0;
                java_line_printf(file, "if (%s != null) {", value.c_str());
                ++java_level;
                validate_type(m.type, value + ".", m.cls, depth + 1);
                if (may_be_absent) write_rethrow(context);
                --java_level;
                if (!may_be_absent) {
                    // A mandatory component that is missing fails as such, instead of its
                    // checks failing on the missing value.
                    java_line(file, "} else {");
                    java_line_printf(file, "    %s = new com.vyr.asn1.ValidateFailedException("
                                           "ExceptionDescriptor._presence_constraint, null, \"check field '%s' (type: %s)\");",
                                     variable, m.identifier, java_type_display_name(m.type).c_str());
                    java_line(file, "}");
                    write_rethrow(context);
                } else {
                    java_line(file, "}");
                }
            }
            std::vector<toed_member> members = java_toed_components(type);
            for (const presence_rule& rule : presence_rules(type, members)) {
                const toed_member& m = *rule.member;
                if (rule.inner != nullptr) {
                    std::string value = prefix + m.name;
                    java_line_printf(file, "if (%s == null && %s != null) {", variable, value.c_str());
                    ++java_level;
                    write_inner_check(m, rule.inner, value + ".");
                    write_rethrow("appendFieldContext(\"'" + std::string(m.name) + "'\", \"" +
                                  java_type_display_name(m.type) + "\")");
                    --java_level;
                    java_line(file, "}");
                    continue;
                }
                java_line_printf(file, "if (%s == null)", variable);
                java_line_printf(file, "    %s = %s%s %s null ? null : ", variable, prefix.c_str(), m.name,
                                 rule.present ? "!=" : "==");
                java_line_printf(file, "\tnew com.vyr.asn1.ValidateFailedException(ExceptionDescriptor.%s, null, "
                                       "\"check field '%s' (type: %s)\");",
                                 rule.present ? "_presence_constraint" : "_absence_constraint", m.identifier,
                                 java_type_display_name(m.type).c_str());
            }
            write_checks(structured_value_checks(type, prefix, cls), true);
        } else if (kind == GK_CHOICE) {
            java_line_printf(file, "switch (%smChosenFlag) {", prefix.c_str());
            std::set<const gen_type*> walk;
            for (const toed_member& m : java_toed_alternatives(type)) {
                walk.clear();
                if (m.deferred || !needs_validation(m.type, walk, 0)) continue;
                java_line_printf(file, "case %s_chosen:", m.name);
                ++java_level;
                validate_type(m.type, "((" + m.cls + ")" + prefix + "mChosenValue).", m.cls, depth + 1);
                write_rethrow("appendElementContext(\"'" + std::string(m.name) + "'\", \"" +
                              java_type_display_name(m.type) + "\", 0)");
                java_line(file, "break;");
                --java_level;
            }
            java_line(file, "default:");
            java_line(file, "    break;");
            java_line(file, "}");
            std::vector<toed_member> members = java_toed_alternatives(type);
            for (const presence_rule& rule : presence_rules(type, members)) {
                const toed_member& m = *rule.member;
                if (rule.inner != nullptr) {
                    java_line_printf(file, "if (%s == null && %smChosenFlag == %s_chosen) {", variable, prefix.c_str(),
                                     m.name);
                    ++java_level;
                    write_inner_check(m, rule.inner, "((" + m.cls + ")" + prefix + "mChosenValue).");
                    write_rethrow("appendElementContext(\"'" + std::string(m.name) + "'\", \"" +
                                  java_type_display_name(m.type) + "\", 0)");
                    --java_level;
                    java_line(file, "}");
                    continue;
                }
                java_line_printf(file, "if (%s == null)", variable);
                java_line_printf(file, "    %s = %smChosenFlag %s %s_chosen ? null : ", variable, prefix.c_str(),
                                 rule.present ? "==" : "!=", m.name);
                java_line_printf(file, "\tnew com.vyr.asn1.ValidateFailedException(ExceptionDescriptor.%s, null, "
                                       "\"check field '%s' (type: %s)\");",
                                 rule.present ? "_presence_constraint" : "_absence_constraint", m.identifier,
                                 java_type_display_name(m.type).c_str());
            }
            // The whole CHOICE value, its alternative with it, is compared with each single value.
            write_checks(structured_value_checks(type, prefix, cls), true);
        } else if (java_toed_list_kind(kind)) {
            const gen_type* element = java_toed_element(type);
            std::string d = std::to_string(depth);
            std::string list = "temp" + d, length = "len" + d, index = "idx" + d;
            java_line_printf(file, "java.util.ArrayList<%s> %s = %selements;", java_toed_element_class(type).c_str(),
                             list.c_str(), prefix.c_str());
            java_line_printf(file, "int %s = %s != null ? %s.size() : 0;", length.c_str(), list.c_str(), list.c_str());
            std::set<const gen_type*> walk;
            std::string element_class = java_toed_element_class(type);
            std::string item = list + ".get(" + index + ").";
            bool own = element != nullptr && needs_validation(element, walk, 0);
            std::vector<check> inner = element_checks(type, element, item, element_class);
            if (own || !inner.empty()) {
                java_line_printf(file, "int %s = 0;", index.c_str());
                java_line_printf(file, "for (%s = 0; %s == null && %s < %s; %s++) {", index.c_str(), variable,
                                 index.c_str(), length.c_str(), index.c_str());
                ++java_level;
                if (own) validate_type(element, item, element_class, depth + 1);
                // The element's own checks ran first; the list's checks of it only while they passed.
                write_checks(inner, own);
                // Thrown from inside the loop, so that the path names the failing element.
                write_rethrow("appendElementContext(null, \"" + java_type_display_name(element) + "\", " + index + ")");
                --java_level;
                java_line(file, "}");
            }
            write_checks(list_checks(type, prefix + "getSize()"));
            write_checks(structured_value_checks(type, prefix, cls), true);
        } else {
            write_checks(value_checks(type, prefix, cls));
        }
    }
};

// The constants that validate() compares with, each an object of the class of the values
// it is compared with (their equals() asks for the same class).
void write_vfe_constants(FILE* file, const vfe_constants& constants) {
    for (const vfe_constant& c : constants.entries) {
        const gen_value* value = static_cast<const gen_value*>(c.built);
        if (value == nullptr) {
            auto* out = static_cast<gen_value*>(getmem(uint32_t(sizeof(gen_value))));
            build_gen_value(const_cast<value_node*>(c.value), c.type != nullptr ? c.type->node : nullptr, out,
                            "constraint value", GEN_VALUE_NO_VARIABLE);
            if (out->type == nullptr) out->type = const_cast<gen_type*>(c.type);
            value = out;
        }
        java_line_printf(file, "public static AbstractData _v_%d = ", c.number);
        ++java_level;
        java_new_line(file);
        java_value_writer_state saved = java_value_writer;
        java_value_writer.nested = true;
        // An enumerator of a value set taken from another subtype (First ::= Months (Q1 | Q2))
        // is named by the constant of the class that holds it.
        if (c.type != nullptr && java_kind_is(c.type->kind, KIND_ENUMERATED)) java_value_writer.context = c.type;
        java_write_value(file, value, nullptr, c.cls.c_str());
        java_value_writer = saved;
        file_printf(file, ";");
        --java_level;
    }
    if (!constants.entries.empty()) java_new_line(file);
}

} // namespace

bool type_needs_validation(const gen_type* type) {
    std::set<const gen_type*> walk;
    return needs_validation(type, walk, 0);
}

void java_write_validators(FILE* file, const gen_type* type) {
    if (!type_needs_validation(type)) return;
    toed_entry entry = java_toed_class_entry(type);
    if (!entry.own_method && !structured(type->kind)) return;
    javadoc_internal_use(file, " * Implements validator for the type", 1, false);
    java_line(file, "public boolean validate() throws ValidateFailedException");
    java_line(file, "{");
    ++java_level;
    java_line_printf(file, "ValidateFailedException %s = null;", variable);
    validator v{file};
    vfe_constants constants;
    constants.owner = java_type_class_name(type, JAVA_NAME_PLAIN);
    recording = &constants;
    v.validate_inline(type, "this.", constants.owner, 0);
    recording = nullptr;
    java_line_printf(file, "if (%s != null)", variable);
    java_line_printf(file, "    throw %s;", variable);
    java_new_line(file);
    java_line(file, "return true;");
    --java_level;
    java_line(file, "}");
    java_new_line(file);
    write_vfe_constants(file, constants);
}

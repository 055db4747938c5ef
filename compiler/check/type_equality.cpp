// Structural equality of type trees. Type sharing asks in strict mode whether a type can
// be replaced by an equal one met before; the checks and the value comparisons ask in
// loose mode, where tags, encoding prefixes and representation-only directives do not
// matter. Recursive types are compared coinductively: a pair of nodes met again while it
// is being compared counts as equal, so the comparison of two recursive trees ends.
#include "compiler/check/type_equality.h"

#include <cstring>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/value_equality.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

// Bits of a reference's flag word that must agree (reference, unbound, alias).
constexpr uint32_t REFERENCE_FLAG_BITS = (1u << 0) | (1u << 1) | (1u << 14);
// Bits of a component's flag word that must agree.
constexpr uint32_t COMPONENT_FLAG_BITS =
    (1u << 0) | (1u << 23) | (1u << 19) | (1u << 18) | (1u << 16) | (1u << 17) | (1u << 21);
// A directive element gives more than representation directives when its explicit words
// share no bit with these.
constexpr uint32_t REPRESENTATION_BITS_A_LOW = 0xC1;
constexpr uint32_t REPRESENTATION_BITS_A_HIGH = 0x478700;
constexpr uint32_t REPRESENTATION_BITS_B = 0xC0;
// Comparisons nested deeper than this are taken as unequal: deep enough for any real
// specification, and a bound on the stack a hostile one can take.
constexpr size_t MAX_COMPARISON_DEPTH = 4000;

// The pairs being compared, innermost last.
struct compared_pair {
    const type_node* a;
    const type_node* b;
    bool loose;
};
std::vector<compared_pair> pairs_in_progress;

// Keeps a pair on the stack for as long as it lives.
class pair_guard {
public:
    pair_guard(const type_node* a, const type_node* b, bool loose) { pairs_in_progress.push_back({a, b, loose}); }
    ~pair_guard() { pairs_in_progress.pop_back(); }
    pair_guard(const pair_guard&) = delete;
    pair_guard& operator=(const pair_guard&) = delete;
};

bool pair_in_progress(const type_node* a, const type_node* b, bool loose) {
    for (const compared_pair& p : pairs_in_progress)
        if (p.a == a && p.b == b && p.loose == loose) return true;
    return false;
}

// The node below tags, constrained wrappers and encoding prefixes (a constrained type
// itself is kept), with a bound on the chain so that a cycle of wrappers ends.
type_node* strip_wrappers(type_node* type) {
    for (int steps = 0; type != nullptr && steps < 10000; ++steps) {
        if (type->form == FORM_TAGGED)
            type = type->payload[1].type;
        else if (type->form == FORM_ENCODING_PREFIXED)
            type = type->payload[4].type;
        else
            return type;
    }
    return type;
}

constraint_node* first_directive_element(const type_node* type) {
    if (type == nullptr || type->form != FORM_CONSTRAINED) return nullptr;
    constraint_node* first = type->payload[0].constraint;
    return first != nullptr && first->kind == CONSTRAINT_DIRECTIVES ? first : nullptr;
}

// Whether a directive element sets more than representation directives.
bool gives_more_than_representation(const constraint_node* element) {
    uint32_t a = element->directive.given[0];
    uint32_t b = element->directive.given[1];
    bool more_a = a != 0 && (a & REPRESENTATION_BITS_A_LOW) == 0 && (a & REPRESENTATION_BITS_A_HIGH) == 0;
    bool more_b = b != 0 && (b & REPRESENTATION_BITS_B) == 0;
    return more_a || more_b;
}

bool texts_equal(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return std::strcmp(a, b) == 0;
}

// The named-number, named-bit or enumeration lists are the same list.
bool same_list(const type_node* a, const type_node* b) {
    return a->payload[0].named_numbers == b->payload[0].named_numbers;
}

// A DEFAULT value of one component related to the other's by a reference.
bool defaults_related(const value_node* a, const value_node* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    if (a->name != nullptr && a->payload[0].value != nullptr) {
        const value_node* target = a->payload[0].value;
        if (target == b) return true;
        if (b->name == a->name && b->payload[0].value == target) return true;
    }
    return b->name != nullptr && b->payload[0].value == a;
}

bool endpoints_equal(const range_endpoint* a, const range_endpoint* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    if (a->kind != b->kind || a->open != b->open) return false;
    if (a->kind == ENDPOINT_UNBOUNDED) return true;
    if (a->value == b->value) return true;
    if (a->value == nullptr || b->value == nullptr) return false;
    const num_value* x = a->value->payload[0].number;
    const num_value* y = b->value->payload[0].number;
    return x != nullptr && y != nullptr && num_equal(x, y);
}

// Pairs the chains of elements with constraints_equal; equal lengths.
bool constraint_chains_equal(constraint_node* a, constraint_node* b, type_node* owner) {
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
        if (!constraints_equal(a, b, owner)) return false;
    return a == nullptr && b == nullptr;
}

bool types_equal_at(type_node* a, type_node* b, bool loose);

// The second step onwards of types_equal, for two nodes that are not wrappers to strip.
bool nodes_equal(type_node* a, type_node* b, bool loose) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    if (flag_on(flag::splitForSharing) && a->module != b->module) return false;
    if (a->form != b->form) {
        if (!loose) return false;
        if (constraint_node* element = first_directive_element(a)) {
            if (!gives_more_than_representation(element)) return types_equal_at(a->payload[1].type, b, true);
        }
        if (a->form == FORM_PARAMETERIZED) return types_equal_at(a->payload[1].type, b, true);
        if (b->form == FORM_PARAMETERIZED) return types_equal_at(a, b->payload[1].type, true);
        if (a->form == FORM_DUMMY_REFERENCE) return types_equal_at(a->payload[0].type, b, true);
        if (b->form == FORM_DUMMY_REFERENCE) return types_equal_at(a, b->payload[0].type, true);
        return false;
    }
    if (!loose && a->info != b->info) return false;
    if ((a->flags2 & 0x2u) != (b->flags2 & 0x2u)) return false;
    if (pair_in_progress(a, b, loose)) return true;
    if (pairs_in_progress.size() >= MAX_COMPARISON_DEPTH) return false;
    pair_guard guard(a, b, loose);

    switch (a->form) {
    case FORM_REFERENCE:
        if (a->payload[0].name != b->payload[0].name) return false;
        if ((a->flags & REFERENCE_FLAG_BITS) != (b->flags & REFERENCE_FLAG_BITS)) return false;
        return types_equal_at(a->payload[1].type, b->payload[1].type, loose);
    case FORM_SELECTION:
        if (a->payload[0].name != b->payload[0].name) return false;
        return types_equal_at(a->payload[1].type, b->payload[1].type, loose);
    case FORM_BIT_STRING:
    case FORM_ENUMERATED:
        return same_list(a, b);
    case FORM_ANY_DEFINED_BY:
        return a->payload[0].word == b->payload[0].word;
    case FORM_MACRO_INSTANCE:
        return a->payload[0].macro == b->payload[0].macro;
    case FORM_CONSTRAINED: {
        constraint_node* ea = a->payload[0].constraint;
        constraint_node* eb = b->payload[0].constraint;
        if (!loose) {
            if (compat_flag_on(compat::v4_1typesharing)) return false;
            if (ea == nullptr || eb == nullptr || ea->kind != CONSTRAINT_DIRECTIVES ||
                eb->kind != CONSTRAINT_DIRECTIVES)
                return false;
        }
        type_node* inner = a->payload[1].type;
        if (inner != nullptr) inner->sharing_state = SHARING_NONE;
        bool inner_equal = types_equal_at(a->payload[1].type, b->payload[1].type, loose);
        if (inner != nullptr) inner->sharing_state = SHARING_UNDER_WRAPPER;
        return inner_equal && constraints_equal(ea, eb, inner);
    }
    case FORM_BOOLEAN:
    case FORM_OCTET_STRING:
    case FORM_NULL:
    case FORM_ANY:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_REAL:
    case FORM_TYPE_FIELD:
        return true;
    case FORM_INTEGER:
        return loose; // named numbers are not compared
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
        if (a->word23.extension_state != b->word23.extension_state) return false;
        if (a->word24.tagging.automatic_tagging != b->word24.tagging.automatic_tagging) return false;
        if (a->payload[2].number != b->payload[2].number) return false;
        return component_lists_equal(a->payload[0].component, b->payload[0].component, loose);
    case FORM_EXTERNAL:
        return component_lists_equal(a->payload[0].component, b->payload[0].component, loose);
    case FORM_CLASS:
        return a->payload[2].syntax == b->payload[2].syntax &&
               component_lists_equal(a->payload[0].component, b->payload[0].component, loose);
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        if (a->payload[1].component != nullptr || b->payload[1].component != nullptr) {
            if (a->payload[1].component == nullptr || b->payload[1].component == nullptr) return false;
            // Compare the named element records alone, not the lists they start.
            component_record ca = *a->payload[1].component;
            component_record cb = *b->payload[1].component;
            ca.next = cb.next = nullptr;
            return component_lists_equal(&ca, &cb, loose);
        }
        return types_equal_at(a->payload[0].type, b->payload[0].type, loose);
    case FORM_STRING:
        return a->payload[0].code == b->payload[0].code;
    case FORM_OPEN_TYPE:
        return types_equal_at(a->payload[0].type, b->payload[0].type, loose);
    case FORM_VALUE_SET:
        if (!loose) return false;
        return types_equal_at(a->payload[1].type, b->payload[1].type, true) &&
               constraint_chains_equal(a->payload[0].constraint, b->payload[0].constraint, nullptr);
    case FORM_PARAMETERIZED:
        if (!loose && compat_flag_on(compat::noparamtypesharing)) return false;
        if (a->payload[0].type != b->payload[0].type) return false;
        if (a->sharing_state == SHARING_UNDER_TAG || b->sharing_state == SHARING_UNDER_TAG) return false;
        if (!parameter_lists_equal(static_cast<actual_parameter*>(a->payload[2].word),
                                   static_cast<actual_parameter*>(b->payload[2].word), loose))
            return false;
        return type_shapes_equal(a->payload[0].type, b->payload[0].type);
    case FORM_DUMMY_REFERENCE:
        if (!loose && compat_flag_on(compat::oldparamtypesharing)) return false;
        return types_equal_at(a->payload[0].type, b->payload[0].type, loose);
    case FORM_INSTANCE_OF:
        return types_equal_at(a->payload[0].type, b->payload[0].type, loose) &&
               types_equal_at(a->payload[1].type, b->payload[1].type, loose);
    case FORM_ENCODING_PREFIXED:
        // The instructions are compared as records: the same encoding reference and the
        // same place of the instruction.
        return a->payload[0].word == b->payload[0].word && a->payload[1].word == b->payload[1].word &&
               types_equal_at(a->payload[4].type, b->payload[4].type, loose);
    default: // tagged, the useful times, Class.&field, object.&Type, RELATIVE-OID, TIME
        return false;
    }
}

// types_equal with the loose stripping of the first step.
bool types_equal_at(type_node* a, type_node* b, bool loose) {
    if (loose) {
        if (a == nullptr || a->form != FORM_CONSTRAINED) a = strip_wrappers(a);
        if (b == nullptr || b->form != FORM_CONSTRAINED) b = strip_wrappers(b);
    }
    return nodes_equal(a, b, loose);
}

} // namespace

bool types_equal(type_node* a, type_node* b, bool loose) {
    return types_equal_at(a, b, loose);
}

bool component_lists_equal(component_record* a, component_record* b, bool loose) {
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        if (a->name != b->name) return false;
        if ((a->flags & COMPONENT_FLAG_BITS) != (b->flags & COMPONENT_FLAG_BITS)) return false;
        if (a->kind != b->kind) return false;
        if (!types_equal_at(a->type, b->type, loose)) return false;
        if (a->default_value != b->default_value &&
            (a->default_value == nullptr || b->default_value == nullptr ||
             !defaults_related(a->default_value, b->default_value)))
            return false;
        if (a->field_path != b->field_path) return false;
    }
    return a == nullptr && b == nullptr;
}

bool constraints_equal(constraint_node* a, constraint_node* b, type_node* owner) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr || a->kind != b->kind) return false;
    switch (a->kind) {
    case CONSTRAINT_SINGLE_VALUE: {
        value_node* x = a->operand[0].value;
        value_node* y = b->operand[0].value;
        if (x == y) return true;
        if (x == nullptr || y == nullptr || x->type == nullptr || y->type == nullptr) return false;
        type_node* tx = strip_wrappers(x->type);
        type_node* ty = strip_wrappers(y->type);
        if (tx != ty) return false;
        return values_equal_by_kind(x, y, tx->form);
    }
    case CONSTRAINT_CONTAINED_SUBTYPE:
        return types_equal_at(a->operand[0].type, b->operand[0].type, true);
    case CONSTRAINT_VALUE_RANGE:
        return endpoints_equal(a->operand[0].endpoint, b->operand[0].endpoint) &&
               endpoints_equal(a->operand[1].endpoint, b->operand[1].endpoint);
    case CONSTRAINT_SIZE:
        return constraint_chains_equal(a->operand[0].element, b->operand[0].element, nullptr);
    case CONSTRAINT_DIRECTIVES:
        if (owner != nullptr && owner->form == FORM_REFERENCE && owner->payload[1].type != nullptr &&
            owner->payload[1].type->sharing_state == SHARING_ASSIGNED &&
            (a->later_4 != nullptr || b->later_4 != nullptr))
            return false;
        if (a->operand[3].text != nullptr && texts_equal(a->operand[3].text, b->operand[3].text)) return true;
        if (!compat_flag_on(compat::oldsharingfieldswithdirectives) && a->directive.fieldname != nullptr &&
            texts_equal(a->directive.fieldname, b->directive.fieldname))
            return true;
        if (a->directive.definename != nullptr && b->directive.definename != nullptr &&
            texts_equal(a->directive.definename, b->directive.definename))
            return true;
        return directive_elements_equal(a, b);
    default:
        return false;
    }
}

bool directive_elements_equal(constraint_node* a, constraint_node* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    // The exclusion word (filled by other phases) is the element's fourth word.
    if (a->later_4 != nullptr || b->later_4 != nullptr) return false;
    if ((a->operand[0].directive_word & 0x80000000u) || (b->operand[0].directive_word & 0x80000000u))
        return false;
    for (int i = 0; i < 3; ++i) {
        if (a->operand[i].directive_word != b->operand[i].directive_word) return false;
        if (a->directive.given[i] != b->directive.given[i]) return false;
    }
    const constraint_directives& x = a->directive;
    const constraint_directives& y = b->directive;
    if (x.codeseg != y.codeseg || x.objectid_arcs != y.objectid_arcs || x.flagged_number != y.flagged_number ||
        x.sample_code_kind != y.sample_code_kind || x.sample_code_count != y.sample_code_count ||
        x.use_this_present != y.use_this_present || x.use_this_target != y.use_this_target ||
        x.flag_byte != y.flag_byte)
        return false;
    if (!texts_equal(a->operand[3].text, b->operand[3].text) || !texts_equal(x.valname, y.valname) ||
        !texts_equal(x.fieldname, y.fieldname) || !texts_equal(x.definename, y.definename) ||
        !texts_equal(x.data_callback, y.data_callback) || !texts_equal(x.info_callback, y.info_callback) ||
        !texts_equal(x.funcname, y.funcname))
        return false;
    return x.numeric_value == y.numeric_value || x.numeric_value == 0 || y.numeric_value == 0;
}

bool parameter_lists_equal(actual_parameter* a, actual_parameter* b, bool loose) {
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        if (a->kind != b->kind) return false;
        bool equal = a->kind == ACTUAL_TYPE ? types_equal_at(a->type, b->type, loose) : actual_parameters_match(a, b);
        if (!equal) return false;
    }
    return a == nullptr && b == nullptr;
}

constraint_node* merge_directive_elements(type_node** slot) {
    constraint_node* merged = nullptr;
    constraint_node* containing = nullptr;
    type_node* type = *slot;
    for (int steps = 0; type != nullptr && type->form == FORM_CONSTRAINED && steps < 10000; ++steps) {
        for (constraint_node* element = type->payload[0].constraint; element != nullptr; element = element->next) {
            if (element->kind == CONSTRAINT_CONTENTS) containing = element;
            if (element->kind != CONSTRAINT_DIRECTIVES) continue;
            if (merged == nullptr) merged = new_constraint(CONSTRAINT_DIRECTIVES);
            for (int i = 0; i < 3; ++i) {
                merged->operand[i].directive_word |= element->operand[i].directive_word;
                merged->directive.given[i] |= element->directive.given[i];
            }
            const constraint_directives& d = element->directive;
            constraint_directives& m = merged->directive;
            if (element->operand[3].text != nullptr) merged->operand[3].text = element->operand[3].text;
            if (d.valname != nullptr) m.valname = d.valname;
            if (d.fieldname != nullptr) m.fieldname = d.fieldname;
            if (d.definename != nullptr) m.definename = d.definename;
            if (d.data_callback != nullptr) m.data_callback = d.data_callback;
            if (d.info_callback != nullptr) m.info_callback = d.info_callback;
            if (d.funcname != nullptr) m.funcname = d.funcname;
            if (d.codeseg != 0) m.codeseg = d.codeseg;
            if (d.objectid_arcs != 0) m.objectid_arcs = d.objectid_arcs;
            if (d.numeric_value > 0) m.numeric_value = d.numeric_value;
            if (d.flagged_number != 0) m.flagged_number = d.flagged_number;
        }
        type = type->payload[1].type;
    }
    *slot = type;
    if (merged != nullptr) {
        merged->next = containing;
        return merged;
    }
    if (containing != nullptr) {
        constraint_node* copy = new_constraint(CONSTRAINT_CONTENTS);
        for (int i = 0; i < 4; ++i)
            copy->operand[i] = containing->operand[i];
        return copy;
    }
    return nullptr;
}

bool type_shapes_equal(type_node* a, type_node* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    if (a->form != b->form || (a->flags2 & 0x2u) != (b->flags2 & 0x2u)) return false;
    if (pair_in_progress(a, b, true)) return true;
    if (pairs_in_progress.size() >= MAX_COMPARISON_DEPTH) return false;
    pair_guard guard(a, b, true);
    switch (a->form) {
    case FORM_REFERENCE:
    case FORM_SELECTION:
    case FORM_TAGGED:
        return type_shapes_equal(a->payload[1].type, b->payload[1].type);
    case FORM_CONSTRAINED: {
        type_node* below_a = a;
        type_node* below_b = b;
        constraint_node* ma = merge_directive_elements(&below_a);
        constraint_node* mb = merge_directive_elements(&below_b);
        bool equal = (ma == nullptr && mb == nullptr) ||
                     (ma != nullptr && mb != nullptr && directive_elements_equal(ma, mb));
        // The merged elements (and a copied CONTAINING element after them) are freed.
        for (constraint_node* m : {ma, mb}) {
            if (m == nullptr) continue;
            if (m->kind == CONSTRAINT_DIRECTIVES && m->next != nullptr) m->next = nullptr;
            freemem(m);
        }
        return equal && type_shapes_equal(below_a, below_b);
    }
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_CLASS: {
        component_record* x = a->payload[0].component;
        component_record* y = b->payload[0].component;
        for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
            if (!type_shapes_equal(x->type, y->type)) return false;
        return x == nullptr && y == nullptr;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
    case FORM_OPEN_TYPE:
    case FORM_CLASS_FIELD_TYPE:
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
    case FORM_INSTANCE_OF:
        return type_shapes_equal(a->payload[0].type, b->payload[0].type);
    case FORM_VALUE_SET:
        return type_shapes_equal(a->payload[1].type, b->payload[1].type);
    case FORM_ENCODING_PREFIXED:
        return type_shapes_equal(a->payload[4].type, b->payload[4].type);
    default:
        return true;
    }
}

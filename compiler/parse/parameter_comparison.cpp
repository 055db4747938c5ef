// Comparing actual parameter lists, so that the substitution recognizes a repeated
// instantiation of an assignment with the same parameters (a recursive use). The test
// is structural for the types that carry nothing but their form, and identity for the
// constructed and constrained types.
#include "compiler/basic/num_value.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

// Type forms through which a parameter is followed before it is compared: an
// instantiated parameterized reference to its instance, a bound DummyReference to its
// actual parameter. Cycles cannot arise: instances are copies, never their own parts,
// but the steps are bounded all the same.
type_node* followed_type(type_node* type) {
    constexpr int STEP_LIMIT = 1024;
    for (int steps = 0; type != nullptr && steps < STEP_LIMIT; ++steps) {
        if (type->form == FORM_PARAMETERIZED && type->payload[0].type != nullptr)
            type = type->payload[0].type;
        else if (type->form == FORM_DUMMY_REFERENCE && type->payload[0].type != nullptr)
            type = type->payload[0].type;
        else
            return type;
    }
    return type;
}

value_node* followed_value(value_node* value) {
    constexpr int STEP_LIMIT = 1024;
    for (int steps = 0; value != nullptr && steps < STEP_LIMIT; ++steps) {
        bool reference = parameterized_reference_of(value) != nullptr || dummy_of_value(value) != nullptr;
        if (!reference || value->payload[0].value == nullptr) return value;
        value = value->payload[0].value;
    }
    return value;
}

// The number of a value that holds one in payload 1 (named numbers, tag numbers).
const num_value* number_of(const value_node* value) {
    return value != nullptr ? value->payload[0].number : nullptr;
}

bool numbers_equal(const value_node* a, const value_node* b) {
    if (a == b) return true;
    const num_value* x = number_of(a);
    const num_value* y = number_of(b);
    return x != nullptr && y != nullptr && num_equal(x, y);
}

// Named-number lists of the same length whose entries have the same names and numbers
// (or equal referenced values).
bool named_numbers_equal(const named_number_cell* a, const named_number_cell* b) {
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        const value_node* x = a->entry;
        const value_node* y = b->entry;
        if (x == y) continue;
        if (x == nullptr || y == nullptr || x->name != y->name) return false;
        if (number_of(x) != nullptr || number_of(y) != nullptr) {
            if (!numbers_equal(x, y)) return false;
        } else if (!values_equal_for_parameters(x->payload[1].value, y->payload[1].value)) {
            return false;
        }
    }
    return a == nullptr && b == nullptr;
}

bool tags_equal(const tag_record* a, const tag_record* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr || a->tag_class != b->tag_class) return false;
    return numbers_equal(a->number, b->number);
}

} // namespace

bool types_equal_for_parameters(type_node* a, type_node* b) {
    a = followed_type(a);
    b = followed_type(b);
    if (a == b) return true;
    if (a == nullptr || b == nullptr || a->form != b->form) return false;
    switch (a->form) {
    case FORM_REFERENCE:
        return a->payload[0].name == b->payload[0].name;
    case FORM_SELECTION:
        return a->payload[0].name == b->payload[0].name &&
               types_equal_for_parameters(a->payload[1].type, b->payload[1].type);
    case FORM_TAGGED:
        return tags_equal(a->payload[0].tag, b->payload[0].tag) &&
               types_equal_for_parameters(a->payload[1].type, b->payload[1].type);
    case FORM_BOOLEAN:
    case FORM_OCTET_STRING:
    case FORM_NULL:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_REAL:
    case FORM_TYPE_FIELD:
    case FORM_EXTERNAL:
        return true;
    case FORM_USEFUL_TIME:
    case FORM_TIME:
    case FORM_STRING:
        return a->payload[0].code == b->payload[0].code;
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_ENUMERATED:
        return named_numbers_equal(a->payload[0].named_numbers, b->payload[0].named_numbers);
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return types_equal_for_parameters(a->payload[0].type, b->payload[0].type);
    case FORM_CLASS_FIELD_TYPE:
        return a->payload[3].word == b->payload[3].word &&
               types_equal_for_parameters(a->payload[0].type, b->payload[0].type);
    case FORM_INSTANCE_OF:
        return types_equal_for_parameters(a->payload[0].type, b->payload[0].type) &&
               types_equal_for_parameters(a->payload[1].type, b->payload[1].type);
    case FORM_ENCODING_PREFIXED:
        // The instructions are compared as records: the same encoding reference and the
        // same prefix text.
        return a->payload[0].word == b->payload[0].word && a->payload[1].word == b->payload[1].word &&
               types_equal_for_parameters(a->payload[4].type, b->payload[4].type);
    default: // constrained, SEQUENCE, SET, CHOICE, CLASS ...: only the same node
        return false;
    }
}

bool values_equal_for_parameters(value_node* a, value_node* b) {
    a = followed_value(a);
    b = followed_value(b);
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    if (a->name != nullptr || b->name != nullptr)
        return a->name == b->name && types_equal_for_parameters(a->type, b->type);
    type_node* x = resolve_type(a->type);
    type_node* y = resolve_type(b->type);
    if (x == nullptr || y == nullptr || x->form != y->form) return false;
    switch (x->form) {
    case FORM_BOOLEAN:
        return a->payload[0].boolean == b->payload[0].boolean;
    case FORM_INTEGER:
    case FORM_ENUMERATED:
        return numbers_equal(a, b);
    case FORM_NULL:
        return true;
    default:
        return false;
    }
}

bool actual_parameters_equal(actual_parameter* a, actual_parameter* b) {
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        if (a->kind != b->kind || a->kind == ACTUAL_NOT_READ) return false;
        bool equal = a->kind == ACTUAL_TYPE ? types_equal_for_parameters(a->type, b->type)
                                            : values_equal_for_parameters(a->value, b->value);
        if (!equal) return false;
    }
    return a == nullptr && b == nullptr;
}

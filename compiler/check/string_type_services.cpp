// The services of string types that read the generated type model: the string-type code
// of a generated character-string type, whether a record's alphabet keeps the control
// characters out, and whether a string or list type admits its empty value.
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/check/string_values.h"
#include "compiler/check/type_targets.h"
#include "compiler/check/value_constraints.h"

namespace {

// Storage categories of the generated type kinds (the representations that hold the
// bytes, characters or elements of a value).
enum storage_category : uint8_t {
    STORAGE_OTHER = 0,
    STORAGE_BIT_STRING,
    STORAGE_OCTET_STRING,
    STORAGE_CHARACTER_STRING,
    STORAGE_LIST, // SEQUENCE OF and SET OF
};

// The storage category of a kind; kinds outside the table are STORAGE_OTHER.
storage_category storage_category_of(int32_t kind) {
    switch (kind) {
    case GK_BIT_STRING_PADDED_INT:
    case GK_BIT_STRING_PADDED:
    case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING:
    case GK_BIT_STRING_UNBOUNDED_LINKED:
    case GK_BIT_STRING_VARYING_LINKED:
    case GK_BIT_STRING_UNBOUNDED_DLINKED:
    case GK_BIT_STRING_VARYING_DLINKED:
        return STORAGE_BIT_STRING;
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OCTET_STRING_VARYING:
    case GK_OCTET_STRING_UNBOUNDED_LINKED:
    case GK_OCTET_STRING_VARYING_LINKED:
    case GK_OCTET_STRING_UNBOUNDED_DLINKED:
    case GK_OCTET_STRING_VARYING_DLINKED:
    case GK_OCTET_STRING_PADDED:
        return STORAGE_OCTET_STRING;
    case GK_CHAR_STRING_PADDED:
    case GK_CHAR_STRING_VARYING:
    case GK_CHAR_STRING_NULLTERM:
    case GK_CHAR_STRING_UNBOUNDED:
    case GK_CHAR_STRING_VARYING_LINKED:
    case GK_CHAR_STRING_NULLTERM_LINKED:
    case GK_CHAR_STRING_UNBOUNDED_LINKED:
    case GK_CHAR_STRING_VARYING_DLINKED:
    case GK_CHAR_STRING_NULLTERM_DLINKED:
    case GK_CHAR_STRING_UNBOUNDED_DLINKED:
    case GK_BMP_STRING:
    case GK_UNIVERSAL_STRING:
    case GK_CHAR_STRING_ONECHAR:
        return STORAGE_CHARACTER_STRING;
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED:
    case GK_SET_OF_DLINKED_PLUS:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
    case GK_STORED_SET_OF:
    case GK_STORED_SEQUENCE_OF:
        return STORAGE_LIST;
    default:
        return STORAGE_OTHER;
    }
}

// Whether the options make the string slot of a generated string type hold its
// character-set descriptor rather than the string-type code.
bool slot_holds_descriptor() {
    return flag_on(flag::per) || flag_on(flag::uper) || flag_on(flag::oer) || flag_on(flag::coer);
}

// The empty value of the built-in type behind `type` (governed by `type`): an empty
// bstring, an empty octet string, an empty character string or a list without elements;
// none for a type of another form.
value_node* empty_value_for(type_node* type) {
    type_node* base = type_strip_all(type);
    if (base == nullptr) return nullptr;
    value_node* value = new_value(type, nullptr);
    switch (base->form) {
    case FORM_BIT_STRING:
        value->payload[0].number32 = BIT_STRING_BSTRING;
        value->payload[1].text = new_string_piece("", 0);
        return value;
    case FORM_OCTET_STRING:
        value->payload[0].text = new_string_piece("", 0);
        return value;
    case FORM_STRING:
        value->payload[0].string = make_cstring_value("");
        return value;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        value->payload[0].elements = nullptr;
        return value;
    default:
        return nullptr;
    }
}

// The type whose empty value is tested under -compat v8.4InvalidSizeForUnionConstraint:
// the governor of the first single value of the constraint chain above the type's
// built-in type, or the type itself when there is none.
type_node* compat_empty_value_type(type_node* type) {
    for (type_node* t = type; t != nullptr;) {
        if (t->form == FORM_CONSTRAINED) {
            constraint_node* single = find_single_value(t->payload[0].constraint);
            if (single != nullptr && single->operand[0].value != nullptr && single->operand[0].value->type != nullptr)
                return single->operand[0].value->type;
        }
        if (t->form != FORM_CONSTRAINED && t->form != FORM_REFERENCE && t->form != FORM_TAGGED) break;
        t = t->payload[1].type;
    }
    return type;
}

} // namespace

int32_t type_string_tag(gen_type* type) {
    if (type == nullptr) return 0;
    if (slot_holds_descriptor()) {
        const charset_descriptor* descriptor = static_cast<const charset_descriptor*>(type->detail);
        if (descriptor != nullptr) return descriptor->string_code;
    } else if (type->detail != nullptr) {
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(type->detail));
    }
    // The slot is not filled yet: the code of the type node the type was built from.
    type_node* base = type_strip_all(type->node);
    if (base != nullptr && (base->form == FORM_STRING || base->form == FORM_USEFUL_TIME || base->form == FORM_TIME))
        return base->payload[0].code;
    return 0;
}

bool type_alphabet_excludes_controls(type_info* info) {
    if (info == nullptr) return false;
    bool partial = false;
    return alphabet_excludes_controls(info, &partial, type_string_tag(info->generated), 1);
}

bool type_accepts_empty_value(gen_type* type) {
    if (type == nullptr || type->node == nullptr) return false;
    storage_category category = storage_category_of(type->kind);
    if (category == STORAGE_OTHER) return false;
    if (category == STORAGE_BIT_STRING) {
        type_node* base = type_strip_all(type->node);
        if (base != nullptr && base->form == FORM_BIT_STRING && base->payload[0].named_numbers != nullptr)
            return true;
    }
    type_node* governor = compat_flag_on(compat::v8_4InvalidSizeForUnionConstraint)
                              ? compat_empty_value_type(type->node)
                              : type->node;
    value_node* empty = empty_value_for(governor);
    if (empty == nullptr) return false;
    return value_satisfies_constraints(empty, type->node, "(internal)");
}

// Constraint values prepared for code generation: the walk over a constrained type's
// constraint elements that queues their values and gives their types generated types,
// the comparison of C representations behind C0018W and C0580E, and the category words
// of types that generated names are made of.
#include "compiler/check/codegen_constraint_values.h"

#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/unavailable_service.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/lex/source_lines.h"

codegen_preparation_hooks_table codegen_preparation_hooks = {nullptr, nullptr};
bool codegen_extensible_values = false;
bool keep_enumerated_constraints = false;
constrained_field_cell* constrained_fields = nullptr;

namespace {

// The representation directives of the first word that make two types differ in C
// (POINTER counts below the top level only).
constexpr uint32_t REPRESENTATION_WORD1 = DIR1_ONECHAR | DIR1_VARYING | DIR1_PADDED | DIR1_NULLTERM |
                                          DIR1_UNBOUNDED | DIR1_SHORT | DIR1_INT | DIR1_LONG | DIR1_FLOAT |
                                          DIR1_DOUBLE | DIR1_ARRAY | DIR1_LINKED | DIR1_ENCODABLE |
                                          DIR1_DLINKED_PLUS | DIR1_ENCODED | DIR1_DLINKED | DIR1_LONGLONG;
constexpr uint32_t REPRESENTATION_WORD2 =
    DIR2_DEFER_DECODING | DIR2_BMPSTRING | DIR2_UNIVERSALSTRING | DIR2_TIMESTRUCT;
// The words that range bounds are compared by: the integer sizes and the floating forms.
constexpr uint32_t RANGE_WORD1 = DIR1_SHORT | DIR1_INT | DIR1_LONG | DIR1_HUGE | DIR1_LONGLONG | DIR1_DECIMAL |
                                 DIR1_MIXED | DIR1_FLOAT | DIR1_DOUBLE;

// The type kind of an INTEGER held as a huge integer.
constexpr int32_t KIND_HUGE_INTEGER = 62;
// Kinds that are not compared with their class field: a type given as a field setting,
// an open type; and the two INTEGER kinds, which hold any class-field integer.
constexpr int32_t KIND_FIELD_SETTING = 50;
constexpr int32_t KIND_OPEN_TYPE = 51;
constexpr int32_t KIND_SIGNED_INTEGER = 0;
constexpr int32_t KIND_UNSIGNED_INTEGER = 55;

constexpr int WRAPPER_GUARD = 10000;

// The types whose representations are being compared (a type met again does not
// differ: the comparison of its parts is already under way).
std::vector<const type_node*> comparing;

struct comparing_guard {
    explicit comparing_guard(const type_node* a, const type_node* b) {
        comparing.push_back(a);
        comparing.push_back(b);
    }
    ~comparing_guard() {
        comparing.pop_back();
        comparing.pop_back();
    }
};

bool being_compared(const type_node* t) {
    for (const type_node* c : comparing)
        if (c == t) return true;
    return false;
}

// Nesting of the element walks, bounded.
int32_t walk_depth = 0;
struct depth_guard {
    depth_guard() { ++walk_depth; }
    ~depth_guard() { --walk_depth; }
};

gen_type* generated_type_for(type_node* type, const char* name) {
    if (codegen_preparation_hooks.gen_type_for == nullptr) service_not_available("gen_type_for");
    return codegen_preparation_hooks.gen_type_for(type, name, false);
}

void defer(value_node* value, gen_value** slot, const char* label, type_node* owner) {
    if (codegen_preparation_hooks.defer_value == nullptr) service_not_available("codegen_defer_value");
    codegen_preparation_hooks.defer_value(value, slot, label, owner, 0);
}

gen_value** slot_of(constraint_node* element, int operand) {
    return reinterpret_cast<gen_value**>(&element->operand[operand].word);
}

// The generated type that the codegen phase attached to the type node.
gen_type* attached(type_node* type) {
    return type != nullptr && type->info != nullptr ? type->info->generated : nullptr;
}

int32_t form_of(type_node* type) {
    type_node* builtin = type != nullptr ? resolve_type(type) : nullptr;
    return builtin != nullptr ? builtin->form : -1;
}

const char* reference_name(const type_node* type) {
    return type != nullptr && type->form == FORM_REFERENCE && type->payload[0].name != nullptr
               ? type->payload[0].name->text
               : nullptr;
}

// The type below constrained types whose elements are all directive elements.
type_node* past_directive_wrappers(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && t->form == FORM_CONSTRAINED && guard < WRAPPER_GUARD; ++guard) {
        bool only_directives = t->payload[0].constraint != nullptr;
        for (constraint_node* e = t->payload[0].constraint; e != nullptr; e = e->next)
            only_directives = only_directives && e->kind == CONSTRAINT_DIRECTIVES;
        if (!only_directives) break;
        t = t->payload[1].type;
    }
    return t;
}

// The contained type of a contents constraint on the type, or none.
type_node* contained_type_of(type_node* type) {
    type_node* constrained = resolve_to_constrained_type(type);
    if (constrained == nullptr) return nullptr;
    for (constraint_node* e = constrained->payload[0].constraint; e != nullptr; e = e->next)
        if (e->kind == CONSTRAINT_CONTENTS) return e->operand[0].type;
    return nullptr;
}

// The component list of a SEQUENCE, SET or CHOICE node (the expanded list when there is
// one).
component_record* components_of(type_node* builtin) {
    if ((builtin->form == FORM_SEQUENCE || builtin->form == FORM_SET) && builtin->payload[3].component != nullptr)
        return builtin->payload[3].component;
    return builtin->payload[0].component;
}

// A range bound whose type is held in another integer size or floating form.
bool bound_differs(type_node* type, const range_endpoint* endpoint) {
    if (endpoint == nullptr || endpoint->kind == ENDPOINT_UNBOUNDED || endpoint->value == nullptr) return false;
    type_node* bound_type = endpoint->value->type;
    if (bound_type == nullptr || bound_type == type) return false;
    const type_info* a = bound_type->info;
    const type_info* b = type->info;
    if (a == nullptr || b == nullptr) return false;
    return ((a->directives[0] ^ b->directives[0]) & RANGE_WORD1) != 0;
}

// A copy of one element and, below it, of its operands; single values copied for the type.
constraint_node* copy_element(type_node* type, constraint_node* element);

constraint_node* copy_chain(type_node* type, constraint_node* list) {
    constraint_node* head = nullptr;
    constraint_node** tail = &head;
    for (constraint_node* e = list; e != nullptr; e = e->next) {
        *tail = copy_element(type, e);
        tail = &(*tail)->next;
    }
    return head;
}

value_node* copy_value_chain(type_node* type, value_node* value) {
    value_node* head = nullptr;
    value_node** tail = &head;
    for (value_node* v = value; v != nullptr; v = v->next) {
        value_node* copy = new_record<value_node>();
        *copy = *v;
        copy->type = type;
        copy->next = nullptr;
        *tail = copy;
        tail = &copy->next;
    }
    return head;
}

constraint_node* copy_element(type_node* type, constraint_node* element) {
    constraint_node* copy = new_record<constraint_node>();
    *copy = *element;
    copy->next = nullptr;
    if (walk_depth >= CONSTRAINT_DEPTH_LIMIT) return copy;
    depth_guard depth;
    switch (element->kind) {
    case CONSTRAINT_SINGLE_VALUE:
        copy->operand[0].value = copy_value_chain(type, element->operand[0].value);
        break;
    case CONSTRAINT_SIZE:
    case CONSTRAINT_WITH_COMPONENT:
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
    case CONSTRAINT_PARENTHESISED:
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_EXCEPT:
        copy->operand[0].element = copy_chain(type, element->operand[0].element);
        break;
    case CONSTRAINT_EXTENSIBLE:
        copy->operand[0].element = copy_chain(type, element->operand[0].element);
        copy->operand[1].element = copy_chain(type, element->operand[1].element);
        break;
    default:
        break;
    }
    return copy;
}

void prepare_chain(type_node* type, constraint_node* list, bool in_size) {
    for (constraint_node* e = list; e != nullptr; e = e->next)
        prepare_constraint_values(type, e, in_size);
}

void prepare_with_components(type_node* type, constraint_node* element, bool in_size) {
    type_node* builtin = resolve_type(type);
    if (builtin == nullptr || builtin->form == FORM_REAL) return;
    if (builtin->form != FORM_SEQUENCE && builtin->form != FORM_SET && builtin->form != FORM_CHOICE) return;
    gen_type* generated = attached(type);
    for (named_constraint* entry = element->operand[0].named; entry != nullptr; entry = entry->next) {
        component_record* component = find_component(entry->name, components_of(builtin));
        if (component == nullptr || component->type == nullptr) continue;
        gen_field* field = gen_field_of(component);
        gen_type* component_type = field != nullptr && field->type != nullptr
                                       ? field->type
                                       : generated_type_for(component->type, atom_text(entry->name));
        entry->later_4 = component_type;
        if (entry->constraint == nullptr) continue;
        if (generated != nullptr) generated->flags |= GEN_TYPE_CONSTRAINT_VALUES;
        prepare_chain(component->type, entry->constraint, in_size);
    }
}

void prepare_table(type_node* type, constraint_node* element) {
    gen_type* generated = attached(type);
    if (generated != nullptr) generated->flags2 |= GEN_TYPE2_TABLE_CONSTRAINED;
    type_node* set = element->operand[TABLE_TYPE_OPERAND].type;
    if (set != nullptr) {
        const char* name = reference_name(set);
        generated_type_for(set, name != nullptr ? name : "Table Constraint Object Set");
    }
    gen_field* field = gen_field_of(static_cast<component_record*>(element->operand[TABLE_CLASS_FIELD_OPERAND].word));
    if (field == nullptr) return;
    constrained_field_cell* cell = new_record<constrained_field_cell>();
    cell->field = field;
    constrained_field_cell** tail = &constrained_fields;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = cell;
}

} // namespace

void prepare_type_constraints(type_node* type, type_node* owner, const char* name) {
    if (type == nullptr || type->info == nullptr) return;
    type_info* info = type->info;
    codegen_extensible_values = !codefile_in_force() && (flag_on(flag::per) || flag_on(flag::uper)) &&
                                flag_on(flag::exer) && (info->directives[0] & DIR1_EXTENSIBLE) != 0;
    for (constraint_node* e = info->constraints; e != nullptr; e = e->next) {
        if (!single_values_differ_in_representation(type, owner, e)) continue;
        int32_t form = form_of(type);
        if (form == FORM_INTEGER || form == FORM_SEQUENCE_OF || form == FORM_SET_OF || form == FORM_STRING ||
            form == FORM_USEFUL_TIME || form == FORM_REAL) {
            info->constraints = copy_constraint_list_values(type, owner, info->constraints);
        } else if (form == FORM_ENUMERATED && keep_enumerated_constraints) {
            // The enumerators are named, not given as C values: the list stands as it is.
        } else {
            if (flag_on(flag::controlfile))
                report_warning(0, checker.line, msg::C0018W, name != nullptr ? name : "", "C ", "C ");
            info->constraints = nullptr;
        }
        break;
    }
    prepare_chain(type, info->constraints, codefile_in_force());
    codegen_extensible_values = false;
}

void prepare_constraint_values(type_node* type, constraint_node* element, bool in_size) {
    if (type == nullptr || element == nullptr || walk_depth >= CONSTRAINT_DEPTH_LIMIT) return;
    depth_guard depth;
    gen_type* generated = attached(type);
    switch (element->kind) {
    case CONSTRAINT_SINGLE_VALUE: {
        if (in_size) {
            if (codefile_in_force() && generated != nullptr && generated->kind == KIND_HUGE_INTEGER)
                generated->flags |= GEN_TYPE_CONSTRAINT_VALUES;
            break;
        }
        value_node* value = element->operand[0].value;
        if (value == nullptr) break;
        // A named INTEGER value written for another type is attached as a copy.
        if (value->name != nullptr && value->type != nullptr && value->type != type &&
            form_of(value->type) == FORM_INTEGER) {
            value_node* copy = new_record<value_node>();
            *copy = *value;
            copy->type = type;
            copy->next = nullptr;
            element->operand[0].value = value = copy;
        }
        if (generated != nullptr) generated->flags |= GEN_TYPE_CONSTRAINT_VALUES;
        defer(value, slot_of(element, 1), "SingleValue constraint", type);
        break;
    }
    case CONSTRAINT_CONTAINED_SUBTYPE: {
        type_node* included = past_directive_wrappers(element->operand[0].type);
        if (included == nullptr) break;
        const char* name = reference_name(included);
        element->operand[1].word = generated_type_for(included, name != nullptr ? name : "Contained Subtype");
        break;
    }
    case CONSTRAINT_VALUE_RANGE:
        if (type->info == nullptr || (type->info->directives[0] & DIR1_HUGE) == 0) break;
        if (generated != nullptr) generated->flags |= GEN_TYPE_CONSTRAINT_VALUES;
        if (!codefile_in_force()) {
            defer_range_bound(type, element->operand[0].endpoint, slot_of(element, 2));
            defer_range_bound(type, element->operand[1].endpoint, slot_of(element, 3));
        }
        break;
    case CONSTRAINT_SIZE:
        prepare_chain(type, element->operand[0].element, true);
        break;
    case CONSTRAINT_WITH_COMPONENT: {
        type_node* list = resolve_type(type);
        if (list != nullptr && (list->form == FORM_SEQUENCE_OF || list->form == FORM_SET_OF))
            prepare_chain(list->payload[0].type, element->operand[0].element, in_size);
        break;
    }
    case CONSTRAINT_WITH_COMPONENTS:
        prepare_with_components(type, element, in_size);
        break;
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_EXCEPT:
        prepare_constraint_values(type, element->operand[0].element, in_size);
        break;
    case CONSTRAINT_PARENTHESISED:
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
        prepare_chain(type, element->operand[0].element, in_size);
        break;
    case CONSTRAINT_EXTENSIBLE:
        prepare_chain(type, element->operand[0].element, in_size);
        prepare_chain(type, element->operand[1].element, in_size);
        break;
    case CONSTRAINT_TABLE:
        prepare_table(type, element);
        break;
    case CONSTRAINT_COMPONENT_RELATION:
        if (generated != nullptr) generated->flags2 |= GEN_TYPE2_TABLE_CONSTRAINED;
        prepare_constraint_values(type, element->operand[0].element, codefile_in_force());
        break;
    default: // permitted alphabets, user-defined constraints and the rest hold no values
        break;
    }
}

bool single_values_differ_in_representation(type_node* type, type_node* owner, constraint_node* element) {
    if (type == nullptr || element == nullptr || walk_depth >= CONSTRAINT_DEPTH_LIMIT) return false;
    depth_guard depth;
    switch (element->kind) {
    case CONSTRAINT_SINGLE_VALUE: {
        value_node* value = element->operand[0].value;
        return value != nullptr && value->type != nullptr && representation_differs(value->type, type, true);
    }
    case CONSTRAINT_VALUE_RANGE:
        return bound_differs(type, element->operand[0].endpoint) || bound_differs(type, element->operand[1].endpoint);
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_EXCEPT:
        return single_values_differ_in_representation(type, owner, element->operand[0].element);
    case CONSTRAINT_PARENTHESISED:
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
    case CONSTRAINT_EXTENSIBLE:
        for (int operand = 0; operand < 2; ++operand) {
            if (operand == 1 && element->kind != CONSTRAINT_EXTENSIBLE) break;
            for (constraint_node* e = element->operand[operand].element; e != nullptr; e = e->next)
                if (single_values_differ_in_representation(type, owner, e)) return true;
        }
        return false;
    default:
        return false;
    }
}

bool representation_differs(type_node* a, type_node* b, bool top) {
    if (a == b || a == nullptr || b == nullptr) return false;
    if (being_compared(a) || being_compared(b)) return false;
    if (top && ((a->form == FORM_REFERENCE && (a->flags & TYPE_FLAG_ALIAS) != 0) ||
                (b->form == FORM_REFERENCE && (b->flags & TYPE_FLAG_ALIAS) != 0)))
        return false;
    type_node* ra = resolve_type(a);
    type_node* rb = resolve_type(b);
    if (ra == nullptr || rb == nullptr) return false;
    if (ra->form != rb->form) return true;
    const type_info* ia = a->info != nullptr ? a->info : ra->info;
    const type_info* ib = b->info != nullptr ? b->info : rb->info;
    if (ia != nullptr && ib != nullptr) {
        uint32_t word1 = REPRESENTATION_WORD1 | (top ? 0u : uint32_t(DIR1_POINTER));
        if (ra->form != FORM_ENUMERATED && ((ia->directives[0] ^ ib->directives[0]) & word1) != 0) return true;
        if (((ia->directives[1] ^ ib->directives[1]) & REPRESENTATION_WORD2) != 0) return true;
        switch (ra->form) {
        case FORM_INTEGER:
        case FORM_REAL:
        case FORM_OBJECT_IDENTIFIER:
        case FORM_RELATIVE_OID:
        case FORM_ENUMERATED:
            if (ia->generated != nullptr && ib->generated != nullptr && ia->generated->c_size != ib->generated->c_size)
                return true;
            break;
        default:
            break;
        }
    }
    if (comparing.size() >= size_t(2 * CONSTRAINT_DEPTH_LIMIT)) return false;
    comparing_guard guard(a, b);
    switch (ra->form) {
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING: {
        type_node* ca = contained_type_of(a);
        type_node* cb = contained_type_of(b);
        if ((ca == nullptr) != (cb == nullptr)) return true;
        return ca != nullptr && representation_differs(ca, cb, false);
    }
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE: {
        component_record* x = components_of(ra);
        component_record* y = components_of(rb);
        for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
            if (representation_differs(x->type, y->type, false)) return true;
        return x != nullptr || y != nullptr;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        type_node* ea = ra->payload[0].type;
        type_node* eb = rb->payload[0].type;
        if (representation_differs(ea, eb, false)) return true;
        const type_info* xa = ea != nullptr ? ea->info : nullptr;
        const type_info* xb = eb != nullptr ? eb->info : nullptr;
        if (xa == nullptr || xb == nullptr) return false;
        return ((xa->directives[0] ^ xb->directives[0]) & DIR1_POINTER) != 0 || xa->use_this != xb->use_this;
    }
    default:
        return false;
    }
}

constraint_node* copy_constraint_list_values(type_node* type, type_node*, constraint_node* list) {
    return copy_chain(type, list);
}

void defer_range_bound(type_node* type, range_endpoint* endpoint, gen_value** slot) {
    if (endpoint == nullptr || endpoint->kind == ENDPOINT_UNBOUNDED || endpoint->value == nullptr) return;
    defer(endpoint->value, slot, "SValueRange bound", type);
}

void check_relation_field_representation(gen_field* record) {
    if (record == nullptr || record->type == nullptr || record->type->info == nullptr) return;
    gen_type* record_type = record->type;
    constraint_node* table = nullptr;
    for (constraint_node* e = record_type->info->constraints; e != nullptr && table == nullptr; e = e->next) {
        if (e->kind == CONSTRAINT_TABLE) table = e;
        if (e->kind == CONSTRAINT_COMPONENT_RELATION) table = e->operand[0].element;
    }
    if (table == nullptr) return;
    component_record* class_field = static_cast<component_record*>(table->operand[TABLE_CLASS_FIELD_OPERAND].word);
    gen_field* field = gen_field_of(class_field);
    if (field == nullptr || field->type == nullptr) return;
    gen_type* field_type = field->type;
    int32_t kind = record_type->kind;
    if (kind == KIND_FIELD_SETTING || kind == KIND_OPEN_TYPE) return;
    if (kind != KIND_SIGNED_INTEGER && kind != KIND_UNSIGNED_INTEGER && kind != field_type->kind) {
        const char* name = class_field != nullptr && class_field->name != nullptr ? class_field->name->text
                                                                                  : (field->name != nullptr ? field->name : "");
        report_error(ERROR_PLAIN, 0, record_type->line, msg::C0580E, name, local_line(field->line));
        return;
    }
    if (kind == field_type->kind && (field_type->flags2 & GEN_TYPE2_SHARED_CLASS_FIELD) != 0) {
        record_type->int_size = field_type->int_size;
        record_type->flags16 = field_type->flags16;
        record_type->count = field_type->count;
        if (field_type->info != nullptr)
            record_type->info->directives[0] =
                (record_type->info->directives[0] & ~DIR1_HUGE) | (field_type->info->directives[0] & DIR1_HUGE);
    }
}

void check_relation_fields(slot_list* records) {
    if (records == nullptr || records->slots == nullptr) return;
    for (int32_t i = 0; i < records->count; ++i)
        check_relation_field_representation(static_cast<gen_field*>(records->slots[i]));
}

void codegen_constraint_values_reset() {
    constrained_fields = nullptr;
    codegen_extensible_values = false;
    comparing.clear();
    walk_depth = 0;
}

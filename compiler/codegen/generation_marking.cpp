// Generation marking: the walks that mark the types a PDU, a value or a constraint needs
// (with the level that says why), the reset of the marks before the types are ordered,
// the dropping of records that nothing needs, the kind-75 wrappers of contents
// constraints, and the queue of constrained types for the codegen phase.
#include "compiler/codegen/generation_marking.h"

#include <unordered_set>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/table_constraints.h"
#include "compiler/codegen/codegen_state.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/representation_builder.h"

namespace {

// Nesting deeper than this ends a walk's descent (the parts below stay as they are):
// deeply nested input must not overrun the stack.
constexpr int WALK_DEPTH_LIMIT = 4000;
int walk_depth = 0;

// Counts one level of a walk's nesting for the lifetime of the guard.
class depth_guard {
public:
    depth_guard() { ++walk_depth; }
    ~depth_guard() { --walk_depth; }
    depth_guard(const depth_guard&) = delete;
    depth_guard& operator=(const depth_guard&) = delete;
    bool too_deep() const { return walk_depth > WALK_DEPTH_LIMIT; }
};

// The components of a SET, SEQUENCE, CHOICE or CLASS node (the expanded list of a SET or
// SEQUENCE when COMPONENTS OF was expanded).
component_record* components_of(const type_node* type) {
    switch (type->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
        return type->payload[3].component != nullptr ? type->payload[3].component : type->payload[0].component;
    case FORM_CHOICE:
    case FORM_CLASS:
        return type->payload[0].component;
    default:
        return nullptr;
    }
}

// The type a wrapping or referring form stands for (none for the other forms).
type_node* inner_type_of(const type_node* type) {
    switch (type->form) {
    case FORM_REFERENCE:
    case FORM_SELECTION:
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
    case FORM_CLASS_FIELD_TYPE:
    case FORM_INSTANCE_OF:
        return type->payload[1].type;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
    case FORM_PARAMETERIZED:
    case FORM_OPEN_TYPE:
        return type->payload[0].type;
    case FORM_TYPE_FROM_OBJECT:
        return type->payload[3].type;
    case FORM_ENCODING_PREFIXED:
        return type->payload[4].type;
    case FORM_VALUE_SET:
        return type->payload[1].type; // the governing type or class
    default:
        return nullptr;
    }
}

// The constraint list a node carries (constrained wrappers and value sets).
constraint_node* constraints_of(const type_node* type) {
    if (type->form == FORM_CONSTRAINED || type->form == FORM_VALUE_SET) return type->payload[0].constraint;
    return nullptr;
}

bool is_plain_reference(const type_node* type) {
    return type != nullptr && type->form == FORM_REFERENCE;
}

// The UseThis target of a type, when it has one.
type_node* use_this_of(const type_node* type) {
    return type->info != nullptr ? static_cast<type_node*>(type->info->use_this) : nullptr;
}

// The contained type of a contents constraint of the node's wrapper.
type_node* contained_type_of(const type_node* type) {
    if (type->form != FORM_CONSTRAINED) return nullptr;
    for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next)
        if (e->kind == CONSTRAINT_CONTENTS && e->operand[0].type != nullptr) return e->operand[0].type;
    return nullptr;
}

// Whether a constraint list starts with a contained subtype (constraint values only).
bool starts_with_contained_subtype(const constraint_node* list) {
    return list != nullptr && list->kind == CONSTRAINT_CONTAINED_SUBTYPE;
}

void mark_constraint_list(constraint_node* first, bool inherit, bool forced, int32_t level) {
    for (constraint_node* e = first; e != nullptr; e = e->next)
        mark_constraint(e, inherit, forced, level);
}

void flag_sets_in_elements(constraint_node* c);

// Flags an object set that a table constraint names as referenced, through its chain of
// references, and the object sets its own elements name.
void flag_referenced_set(type_node* set) {
    depth_guard depth;
    if (depth.too_deep()) return;
    for (int guard = 0; set != nullptr && guard < 256; ++guard) {
        if ((set->codegen_flags & CODEGEN_NODE_SET_REFERENCED) != 0) return;
        set->codegen_flags |= CODEGEN_NODE_SET_REFERENCED;
        if (set->form == FORM_VALUE_SET) {
            for (constraint_node* e = set->payload[0].constraint; e != nullptr; e = e->next)
                flag_sets_in_elements(e);
            return;
        }
        set = set->form == FORM_REFERENCE || set->form == FORM_CONSTRAINED ? set->payload[1].type : nullptr;
    }
}

// The object sets named by the elements of an object set (references, unions and the
// like).
void flag_sets_in_elements(constraint_node* c) {
    depth_guard depth;
    if (c == nullptr || depth.too_deep()) return;
    switch (c->kind) {
    case CONSTRAINT_CONTAINED_SUBTYPE:
    case CONSTRAINT_TYPE:
        flag_referenced_set(c->operand[0].type);
        break;
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
        for (constraint_node* e = c->operand[0].element; e != nullptr; e = e->next)
            flag_sets_in_elements(e);
        break;
    case CONSTRAINT_EXTENSIBLE:
        for (int side = 0; side < 2; ++side)
            for (constraint_node* e = c->operand[side].element; e != nullptr; e = e->next)
                flag_sets_in_elements(e);
        break;
    case CONSTRAINT_PARENTHESISED:
    case CONSTRAINT_EXCEPT:
    case CONSTRAINT_ALL_EXCEPT:
        flag_sets_in_elements(c->operand[0].element);
        break;
    default:
        break;
    }
}

// Marks the types that an object's field setting names (a type, a value set or object
// set setting), and the objects it holds.
void mark_setting(named_value* setting, bool forced, int32_t level) {
    value_node* value = setting->value;
    if (value == nullptr) return;
    int32_t kind = setting->component != nullptr ? setting->component->kind : COMPONENT_NAMED_TYPE;
    if (kind == FIELD_TYPE || kind == FIELD_FIXED_TYPE_VALUE_SET || kind == FIELD_VARIABLE_TYPE_VALUE_SET) {
        if (value->payload[0].type != nullptr && value->type == nullptr)
            mark_for_generation(value->payload[0].type, false, forced, level);
        else if (value->payload[0].type != nullptr && kind == FIELD_TYPE)
            mark_for_generation(value->payload[0].type, false, forced, level);
        return;
    }
    type_node* resolved = value->type != nullptr ? resolve_type(value->type) : nullptr;
    if (resolved != nullptr && resolved->form == FORM_CLASS) mark_object_value(value, forced, level);
}

// Whether the type's parts (by form) are walked by mark_for_generation.
void mark_parts(type_node* t, bool inherit, bool forced, int32_t level) {
    for (component_record* c = components_of(t); c != nullptr; c = c->next)
        if (c->type != nullptr) mark_for_generation(c->type, inherit, forced, level);
    type_node* inner = inner_type_of(t);
    if (inner != nullptr) {
        // A reference to a constructed type, value set or class marks the definition.
        mark_for_generation(inner, inherit, forced, level);
    }
}

} // namespace

void mark_for_generation(type_node* t, bool inherit, bool forced, int32_t level) {
    if (t == nullptr) return;
    depth_guard depth;
    if (depth.too_deep()) return;
    // A node marked at the strongest level, or being visited, is left as it is whatever
    // level the tests below would choose: this test reads only the node's marks, not its
    // form or its parts.
    uint8_t state = t->generation_state;
    if (!forced ? state == GENERATION_NEEDED || state == GENERATION_VISITING
                : state == GENERATION_VISITING || (state == GENERATION_NEEDED && t->generation_forced != 0))
        return;
    if (t->form == FORM_TYPE_FROM_OBJECT && (t->info == nullptr || t->target == nullptr)) return;
    if ((t->flags2 & TYPE_FLAG2_BUILTIN) != 0) level = GENERATION_NEEDED;
    if (t->form == FORM_REFERENCE && t->payload[1].type != nullptr && t->payload[1].type->form == FORM_CLASS)
        level = GENERATION_NEEDED;

    if (!forced) {
        bool unmarked = state == GENERATION_UNMARKED;
        bool weaker = state >= GENERATION_CONTAINED && state > level;
        if (!unmarked && !weaker) return;
    } else if (state != GENERATION_UNMARKED && state <= level) {
        // A forced walk leaves a node marked at least as strongly alone, forced or not: the
        // walk for a value that only a constraint needs (level 6) must not weaken the mark
        // that a PDU gave the type, or the type would be dropped with its parts.
        return;
    }

    t->generation_state = GENERATION_VISITING;
    type_node* use_this = use_this_of(t);
    if (use_this != nullptr) inherit = true;

    mark_parts(t, inherit, forced, level);

    type_node* contained = contained_type_of(t);
    if (contained != nullptr) {
        int32_t contained_level =
            (level == GENERATION_NEEDED || level == GENERATION_VISITING) && !is_plain_reference(contained)
                ? GENERATION_CONTAINED
                : level;
        mark_for_generation(contained, inherit, forced, contained_level);
    }

    constraint_node* constraints = constraints_of(t);
    if (constraints != nullptr) {
        int32_t constraint_level = level;
        if (!flag_on(flag::constraints) && starts_with_contained_subtype(constraints)) {
            bool per_without_code = (flag_on(flag::per) || flag_on(flag::uper)) && !codegen_state.code_file &&
                                    t->info != nullptr && (t->info->directives[0] & DIR1_EXTENSIBLE) != 0;
            if (!per_without_code) constraint_level = GENERATION_CONSTRAINT;
        }
        mark_constraint_list(constraints, inherit, forced, constraint_level);
    }

    if (use_this != nullptr) mark_for_generation(use_this, inherit, forced, level);

    t->generation_state = uint8_t(level);
    if (forced) t->generation_forced = 1;
}

void mark_constraint(constraint_node* c, bool inherit, bool forced, int32_t level) {
    if (c == nullptr) return;
    depth_guard depth;
    if (depth.too_deep()) return;
    switch (c->kind) {
    case CONSTRAINT_SINGLE_VALUE: {
        value_node* value = c->operand[0].value;
        type_node* resolved = value != nullptr && value->type != nullptr ? resolve_type(value->type) : nullptr;
        if (resolved != nullptr && resolved->form == FORM_CLASS) mark_object_value(value, forced, level);
        break;
    }
    case CONSTRAINT_CONTAINED_SUBTYPE:
    case CONSTRAINT_TYPE:
    case CONSTRAINT_EXCEPTION:
        if (c->operand[0].type != nullptr) mark_for_generation(c->operand[0].type, inherit, forced, level);
        break;
    case CONSTRAINT_SIZE:
    case CONSTRAINT_FROM:
    case CONSTRAINT_WITH_COMPONENT:
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_PARENTHESISED:
    case CONSTRAINT_EXCEPT:
    case CONSTRAINT_COMPONENT_RELATION:
        mark_constraint(c->operand[0].element, inherit, forced, level);
        break;
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
        mark_constraint_list(c->operand[0].element, inherit, forced, level);
        break;
    case CONSTRAINT_EXTENSIBLE:
        mark_constraint_list(c->operand[0].element, inherit, forced, level);
        mark_constraint_list(c->operand[1].element, inherit, forced, level);
        break;
    case CONSTRAINT_WITH_COMPONENTS:
        for (named_constraint* item = c->operand[0].named; item != nullptr; item = item->next)
            mark_constraint_list(item->constraint, inherit, forced, level);
        break;
    case CONSTRAINT_TABLE: {
        flag_referenced_set(table_type_of(c));
        if (!compat_flag_on(compat::nouserconstraintpdus)) mark_constraint(c->operand[0].element, inherit, forced, level);
        // The class of the objects is needed whatever becomes of their types: the code of
        // the constraint names the class's object sets, also when nothing else names the
        // class (an object set written as the actual parameter of a parameterized type).
        type_node* field_type = table_field_type(c);
        if (field_type != nullptr && field_type->form == FORM_CLASS_FIELD_TYPE)
            mark_for_generation(field_type->payload[0].type, inherit, forced, level);
        break;
    }
    case CONSTRAINT_CONTENTS:
        if (c->operand[0].type != nullptr) mark_for_generation(c->operand[0].type, inherit, forced, level);
        break;
    default:
        break;
    }
}

void mark_object_value(value_node* value, bool forced, int32_t level) {
    depth_guard depth;
    if (depth.too_deep()) return;
    value_node* object = value_strip_refs(value);
    if (value != nullptr) value->flags2 |= VALUE_FLAG2_OBJECT_SET_MEMBER;
    if (object == nullptr || (object->flags2 & VALUE_FLAG2_OBJECT_SET_MEMBER) != 0) return;
    object->flags2 |= VALUE_FLAG2_OBJECT_SET_MEMBER;
    type_node* resolved = object->type != nullptr ? resolve_type(object->type) : nullptr;
    if (resolved == nullptr || resolved->form != FORM_CLASS) return;
    for (named_value* setting = object->payload[0].components; setting != nullptr; setting = setting->next)
        mark_setting(setting, forced, level);
}

namespace {

// The walk of mark_constraint_values; the visiting mark is the generation state 2, taken
// away on leaving except on dummy-reference nodes.
void visit_constraint_values(type_node* t) {
    if (t == nullptr || t->generation_state == GENERATION_VISITING) return;
    depth_guard depth;
    if (depth.too_deep()) return;
    uint8_t saved = t->generation_state;
    t->generation_state = GENERATION_VISITING;
    for (component_record* c = components_of(t); c != nullptr; c = c->next)
        visit_constraint_values(c->type);
    if (t->form == FORM_SEQUENCE_OF || t->form == FORM_SET_OF) visit_constraint_values(t->payload[0].type);
    if (t->form == FORM_REFERENCE || t->form == FORM_TAGGED || t->form == FORM_CONSTRAINED) {
        type_node* resolved = resolve_type(t);
        if (resolved != nullptr && resolved != t &&
            (resolved->form == FORM_SEQUENCE || resolved->form == FORM_SET || resolved->form == FORM_CHOICE ||
             resolved->form == FORM_SEQUENCE_OF || resolved->form == FORM_SET_OF))
            visit_constraint_values(resolved);
    }
    for (constraint_node* e = constraints_of(t); e != nullptr; e = e->next) {
        constraint_node* element = e;
        if (element->kind == CONSTRAINT_PARENTHESISED) element = element->operand[0].element;
        if (element != nullptr && element->kind == CONSTRAINT_CONTAINED_SUBTYPE && element->operand[0].type != nullptr) {
            mark_for_generation(element->operand[0].type, false, false, GENERATION_CONSTRAINT);
            visit_constraint_values(element->operand[0].type);
        }
    }
    if (t->form != FORM_DUMMY_REFERENCE) t->generation_state = saved;
}

// The kind-75 records that share_contents_wrapper made while the wrapper they share had
// no structure yet; the reset walk gives them the structure. While there is none, the
// walk need not read the records of the types it resets.
int32_t wrappers_without_structure = 0;

// The walk of reset_generation_marks.
void reset_walk(type_node* t, bool at_top) {
    if (t == nullptr) return;
    depth_guard depth;
    if (depth.too_deep()) return;
    if (t->generation_state == GENERATION_UNMARKED && !at_top) return;
    t->generation_state = GENERATION_UNMARKED;
    t->generation_forced = 0;
    gen_type* record = wrappers_without_structure != 0 && t->info != nullptr ? t->info->generated : nullptr;
    if (record != nullptr && record->kind == GK_CONTENTS_WRAPPER && record->detail == nullptr &&
        t->info->derived_from != nullptr && t->info->derived_from->generated != nullptr) {
        gen_type* source = t->info->derived_from->generated;
        record->detail = source->detail;
        record->count = source->count;
    }
    for (component_record* c = components_of(t); c != nullptr; c = c->next)
        reset_walk(c->type, false);
    reset_walk(inner_type_of(t), false);
    for (constraint_node* e = constraints_of(t); e != nullptr; e = e->next)
        if ((e->kind == CONSTRAINT_CONTAINED_SUBTYPE || e->kind == CONSTRAINT_TYPE) && e->operand[0].type != nullptr)
            reset_walk(e->operand[0].type, false);
    reset_walk(contained_type_of(t), false);
    reset_walk(use_this_of(t), false);
}

// Whether the node's record belongs to it alone (records shared through a type_info
// that another node also uses are kept: the other node may still need them).
bool owns_record(const type_node* t) {
    return t->info != nullptr && t->info->generated != nullptr && t->generation_forced == 0;
}

// The records freed by the drops of this compilation: a link to one of them is cleared
// without being followed.
std::unordered_set<const gen_type*> freed_records;

// Whether the record is freed or something that stays reaches it (the codegen phase
// marks those records with their visit byte before it drops anything).
bool freed(const gen_type* record) {
    return freed_records.count(record) != 0;
}

// Clears the node's link to a record that is freed or about to be.
void unlink_node(type_node* t) {
    if (t->generated != nullptr && (freed(t->generated) || t->generated->visit == 0)) t->generated = nullptr;
}

// Unlinks and frees a dropped record, unless something that stays reaches it.
void free_record(type_info* info) {
    gen_type* record = info->generated;
    if (record == nullptr || freed(record) || record->visit != 0) return;
    freed_records.insert(record);
    info->generated = nullptr;
    if (record->node != nullptr && record->node->generated == record) record->node->generated = nullptr;
    // The block itself stays until the compilation's heap goes: generated values built
    // before the drop (the inner value of an open-type value, for one) still name it as
    // their type, and the control table's value pass reads it through them.
    record->kind = GK_SKIPPED;
    if (codegen_state.built_types > 0) --codegen_state.built_types;
}

void drop_walk(type_node* t) {
    if (t == nullptr || t->generation_state == GENERATION_VISITING) return;
    depth_guard depth;
    if (depth.too_deep()) return;
    // A part that something needs keeps its record.
    if (t->generation_state == GENERATION_NEEDED || t->generation_state == GENERATION_CONTAINED) return;
    uint8_t saved = t->generation_state;
    t->generation_state = GENERATION_VISITING;
    if (t->form == FORM_REFERENCE) {
        // A reference is an alias: the record it shares stays with its definition.
        unlink_node(t);
        t->generation_state = saved;
        return;
    }
    if (owns_record(t)) {
        unlink_node(t);
        free_record(t->info);
    }
    for (component_record* c = components_of(t); c != nullptr; c = c->next)
        drop_walk(c->type);
    if (t->form != FORM_VALUE_SET && t->form != FORM_CLASS_FIELD_TYPE && t->form != FORM_TYPE_FROM_OBJECT)
        drop_walk(inner_type_of(t));
    t->generation_state = saved;
}

} // namespace

void generation_marking_reset() {
    freed_records.clear();
    wrappers_without_structure = 0;
    walk_depth = 0;
}

bool shared_wrappers_wait_for_parts() {
    return wrappers_without_structure != 0;
}

void mark_constraint_values(type_node* type) {
    visit_constraint_values(type);
}

void reset_generation_marks(type_node* type, bool at_top) {
    reset_walk(type, at_top);
}

void drop_gen_type(type_node* type) {
    if (type == nullptr) return;
    // The assignment's own node is a reference to its definition: the definition is what
    // holds the record when nothing else shares it.
    type_node* definition = type->form == FORM_REFERENCE ? type->payload[1].type : type;
    if (definition == nullptr || definition->generation_state == GENERATION_NEEDED ||
        definition->generation_state == GENERATION_CONTAINED)
        return;
    if (type != definition) {
        unlink_node(type);
        // The assignment's own record (not the definition's): drop it too.
        if (type->info != nullptr && type->info->generated != nullptr && type->generation_forced == 0 &&
            (definition->info == nullptr || definition->info->generated != type->info->generated))
            free_record(type->info);
    }
    drop_walk(definition);
}

gen_type* build_contents_wrapper(type_node* type, bool only_build) {
    if (type == nullptr || type->info == nullptr || type->info->generated == nullptr) return nullptr;
    type_info* info = type->info;
    contents_record* contents = contents_record_of(info);
    if (contents == nullptr) return nullptr;
    gen_type* string = info->generated;
    // The string gets a derived type_info of its own; the wrapper keeps the original.
    type_info* own = derive_type_attributes(info, info->tags, type);
    own->use_this = info->use_this;
    own->generated = string;
    string->info = own;
    gen_type* wrapper = gen_type_new(info);
    wrapper->kind = GK_CONTENTS_WRAPPER;
    wrapper->node = type;
    wrapper->module = string->module;
    wrapper->current_module = string->current_module;
    wrapper->tags = string->tags;
    wrapper->line = string->line;
    info->generated = wrapper;
    type->generated = wrapper;
    ++codegen_state.built_types;

    type_node* contained = contents != nullptr ? contents->contained : nullptr;
    int32_t count = contained != nullptr ? 2 : 1;
    structure_info* structure = new_record<structure_info>();
    structure->item_count = uint16_t(count);
    structure->owner = wrapper;
    structure->fields = gen_field_array_new(count);
    structure->field_count = count;
    structure->share_count = 1;
    structure->state = 0xFFFE;
    gen_field& encoded = structure->fields[0];
    encoded.name = "encoded";
    encoded.type = string;
    encoded.flags = GEN_FIELD_CONTENTS_PART;
    encoded.line = string->line;
    encoded.number = 0;
    encoded.offset = 0;
    if (contained != nullptr) {
        gen_field& decoded = structure->fields[1];
        decoded.name = "decoded";
        const char* name = contained->form == FORM_REFERENCE ? atom_text(contained->payload[0].name)
                                                                : "the Type specified in CONTAINING Type";
        decoded.type = gen_type_for(contained, name, only_build);
        decoded.flags = GEN_FIELD_CONTENTS_PART;
        decoded.number = 1;
        decoded.line = contained->line;
    }
    structure->state = 0xFFFF;
    wrapper->detail = structure;
    wrapper->count = count;

    // NoConstrain on the contents constraint: nothing encodes or decodes the contents.
    bool automatic = contents != nullptr && (contents->flags & CONTENTS_AUTOMATIC) != 0;
    if ((info->directives[1] & DIR2_NO_CONSTRAIN) != 0 && (contained == nullptr || !automatic)) {
        const char* name = info->assigned_name != nullptr ? info->assigned_name
                           : string->kind == GK_BIT_STRING_UNBOUNDED ? "BIT STRING"
                                                                     : "OCTET STRING";
        int32_t line = codegen_state.context_line != 0 ? codegen_state.context_line : checker.line;
        report_warning(0, line, msg::C1191W, name);
    }
    return wrapper;
}

gen_type* share_contents_wrapper(type_node* type) {
    if (type == nullptr || type->info == nullptr) return nullptr;
    for (type_info* from = type->info->derived_from; from != nullptr; from = from->derived_from) {
        gen_type* source = from->generated;
        if (source == nullptr || source->kind != GK_CONTENTS_WRAPPER) continue;
        gen_type* record = gen_type_new(type->info);
        record->kind = GK_CONTENTS_WRAPPER;
        record->node = type;
        record->detail = source->detail;
        record->count = source->count;
        if (record->detail == nullptr) ++wrappers_without_structure;
        record->module = source->module;
        record->current_module = source->current_module;
        record->tags = source->tags;
        type->info->generated = record;
        type->generated = record;
        ++codegen_state.built_types;
        structure_info* structure = static_cast<structure_info*>(source->detail);
        if (structure != nullptr && structure->share_count < 0xFFFF) ++structure->share_count;
        return record;
    }
    type->info->derived_from = nullptr;
    return nullptr;
}

void queue_constraint_work(type_node* type, gen_type* record, const char* name) {
    if (type == nullptr) return;
    if (codegen_state.constraint_work_end == nullptr) codegen_state.constraint_work_end = &codegen_state.constraint_work;
    constraint_work_entry* entry = new_record<constraint_work_entry>();
    entry->type = type;
    entry->record = record;
    entry->name = name;
    *codegen_state.constraint_work_end = entry;
    codegen_state.constraint_work_end = &entry->next;
}

void queue_constraint_types(constraint_node* constraint) {
    depth_guard depth;
    if (depth.too_deep()) return;
    for (constraint_node* e = constraint; e != nullptr; e = e->next) {
        switch (e->kind) {
        case CONSTRAINT_CONTAINED_SUBTYPE:
        case CONSTRAINT_TYPE: {
            type_node* type = e->operand[0].type;
            if (type == nullptr) break;
            gen_type* record = gen_type_for(type, "the Type specified in a constraint", true);
            queue_constraint_work(type, record, "the Type specified in a constraint");
            break;
        }
        case CONSTRAINT_SIZE:
        case CONSTRAINT_FROM:
        case CONSTRAINT_WITH_COMPONENT:
        case CONSTRAINT_ALL_EXCEPT:
        case CONSTRAINT_PARENTHESISED:
        case CONSTRAINT_EXCEPT:
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
            queue_constraint_types(e->operand[0].element);
            break;
        case CONSTRAINT_EXTENSIBLE:
            queue_constraint_types(e->operand[0].element);
            queue_constraint_types(e->operand[1].element);
            break;
        default:
            break;
        }
    }
}

// The sources of the constraint table builder: what it reads from the checked
// specification and the code-generation model for one type or one constraint element.
// Pruning of the constraint trees, the PER-visible bound, the operands of table and
// component relation constraints, the component constraints of WITH COMPONENTS, the TIME
// property settings, and the calls of the value encoder that make the values the
// constraint entries point at.
#include <cstring>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/record_children.h"
#include "compiler/ast/time_settings.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/string_values.h"
#include "compiler/check/table_constraints.h"
#include "compiler/outputs/ctable_constraints_internal.h"

namespace ctable_constraints_detail {

namespace {

// Constraint trees are walked recursively; a tree deeper than this is not walked further
// (the checks bound the depth of what they accept below it).
constexpr int TREE_DEPTH_LIMIT = 1000;

// True with -per or -uper.
bool per_selected() {
    return flag_on(flag::per) || flag_on(flag::uper);
}

// True with -oer or -coer.
bool oer_selected() {
    return flag_on(flag::oer) || flag_on(flag::coer);
}

// The REAL kinds: double, DECIMAL text, mixed.
bool kind_is_real(int32_t kind) {
    return kind == GK_REAL || kind == GK_REAL_DECIMAL || kind == GK_REAL_MIXED;
}

// The restricted character-string kinds (all representations, BMPString, UniversalString).
bool kind_is_restricted_string(int32_t kind) {
    return (kind >= GK_CHAR_STRING_PADDED && kind <= GK_CHAR_STRING_UNBOUNDED) ||
           (kind >= GK_CHAR_STRING_VARYING_LINKED && kind <= GK_CHAR_STRING_UNBOUNDED_LINKED) ||
           (kind >= GK_CHAR_STRING_VARYING_DLINKED && kind <= GK_CHAR_STRING_UNBOUNDED_DLINKED) ||
           kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING;
}

// The BIT STRING and OCTET STRING kinds whose size a SIZE constraint bounds.
bool kind_is_bit_or_octet_string(int32_t kind) {
    return (kind >= GK_BIT_STRING_PADDED_INT && kind <= GK_BIT_STRING_VARYING) ||
           kind == GK_OCTET_STRING_UNBOUNDED || kind == GK_OCTET_STRING_VARYING ||
           (kind >= GK_OCTET_STRING_UNBOUNDED_LINKED && kind <= GK_BIT_STRING_VARYING_DLINKED) ||
           kind == GK_OCTET_STRING_PADDED;
}

// --- Pruning ---------------------------------------------------------------------------

// True when a component constraint of WITH COMPONENTS carries the front end's exclusion
// mark: its component is a USERFIELD, which the C structure does not hold.
bool excluded(const named_constraint* entry) {
    return entry->later_6 != 0;
}

constraint_node* prune_element(constraint_node* element, gen_type* type, int depth);

// A shallow copy of an element, unlinked; pruning never changes the checked trees, which
// types derived from one another share.
constraint_node* copy_of(const constraint_node* element) {
    constraint_node* copy = new_record<constraint_node>();
    *copy = *element;
    copy->next = nullptr;
    return copy;
}

// The pruned copy of a chain; none when nothing is left. An EXCEPT marker whose base was
// pruned away excludes from every value: it becomes ALL EXCEPT.
constraint_node* prune_chain(constraint_node* chain, gen_type* type, int depth) {
    constraint_node* head = nullptr;
    constraint_node** tail = &head;
    for (constraint_node* e = chain; e != nullptr; e = e->next) {
        constraint_node* kept = prune_element(e, type, depth + 1);
        if (kept == nullptr) continue;
        if (kept->kind == CONSTRAINT_EXCEPT && head == nullptr) kept->kind = CONSTRAINT_ALL_EXCEPT;
        *tail = kept;
        tail = &kept->next;
    }
    return head;
}

// True when the operand type of a table constraint has no representation.
bool table_without_representation(const constraint_node* table) {
    type_node* set = table_type_of(table);
    return set != nullptr && set->info != nullptr && (set->info->directives[1] & DIR2_REMOVE) != 0;
}

// The pruned copy of one element, or none when the run-time cannot check any of it.
constraint_node* prune_element(constraint_node* element, gen_type* type, int depth) {
    if (element == nullptr || depth > TREE_DEPTH_LIMIT) return nullptr;
    switch (element->kind) {
    case CONSTRAINT_WITH_COMPONENTS: {
        if (type != nullptr && kind_is_real(type->kind)) return nullptr;
        bool any = false;
        for (const named_constraint* entry = element->operand[0].named; entry != nullptr && !any;
             entry = entry->next)
            any = !excluded(entry);
        return any ? copy_of(element) : nullptr;
    }
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_EXCEPT: {
        constraint_node* operand = prune_element(element->operand[0].element, type, depth + 1);
        if (operand == nullptr) return nullptr;
        constraint_node* copy = copy_of(element);
        copy->operand[0].element = operand;
        return copy;
    }
    case CONSTRAINT_COMPONENT_RELATION: {
        constraint_node* table = prune_element(element->operand[0].element, type, depth + 1);
        if (table == nullptr) return nullptr;
        constraint_node* copy = copy_of(element);
        copy->operand[0].element = table;
        return copy;
    }
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION: {
        constraint_node* members = prune_chain(element->operand[0].element, type, depth);
        if (members == nullptr) return nullptr;
        if (members->next == nullptr) return members;
        constraint_node* copy = copy_of(element);
        copy->operand[0].element = members;
        return copy;
    }
    case CONSTRAINT_PARENTHESISED: {
        constraint_node* members = prune_chain(element->operand[0].element, type, depth);
        if (members == nullptr) return nullptr;
        constraint_node* copy = copy_of(element);
        copy->operand[0].element = members;
        return copy;
    }
    case CONSTRAINT_TABLE:
        if (table_without_representation(element)) return nullptr;
        return copy_of(element);
    default:
        return copy_of(element);
    }
}

// True when the tree holds an element of the kind (nested chains searched too).
bool tree_holds(constraint_node* chain, constraint_kind kind, int depth) {
    if (depth > TREE_DEPTH_LIMIT) return false;
    for (constraint_node* e = chain; e != nullptr; e = e->next) {
        if (e->kind == kind) return true;
        for (const record_child& child : children_of_element(e))
            if (child.kind == CHILD_CONSTRAINTS && tree_holds(*child.slot.constraints, kind, depth + 1))
                return true;
    }
    return false;
}

// True when the type information has a PER-visible value or size range.
bool has_range(const type_info* info) {
    if (info == nullptr) return false;
    return (info->root_values != nullptr && !range_is_marker(info->root_values)) ||
           (info->root_sizes != nullptr && !range_is_marker(info->root_sizes));
}

// --- Values -----------------------------------------------------------------------------

// The class (form 23) that a class-field type (form 27) or an object set (form 26)
// belongs to, or none. A class-field type node itself names its class; resolving it
// first would give the type of the field instead.
type_node* class_of(type_node* type) {
    type_node* resolved = type != nullptr && type->form == FORM_CLASS_FIELD_TYPE ? type : resolve_type(type);
    if (resolved == nullptr) return nullptr;
    if (resolved->form == FORM_CLASS) return resolved;
    if (resolved->form == FORM_CLASS_FIELD_TYPE || resolved->form == FORM_VALUE_SET) {
        type_node* cls = resolve_type(resolved->form == FORM_CLASS_FIELD_TYPE ? resolved->payload[0].type
                                                                              : resolved->payload[1].type);
        return cls != nullptr && cls->form == FORM_CLASS ? cls : nullptr;
    }
    return nullptr;
}

// The second position slot (field-table index in canonical order) of a component, or -1.
int32_t field_position(component_record* component) {
    gen_field* field = component != nullptr ? gen_field_of(component) : nullptr;
    return field != nullptr ? field->position[1] : -1;
}

// A field name without its leading ampersand.
const char* without_ampersand(const char* name) {
    if (name == nullptr) return "";
    return name[0] == '&' ? name + 1 : name;
}

// The generated CLASS type of an object set: the value-set type's base, or the generated
// type of the class the set is governed by; none when there is neither.
gen_type* set_class(type_node* set) {
    gen_type* generated = generated_of(set);
    if (generated != nullptr && generated->kind == GK_VALUE_SET && generated->detail != nullptr &&
        static_cast<gen_type*>(generated->detail)->kind == GK_CLASS)
        return static_cast<gen_type*>(generated->detail);
    return generated_of(class_of(set));
}

// The fields of a CLASS generated type, or none.
structure_info* class_structure(const gen_type* cls) {
    if (cls == nullptr || cls->kind != GK_CLASS) return nullptr;
    return static_cast<structure_info*>(cls->detail);
}

// The field of the structure whose name matches the path name, or none.
gen_field* find_class_field(structure_info* fields, const char* name) {
    if (fields == nullptr || fields->fields == nullptr) return nullptr;
    for (int32_t i = 0; i < fields->field_count; ++i) {
        gen_field* field = &fields->fields[i];
        if (field->name != nullptr &&
            std::strcmp(without_ampersand(field->name), without_ampersand(name)) == 0)
            return field;
    }
    return nullptr;
}

// Resolves the path names [first, first + n) level by level among the class's fields;
// true with the field-table indexes when every level resolves.
bool resolve_class_path(structure_info* fields, const std::vector<const char*>& names, size_t first,
                        std::vector<uint16_t>* indexes) {
    indexes->clear();
    for (size_t i = first; i < names.size(); ++i) {
        gen_field* field = find_class_field(fields, names[i]);
        if (field == nullptr || field->position[1] < 0) return false;
        indexes->push_back(uint16_t(field->position[1]));
        if (i + 1 == names.size()) return true;
        if (field->type == nullptr || field->type->kind != GK_CLASS) return false;
        fields = class_structure(field->type);
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------

gen_type* generated_of(type_node* node) {
    if (node == nullptr) return nullptr;
    if (node->generated != nullptr) return node->generated;
    if (node->info != nullptr && node->info->generated != nullptr) return node->info->generated;
    type_node* resolved = resolve_type(node);
    if (resolved != nullptr && resolved != node) {
        if (resolved->generated != nullptr) return resolved->generated;
        if (resolved->info != nullptr) return resolved->info->generated;
    }
    return nullptr;
}

bool type_skipped(const gen_type* type) {
    if (type->kind < 0 || type->kind >= GK_RUNTIME_KIND_COUNT) return true;
    const type_info* info = type->info;
    if (info == nullptr) return false;
    return (info->directives[1] & DIR2_REMOVE) != 0 || info->excluded_from_output != 0;
}

constraint_node* effective_tree(gen_type* type) {
    type_info* info = type->info;
    if (info == nullptr || info->constraints == nullptr) return nullptr;
    bool checked_off = (info->directives[1] & DIR2_NO_CONSTRAIN) != 0;
    constraint_node* tree = info->constraints;
    bool wanted = false;
    if (per_selected() && has_range(info) && !checked_off) wanted = true;
    if (flag_on(flag::constraints) && !checked_off) wanted = true;
    if (type->kind == GK_TIME && (per_selected() || oer_selected()) &&
        tree_holds(tree, CONSTRAINT_SETTINGS, 0))
        wanted = true;
    if (flag_on(flag::autoencdec) && !checked_off &&
        (tree_holds(tree, CONSTRAINT_TABLE, 0) || tree_holds(tree, CONSTRAINT_COMPONENT_RELATION, 0) ||
         tree_holds(tree, CONSTRAINT_TYPE, 0)))
        wanted = true;
    if (!wanted) return nullptr;
    return prune_chain(tree, type, 0);
}

namespace {

// The first CONSTRAINED BY of a chain (see first_user_constraint), or none.
constraint_node* first_user_element(constraint_node* tree) {
    int count = 0;
    for (constraint_node* e = tree; e != nullptr && count < 65536; e = e->next, ++count) {
        if (e->kind == CONSTRAINT_USER_DEFINED) return e;
        if (e->kind == CONSTRAINT_INTERSECTION) {
            constraint_node* found = first_user_element(e->operand[0].element);
            if (found != nullptr) return found;
        }
        if (e->kind == CONSTRAINT_PARENTHESISED) {
            const constraint_node* inner = e->operand[0].element;
            for (const constraint_node* m = inner; m != nullptr; m = m->next)
                if (m->kind == CONSTRAINT_USER_DEFINED) return e;
        }
    }
    return nullptr;
}

} // namespace

constraint_node* first_user_constraint(gen_type* type) {
    return type->info != nullptr ? first_user_element(type->info->constraints) : nullptr;
}

bool bound_wanted() {
    // OER reads the lower SIZE bound of a named-bit BIT STRING in the bound entry.
    return per_selected() || oer_selected() || flag_on(flag::constraints);
}

per_bound per_visible_bound(gen_type* type) {
    per_bound bound;
    const type_info* info = type->info;
    if (info == nullptr) return bound;
    range_cell* list = nullptr;
    int32_t kind = type->kind;
    if (kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED || kind == GK_HUGE_INTEGER)
        list = info->root_values;
    else if (kind_is_bit_or_octet_string(kind) || kind_is_list(kind) || kind_is_restricted_string(kind)) {
        list = info->root_sizes;
        bound.sizes = true;
    }
    if (list == nullptr || range_is_marker(list)) return bound;
    num_value* lowest = nullptr;
    num_value* highest = nullptr;
    uint16_t marks = int_ranges_bounds(list, &lowest, &highest);
    if (lowest == nullptr || (marks & 0x08) != 0) {
        bound.sizes = false;
        return bound;
    }
    bound.usable = true;
    bound.lower = lowest;
    if (highest != nullptr && (marks & 0x10) == 0) {
        bound.upper_usable = true;
        bound.upper = highest;
    }
    return bound;
}

time_range_form time_range_form_of(const constraint_node* element) {
    if ((element->flags & CONSTRAINT_FLAG_INTEGER_BOUNDS) != 0) return time_range_form::time_flag;
    const range_endpoint* lower = element->operand[0].endpoint;
    const range_endpoint* upper = element->operand[1].endpoint;
    bool low_special = lower != nullptr && lower->kind == ENDPOINT_UNBOUNDED;
    bool high_special = upper != nullptr && upper->kind == ENDPOINT_UNBOUNDED;
    if (low_special && high_special) return time_range_form::special_both;
    if (high_special) return time_range_form::special_upper;
    if (low_special) return time_range_form::special_lower;
    return time_range_form::plain;
}

type_node* list_element_node(type_node* list) {
    type_node* resolved = resolve_type(list);
    if (resolved == nullptr || (resolved->form != FORM_SEQUENCE_OF && resolved->form != FORM_SET_OF))
        return nullptr;
    return resolved->payload[0].type;
}

bool user_constraint_checked(const constraint_node* element) {
    return flag_on(flag::userconstraints) && element->operand[0].text == nullptr;
}

int32_t constraining_pdu_number(const constraint_node* element) {
    gen_type* type = generated_of(element->operand[0].type);
    if (type == nullptr || (type->flags & GEN_TYPE_PDU) == 0) return 0;
    return type->order < 0 ? 0 : type->order;
}

namespace {

// True for a type in the encoded shape of EXTERNAL (direct-reference, indirect-reference,
// data-value-descriptor, encoding). The inner-subtype constraint of the associated shape
// (identification, data-value) stays with the types that the EXTERNAL substitution moved
// to the encoded shape; it names components that shape does not have, so nothing of it
// can be checked there.
bool encoded_external(const gen_type* type) {
    if (type->node == nullptr) return false;
    type_node* resolved = resolve_type(type->node);
    for (type_node* shape : {predefined_external_encoded, predefined_external_encoded_objhandle})
        if (shape != nullptr && (resolved == shape || resolved == resolve_type(shape))) return true;
    return false;
}

} // namespace

bool plan_component_constraints(gen_type* type, constraint_node* element, std::vector<component_item>* items,
                                value_run_queue queue, bool* unmatched) {
    if (type == nullptr || encoded_external(type)) return false;
    int32_t kind = type->kind;
    if (kind != GK_SET && kind != GK_SEQUENCE && kind != GK_CHOICE && kind != GK_EMBEDDED_PDV &&
        kind != GK_CHARACTER_STRING)
        return false;
    structure_info* structure = static_cast<structure_info*>(type->detail);
    if (structure == nullptr || structure->fields == nullptr) return false;
    bool full = element->operand[1].full_specification != 0;

    // Match every component constraint to a component by name.
    std::vector<named_constraint*> by_field(size_t(structure->field_count), nullptr);
    int count = 0;
    for (named_constraint* entry = element->operand[0].named; entry != nullptr && count < 65536;
         entry = entry->next, ++count) {
        if (excluded(entry)) continue;
        const char* name = entry->name != nullptr ? atom_text(entry->name) : "";
        bool matched = false;
        for (int32_t i = 0; i < structure->field_count; ++i) {
            const gen_field& field = structure->fields[i];
            if (field.name != nullptr && std::strcmp(field.name, name) == 0) {
                by_field[size_t(i)] = entry;
                matched = true;
                break;
            }
        }
        if (!matched) *unmatched = true;
    }

    // One item per component that is not removed and has a constraint, in component order.
    for (int32_t i = 0; i < structure->field_count; ++i) {
        named_constraint* entry = by_field[size_t(i)];
        gen_field& field = structure->fields[i];
        if (entry == nullptr || field.offset < 0) continue;
        component_item item{};
        item.field_index = field.position[1] < 0 ? 0 : field.position[1];
        if (kind == GK_CHOICE) {
            item.presence = entry->presence == PRESENCE_ABSENT ? 1 : 3;
        } else if ((field.flags & GEN_FIELD_OPTIONAL) != 0) {
            switch (entry->presence) {
            case PRESENCE_ABSENT:
                item.presence = 1;
                break;
            case PRESENCE_PRESENT:
                item.presence = 2;
                break;
            case PRESENCE_OPTIONAL:
                item.presence = 3;
                break;
            default:
                item.presence = full ? 2 : 3;
                break;
            }
        } else {
            item.presence = 0;
        }
        item.value_run = -1;
        if (entry->constraint != nullptr) {
            gen_type* component_type = field.type;
            item.value_run = queue(entry->constraint, component_type,
                                   component_type != nullptr ? component_type->node : nullptr);
        }
        items->push_back(item);
    }
    return true;
}

int32_t table_class_field_index(const constraint_node* table) {
    return field_position(table_class_field(table));
}

int32_t object_set_index_of(const constraint_node* table, const slot_list* object_sets) {
    if (object_sets == nullptr) return -1;
    // The table that the checks made for a set written in place of a dummy (inside an
    // instance of a parameterized type) has no entry of its own: the set that the dummy
    // stands for has, one for each instance.
    type_node* node = table_type_of(table);
    for (int guard = 0; node != nullptr && guard < 256; ++guard) {
        gen_type* set = generated_of(node);
        for (int32_t i = 0; set != nullptr && i < object_sets->count; ++i)
            if (object_sets->slots[i] == set) return i;
        if (node->form == FORM_REFERENCE)
            node = node->payload[1].type;
        else if (node->form == FORM_DUMMY_REFERENCE)
            node = node->payload[0].type;
        else
            break;
    }
    return -1;
}

std::vector<uint16_t> table_path(const constraint_node* table) {
    const field_name_cell* path = field_path_of_table(table);
    std::vector<const char*> names;
    for (const field_name_cell* cell = path; cell != nullptr && names.size() < 65535; cell = cell->next)
        names.push_back(cell->name != nullptr ? atom_text(cell->name) : "");
    std::vector<uint16_t> indexes;
    if (names.size() < 2) return indexes;
    structure_info* fields = class_structure(set_class(table_type_of(table)));
    if (fields == nullptr) return indexes;
    for (size_t first = 0; first + 2 <= names.size(); ++first)
        if (resolve_class_path(fields, names, first, &indexes)) return indexes;
    indexes.clear();
    return indexes;
}

reference_plan plan_reference(at_notation* reference) {
    reference_plan result;
    const at_notation_target* target = at_notation_target_of(reference);
    if (target == nullptr || target->component == nullptr) return result;
    gen_field* field = gen_field_of(target->component);
    if (field == nullptr) {
        result.unmatched = true;
        return result;
    }
    int32_t class_field = -1;
    if (target->field_type != nullptr) {
        type_node* cls = class_of(target->field_type);
        const field_name_cell* path =
            static_cast<const field_name_cell*>(target->field_type->payload[3].word);
        if (cls != nullptr && path != nullptr && field_lookup_hooks.class_field != nullptr)
            class_field = field_position(field_lookup_hooks.class_field(path, cls->payload[0].component));
    }
    result.referenced = field;
    result.component = field->position[1] < 0 ? 0 : field->position[1];
    result.declared = field->position[0] < 0 ? 0 : field->position[0];
    result.class_field = class_field < 0 ? 0 : class_field;
    switch (reference->kind) {
    case AT_NOTATION_RELATIVE:
        result.form = reference_form::relative;
        break;
    case AT_NOTATION_ABSOLUTE:
        result.form = reference_form::absolute;
        break;
    case AT_NOTATION_RELATIVE_COUNTED:
        result.form = reference_form::relative_counted;
        result.counted_levels = reference->counted_levels;
        result.level = reference->level;
        break;
    default:
        break;
    }
    return result;
}

uint32_t settings_count(const constraint_node* element) {
    uint32_t count = 0;
    for (const time_settings* s = element->operand[0].settings; s != nullptr && count < 65535; s = s->next)
        ++count;
    return count;
}

// Each setting gives its flag word when it is not 0 and its number when it has one; the
// counter and the list use this one rule, so that every element's first-word index is
// where the list writer puts its words.
uint32_t settings_word_count(const constraint_node* element) {
    uint32_t words = 0;
    uint32_t count = 0;
    for (const time_settings* s = element->operand[0].settings; s != nullptr && count < 65535;
         s = s->next, ++count)
        words += (s->settings != 0 ? 1u : 0u) + (s->number != nullptr ? 1u : 0u);
    return words;
}

bool settings_leading(const constraint_node* element) {
    return reinterpret_cast<const uint8_t*>(&element->operand[1])[0] != 0;
}

bool settings_representative(const constraint_node* element) {
    return reinterpret_cast<const uint8_t*>(&element->operand[1])[1] != 0;
}

std::vector<uint32_t> settings_words(const constraint_node* element) {
    std::vector<uint32_t> words;
    uint32_t count = 0;
    for (const time_settings* s = element->operand[0].settings; s != nullptr && count < 65535;
         s = s->next, ++count) {
        if (s->settings != 0) words.push_back(s->settings);
        if (s->number != nullptr) words.push_back(uint32_t(num_to_int64(s->number, 0, 0)));
    }
    return words;
}

} // namespace ctable_constraints_detail

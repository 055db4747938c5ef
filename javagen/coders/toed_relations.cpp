// Open types resolved through information object sets: the relation analysis of the
// set-up, its predicates and the writer of the lookup code (see toed_relations.h).
#include "javagen/coders/toed_relations.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/table_constraints.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/toed_context.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"

namespace {

// Internal errors of the lookup writer.
enum : int32_t {
    CHECK_LOOKUP_WITHOUT_PARENT = 1691,
    CHECK_SCOPE_PATH = 1741,
    CHECK_NO_ENCLOSING = 1754,
    CHECK_PATH = 1758,
};

[[noreturn]] void internal_error(int32_t check) {
    exer_internal_error(TOED_FILE_CODE, check);
}

// Nesting bound of the walks over types (the model's own types are finite, but recursive
// types make cycles that the visit marks cut).
constexpr int WALK_DEPTH_LIMIT = 64;

struct analysis_state {
    std::unordered_map<const gen_type*, uint32_t> flags;
    std::unordered_map<const gen_field*, toed_relation_record> records;
    std::unordered_set<const gen_type*> inside; // met as a component or element type of another structured type
    std::unordered_set<const gen_type*> starting;
    std::unordered_map<const gen_type*, const gen_type*> starting_of; // the starting type that walked a type inline
};
analysis_state analysis;

bool structure_kind(int32_t kind) {
    return kind == GK_SET || kind == GK_SEQUENCE || kind == GK_CHOICE || kind == GK_EMBEDDED_PDV ||
           kind == GK_CHARACTER_STRING;
}

bool list_kind(int32_t kind) {
    return (kind >= GK_SET_OF_ARRAY && kind <= GK_SEQUENCE_OF_UNBOUNDED) || kind == GK_SET_OF_DLINKED ||
           kind == GK_SEQUENCE_OF_DLINKED || kind == GK_SET_OF_DLINKED_PLUS || kind == GK_SEQUENCE_OF_DLINKED_PLUS;
}

const structure_info* fields_of(const gen_type* type) {
    if (type == nullptr || !structure_kind(type->kind)) return nullptr;
    return static_cast<const structure_info*>(type->detail);
}

const gen_type* element_of(const gen_type* type) {
    return type != nullptr && list_kind(type->kind) ? static_cast<const gen_type*>(type->detail) : nullptr;
}

// The generated type behind a front-end type node, through references, tags and constraints.
const gen_type* generated_type_of(type_node* node) {
    for (int depth = 0; node != nullptr && depth < WALK_DEPTH_LIMIT; ++depth) {
        if (node->generated != nullptr) return node->generated;
        if (node->info != nullptr && node->info->generated != nullptr) return node->info->generated;
        type_node* resolved = resolve_type(node);
        if (resolved != nullptr && resolved != node) {
            node = resolved;
            continue;
        }
        if (node->form != FORM_TAGGED && node->form != FORM_CONSTRAINED) return nullptr;
        node = node->payload[1].type;
    }
    return nullptr;
}

// The component relation constraint (kind 14) among a type's constraints, or none.
const constraint_node* relation_constraint(const gen_type* type) {
    const constraint_node* constraint = toed_open_type_constraint(type);
    return constraint != nullptr && constraint->kind == CONSTRAINT_COMPONENT_RELATION ? constraint : nullptr;
}

// The simple table constraint (kind 13) of a type, also the one a component relation
// holds, or none.
const constraint_node* table_constraint(const gen_type* type) {
    const type_info* info = type != nullptr ? type->info : nullptr;
    int guard = 0;
    for (const constraint_node* e = info != nullptr ? info->constraints : nullptr; e != nullptr && guard < 256;
         e = e->next, ++guard) {
        if (e->kind == CONSTRAINT_TABLE) return e;
        if (e->kind == CONSTRAINT_COMPONENT_RELATION && e->operand[0].element != nullptr &&
            e->operand[0].element->kind == CONSTRAINT_TABLE)
            return e->operand[0].element;
    }
    return nullptr;
}

const gen_type* object_class_of(const gen_type* set) {
    const auto* object_class = set != nullptr ? static_cast<const gen_type*>(set->detail) : nullptr;
    return object_class != nullptr && object_class->kind == GK_CLASS ? object_class : nullptr;
}

// The class field named by a table constraint's ObjectClassFieldType.
const gen_field* table_field(const constraint_node* table) {
    component_record* column = table != nullptr ? table_class_field(table) : nullptr;
    return column != nullptr ? gen_field_of(column) : nullptr;
}

// The class field that the component referenced by an at-notation names (the last name of
// its ObjectClassFieldType's field path), looked up among the object class's fields.
const gen_field* referenced_class_field(const at_notation_target* target, const gen_type* object_class) {
    const structure_info* fields = object_class != nullptr ? static_cast<const structure_info*>(object_class->detail)
                                                            : nullptr;
    if (target == nullptr || target->field_type == nullptr || fields == nullptr || fields->fields == nullptr)
        return nullptr;
    const auto* path = static_cast<const field_name_cell*>(target->field_type->payload[3].word);
    const char* last = nullptr;
    for (int guard = 0; path != nullptr && guard < WALK_DEPTH_LIMIT; path = path->next, ++guard)
        last = path->name != nullptr ? atom_text(path->name) : nullptr;
    if (last == nullptr) return nullptr;
    if (last[0] == '&') ++last;
    for (int32_t i = 0; i < fields->field_count; ++i) {
        const char* name = fields->fields[i].name;
        if (name == nullptr) continue;
        if (name[0] == '&') ++name;
        if (std::strcmp(name, last) == 0) return &fields->fields[i];
    }
    return nullptr;
}

const gen_field* referenced_component(const at_notation* at) {
    const at_notation_target* target = at_notation_target_of(at);
    return target != nullptr && target->component != nullptr ? gen_field_of(target->component) : nullptr;
}

// The outermost type of a reference that uses the scope: the starting type whose value
// the scope holds while the enclosing type's value is decoded, else the type that the
// front end found the reference's path to start in.
const gen_type* outermost_type_of(const gen_type* enclosing, const at_notation* at) {
    for (const gen_type* t : {enclosing, enclosing != nullptr ? toed_named_base_type(enclosing) : nullptr}) {
        auto found = t != nullptr ? analysis.starting_of.find(t) : analysis.starting_of.end();
        if (found != analysis.starting_of.end() && found->second != nullptr) return found->second;
    }
    const at_notation_target* target = at_notation_target_of(at);
    return target != nullptr ? generated_type_of(target->outer_type) : nullptr;
}

bool optional_without_default(const gen_field* field) {
    return (field->flags & GEN_FIELD_OPTIONAL) != 0;
}

// --- the analysis ----------------------------------------------------------------------

void add_flags(const gen_type* type, uint32_t bits) {
    if (type != nullptr) analysis.flags[type] |= bits;
}

// The first walk: relation records in walk order for the keys and the related open types
// of the starting type's inline components.
struct walk_state {
    const gen_type* start = nullptr;
    int32_t number = 0;
    std::unordered_set<const gen_type*> visited;
    std::vector<const gen_field*> walked; // the components with records, in walk order
};

bool is_key(const gen_field* field, const std::unordered_set<const gen_field*>& keys) {
    return keys.count(field) != 0;
}

// Whether the walk goes into the components of a type met below the starting type: an
// unnamed type is decoded within its parent's value; a named one is a starting type of
// its own.
bool walked_inline(const gen_type* type, int level) {
    return level == 0 || type->info == nullptr || type->info->assigned_name == nullptr;
}

void relation_walk(const gen_type* type, int level, walk_state& state,
                   const std::unordered_set<const gen_field*>& keys) {
    if (type == nullptr || level > WALK_DEPTH_LIMIT || !state.visited.insert(type).second) return;
    if (!walked_inline(type, level)) return;
    analysis.starting_of.emplace(type, state.start);
    if (const gen_type* element = element_of(type)) {
        analysis.inside.insert(element);
        relation_walk(element, level + 1, state, keys);
        if ((toed_relation_flags(element) & (TOED_RELATION_REACHED | TOED_RELATION_INSIDE)) != 0)
            add_flags(type, TOED_RELATION_INSIDE);
        return;
    }
    const structure_info* fields = fields_of(type);
    for (int32_t i = 0; fields != nullptr && fields->fields != nullptr && i < fields->field_count; ++i) {
        const gen_field* c = &fields->fields[i];
        if (c->type == nullptr) continue;
        bool key = is_key(c, keys);
        bool related = relation_constraint(c->type) != nullptr;
        if (key || related) {
            toed_relation_record& record = analysis.records[c];
            record = toed_relation_record{};
            record.number = ++state.number;
            record.class_field = table_field(table_constraint(c->type));
            if (key) record.flags |= TOED_RECORD_KEY;
            state.walked.push_back(c);
            add_flags(c->type, TOED_RELATION_REACHED);
            add_flags(type, TOED_RELATION_REACHED);
            if (record.class_field != nullptr) add_flags(type, TOED_RELATION_TABLE);
        }
        analysis.inside.insert(c->type);
        relation_walk(c->type, level + 1, state, keys);
        if ((toed_relation_flags(c->type) & (TOED_RELATION_REACHED | TOED_RELATION_INSIDE)) != 0 &&
            walked_inline(c->type, level + 1))
            add_flags(type, TOED_RELATION_INSIDE);
    }
}

// Completion of a record: the references of the component's relation counted, the highest
// number among the components it depends on (through them too), and the direction.
void relation_complete(const gen_field* component, int depth) {
    auto found = analysis.records.find(component);
    if (found == analysis.records.end() || found->second.completed || depth > WALK_DEPTH_LIMIT) return;
    toed_relation_record& record = found->second;
    record.completed = true; // cuts cycles of relations that refer to each other
    record.highest = record.number;
    const constraint_node* relation = relation_constraint(component->type);
    int guard = 0;
    for (const at_notation* at = relation != nullptr ? relation->operand[1].at_list : nullptr;
         at != nullptr && guard < 65536; at = at->next, ++guard) {
        const gen_field* target = referenced_component(at);
        auto referenced = target != nullptr ? analysis.records.find(target) : analysis.records.end();
        if (referenced == analysis.records.end()) continue;
        ++record.reference_count;
        relation_complete(target, depth + 1);
        const toed_relation_record& other = analysis.records[target];
        if (other.highest > record.highest) record.highest = other.highest;
        if (other.number > record.highest) record.highest = other.number;
    }
    if (relation == nullptr) return; // a key only
    if (record.reference_count == 0) return;
    if (record.number < record.highest) {
        record.flags |= TOED_RECORD_FORWARD;
        add_flags(component->type, TOED_RELATION_FORWARD);
    } else {
        record.flags |= TOED_RECORD_BACKWARD;
        add_flags(component->type, TOED_RELATION_BACKWARD);
    }
}

void collect_keys(const slot_vector* types, std::unordered_set<const gen_field*>& keys) {
    for (int32_t i = 0; types != nullptr && i < types->count; ++i) {
        const auto* type = static_cast<const gen_type*>(types->slots[i]);
        const structure_info* fields = fields_of(type);
        for (int32_t j = 0; fields != nullptr && fields->fields != nullptr && j < fields->field_count; ++j) {
            const constraint_node* relation = relation_constraint(fields->fields[j].type);
            int guard = 0;
            for (const at_notation* at = relation != nullptr ? relation->operand[1].at_list : nullptr;
                 at != nullptr && guard < 65536; at = at->next, ++guard)
                if (const gen_field* target = referenced_component(at)) keys.insert(target);
        }
        if (const gen_type* element = element_of(type)) {
            const constraint_node* relation = relation_constraint(element);
            int guard = 0;
            for (const at_notation* at = relation != nullptr ? relation->operand[1].at_list : nullptr;
                 at != nullptr && guard < 65536; at = at->next, ++guard)
                if (const gen_field* target = referenced_component(at)) keys.insert(target);
        }
    }
}

bool has_components(const gen_type* type) {
    return type != nullptr && (structure_kind(type->kind) || list_kind(type->kind));
}

// The path search below a type, level by level.
bool path_search(const gen_type* type, const gen_field* target, toed_relation_ref* ref, int level) {
    if (type == nullptr || level > WALK_DEPTH_LIMIT) return false;
    if (const gen_type* element = element_of(type)) {
        ref->path.push_back(TOED_PATH_LIST_ELEMENT);
        if (path_search(element, target, ref, level + 1)) return true;
        ref->path.pop_back();
        return false;
    }
    if (type->kind != GK_SET && type->kind != GK_SEQUENCE && type->kind != GK_CHOICE) return false;
    const structure_info* fields = fields_of(type);
    for (int32_t i = 0; fields != nullptr && fields->fields != nullptr && i < fields->field_count; ++i) {
        const gen_field* c = &fields->fields[i];
        ref->path.push_back(uint16_t(i));
        if (c == target || path_search(c->type, target, ref, level + 1)) {
            if (type->kind == GK_CHOICE || optional_without_default(c)) ref->optional_on_path = true;
            return true;
        }
        ref->path.pop_back();
    }
    return false;
}

// --- the lookup writer -----------------------------------------------------------------

const char* field_class(const gen_field* field, const gen_type* owner) {
    return arena_dup(java_component_class(field, owner, JAVA_NAME_PLAIN, true).c_str());
}

// The context of the enclosing value whose type is `type` (for the element being decoded
// of a list), searched from the open type's context outward; none when that value is
// decoded in another method.
const toed_ctx* ancestor_of_type(const toed_ctx* ctx, const gen_type* type) {
    for (const toed_ctx* c = ctx; c != nullptr; c = c->parent)
        if (c->type == type || (type != nullptr && c->base == type)) return c;
    return nullptr;
}

// The path walk of reference i from the start text; each step declares a variable
// "_ref_<i>_<step>_<depth>" where it has to (the last one "_ref_<i>_<depth>").
void write_relation_path(const toed_ctx* ctx, const toed_relation_ref& ref, const gen_type* start_type,
                         const char* start, int i, int d) {
    std::string previous = start;
    std::string members;
    const gen_type* type = start_type;
    const gen_field* last_field = nullptr; // the field that leads to the current type
    const gen_type* last_owner = nullptr;
    size_t steps = ref.path.size();
    auto step_name = [&](size_t k) {
        return k + 1 == steps ? std::string(arena_format("_ref_%d_%d", i, d))
                              : std::string(arena_format("_ref_%d_%d_%d", i, int(k + 1), d));
    };
    // Declares the path so far as a variable of the class of the value reached.
    auto flush = [&](size_t k, const char* value_class) {
        if (members.empty()) return;
        std::string name = arena_format("_ref_%d_%d_%d", i, int(k), d);
        java_emit_line("%s %s = %s%s;", value_class, name.c_str(), previous.c_str(), members.c_str());
        previous = name;
        members.clear();
    };
    for (size_t k = 0; k < steps && type != nullptr; ++k) {
        uint16_t index = ref.path[k];
        bool last = k + 1 == steps;
        if (index == TOED_PATH_LIST_ELEMENT) {
            const gen_type* element = element_of(type);
            const char* element_class = toed_class_name(element);
            // The element being decoded is not in its list until its decoding ends: its
            // value is the enclosing context's. Without one in this method the key cannot
            // be reached, and the lookup finds nothing.
            const toed_ctx* holder = ancestor_of_type(ctx, element);
            std::string name = step_name(k);
            if (holder == nullptr || holder->value == nullptr) {
                java_emit_line("break;");
                return;
            }
            java_emit_line("%s %s = %s;", element_class, name.c_str(), toed_strip_cast(holder->value));
            previous = name;
            members.clear();
            last_field = nullptr;
            last_owner = nullptr;
            type = element;
            continue;
        }
        const structure_info* fields = fields_of(type);
        if (fields == nullptr || fields->fields == nullptr || index >= fields->field_count) internal_error(CHECK_PATH);
        const gen_field* c = &fields->fields[index];
        if (type->kind == GK_CHOICE) {
            flush(k, last_field != nullptr ? field_class(last_field, last_owner) : toed_class_name(type));
            java_emit_line("if (!%s%s.has%s())", previous.c_str(), members.c_str(), java_member_name(c));
            java_emit_line_at(java_emitter.level + 1, "break;");
            std::string name = step_name(k);
            const char* cls = field_class(c, type);
            java_emit_line("%s %s = (%s)%s.getChosenValue();", cls, name.c_str(), cls, previous.c_str());
            previous = name;
            members.clear();
        } else if (optional_without_default(c)) {
            std::string name = step_name(k);
            java_emit_line("%s %s = %s%s.%s;", field_class(c, type), name.c_str(), previous.c_str(), members.c_str(),
                           java_component_identifier(c));
            java_emit_line("if (%s == null)", name.c_str());
            java_emit_line_at(java_emitter.level + 1, "break;");
            previous = name;
            members.clear();
        } else {
            members += std::string(".") + java_component_identifier(c);
            if (last) {
                java_emit_line("%s %s = %s%s;", field_class(c, type), step_name(k).c_str(), previous.c_str(),
                               members.c_str());
                members.clear();
            }
        }
        last_field = c;
        last_owner = type;
        type = c->type;
    }
}

// The comparison of reference i with the object's class field.
std::string comparison(const char* object, const gen_field* class_field, int i, int d) {
    const char* name = java_component_identifier(class_field);
    std::string text;
    if ((class_field->flags & GEN_FIELD_OPTIONAL) != 0)
        text += std::string(object) + "." + name + " != null && ";
    text += arena_format("%s.%s.equalTo(_ref_%d_%d)", object, name, i, d);
    return text;
}

} // namespace

void toed_relations_reset() {
    analysis = analysis_state{};
}

void toed_analyse_relations(codegen_model* model) {
    toed_relations_reset();
    if (model == nullptr) return;
    std::unordered_set<const gen_field*> keys;
    collect_keys(model->types, keys);
    collect_keys(model->alt_types, keys);
    bool any = !keys.empty();
    for (const slot_vector* types : {model->types, model->alt_types})
        for (int32_t i = 0; types != nullptr && i < types->count && !any; ++i) {
            const auto* type = static_cast<const gen_type*>(types->slots[i]);
            if (type != nullptr && (type->flags2 & GEN_TYPE2_TABLE_CONSTRAINED) != 0) any = true;
        }
    if (!any) return;
    // The first pass: each named type with components starts a walk, its numbers from 1.
    std::vector<walk_state> walks;
    for (const slot_vector* types : {model->types, model->alt_types})
        for (int32_t i = 0; types != nullptr && i < types->count; ++i) {
            const auto* type = static_cast<const gen_type*>(types->slots[i]);
            if (!has_components(type) || type->info == nullptr || type->info->assigned_name == nullptr) continue;
            if (analysis.starting.count(type) != 0) continue;
            analysis.starting.insert(type);
            walks.emplace_back();
            walks.back().start = type;
            relation_walk(type, 0, walks.back(), keys);
        }
    // The second pass: the records completed in walk order.
    for (const walk_state& walk : walks)
        for (const gen_field* component : walk.walked)
            relation_complete(component, 0);
}

uint32_t toed_relation_flags(const gen_type* type) {
    if (type == nullptr) return 0;
    uint32_t flags = 0;
    auto own = analysis.flags.find(type);
    if (own != analysis.flags.end()) flags |= own->second;
    const gen_type* base = toed_named_base_type(type);
    if (base != nullptr && base != type) {
        auto other = analysis.flags.find(base);
        if (other != analysis.flags.end()) flags |= other->second;
    }
    return flags;
}

const toed_relation_record* toed_relation_record_of(const gen_field* component) {
    auto found = analysis.records.find(component);
    return found != analysis.records.end() ? &found->second : nullptr;
}

bool toed_needs_scope(const gen_type* type) {
    if (type == nullptr) return false;
    const gen_type* base = toed_named_base_type(type);
    for (const gen_type* t : {type, base}) {
        // Only a SET, SEQUENCE or list is filled in place, so that its object exists while
        // its components are decoded.
        if (t == nullptr || analysis.starting.count(t) == 0 ||
            (t->kind != GK_SET && t->kind != GK_SEQUENCE && !list_kind(t->kind)))
            continue;
        if ((toed_relation_flags(t) & (TOED_RELATION_REACHED | TOED_RELATION_INSIDE)) != 0) return true;
    }
    return false;
}

bool toed_relation_uses_scope(const gen_type* enclosing, const at_notation* reference) {
    if (enclosing == nullptr || reference == nullptr) return true;
    if (enclosing->kind != GK_SET && enclosing->kind != GK_SEQUENCE) return true;
    if (reference->kind == AT_NOTATION_ABSOLUTE) return true;
    return reference->level >= 1;
}

bool toed_relation_path(const gen_type* type, const gen_field* target, toed_relation_ref* ref, int level) {
    if (ref == nullptr || target == nullptr) return false;
    ref->path.resize(size_t(level < 0 ? 0 : level));
    return path_search(type, target, ref, level);
}

const gen_field* toed_unique_index_field(const gen_type* object_class) {
    const structure_info* fields =
        object_class != nullptr && object_class->kind == GK_CLASS
            ? static_cast<const structure_info*>(object_class->detail)
            : nullptr;
    const gen_field* found = nullptr;
    for (int32_t i = 0; fields != nullptr && fields->fields != nullptr && i < fields->field_count; ++i) {
        const gen_field* f = &fields->fields[i];
        if ((f->flags & GEN_FIELD_UNIQUE) == 0 || (f->flags & GEN_FIELD_OPTIONAL) != 0) continue;
        if (f->name != nullptr && std::strcmp(f->name, "_vyr_unique_index") == 0) continue;
        if (f->type == nullptr || f->type->kind == GK_TYPE_FIELD_SETTING) continue;
        if ((f->flags & (GEN_FIELD_POINTER | GEN_FIELD_SHORT)) != 0) continue;
        if (found != nullptr) return nullptr;
        found = f;
    }
    return found;
}

const constraint_node* toed_open_type_constraint(const gen_type* type) {
    const type_info* info = type != nullptr ? type->info : nullptr;
    const constraint_node* first = info != nullptr ? info->constraints : nullptr;
    if (first != nullptr && first->kind == CONSTRAINT_SETTINGS && first->operand[0].settings != nullptr)
        first = first->next;
    if (first == nullptr) return nullptr;
    if (first->kind != CONSTRAINT_TYPE && first->kind != CONSTRAINT_COMPONENT_RELATION) return nullptr;
    if (first->next != nullptr && first->next->kind != CONSTRAINT_EXCEPTION) return nullptr;
    return first;
}

const gen_type* toed_open_type_fixed_type(const constraint_node* constraint) {
    if (constraint == nullptr || constraint->kind != CONSTRAINT_TYPE) return nullptr;
    const gen_type* fixed = generated_type_of(constraint->operand[0].type);
    if (fixed == nullptr || fixed->kind == GK_CLASS || fixed->kind == GK_TYPE_FIELD_SETTING || fixed->kind == GK_VALUE_SET)
        return nullptr;
    return fixed;
}

const gen_type* toed_constraint_object_set(const constraint_node* constraint) {
    const constraint_node* table = constraint;
    if (table != nullptr && table->kind == CONSTRAINT_COMPONENT_RELATION) table = table->operand[0].element;
    if (table == nullptr || table->kind != CONSTRAINT_TABLE) return nullptr;
    return generated_type_of(table_type_of(table));
}

std::string toed_object_set_reference(const gen_type* set) {
    if (set == nullptr || !java_marks_exist(set) || java_marks_of(set).class_name == nullptr) return "";
    const module_record* module = java_marks_of(set).module != nullptr ? java_marks_of(set).module : set->module;
    std::string text;
    if (module != nullptr && module != java_current_module) text = java_module_package(module) + ".";
    const char* module_class = module != nullptr && java_module_of(module).package_name != nullptr
                                   ? java_module_of(module).package_name
                                   : module != nullptr ? module_name_text(module) : "";
    return text + module_class + "." + java_marks_of(set).class_name;
}

bool toed_relation_resolvable(const gen_type* enclosing, const gen_type* open_type, const constraint_node* constraint) {
    if (enclosing == nullptr || open_type == nullptr || constraint == nullptr ||
        constraint->kind != CONSTRAINT_COMPONENT_RELATION)
        return false;
    if ((toed_relation_flags(open_type) & TOED_RELATION_FORWARD) != 0) return false;
    const gen_type* set = toed_constraint_object_set(constraint);
    const gen_type* object_class = object_class_of(set);
    if (object_class == nullptr || toed_object_set_reference(set).empty()) return false;
    if (java_type_class_name(object_class, JAVA_NAME_PLAIN).empty()) return false;
    const gen_field* type_field = table_field(constraint->operand[0].element);
    if (type_field == nullptr || type_field->type == nullptr || type_field->type->kind != GK_TYPE_FIELD_SETTING)
        return false;
    int guard = 0;
    int count = 0;
    for (const at_notation* at = constraint->operand[1].at_list; at != nullptr && guard < 65536; at = at->next, ++guard) {
        const gen_field* component = referenced_component(at);
        if (component == nullptr || toed_relation_record_of(component) == nullptr) return false;
        if (referenced_class_field(at_notation_target_of(at), object_class) == nullptr) return false;
        const gen_type* start = toed_relation_uses_scope(enclosing, at) ? outermost_type_of(enclosing, at) : enclosing;
        if (toed_relation_uses_scope(enclosing, at)) {
            // The scope holds the outermost value only while its decoder runs.
            if (start == nullptr || !toed_needs_scope(start)) return false;
        }
        toed_relation_ref ref;
        if (!toed_relation_path(start, component, &ref, 0)) return false;
        ++count;
    }
    return count > 0;
}

void toed_write_object_lookup(toed_ctx* ctx, const constraint_node* constraint, const char* result) {
    if (ctx == nullptr || ctx->parent == nullptr) internal_error(CHECK_LOOKUP_WITHOUT_PARENT);
    const toed_ctx* parent = ctx->parent;
    const gen_type* enclosing = parent->type;
    int d = ctx->depth;
    const gen_type* set = toed_constraint_object_set(constraint);
    const gen_type* object_class = object_class_of(set);
    const gen_field* type_field = table_field(constraint->operand[0].element);
    const gen_field* unique = toed_unique_index_field(object_class);
    // The references, the one comparing the unique field first.
    std::vector<toed_relation_ref> refs;
    const gen_type* outermost = nullptr;
    int guard = 0;
    for (const at_notation* at = constraint->operand[1].at_list; at != nullptr && guard < 65536; at = at->next, ++guard) {
        toed_relation_ref ref;
        ref.reference = at;
        ref.component = referenced_component(at);
        ref.class_field = referenced_class_field(at_notation_target_of(at), object_class);
        bool scope = toed_relation_uses_scope(enclosing, at);
        const gen_type* start = scope ? outermost_type_of(enclosing, at) : enclosing;
        if (start == nullptr) internal_error(CHECK_NO_ENCLOSING);
        if (!toed_relation_path(start, ref.component, &ref, 0)) internal_error(scope ? CHECK_SCOPE_PATH : CHECK_PATH);
        if (scope) outermost = start;
        if (unique != nullptr && ref.class_field == unique)
            refs.insert(refs.begin(), ref);
        else
            refs.push_back(ref);
    }
    // The scope is taken only when it holds a value of the outermost class (a value
    // decoded by a coder that does not keep the scope finds nothing).
    const char* outer_var = nullptr;
    if (outermost != nullptr) {
        const char* cls = toed_class_name(outermost);
        outer_var = java_declare_temp(uint32_t(d), cls, 10,
                                      arena_concat("coder.getScope() instanceof ", cls, " ? (", cls,
                                                   ")coder.getScope() : null"));
    }
    const char* object_class_name = arena_dup(java_type_class_name(object_class, JAVA_NAME_PLAIN).c_str());
    const char* oset = java_declare_temp(uint32_t(d), arena_concat(object_class_name, "_OSET"), 11,
                                         toed_object_set_reference(set).c_str());
    bool wrapper = outer_var != nullptr;
    for (const toed_relation_ref& ref : refs)
        if (ref.optional_on_path ||
            std::find(ref.path.begin(), ref.path.end(), TOED_PATH_LIST_ELEMENT) != ref.path.end())
            wrapper = true;
    if (wrapper) {
        java_emit_line("for (;;) {");
        ++java_emitter.level;
        if (outer_var != nullptr) {
            java_emit_line("if (%s == null)", outer_var);
            java_emit_line_at(java_emitter.level + 1, "break;");
        }
    }
    for (size_t k = 0; k < refs.size(); ++k) {
        const toed_relation_ref& ref = refs[k];
        int i = int(k + 1);
        bool scope = toed_relation_uses_scope(enclosing, ref.reference);
        if (!scope && ref.path.size() == 1) {
            java_emit_line("%s _ref_%d_%d = %s%s;", field_class(ref.component, enclosing), i, d, parent->prefix,
                           java_component_identifier(ref.component));
            if ((ref.component->flags & GEN_FIELD_OPTIONAL) != 0) {
                java_emit_line("if (_ref_%d_%d == null)", i, d);
                java_emit_line_at(java_emitter.level + 1, "break;");
            }
        } else {
            write_relation_path(ctx, ref, scope ? outermost_type_of(enclosing, ref.reference) : enclosing,
                                scope ? outer_var : toed_strip_cast(parent->value), i, d);
        }
    }
    const char* type_name = java_component_identifier(type_field);
    if (unique != nullptr && !refs.empty() && refs[0].class_field == unique) {
        const char* object = java_declare_temp(uint32_t(d), object_class_name, 12, "null");
        java_emit_line("%s = %s.getObject(_ref_1_%d);", object, oset, d);
        std::string test = std::string("if (") + object + " != null";
        for (size_t k = 1; k < refs.size(); ++k)
            test += " &&" + std::string(java_newline_indent(java_emitter.level + 1)) +
                    comparison(object, refs[k].class_field, int(k + 1), d);
        java_emit_line("%s)", test.c_str());
        java_emit_line_at(java_emitter.level + 1, "%s = %s.%s;", result, object, type_name);
    } else {
        const char* object = arena_format("infoobj%d", d);
        java_emit_line("for (%s %s:%s.objects()) {", object_class_name, object, oset);
        ++java_emitter.level;
        std::string test = "if (";
        for (size_t k = 0; k < refs.size(); ++k) {
            if (k > 0) test += " &&" + std::string(java_newline_indent(java_emitter.level + 1));
            test += comparison(object, refs[k].class_field, int(k + 1), d);
        }
        java_emit_line("%s) {", test.c_str());
        java_emit_line_at(java_emitter.level + 1, "if (%s == null)", result);
        java_emit_line_at(java_emitter.level + 2, "%s = %s.%s;", result, object, type_name);
        java_emit_line_at(java_emitter.level + 1, "else {");
        java_emit_line_at(java_emitter.level + 2, "%s = null;", result);
        java_emit_line_at(java_emitter.level + 2, "break;");
        java_emit_line_at(java_emitter.level + 1, "}");
        // An object whose key fields are equal but whose other fields differ means that no
        // object matches.
        std::vector<size_t> key_refs;
        for (size_t k = 0; k < refs.size(); ++k)
            if (refs[k].class_field != nullptr && (refs[k].class_field->flags & GEN_FIELD_UNIQUE) != 0)
                key_refs.push_back(k);
        if (!key_refs.empty() && key_refs.size() < refs.size()) {
            std::string keys = "} else if (";
            for (size_t n = 0; n < key_refs.size(); ++n) {
                if (n > 0) keys += " ||" + std::string(java_newline_indent(java_emitter.level + 1));
                keys += comparison(object, refs[key_refs[n]].class_field, int(key_refs[n] + 1), d);
            }
            java_emit_line("%s)", keys.c_str());
            java_emit_line_at(java_emitter.level + 1, "break;");
        }
        java_emit_line("}");
        --java_emitter.level;
        java_emit_line("}");
    }
    if (wrapper) {
        java_emit_line("break;");
        --java_emitter.level;
        java_emit_line("}");
    }
}

// Declares the new value of the governing type that the open type's decoder fills:
// otype<d>, unless the open type's own value is held under that name (a contained open
// type: the decoder of its CONTAINING carrier names the contained value otype<d> too).
static const char* declare_governed_value(const toed_ctx* ctx, const char* pdu) {
    int d = ctx->depth;
    const char* initializer = arena_concat(pdu, ".newInstance()");
    const char* plain = nullptr;
    java_temp_name(uint32_t(d), "AbstractData", 7, &plain);
    if (plain == nullptr || std::strcmp(plain, toed_strip_cast(ctx->value)) != 0)
        return java_declare_temp(uint32_t(d), "AbstractData", 7, initializer);
    const char* name = arena_concat(plain, "_new");
    java_decl_add(java_emitter.block, "AbstractData", name, initializer, JAVA_DECL_IN_PLACE);
    java_emit_line("AbstractData %s = %s;", name, initializer);
    return name;
}

void toed_write_scope_save(const toed_ctx* ctx) {
    java_emit_line("AbstractData _scope%d = coder.setScope(%s);", ctx->depth, toed_strip_cast(ctx->value));
    java_emit_line("try {");
    ++java_emitter.level;
}

void toed_write_scope_restore(const toed_ctx* ctx) {
    --java_emitter.level;
    java_emit_line("} finally {");
    java_emit_line_at(java_emitter.level + 1, "coder.setScope(_scope%d);", ctx->depth);
    java_emit_line("}");
}

bool toed_write_auto_open_type_table(toed_ctx* ctx, const constraint_node* constraint, const toed_auto_open_type& form) {
    if (ctx->parent == nullptr || !toed_relation_resolvable(ctx->parent->type, ctx->type, constraint)) return false;
    int d = ctx->depth;
    const char* processed = java_declare_temp_in(uint32_t(d), java_emitter.block, nullptr, 8, "false");
    java_open_block("if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) ");
    const char* pdu = java_declare_temp(uint32_t(d), nullptr, 9, "null");
    toed_write_object_lookup(ctx, constraint, pdu);
    java_open_block(arena_format("if (%s != null) ", pdu));
    const char* otype = declare_governed_value(ctx, pdu);
    java_emit_line("if (%s instanceof %s) {", otype, form.decodable);
    ++java_emitter.level;
    if (form.detailed) {
        java_emit_line("try {");
        ++java_emitter.level;
    }
    std::string call = form.call(arena_concat("(", form.decodable, ")", otype));
    if (form.build_new) {
        java_emit_line("%s = new %s(%s);", toed_strip_cast(ctx->value), ctx->class_name, call.c_str());
    } else {
        java_emit_line("%ssetDecodedValue(%s);", form.prefix, call.c_str());
        java_emit_line("%ssetEncodedValue(null);", form.prefix);
    }
    java_emit_line("%s = true;", processed);
    if (form.detailed) {
        --java_emitter.level;
        java_emit_line("} catch (Exception e) {");
        java_emit_line_at(java_emitter.level + 1, "DecoderException de = DecoderException.wrapException(e);");
        java_emit_line_at(java_emitter.level + 1, "de.appendFieldContext(null, %s.getTypeName());", pdu);
        java_emit_line_at(java_emitter.level + 1, "throw de;");
        java_emit_line("}");
    }
    --java_emitter.level;
    java_emit_line("}");
    java_close_block("");
    java_close_block("");
    java_open_block(arena_format("if (!%s) ", processed));
    return true;
}

bool toed_write_auto_open_type_stored(toed_ctx* ctx, const constraint_node* constraint, const toed_auto_open_type& form) {
    if (ctx->parent == nullptr || !toed_relation_resolvable(ctx->parent->type, ctx->type, constraint)) return false;
    int d = ctx->depth;
    java_open_block("if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) ");
    const char* pdu = java_declare_temp(uint32_t(d), nullptr, 9, "null");
    toed_write_object_lookup(ctx, constraint, pdu);
    java_open_block(arena_format("if (%s != null) ", pdu));
    const char* otype = declare_governed_value(ctx, pdu);
    java_emit_line("if (%s instanceof %s) {", otype, form.decodable);
    ++java_emitter.level;
    if (form.detailed) {
        java_emit_line("try {");
        ++java_emitter.level;
    }
    std::string call = form.call(arena_concat("(", form.decodable, ")", otype));
    java_emit_line("%ssetDecodedValue(%s);", form.prefix, call.c_str());
    java_emit_line("%ssetEncodedValue(null);", form.prefix);
    if (form.detailed) {
        --java_emitter.level;
        java_emit_line("} catch (Exception e) {");
        java_emit_line_at(java_emitter.level + 1, "DecoderException de = DecoderException.wrapException(e);");
        java_emit_line_at(java_emitter.level + 1, "de.appendFieldContext(null, %s.getTypeName());", pdu);
        java_emit_line_at(java_emitter.level + 1, "throw de;");
        java_emit_line("}");
    }
    --java_emitter.level;
    java_emit_line("}");
    java_close_block("");
    java_close_block("");
    return true;
}

// The sample-value generator: see java_sample_values.h.
#include "javagen/samples/java_sample_values.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/check/object_lookups.h"
#include "compiler/check/table_constraints.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/range_lists_internal.h"
#include "compiler/check/value_constraints.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/directives/directive_application.h"
#include "compiler/directives/directive_state.h"
#include "compiler/outputs/listing_engine.h"
#include "compiler/outputs/listing_printer.h"
#include "compiler/outputs/output_resets.h"
#include "compiler/parse/oid_arcs.h"
#include "javagen/driver/java_options.h"

namespace {

std::vector<sample_entry> samples;

// Bounds every walk of the generator, whatever the settings say: a mandatory recursive
// component is built anyway, and it stops here.
constexpr int32_t HARD_DEPTH_EXTRA = 10;
// Bounds the nesting of types inside one another that one sample goes through.
constexpr int32_t NESTING_LIMIT = 1000;

struct build_context {
    const sample_settings* settings;
    std::set<type_node*> in_progress; // resolved nodes being built
    std::string pdu_name;             // names the PDU's own node in messages
    type_node* pdu = nullptr;
    // Samples of the variants of one PDU: the CHOICE alternatives marked for samples of
    // their own, and those the earlier samples took.
    bool variants = false;
    std::set<component_record*>* taken = nullptr;
    int32_t nesting = 0;
};

// The selection mark of the sample-code directive on an alternative's type.
bool selected_alternative(const component_record* alternative) {
    type_node* type = alternative->type;
    type_info* info = type != nullptr ? type->info : nullptr;
    if (info == nullptr && type != nullptr) info = parent_record(type);
    return info != nullptr && (info->sample_code_flags & 1) != 0;
}

int64_t number_of(value_node* bound) {
    num_value* number = bound != nullptr ? bound_number(bound) : nullptr;
    return number != nullptr ? std::strtoll(num_to_text(number), nullptr, 10) : 0;
}

bool satisfies(value_node* value, type_node* type) {
    return value_satisfies_constraints(value, type, "");
}

// The effective size ranges of the type, or none.
range_cell* size_ranges(type_node* type) {
    type_info* info = parent_record(type);
    if (info == nullptr || info->root_sizes == nullptr || range_is_marker(info->root_sizes)) return nullptr;
    return info->root_sizes;
}

bool size_allowed(range_cell* cells, int64_t n) {
    for (range_cell* cell = cells; cell != nullptr; cell = cell->next) {
        int64_t low = (cell->flags & RANGE_LOWER_MIN) != 0 ? 0 : number_of(cell->lower);
        int64_t high = cell->upper == nullptr ? low
                       : (cell->flags & RANGE_UPPER_MAX) != 0 ? INT64_MAX
                                                              : number_of(cell->upper);
        if (n >= low && n <= high) return true;
    }
    return false;
}

int64_t size_lower_bound(range_cell* cells) {
    int64_t lowest = INT64_MAX;
    for (range_cell* cell = cells; cell != nullptr; cell = cell->next) {
        int64_t low = (cell->flags & RANGE_LOWER_MIN) != 0 ? 0 : number_of(cell->lower);
        if (low < lowest) lowest = low;
    }
    return lowest == INT64_MAX ? 0 : lowest;
}

// The number of items (bits, octets, elements, characters) to create.
// The name of the type for messages: a reference's own name, the PDU's name for the PDU's node.
std::string message_name(type_node* type, const build_context& context) {
    if (type == context.pdu && !context.pdu_name.empty()) return context.pdu_name;
    return type_name_for_messages(type);
}

int32_t sample_size(type_node* type, type_node* resolved, int32_t default_count, const build_context& context) {
    range_cell* cells = size_ranges(type);
    int64_t count = default_count;
    if (cells != nullptr && !size_allowed(cells, count)) {
        int64_t low = size_lower_bound(cells);
        count = low == 0 && size_allowed(cells, 1) ? 1 : low;
    }
    int32_t limit = context.settings->max_item_size;
    if (count > limit) {
        const char* unit = resolved->form == FORM_BIT_STRING     ? "bits"
                           : resolved->form == FORM_OCTET_STRING ? "octets"
                           : resolved->form == FORM_SEQUENCE_OF || resolved->form == FORM_SET_OF ? "elements"
                                                                                                : "characters";
        report_warning(0, type->line, msg::C1285W, message_name(type, context).c_str(),
                       int(std::min<int64_t>(count, INT32_MAX)), unsigned(limit), unit);
        count = limit;
    }
    return int32_t(count);
}

value_node* number_value(type_node* type, int64_t number) {
    value_node* value = new_value(type, nullptr);
    value->payload[0].number = num_from_int64(number);
    return value;
}

value_node* string_of(type_node* type, const std::string& text) {
    value_node* value = new_value(type, nullptr);
    value->payload[0].string = make_cstring_value(text.c_str());
    return value;
}

// The fixed samples of the time types and the IRI types, by type code; none for a
// character string type.
const char* fixed_time_text(int32_t code) {
    switch (code) {
    case 14: return "1988-10-14T13:05:00";
    case 23: return "980528142900Z";
    case 24: return "19980528142959Z";
    case 31: return "2008-03-22";
    case 32: return "15:27:46";
    case 33: return "2008-03-22T18:15:14";
    case 34: return "PT2M0.000S";
    case 35: return "/ITU-T/Identified-Organization";
    case 36: return "ITU-T/Identified-Organization";
    default: return nullptr;
    }
}

// The characters the type allows: its permitted alphabet, else its string type's.
range_list* alphabet_of(type_node* type, type_node* resolved) {
    type_info* info = parent_record(type);
    if (info != nullptr && info->alphabet != nullptr) {
        if (info->alphabet->root != nullptr) return info->alphabet->root;
        if (info->alphabet->full != nullptr) return info->alphabet->full;
    }
    return string_type_alphabet(resolved);
}

bool alphabet_holds(const range_list* ranges, uint32_t c) {
    for (const range_list* r = ranges; r != nullptr; r = r->next)
        if (c >= r->low && c <= r->high) return true;
    return false;
}

// n characters of the alphabet: its characters from the low end upwards, one each, from
// the first range again once the last one ends. Only the printable part (32 to 126) is
// used when the alphabet has one; empty when the characters it gives are not printable.
std::string chars_from_alphabet(const range_list* ranges, int32_t n) {
    std::vector<std::pair<uint32_t, uint32_t>> parts;
    for (const range_list* r = ranges; r != nullptr; r = r->next) {
        uint32_t low = std::max<uint32_t>(r->low, 32), high = std::min<uint32_t>(r->high, 126);
        if (low <= high) parts.emplace_back(low, high);
    }
    std::string text;
    if (parts.empty()) return text;
    size_t part = 0;
    uint32_t c = parts[0].first;
    while (int32_t(text.size()) < n) {
        text.push_back(char(c));
        if (c < parts[part].second) {
            ++c;
        } else {
            part = (part + 1) % parts.size();
            c = parts[part].first;
        }
    }
    return text;
}

// The text of a character-string value written as text, or "" for another form.
std::string text_of(value_node* value) {
    value = value != nullptr ? defining_value(value) : nullptr;
    string_value* string = value != nullptr ? value->payload[0].string : nullptr;
    std::string text;
    if (string == nullptr || string->kind != STRING_VALUE_PIECES) return text;
    for (string_pieces* p = string->first.pieces; p != nullptr; p = p->next)
        if (p->piece != nullptr) text.append(piece_bytes(p->piece), size_t(p->piece->length));
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// The sample paired with a PATTERN constraint of the type that is one of the known
// language-tag and token patterns, or none.
const char* pattern_sample(type_node* type) {
    static const struct {
        const char* pattern;
        const char* sample;
    } known[] = {
        {"[a-zA-Z]#(1,8)(-[a-zA-Z0-9]#(1,8))*", "en"},
        {"([a-zA-Z]#2|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]#(1,8))(-[a-zA-Z]#(1,8))*", "en"},
        {"([^ ]([^ ]| [^ ])*)?", " "},
    };
    type_info* info = parent_record(type);
    for (constraint_node* e = info != nullptr ? info->constraints : nullptr; e != nullptr; e = e->next) {
        if (e->kind != CONSTRAINT_PATTERN) continue;
        std::string text = text_of(e->operand[0].value);
        for (const auto& row : known)
            if (text == row.pattern) return row.sample;
    }
    return nullptr;
}

uint32_t character_string(type_node* type, type_node* resolved, value_node** out, const build_context& context) {
    int32_t code = resolved->payload[0].code;
    if (const char* fixed = fixed_time_text(code)) {
        *out = string_of(type, fixed);
        return satisfies(*out, type) ? 0 : SAMPLE_UNCHECKED;
    }
    if (const char* paired = pattern_sample(type)) {
        *out = string_of(type, paired);
        if (satisfies(*out, type)) return 0;
    }
    *out = string_of(type, code == STRING_CODE_NUMERIC ? "0123456789" : "Test");
    if (satisfies(*out, type)) return 0;
    int32_t n = sample_size(type, resolved, 1, context);
    std::string text;
    range_list* alphabet = alphabet_of(type, resolved);
    if (n == 0) {
        text.clear();
    } else if (alphabet == nullptr || (alphabet_holds(alphabet, 'T') && alphabet_holds(alphabet, 'e') &&
                                       alphabet_holds(alphabet, 's') && alphabet_holds(alphabet, 't') &&
                                       alphabet_holds(alphabet, ' '))) {
        text = std::string("Test").substr(0, size_t(n));
        if (n > 4) text.append(size_t(n - 4), ' ');
    } else {
        text = chars_from_alphabet(alphabet, n);
        if (text.empty()) return SAMPLE_FAILED;
    }
    *out = string_of(type, text);
    return satisfies(*out, type) ? 0 : SAMPLE_UNCHECKED;
}

// Whether an INTEGER value lies in the type's effective value ranges (those the check
// computed, in which named numbers are resolved), else whether it meets the constraints.
bool integer_fits(value_node* value, type_node* type) {
    type_info* info = parent_record(type);
    range_cell* cells = info == nullptr ? nullptr : info->root_values != nullptr ? info->root_values : info->full_values;
    if (cells != nullptr && !range_is_marker(cells)) return value_in_cells(value, cells, type);
    return satisfies(value, type);
}

uint32_t integer_value(type_node* type, type_node* resolved, value_node** out) {
    for (named_number_cell* cell = resolved->payload[0].named_numbers; cell != nullptr; cell = cell->next) {
        if (cell->entry == nullptr || cell->entry->payload[0].number == nullptr) continue;
        value_node* candidate = new_value(type, nullptr);
        candidate->payload[0].number = cell->entry->payload[0].number;
        if (integer_fits(candidate, type)) {
            *out = candidate;
            return 0;
        }
    }
    *out = number_value(type, 0);
    if (integer_fits(*out, type)) return 0;
    // A bound of the value constraint: the only one given, else the one nearer zero (the
    // upper one on a tie).
    type_info* info = parent_record(type);
    range_cell* cell = info != nullptr && info->root_values != nullptr && !range_is_marker(info->root_values)
                           ? info->root_values
                           : nullptr;
    if (cell != nullptr) {
        bool has_low = (cell->flags & RANGE_LOWER_MIN) == 0 && cell->lower != nullptr;
        bool has_high = cell->upper != nullptr && (cell->flags & RANGE_UPPER_MAX) == 0;
        if (cell->upper == nullptr) has_high = false;
        int64_t low = has_low ? number_of(cell->lower) : 0;
        int64_t high = has_high ? number_of(cell->upper) : 0;
        int64_t chosen = !has_high ? low : !has_low ? high : (std::llabs(low) < std::llabs(high) ? low : high);
        if ((cell->flags & RANGE_LOWER_OPEN) != 0 && chosen == low && has_low) ++chosen;
        if ((cell->flags & RANGE_UPPER_OPEN) != 0 && chosen == high && has_high) --chosen;
        *out = number_value(type, chosen);
        if (integer_fits(*out, type)) return 0;
    }
    return SAMPLE_UNCHECKED;
}

uint32_t build(build_context& context, type_node* type, value_node** out, int32_t depth);
void gather_single_values(constraint_node* chain, std::vector<value_node*>& out, int32_t depth);
bool assigned_in_module(const module_record* module, const std::string& name);
value_node* oid_of_numbers(type_node* type, const std::vector<const num_value*>& numbers);

// What the inner-subtype constraints of a SEQUENCE, SET or CHOICE say of its components:
// the entries of WITH COMPONENTS (the first member of a union stands for the union) and
// whether one of them was a full specification; for lists the WITH COMPONENT constraints.
struct inner_entries {
    std::vector<named_constraint*> entries;
    std::vector<constraint_node*> element_constraints;
    bool full = false;
    const named_constraint* find(const name_atom* name) const {
        for (const named_constraint* entry : entries)
            if (entry->name == name) return entry;
        return nullptr;
    }
};

void gather_inner(constraint_node* chain, inner_entries& out, int32_t depth) {
    if (depth > 100) return;
    for (constraint_node* e = chain; e != nullptr; e = e->next) {
        switch (e->kind) {
        case CONSTRAINT_WITH_COMPONENTS:
            if (e->operand[1].full_specification != 0) out.full = true;
            for (named_constraint* n = e->operand[0].named; n != nullptr; n = n->next)
                out.entries.push_back(n);
            break;
        case CONSTRAINT_WITH_COMPONENT:
            if (e->operand[0].element != nullptr) out.element_constraints.push_back(e->operand[0].element);
            break;
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_PARENTHESISED:
            gather_inner(e->operand[0].element, out, depth + 1);
            break;
        case CONSTRAINT_UNION: {
            // The first member of the union, alone.
            constraint_node* first = e->operand[0].element;
            if (first != nullptr) {
                constraint_node* saved = first->next;
                first->next = nullptr;
                gather_inner(first, out, depth + 1);
                first->next = saved;
            }
            break;
        }
        case CONSTRAINT_EXTENSIBLE:
            gather_inner(e->operand[0].element, out, depth + 1);
            break;
        case CONSTRAINT_CONTAINED_SUBTYPE:
        case CONSTRAINT_TYPE: {
            // A type in the constraint: what its own constraints say.
            type_info* info = e->operand[0].type != nullptr ? parent_record(e->operand[0].type) : nullptr;
            if (info != nullptr) gather_inner(info->constraints, out, depth + 1);
            break;
        }
        default:
            break;
        }
    }
}

inner_entries inner_constraints_of(type_node* type) {
    inner_entries out;
    type_info* info = parent_record(type);
    if (info != nullptr) gather_inner(info->constraints, out, 0);
    return out;
}

// The type with a further constraint: a constrained node over it.
type_node* constrained_by(type_node* type, constraint_node* constraint) {
    if (constraint == nullptr) return type;
    type_node* node = new_type(FORM_CONSTRAINED);
    node->payload[0].constraint = constraint;
    node->payload[1].type = type;
    node->line = type->line;
    node->module = type->module;
    node->resolved = type->resolved;
    node->target = type->target;
    return node;
}

// Whether the effective constraint of an ENUMERATED type holds the enumeration's number.
bool enumeration_allowed(type_node* type, const num_value* number) {
    type_info* info = parent_record(type);
    range_cell* cells = info == nullptr ? nullptr : info->root_values != nullptr ? info->root_values : info->full_values;
    if (cells == nullptr) return true;
    if (range_is_marker(cells)) return false;
    for (range_cell* cell = cells; cell != nullptr; cell = cell->next) {
        value_node* bound = cell->lower != nullptr ? defining_value(cell->lower) : nullptr;
        if (bound != nullptr && bound->payload[0].number != nullptr && num_equal(bound->payload[0].number, number))
            return true;
    }
    return false;
}

// The components of a SEQUENCE or SET in order, COMPONENTS OF expanded when the check did so.
component_record* components_of(type_node* resolved) {
    return resolved->payload[3].component != nullptr ? resolved->payload[3].component
                                                     : resolved->payload[0].component;
}

// The depth a component's type is built at: one level more when it is being built already.
int32_t depth_for(build_context& context, type_node* type, int32_t depth) {
    type_node* resolved = type != nullptr ? resolve_type(type) : nullptr;
    return resolved != nullptr && context.in_progress.count(resolved) != 0 ? depth + 1 : depth;
}

// The table constraint (kind 13, or the one a component relation holds) on a component's
// type, or none.
constraint_node* table_of(type_node* type) {
    type_info* info = type != nullptr ? parent_record(type) : nullptr;
    for (constraint_node* e = info != nullptr ? info->constraints : nullptr; e != nullptr; e = e->next) {
        if (e->kind == CONSTRAINT_TABLE) return e;
        if (e->kind == CONSTRAINT_COMPONENT_RELATION && e->operand[0].element != nullptr &&
            e->operand[0].element->kind == CONSTRAINT_TABLE)
            return e->operand[0].element;
    }
    return nullptr;
}

// The settings one information object gives the table-constrained components of a
// SEQUENCE or SET: for each such component the field's value, or for a type field the
// type. The first object of the first table's set for which every field is there.
struct object_choice {
    std::vector<std::pair<component_record*, value_node*>> settings;
};

object_choice choose_object(type_node* resolved) {
    object_choice choice;
    std::vector<std::pair<component_record*, constraint_node*>> tables;
    for (component_record* c = components_of(resolved); c != nullptr; c = c->next)
        if (c->kind == COMPONENT_NAMED_TYPE && c->type != nullptr)
            if (constraint_node* table = table_of(c->type)) tables.emplace_back(c, table);
    if (tables.empty()) return choice;
    type_node* set_type = table_type_of(tables[0].second);
    type_node* set = set_type != nullptr ? object_set_node(set_type) : nullptr;
    if (set == nullptr) return choice;
    std::vector<value_node*> objects;
    gather_single_values(set->payload[0].constraint, objects, 0);
    for (value_node* written : objects) {
        bool deferred = false;
        value_node* object = object_behind(written, &deferred);
        if (object == nullptr || deferred) continue;
        object_choice candidate;
        for (const auto& table : tables) {
            const field_name_cell* path = field_path_of_table(table.second);
            value_node* setting = path != nullptr ? object_field_path_lookup(path, object, false) : nullptr;
            if (setting == nullptr) break;
            candidate.settings.emplace_back(table.first, setting);
        }
        if (candidate.settings.size() == tables.size()) return candidate;
    }
    return choice;
}

// The value of a table-constrained component from the object's setting: a value of the
// field's type for a type field (an open type value), else the setting's own value.
uint32_t component_from_object(build_context& context, component_record* component, value_node* setting,
                               value_node** out, int32_t depth) {
    type_node* resolved = resolve_type(component->type);
    if (resolved != nullptr && resolved->form == FORM_OPEN_TYPE) {
        value_node* defined = defining_value(setting);
        type_node* field_type = defined != nullptr ? defined->payload[0].type : nullptr;
        if (field_type == nullptr || resolve_type(field_type) == nullptr) return SAMPLE_FAILED;
        if (resolve_type(field_type)->form == FORM_OPEN_TYPE) return SAMPLE_FAILED;
        int32_t inner = depth_for(context, field_type, depth);
        if (inner > context.settings->max_depth + HARD_DEPTH_EXTRA) return SAMPLE_FAILED;
        value_node* contents = nullptr;
        uint32_t bits = build(context, field_type, &contents, inner);
        if ((bits & SAMPLE_FAILED) != 0) return bits;
        // The open type value names its type: the field's type when a module assignment
        // names it, else the built-in type it is (the compiler names some types of
        // objects itself, and no module defines those names).
        bool named = field_type->form == FORM_REFERENCE && field_type->module != nullptr &&
                     assigned_in_module(field_type->module, type_name_for_messages(field_type));
        contents->type = named ? field_type : resolve_type(field_type);
        value_node* value = new_value(component->type, nullptr);
        value->payload[0].value = contents;
        *out = value;
        return bits;
    }
    value_node* defined = defining_value(setting);
    if (defined == nullptr) return SAMPLE_FAILED;
    if (resolved != nullptr && (resolved->form == FORM_OBJECT_IDENTIFIER || resolved->form == FORM_RELATIVE_OID)) {
        // In number form: the names the object was written with may not be visible.
        std::vector<oid_arc> arcs;
        if (!collect_oid_arcs(defined, arcs) || arcs.empty()) return SAMPLE_FAILED;
        std::vector<const num_value*> numbers;
        for (const oid_arc& arc : arcs) {
            if (!arc.has_number) return SAMPLE_FAILED;
            numbers.push_back(&arc.number);
        }
        *out = oid_of_numbers(component->type, numbers);
        return 0;
    }
    if (defined->name != nullptr && resolved != nullptr && resolved->form != FORM_ENUMERATED) {
        // A named number: its number.
        if (resolved->form != FORM_INTEGER) return SAMPLE_FAILED;
        *out = number_value(component->type, 0);
        (*out)->payload[0].number = defined->payload[0].number;
        return (*out)->payload[0].number != nullptr ? 0 : SAMPLE_FAILED;
    }
    *out = defined;
    return 0;
}

uint32_t structure_value(build_context& context, type_node* type, type_node* resolved, value_node** out,
                         int32_t depth) {
    std::vector<named_value*> built;
    uint32_t result = 0;
    inner_entries inner_set = inner_constraints_of(type);
    object_choice object = choose_object(resolved);
    for (component_record* component = components_of(resolved); component != nullptr;
         component = component->next) {
        if (component->kind != COMPONENT_NAMED_TYPE || component->type == nullptr) continue;
        value_node* setting = nullptr;
        for (const auto& item : object.settings)
            if (item.first == component) setting = item.second;
        if (setting != nullptr) {
            value_node* value = nullptr;
            uint32_t bits = component_from_object(context, component, setting, &value, depth);
            if ((bits & SAMPLE_FAILED) == 0) {
                result |= bits;
                built.push_back(new_named_value(value, type->line, component, nullptr));
                continue;
            }
        }
        const named_constraint* entry = inner_set.find(component->name);
        int32_t presence = entry != nullptr ? entry->presence : PRESENCE_NONE;
        bool optional = (component->flags & COMPONENT_OPTIONAL) != 0;
        if (presence == PRESENCE_ABSENT) continue;
        if (optional && entry == nullptr && inner_set.full) continue;
        int32_t inner = depth_for(context, component->type, depth);
        if (optional && presence != PRESENCE_PRESENT && inner > context.settings->max_depth) continue;
        if (inner > context.settings->max_depth + HARD_DEPTH_EXTRA) return SAMPLE_FAILED;
        type_node* component_type = constrained_by(component->type, entry != nullptr ? entry->constraint : nullptr);
        value_node* value = nullptr;
        uint32_t bits = build(context, component_type, &value, inner);
        if ((bits & SAMPLE_FAILED) != 0) {
            if (optional) continue;
            return SAMPLE_FAILED;
        }
        result |= bits;
        built.push_back(new_named_value(value, type->line, component, nullptr));
    }
    value_node* value = new_value(type, nullptr);
    named_value** tail = &value->payload[0].components;
    for (named_value* item : built) {
        *tail = item;
        tail = &item->next;
    }
    *out = value;
    return satisfies(value, type) ? result : result | SAMPLE_UNCHECKED;
}

uint32_t list_value(build_context& context, type_node* type, type_node* resolved, value_node** out, int32_t depth) {
    type_node* element = resolved->payload[0].type;
    // The count of the sample-code directive: on the list type, on its element, else the
    // global one; 2 without any.
    int32_t wanted = directive_state.sample_code_count > 0 ? directive_state.sample_code_count : 2;
    for (type_node* marked : {element, type}) {
        type_info* info = marked != nullptr ? parent_record(marked) : nullptr;
        if (info != nullptr && (info->sample_code_flags & 2) != 0) wanted = info->sample_code_count;
    }
    int32_t count = sample_size(type, resolved, wanted, context);
    value_node* value = new_value(type, nullptr);
    *out = value;
    uint32_t result = 0;
    int32_t inner = depth_for(context, element, depth);
    if (inner > context.settings->max_depth) {
        range_cell* cells = size_ranges(type);
        return cells != nullptr && !size_allowed(cells, 0) ? SAMPLE_UNCHECKED : 0;
    }
    inner_entries inner_set = inner_constraints_of(type);
    type_node* element_type = element;
    for (constraint_node* constraint : inner_set.element_constraints)
        element_type = constrained_by(element_type, constraint);
    list_cell** tail = &value->payload[0].elements;
    for (int32_t i = 0; i < count; ++i) {
        value_node* item = nullptr;
        uint32_t bits = build(context, element_type, &item, inner);
        if ((bits & SAMPLE_FAILED) != 0) return SAMPLE_FAILED;
        result |= bits;
        *tail = new_list_cell(item, type->line, nullptr);
        tail = &(*tail)->next;
    }
    return satisfies(value, type) ? result : result | SAMPLE_UNCHECKED;
}

uint32_t choice_value(build_context& context, type_node* type, type_node* resolved, value_node** out,
                      int32_t depth) {
    std::vector<component_record*> alternatives;
    inner_entries inner_set = inner_constraints_of(type);
    component_record* present = nullptr;
    for (component_record* a = resolved->payload[0].component; a != nullptr; a = a->next) {
        if (a->kind != COMPONENT_NAMED_TYPE || a->type == nullptr) continue;
        const named_constraint* entry = inner_set.find(a->name);
        if (entry != nullptr && entry->presence == PRESENCE_PRESENT) present = a;
        if (entry != nullptr ? entry->presence == PRESENCE_ABSENT : inner_set.full) continue;
        alternatives.push_back(a);
    }
    if (present != nullptr) alternatives.assign(1, present);
    if (alternatives.empty()) {
        report_error(ERROR_FATAL, 0, type->line, msg::C1283S, 1446);
        return SAMPLE_FAILED;
    }
    std::vector<component_record*> order;
    if (context.variants && context.taken != nullptr)
        for (component_record* a : alternatives)
            if (selected_alternative(a) && context.taken->count(a) == 0) {
                order.push_back(a);
                break;
            }
    // At the depth limit an alternative that does not recurse comes first.
    for (component_record* a : alternatives)
        if (depth_for(context, a->type, depth) <= context.settings->max_depth) order.push_back(a);
    for (component_record* a : alternatives)
        if (depth_for(context, a->type, depth) > context.settings->max_depth) order.push_back(a);
    for (component_record* a : order) {
        int32_t inner = depth_for(context, a->type, depth);
        if (inner > context.settings->max_depth + HARD_DEPTH_EXTRA) continue;
        value_node* chosen = nullptr;
        const named_constraint* entry = inner_set.find(a->name);
        uint32_t bits = build(context, constrained_by(a->type, entry != nullptr ? entry->constraint : nullptr),
                              &chosen, inner);
        if ((bits & SAMPLE_FAILED) != 0) continue;
        value_node* value = new_value(type, nullptr);
        value->payload[0].value = chosen;
        value->payload[1].component = a;
        value->payload[2].number32 = type->line;
        *out = value;
        if (context.variants && context.taken != nullptr && selected_alternative(a)) context.taken->insert(a);
        return satisfies(value, type) ? bits : bits | SAMPLE_UNCHECKED;
    }
    return SAMPLE_FAILED;
}

// The single values of a constraint chain, through unions, intersections, parentheses
// and extension roots.
void gather_single_values(constraint_node* chain, std::vector<value_node*>& out, int32_t depth) {
    if (depth > 100) return;
    for (constraint_node* e = chain; e != nullptr; e = e->next) {
        if (e->kind == CONSTRAINT_SINGLE_VALUE && e->operand[0].value != nullptr) out.push_back(e->operand[0].value);
        if (e->kind == CONSTRAINT_UNION || e->kind == CONSTRAINT_INTERSECTION || e->kind == CONSTRAINT_PARENTHESISED ||
            e->kind == CONSTRAINT_EXTENSIBLE)
            gather_single_values(e->operand[0].element, out, depth + 1);
    }
}

// An OBJECT IDENTIFIER or RELATIVE-OID value of the numbers, in number form.
value_node* oid_of_numbers(type_node* type, const std::vector<const num_value*>& numbers) {
    value_node* last = nullptr;
    for (const num_value* number : numbers) {
        value_node* arc = new_value(type, nullptr);
        arc->payload[2].value = new_value(predefined_integer, nullptr);
        arc->payload[2].value->payload[0].number = num_copy(number);
        arc->payload[4].value = last;
        last = arc;
    }
    return last;
}

// The fixed sample: two arcs {1 0} for OBJECT IDENTIFIER, one {1} for RELATIVE-OID. When
// the constraint leaves it out, the first of the constraint's single values whose arcs
// are all known numbers, written in number form (the names it was written with may not
// be visible where the sample is used).
uint32_t oid_sample(type_node* type, int32_t arcs, value_node** out) {
    std::vector<const num_value*> numbers;
    for (int32_t i = 0; i < arcs; ++i)
        numbers.push_back(num_from_int64(i == 0 ? 1 : 0));
    *out = oid_of_numbers(type, numbers);
    if (satisfies(*out, type)) return 0;
    std::vector<value_node*> singles;
    type_info* info = parent_record(type);
    if (info != nullptr) gather_single_values(info->constraints, singles, 0);
    for (value_node* written : singles) {
        value_node* single = defining_value(written);
        std::vector<oid_arc> found;
        if (single == nullptr || !collect_oid_arcs(single, found) || found.empty()) continue;
        std::vector<const num_value*> known;
        for (const oid_arc& arc : found)
            if (arc.has_number) known.push_back(&arc.number);
        if (known.size() != found.size()) continue;
        // A value of the constraint's own list: it is in the value set.
        *out = oid_of_numbers(type, known);
        return 0;
    }
    return SAMPLE_UNCHECKED;
}

// The type of the contents constraint (CONTAINING) of the type, or none.
type_node* contained_type_of(type_node* type) {
    type_info* info = parent_record(type);
    for (constraint_node* e = info != nullptr ? info->constraints : nullptr; e != nullptr; e = e->next)
        if (e->kind == CONSTRAINT_CONTENTS && e->operand[0].type != nullptr) return e->operand[0].type;
    return nullptr;
}

// BIT STRING and OCTET STRING: a value of the contained type; for BIT STRING with named
// bits up to two of them below the size's upper bound; else n zero bits or octets.
uint32_t bit_octet_sample(build_context& context, type_node* type, type_node* resolved, value_node** out,
                          int32_t depth) {
    bool octets = resolved->form == FORM_OCTET_STRING;
    value_node* value = new_value(type, nullptr);
    *out = value;
    if (type_node* contained = contained_type_of(type)) {
        value_node* inner = nullptr;
        uint32_t bits = build(context, contained, &inner, depth_for(context, contained, depth));
        if ((bits & SAMPLE_FAILED) != 0) return SAMPLE_FAILED;
        value->payload[2].value = inner;
        value->payload[3].type = contained;
        return bits;
    }
    if (!octets && resolved->payload[0].named_numbers != nullptr) {
        range_cell* cells = size_ranges(type);
        int64_t upper = INT64_MAX;
        for (range_cell* cell = cells; cell != nullptr; cell = cell->next)
            if (cell->upper != nullptr && (cell->flags & RANGE_UPPER_MAX) == 0)
                upper = std::min(upper, number_of(cell->upper));
            else if (cell->upper == nullptr)
                upper = std::min(upper, number_of(cell->lower));
        list_cell** tail = &value->payload[1].elements;
        int32_t taken = 0;
        for (named_number_cell* bit = resolved->payload[0].named_numbers; bit != nullptr && taken < 2;
             bit = bit->next) {
            if (bit->entry == nullptr || bit->entry->payload[0].number == nullptr) continue;
            int64_t number = std::strtoll(num_to_text(bit->entry->payload[0].number), nullptr, 10);
            if (number >= upper) continue;
            *tail = new_list_cell(bit->entry, type->line, nullptr);
            tail = &(*tail)->next;
            ++taken;
        }
        if (taken > 0) {
            value->payload[0].number32 = BIT_STRING_NAMED_BITS;
            if (satisfies(value, type)) return 0;
            value->payload[1].elements = nullptr;
        }
    }
    int32_t n = sample_size(type, resolved, 1, context);
    std::string text;
    if (octets) {
        text.assign(size_t(n) * 2, '0');
        value->payload[0].text = new_string_piece(text.data(), text.size());
    } else {
        text.assign(size_t(n), '0');
        value->payload[0].number32 = BIT_STRING_BSTRING;
        value->payload[1].text = new_string_piece(text.data(), text.size());
    }
    return satisfies(value, type) ? 0 : SAMPLE_UNCHECKED;
}

// REAL: a bound of the value constraint's ranges, lower then upper, else 0.
uint32_t real_value_sample(type_node* type, value_node** out) {
    value_node* value = new_value(type, nullptr);
    *out = value;
    type_info* info = parent_record(type);
    range_cell* cells = info != nullptr && info->root_values != nullptr && !range_is_marker(info->root_values)
                            ? info->root_values
                            : nullptr;
    for (range_cell* cell = cells; cell != nullptr; cell = cell->next)
        for (value_node* bound : {cell->lower, cell->upper}) {
            value_node* defined = bound != nullptr ? defining_value(bound) : nullptr;
            if (defined == nullptr || defined->payload[0].real == nullptr) continue;
            value->payload[0].real = defined->payload[0].real;
            if (satisfies(value, type)) return 0;
        }
    value->payload[0].real = real_from_text("0", 1);
    return satisfies(value, type) ? 0 : SAMPLE_UNCHECKED;
}

// An open type or ANY: a value of INTEGER.
uint32_t open_type_sample(type_node* type, value_node** out) {
    value_node* value = new_value(type, nullptr);
    value->payload[0].value = number_value(predefined_integer, 0);
    *out = value;
    return 0;
}

uint32_t build_resolved(build_context& context, type_node* type, type_node* resolved, value_node** out,
                        int32_t depth) {
    switch (resolved->form) {
    case FORM_BOOLEAN: {
        value_node* value = new_value(type, nullptr);
        value->payload[0].boolean = 1;
        if (!satisfies(value, type)) value->payload[0].boolean = 0;
        *out = value;
        return satisfies(value, type) ? 0 : SAMPLE_UNCHECKED;
    }
    case FORM_INTEGER:
        return integer_value(type, resolved, out);
    case FORM_ENUMERATED: {
        named_number_cell* first = nullptr;
        for (named_number_cell* cell = resolved->payload[0].named_numbers; cell != nullptr; cell = cell->next) {
            if (cell->entry == nullptr || cell->entry->payload[0].number == nullptr) continue;
            if (first == nullptr) first = cell;
            if (enumeration_allowed(type, cell->entry->payload[0].number)) {
                *out = cell->entry;
                return 0;
            }
        }
        if (first == nullptr) return SAMPLE_FAILED;
        *out = first->entry;
        return SAMPLE_UNCHECKED;
    }
    case FORM_REAL:
        return real_value_sample(type, out);
    case FORM_NULL:
        *out = new_value(type, nullptr);
        return 0;
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
        return bit_octet_sample(context, type, resolved, out, depth);
    case FORM_OBJECT_IDENTIFIER:
        return oid_sample(type, 2, out);
    case FORM_RELATIVE_OID:
        return oid_sample(type, 1, out);
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        return character_string(type, resolved, out, context);
    case FORM_SEQUENCE:
    case FORM_SET:
        return structure_value(context, type, resolved, out, depth);
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return list_value(context, type, resolved, out, depth);
    case FORM_CHOICE:
        return choice_value(context, type, resolved, out, depth);
    case FORM_OPEN_TYPE:
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
        return open_type_sample(type, out);
    default:
        // ANY, EXTERNAL and the class forms get no sample here.
        return SAMPLE_FAILED;
    }
}

uint32_t build(build_context& context, type_node* type, value_node** out, int32_t depth) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr || context.nesting >= NESTING_LIMIT) return SAMPLE_FAILED;
    bool entered = context.in_progress.insert(resolved).second;
    ++context.nesting;
    uint32_t bits = build_resolved(context, type, resolved, out, depth);
    --context.nesting;
    if (entered) context.in_progress.erase(resolved);
    return bits;
}

// How many samples of their own the type's CHOICE alternatives ask for.
int32_t sample_value_variants(type_node* type, std::set<type_node*>& visiting, int32_t depth) {
    type_node* resolved = type != nullptr ? resolve_type(type) : nullptr;
    if (resolved == nullptr || depth > 1000 || !visiting.insert(resolved).second) return 0;
    int32_t count = 0;
    switch (resolved->form) {
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        count = sample_value_variants(resolved->payload[0].type, visiting, depth + 1);
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
        for (component_record* c = resolved->form == FORM_CHOICE ? resolved->payload[0].component
                                                                 : components_of(resolved);
             c != nullptr; c = c->next) {
            if (c->kind != COMPONENT_NAMED_TYPE || c->type == nullptr) continue;
            if (resolved->form == FORM_CHOICE && selected_alternative(c)) ++count;
            count += sample_value_variants(c->type, visiting, depth + 1);
        }
        break;
    default:
        break;
    }
    visiting.erase(resolved);
    return count;
}

// The name of the PDU's type as its assignment gives it.
std::string pdu_name(const gen_type* pdu) {
    if (pdu->info != nullptr && pdu->info->assigned_name != nullptr) return pdu->info->assigned_name;
    return type_name_for_messages(pdu->node);
}

void write_module(const std::vector<sample_entry>& entries) {
    // Nothing when the listing goes to the standard output.
    if (listing_file_name == nullptr || std::strcmp(listing_file_name, STDOUT_NAME) == 0) return;
    std::string base = listing_file_name;
    size_t slash = base.find_last_of('/');
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
    FILE* file = open_output_file((base + "-samplevalues.lst").c_str());
    if (file == nullptr) return;
    std::fputs("VYR-SAMPLE-VALUES-MODULE \nDEFINITIONS ::=\nBEGIN", file);
    // The types, grouped by the modules that define them.
    std::vector<const module_record*> modules;
    for (const sample_entry& entry : entries)
        if (entry.module != nullptr && std::find(modules.begin(), modules.end(), entry.module) == modules.end())
            modules.push_back(entry.module);
    if (!modules.empty()) {
        std::fputs("\nIMPORTS", file);
        for (const module_record* module : modules) {
            std::set<std::string> names;
            for (const sample_entry& entry : entries)
                if (entry.module == module) names.insert(entry.type_name);
            bool first = true;
            for (const std::string& name : names) {
                std::fprintf(file, "%s %s", first ? "" : ",", name.c_str());
                first = false;
            }
            std::fprintf(file, " FROM %s", atom_text(module->name));
        }
        std::fputs(";", file);
    }
    std::fputs("\n-- This module contains auto-generated values created\n", file);
    std::fputs("-- by the ASN.1 compiler with the -sampleCode option.\n", file);
    for (const sample_entry& entry : entries)
        std::fprintf(file, "\n%s %s ::= %s\n", entry.name.c_str(), entry.type_name.c_str(), entry.text.c_str());
    std::fputs("\nEND\n\n", file);
    close_file(file);
}

// What a sample-code directive says: none, on (with the mode of a module or global one),
// off.
enum class directive_says { none, on, off };

// The directive of the type itself.
directive_says type_directive(type_node* type) {
    type_info* info = type != nullptr ? (type->info != nullptr ? type->info : parent_record(type)) : nullptr;
    if (info == nullptr || (info->explicit_directives[2] & DIR3_SAMPLE_CODE) == 0) return directive_says::none;
    return (info->directives[2] & DIR3_SAMPLE_CODE) != 0 ? directive_says::on : directive_says::off;
}

// The directive of the module (a module's words start from the global ones: only what
// the module itself set counts). The mode goes to *mode.
directive_says module_directive(const module_record* module, int32_t* mode) {
    module_attributes* attributes = module != nullptr ? module->attributes : nullptr;
    if (attributes == nullptr) return directive_says::none;
    *mode = attributes->sample_code_mode;
    if (attributes->sample_code_mode != 0) return directive_says::on;
    bool given = (module_given(attributes, WORD_C) & DIR3_SAMPLE_CODE) != 0 &&
                 (global_given(WORD_C) & DIR3_SAMPLE_CODE) == 0;
    if (!given) return directive_says::none;
    return (module_word(attributes, WORD_C) & DIR3_SAMPLE_CODE) != 0 ? directive_says::on : directive_says::off;
}

directive_says global_directive() {
    if ((global_given(WORD_C) & DIR3_SAMPLE_CODE) == 0) return directive_says::none;
    return (global_word(WORD_C) & DIR3_SAMPLE_CODE) != 0 ? directive_says::on : directive_says::off;
}

// Whether the module defines the type name by an assignment of its own (the compiler names
// some inner types, the contained types of CONTAINING for one, that no module defines).
bool assigned_in_module(const module_record* module, const std::string& name) {
    for (const module_assignment* a = module != nullptr ? module->assignments : nullptr; a != nullptr; a = a->next)
        if (a->binding != nullptr && a->binding->kind == BIND_TYPEREFERENCE && name == atom_text(a->name))
            return true;
    return false;
}

// Whether a PDU gets samples: under -sampleCode every true PDU does; without it the
// directives decide, the type's first, then the module's, then the global one. A PDU only
// through information objects needs its type's directive in every case.
bool pdu_wants_samples(const gen_type* pdu, bool option) {
    directive_says own = type_directive(pdu->node);
    if ((pdu->flags & GEN_TYPE_PDU_OWN_RIGHT) == 0) return own == directive_says::on;
    if (option) return true;
    if (own != directive_says::none) return own == directive_says::on;
    int32_t mode = 0;
    directive_says module = module_directive(pdu->module, &mode);
    if (module != directive_says::none) return module == directive_says::on && mode != SAMPLE_CODE_VALUES;
    directive_says global = global_directive();
    if (global != directive_says::none)
        return global == directive_says::on && directive_state.sample_code_mode != SAMPLE_CODE_VALUES;
    return false;
}

// Whether a value of a PDU type joins the samples: every one under -sampleCode; without
// it the value's own directive, then the module's, then the global one.
bool value_wants_samples(const value_node* named, const module_record* module, bool option) {
    if (option) return true;
    if ((named->flags2 & VALUE_DIRECTIVE_SAMPLE_CODE) != 0) return true;
    if ((named->flags2 & VALUE_DIRECTIVE_NO_SAMPLE_CODE) != 0) return false;
    int32_t mode = 0;
    directive_says said = module_directive(module, &mode);
    if (said != directive_says::none) return said == directive_says::on && mode != SAMPLE_CODE_PDUS;
    said = global_directive();
    if (said != directive_says::none)
        return said == directive_says::on && directive_state.sample_code_mode != SAMPLE_CODE_PDUS;
    return false;
}

// The generated type of a type node, through its attribute records.
const gen_type* generated_of(type_node* type) {
    if (type == nullptr) return nullptr;
    if (type->generated != nullptr) return type->generated;
    type_info* info = parent_record(type);
    return info != nullptr ? info->generated : nullptr;
}

// The PDU that a value's type names: the generated type of the reference itself, or, for a
// reference through an import (a value in another module than its type, such as the values
// of a sample-code instruction module), of the type the imported name stands for. None when
// neither is a PDU; a type assignment of its own between them (T2 ::= Pair) is not crossed.
const gen_type* pdu_of_value_type(type_node* type) {
    for (int32_t step = 0; type != nullptr && step < 256; ++step) {
        const gen_type* generated = generated_of(type);
        if (generated != nullptr && (generated->flags & GEN_TYPE_PDU) != 0) return generated;
        if (type->form != FORM_REFERENCE || (step > 0 && (type->flags & TYPE_FLAG_IMPORTED) == 0)) return nullptr;
        type = type->payload[1].type;
    }
    return nullptr;
}

// The value assignments of the input modules whose type is a PDU, after the PDU samples.
void add_value_samples(bool option) {
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next) {
        module_record* module = cell->module;
        if (module == nullptr) continue;
        for (module_assignment* a = module->assignments; a != nullptr; a = a->next) {
            name_binding* binding = a->binding;
            if (binding == nullptr || binding->kind != BIND_VALUEREFERENCE) continue;
            auto* named = static_cast<value_node*>(binding->definition);
            if (named == nullptr || named->type == nullptr || (named->flags & VALUE_FLAG_IMPORTED) != 0) continue;
            value_node* value = named->payload[0].value != nullptr ? named->payload[0].value : named;
            if (value == named && named->name != nullptr) continue; // no value of its own
            const gen_type* generated = pdu_of_value_type(named->type);
            if (generated == nullptr) continue;
            if (named->type->form != FORM_REFERENCE) continue; // the sample module names its type
            if (!value_wants_samples(named, module, option)) continue;
            if (!assigned_in_module(generated->module, type_name_for_messages(named->type))) continue;
            // A value of a PDU imported from another module is built as a value of the PDU's
            // own type, so that its sample program is the PDU's.
            type_node* type = generated->node != nullptr && generated_of(named->type) != generated ? generated->node
                                                                                                   : named->type;
            sample_entry entry{atom_text(a->name), type_name_for_messages(named->type), generated->module,
                               type, value, sample_value_text(value, type)};
            samples.push_back(entry);
        }
    }
}

// The generated value of a value assignment of the model with the name and type, or none.
const gen_value* model_value_named(const codegen_model* model, const std::string& name, const type_node* type) {
    for (int32_t i = 0; model->values != nullptr && i < model->values->count; ++i) {
        const gen_value& candidate = model->values->values[i];
        if (candidate.name != nullptr && candidate.type != nullptr && candidate.type->node == type &&
            name == candidate.name)
            return &candidate;
    }
    return nullptr;
}

// Makes the samples the model's sample-code list: each value in the shape of its type's
// generated representation (a value assignment as the codegen phase built it, with its
// references resolved; an invented sample built here), named by its value assignment and
// flagged as a sample. The types were generated before the samples were made, so no type
// is marked again.
void model_sample_list(codegen_model* model, const std::vector<sample_entry>& entries) {
    model->samples = gen_value_array_new(int32_t(entries.size()));
    if (model->samples == nullptr) return;
    for (size_t i = 0; i < entries.size(); ++i) {
        gen_value* out = &model->samples->values[i];
        if (const gen_value* built = model_value_named(model, entries[i].name, entries[i].type))
            *out = *built;
        else
            build_gen_value(entries[i].value, entries[i].type, out, entries[i].name.c_str(), GEN_VALUE_NO_VARIABLE);
        out->name = intern_name(entries[i].name.c_str())->text;
        out->flags |= SAMPLE_LIST_FLAG;
    }
}

} // namespace

uint32_t sample_variant_value(type_node* type, value_node** value, const sample_settings& settings,
                              const char* name, std::set<component_record*>* taken);

uint32_t sample_pdu_value(type_node* type, value_node** value, const sample_settings& settings,
                          const char* name) {
    return sample_variant_value(type, value, settings, name, nullptr);
}

uint32_t sample_variant_value(type_node* type, value_node** value, const sample_settings& settings,
                              const char* name, std::set<component_record*>* taken) {
    build_context context{&settings, {}, name != nullptr ? name : "", type};
    context.variants = taken != nullptr;
    context.taken = taken;
    *value = nullptr;
    return build(context, type, value, 0);
}

std::string sample_value_text(value_node* value, type_node* type) {
    FILE* stream = std::tmpfile();
    if (stream == nullptr) return std::string();
    FILE* saved = listing.stream;
    listing_reset();
    listing.stream = stream;
    print_value(value, type);
    listing_flush();
    listing.stream = saved;
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, n);
    std::fclose(stream);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

void register_sample_values(codegen_model* model, const sample_settings& settings) {
    samples.clear();
    if (model == nullptr) return;
    // -sampleCode, or without the option given either way the sample-code directives.
    bool option = flag_on(flag::sampleCode);
    if (!option && flag_explicit(flag::sampleCode)) return;
    int32_t mode = option ? java_options.sample_code_mode : SAMPLE_CODE_DEFAULT;
    if (mode != SAMPLE_CODE_VALUES && model->pdus != nullptr) {
        for (int32_t i = 0; i < model->pdus->count; ++i) {
            auto* pdu = static_cast<gen_type*>(model->pdus->slots[i]);
            if (pdu == nullptr || pdu->node == nullptr || !pdu_wants_samples(pdu, option)) continue;
            std::string name = pdu_name(pdu);
            if (!assigned_in_module(pdu->module, name)) continue;
            std::set<type_node*> visiting;
            int32_t variants = sample_value_variants(pdu->node, visiting, 0);
            std::set<component_record*> taken;
            uint32_t all_bits = 0;
            for (int32_t n = 1; n == 1 || n <= variants; ++n) {
                value_node* value = nullptr;
                uint32_t bits = sample_variant_value(pdu->node, &value, settings, name.c_str(),
                                                     variants > 0 ? &taken : nullptr);
                if ((bits & SAMPLE_FAILED) != 0 || value == nullptr) break;
                all_bits |= bits;
                std::string value_name = variants > 1 ? "samplevalue" + std::to_string(n) + "-" + name
                                                      : "samplevalue-" + name;
                sample_entry entry{value_name, name, pdu->module, pdu->node, value,
                                   sample_value_text(value, pdu->node)};
                intern_name(entry.name.c_str());
                samples.push_back(entry);
            }
            if ((all_bits & SAMPLE_UNCHECKED) != 0) report_warning(0, pdu->line, msg::C1284W, name.c_str());
        }
    }
    if (mode != SAMPLE_CODE_PDUS) add_value_samples(option);
    if (samples.empty()) {
        if (option && mode != SAMPLE_CODE_VALUES) report_warning(0, 0, "%s", msg::C1286W);
        return;
    }
    if (flag_on(flag::zdebug) && flag_on(flag::listingfile)) write_module(samples);
    model_sample_list(model, samples);
}

const std::vector<sample_entry>& sample_values() {
    return samples;
}

void sample_values_reset() {
    samples.clear();
}

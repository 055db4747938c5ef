// The value builder of the codegen phase: turns value nodes into `gen_value` records
// shaped by their type's C representation, sizes INTEGER types for their values, cuts
// list values to their size bounds, numbers CHOICE alternatives, checks open-type,
// enumerated, ANY and CONTAINING values; and the queue of values that earlier passes
// met before the model existed.
#include "compiler/codegen/generated_values.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/model_rules.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/string_values.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/codegen/c_sizes.h"
#include "compiler/codegen/generated_kinds.h"
#include "compiler/codegen/generation_marking.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/codegen/tag_distinctness.h"
#include "compiler/parse/oid_values.h"

namespace {

// One queued value.
struct deferred_entry {
    value_node* value;
    gen_value** slot;
    type_node* type;
    std::string name;
    uint8_t flag;
};

std::vector<deferred_entry> queue;
int32_t flagged_count = 0;
int32_t unflagged_count = 0;

// The first generated value built for each value node.
std::unordered_map<const value_node*, gen_value*> shared_values;
// CHOICE types whose alternatives were numbered canonically, most recent last.
std::vector<gen_type*> choices;

// Bit of type_info::attributes: the effective constraint is extensible.
constexpr uint32_t ATTR_EXTENSIBLE_CONSTRAINT = 0x400;

// Deep values are built recursively; nesting beyond this is reported once and cut.
constexpr int MAX_VALUE_DEPTH = 2000;

// The builder's state while one value is built.
struct build_state {
    int depth = 0;
    std::string current_name;     // the name of the outermost named value, for messages
    std::string enclosing_name;   // the name of the value that encloses a nested one
    int32_t line = 0;             // the line of the value being built
};
build_state state;

// The mode nested values are built with: that of their outermost value.
int mode_of_nested_value = GEN_VALUE_ASSIGNMENT;
int mode_of_nested() {
    return mode_of_nested_value;
}

// Set when a value raised the C size of an INTEGER type.
bool integer_resized = false;

// The SET OF kinds.
bool kind_is_set_of(int32_t kind) {
    return (kind >= GK_SET_OF_ARRAY && kind <= GK_SET_OF_UNBOUNDED) || kind == GK_SET_OF_DLINKED ||
           kind == GK_SET_OF_DLINKED_PLUS;
}

const char* text_of(const name_atom* atom) {
    return atom != nullptr ? atom->text : nullptr;
}

// The form that the type finally has, or -1 when it does not resolve.
int32_t underlying_form(type_node* type) {
    if (type == nullptr) return -1;
    type_node* resolved = resolve_type(type);
    return resolved != nullptr ? resolved->form : -1;
}

// The generated record of a type node: the one its attribute record holds, else built.
gen_type* record_of(type_node* type, const char* name) {
    if (type == nullptr || type->info == nullptr) return nullptr;
    if (type->info->generated != nullptr) return type->info->generated;
    return gen_type_for(type, name, true);
}

// The type that a type-field setting names: an imported name's reference has no record
// of its own, the type assignment it stands for has.
type_node* setting_type(type_node* type) {
    for (int guard = 0; type != nullptr && type->info == nullptr && type->form == FORM_REFERENCE && guard < 256;
         ++guard)
        type = type->payload[1].type;
    return type;
}

// The name of a type for messages: its assigned name, else none.
const char* type_name_of(const gen_type* type) {
    if (type == nullptr || type->info == nullptr) return nullptr;
    const char* name = type->info->assigned_name;
    return name != nullptr && *name != '\0' ? name : nullptr;
}

bool output_generated() {
    return flag_on(flag::controlfile) || flag_on(flag::codefile);
}

gen_value* new_gen_values(int32_t n) {
    return static_cast<gen_value*>(getmem(static_cast<uint32_t>(n) * static_cast<uint32_t>(sizeof(gen_value))));
}

// The upper bound of a range list when it is closed above (not MAX), else -1.
int64_t closed_upper_bound(range_cell* list) {
    if (list == nullptr || range_is_marker(list)) return -1;
    range_cell* last = list;
    std::vector<const range_cell*> seen;
    for (range_cell* c = list; c != nullptr; c = c->next) {
        for (const range_cell* s : seen)
            if (s == c) return -1;
        seen.push_back(c);
        last = c;
    }
    if ((last->flags & RANGE_UPPER_MAX) != 0) return -1;
    value_node* upper = last->upper != nullptr ? last->upper : last->lower;
    if (upper == nullptr || upper->payload[0].number == nullptr) return -1;
    num_value* n = upper->payload[0].number;
    if (n->sign != 0) return -1;
    int64_t v = static_cast<int64_t>(static_cast<uint64_t>(n->limbs[0]) | (static_cast<uint64_t>(n->limbs[1]) << 16) |
                                     (static_cast<uint64_t>(n->limbs[2]) << 32));
    if ((last->flags & RANGE_UPPER_OPEN) != 0) --v;
    return v;
}

void build(value_node* value, type_node* type, gen_value* out, const char* name, int mode);

// A SET, SEQUENCE or class value: one field value per field, in field order.
void build_structure(value_node* value, gen_type* record, gen_value* out) {
    structure_info* s = static_cast<structure_info*>(record->detail);
    if (s == nullptr || s->fields == nullptr || s->field_count <= 0) return;
    gen_value** fields =
        static_cast<gen_value**>(getmem(static_cast<uint32_t>(s->field_count) * static_cast<uint32_t>(sizeof(void*))));
    out->datum = fields;
    out->data = s->fields;
    std::vector<const named_value*> seen;
    for (named_value* item = value->payload[0].components; item != nullptr; item = item->next) {
        for (const named_value* p : seen)
            if (p == item) return;
        seen.push_back(item);
        const char* item_name = item->value != nullptr ? text_of(item->value->name) : nullptr;
        if (item->component != nullptr && item->component->name != nullptr) item_name = item->component->name->text;
        // The field settings of an information object name class fields ("&code"); the
        // class's generated fields carry the names without the ampersand.
        if (item_name != nullptr && item_name[0] == '&' && record->kind == GK_CLASS) ++item_name;
        int32_t index = -1;
        for (int32_t i = 0; i < s->field_count; ++i) {
            const gen_field& f = s->fields[i];
            if (f.name != nullptr && item_name != nullptr && std::string(f.name) == item_name) {
                index = i;
                break;
            }
        }
        if (index < 0 || item->value == nullptr) continue;
        // A value-set or object-set field holds its setting as a set (a type given as a
        // value), not as a value of the field's type: there is no field value to build.
        if (item->component != nullptr &&
            (item->component->kind == FIELD_FIXED_TYPE_VALUE_SET || item->component->kind == FIELD_VARIABLE_TYPE_VALUE_SET))
            continue;
        gen_value* field_value = new_gen_values(1);
        type_node* field_type =
            item->component != nullptr && item->component->type != nullptr ? item->component->type : item->value->type;
        build(item->value, field_type, field_value, s->fields[index].name, mode_of_nested());
        field_value->component_name = s->fields[index].name;
        fields[index] = field_value;
    }
}

// The largest size that the root or the extension additions of an extensible size
// constraint admit, or -1 when either is open above (or there is no root).
int64_t extensible_upper_bound(const type_info* info) {
    int64_t upper = closed_upper_bound(info->root_sizes);
    if (upper < 0 || info->full_sizes == nullptr) return upper;
    int64_t full = closed_upper_bound(info->full_sizes);
    return full < 0 ? -1 : std::max(upper, full);
}

// A SET OF or SEQUENCE OF value: the elements, cut to the size bound.
void build_list(value_node* value, gen_type* record, gen_value* out) {
    std::vector<value_node*> elements;
    std::vector<const list_cell*> seen;
    for (list_cell* c = value->payload[0].elements; c != nullptr; c = c->next) {
        bool again = false;
        for (const list_cell* p : seen)
            if (p == c) again = true;
        if (again) break;
        seen.push_back(c);
        elements.push_back(static_cast<value_node*>(c->item));
    }
    int64_t bound = record->bound;
    bool own_bound = bound >= 0;
    if (compat_flag_on(compat::v10_0valueTruncation)) {
        if (bound == 0 && record->kind != GK_SET_OF_ARRAY && record->kind != GK_SEQUENCE_OF_ARRAY) bound = -1;
    } else {
        bool extensible = (record->flags & GEN_TYPE_EXTENSIBLE) != 0 ||
                          (record->info != nullptr && (record->info->attributes & ATTR_EXTENSIBLE_CONSTRAINT) != 0);
        if (extensible && model_rules.java_rules && record->info != nullptr) {
            // A Java list holds any number of elements: the record's bound, the root's upper
            // bound, does not limit the type's values, whose sizes include those of the
            // extension additions. The cut is at the largest size of root and additions
            // together, none when either is open above.
            bound = extensible_upper_bound(record->info);
        } else if (extensible && !bad_values_allowed() && record->info != nullptr) {
            int64_t upper = closed_upper_bound(record->info->root_sizes);
            if (upper >= 0) bound = upper;
        }
    }
    if (bound >= 0 && static_cast<int64_t>(elements.size()) > bound) {
        const char* type_name = type_name_of(record);
        std::string of = std::string("of the ") +
                         (type_name != nullptr ? type_name : (kind_is_set_of(record->kind) ? "SET OF" : "SEQUENCE OF")) +
                         " type ";
        std::string nested = state.depth > 1 && !state.enclosing_name.empty()
                                 ? "nested in '" + state.enclosing_name + "' "
                                 : std::string();
        report_warning(0, value->line, msg::C1307W, of.c_str(), nested.c_str(), static_cast<unsigned>(bound),
                       own_bound ? "" : " Consider using the -allow BadValues option to override such truncation.");
        elements.resize(static_cast<size_t>(bound));
    }
    out->datum = reinterpret_cast<void*>(static_cast<intptr_t>(elements.size()));
    if (elements.empty()) return;
    gen_value* items = new_gen_values(static_cast<int32_t>(elements.size()));
    gen_type* element = static_cast<gen_type*>(record->detail);
    type_node* resolved = resolve_type(record->node != nullptr ? record->node : value->type);
    type_node* element_type = resolved != nullptr ? resolved->payload[0].type : nullptr;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (elements[i] == nullptr) continue;
        build(elements[i], element_type != nullptr ? element_type : elements[i]->type, &items[i], "", mode_of_nested());
        if (items[i].type == nullptr) items[i].type = element;
    }
    out->data = items;
}

// A CHOICE value: the chosen alternative's value, field and number.
void build_choice(value_node* value, gen_type* record, gen_value* out) {
    if (tag_set_of(record) == nullptr) compute_tag_set(record);
    structure_info* s = static_cast<structure_info*>(record->detail);
    component_record* alternative = value->payload[1].component;
    value_node* chosen = value->payload[0].value;
    if (s == nullptr || s->fields == nullptr || chosen == nullptr) return;
    const char* wanted = alternative != nullptr ? text_of(alternative->name) : text_of(chosen->name);
    int32_t index = -1;
    for (int32_t i = 0; i < s->field_count; ++i)
        if (s->fields[i].name != nullptr && wanted != nullptr && std::string(s->fields[i].name) == wanted) index = i;
    if (index < 0) return;
    int32_t number = index;
    if (flag_on(flag::per) || flag_on(flag::uper) || flag_on(flag::cxer)) {
        // The canonical position: the place of the alternative in the tag order.
        tag_set* tags = tag_set_of(record);
        uint32_t n = tag_set_count(tags);
        int32_t canonical = 0;
        for (uint32_t k = 0; k < n; ++k) {
            if (tags->entries[k].tag == 0) continue;
            if (tag_entry_position(tags->entries[k]) == static_cast<uint32_t>(index + 1)) {
                number = canonical;
                break;
            }
            ++canonical;
        }
        // Each CHOICE type is listed once, where its first value was met.
        if (std::find(choices.begin(), choices.end(), record) == choices.end()) choices.push_back(record);
    }
    gen_value* inner = new_gen_values(1);
    type_node* alternative_type = alternative != nullptr && alternative->type != nullptr ? alternative->type : chosen->type;
    build(chosen, alternative_type, inner, s->fields[index].name, mode_of_nested());
    inner->component_name = s->fields[index].name;
    out->datum = inner;
    out->data = &s->fields[index];
    out->data2 = alternative;
    out->extra = number;
}

// The entry of the named-item table that a value names: by its identifier when it has
// one that is an item's name, else by its number; none when neither matches.
named_item* enumerated_entry(named_item_table* table, const value_node* v) {
    if (table == nullptr || table->marker != -1 || v == nullptr) return nullptr;
    const char* identifier = text_of(v->name);
    if (identifier != nullptr)
        for (uint16_t i = 0; i < table->count; ++i)
            if (table->items[i].name != nullptr && std::string(table->items[i].name) == identifier)
                return &table->items[i];
    // An identifier's value node holds no number; a number is compared by value.
    if ((v->flags & VALUE_FLAG_IDENTIFIER) != 0) return nullptr;
    const num_value* number = v->payload[0].number;
    if (number == nullptr) return nullptr;
    for (uint16_t i = 0; i < table->count; ++i)
        if (num_equal(&table->items[i].value, number)) return &table->items[i];
    return nullptr;
}

// An ENUMERATED value: the named-item entry that the value (or the value it refers to)
// names.
void build_enumerated(value_node* value, gen_type* record, gen_value* out) {
    named_item_table* table = static_cast<named_item_table*>(record->detail);
    // Value names lead to the values they stand for, until one names an enumeration.
    named_item* entry = nullptr;
    value_node* v = value;
    for (int guard = 0; v != nullptr && guard < 256; ++guard) {
        entry = enumerated_entry(table, v);
        if (entry != nullptr || v->name == nullptr || (v->flags & VALUE_FLAG_IDENTIFIER) != 0) break;
        v = v->payload[0].value;
    }
    if (entry != nullptr) {
        out->datum = entry;
        return;
    }
    report_error(ERROR_PLAIN, 0, value->line, msg::C0383E);
}

// An open-type value: the contained value built with its actual type.
void build_open_type(value_node* value, gen_value* out) {
    // A value whose own type is the actual type is the contents itself; one that still
    // has the open type (or ANY) holds the contents in its first payload word.
    value_node* inner = value;
    int32_t own_form = value->type != nullptr ? underlying_form(value->type) : FORM_OPEN_TYPE;
    if (own_form == FORM_OPEN_TYPE || own_form == FORM_ANY || own_form == FORM_ANY_DEFINED_BY)
        inner = value->payload[0].value;
    if (inner == nullptr) return;
    type_node* inner_type = inner->type;
    if (inner_type == nullptr || resolve_type(inner_type) == nullptr) {
        report_error(ERROR_PLAIN, 0, value->line, msg::C0756E, state.current_name.c_str());
        return;
    }
    gen_value* contained = new_gen_values(1);
    build(inner, inner_type, contained, "", mode_of_nested());
    out->data = inner_type->info;
    out->data2 = contained;
    bool defined = inner_type->form == FORM_REFERENCE || inner_type->form == FORM_PARAMETERIZED;
    if (!defined) {
        report_warning(0, value->line, msg::C0456W);
        out->datum = nullptr;
        return;
    }
    int32_t mark = type_pdu_mark(inner_type);
    if (mark == 0) {
        if (!flag_on(flag::nopdusforopentypes)) report_warning(0, value->line, msg::C0351W);
        out->datum = nullptr;
        return;
    }
    out->datum = reinterpret_cast<void*>(static_cast<intptr_t>(mark));
}

// The arcs of an OBJECT IDENTIFIER or RELATIVE-OID value, defined values and included
// RELATIVE-OID values expanded in place; false for a chain that is too long or nests too
// deep (a value that comes back to itself).
constexpr size_t MAX_ARCS = 65536;
bool collect_arcs(value_node* value, std::vector<uint64_t>& arcs, int depth) {
    if (value == nullptr) return true;
    if (depth > 256) return false;
    if (value->name != nullptr) {
        value_node* defining = value_strip_refs(value);
        return defining != nullptr && defining != value && collect_arcs(defining, arcs, depth + 1);
    }
    std::vector<value_node*> components;
    value_node* leading = nullptr;
    for (value_node* v = value; v != nullptr; v = v->payload[OID_PAYLOAD_PREVIOUS].value) {
        if (v->name != nullptr) {
            leading = v;
            break;
        }
        if (components.size() >= MAX_ARCS) return false;
        components.push_back(v);
    }
    if (leading != nullptr && !collect_arcs(leading, arcs, depth + 1)) return false;
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        value_node* number = (*it)->payload[OID_PAYLOAD_NUMBER].value;
        if (number != nullptr) {
            value_node* v = value_strip_refs(number);
            num_value* n = v != nullptr ? v->payload[0].number : nullptr;
            if (n == nullptr) continue;
            // The whole 64-bit magnitude: an arc has no upper bound of its own.
            arcs.push_back(static_cast<uint64_t>(n->limbs[0]) | (static_cast<uint64_t>(n->limbs[1]) << 16) |
                           (static_cast<uint64_t>(n->limbs[2]) << 32) | (static_cast<uint64_t>(n->limbs[3]) << 48));
        } else if (!collect_arcs((*it)->payload[OID_PAYLOAD_RELATIVE].value, arcs, depth + 1)) {
            return false;
        }
        if (arcs.size() > MAX_ARCS) return false;
    }
    return true;
}

// The number of contents octets of the arcs as encoded: the first two arcs of an OBJECT
// IDENTIFIER share one subidentifier, which may need 65 bits (second arc near 2^64).
int64_t encoded_length(const std::vector<uint64_t>& arcs, bool relative) {
    int64_t length = 0;
    size_t first = 0;
    auto octets = [](unsigned __int128 v) {
        int64_t n = 1;
        while (v >= 0x80) {
            v >>= 7;
            ++n;
        }
        return n;
    };
    if (!relative && arcs.size() >= 2) {
        length += octets(static_cast<unsigned __int128>(arcs[0]) * 40 + arcs[1]);
        first = 2;
    }
    for (size_t i = first; i < arcs.size(); ++i)
        length += octets(arcs[i]);
    return length;
}

// The first arc of a value that the arc form of its type cannot hold (each arc an
// unsigned integer of the type's arc size), counted from 1, or 0 when every arc fits.
// The encoded forms hold any arc; so does every form under the Java rules, whose values
// are written as contents octets.
size_t first_arc_too_large(const std::vector<uint64_t>& arcs, const gen_type* record) {
    bool arc_form = record->kind == GK_OID_ARRAY || record->kind == GK_OID_LINKED || record->kind == GK_OID_UNBOUNDED;
    if (!arc_form || model_rules.java_rules || record->int_size == 0 || record->int_size >= 8) return 0;
    uint64_t largest = (uint64_t(1) << (8 * record->int_size)) - 1;
    for (size_t i = 0; i < arcs.size(); ++i)
        if (arcs[i] > largest) return i + 1;
    return 0;
}

// An OBJECT IDENTIFIER or RELATIVE-OID value: its arcs (64 bits each); under the ENCODED
// representation with an OBJECTID directive, C0314W when the contents octets exceed the
// directive's count. A value with an arc too large for the arcs of its type's arc form is
// refused (C1349E) rather than stored cut.
void build_oid(value_node* value, gen_type* record, gen_value* out, bool relative, const char* name) {
    std::vector<uint64_t> arcs;
    if (!collect_arcs(value, arcs, 0)) return;
    const char* value_name = name != nullptr && *name != '\0' ? name : state.current_name.c_str();
    if (size_t bad = first_arc_too_large(arcs, record)) {
        report_error(ERROR_PLAIN, 0, value->line, msg::C1349E, int32_t(bad), num_to_text(num_from_uint64(arcs[bad - 1])),
                     value_name, int32_t(record->int_size));
        return;
    }
    out->datum = reinterpret_cast<void*>(static_cast<intptr_t>(arcs.size()));
    if (!arcs.empty()) {
        uint64_t* array = static_cast<uint64_t*>(getmem(static_cast<uint32_t>(arcs.size() * sizeof(uint64_t))));
        std::copy(arcs.begin(), arcs.end(), array);
        out->data = array;
    }
    bool encoded = record->kind == GK_OID_ENCODED || record->kind == GK_RELATIVE_OID_ENCODED;
    type_info* info = record->info;
    if (encoded && info != nullptr && (info->directives[1] & DIR2_OBJECTID_SIZE) != 0 && info->objectid_arcs > 0 &&
        encoded_length(arcs, relative) > info->objectid_arcs)
        report_warning(0, value->line, msg::C0314W, value_name);
}

// True when a value constraint bounds the range on both ends (its first cell has a
// lower bound other than MIN, its last an upper bound other than MAX): the constraint
// then sets the C size of the type.
bool range_is_bounded(range_cell* list) {
    if (list == nullptr || range_is_marker(list)) return false;
    if ((list->flags & RANGE_LOWER_MIN) != 0 || list->lower == nullptr) return false;
    range_cell* last = list;
    int guard = 0;
    while (last->next != nullptr && last->next != list && ++guard < 100000)
        last = last->next;
    if ((last->flags & RANGE_UPPER_MAX) != 0) return false;
    return last->upper != nullptr || last->lower != nullptr;
}

// An INTEGER value: its number, with the type sized for it.
// The number of an INTEGER value: value names lead to the values they stand for until a
// value without a name, or one that names a named number of the type (whose node holds
// the number itself, not a further value).
num_value* integer_number(value_node* value, gen_type* record) {
    named_item_table* table = static_cast<named_item_table*>(record->detail);
    if (table != nullptr && table->marker != -1) table = nullptr;
    value_node* v = value;
    for (int guard = 0; v != nullptr && guard < 256; ++guard) {
        if (v->name == nullptr) return v->payload[0].number;
        if (table != nullptr)
            for (uint16_t i = 0; i < table->count; ++i)
                if (table->items[i].name != nullptr && std::string(table->items[i].name) == v->name->text)
                    return &table->items[i].value;
        if ((v->flags & VALUE_FLAG_IDENTIFIER) != 0) return nullptr;
        v = v->payload[0].value;
    }
    return nullptr;
}

void build_integer(value_node* value, gen_type* record, gen_value* out, const char* name) {
    num_value* number = integer_number(value, record);
    if (number == nullptr) return;
    out->datum = number;
    bool constraint_value = name != nullptr && name[0] == 'S';
    if (constraint_value || record->kind == GK_HUGE_INTEGER) return;
    uint32_t directives = record->info != nullptr ? record->info->directives[0] : 0;
    // Sizes the representation defaults give are not explicit: only a size directive
    // given for the type fixes its size.
    uint32_t given = record->info != nullptr ? record->info->explicit_directives[0] & directives : 0;
    bool fixed = (given & DIR1_INTEGER_SIZES) != 0 ||
                 (record->info != nullptr && range_is_bounded(record->info->root_values));
    fit_integer_ctype(number, record, fixed, record->kind == GK_INTEGER_UNSIGNED);
    if (record->int_size > record->c_size) {
        if (!lean_in_force()) {
            record->c_size = record->int_size;
        } else {
            out->datum = num_fit(number, 4, 0, value->line, record->kind == GK_INTEGER_UNSIGNED);
            record->int_size = 4;
            record->c_size = 4;
        }
    }
}

// The hexadecimal text buffer of a bit or octet string: {word count, digits, 0}.
struct hex_buffer {
    int32_t digits;
    char text[1];
};

hex_buffer* hex_of_bits(const char* bits, int32_t count) {
    int32_t digits = (count + 3) / 4;
    hex_buffer* b = static_cast<hex_buffer*>(getmem(static_cast<uint32_t>(sizeof(hex_buffer) + digits + 1)));
    b->digits = digits;
    static const char hex[] = "0123456789ABCDEF";
    for (int32_t d = 0; d < digits; ++d) {
        int nibble = 0;
        for (int k = 0; k < 4; ++k) {
            int32_t i = d * 4 + k;
            nibble = (nibble << 1) | (i < count && bits[i] == '1' ? 1 : 0);
        }
        b->text[d] = hex[nibble];
    }
    b->text[digits] = '\0';
    return b;
}

// Characters of a bstring or hstring, or of a named-bit list, kept in the text form.
constexpr int32_t TEXT_FORM_LIMIT = 35;

// The number of characters of a piece: its length without the terminating 0 it carries.
int32_t piece_text_length(string_piece* piece) {
    int32_t n = piece->length;
    if (n > 0 && piece_bytes(piece)[n - 1] == '\0') --n;
    return n < 0 ? 0 : n;
}

// Appends the character in UTF-8 (codes beyond 0x10FFFF take the longer forms).
void append_utf8(std::string& text, uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
        return;
    }
    int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : code < 0x200000 ? 4 : code < 0x4000000 ? 5 : 6;
    static const uint8_t lead[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    char bytes[6];
    for (int i = length - 1; i > 0; --i) {
        bytes[i] = static_cast<char>(0x80 | (code & 0x3F));
        code >>= 6;
    }
    bytes[0] = static_cast<char>(lead[length] | code);
    text.append(bytes, static_cast<size_t>(length));
}

// The text of a character-string or time value as the C representation holds it: the
// characters (UCS codes) for BMPString, UniversalString and ONECHAR kinds; otherwise a
// 0-terminated text, the written text joined, or the characters of a character list,
// Quadruple or Tuple in UTF-8.
void* converted_text(string_value* value, int32_t kind) {
    if (value == nullptr) return nullptr;
    if (kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING || kind == GK_CHAR_STRING_ONECHAR)
        return string_value_codepoints(value);
    std::string text;
    if (value->kind == 0) {
        int guard = 0;
        for (string_pieces* p = value->first.pieces; p != nullptr && ++guard < 1000000; p = p->next)
            if (p->piece != nullptr) text.append(piece_bytes(p->piece), static_cast<size_t>(piece_text_length(p->piece)));
    } else {
        string_chars* chars = string_value_codepoints(value);
        if (chars != nullptr) {
            const string_char* c = string_chars_begin(chars);
            for (int32_t i = 0; i < chars->count; ++i)
                append_utf8(text, (static_cast<uint32_t>(c[i].group) << 24) | (static_cast<uint32_t>(c[i].plane) << 16) |
                                      (static_cast<uint32_t>(c[i].row) << 8) | c[i].cell);
        }
    }
    return dupstr(text.c_str());
}

// A BIT STRING value given as named bits: as many bits as the highest named bit needs,
// the named ones set; the text form "{ a, b }" when wanted.
void build_named_bits(list_cell* names, gen_value* out, bool deferred) {
    std::vector<const value_node*> entries;
    int64_t highest = -1;
    for (list_cell* c = names; c != nullptr && entries.size() < 65536; c = c->next) {
        const value_node* entry = static_cast<const value_node*>(c->item);
        if (entry == nullptr) continue;
        entries.push_back(entry);
        const num_value* n = entry->payload[0].number;
        if (n != nullptr && n->sign == 0 && n->limbs[2] == 0 && n->limbs[3] == 0) {
            int64_t bit = static_cast<int64_t>(n->limbs[0]) | (static_cast<int64_t>(n->limbs[1]) << 16);
            if (bit > highest && bit < (int64_t(1) << 24)) highest = bit;
        }
    }
    std::string bits(static_cast<size_t>(highest + 1), '0');
    std::string form = "{";
    for (const value_node* entry : entries) {
        const num_value* n = entry->payload[0].number;
        if (n != nullptr && n->sign == 0 && n->limbs[2] == 0 && n->limbs[3] == 0) {
            int64_t bit = static_cast<int64_t>(n->limbs[0]) | (static_cast<int64_t>(n->limbs[1]) << 16);
            if (bit <= highest) bits[static_cast<size_t>(bit)] = '1';
        }
        form += std::string(form.size() > 1 ? "," : "") + " " + (entry->name != nullptr ? entry->name->text : "");
    }
    out->datum = reinterpret_cast<void*>(static_cast<intptr_t>(bits.size()));
    out->data = hex_of_bits(bits.data(), static_cast<int32_t>(bits.size()));
    if (!deferred) return;
    if (form.size() > static_cast<size_t>(TEXT_FORM_LIMIT)) form = form.substr(0, TEXT_FORM_LIMIT) + "...";
    form += " }";
    out->text = dupstr(form.c_str());
}

// A BIT STRING or OCTET STRING value: its length and hexadecimal text (a CONTAINING
// value builds the contained value instead).
void build_string_bits(value_node* value, gen_type* record, gen_value* out, bool bit_string, bool deferred) {
    value_node* contained = value->payload[2].value;
    if (contained != nullptr) {
        if (record->kind != GK_CONTENTS_WRAPPER) {
            report_error(ERROR_PLAIN, 0, value->line, msg::A1213E, bit_string ? "bit" : "octet",
                         state.current_name.c_str());
            return;
        }
        gen_value* inner = new_gen_values(1);
        build(contained, value->payload[3].type != nullptr ? value->payload[3].type : contained->type, inner,
              "(contained value)", GEN_VALUE_CONTAINED);
        out->contained = inner;
        return;
    }
    string_piece* text = nullptr;
    bool binary = false;
    if (bit_string) {
        int32_t notation = value->payload[0].number32;
        if (notation == BIT_STRING_NAMED_BITS) {
            build_named_bits(value->payload[1].elements, out, deferred);
            return;
        }
        text = value->payload[1].text;
        binary = notation == BIT_STRING_BSTRING;
    } else {
        text = value->payload[0].text;
        binary = value->payload[1].number32 == 1;
    }
    if (text == nullptr) return;
    const char* chars = piece_bytes(text);
    int32_t length_written = piece_text_length(text);
    std::string bits;
    for (int32_t i = 0; i < length_written; ++i) {
        char c = chars[i];
        if (binary) {
            if (c == '0' || c == '1') bits += c;
            continue;
        }
        int nibble = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (nibble < 0) continue;
        for (int k = 3; k >= 0; --k)
            bits += ((nibble >> k) & 1) != 0 ? '1' : '0';
    }
    // An octet string fills its last octet with zero bits.
    if (!bit_string && bits.size() % 8 != 0) bits.append(8 - bits.size() % 8, '0');
    int32_t count = static_cast<int32_t>(bits.size());
    out->data = hex_of_bits(bits.data(), count);
    if (deferred) {
        std::string shown(chars, static_cast<size_t>(std::min<int32_t>(length_written, TEXT_FORM_LIMIT)));
        std::string form = "'" + shown + (length_written > TEXT_FORM_LIMIT ? "..." : "") + "'" + (binary ? "B" : "H");
        out->text = dupstr(form.c_str());
    }
    int32_t length = bit_string ? count : count / 8;
    out->datum = reinterpret_cast<void*>(static_cast<intptr_t>(length));
}

void build(value_node* value, type_node* type, gen_value* out, const char* name, int mode) {
    if (value == nullptr || out == nullptr) return;
    if (type == nullptr) type = value->type;
    gen_type* record = record_of(type, name);
    if (record == nullptr) return;
    if (state.depth >= MAX_VALUE_DEPTH) return;
    struct depth_guard {
        std::string saved_enclosing;
        depth_guard() : saved_enclosing(state.enclosing_name) { ++state.depth; }
        ~depth_guard() {
            --state.depth;
            state.enclosing_name = saved_enclosing;
        }
    } guard;
    out->type = record;
    state.line = value->line;
    out->value_info = value->type != nullptr ? value->type->info : nullptr;
    out->src_line = value->line;
    out->flags |= value->flags & (0x20 | 0x40 | 0x80);
    if (name != nullptr && *name != '\0' && *name != '-') {
        if (state.depth == 1) state.current_name = name;
    }
    auto shared = shared_values.find(value);
    if (shared != shared_values.end() && shared->second != out)
        out->shared = shared->second;
    else
        shared_values.emplace(value, out);
    int32_t form = underlying_form(type);
    // Enumerations and named numbers are found by name along the value's references.
    if (form == FORM_ENUMERATED) {
        build_enumerated(value, record, out);
        return;
    }
    if (form == FORM_INTEGER) {
        build_integer(value, record, out, name);
        return;
    }
    // An open-type value whose own type is its actual type is the contents itself, and is
    // not followed as a reference: the node of a named number or an enumeration holds its
    // number, not a further value.
    bool contents_itself = form == FORM_OPEN_TYPE && value->type != nullptr &&
                           underlying_form(value->type) != FORM_OPEN_TYPE;
    value_node* v = contents_itself ? value : value_strip_refs(value);
    if (v == nullptr) return;
    if (state.depth == 1 || (name != nullptr && *name != '\0')) state.enclosing_name = state.current_name;
    switch (form) {
    case FORM_BOOLEAN:
        out->datum = reinterpret_cast<void*>(static_cast<intptr_t>(v->payload[0].boolean));
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CLASS:
        build_structure(v, record, out);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        build_list(v, record, out);
        break;
    case FORM_CHOICE:
        build_choice(v, record, out);
        break;
    case FORM_BIT_STRING:
        build_string_bits(v, record, out, true, mode == GEN_VALUE_DEFERRED);
        break;
    case FORM_OCTET_STRING:
        build_string_bits(v, record, out, false, mode == GEN_VALUE_DEFERRED);
        break;
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
        build_oid(v, record, out, form == FORM_RELATIVE_OID, name);
        break;
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        out->datum = converted_text(v->payload[0].string, record->kind);
        break;
    case FORM_REAL:
        if (v->payload[0].real != nullptr) {
            real_value* r = v->payload[0].real;
            out->datum = reinterpret_cast<void*>(static_cast<intptr_t>(r->form));
            out->data = r->mantissa != nullptr ? r->mantissa->payload[0].number : nullptr;
            out->data2 = r->exponent != nullptr ? r->exponent->payload[0].number : nullptr;
            // The base of the mantissa-exponent forms; none for the special values.
            out->extra = r->form == REAL_BASE_2 ? 2 : r->form == REAL_BASE_10 ? 10 : 0;
        }
        break;
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
        if (keep_any_value_contents && v->payload[0].value != nullptr && v->payload[0].value->type != nullptr) {
            build_open_type(v, out);
            break;
        }
        report_warning(0, value->line, msg::C0466W);
        break;
    case FORM_OPEN_TYPE:
        build_open_type(v, out);
        break;
    case FORM_TYPE_FIELD:
        out->datum = record_of(setting_type(v->payload[0].type), name);
        break;
    default:
        break;
    }
}

// Marks the type of a value built for generated code, forced, with the mode as its
// level; the type of an information object whose class nothing uses is left unmarked
// unless -compat typedefsForUnusedClasses is given.
void mark_value_type(type_node* type, int mode) {
    if (type == nullptr) return;
    if (underlying_form(type) == FORM_CLASS && !compat_flag_on(compat::typedefsForUnusedClasses)) {
        bool used = false;
        type_node* t = type;
        for (int guard = 0; t != nullptr && guard < 10000; ++guard) {
            if (t->generation_state != GENERATION_UNMARKED) used = true;
            if (t->form != FORM_REFERENCE) break;
            t = t->payload[1].type;
        }
        if (!used) return;
    }
    mark_for_generation(type, false, true, mode);
}

} // namespace

bool keep_any_value_contents = false;

value_node* value_strip_refs(value_node* value) {
    return resolve_defining_value(value);
}

void build_gen_value(value_node* value, type_node* type, gen_value* out, const char* name, int mode) {
    if (mode != GEN_VALUE_NO_VARIABLE) mark_value_type(type != nullptr ? type : value != nullptr ? value->type : nullptr, mode);
    build_state saved = state;
    int saved_mode = mode_of_nested_value;
    state = build_state{};
    mode_of_nested_value = mode;
    build(value, type, out, name, mode);
    state = saved;
    mode_of_nested_value = saved_mode;
}

bool value_form_is_generated(int32_t form) {
    if (form == FORM_TYPE_FIELD) return !compat_flag_on(compat::noPdusForDefaultSettingsOfTypeFields);
    return (form >= FORM_BOOLEAN && form <= FORM_CHOICE) || (form >= FORM_OBJECT_IDENTIFIER && form <= FORM_REAL) ||
           (form >= FORM_USEFUL_TIME && form <= FORM_OPEN_TYPE) || form == FORM_RELATIVE_OID || form == FORM_TIME;
}

void codegen_defer_value(value_node* value, gen_value** slot, const char* name, type_node* type, int32_t flag) {
    if (value == nullptr) return;
    type_node* value_type = value->type != nullptr ? value->type : type;
    if (value_type != nullptr && !value_form_is_generated(underlying_form(value_type))) return;
    deferred_entry entry{value, slot, type, name != nullptr ? name : "", static_cast<uint8_t>(flag)};
    if (entry.name.empty()) entry.name = "Field #";
    queue.push_back(entry);
    if (flag != 0)
        ++flagged_count;
    else
        ++unflagged_count;
}

int32_t deferred_values_flagged() {
    return flagged_count;
}
int32_t deferred_values_unflagged() {
    return unflagged_count;
}

int32_t build_deferred_values(gen_value_array* values, int32_t* next, int32_t* value_count) {
    int32_t built = 0;
    std::vector<deferred_entry> entries;
    entries.swap(queue);
    for (deferred_entry& entry : entries) {
        if (entry.value == nullptr || entry.value->type == nullptr) continue;
        // Only named (flagged) values take a slot of the value array; once those slots
        // are used up the remaining named values are dropped, while unnamed ones (such as
        // single-value constraint values, objects written inside an object set) still get
        // records of their own.
        bool needs_slot = entry.flag != 0;
        if (needs_slot && *next >= *value_count) continue;
        if (check_builtin_type_value(entry.value, true, entry.name.c_str())) {
            if (values != nullptr && *next < values->count)
                build_gen_value(entry.value, nullptr, &values->values[*next], entry.name.c_str(), GEN_VALUE_NO_VARIABLE);
            --*value_count;
            continue;
        }
        gen_value* record = nullptr;
        if (entry.flag != 0) {
            if (values == nullptr || *next >= values->count) continue;
            record = &values->values[*next];
            ++*next;
        } else {
            record = new_gen_values(1);
        }
        // The value is built for the type it was queued for (a component's type, a
        // constrained type): a named number or an enumeration written as the value is
        // found only in that type's item list, not through the item's own node.
        build_gen_value(entry.value, entry.type, record, entry.name.c_str(), GEN_VALUE_DEFERRED);
        record->name = nullptr;
        record->name2 = nullptr;
        if ((entry.flag & 0x2) != 0) record->flags |= 0x2000;
        if (entry.slot != nullptr) *entry.slot = record;
        ++built;
    }
    flagged_count = 0;
    unflagged_count = 0;
    return built;
}

slot_list* choice_list() {
    slot_list* list = slot_list_new(static_cast<int32_t>(choices.size()));
    int32_t i = 0;
    for (auto it = choices.rbegin(); it != choices.rend(); ++it)
        list->slots[i++] = *it;
    return list;
}

bool check_builtin_type_value(value_node* value, bool deferred, const char* name) {
    if (!compat_flag_on(compat::nobtypevalues) || value == nullptr || value->type == nullptr) return false;
    if (!flag_on(flag::controlfile) && !flag_on(flag::codefile)) return false;
    type_node* t = value->type;
    while (t != nullptr && (t->form == FORM_TAGGED || t->form == FORM_CONSTRAINED))
        t = t->form == FORM_TAGGED ? t->payload[1].type : t->payload[1].type;
    if (t == nullptr) return false;
    bool complex = t->form == FORM_SET || t->form == FORM_SEQUENCE || t->form == FORM_SET_OF ||
                   t->form == FORM_SEQUENCE_OF || t->form == FORM_CHOICE || t->form == FORM_CLASS ||
                   (t->form == FORM_BIT_STRING && t->payload[0].named_numbers != nullptr);
    if (!complex) return false;
    if (deferred)
        report_error(ERROR_PLAIN, 0, value->line, msg::C0334E, name != nullptr ? name : "");
    else
        report_warning(0, value->line, msg::C0335W, name != nullptr ? name : "");
    return true;
}

void fit_integer_ctype(num_value* value, gen_type* type, bool fixed, bool is_unsigned) {
    if (value == nullptr || type == nullptr) return;
    const target_sizes& t = running_target();
    int32_t n = num_byte_size(value, is_unsigned);
    bool chars = flag_on(flag::charintegers) && n == 1;
    int32_t needed = chars ? t.char_size : round_to_ctype_size(n, t.long_long_size);
    int32_t old_size = type->int_size;
    const char* old_name = integer_ctype_name(type);
    uint32_t* directives = type->info != nullptr ? &type->info->directives[0] : nullptr;
    if (!fixed && (type->int_size == 0 || needed > type->int_size)) {
        int32_t size = needed;
        bool extensible = (type->flags & GEN_TYPE_EXTENSIBLE) != 0 ||
                          (type->info != nullptr && (type->info->attributes & ATTR_EXTENSIBLE_CONSTRAINT) != 0);
        if (needed > t.long_long_size) {
            size = t.long_long_size;
            num_fit(value, size, 0, 0, is_unsigned);
        } else if (extensible) {
            size = t.long_long_size;
            if (!compat_flag_on(compat::v5_4integer) && type->info != nullptr) {
                num_value* widest = range_max_magnitude(type->info->root_values);
                if (widest != nullptr && num_byte_size(widest, is_unsigned) <= t.long_size) size = t.long_size;
            }
        }
        int32_t range_size = (type->count >> 16) & 0xFFFF;
        if (range_size > size) size = range_size;
        // A size recorded on the range's bounds (a bound taken from an information object).
        int32_t recorded = type->info != nullptr ? range_min_int_size(type->info->root_values) : 0;
        if (recorded > size) size = std::min<int32_t>(recorded, t.long_long_size);
        if (size == t.long_long_size && directives != nullptr) *directives |= DIR1_LONGLONG;
        type->int_size = static_cast<uint16_t>(size);
        const char* name = chars ? (is_unsigned ? "unsigned char" : "signed char")
                                 : (is_unsigned ? ctype_unsigned_name(size, t.long_long_size)
                                                : ctype_signed_name(size, t.long_long_size));
        type->ctype_name = name;
    } else if (old_size != 0 && needed > old_size &&
               (directives == nullptr || (*directives & (DIR1_LONGLONG | DIR1_HUGE)) == 0) && output_generated()) {
        const char* type_name = type_name_of(type);
        if (type_name != nullptr)
            report_warning(0, state.line, msg::C0291W, num_to_text(value), type_name);
        else
            report_warning(0, state.line, msg::C0291W_element_type, num_to_text(value));
    }
    const char* new_name = integer_ctype_name(type);
    if (type->int_size != old_size || new_name != old_name) {
        type->flags |= GEN_TYPE_RESIZED;
        integer_resized = true;
    }
}

const char* integer_ctype_name(const gen_type* type) {
    return type != nullptr ? type->ctype_name : nullptr;
}

bool int_ranges_nonnegative(range_cell* list) {
    std::vector<const range_cell*> seen;
    for (range_cell* c = list; c != nullptr; c = c->next) {
        for (const range_cell* s : seen)
            if (s == c) return true;
        seen.push_back(c);
        if ((c->flags & RANGE_MARKER) != 0) continue;
        if ((c->flags & RANGE_LOWER_MIN) != 0) return false;
        if (c->lower != nullptr && c->lower->payload[0].number != nullptr && c->lower->payload[0].number->sign != 0)
            return false;
        if (c->upper != nullptr && c->upper->payload[0].number != nullptr && c->upper->payload[0].number->sign != 0)
            return false;
    }
    return true;
}

num_value* range_max_magnitude(range_cell* list) {
    num_value* best = nullptr;
    std::vector<const range_cell*> seen;
    auto consider = [&](value_node* end, bool open, int inward) {
        if (end == nullptr || end->payload[0].number == nullptr) return;
        num_value* n = open ? num_plus(end->payload[0].number, inward) : num_copy(end->payload[0].number);
        if (best == nullptr || num_compare(num_abs(n), num_abs(best)) > 0) best = n;
    };
    for (range_cell* c = list; c != nullptr; c = c->next) {
        bool again = false;
        for (const range_cell* s : seen)
            if (s == c) again = true;
        if (again) break;
        seen.push_back(c);
        if ((c->flags & RANGE_MARKER) != 0) continue;
        consider(c->lower, (c->flags & RANGE_LOWER_OPEN) != 0, 1);
        consider(c->upper, (c->flags & RANGE_UPPER_OPEN) != 0, -1);
    }
    return best;
}

int32_t type_pdu_mark(const type_node* type) {
    // The mark sits on the node of the type assignment; references lead there.
    for (int guard = 0; type != nullptr && guard < 10000; ++guard) {
        if (type->pdu_mark != 0) return type->pdu_mark;
        if (type->form != FORM_REFERENCE) break;
        type = type->payload[1].type;
    }
    return 0;
}

bool integer_size_raised() {
    return integer_resized;
}

void release_shared_values() {
    shared_values.clear();
}

void generated_values_reset() {
    queue.clear();
    flagged_count = 0;
    unflagged_count = 0;
    shared_values.clear();
    choices.clear();
    state = build_state{};
    mode_of_nested_value = GEN_VALUE_ASSIGNMENT;
    integer_resized = false;
}

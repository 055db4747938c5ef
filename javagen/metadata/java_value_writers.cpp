// REAL, ENUMERATED and ENCODED BY values, inner-type constraints and the small queries of
// the metadata writers.
#include "javagen/metadata/java_value_writers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/time_kind_sets.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/metadata/java_constraints.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"
#include "javagen/metadata/java_values.h"

const gen_type* java_value_class_type = nullptr;
java_enum_walk java_enum_walk_state;

namespace {

// A registered value name.
struct value_name {
    int kind;
    const gen_type* owner;
    std::string name;
    const void* extra;
};
std::vector<value_name> value_names;
std::vector<const gen_type*> sample_types;

bool is_enumerated(const gen_type* type) {
    return type != nullptr && java_kind_is(type->kind, KIND_ENUMERATED);
}

const named_item_table* own_items(const gen_type* type) {
    if (type == nullptr || !java_kind_is(type->kind, KIND_NAMED_ITEMS)) return nullptr;
    const named_item_table* table = static_cast<const named_item_table*>(type->detail);
    return table != nullptr && table->marker == -1 && table->count > 0 ? table : nullptr;
}

const structure_info* structure_of(const gen_type* type) {
    if (type == nullptr) return nullptr;
    bool structured = java_kind_is(type->kind, KIND_STRUCTURE | KIND_CHOICE) || type->kind == GK_CONTENTS_WRAPPER;
    return structured ? static_cast<const structure_info*>(type->detail) : nullptr;
}

// The contained type of a contents-constrained type, or none.
const gen_type* contained_of(const gen_type* type) {
    const structure_info* structure = structure_of(type);
    if (type == nullptr || type->kind != GK_CONTENTS_WRAPPER || structure == nullptr || structure->fields == nullptr)
        return nullptr;
    return structure->field_count > 1 ? structure->fields[1].type : nullptr;
}

// The special value forms: the constant of the run-time class, or a new value of the class.
void write_special(int form, const gen_type* type, FILE* file, const char* class_name, const char* quote) {
    const char* constant = form == JAVA_REAL_NOT_A_NUMBER    ? "NOT_A_NUMBER"
                           : form == JAVA_REAL_MINUS_INFINITY ? "MINUS_INFINITY"
                                                              : "PLUS_INFINITY";
    const char* java = form == JAVA_REAL_NOT_A_NUMBER    ? "Double.NaN"
                       : form == JAVA_REAL_MINUS_INFINITY ? "Double.NEGATIVE_INFINITY"
                                                          : "Double.POSITIVE_INFINITY";
    bool runtime_class = class_name != nullptr && std::strncmp(class_name, "com.vyr.asn1.", 13) == 0;
    if ((type != nullptr && type->kind == GK_REAL_MIXED) || (java_value_writer.nested && runtime_class)) {
        file_printf(file, "new %s (", class_name);
        ++java_level;
        java_line(file, java);
        --java_level;
        java_line(file, ")");
        return;
    }
    file_printf(file, "com.vyr.asn1.%s.%s", quote[0] == '\0' ? "Real" : "DecimalReal", constant);
}

// The sign of a number's text ('-' first).
bool negative_text(const char* text) {
    while (*text == ' ')
        ++text;
    return *text == '-';
}

// Whether a decimal text has a digit other than 0 before its exponent.
bool nonzero_digits(const char* text) {
    for (const char* c = text; *c != '\0' && *c != 'E' && *c != 'e'; ++c)
        if (*c >= '1' && *c <= '9') return true;
    return false;
}

// The form an unquoted decimal value takes when a double cannot hold it: the infinity or
// the zero of its sign; 0 when a double holds it.
int out_of_double_range(const std::string& text) {
    double v = std::strtod(text.c_str(), nullptr);
    if (std::isinf(v)) return v < 0 ? JAVA_REAL_MINUS_INFINITY : JAVA_REAL_PLUS_INFINITY;
    if (v == 0.0 && nonzero_digits(text.c_str()))
        return negative_text(text.c_str()) ? JAVA_REAL_MINUS_ZERO : JAVA_REAL_ZERO;
    return 0;
}

// The literal of a number without a final "L".
std::string plain_literal(const num_value* number) {
    std::string text = java_long_literal(number, 0);
    if (!text.empty() && text.back() == 'L') text.pop_back();
    return text;
}

void write_zero(int form, FILE* file, const char* class_name, const char* quote) {
    file_printf(file, form == JAVA_REAL_MINUS_ZERO ? "new %s(%s-0.0%s)" : "new %s(%s0%s)", class_name, quote, quote);
}

bool field_kept(const gen_field& field) {
    return field.type != nullptr && (field.flags & GEN_FIELD_EXTENSION_MARKER) == 0;
}

// The position of a component among the kept components, -1 when the type has none of the name.
int component_index(const gen_type* type, const char* name, const gen_field** found) {
    const structure_info* structure = structure_of(type);
    int index = 0;
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i) {
        const gen_field& field = structure->fields[i];
        if (!field_kept(field)) continue;
        if (field.name != nullptr && name != nullptr && std::strcmp(field.name, name) == 0) {
            if (found != nullptr) *found = &field;
            return index;
        }
        ++index;
    }
    return -1;
}

// The ENUMERATED node that a type's named-item table was built from: below tags,
// constraints and references.
const type_node* enumerated_node(const gen_type* type) {
    const type_node* node = type != nullptr ? type->node : nullptr;
    for (int depth = 0; node != nullptr && depth < 64; ++depth) {
        if (node->form == FORM_ENUMERATED) return node;
        if (node->form != FORM_TAGGED && node->form != FORM_CONSTRAINED && node->form != FORM_REFERENCE) return nullptr;
        node = node->payload[1].type;
    }
    return nullptr;
}

// The identifier of the item that the parser adds for unknown values (the last of the
// node's list of an extensible enumeration), or none.
const char* unknown_item_identifier(const type_node* node) {
    if (node == nullptr || node->payload[2].number == EXTENSIBILITY_NONE) return nullptr;
    const named_number_cell* cell = node->payload[0].named_numbers;
    for (int guard = 0; cell != nullptr && cell->next != nullptr && guard < 1000000; ++guard)
        cell = cell->next;
    return cell != nullptr && cell->entry != nullptr && cell->entry->name != nullptr ? atom_text(cell->entry->name)
                                                                                   : nullptr;
}

bool same_value_numbers(const value_node* a, const value_node* b) {
    if (a == nullptr || b == nullptr) return a == b;
    const num_value* x = a->payload[0].number;
    const num_value* y = b->payload[0].number;
    if (x == nullptr || y == nullptr) return a == b;
    return num_equal(x, y);
}

const range_cell* value_ranges(const type_info* info, bool size) {
    if (info == nullptr) return nullptr;
    return size ? info->root_sizes : info->root_values;
}

bool same_ranges(const range_list* a, const range_list* b) {
    for (int guard = 0; a != nullptr && b != nullptr && guard < 1000000; ++guard, a = a->next, b = b->next)
        if (a->low != b->low || a->high != b->high) return false;
    return a == nullptr && b == nullptr;
}

} // namespace

void java_write_real_value(int form, const gen_type* type, FILE* file, const char* class_name, const char* quote,
                           const num_value* mantissa, const num_value* exponent, const char* decimal_text) {
    if (quote == nullptr) quote = "";
    switch (form) {
    case JAVA_REAL_NOT_A_NUMBER:
    case JAVA_REAL_MINUS_INFINITY:
    case JAVA_REAL_PLUS_INFINITY:
        write_special(form, type, file, class_name, quote);
        return;
    case JAVA_REAL_MINUS_ZERO:
    case JAVA_REAL_ZERO:
        write_zero(form, file, class_name, quote);
        return;
    case JAVA_REAL_BINARY: {
        num_value m = mantissa != nullptr ? *mantissa : num_zero;
        num_value e = exponent != nullptr ? *exponent : num_zero;
        double v = std::ldexp(double(num_to_int32(&m, 0, 0)), num_to_int32(&e, 0, 0));
        if (std::isinf(v)) {
            write_special(v < 0 ? JAVA_REAL_MINUS_INFINITY : JAVA_REAL_PLUS_INFINITY, type, file, class_name, quote);
            return;
        }
        // 17 significant digits give the double back exactly.
        file_printf(file, "new %s(%s%.16E%s)", class_name, quote, v, quote);
        return;
    }
    case JAVA_REAL_DECIMAL: {
        std::string text;
        if (decimal_text != nullptr) {
            text = decimal_text;
        } else {
            text = plain_literal(mantissa != nullptr ? mantissa : &num_zero) + ".E" +
                   plain_literal(exponent != nullptr ? exponent : &num_zero);
        }
        if (quote[0] == '\0') {
            std::string checked = decimal_text != nullptr ? text : text.substr(0, text.find(".E")) + "E" +
                                                                       text.substr(text.find(".E") + 2);
            int special = out_of_double_range(checked);
            if (special == JAVA_REAL_MINUS_ZERO || special == JAVA_REAL_ZERO) {
                write_zero(special, file, class_name, quote);
                return;
            }
            if (special != 0) {
                write_special(special, type, file, class_name, quote);
                return;
            }
        }
        file_printf(file, "new %s(%s%s%s)", class_name, quote, text.c_str(), quote);
        return;
    }
    default:
        write_zero(JAVA_REAL_ZERO, file, class_name, quote);
        return;
    }
}

const char* java_value_class_name(const char* class_name) {
    return class_name != nullptr && std::strcmp(class_name, "Value") == 0 ? "Value_" : "Value";
}

void java_write_enumerated_value(FILE* file, const gen_type* type, const char* class_name, const char* identifier) {
    type = java_named_items_owner(type);
    const named_item_table* table = named_number_list(type);
    const named_item* entry = nullptr;
    for (uint16_t i = 0; table != nullptr && identifier != nullptr && i < table->count; ++i) {
        const named_item& item = table->items[i];
        const char* asn1 = item.identifier != nullptr ? item.identifier : item.name;
        if (asn1 != nullptr && std::strcmp(asn1, identifier) == 0) entry = &item;
    }
    if (entry == nullptr) {
        file_printf(file, "null");
        return;
    }
    std::string cls;
    if (class_name != nullptr) {
        cls = class_name;
    } else {
        cls = java_type_class_name(type, JAVA_NAME_PLAIN);
        // A type without a class of its own names its enumerators through the run-time class;
        // one with a class (also an unnamed one, such as a component's inner class) through it.
        bool own_class = java_marks_exist(type) && java_marks_of(type).has_class;
        bool unnamed = java_assigned_name(type) == nullptr && java_reference_target(type) == nullptr;
        if (unnamed && !own_class && cls.compare(0, 13, "com.vyr.asn1.") != 0) cls = "com.vyr.asn1." + cls;
    }
    const char* name = java_item_name(entry);
    if (name == nullptr) name = entry->name;
    // The count of the big-enumeration test: the list's enumerators, one fewer when it has
    // extension additions.
    java_enumeration enumeration = java_enumerators(type);
    int32_t count = int32_t(enumeration.items.size()) - (enumeration.additions > 0 ? 1 : 0);
    bool big = java_options.big_enum_limit > 0 && java_options.big_enum_limit < count;
    if (big) {
        size_t dot = cls.rfind('.');
        const char* last = java_value_class_name(cls.c_str() + (dot == std::string::npos ? 0 : dot + 1));
        file_printf(file, "%s.valueOf(%s.%s.%s)", cls.c_str(), cls.c_str(), last, name);
    } else {
        file_printf(file, "%s.%s", cls.c_str(), name);
    }
}

void java_write_inner_type_constraints(const named_constraint* cells, FILE* file, const gen_type* type, bool full) {
    bool first = true;
    bool choice = type != nullptr && type->kind == GK_CHOICE;
    for (const named_constraint* cell = cells; cell != nullptr; cell = cell->next) {
        const char* name = cell->name != nullptr ? atom_text(cell->name) : nullptr;
        const gen_field* field = nullptr;
        int index = component_index(type, name, &field);
        if (index < 0) continue;
        if (!first) file_printf(file, ",");
        first = false;
        java_line(file, "new InnerTypeConstraint (");
        ++java_level;
        int presence;
        if (choice) {
            presence = cell->presence == PRESENCE_ABSENT ? 2 : 3;
        } else if ((field->flags & GEN_FIELD_OPTIONAL) != 0) {
            presence = cell->presence != PRESENCE_NONE ? cell->presence : full ? 1 : 3;
        } else {
            presence = 0;
        }
        java_line_printf(file, "%d,%s", presence, "");
        java_line_printf(file, "%d,\t// %s", index, name);
        if (cell->constraint == nullptr) {
            java_line(file, "null");
        } else {
            java_write_constraint_list(file, field->type, cell->constraint, JAVA_COMBINE_INTERSECTION);
        }
        --java_level;
        java_line(file, ")");
    }
}

void java_write_encoded_by(const gen_type* type, FILE* file, bool comma) {
    static const char* const rules[] = {
        "EncodedByBER.rules",         "EncodedByPERAligned.rules",  "EncodedByPERUnaligned.rules",
        "EncodedByDER.rules",         nullptr,                       "EncodedByBasicXER.rules",
        "EncodedByCanonicalXER.rules", "EncodedByCER.rules",        "EncodedByEXER.rules",
        "EncodedByBasicOER.rules",    "EncodedByCanonicalOER.rules",
    };
    java_new_line(file);
    const contents_record* contents = type != nullptr ? contents_record_of(type->info) : nullptr;
    const encoding_oid* rule = contents != nullptr ? contents->encoding_rule : nullptr;
    const char* text = nullptr;
    if (rule != nullptr && rule->rule_id >= 0 && rule->rule_id < int32_t(sizeof rules / sizeof rules[0]))
        text = rules[rule->rule_id];
    file_printf(file, "%s%s", text != nullptr ? text : "null", comma ? "," : "");
}

const gen_type* java_named_items_owner(const gen_type* type) {
    const gen_type* owner = java_class_owner(type);
    return owner != nullptr && own_items(owner) != nullptr ? owner : type;
}

java_enumeration java_enumerators(const gen_type* type) {
    type = java_named_items_owner(type);
    java_enumeration enumeration;
    const named_item_table* table = is_enumerated(type) ? named_number_list(type) : nullptr;
    const type_node* node = enumerated_node(type);
    const char* unknown = unknown_item_identifier(node);
    enumeration.extensible = node != nullptr && node->payload[2].number != EXTENSIBILITY_NONE;
    for (uint16_t i = 0; table != nullptr && i < table->count; ++i) {
        const named_item& item = table->items[i];
        bool addition = (item.flags & NAMED_ITEM_EXTENSION) != 0;
        const char* identifier = item.identifier != nullptr ? item.identifier : item.name;
        if (addition && unknown != nullptr && identifier != nullptr && std::strcmp(identifier, unknown) == 0) continue;
        enumeration.items.push_back(&item);
        if (addition) ++enumeration.additions;
    }
    return enumeration;
}

int64_t unknown_enumerator_value(const gen_type* type) {
    java_enumeration enumeration = java_enumerators(type);
    int64_t value = -1;
    for (bool taken = true; taken;) {
        taken = false;
        for (const named_item* item : enumeration.items) {
            num_value copy = item->value;
            if (num_byte_size(&copy, false) <= 8 && num_to_int64(&copy, 0, 0) == value) {
                taken = true;
                --value;
                break;
            }
        }
    }
    return value;
}

const named_item_table* named_number_list(const gen_type* type) {
    if (type == nullptr) return nullptr;
    if (const named_item_table* own = own_items(type)) return own;
    if (type->kind == GK_CONTENTS_WRAPPER) return named_number_list(contained_of(type));
    const gen_type* target = java_reference_target(type);
    return target != nullptr && target != type ? own_items(target) : nullptr;
}

void java_write_value_text(FILE* file, const gen_value* value, const char* text) {
    java_write_value(file, value, text, nullptr);
}

bool kind_is_constructed(int32_t kind) {
    return (kind >= GK_SET && kind <= GK_SEQUENCE_OF_UNBOUNDED) ||
           (kind >= GK_SET_OF_DLINKED && kind <= GK_CLASS) || kind == GK_EMBEDDED_PDV ||
           kind == GK_CHARACTER_STRING;
}

bool kind_is_structured_value(int32_t kind) {
    return (kind >= GK_SET && kind <= GK_SEQUENCE_OF_UNBOUNDED) || kind == GK_SET_OF_DLINKED ||
           kind == GK_SEQUENCE_OF_DLINKED || kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING ||
           kind == GK_SET_OF_DLINKED_PLUS || kind == GK_SEQUENCE_OF_DLINKED_PLUS;
}

bool kind_is_set_seq_choice_list(int32_t kind) {
    return kind == GK_SET || kind == GK_SEQUENCE || kind == GK_CHOICE || kind == GK_SET_OF_UNBOUNDED ||
           kind == GK_SEQUENCE_OF_UNBOUNDED;
}

const gen_type* list_element_type(const gen_type* type) {
    if (type == nullptr || !java_kind_is(type->kind, KIND_LIST)) return nullptr;
    const gen_type* element = static_cast<const gen_type*>(type->detail);
    const gen_type* named = java_reference_target(element);
    return named != nullptr ? named : element;
}

std::string java_base_class_name(const gen_type* type) {
    return java_type_class_name(list_element_type(type), JAVA_NAME_PLAIN);
}

std::string value_class_name(const gen_type* type) {
    if (type == nullptr) return "AbstractData";
    if (const gen_type* owner = java_class_owner(type)) return java_type_class_name(owner, JAVA_NAME_PLAIN);
    std::string name = java_type_class_name(type, JAVA_NAME_PLAIN);
    bool unnamed = java_assigned_name(type) == nullptr && java_reference_target(type) == nullptr &&
                   !(java_marks_exist(type) && java_marks_of(type).has_class);
    bool written_class_named = java_value_class_type != nullptr && java_assigned_name(java_value_class_type) != nullptr;
    if (unnamed && !written_class_named && name.compare(0, 13, "com.vyr.asn1.") != 0) name = "com.vyr.asn1." + name;
    return name;
}

const char* unique_value_name(int kind, const char* base_name, const void* extra) {
    std::string name = base_name != nullptr ? base_name : "";
    auto taken = [](const std::string& candidate) {
        for (const value_name& known : value_names)
            if (known.owner == java_value_class_type && known.name == candidate) return true;
        return false;
    };
    std::string candidate = name;
    for (int n = 1; taken(candidate); ++n)
        candidate = name + std::to_string(n);
    value_names.push_back({kind, java_value_class_type, candidate, extra});
    return dupstr(candidate.c_str());
}

void note_sample_print_type(const gen_type* type) {
    for (const gen_type* known : sample_types)
        if (known == type) return;
    sample_types.push_back(type);
}

const std::vector<const gen_type*>& sample_print_types() {
    return sample_types;
}

const named_item* find_named_number_by_value(const gen_type* type, const num_value* value) {
    const named_item_table* table = named_number_list(type);
    for (uint16_t i = 0; table != nullptr && value != nullptr && i < table->count; ++i)
        if (num_equal(&table->items[i].value, value)) return &table->items[i];
    return nullptr;
}

int component_path_index(const gen_type* type, const char* name) {
    for (int depth = 0; type != nullptr && depth < 64; ++depth) {
        if (java_kind_is(type->kind, KIND_LIST)) {
            type = static_cast<const gen_type*>(type->detail);
            continue;
        }
        return component_index(type, name, nullptr);
    }
    return -1;
}

int java_write_component_path(FILE* file, const gen_type* type, const gen_type* target,
                              const std::vector<const char*>& path) {
    int written = 0;
    for (const char* name : path) {
        if (type == nullptr || type == target) break;
        while (type != nullptr && java_kind_is(type->kind, KIND_LIST))
            type = static_cast<const gen_type*>(type->detail);
        const gen_field* field = nullptr;
        int index = component_index(type, name, &field);
        if (index < 0) break;
        file_printf(file, "%d,", index);
        ++written;
        type = field->type;
    }
    return written;
}

bool constraint_is_written(const constraint_node* element) {
    if (element == nullptr) return false;
    switch (element->kind) {
    case CONSTRAINT_EXCEPTION:
    case CONSTRAINT_CONTENTS:
        return false;
    case CONSTRAINT_USER_DEFINED:
        return flag_explicit(flag::userconstraints) && flag_on(flag::userconstraints) &&
               (element->flags & CONSTRAINT_FLAG_GENERATED_FUNCTION_NAME) == 0 && element->operand[1].parameters != nullptr;
    default:
        return true;
    }
}

std::string dollar_to_dot(const char* name) {
    std::string text = name != nullptr ? name : "";
    for (char& c : text)
        if (c == '$') c = '.';
    return text;
}

bool same_range_lists(const type_info* a, const type_info* b, bool size) {
    const range_cell* x = value_ranges(a, size);
    const range_cell* y = value_ranges(b, size);
    for (int guard = 0; x != nullptr && y != nullptr && guard < 1000000; ++guard, x = x->next, y = y->next) {
        if (x->flags != y->flags) return false;
        if ((x->flags & RANGE_LOWER_MIN) == 0 && !same_value_numbers(x->lower, y->lower)) return false;
        if ((x->flags & RANGE_UPPER_MAX) == 0 && !same_value_numbers(x->upper, y->upper)) return false;
    }
    return x == nullptr && y == nullptr;
}

bool same_permitted_alphabets(const type_info* a, const type_info* b) {
    const permitted_alphabet* x = a != nullptr ? a->alphabet : nullptr;
    const permitted_alphabet* y = b != nullptr ? b->alphabet : nullptr;
    if (x == nullptr || y == nullptr) return x == y;
    return same_ranges(x->root, y->root) && same_ranges(x->full, y->full);
}

bool same_time_settings(const type_info* a, const type_info* b) {
    const time_kind_set* x = a != nullptr ? a->time_settings : nullptr;
    const time_kind_set* y = b != nullptr ? b->time_settings : nullptr;
    if (x == nullptr || y == nullptr) return x == y;
    return x->kinds == y->kinds && x->encoding_class == y->encoding_class && x->date_class == y->date_class &&
           x->time_class == y->time_class;
}

bool enum_has_additions(const gen_type* type) {
    return is_enumerated(type) && java_enumerators(type).additions > 0;
}

void enum_walk_begin(const gen_type* type) {
    if (!enum_has_additions(type)) exer_internal_error("0018", 176);
    java_enumeration enumeration = java_enumerators(type);
    int32_t count = int32_t(enumeration.items.size());
    java_enum_walk_state = java_enum_walk{count - 1, count - enumeration.additions, 0, 0};
}

void java_value_writers_reset() {
    value_names.clear();
    sample_types.clear();
    java_value_class_type = nullptr;
    java_enum_walk_state = java_enum_walk{};
}

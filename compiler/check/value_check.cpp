// The value check: one value against the type it is used for.
//
// A value is first followed to the value it stands for. Its check state (the visit byte
// of the value node) tells a value met for the first time, one already checked and one
// being checked, which closes a circular definition. A reference of another type than
// the one expected must be compatible with it (type_compatibility.h). The value's
// contents are then checked by the form of the governing type (the type's built-in
// node): the characters of the restricted strings, UTCTime and GeneralizedTime texts,
// OBJECT IDENTIFIER arcs, enumerators, the components of structured values, the settings
// of information objects, open-type values and types given as values. A value that
// passed is checked against the type's constraints (value_constraints.h).
//
// The checker's current line, assignment name and field path are put back on every way
// out; the failure flag tells callers that a circular or undefined value was met.
#include "compiler/check/value_check.h"
#include "compiler/check/unnamed_field_types.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/codegen_constraint_values.h"
#include "compiler/check/effective_constraints.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/check/iso_time_values.h"
#include "compiler/check/member_checks.h"
#include "compiler/check/oid_values.h"
#include "compiler/check/open_type_values.h"
#include "compiler/check/string_values.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_compatibility.h"
#include "compiler/check/type_equality.h"
#include "compiler/check/type_targets.h"
#include "compiler/check/useful_time_values.h"
#include "compiler/check/value_constraints.h"
#include "compiler/parse/structured_values.h"

value_check_state value_checks = {};

namespace {

// The row of a label table that the label names (exactly, or as a close misspelling that
// assume_misspelling reports), or -1; `replacement` is the keyword a misspelling stands
// for, none for an exact match.
int32_t label_table_row(const char* const* const* rows, const uint32_t* text, int32_t count,
                        const char** replacement) {
    *replacement = nullptr;
    if (count < 0) return -1;
    int row_count = 0;
    while (rows[row_count] != nullptr)
        ++row_count;
    bool replaced = false;
    const char* keyword = assume_misspelling(rows, row_count, text, size_t(count), &replaced);
    if (keyword == nullptr) return -1;
    for (int row = 0; row < row_count; ++row)
        for (const char* const* word = rows[row]; *word != nullptr; ++word)
            if (*word == keyword) {
                if (replaced) *replacement = keyword;
                return row;
            }
    return -1;
}

} // namespace

value_check_services_table value_check_services = {
    lookup_defined_type,   resolve_identifier_value, resolve_open_type_value, value_needs_retyping,
    copy_value_for_type,   object_field_path_lookup, type_category_word,      check_time_value,
    string_value_flatten,  label_table_row,          bind_temporary_type_name,
};

namespace {

// The structured values being checked, innermost last, and the outermost one.
std::vector<value_node*> structured_stack;
value_node* outermost_value = nullptr;

// The DEFAULT setting of the type field whose setting is being checked, for the naming
// of type-field values.
value_node* type_field_default = nullptr;

// Nesting of value checks (structured values and chains of references), bounded so that
// a deep structure cannot exhaust the stack: deeper ends the compilation with C0299S.
constexpr int32_t DEPTH_LIMIT = 1024;
int32_t depth = 0;

const char VALUE_REFERENCE_FROM_OPEN_TYPE[] = "(Value reference from open type)";
const char UNPARSED_REFERENCE_FROM_OPEN_TYPE[] = "(Value for unparsed reference from open type)";
const char VALUE_FROM_OBJECT[] = "(ValueFromObject)";

const char* text_of(const name_atom* atom) {
    return atom != nullptr && atom->text != nullptr ? atom->text : "";
}

bool text_is(const name_atom* atom, const char* text) {
    return atom != nullptr && atom->text != nullptr && std::strcmp(atom->text, text) == 0;
}

// An entry of a named-number, named-bit or enumeration list: named, of the built-in
// INTEGER type, holding its number (or a reference to it) and defined by no assignment.
bool is_entry(const value_node* v) {
    const uint32_t defined = VALUE_FLAG_ASSIGNED | VALUE_FLAG_IMPORTED | VALUE_FLAG_DEFERRED | VALUE_FLAG_IDENTIFIER;
    return v->name != nullptr && v->type == predefined_integer && (v->flags & defined) == 0 &&
           (v->payload[0].word != nullptr || v->payload[1].word != nullptr);
}

// A value reference: a named value that stands for the value in its first payload word.
bool is_reference(const value_node* v) {
    return v != nullptr && v->name != nullptr && !is_entry(v);
}

// The value that a value stands for: an entry or an unnamed value itself, a reference
// the value at the end of its chain; none for a chain that ends in nothing (or does not
// end). The check states in the visit bytes are left alone: circular chains are the
// state machine's to report.
value_node* stands_for(value_node* v) {
    for (int steps = 0; v != nullptr && steps < 10000; ++steps) {
        if (!is_reference(v)) return v;
        if ((v->flags & VALUE_FLAG_UNDEFINED) != 0) return nullptr;
        v = v->payload[0].value;
    }
    return nullptr;
}

bool is_open_type_wrapper(const value_node* v) {
    return v != nullptr &&
           (text_is(v->name, VALUE_REFERENCE_FROM_OPEN_TYPE) || text_is(v->name, UNPARSED_REFERENCE_FROM_OPEN_TYPE));
}

// The same type: the same node, or references of the same name to the same definition.
bool same_type(const type_node* a, const type_node* b) {
    if (a == b) return true;
    return a != nullptr && b != nullptr && a->form == FORM_REFERENCE && b->form == FORM_REFERENCE &&
           a->payload[0].name == b->payload[0].name && a->payload[1].type == b->payload[1].type;
}

type_form resolved_form(type_node* type) {
    type_node* resolved = type != nullptr ? resolve_type(type) : nullptr;
    return resolved != nullptr ? resolved->form : FORM_REFERENCE;
}

// The name of a value in messages: its own name, else the name given.
const char* shown_name(const value_node* value, const char* name) {
    if (value != nullptr && value->name != nullptr) return value->name->text;
    return name != nullptr ? name : "";
}

// The attribute record of a type, through its wrappers.
type_info* record_of(type_node* type) {
    for (int guard = 0; type != nullptr && guard < 256; ++guard) {
        if (type->info != nullptr) return type->info;
        if (type->form == FORM_REFERENCE || type->form == FORM_TAGGED || type->form == FORM_CONSTRAINED)
            type = type->payload[1].type;
        else
            return nullptr;
    }
    return nullptr;
}

bool has_directive(type_node* type, int word, uint32_t bit) {
    type_info* record = record_of(type);
    return record != nullptr && (record->directives[word] & bit) != 0;
}

// The kind of a downgradable value error: a warning under -allowbadvalues or -allow
// BadValues.
int bad_value_kind() {
    return bad_values_allowed() ? int(ERROR_AS_WARNING) : int(ERROR_PLAIN);
}

// The run-wide names of messages, put back on every way out.
class saved_names {
public:
    saved_names()
        : line_(checker.line), assignment_(checker.assignment_name), field_path_(checker.field_path) {}
    ~saved_names() { restore(); }
    void restore() const {
        checker.line = line_;
        checker.assignment_name = assignment_;
        checker.field_path = field_path_;
    }
    saved_names(const saved_names&) = delete;
    saved_names& operator=(const saved_names&) = delete;

private:
    int32_t line_;
    const char* assignment_;
    const char* field_path_;
};

struct depth_guard {
    depth_guard() { ++depth; }
    ~depth_guard() { --depth; }
    depth_guard(const depth_guard&) = delete;
    depth_guard& operator=(const depth_guard&) = delete;
};

// A structured value on the stack for as long as it lives; with `outermost` it is the
// outermost one for the duration, as it is when no other is.
class structured_scope {
public:
    structured_scope(value_node* value, bool outermost) : saved_outermost_(outermost_value) {
        structured_stack.push_back(value);
        if (outermost_value == nullptr || outermost) outermost_value = value;
    }
    ~structured_scope() {
        structured_stack.pop_back();
        outermost_value = saved_outermost_;
    }
    structured_scope(const structured_scope&) = delete;
    structured_scope& operator=(const structured_scope&) = delete;

private:
    value_node* saved_outermost_;
};

// Whether the type (or the type it wraps) carries component relation constraints.
bool carries_relations(type_node* type) {
    type_info* record = record_of(type);
    return record != nullptr && (record->check_flags & TYPE_CHECK_RELATION) != 0;
}

// --- Restricted strings ---------------------------------------------------------------

// The characters that NumericString, PrintableString and VisibleString permit.
const char NUMERIC_CHARACTERS[] = " 0123456789";
const char PRINTABLE_CHARACTERS[] =
    " '()+,-./0123456789:=?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const char VISIBLE_CHARACTERS[] =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// Rows: the string types whose characters are checked against a fixed set.
struct permitted_set {
    uint16_t code;
    const char* type_name;
    const char* characters;
};
const permitted_set permitted_sets[] = {
    /* 0 */ {18, "NumericString", NUMERIC_CHARACTERS},
    /* 1 */ {19, "PrintableString", PRINTABLE_CHARACTERS},
    /* 2 */ {26, "VisibleString", VISIBLE_CHARACTERS},
};

constexpr uint16_t CODE_UTF8 = 12;
constexpr uint16_t CODE_IA5 = 22;
constexpr uint16_t CODE_BMP = 30;
constexpr uint16_t CODE_OID_IRI = 35;
constexpr uint16_t CODE_RELATIVE_OID_IRI = 36;
constexpr uint16_t CODE_GENERALIZED_TIME = 24;

// The characters of a value as 32-bit codes (empty for a value without characters).
std::vector<uint32_t> codes_of(string_value* payload) {
    std::vector<uint32_t> codes;
    string_chars* chars = payload != nullptr ? string_value_codepoints(payload) : nullptr;
    if (chars == nullptr) return codes;
    const string_char* c = string_chars_begin(chars);
    for (int32_t i = 0; i < chars->count; ++i)
        codes.push_back(uint32_t(c[i].group) << 24 | uint32_t(c[i].plane) << 16 | uint32_t(c[i].row) << 8 | c[i].cell);
    freemem(chars);
    return codes;
}

// True after A0319E (an error, or a warning under -allowbadvalues) when a character of
// the value is not in the set; false when the report was only a warning or all fit.
bool check_permitted_characters(string_value* payload, const permitted_set& set, const char* value_name) {
    bool allocated = false;
    uint32_t row = 0;
    char* text = string_value_to_cstring(payload, &allocated, &row, value_name, false);
    if (text == nullptr) return false;
    size_t fitting = std::strspn(text, set.characters);
    int32_t length = string_value_length(payload);
    bool failed = false;
    if (int64_t(fitting) < int64_t(length)) {
        report_downgradable_error(bad_value_kind(), 0, checker.line, msg::A0319E, set.type_name, value_name,
                                  text + fitting);
        failed = !bad_values_allowed();
    }
    if (allocated) freemem(text);
    return failed;
}

// IA5String: each character one of the 128 IA5 characters.
bool check_ia5_characters(string_value* payload, const char* value_name) {
    string_piece* bytes = string_value_bytes(payload);
    if (bytes == nullptr) return false;
    const char* text = piece_bytes(bytes);
    int32_t count = bytes->length > 0 ? bytes->length - 1 : 0;
    bool failed = false;
    for (int32_t i = 0; i < count; ++i) {
        if (static_cast<unsigned char>(text[i]) > 127) {
            report_downgradable_error(bad_value_kind(), 0, checker.line, msg::A0319E, "IA5String", value_name,
                                      text + i);
            failed = !bad_values_allowed();
            break;
        }
    }
    freemem(bytes);
    return failed;
}

// BMPString: "A0467W" once when a character's group or plane is not zero.
void check_bmp_characters(string_value* payload, const char* value_name) {
    for (uint32_t c : codes_of(payload)) {
        if ((c >> 16) != 0) {
            report_warning(0, checker.line, msg::A0467W, value_name);
            return;
        }
    }
}

// UTF8String; false after C0044E.
bool check_utf8_value(value_node* value, type_node* type, const char* value_name) {
    string_value* payload = value->payload[0].string;
    if (payload->kind == STRING_VALUE_QUADRUPLE) {
        const string_char& q = payload->first.quadruple;
        uint32_t c = uint32_t(q.group) << 24 | uint32_t(q.plane) << 16 | uint32_t(q.row) << 8 | q.cell;
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x7FFFFFFF) {
            report_error(ERROR_PLAIN, 0, value->line != 0 ? value->line : checker.line, "%s", msg::C0044E);
            return false;
        }
    }
    type_info* record = record_of(type);
    const uint32_t word2 = record != nullptr ? record->directives[1] : 0;
    if ((word2 & DIR2_UNIVERSALSTRING) != 0) return true;
    if (compat_flag_on(compat::compat_8_6UTF8StringRepresentation) && !compat_flag_on(compat::BMPleanUTF8String) &&
        lean_in_force() && record != nullptr && (record->directives[0] & DIR1_UNBOUNDED) == 0) {
        for (uint32_t c : codes_of(payload)) {
            if (c > 0xFFFF) {
                record->directives[1] |= DIR2_UNIVERSALSTRING;
                break;
            }
        }
    }
    if ((word2 & DIR2_BMPSTRING) != 0) check_bmp_characters(payload, value_name);
    if ((record == nullptr || (record->directives[1] & DIR2_UNIVERSALSTRING) == 0) &&
        value_check_services.string_value_flatten != nullptr)
        value_check_services.string_value_flatten(payload, value->line);
    return true;
}

// The checks of a character-string value by its string type; false after an error.
bool check_string_value(value_node* value, type_node* type, type_node* governing, const char* value_name) {
    string_value* payload = value->payload[0].string;
    if (payload == nullptr) return true;
    const uint16_t code = governing->payload[0].code;
    bool ok = true;
    if (!has_directive(type, 1, DIR2_NO_CONSTRAIN)) {
        for (const permitted_set& set : permitted_sets)
            if (set.code == code && check_permitted_characters(payload, set, value_name)) ok = false;
        if (code == CODE_IA5 && check_ia5_characters(payload, value_name)) ok = false;
    }
    if (code == CODE_UTF8 && !check_utf8_value(value, type, value_name)) ok = false;
    if (code == CODE_BMP) check_bmp_characters(payload, value_name);
    if (code == CODE_OID_IRI || code == CODE_RELATIVE_OID_IRI) check_oid_iri_text(value, code, value_name);
    if (has_directive(type, 0, DIR1_ONECHAR) && string_value_length(value->payload[0].string) >= 2) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0469E, value_name);
        ok = false;
    }
    return ok;
}

// --- ENUMERATED -------------------------------------------------------------------------

// An ENUMERATED value: its name looked up among the enumerators along its chain of
// references. False after A0249E.
bool check_enumerated_value(value_node** slot, type_node* governing, bool quiet, const char* name) {
    named_number_cell* enumerators = governing->payload[0].named_numbers;
    value_node* first = *slot;
    value_node* v = first;
    for (int guard = 0; v != nullptr && guard < 10000; ++guard) {
        named_number_cell* cell = v->name != nullptr ? find_named_number(v->name, enumerators) : nullptr;
        if (cell != nullptr) {
            // Found in the type itself, or through a reference of an INTEGER type.
            if (cell->entry == v || (!is_entry(v) && resolved_form(v->type) == FORM_INTEGER)) return true;
            // The enumerator of an equal enumeration elsewhere: this type's takes its place.
            first->visit = VALUE_STATE_CHECKED;
            *slot = cell->entry;
            return true;
        }
        if (v->name != nullptr && resolved_form(v->type) == FORM_INTEGER && !is_entry(v) && !quiet)
            report_warning(0, checker.line, msg::A0250W, text_of(v->name));
        if (!is_reference(v)) break;
        v = v->payload[0].value;
    }
    type_node* own = resolve_type(first->type);
    if (own == governing) return true;
    if (own != nullptr && own->form == FORM_INTEGER) return true;
    report_error(ERROR_PLAIN, 0, checker.line, msg::A0249E, shown_name(first, name));
    return false;
}

// --- Component values -------------------------------------------------------------------

// Makes a component or element value compatible with the type it is checked against: a
// value reference of another type must be compatible and may be copied for it. False
// when it is not compatible (the failure flag tells whether the structure stops).
bool make_component_compatible(value_node** slot, type_node* component_type) {
    value_node* value = *slot;
    if (!is_reference(value) || value->type == nullptr || is_open_type_wrapper(value)) return true;
    if (value->type->resolved == nullptr) check_type(value->type, "", false);
    if (!check_value_assignment_types(component_type, value->type, text_of(value->name),
                                      type_name_for_messages(component_type), slot))
        return false;
    if (value_check_services.value_needs_retyping != nullptr &&
        value_check_services.value_needs_retyping(component_type, value->type, *slot, false, 0))
        *slot = value_check_services.copy_value_for_type(*slot, component_type);
    return true;
}

// One component, element or alternative value; false when it fails.
bool check_member_value(value_node** slot, type_node* member_type, int32_t line, bool quiet, const char* name) {
    if (member_type == nullptr || *slot == nullptr) return false;
    if (line > 1) checker.line = line;
    if (!make_component_compatible(slot, member_type)) return false;
    return check_value(slot, member_type, quiet, name) != nullptr;
}

bool check_components(value_node* value, type_node* type, bool quiet) {
    bool ok = true;
    structured_scope scope(value, carries_relations(type));
    for (named_value* nv = value->payload[0].components; nv != nullptr; nv = nv->next) {
        if (value_checks.failed) return false;
        type_node* member_type = component_type_for(nv, type);
        const char* member_name = nv->component != nullptr ? text_of(nv->component->name) : "";
        if (member_type == nullptr) continue;
        if (!check_member_value(&nv->value, member_type, nv->line, quiet, member_name)) ok = false;
    }
    return ok && !value_checks.failed;
}

bool check_elements(value_node* value, type_node* governing, bool quiet, const char* name) {
    type_node* element_type = governing->payload[0].type;
    if (element_type == nullptr || resolve_type(element_type) == nullptr) return false;
    bool ok = true;
    for (list_cell* cell = value->payload[0].elements; cell != nullptr; cell = cell->next) {
        if (value_checks.failed) return false;
        value_node** slot = reinterpret_cast<value_node**>(&cell->item);
        if (!check_member_value(slot, element_type, cell->line, quiet, name)) ok = false;
    }
    return ok && !value_checks.failed;
}

bool check_choice(value_node** slot, type_node* type, type_node* governing, bool quiet, const char* name) {
    value_node* value = *slot;
    if (resolved_form(value->type) != FORM_CHOICE) {
        if (!guess_choice_alternative(type, value->type, governing->payload[0].component, name, slot, true))
            return false;
        value = *slot;
    }
    structured_scope scope(value, carries_relations(type));
    component_record* alternative = value->payload[1].component;
    if (alternative == nullptr) report_error(ERROR_FATAL, 0, checker.line, "%s", msg::C0072S);
    type_node* alternative_type = alternative->type;
    if (alternative->name != nullptr) {
        component_record* own = find_component(alternative->name, governing->payload[0].component);
        if (own != nullptr) alternative_type = own->type;
    }
    return check_member_value(&value->payload[0].value, alternative_type, value->payload[2].number32, quiet,
                              text_of(alternative->name));
}

// --- Information objects ----------------------------------------------------------------

// The category words of a type that cannot be named.
bool bad_category(type_node* type) {
    if (value_check_services.type_category_word == nullptr) return false;
    const char* word = value_check_services.type_category_word(type);
    return word == nullptr || std::strcmp(word, "badType") == 0 || std::strcmp(word, "unknown") == 0;
}

// Whether a type, through references and value sets, is a CLASS.
bool is_class_like(type_node* type) {
    for (int guard = 0; type != nullptr && guard < 256; ++guard) {
        type_node* resolved = resolve_type(type);
        if (resolved == nullptr) return false;
        if (resolved->form == FORM_CLASS) return true;
        if (resolved->form != FORM_VALUE_SET) return false;
        type = resolved->payload[1].type;
    }
    return false;
}

// The type of a value-set setting that is one contained subtype, or none.
type_node* single_contained_subtype(value_node* setting) {
    type_node* set = setting != nullptr ? setting->payload[0].type : nullptr;
    if (set == nullptr || set->form != FORM_VALUE_SET) return nullptr;
    constraint_node* only = set->payload[0].constraint;
    if (only == nullptr || only->next != nullptr || only->kind != CONSTRAINT_CONTAINED_SUBTYPE) return nullptr;
    return only->operand[0].type;
}

// Whether a setting names an absent OPTIONAL field of another object.
bool refers_to_absent_field(value_node* setting) {
    if (setting == nullptr || (setting->flags & VALUE_FLAG_FROM_OBJECT) == 0) return false;
    value_reference_record* reference = setting->payload[3].reference;
    if (reference == nullptr || value_check_services.object_field_path_lookup == nullptr) return false;
    value_node* found = value_check_services.object_field_path_lookup(
        reference->field_path, static_cast<value_node*>(reference->target), false);
    return found != nullptr && found->payload[0].word == nullptr && found->type == nullptr;
}

// Appends the setting of the class's index field when the class holds it after the
// field of the object's last setting.
void append_unique_index(value_node* object, type_node* class_type) {
    named_value* last = nullptr;
    for (named_value* nv = object->payload[0].components; nv != nullptr; nv = nv->next)
        last = nv;
    component_record* after = last != nullptr ? last->component : nullptr;
    bool passed = after == nullptr;
    for (component_record* field = class_type->payload[0].component; field != nullptr; field = field->next) {
        if (field == after) {
            passed = true;
            continue;
        }
        if (!passed || !(field == predefined_unique_index || text_is(field->name, "_vyr_unique_index"))) continue;
        value_node* index = new_value(field->type, nullptr);
        index->payload[0].number = num_from_int64(++value_checks.object_counter);
        index->line = object->line;
        named_value* setting = new_named_value(index, object->line, field, nullptr);
        if (last != nullptr)
            last->next = setting;
        else
            object->payload[0].components = setting;
        return;
    }
}

bool check_object_settings(value_node* object, type_node* class_type, bool quiet) {
    type_node* saved_class = value_checks.object_class;
    value_node* saved_default = type_field_default;
    value_checks.object_class = class_type;
    bool ok = true;
    bool dropped = false;
    for (named_value* nv = object->payload[0].components; nv != nullptr; nv = nv->next) {
        if (value_checks.failed) {
            ok = false;
            break;
        }
        component_record* field = nv->component;
        value_node* setting = nv->value;
        if (field == nullptr || setting == nullptr) continue;
        const char* field_name = text_of(field->name);
        const bool optional = (field->flags & COMPONENT_OPTIONAL) != 0;
        const char* saved_path = checker.field_path;
        if (nv->line > 1) checker.line = nv->line;
        if (field->kind == FIELD_FIXED_TYPE_VALUE_SET || field->kind == FIELD_VARIABLE_TYPE_VALUE_SET) {
            append_path_text(0, field_name);
            type_node* contained = single_contained_subtype(setting);
            if (optional && contained != nullptr && bad_category(contained)) {
                setting->check_flags |= VALUE_SETTING_DROPPED;
                dropped = true;
            } else if (setting->payload[0].type != nullptr) {
                if (check_type(setting->payload[0].type, field_name, false) == nullptr) ok = false;
            }
            checker.field_path = saved_path;
            continue;
        }
        type_node* field_type = field->kind == FIELD_VARIABLE_TYPE_VALUE ? setting->type : field->type;
        if (is_reference(setting) && setting->type != nullptr && field_type != nullptr &&
            !check_value_assignment_types(field_type, setting->type, text_of(setting->name),
                                          type_name_for_messages(field_type), &nv->value)) {
            ok = false;
            if (value_checks.failed) break;
            continue;
        }
        if (field->kind == FIELD_TYPE) {
            type_node* given = setting->payload[0].type;
            if (given != nullptr && is_class_like(given)) {
                const char* set_name =
                    given->form == FORM_REFERENCE ? text_of(given->payload[0].name) : type_name_for_messages(given);
                report_error(ERROR_PLAIN, 0, checker.line, msg::A0973E, set_name, field_name,
                             checker.assignment_name != nullptr ? checker.assignment_name : "");
                ok = false;
                continue;
            }
            if (optional && given != nullptr && bad_category(given)) {
                setting->check_flags |= VALUE_SETTING_DROPPED;
                dropped = true;
                continue;
            }
        }
        if (optional && refers_to_absent_field(setting)) {
            setting->check_flags |= VALUE_SETTING_DROPPED;
            dropped = true;
            continue;
        }
        if (field_type == nullptr) continue;
        if (field->kind == FIELD_TYPE && !compat_flag_on(compat::noPdusForDefaultSettingsOfTypeFields))
            type_field_default = field->default_value;
        if (check_value(&nv->value, field_type, quiet, field_name) == nullptr) ok = false;
        type_field_default = saved_default;
    }
    if (dropped) {
        named_value** link = &object->payload[0].components;
        while (*link != nullptr) {
            if ((*link)->value != nullptr && ((*link)->value->check_flags & VALUE_SETTING_DROPPED) != 0)
                *link = (*link)->next;
            else
                link = &(*link)->next;
        }
    }
    append_unique_index(object, class_type);
    value_checks.object_class = saved_class;
    type_field_default = saved_default;
    return ok;
}

// --- Types given as values --------------------------------------------------------------

// Marks the first reference of a chain that the checks did not make as used by values
// (a PDU candidate), and, when that reference is an imported name, the type assignment it
// stands for as well: the assignment's node is the one whose PDU status the code
// generation decides. An object in another module than its type (the procedures of a
// protocol importing their messages) would otherwise leave the type to the rules for types
// that nothing uses. A type assignment outside the root modules is marked as the type of
// an open-type value too, so that it becomes a PDU through the objects: a decoder that
// resolves the open type needs its PDU number. A root module's type is a PDU in its own
// right already.
void mark_used_by_values(type_node* type) {
    bool marked = false;
    for (int guard = 0; type != nullptr && type->form == FORM_REFERENCE && guard < 256;
         ++guard, type = type->payload[1].type) {
        if ((type->flags2 & TYPE_FLAG2_GENERATED) != 0) continue;
        bool assignment = (type->flags & TYPE_FLAG_TYPE_ASSIGNMENT) != 0;
        if (!marked || assignment) type->flags |= TYPE_FLAG_REFERENCE | TYPE_FLAG_VALUE_TYPE;
        marked = true;
        if (assignment) {
            if (type->module != nullptr && type->module->root == 0)
                type->codegen_flags |= CODEGEN_NODE_OPEN_TYPE_VALUE;
            return;
        }
        if ((type->flags & TYPE_FLAG_IMPORTED) == 0) return;
    }
}

// The words of the class's defined-syntax phrase that leads to the field (the Literals
// written just before it, joined with hyphens), or none.
const char* phrase_for_field(type_node* class_type, const char* field_name) {
    type_node* builtin = resolve_type(class_type);
    if (builtin == nullptr || builtin->form != FORM_CLASS) return nullptr;
    const syntax_item* first_literal = nullptr;
    for (const syntax_item* item = static_cast<const syntax_item*>(builtin->payload[2].syntax); item != nullptr;
         item = item->next) {
        if (item->kind == SYNTAX_LITERAL) {
            if (first_literal == nullptr) first_literal = item;
            continue;
        }
        if (item->kind == SYNTAX_FIELD_NAME && text_is(item->datum.name, field_name))
            return first_literal != nullptr ? syntax_phrase_name(class_type, text_of(first_literal->datum.name))
                                            : nullptr;
        first_literal = nullptr;
    }
    return nullptr;
}

// The generated name of a type-field value: the assignment name, "-" and the words of
// the class's phrase for the field (or the type's category word); none after A0425E.
std::string type_field_value_name(type_node* written, const char* name) {
    const char* word = nullptr;
    if (value_checks.object_class != nullptr && name != nullptr && name[0] != '\0')
        word = phrase_for_field(value_checks.object_class, name);
    if (word == nullptr) {
        if (bad_category(written)) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0425E, name != nullptr ? name : "");
            return std::string();
        }
        word = value_check_services.type_category_word != nullptr ? value_check_services.type_category_word(written)
                                                                   : "type";
    }
    std::string text = std::string(checker.assignment_name != nullptr ? checker.assignment_name : "") + "-" + word;
    if (!compat_flag_on(compat::v4_2namesforopentypes) && !text.empty())
        text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

bool check_type_field_value(value_node* value, const char* name) {
    type_node* written = value->payload[0].type;
    if (written == nullptr) return false;
    const bool plain_reference = written->form == FORM_REFERENCE && !is_builtin_string_type_name(written->payload[0].name);
    if (plain_reference) {
        mark_used_by_values(written);
        return true;
    }
    // 1. The field's DEFAULT setting, when it names a structurally equal type.
    if (type_field_default != nullptr) {
        type_node* given = type_field_default->payload[0].type;
        if (given != nullptr && given->form == FORM_REFERENCE && types_equal(given, written, false)) {
            value->payload[0].type = given;
            return true;
        }
    }
    // An object written inside an object set: the type stays anonymous (its element and
    // schema names are those of its built-in type), and is checked in place.
    if (value_checks.unnamed_object) {
        if (bad_category(written)) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0425E, name != nullptr ? name : "");
            return false;
        }
        if (check_type(written, name, false) == nullptr) return false;
        type_node* resolved = written->resolved != nullptr ? written->resolved : written;
        if (resolved->form != FORM_CLASS && resolved->form != FORM_VALUE_SET) {
            written->codegen_flags |= CODEGEN_NODE_OPEN_TYPE_VALUE;
            std::vector<type_node*>& listed = unnamed_object_field_types();
            if (std::find(listed.begin(), listed.end(), written) == listed.end()) listed.push_back(written);
        }
        return true;
    }
    // 2. The generated name.
    std::string generated = type_field_value_name(written, name);
    if (generated.empty()) return false;
    name_atom* atom = intern_name(generated.c_str());
    // 3. A type already bound to the name and structurally equal.
    if (!compat_flag_on(compat::v7_0pdusForBuiltinTypesInObjectSet)) {
        name_binding* bound = find_binding(atom, BIND_TYPEREFERENCE);
        type_node* existing = bound != nullptr ? static_cast<type_node*>(bound->definition) : nullptr;
        if (existing != nullptr && types_equal(existing, written, false)) {
            value->payload[0].type = existing;
            return true;
        }
    }
    // 4. A new reference of that name over the written type.
    if (compat_flag_on(compat::oldobjectnames) && (flag_on(flag::gendirectives) || flag_on(flag::keepnames))) {
        if (flag_on(flag::zgui))
            report_warning(0, checker.line, "%s", msg::C0502W_gui);
        else
            report_warning(0, checker.line, "%s", msg::C0502W);
    }
    type_node* reference = new_type(FORM_REFERENCE);
    reference->flags &= ~TYPE_FLAG_UNBOUND;
    reference->payload[0].name = atom;
    reference->payload[1].type = written;
    reference->module = written->module != nullptr ? written->module : value->module;
    reference->line = value->line != 0 ? value->line : checker.line;
    reference->flags2 |= TYPE_FLAG2_GENERATED | TYPE_FLAG2_NEEDS_NAME;
    // The type of an open-type value of an information object, assigned by the compiler.
    reference->codegen_flags |= CODEGEN_NODE_OPEN_TYPE_VALUE | CODEGEN_NODE_INNER_ASSIGNMENT;
    if (value_check_services.bind_temporary_type_name != nullptr)
        value_check_services.bind_temporary_type_name(reference, true);
    type_info* info = check_type(reference, generated.c_str(), false);
    value->payload[0].type = reference;
    if (info == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0425E, name != nullptr ? name : "");
        return false;
    }
    type_node* resolved = reference->resolved;
    if (resolved != nullptr && resolved->form != FORM_CLASS && resolved->form != FORM_VALUE_SET)
        reference->flags |= TYPE_FLAG_REFERENCE | TYPE_FLAG_VALUE_TYPE;
    info->check_flags |= TYPE_CHECK_GENERATED;
    return true;
}

// --- Open types and ANY -----------------------------------------------------------------

// Checks a value against another type than the one it was met with: the value is
// checked afresh (its state cleared for the nested check and put back afterwards).
value_node* check_against_own_type(value_node* value, type_node* own, bool quiet, const char* name) {
    int8_t state = value->visit;
    value->visit = VALUE_STATE_UNCHECKED;
    value_node* slot = value;
    value_node* result = check_value(&slot, own, quiet, name);
    value->visit = state;
    return result;
}

bool check_open_type_value(value_node* value, type_node* governing, bool quiet, const char* name) {
    type_node* actual = value->type;
    if (actual == nullptr || resolved_form(actual) == FORM_OPEN_TYPE) {
        if (value_check_services.resolve_open_type_value != nullptr) {
            value->check_flags |= VALUE_OPEN_TYPE_RESOLVING;
            actual = value_check_services.resolve_open_type_value(value, governing);
            value->check_flags &= ~VALUE_OPEN_TYPE_RESOLVING;
        }
    }
    if (actual == nullptr) return true;
    type_node* checked = check_value_type(actual);
    if (checked == nullptr) return false;
    if (resolved_form(actual) != FORM_OPEN_TYPE) return check_against_own_type(value, actual, quiet, name) != nullptr;
    value_node* inner = value->payload[0].value;
    if (inner == nullptr || inner->type == nullptr) return true;
    return check_value(&value->payload[0].value, inner->type, quiet, name) != nullptr;
}

bool check_any_value(value_node* value, bool quiet, const char* name) {
    type_form own = resolved_form(value->type);
    if (own != FORM_ANY && own != FORM_ANY_DEFINED_BY) {
        if (value->type == nullptr) return true;
        return check_against_own_type(value, value->type, quiet, name) != nullptr;
    }
    value_node* inner = value->payload[0].value;
    if (inner == nullptr || inner->type == nullptr) return true;
    check_type(inner->type, "", false);
    return check_value(&value->payload[0].value, inner->type, quiet, name) != nullptr;
}

// --- TIME -------------------------------------------------------------------------------

const char* time_type_word(uint16_t code) {
    switch (code) {
    case 31:
        return "date";
    case 32:
        return "time-of-day";
    case 33:
        return "date and time-of-day";
    case 34:
        return "duration";
    default:
        return "time";
    }
}

bool check_time_type_value(value_node* value, type_node* governing, const char* value_name) {
    const uint16_t code = governing->payload[0].code;
    type_form own = resolved_form(value->type);
    if ((own == FORM_STRING || own == FORM_TIME) && value->payload[0].string != nullptr) {
        if (value_check_services.check_time_value != nullptr)
            value_check_services.check_time_value(value, code, time_type_word(code), value_name);
        return true;
    }
    report_error(ERROR_PLAIN, 0, checker.line, msg::A0036E, string_type_name(code));
    return false;
}

// --- By form ----------------------------------------------------------------------------

// The checks of the value's contents by the form of the governing type; false when the
// value fails.
// Whether a value whose own type has the form `own` holds its contents in the layout that
// the checks of the governing form read (a value of another layout was reported by the
// compatibility checks, or is not the value checks' to read).
bool same_layout(type_form governing, int32_t own) {
    auto string_like = [](int32_t form) {
        return form == FORM_STRING || form == FORM_USEFUL_TIME || form == FORM_TIME;
    };
    switch (governing) {
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
        return own == FORM_BIT_STRING || own == FORM_OCTET_STRING;
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
    case FORM_CLASS:
    case FORM_TYPE_FIELD:
        return own == governing || (governing == FORM_SEQUENCE_OF && own == FORM_SET_OF) ||
               (governing == FORM_SET_OF && own == FORM_SEQUENCE_OF);
    case FORM_SEQUENCE:
    case FORM_SET:
        return own == FORM_SEQUENCE || own == FORM_SET;
    case FORM_STRING:
    case FORM_USEFUL_TIME:
        return string_like(own);
    default:
        return true;
    }
}

// `slot` holds the value checked (`current`); `value_slot` the slot of the value as it
// was given (a reference to `current`, or `current` itself).
bool check_by_form(value_node** slot, value_node** value_slot, value_node* current, type_node* type,
                   type_node* governing, bool quiet, const char* name, const char* value_name) {
    if (current->type == nullptr || !same_layout(governing->form, governing_form(current->type))) return true;
    switch (governing->form) {
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
        if (current->payload[3].type != nullptr && current->payload[2].value != nullptr)
            return check_contained_value(type, &current->payload[2].value, current->payload[3].type, 0, name) == 0;
        return true;
    case FORM_OBJECT_IDENTIFIER:
        return check_oid_value(current, value_name, false) >= 0;
    case FORM_RELATIVE_OID:
        return check_relative_oid_value(current) >= 0;
    case FORM_SEQUENCE:
    case FORM_SET:
        return check_components(current, type, quiet);
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return check_elements(current, governing, quiet, name);
    case FORM_CHOICE:
        return check_choice(slot, type, governing, quiet, name);
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
        return check_any_value(current, quiet, name);
    case FORM_STRING:
        return check_string_value(current, type, governing, value_name);
    case FORM_ENUMERATED:
        return check_enumerated_value(value_slot, governing, quiet, name);
    case FORM_USEFUL_TIME:
        if (governing->payload[0].code == CODE_GENERALIZED_TIME)
            check_generalizedtime_value(current);
        else
            check_utctime_value(current);
        return true;
    case FORM_CLASS:
        return check_object_settings(current, governing, quiet);
    case FORM_OPEN_TYPE:
        return check_open_type_value(current, type, quiet, name);
    case FORM_TYPE_FIELD:
        return check_type_field_value(current, name);
    case FORM_TIME:
        return check_time_type_value(current, governing, value_name);
    default:
        return true;
    }
}

// The governing builtin of a type: its resolved node, looked up (with its messages) when
// resolution gives none.
type_node* governing_builtin(type_node* type) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr && value_check_services.lookup_defined_type != nullptr)
        resolved = value_check_services.lookup_defined_type(type);
    return resolved;
}

// A value reference whose referenced value failed its constraints: the failure repeated
// for this use.
void repeat_constraint_failure(value_node* referenced, type_node* type, const char* name, const value_node* value) {
    if ((referenced->check_flags & VALUE_CHECKED) == 0) return;
    const char* shown = name != nullptr && name[0] != '\0' ? name : value->name != nullptr ? value->name->text : "unnamed";
    if ((referenced->check_flags & VALUE_FAILED_IN_VALUE_SET) != 0) {
        const bool named_type = type != nullptr && type->form == FORM_REFERENCE;
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0755E, shown, named_type ? " '" : "",
                     named_type ? text_of(type->payload[0].name) : "", named_type ? "'" : "");
    } else if (shown[0] != '(') {
        report_warning(0, checker.line, msg::A0327W, shown);
    }
}

// The value a ValueFromObject reference names, or none.
value_node* value_from_object(value_node* value) {
    value_reference_record* reference = value->payload[3].reference;
    if (reference == nullptr || reference->kind != VALUE_REFERENCE_FROM_OBJECT ||
        value_check_services.object_field_path_lookup == nullptr)
        return nullptr;
    return value_check_services.object_field_path_lookup(reference->field_path,
                                                         static_cast<value_node*>(reference->target), true);
}

} // namespace

value_node* outermost_structured_value() {
    return outermost_value;
}

value_node* current_structured_value() {
    return structured_stack.empty() ? nullptr : structured_stack.back();
}

int32_t structured_value_depth() {
    return int32_t(structured_stack.size());
}

value_node* structured_value_at(int32_t position) {
    if (position < 0 || position >= int32_t(structured_stack.size())) return nullptr;
    return structured_stack[size_t(position)];
}

std::vector<type_node*>& unnamed_object_field_types() {
    static std::vector<type_node*> types;
    return types;
}

void value_checks_reset() {
    value_checks = value_check_state{};
    unnamed_object_field_types().clear();
    structured_stack.clear();
    outermost_value = nullptr;
    type_field_default = nullptr;
    depth = 0;
    type_compatibility_reset();
}

value_node* check_value(value_node** slot, type_node* type, bool quiet, const char* name) {
    if (slot == nullptr) return nullptr;
    if (name == nullptr) name = "";
    saved_names names;
    depth_guard nesting;
    const bool failed_on_entry = value_checks.failed;
    value_checks.failed = false;
    value_node* value = *slot;

    // An early failure (a circular or undefined value) leaves the failure flag set.
    auto early_failure = [&]() -> value_node* {
        value_checks.failed = true;
        return nullptr;
    };

    if (value == nullptr || (value->flags & VALUE_FLAG_UNDEFINED) != 0) {
        if (value != nullptr && value->name != nullptr) record_undefined_name(value->name, checker.line);
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0052E, shown_name(value, name));
        return early_failure();
    }
    if (depth > DEPTH_LIMIT) report_error(ERROR_FATAL, 0, checker.line, msg::C0299S, int(DEPTH_LIMIT));
    type_node* governing = type != nullptr ? governing_builtin(type) : nullptr;
    if (governing == nullptr) {
        value_checks.failed = failed_on_entry;
        return nullptr;
    }

    // The outer line of messages: set for a reference of another type inside a
    // structured governing type.
    bool outer_line_set = false;
    if (value->name != nullptr && value_checks.outer_line == 0 && resolve_type(value->type) != governing) {
        switch (governing->form) {
        case FORM_SEQUENCE:
        case FORM_SET:
        case FORM_CHOICE:
        case FORM_SEQUENCE_OF:
        case FORM_SET_OF:
            value_checks.outer_line = checker.line;
            outer_line_set = true;
            break;
        default:
            break;
        }
    }
    // A value written in place is placed at its own line; a named value (a reference, an
    // enumerator) is placed where it is used, not where it was defined.
    if (value->line > 1 && value->name == nullptr) checker.line = value->line;

    value_node* current = value; // the value the slot's value stands for
    switch (value->visit) {
    case VALUE_STATE_CHECKED: {
        if (!is_reference(value)) {
            if (same_type(value->type, type)) {
                value_checks.failed = failed_on_entry;
                return value;
            }
            break;
        }
        if (same_type(value->type, type)) {
            value_node* defining = stands_for(value);
            value_checks.failed = defining == nullptr || failed_on_entry;
            return defining;
        }
        value_node* defining = stands_for(value);
        if (defining == nullptr) return early_failure();
        if (defining->visit == VALUE_STATE_CHECKING) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0003E, shown_name(value, name));
            return early_failure();
        }
        value->visit = VALUE_STATE_CHECKING;
        current = defining;
        break;
    }
    case VALUE_STATE_CHECKING:
        if (quiet && (governing->form == FORM_INTEGER ||
                      (governing->form == FORM_ENUMERATED && (value->check_flags & VALUE_ENUMERATION_CHECKED) == 0))) {
            value_checks.failed = failed_on_entry;
            return value;
        }
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0003E, shown_name(value, name));
        return early_failure();
    default: {
        value->visit = VALUE_STATE_CHECKING;
        if (!is_reference(value)) break;
        if (value->payload[0].value == nullptr) {
            // A name whose meaning waits for its type: an identifier of the type.
            if (text_is(value->name, VALUE_FROM_OBJECT)) {
                value_node* found = value_from_object(value);
                if (found == value) {
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A0545E,
                                 name[0] != '\0' ? name
                                                 : checker.assignment_name != nullptr ? checker.assignment_name : "");
                    value->visit = VALUE_STATE_CHECKED;
                    return early_failure();
                }
                if (found == nullptr) {
                    value->visit = VALUE_STATE_CHECKED;
                    value_checks.failed = failed_on_entry;
                    return nullptr;
                }
                value->payload[0].value = found;
            } else {
                if (value_check_services.resolve_identifier_value == nullptr ||
                    value_check_services.resolve_identifier_value(type, value->type, value, true)) {
                    value->visit = VALUE_STATE_UNCHECKED;
                    value_checks.failed = failed_on_entry;
                    return nullptr;
                }
                current = stands_for(value);
                if (current == nullptr) {
                    value->visit = VALUE_STATE_UNCHECKED;
                    return early_failure();
                }
                break;
            }
        }
        // A value reference: the referenced value is checked against the reference's own
        // type first.
        const char* reference_name = text_of(value->name);
        if (reference_name[0] != '(') {
            checker.assignment_name = reference_name;
            checker.field_path = nullptr;
        }
        value_node* referenced = nullptr;
        type_node* referenced_type = value->type;
        if (is_open_type_wrapper(value)) {
            value_node* end = value->payload[0].value;
            for (int guard = 0; is_open_type_wrapper(end) && end->payload[0].value != nullptr && guard < 256; ++guard)
                end = end->payload[0].value;
            referenced_type = end->type;
            if (referenced_type != nullptr) check_type(referenced_type, "", false);
            value_node* end_slot = end;
            referenced = referenced_type != nullptr ? check_value(&end_slot, referenced_type, quiet, name) : end;
            *slot = end;
        } else if (value->type == nullptr) {
            referenced = stands_for(value);
        } else {
            referenced = check_value(&value->payload[0].value, value->type, quiet, reference_name);
        }
        names.restore();
        if (referenced == nullptr) {
            value->visit = VALUE_STATE_CHECKED;
            return nullptr;
        }
        if (same_type(referenced_type, type)) {
            value->visit = VALUE_STATE_CHECKED;
            if (!quiet) repeat_constraint_failure(referenced, type, name, value);
            value_checks.failed = failed_on_entry;
            return referenced;
        }
        if (referenced_type != nullptr && !is_open_type_wrapper(value) &&
            !check_value_assignment_types(type, referenced_type, reference_name, type_name_for_messages(type), slot)) {
            value->visit = VALUE_STATE_CHECKED;
            value_checks.failed = failed_on_entry;
            return nullptr;
        }
        current = stands_for(*slot);
        if (current == nullptr) current = referenced;
        break;
    }
    }

    // The contents by the form of the governing type.
    bool ok = true;
    const char* value_name = shown_name(value, name);
    if (!(quiet && (current->check_flags & VALUE_CHECKED_QUIETLY) != 0)) {
        value_node** contents_slot = current == *slot ? slot : &current;
        ok = check_by_form(contents_slot, slot, current, type, governing, quiet, name, value_name);
        if (contents_slot == slot) current = *slot;
    }

    // Exit.
    names.restore();
    value_node* marked = *slot;
    for (value_node* v : {value, marked}) {
        if (quiet) {
            v->visit = VALUE_STATE_UNCHECKED;
            v->check_flags |= VALUE_CHECKED_QUIETLY;
        } else {
            v->visit = VALUE_STATE_CHECKED;
        }
    }
    if (ok) {
        const bool constraints_due = (marked->check_flags & VALUE_CONSTRAINTS_DONE) == 0 || marked->name != nullptr;
        if (constraints_due && !quiet) {
            int32_t saved_line = checker.line;
            if (value_checks.outer_line != 0) checker.line = value_checks.outer_line;
            check_value_constraints_reported(marked, type, name[0] != '\0' ? name : value_name);
            checker.line = saved_line;
            if (marked->name == nullptr) marked->check_flags |= VALUE_CONSTRAINTS_DONE;
        }
    } else {
        marked->check_flags |= VALUE_CONSTRAINTS_DONE;
    }
    if (outer_line_set) value_checks.outer_line = 0;
    value_checks.failed = failed_on_entry;
    if (!ok) return nullptr;
    value_node* result = stands_for(marked);
    return result != nullptr ? result : current;
}

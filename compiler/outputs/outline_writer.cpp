// The syntax outline writer: reference numbers, reference lists, item and type codes,
// and the lines of one input file's outline tree.
#include "compiler/outputs/outline_writer.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/lex/outline.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/oid_arcs.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

// The type after CONTAINING: kept out of reference lists.
constexpr uint32_t OUTLINE_CONTAINING_TYPE = 0x40;

// Longest chain of references, wrappers or named values that a walk follows: a cycle
// ends it, and no sensible specification nests deeper.
constexpr int WALK_LIMIT = 256;

// Item codes of the outline file.
enum : int {
    CODE_COMPONENT = 2,
    CODE_NAMED_NUMBER = 3,
    CODE_TYPE_ASSIGNMENT = 1,
    CODE_VALUE_ASSIGNMENT = 4,
    CODE_OBJECT_ASSIGNMENT = 5,
    CODE_OBJECT_SET = 6,
    CODE_DUMMY = 7,
    CODE_PARAMETERIZED_TYPE = 8,
    CODE_PARAMETERIZED_VALUE = 9,
    CODE_VALUE_SET = 10,
    CODE_MACRO = 11,
    CODE_INPUT_FILE = 12,
    CODE_MODULE = 13,
    CODE_EXPORTS = 14,
    CODE_IMPORTS = 15,
    CODE_IMPORT_GROUP = 16,
    CODE_OTHER_ASSIGNMENT = 17,
    CODE_ENCODING_CONTROL = 18,
    CODE_MESSAGE = 19,
    CODE_EXTENSION_MARKER = 20,
    CODE_SET_ELEMENT = 21,
    CODE_CONTAINED_TYPE = 22,
    CODE_EXPORTED_SYMBOL = 0,
};

bool not_attached(const outline_item* item) {
    return (item->flags & OUTLINE_NOT_LINKED) != 0;
}

const char* text_or_empty(const char* text) {
    return text != nullptr ? text : "";
}

// The type code of a character-string or time type by its universal tag number.
int string_type_code(int tag) {
    switch (tag) {
    case 7: return 22;  // ObjectDescriptor
    case 12: return 40; // UTF8String
    case 14: return 36; // TIME
    case 18: return 21; // NumericString
    case 19: return 27; // PrintableString
    case 20: return 35; // TeletexString
    case 21: return 41; // VideotexString
    case 22: return 17; // IA5String
    case 23: return 39; // UTCTime
    case 24: return 14; // GeneralizedTime
    case 25: return 16; // GraphicString
    case 26: return 42; // VisibleString
    case 27: return 15; // GeneralString
    case 28: return 38; // UniversalString
    case 30: return 3;  // BMPString
    case 31: return 8;  // DATE
    case 32: return 37; // TIME-OF-DAY
    case 33: return 9;  // DATE-TIME
    case 34: return 10; // DURATION
    case 35: return 25; // OID-IRI
    case 36: return 30; // RELATIVE-OID-IRI
    default: return -1;
    }
}

// The code of a built-in form (-1 for the forms that are not a final answer).
int builtin_form_code(int form) {
    switch (form) {
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY: return 1;
    case FORM_BIT_STRING: return 2;
    case FORM_BOOLEAN: return 4;
    case FORM_CHOICE: return 6;
    case FORM_ENUMERATED: return 12;
    case FORM_INTEGER: return 19;
    case FORM_NULL: return 20;
    case FORM_OBJECT_IDENTIFIER: return 23;
    case FORM_OCTET_STRING: return 24;
    case FORM_OPEN_TYPE:
    case FORM_TYPE_FIELD: return 26;
    case FORM_REAL: return 28;
    case FORM_RELATIVE_OID: return 29;
    case FORM_SEQUENCE: return 31;
    case FORM_SEQUENCE_OF: return 32;
    case FORM_SET: return 33;
    case FORM_SET_OF: return 34;
    default: return -1;
    }
}

// The code of a reference to one of the compiler's predefined types (-1: not one).
int predefined_type_code(const type_node* target) {
    if (target == nullptr) return -1;
    if (target == predefined_external || target == predefined_external_encoded ||
        target == predefined_external_encoded_objhandle || target == predefined_external_structure ||
        target == predefined_external_structure_objhandle)
        return 13;
    if (target == predefined_embedded_pdv || target == predefined_embedded_pdv_structure ||
        target == predefined_embedded_pdv_structure_objhandle)
        return 11;
    if (target == predefined_character_string || target == predefined_character_string_structure) return 11;
    if (target == predefined_character_string_structure_objhandle) return 5;
    return -1;
}

// The class of a Class.&field type, through references to it.
const type_node* class_of(const type_node* type) {
    for (int step = 0; type != nullptr && step < WALK_LIMIT; ++step) {
        if (type->form == FORM_CLASS) return type;
        if (type->form != FORM_REFERENCE) return nullptr;
        type = type->payload[1].type;
    }
    return nullptr;
}

// The field of a class with the name, or none.
const component_record* field_named(const type_node* class_type, const name_atom* name) {
    if (class_type == nullptr) return nullptr;
    for (const component_record* field = class_type->payload[0].component; field != nullptr; field = field->next)
        if (field->name == name) return field;
    return nullptr;
}

// The field of a class named by the first name of a field path.
const component_record* class_field(const type_node* type) {
    const field_name_cell* path = static_cast<const field_name_cell*>(type->payload[3].word);
    if (path == nullptr) return nullptr;
    return field_named(class_of(type->payload[0].type), path->name);
}

// For a later name of a Class.&field.&field path: the field it names, found by following
// the path from the class through each field's class as long as every field is found.
const component_record* path_field(const type_node* type, const field_name_cell* wanted) {
    if (type == nullptr || type->form != FORM_CLASS_FIELD_TYPE) return nullptr;
    const type_node* class_type = class_of(type->payload[0].type);
    int step = 0;
    for (const field_name_cell* cell = static_cast<const field_name_cell*>(type->payload[3].word);
         cell != nullptr && step < WALK_LIMIT; cell = cell->next, ++step) {
        const component_record* field = field_named(class_type, cell->name);
        if (field == nullptr) return nullptr;
        if (cell == wanted) return field;
        class_type = class_of(field->type);
    }
    return nullptr;
}

// The field that a whole Class.&field.&field path names.
const component_record* last_path_field(const type_node* type) {
    const field_name_cell* last = static_cast<const field_name_cell*>(type->payload[3].word);
    for (int step = 0; last != nullptr && last->next != nullptr && step < WALK_LIMIT; ++step)
        last = last->next;
    return last != nullptr ? path_field(type, last) : nullptr;
}

// --- Reference numbers -------------------------------------------------------------------

// The linked record of a type reference item as a type node. The parsers also close items
// of that kind over the field-name cells of an object's field path; a type node starts
// with its small form code (and zero padding), a field-name cell with a pointer, which
// tells them apart.
const type_node* linked_type(const outline_item* item) {
    if (item->object == nullptr) return nullptr;
    uint64_t first_word = 0;
    std::memcpy(&first_word, item->object, sizeof first_word);
    return first_word < uint64_t(TYPE_FORM_COUNT) ? static_cast<const type_node*>(item->object) : nullptr;
}

// The module item that encloses an item, and its module record.
const module_record* module_of_item(const outline_item* item) {
    for (; item != nullptr; item = item->parent)
        if (item->kind == OUTLINE_KIND_MODULE)
            return not_attached(item) ? nullptr : static_cast<const module_record*>(item->object);
    return nullptr;
}

// The outline item of a binding's definition, when it has one.
const outline_item* definition_item(const name_binding* binding) {
    if (binding == nullptr || binding->definition == nullptr) return nullptr;
    switch (binding->kind) {
    case BIND_TYPEREFERENCE: return static_cast<const type_node*>(binding->definition)->outline;
    case BIND_VALUEREFERENCE: return static_cast<const value_node*>(binding->definition)->outline;
    case BIND_PARAMETERIZED_TYPEREFERENCE:
    case BIND_PARAMETERIZED_VALUEREFERENCE:
        return static_cast<const parameterized_assignment*>(binding->definition)->outline;
    default: return nullptr;
    }
}

bool kind_matches(binding_kind bound, binding_kind wanted) {
    if (bound == wanted) return true;
    if (wanted == BIND_TYPEREFERENCE) return bound == BIND_PARAMETERIZED_TYPEREFERENCE;
    if (wanted == BIND_VALUEREFERENCE) return bound == BIND_PARAMETERIZED_VALUEREFERENCE;
    return false;
}

// The module record that a module name stands for, among the modules that have items.
const module_record* module_named(const name_atom* name) {
    for (const module_list_cell* cell = module_list; cell != nullptr; cell = cell->next)
        if (cell->module != nullptr && cell->module->name == name && cell->module->outline != nullptr)
            return cell->module;
    return nullptr;
}

// The item of the assignment of `name` in `module` with a binding of the wanted kind,
// searching the modules it imports from (each once, depth first in import order).
const outline_item* find_symbol(const module_record* module, const name_atom* name, binding_kind wanted,
                                std::vector<const module_record*>& visited) {
    if (module == nullptr || name == nullptr) return nullptr;
    if (std::find(visited.begin(), visited.end(), module) != visited.end()) return nullptr;
    visited.push_back(module);
    for (const module_assignment* cell = module->assignments; cell != nullptr; cell = cell->next) {
        if (cell->name != name || cell->binding == nullptr || !kind_matches(cell->binding->kind, wanted)) continue;
        if (const outline_item* found = definition_item(cell->binding)) return found;
        // A MACRO or a definition without its own link: the assignment item of the cell.
        if (const outline_item* owner = module->outline)
            for (const outline_item* child = outline_first_child(owner); child != nullptr;
                 child = outline_next_child(child))
                if (child->kind == OUTLINE_KIND_ASSIGNMENT && child->object == cell) return child;
    }
    for (const import_group* group = module->imports; group != nullptr; group = group->next) {
        const module_record* from = group->exporter != nullptr && group->exporter->outline != nullptr
                                        ? group->exporter
                                        : module_named(group->module_name);
        if (const outline_item* found = find_symbol(from, name, wanted, visited)) return found;
    }
    return nullptr;
}

const char* find_symbol_number(const module_record* module, const name_atom* name, binding_kind wanted) {
    std::vector<const module_record*> visited;
    const outline_item* found = find_symbol(module, name, wanted, visited);
    return found != nullptr ? found->number : nullptr;
}

// The number of the assignment item that defines a type.
const char* type_reference_number(const type_node* type, bool search) {
    for (int step = 0; type != nullptr && step < WALK_LIMIT; ++step) {
        switch (type->form) {
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
        case FORM_SELECTION: type = type->payload[1].type; continue;
        case FORM_ENCODING_PREFIXED: type = type->payload[4].type; continue;
        case FORM_INSTANCE_OF: type = type->payload[0].type; continue;
        case FORM_REFERENCE: {
            const type_node* target = type->payload[1].type;
            if (target != nullptr && target->outline != nullptr) return target->outline->number;
            if (!search) return nullptr;
            return find_symbol_number(type->module, type->payload[0].name, BIND_TYPEREFERENCE);
        }
        case FORM_CLASS_FIELD_TYPE: {
            // The field of the named class; later names of the path have items of their own.
            const component_record* field = class_field(type);
            return field != nullptr && field->outline != nullptr ? field->outline->number : nullptr;
        }
        case FORM_PARAMETERIZED: {
            const parameterized_assignment* assignment = type->payload[1].assignment;
            if (assignment != nullptr && assignment->outline != nullptr) return assignment->outline->number;
            return nullptr;
        }
        default: return nullptr;
        }
    }
    return nullptr;
}

// The number of the item that carries a value's definition, following named values.
const char* value_reference_number(const value_node* value, const module_record* module) {
    for (int step = 0; value != nullptr && step < WALK_LIMIT; ++step) {
        if (value->outline != nullptr) return value->outline->number;
        if (value->name == nullptr) return nullptr;
        const name_binding* binding = value->name->binding;
        if (binding != nullptr && binding->kind == BIND_VALUEREFERENCE && binding->definition != value) {
            value = static_cast<const value_node*>(binding->definition);
            continue;
        }
        return find_symbol_number(value->module != nullptr ? value->module : module, value->name,
                                  BIND_VALUEREFERENCE);
    }
    return nullptr;
}

// The binding kind that an exported or imported symbol asks for.
binding_kind symbol_binding_kind(const symbol_cell* symbol) {
    const name_binding* binding = symbol->name != nullptr ? symbol->name->binding : nullptr;
    if (binding != nullptr && binding->kind == BIND_MACROREFERENCE) return BIND_MACROREFERENCE;
    const char* text = atom_text(symbol->name);
    bool value = *text >= 'a' && *text <= 'z';
    if (value) return symbol->parameterized ? BIND_PARAMETERIZED_VALUEREFERENCE : BIND_VALUEREFERENCE;
    return symbol->parameterized ? BIND_PARAMETERIZED_TYPEREFERENCE : BIND_TYPEREFERENCE;
}

// The reference number of one item, by kind.
const char* reference_number_of(const outline_item* item) {
    const module_record* module = module_of_item(item);
    if (item->kind == OUTLINE_KIND_MODULE_REFERENCE) {
        const module_record* named = module_named(item->name);
        return named != nullptr ? named->outline->number : nullptr;
    }
    if (not_attached(item)) {
        // Names seen without a linked record: a use of a value name is looked up in the
        // module; others give nothing.
        if (item->kind == OUTLINE_KIND_IDENTIFIER && item->name != nullptr)
            return find_symbol_number(module, item->name, BIND_VALUEREFERENCE);
        return nullptr;
    }
    switch (item->kind) {
    case OUTLINE_KIND_EXPORTED_SYMBOL:
    case OUTLINE_KIND_IMPORTED_SYMBOL: {
        const symbol_cell* symbol = static_cast<const symbol_cell*>(item->object);
        if (symbol == nullptr) return nullptr;
        const module_record* owner = module;
        if (item->kind == OUTLINE_KIND_IMPORTED_SYMBOL && item->parent != nullptr &&
            item->parent->kind == OUTLINE_KIND_IMPORT_GROUP && item->parent->object != nullptr) {
            const import_group* group = static_cast<const import_group*>(item->parent->object);
            owner = group->exporter != nullptr && group->exporter->outline != nullptr
                        ? group->exporter
                        : module_named(group->module_name);
        }
        return find_symbol_number(owner, symbol->name, symbol_binding_kind(symbol));
    }
    case OUTLINE_KIND_ELEMENT_TYPE: return type_reference_number(static_cast<const type_node*>(item->object), true);
    case OUTLINE_KIND_TYPE_REFERENCE: return type_reference_number(linked_type(item), true);
    case OUTLINE_KIND_COMPONENT: {
        const component_record* component = static_cast<const component_record*>(item->object);
        return component != nullptr ? type_reference_number(component->type, true) : nullptr;
    }
    case OUTLINE_KIND_CONSTRAINT_ITEM: {
        const constraint_node* element = static_cast<const constraint_node*>(item->object);
        if (element == nullptr) return nullptr;
        if (element->kind == CONSTRAINT_SINGLE_VALUE) return value_reference_number(element->operand[0].value, module);
        if (element->kind == CONSTRAINT_CONTAINED_SUBTYPE)
            return type_reference_number(element->operand[0].type, true);
        return nullptr;
    }
    case OUTLINE_KIND_FIELD_REFERENCE: {
        // A later field name of a Class.&field path: its type reference item holds the path.
        const outline_item* owner = item->parent;
        if (owner == nullptr || owner->kind != OUTLINE_KIND_TYPE_REFERENCE || not_attached(owner)) return nullptr;
        const component_record* field = path_field(linked_type(owner),
                                                   static_cast<const field_name_cell*>(item->object));
        return field != nullptr && field->outline != nullptr ? field->outline->number : nullptr;
    }
    case OUTLINE_KIND_IDENTIFIER:
        // A value name use: the record the parser linked differs by construct, so the
        // name is looked up, as for an unlinked use.
        return item->name != nullptr ? find_symbol_number(module, item->name, BIND_VALUEREFERENCE) : nullptr;
    default: return nullptr;
    }
}

// --- Reference lists ---------------------------------------------------------------------

void collect_references(const outline_item* owner, const outline_item* item, bool children_only,
                        std::vector<const outline_item*>& found) {
    for (const outline_item* child = outline_first_child(item); child != nullptr; child = outline_next_child(child)) {
        if (child->reference_number != nullptr && *child->reference_number != '\0' &&
            !(child->flags & OUTLINE_CONTAINING_TYPE)) {
            bool seen = false;
            for (const outline_item* other : found)
                if (other->start_offset == child->start_offset &&
                    std::strcmp(other->reference_number, child->reference_number) == 0)
                    seen = true;
            if (!seen) found.push_back(child);
        }
        if (!children_only) collect_references(owner, child, false, found);
    }
}

// The reference list of an owner item (none when it has no entries).
const char* reference_list_of(const outline_item* owner) {
    if (owner->flags & OUTLINE_CONTAINING_TYPE) return nullptr;
    bool imports = owner->kind == OUTLINE_KIND_IMPORTS;
    std::vector<const outline_item*> found;
    collect_references(owner, owner, imports, found);
    if (found.empty()) return nullptr;
    std::stable_sort(found.begin(), found.end(), [](const outline_item* a, const outline_item* b) {
        return a->start_offset < b->start_offset;
    });
    std::string list;
    for (const outline_item* entry : found) {
        if (!list.empty()) list += ',';
        list += entry->reference_number;
        if (imports) continue;
        int64_t length = entry->name_length;
        if (length == 0) {
            length = int64_t(entry->end_offset) - entry->start_offset;
            if (entry->cr_end > entry->cr_start) length -= entry->cr_end - entry->cr_start;
        }
        list += ':' + std::to_string(entry->start_line - owner->start_line) + ':' +
                std::to_string(int64_t(entry->start_offset) - owner->start_offset) + ':' + std::to_string(length);
        bool more_crs = entry->cr_start > owner->cr_start;
        bool more_utf8 = entry->utf8_start > owner->utf8_start;
        if (more_crs || more_utf8) list += ':' + std::to_string(more_crs ? entry->cr_start - owner->cr_start : 0);
        if (more_utf8) list += ':' + std::to_string(entry->utf8_start - owner->utf8_start);
    }
    return dupstr(list.c_str());
}

// --- Lines -------------------------------------------------------------------------------

// A module's title: its name, and its object identifier's arcs in braces.
std::string module_title(const name_atom* name, value_node* oid) {
    std::string title = atom_text(name);
    if (oid == nullptr) return title;
    std::vector<oid_arc> arcs;
    collect_oid_arcs(oid, arcs);
    if (arcs.empty()) return title;
    std::string inside;
    for (const oid_arc& arc : arcs) {
        // An arc whose name and number are both unknown prints nothing.
        if (arc.name == nullptr && !arc.has_number) continue;
        if (!inside.empty()) inside += ' ';
        if (arc.name != nullptr) inside += atom_text(arc.name);
        if (arc.has_number) {
            const char* digits = num_to_text(&arc.number);
            if (arc.name != nullptr)
                inside += std::string("(") + digits + ")";
            else
                inside += digits;
        }
    }
    title += " {" + inside + "}";
    return title;
}

struct line_fields {
    int code = 0;
    int type_code = -1;
    std::string text1;
    bool has_text1 = false;
    std::string text2;
    bool has_text2 = false;
    bool printed = true;
};

void set_text1(line_fields& line, const char* text) {
    if (text == nullptr) return;
    line.text1 = text;
    line.has_text1 = true;
}

void set_text2(line_fields& line, const std::string& text) {
    line.text2 = text;
    line.has_text2 = true;
}

// The code of an assignment item that holds only its name: from the flags.
int unattached_assignment_code(uint32_t flags) {
    bool parameterized = (flags & OUTLINE_PARAMETERIZED_ASSIGNMENT) != 0;
    if (flags & OUTLINE_TYPE_ASSIGNMENT) return parameterized ? CODE_PARAMETERIZED_TYPE : CODE_TYPE_ASSIGNMENT;
    if (flags & OUTLINE_VALUE_ASSIGNMENT) return parameterized ? CODE_PARAMETERIZED_VALUE : CODE_VALUE_ASSIGNMENT;
    if (flags & OUTLINE_VALUE_SET_ASSIGNMENT) return CODE_VALUE_SET;
    return (flags & OUTLINE_MACRO_DEFINITION) ? CODE_MACRO : CODE_OTHER_ASSIGNMENT;
}

void assignment_fields(const outline_item* item, line_fields& line) {
    set_text1(line, item->reference_list);
    if (not_attached(item)) {
        line.code = unattached_assignment_code(item->flags);
        set_text2(line, atom_text(item->name));
        return;
    }
    const module_assignment* cell = static_cast<const module_assignment*>(item->object);
    set_text2(line, atom_text(cell->name));
    const name_binding* binding = cell->binding;
    if (binding == nullptr) {
        line.code = CODE_OTHER_ASSIGNMENT;
        return;
    }
    switch (binding->kind) {
    case BIND_TYPEREFERENCE:
        line.code = CODE_TYPE_ASSIGNMENT;
        line.type_code = outline_type_code(static_cast<const type_node*>(binding->definition), &line.code);
        return;
    case BIND_MACROREFERENCE: line.code = CODE_MACRO; return;
    case BIND_VALUEREFERENCE: {
        line.code = CODE_VALUE_ASSIGNMENT;
        const value_node* value = static_cast<const value_node*>(binding->definition);
        if (value != nullptr) line.type_code = outline_type_code(value->type, &line.code);
        return;
    }
    case BIND_PARAMETERIZED_TYPEREFERENCE: {
        line.code = CODE_PARAMETERIZED_TYPE;
        const parameterized_assignment* assignment = static_cast<const parameterized_assignment*>(binding->definition);
        if (assignment != nullptr) {
            int ignored = line.code;
            line.type_code = outline_type_code(assignment->right_side, &ignored);
        }
        return;
    }
    case BIND_PARAMETERIZED_VALUEREFERENCE: line.code = CODE_PARAMETERIZED_VALUE; return;
    default: line.code = CODE_OTHER_ASSIGNMENT; return;
    }
}

// The dummy parameter's name when a walk over the type ends at a dummy reference.
std::string dummy_name(const type_node* type) {
    for (int step = 0; type != nullptr && step < WALK_LIMIT; ++step) {
        if (type->form == FORM_DUMMY_REFERENCE) {
            if (walk_hooks.dummy_parameter_name == nullptr || type->payload[1].dummy == nullptr) return "";
            return text_or_empty(walk_hooks.dummy_parameter_name(type->payload[1].dummy));
        }
        if (type->form == FORM_TAGGED || type->form == FORM_CONSTRAINED || type->form == FORM_REFERENCE)
            type = type->payload[1].type;
        else
            return "";
    }
    return "";
}

line_fields fields_of(const outline_item* item) {
    line_fields line;
    switch (item->kind) {
    case OUTLINE_KIND_INPUT_FILE: {
        line.code = CODE_INPUT_FILE;
        set_text1(line, std::to_string(item->child_count).c_str());
        const char* name = static_cast<const char*>(item->object);
        if (name != nullptr) {
            char* opened = input_file_name(name);
            set_text2(line, text_or_empty(opened));
        }
        return line;
    }
    case OUTLINE_KIND_MODULE:
        line.code = CODE_MODULE;
        set_text1(line, std::to_string(item->child_count).c_str());
        if (not_attached(item)) {
            set_text2(line, atom_text(item->name));
        } else if (item->object != nullptr) {
            const module_record* module = static_cast<const module_record*>(item->object);
            set_text2(line, module_title(module->name, module->oid));
        }
        return line;
    case OUTLINE_KIND_EXPORTS:
        line.code = CODE_EXPORTS;
        set_text1(line, item->reference_list);
        return line;
    case OUTLINE_KIND_IMPORTS:
        line.code = CODE_IMPORTS;
        set_text1(line, item->reference_list);
        return line;
    case OUTLINE_KIND_ASSIGNMENT: assignment_fields(item, line); return line;
    case OUTLINE_KIND_IMPORT_GROUP:
        line.code = CODE_IMPORT_GROUP;
        set_text1(line, item->reference_list);
        if (!not_attached(item) && item->object != nullptr) {
            const import_group* group = static_cast<const import_group*>(item->object);
            set_text2(line, module_title(group->module_name, group->assigned_identifier));
        }
        return line;
    case OUTLINE_KIND_EXPORTED_SYMBOL: {
        line.code = CODE_EXPORTED_SYMBOL;
        const symbol_cell* symbol = not_attached(item) ? nullptr : static_cast<const symbol_cell*>(item->object);
        const char* name = symbol != nullptr ? atom_text(symbol->name) : atom_text(item->name);
        if (*name == '\0') {
            line.printed = false;
            return line;
        }
        set_text1(line, item->reference_number);
        set_text2(line, name);
        return line;
    }
    case OUTLINE_KIND_COMPONENT: {
        line.code = CODE_COMPONENT;
        if (not_attached(item)) {
            set_text2(line, atom_text(item->name));
            return line;
        }
        const component_record* component = static_cast<const component_record*>(item->object);
        line.type_code = outline_type_code(component->type, &line.code);
        set_text1(line, item->reference_number);
        if (component->kind == COMPONENT_COMPONENTS_OF)
            set_text2(line, "COMPONENTS OF");
        else if (component->name != nullptr)
            set_text2(line, atom_text(component->name));
        return line;
    }
    case OUTLINE_KIND_ELEMENT_TYPE: {
        line.code = (item->flags & OUTLINE_CONTAINING_TYPE) ? CODE_CONTAINED_TYPE : CODE_COMPONENT;
        set_text1(line, item->reference_number);
        if (not_attached(item)) return line;
        const type_node* type = static_cast<const type_node*>(item->object);
        line.type_code = outline_type_code(type, &line.code);
        if (line.code == CODE_DUMMY) {
            std::string name = dummy_name(type);
            if (!name.empty()) set_text2(line, name);
        }
        return line;
    }
    case OUTLINE_KIND_CONSTRAINT_ITEM: {
        line.code = CODE_SET_ELEMENT;
        if (not_attached(item)) {
            if (item->name != nullptr) set_text2(line, atom_text(item->name));
            return line;
        }
        const constraint_node* element = static_cast<const constraint_node*>(item->object);
        if (element == nullptr) return line;
        if (element->kind == CONSTRAINT_SINGLE_VALUE && element->operand[0].value != nullptr) {
            const value_node* value = element->operand[0].value;
            line.type_code = outline_type_code(value->type, &line.code);
            if (value->name != nullptr) set_text2(line, atom_text(value->name));
        } else if (element->kind == CONSTRAINT_CONTAINED_SUBTYPE && element->operand[0].type != nullptr) {
            const type_node* type = element->operand[0].type;
            line.type_code = outline_type_code(type, &line.code);
            if (type->form == FORM_REFERENCE && type->payload[0].name != nullptr) {
                const char* name = atom_text(type->payload[0].name);
                if (*name != '(') set_text2(line, name);
            } else if (type->form == FORM_DUMMY_REFERENCE) {
                std::string name = dummy_name(type);
                if (!name.empty()) set_text2(line, name);
            }
        }
        return line;
    }
    case OUTLINE_KIND_NAMED_NUMBER: {
        line.code = CODE_NAMED_NUMBER;
        const name_atom* name = item->name;
        if (!not_attached(item) && item->object != nullptr) name = static_cast<const value_node*>(item->object)->name;
        if (name == nullptr || *atom_text(name) == '\0') {
            line.printed = false;
            return line;
        }
        set_text2(line, atom_text(name));
        return line;
    }
    case OUTLINE_KIND_EXTENSION_MARKER: line.code = CODE_EXTENSION_MARKER; return line;
    case OUTLINE_KIND_ENCODING_CONTROL:
        line.code = CODE_ENCODING_CONTROL;
        set_text1(line, item->reference_list);
        return line;
    case OUTLINE_KIND_ERROR_MESSAGE: {
        line.code = CODE_MESSAGE;
        const char* text = static_cast<const char*>(item->object);
        if (text != nullptr) {
            std::string message = text;
            std::replace(message.begin(), message.end(), '\n', ' ');
            set_text2(line, message);
        }
        return line;
    }
    default: line.printed = false; return line;
    }
}

} // namespace

std::string outline_position_text(const outline_item* item) {
    int64_t start = item->start_offset;
    int64_t end = item->end_offset;
    bool crs = item->cr_start != 0 || item->cr_end != 0;
    bool utf8 = item->utf8_start != 0 || item->utf8_end != 0;
    std::string text = std::to_string(start);
    if (!(end > start || crs || utf8)) return text;
    text += ':' + std::to_string(end > start ? end - start : 0);
    if (!(crs || utf8)) return text;
    if (item->cr_end > item->cr_start) {
        text += ':' + std::to_string(item->cr_start) + ':' + std::to_string(item->cr_end - item->cr_start);
    } else if (utf8) {
        text += ':' + std::to_string(item->cr_start) + ":0";
    } else {
        return text + ':' + std::to_string(item->cr_start);
    }
    if (item->utf8_end > item->utf8_start)
        text += ':' + std::to_string(item->utf8_start) + ':' + std::to_string(item->utf8_end - item->utf8_start);
    else if (utf8)
        text += ':' + std::to_string(item->utf8_start);
    return text;
}

int outline_type_code(const type_node* type, int* item_code) {
    std::vector<const type_node*> passed;
    for (int step = 0; type != nullptr && step < WALK_LIMIT; ++step) {
        if (std::find(passed.begin(), passed.end(), type) != passed.end()) return -1;
        passed.push_back(type);
        switch (type->form) {
        case FORM_REFERENCE: {
            int predefined = predefined_type_code(type->payload[1].type);
            if (predefined >= 0) return predefined;
            type = type->payload[1].type;
            continue;
        }
        case FORM_SELECTION:
        case FORM_TAGGED:
        case FORM_CONSTRAINED: {
            int predefined = predefined_type_code(type);
            if (predefined >= 0) return predefined;
            type = type->payload[1].type;
            continue;
        }
        case FORM_MACRO_INSTANCE: {
            if (walk_hooks.macro_instance_type_slot == nullptr || type->payload[0].macro == nullptr) return -1;
            type_node** slot = walk_hooks.macro_instance_type_slot(type->payload[0].macro);
            type = slot != nullptr ? *slot : nullptr;
            continue;
        }
        case FORM_ENCODING_PREFIXED: type = type->payload[4].type; continue;
        case FORM_INSTANCE_OF: type = type->payload[0].type; continue;
        case FORM_VALUE_SET:
            *item_code = CODE_VALUE_SET;
            type = type->payload[1].type;
            continue;
        case FORM_CLASS_FIELD_TYPE: {
            const component_record* field = last_path_field(type);
            if (field != nullptr && field->type != nullptr)
                type = field->type;
            else if (type->payload[1].type != nullptr)
                type = type->payload[1].type;
            else
                return -1;
            continue;
        }
        case FORM_TYPE_FROM_OBJECT: type = type->payload[3].type; continue;
        case FORM_PARAMETERIZED: {
            const parameterized_assignment* assignment = type->payload[1].assignment;
            type = assignment != nullptr ? assignment->right_side : nullptr;
            continue;
        }
        case FORM_DUMMY_REFERENCE: *item_code = CODE_DUMMY; return -1;
        case FORM_CLASS:
            if (*item_code == CODE_VALUE_SET) *item_code = CODE_OBJECT_SET;
            if (*item_code == CODE_VALUE_ASSIGNMENT) *item_code = CODE_OBJECT_ASSIGNMENT;
            return 7;
        case FORM_STRING:
        case FORM_USEFUL_TIME:
        case FORM_TIME: return string_type_code(type->payload[0].code);
        default: return builtin_form_code(type->form);
        }
    }
    return -1;
}

void outline_build(outline_item* item) {
    if (item == nullptr) return;
    for (outline_item* child = outline_first_child(item); child != nullptr; child = outline_next_child(child))
        outline_build(child);
    switch (item->kind) {
    case OUTLINE_KIND_EXPORTS:
    case OUTLINE_KIND_IMPORTS:
    case OUTLINE_KIND_ASSIGNMENT:
    case OUTLINE_KIND_IMPORT_GROUP:
    case OUTLINE_KIND_ENCODING_CONTROL: item->reference_list = reference_list_of(item); break;
    default: {
        const char* number = reference_number_of(item);
        if (number != nullptr) item->reference_number = number;
        break;
    }
    }
}

void outline_write_node(FILE* out, const outline_item* item, const char* source, long source_size) {
    if (item == nullptr) return;
    line_fields line = fields_of(item);
    if (line.printed) {
        std::string text = item->kind == OUTLINE_KIND_MODULE ? "\n\n" : "\n";
        text += text_or_empty(item->number);
        text += '|' + std::to_string(line.code);
        if (line.type_code >= 0) text += ':' + std::to_string(line.type_code);
        text += '|' + std::to_string(item->start_line);
        if (item->end_line != item->start_line) text += ':' + std::to_string(item->end_line - item->start_line);
        text += '|' + outline_position_text(item) + '|';
        if (line.has_text1) text += line.text1;
        text += '|';
        if (line.has_text2) text += line.text2;
        std::fwrite(text.data(), 1, text.size(), out);
        if (item->kind == OUTLINE_KIND_ASSIGNMENT && source != nullptr && item->end_offset != item->start_offset &&
            item->start_offset >= 0 && item->end_offset > item->start_offset && item->end_offset <= source_size) {
            long length = item->end_offset - item->start_offset;
            if (source[item->start_offset + length - 1] == '\r') --length;
            std::fputs("\n   ", out);
            std::fwrite(source + item->start_offset, 1, size_t(length), out);
        }
    }
    for (const outline_item* child = outline_first_child(item); child != nullptr; child = outline_next_child(child))
        outline_write_node(out, child, source, source_size);
}

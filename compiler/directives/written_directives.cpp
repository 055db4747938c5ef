// Directives written back for the chosen names: under -userconstraints the FUNCNAME lines
// of the constraint functions that the compiler named, then a walk of every module's
// named types with the current definition path in step, writing a TYPENAME line for each
// type whose C name is not its ASN.1 name, FIELDNAME lines for its components, DefineName
// lines for its named numbers, Nickname lines for its nested types and ExtractType or
// InlineType lines for the nested types whose extraction the compiler decided, each
// (path, name) pair once; then the Nickname lines of modules and the UseThis lines of
// types that share another type's representation.
#include "compiler/directives/written_directives.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/check/type_targets.h"
#include "compiler/directives/absolute_references.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_application.h"
#include "compiler/directives/directive_phase.h"
#include "compiler/directives/directive_records.h"
#include "compiler/directives/directive_state.h"
#include "compiler/parse/constraint_parser.h"

name_pair_node* written_pairs = nullptr;
name_pair_node* alias_pairs = nullptr;
written_directive_hook_table written_directive_hooks;

namespace {

// Byte-by-byte order of two texts (none before everything).
int compare_texts(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b ? 0 : a == nullptr ? -1 : 1;
    return std::strcmp(a, b);
}

// The name made a C identifier: every character that is not an ASCII letter or digit
// becomes '_'.
std::string c_identifier(const char* name) {
    std::string text = name != nullptr ? name : "";
    for (char& c : text) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) c = '_';
    }
    return text;
}

// Whether a C name differs from the ASN.1 name made a C identifier.
bool differs(const char* c_name, const char* asn1_name) {
    return c_name != nullptr && *c_name != '\0' && c_identifier(asn1_name) != c_name;
}

// Frees the nodes of a name-pair tree and their texts.
void free_tree(name_pair_node* node) {
    while (node != nullptr) {
        free_tree(node->left);
        name_pair_node* right = node->right;
        freemem(const_cast<char*>(node->first));
        freemem(const_cast<char*>(node->second));
        freemem(node);
        node = right;
    }
}

// The state of one section being written.
struct section_state {
    std::string text;
    bool wrote = false; // a directive line was written
    bool kept = false;  // the -keepnames section
    std::unordered_set<const type_node*> visiting;
};
section_state* section = nullptr;

// A step of the current path for as long as it lives.
class section_step {
public:
    section_step(uint32_t kind, uint32_t level, name_atom* name, int32_t number) {
        path_push(current_path, kind, level, name, number);
    }
    ~section_step() { path_pop(current_path); }
    section_step(const section_step&) = delete;
    section_step& operator=(const section_step&) = delete;
};

// The text of the current path.
std::string current_text() {
    char* text = path_to_text(current_path, PATH_TEXT_FULL);
    std::string result = text != nullptr ? text : "";
    freemem(text);
    return result;
}

// Appends a directive line to the section being written.
void add_line(const std::string& line) {
    section->text += line;
    section->wrote = true;
}

// Whether a directive of the name aims at the current path.
bool directive_at_path(const name_atom* name) {
    for (directive_node* node = path_directives(current_path); node != nullptr; node = node->next_cell)
        if (node->directive != nullptr && node->directive->name == name) return true;
    return false;
}

// The attribute record of a type as it stands in a slot: the first record met through
// tags, encoding prefixes and constraint wrappers.
type_info* record_of(type_node* type) {
    for (int i = 0; type != nullptr && i < DIRECTIVE_WALK_DEPTH_LIMIT; ++i) {
        if (type->info != nullptr) return type->info;
        if (type->form == FORM_TAGGED || type->form == FORM_CONSTRAINED)
            type = type->payload[1].type;
        else if (type->form == FORM_ENCODING_PREFIXED)
            type = type->payload[4].type;
        else
            return nullptr;
    }
    return nullptr;
}

// The generated field of a component (by its position in the structure), or none.
const gen_field* field_of(const component_record* component, int32_t position) {
    const structure_info* owner = component->generated_owner;
    if (owner == nullptr || owner->fields == nullptr) return nullptr;
    const char* name = atom_text(component->name);
    for (int32_t i = 0; i < owner->field_count; ++i) {
        const gen_field& field = owner->fields[i];
        if (field.name != nullptr && *name != '\0' && std::strcmp(field.name, name) == 0) return &field;
    }
    return position >= 1 && position <= owner->field_count ? &owner->fields[position - 1] : nullptr;
}

// The field names of the built-in structures, which are never renamed by directives.
bool built_in_field_name(const char* name) {
    return std::strcmp(name, "any") == 0 || std::strcmp(name, "objectID") == 0 || std::strcmp(name, "external") == 0;
}

// The type names of the built-in structures.
bool built_in_type_name(const char* name) {
    return name != nullptr &&
           (std::strcmp(name, "Any") == 0 || std::strcmp(name, "ObjectID") == 0 || std::strcmp(name, "External") == 0);
}

// Writes the line once: (path, key) is remembered in the written-pairs tree.
void add_line_once(const std::string& path, const char* key, const std::string& line) {
    if (name_pair_written(path.c_str(), key, nullptr)) return;
    name_pair_find(&written_pairs, path.c_str(), key, NAME_PAIR_INSERT)->written = true;
    add_line(line);
}

// The ExtractType or InlineType line of a nested type whose record carries the bit while
// no directive set it (the compiler decided to give the type a typedef of its own, or
// to write it in place), when the path leads to the type.
void write_extraction_line(const type_info* info) {
    if (info == nullptr || section->kept) return;
    const char* word = nullptr;
    const name_atom* keyword = nullptr;
    auto decided_by_compiler = [info](uint32_t bit) {
        return (info->directives[0] & bit) != 0 && (info->explicit_directives[0] & bit) == 0;
    };
    if (decided_by_compiler(DIR1_EXTRACT_TYPE)) {
        word = "ExtractType";
        keyword = kw_ExtractType;
    } else if (decided_by_compiler(DIR1_INLINE_TYPE)) {
        word = "InlineType";
        keyword = kw_InlineType;
    }
    if (word == nullptr || directive_at_path(keyword) || !path_resolvable(current_path, RESOLVE_ITEM)) return;
    std::string path = current_text();
    add_line_once(path, word, std::string("\n--<VYR.") + word + " " + path + ">--");
}

// The named-item table of a generated INTEGER, ENUMERATED or BIT STRING, or none.
const named_item_table* named_items_of(const gen_type* generated) {
    if (generated == nullptr || generated->detail == nullptr) return nullptr;
    // The kinds whose detail is a named-item table.
    static constexpr int32_t named_item_kinds[] = {
        GK_INTEGER, GK_INTEGER_UNSIGNED, GK_ENUMERATED, GK_ENUMERATED_UNSIGNED,
        GK_BIT_STRING_PADDED_INT, GK_BIT_STRING_PADDED, GK_BIT_STRING_UNBOUNDED, GK_BIT_STRING_VARYING,
        GK_BIT_STRING_UNBOUNDED_LINKED, GK_BIT_STRING_VARYING_LINKED,
        GK_BIT_STRING_UNBOUNDED_DLINKED, GK_BIT_STRING_VARYING_DLINKED,
    };
    if (std::find(std::begin(named_item_kinds), std::end(named_item_kinds), generated->kind) ==
        std::end(named_item_kinds))
        return nullptr;
    const auto* table = static_cast<const named_item_table*>(generated->detail);
    return table->marker == -1 && table->items != nullptr ? table : nullptr;
}

// The DefineName lines of the named numbers, named bits or enumerations of a type
// whose constant names differ from their identifiers (a name that a Nickname directive
// gave is the directive's, not the compiler's, and is left out). The generated item of a
// named number is the one with its value: the generated table may be in another order.
void write_named_item_lines(type_node* structure, const type_info* info) {
    if (structure->form != FORM_INTEGER && structure->form != FORM_BIT_STRING && structure->form != FORM_ENUMERATED)
        return;
    const named_item_table* table = named_items_of(structure->info != nullptr ? structure->info->generated : nullptr);
    if (table == nullptr && info != nullptr) table = named_items_of(info->generated);
    if (table == nullptr) return;
    for (named_number_cell* cell = structure->payload[0].named_numbers; cell != nullptr; cell = cell->next) {
        value_node* entry = cell->entry;
        if (entry == nullptr || entry->name == nullptr || value_nickname(entry) != nullptr) continue;
        const num_value* number = bound_number(entry);
        if (number == nullptr) continue;
        const named_item* item = nullptr;
        for (uint16_t i = 0; i < table->count && item == nullptr; ++i)
            if (num_compare(&table->items[i].value, number) == 0) item = &table->items[i];
        // An item that naming passed over keeps its ASN.1 text (the unknown enumerator that
        // the compiler appends to an extensible enumeration): no constant of that name.
        const char* asn1_name = atom_text(entry->name);
        if (item == nullptr || item->name == nullptr || std::strcmp(item->name, asn1_name) == 0 ||
            !differs(item->name, asn1_name))
            continue;
        section_step step(PATH_STEP_NAME, PATH_LEVEL_NAMED_NUMBER, entry->name, 0);
        std::string path = current_text();
        add_line_once(path, item->name, "\n--<VYR.DefineName " + path + " \"" + item->name + "\">--");
    }
}

void write_type_directives(type_node* type, type_info* info, bool top);

// The next node on the way down from a type to its structure: through constraint
// wrappers, tags, encoding prefixes and the expansion of a parameterized instance;
// none at the structure (or a reference).
type_node* next_wrapped(type_node* type) {
    switch (type->form) {
    case FORM_CONSTRAINED:
    case FORM_TAGGED:
        return type->payload[1].type;
    case FORM_ENCODING_PREFIXED:
        return type->payload[4].type;
    case FORM_PARAMETERIZED:
        return type->payload[0].type;
    default:
        return nullptr;
    }
}

// The structure of a type: below its wrappers and the expansions of parameterized
// instances (a reference to another type is kept).
type_node* structure_below(type_node* type) {
    type_node* structure = type_strip_wrappers(type);
    for (int i = 0; structure != nullptr && structure->form == FORM_PARAMETERIZED && i < DIRECTIVE_WALK_DEPTH_LIMIT;
         ++i)
        structure = type_strip_wrappers(structure->payload[0].type);
    return structure;
}

// The text "$n:m" of the step of a user-defined constraint's parameter.
std::string parameter_step_text(int32_t n, int32_t m) {
    auto decimal = [](int32_t v) {
        char digits[16];
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    };
    return "$" + decimal(n) + ":" + decimal(m);
}

// The types in the parameters of the user-defined constraints on the way down to the
// structure, each under its "$n:m" step (n the constraint's number on the type, m the
// parameter's position).
void write_parameter_lines(type_node* type) {
    for (int i = 0; type != nullptr && i < DIRECTIVE_WALK_DEPTH_LIMIT; ++i, type = next_wrapped(type)) {
        if (type->form != FORM_CONSTRAINED) continue;
        for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next) {
            if (e->kind != CONSTRAINT_USER_DEFINED || e->operand[2].parameters == nullptr) continue;
            if (e->operand[3].number < 0) number_user_constraints(type);
            int32_t n = e->operand[3].number;
            if (n <= 0) continue;
            int32_t m = 0;
            for (user_constraint_parameter* p = e->operand[2].parameters; p != nullptr; p = p->next) {
                ++m;
                type_node** slot = user_constraint_parameter_slot(e->operand[2].parameters, m, false);
                if (slot == nullptr || *slot == nullptr) continue;
                section_step step(PATH_STEP_NAME, PATH_LEVEL_COMPONENT, intern_name(parameter_step_text(n, m).c_str()),
                                  0);
                write_type_directives(*slot, record_of(*slot), false);
            }
        }
    }
}

// The contained types of the contents constraints on the way down to the structure, each
// under a star step.
void write_contained_lines(type_node* type) {
    for (int i = 0; type != nullptr && i < DIRECTIVE_WALK_DEPTH_LIMIT; ++i) {
        if (type->form == FORM_CONSTRAINED) {
            for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next) {
                if (e->kind != CONSTRAINT_CONTENTS || e->operand[0].type == nullptr) continue;
                section_step step(PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0);
                write_type_directives(e->operand[0].type, record_of(e->operand[0].type), false);
            }
        }
        type = next_wrapped(type);
    }
}

// The FIELDNAME line of a component at the current path when the field's C name differs
// from the component's identifier (the built-in structures' field names excepted).
void write_field_line(const gen_field* field, const char* name) {
    if (field == nullptr || *name == '\0' || built_in_field_name(name) || !differs(field->c_name, name)) return;
    std::string path = current_text();
    add_line_once(path, field->c_name, "\n--<VYR.FIELDNAME " + path + " \"" + field->c_name + "\">--");
}

// The generated field of the name in the structure information, or none.
const gen_field* field_named(const structure_info* owner, const char* name) {
    if (owner == nullptr || owner->fields == nullptr || *name == '\0') return nullptr;
    for (int32_t i = 0; i < owner->field_count; ++i)
        if (owner->fields[i].name != nullptr && std::strcmp(owner->fields[i].name, name) == 0) return &owner->fields[i];
    return nullptr;
}

// The components that a COMPONENTS OF entry at `position` brings into the structure
// whose generated fields are `owner`: each under the entry's position and its own name
// (the form in which a directive reaches it), with a FIELDNAME line when the field that
// the structure has for it is renamed. Their types are the included type's and are
// written with it. Entries nested in the included type are followed with the same
// owner, up to the walk's depth limit.
void write_included_component_lines(const component_record* entry, int32_t position, const structure_info* owner,
                                    int depth) {
    if (owner == nullptr || depth >= DIRECTIVE_WALK_DEPTH_LIMIT) return;
    type_node* included = type_strip_all(entry->type);
    if (included == nullptr || (included->form != FORM_SEQUENCE && included->form != FORM_SET)) return;
    section_step entry_step(PATH_STEP_NUMBER, PATH_LEVEL_COMPONENT, nullptr, position);
    int32_t inner_position = 0;
    for (component_record* c = included->payload[0].component; c != nullptr; c = c->next) {
        ++inner_position;
        if (c->kind == COMPONENT_COMPONENTS_OF) {
            write_included_component_lines(c, inner_position, owner, depth + 1);
            continue;
        }
        if (c->name == nullptr) continue;
        section_step step(PATH_STEP_NAMED_POSITION, PATH_LEVEL_COMPONENT, c->name, inner_position);
        write_field_line(field_named(owner, atom_text(c->name)), atom_text(c->name));
    }
}

// The structure information of a SEQUENCE, SET or CHOICE: that of its components.
const structure_info* owner_of(const type_node* structure) {
    for (const component_record* c = structure->payload[0].component; c != nullptr; c = c->next)
        if (c->generated_owner != nullptr) return c->generated_owner;
    return nullptr;
}

// The components of SEQUENCE, SET and CHOICE (and those that COMPONENTS OF brings in),
// the element of SEQUENCE OF and SET OF and the contained type of a contents
// constraint, each under its step.
void write_component_lines(type_node* structure) {
    switch (structure->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE: {
        int32_t position = 0;
        for (component_record* component = structure->payload[0].component; component != nullptr;
             component = component->next) {
            ++position;
            if (component->kind == COMPONENT_COMPONENTS_OF) {
                write_included_component_lines(component, position, owner_of(structure), 0);
                continue;
            }
            uint32_t kind = component->name != nullptr ? PATH_STEP_NAMED_POSITION : PATH_STEP_NUMBER;
            section_step step(kind, PATH_LEVEL_COMPONENT, component->name, position);
            write_field_line(field_of(component, position), atom_text(component->name));
            write_type_directives(component->type, record_of(component->type), false);
        }
        break;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        section_step step(PATH_STEP_STAR, PATH_LEVEL_ASSIGNMENT, nullptr, 0);
        write_type_directives(structure->payload[0].type, record_of(structure->payload[0].type), false);
        break;
    }
    default:
        break;
    }
}

// The lines of one type: those of the types in its user-defined constraints'
// parameters, TYPENAME (named types) or Nickname and ExtractType or InlineType (nested
// types), then its contained types, named numbers and components. A parameterized
// instance is written as its expansion.
void write_type_directives(type_node* type, type_info* info, bool top) {
    type_node* structure = structure_below(type);
    if (structure == nullptr || structure->form == FORM_REFERENCE || structure->form == FORM_PARAMETERIZED) return;
    if (!section->visiting.insert(structure).second) return; // written already, or being written
    if (info != nullptr && (info->excluded_from_output || (info->check_flags & TYPE_CHECK_GENERATED) != 0)) return;
    if (info != nullptr && built_in_type_name(info->assigned_name)) return;
    write_parameter_lines(type);
    const char* c_name = info != nullptr ? info->c_name : nullptr;
    if (top && info != nullptr && c_name != nullptr && *c_name != '\0') {
        bool wanted = section->kept ? !directive_at_path(kw_TYPENAME)
                                    : differs(c_name, info->assigned_name) && path_resolvable(current_path, 0);
        std::string path = current_text();
        if (wanted) add_line_once(path, c_name, "\n--<VYR.TYPENAME " + path + " \"" + c_name + "\">--");
    } else if (!top && info != nullptr && c_name != nullptr && *c_name != '\0' &&
               !built_in_type_name(c_name)) {
        // A nested type: its ASN.1 name is its own assigned name, or the name of the
        // component that holds it.
        const path_step* last = path_last_step(current_path);
        const char* asn1_name = info->assigned_name != nullptr ? info->assigned_name
                                : last != nullptr && last->name != nullptr ? atom_text(last->name)
                                                                           : nullptr;
        if (asn1_name != nullptr && differs(c_name, asn1_name) && path_resolvable(current_path, RESOLVE_ITEM)) {
            std::string path = current_text();
            add_line_once(path, c_name, "\n--<ASN1.Nickname " + path + " " + c_name + ">--");
        }
    }
    if (!top) write_extraction_line(info);
    write_contained_lines(type);
    write_named_item_lines(structure, info);
    write_component_lines(structure);
}

// The named type record of an assignment: the record of its defining reference, or of
// the type below it.
type_info* assignment_record(type_node* definition, type_node** type) {
    type_node* below = definition->form == FORM_REFERENCE ? definition->payload[1].type : definition;
    *type = below;
    if (definition->info != nullptr && definition->info->assigned_name != nullptr) return definition->info;
    return record_of(below);
}

// A named type of a module: its assignment, record, type and the text of its path.
struct named_type {
    module_record* module;
    module_assignment* cell;
    type_info* info;
    type_node* type;
    std::string path;
};

// Pushes the steps of a named type's path below its module: the item it was extracted
// from and its position there first, then its own name. Returns the number pushed.
int push_named_type_steps(const module_assignment* cell, const type_info* info) {
    int steps = 0;
    if (info->extracted_from != nullptr) {
        path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name(info->extracted_from), 0);
        ++steps;
        if (info->extracted_position > 0) {
            path_push(current_path, PATH_STEP_NUMBER, PATH_LEVEL_ASSIGNMENT, nullptr, info->extracted_position);
            ++steps;
        }
    }
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, cell->name, 0);
    return steps + 1;
}

// The named types of every module, in module and assignment order. Types left out of the
// output and types without a name are skipped; a named type whose record gives no C name
// at all is an inconsistent record, the fatal C0278S.
std::vector<named_type> named_types(module_list_cell* modules) {
    std::vector<named_type> types;
    scoped_current_path walk_path;
    for (module_list_cell* m = modules; m != nullptr; m = m->next) {
        module_record* module = m->module;
        section_step module_step(PATH_STEP_NAME, PATH_LEVEL_MODULE, module->name, 0);
        for (module_assignment* cell = module->assignments; cell != nullptr; cell = cell->next) {
            name_binding* binding = cell->binding;
            if (binding == nullptr || binding->kind != BIND_TYPEREFERENCE || binding->definition == nullptr) continue;
            if (binding->module != nullptr && binding->module != module->name) continue; // another module's
            type_node* type = nullptr;
            type_info* info = assignment_record(static_cast<type_node*>(binding->definition), &type);
            if (info == nullptr || info->excluded_from_output) continue;
            if (info->assigned_name == nullptr) continue;
            if (chosen_type_name(info) == nullptr) report_error(ERROR_FATAL, 0, info->line, msg::C0278S);
            int steps = push_named_type_steps(cell, info);
            types.push_back({module, cell, info, type, current_text()});
            while (steps-- > 0)
                path_pop(current_path);
        }
    }
    return types;
}

// The path of the named type whose record is the record, or of the first named type
// whose record derives from it or that it derives from; none when no named type has it.
const named_type* named_type_of(const std::vector<named_type>& types, const type_info* info) {
    for (int pass = 0; pass < 2; ++pass)
        for (const named_type& t : types) {
            if (t.info == info) return &t;
            if (pass == 1 && (t.info->derived_from == info || info->derived_from == t.info)) return &t;
        }
    return nullptr;
}

// The named type whose representation the type uses in place of its own (a UseThis
// target, or the first instance of its parameterized definition), or none.
const named_type* sharing_partner(const std::vector<named_type>& types, const named_type& type) {
    if (written_directive_hooks.shared_with == nullptr) return nullptr;
    const type_info* shared = written_directive_hooks.shared_with(type.info);
    if (shared == nullptr || shared == type.info) return nullptr;
    const named_type* partner = named_type_of(types, shared);
    return partner != nullptr && partner->info != type.info ? partner : nullptr;
}

// Writes the lines of the named types.
void write_modules(const std::vector<named_type>& types) {
    scoped_current_path walk_path;
    for (const named_type& t : types) {
        section_step module_step(PATH_STEP_NAME, PATH_LEVEL_MODULE, t.module->name, 0);
        int steps = push_named_type_steps(t.cell, t.info);
        write_type_directives(t.type, t.info, true);
        while (steps-- > 0)
            path_pop(current_path);
    }
}

// The Nickname lines of the modules whose nickname is not their name.
void write_module_nicknames(module_list_cell* modules) {
    for (module_list_cell* m = modules; m != nullptr; m = m->next) {
        const module_record* module = m->module;
        const char* nickname = module->attributes != nullptr ? module->attributes->nickname : nullptr;
        const char* name = module_name_text(module);
        if (nickname == nullptr || *nickname == '\0' || std::strcmp(nickname, name) == 0) continue;
        add_line_once(name, nickname, std::string("\n--<ASN1.Nickname ") + name + " " + nickname + ">--");
    }
}

// The UseThis lines: each named type that has a name to keep and uses another named
// type's representation names that type, once.
void write_use_this_lines(const std::vector<named_type>& types) {
    for (const named_type& t : types) {
        if (!has_name_to_keep(t.info)) continue;
        const named_type* partner = sharing_partner(types, t);
        if (partner == nullptr) continue;
        add_line_once(t.path, partner->path.c_str(), write_use_this(t.path.c_str(), partner->path.c_str()));
    }
}

// Under -userconstraints: a FUNCNAME line for every user-defined constraint whose
// function took the name the naming phase gave it, with the absolute reference that the
// applying-directives phase noted for it, in the order the walk met them; each
// constraint once. A module with a PREFIX text writes that text in front of the name.
void write_function_name_lines() {
    if (!flag_on(flag::userconstraints) || user_constraints_mark == 0) return;
    std::vector<const constraint_reference*> references;
    for (const constraint_reference* r = directive_state.constraint_references; r != nullptr; r = r->next)
        references.push_back(r);
    std::unordered_set<const constraint_node*> written;
    for (auto r = references.rbegin(); r != references.rend(); ++r) {
        const constraint_node* e = (*r)->element;
        if (e == nullptr || (*r)->path == nullptr || e->operand[0].text == nullptr ||
            (e->flags & CONSTRAINT_FLAG_GENERATED_FUNCTION_NAME) == 0 || !written.insert(e).second)
            continue;
        const module_record* module = (*r)->module;
        const char* prefix =
            module != nullptr && module->attributes != nullptr ? module->attributes->prefix : nullptr;
        std::string name = std::string(prefix != nullptr ? prefix : "") + e->operand[0].text;
        add_line_once((*r)->path, name.c_str(),
                      std::string("\n--<VYR.FUNCNAME ") + (*r)->path + " \"" + name + "\">--");
    }
}

// A section with its header and, when nothing was written, "-- none".
std::string write_section(module_list_cell* modules, bool kept) {
    section_state state;
    state.kept = kept;
    section_state* saved = section;
    section = &state;
    struct restore {
        section_state* saved;
        ~restore() { section = saved; }
    } restore_on_exit{saved};
    std::vector<named_type> types = named_types(modules);
    if (kept) {
        state.text = "\n\n-- Directives artificially generated for the names to be kept:\n";
        write_modules(types);
    } else {
        state.text = "\n\n-- Directives artificially generated by the compiler:\n";
        if (directive_state.working_set_mode != WORKING_SET_ALL_MODULES && flag_on(flag::keepnames) &&
            flag_on(flag::root) && !directive_state.root_given)
            add_line("\n--<VYR.ROOT>--");
        write_function_name_lines();
        // The alias tree is used only when UseThis directives were read: an instance that
        // shares another's representation then writes no TYPENAME of the name written
        // for the other.
        bool use_this = directive_state.use_this_present;
        if (use_this)
            for (const named_type& t : types)
                if (const named_type* partner = sharing_partner(types, t))
                    name_pair_find(&alias_pairs, t.path.c_str(), partner->path.c_str(), NAME_PAIR_INSERT);
        write_modules(types);
        write_module_nicknames(modules);
        if (use_this) write_use_this_lines(types);
    }
    state.text += state.wrote ? "\n" : "\n-- none\n";
    return state.text;
}

} // namespace

name_pair_node* name_pair_find(name_pair_node** tree, const char* first, const char* second, int mode) {
    name_pair_node** link = tree;
    while (*link != nullptr) {
        name_pair_node* node = *link;
        int order = compare_texts(first, node->first);
        if (order == 0 && second == nullptr) return node;
        if (order == 0) order = compare_texts(second, node->second);
        if (order == 0) return node;
        link = order < 0 ? &node->left : &node->right;
    }
    if (mode != NAME_PAIR_INSERT || first == nullptr) return nullptr;
    auto* node = new_record<name_pair_node>();
    node->first = dupstr(first);
    node->second = second != nullptr ? dupstr(second) : nullptr;
    *link = node;
    return node;
}

bool name_pair_written(const char* path, const char* name, const char* alias) {
    name_pair_node* pair = name_pair_find(&written_pairs, path, name, NAME_PAIR_LOOK);
    if (pair != nullptr && pair->written) return true;
    const char* other = alias;
    if (other == nullptr) {
        name_pair_node* mapped = name_pair_find(&alias_pairs, path, nullptr, NAME_PAIR_LOOK);
        other = mapped != nullptr ? mapped->second : nullptr;
    }
    if (other == nullptr) return false;
    pair = name_pair_find(&written_pairs, other, name, NAME_PAIR_LOOK);
    return pair != nullptr && pair->written;
}

std::string write_use_this(const char* instance_path, const char* shared_path) {
    return std::string("\n--<VYR.UseThis ") + instance_path + " " + shared_path + ">--";
}

const char* chosen_type_name(const type_info* info) {
    return info != nullptr ? type_info_c_name(info) : nullptr;
}

bool has_name_to_keep(const type_info* info) {
    if (info == nullptr || info->c_name == nullptr || *info->c_name == '\0') return false;
    if (info->excluded_from_output || (info->check_flags & TYPE_CHECK_GENERATED) != 0) return false;
    return info->typename_text == nullptr || std::strcmp(info->typename_text, info->c_name) != 0;
}

std::string write_generated_directives(module_list_cell* modules) {
    return write_section(modules, false);
}

std::string write_kept_names_directives(module_list_cell* modules) {
    return write_section(modules, true);
}

void name_pairs_free() {
    free_tree(written_pairs);
    free_tree(alias_pairs);
    written_pairs = nullptr;
    alias_pairs = nullptr;
}

void name_pairs_reset() {
    // The nodes went with the heap of the previous compilation.
    written_pairs = nullptr;
    alias_pairs = nullptr;
}

// The constraint element checks that information object sets bring: table constraints
// ({ObjectSet} on an ObjectClassFieldType), component relation constraints
// ({ObjectSet}{@a, @.b} with AtNotations resolved against the SET, SEQUENCE and CHOICE
// types that enclose the constrained component), and the types that constraints name and
// that must become types of their own (type_for_value: a TypeConstraint, a CONSTRAINED BY
// parameter, a contained type).
#include <cstdio>
#include <string>
#include <unordered_map>

#include "compiler/basic/option_queries.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/check/object_check_services.h"
#include "compiler/check/object_lookups.h"
#include "compiler/check/open_type_values.h"
#include "compiler/check/table_constraints.h"
#include "compiler/check/type_check.h"

namespace {

// The operand words of a table constraint element (kind 13) beyond its object set.
enum : int {
    TABLE_OPERAND_SET = 0,        // the object set element, as written
    TABLE_OPERAND_TABLE_TYPE = 1, // the table type, once checked
    TABLE_OPERAND_CLASS_FIELD = 2,
    TABLE_OPERAND_FIELD_TYPE = 3, // the constrained ObjectClassFieldType
};

// How far the walks of AtNotation paths and type chains go.
constexpr int CHAIN_LIMIT = 1024;

std::unordered_map<const at_notation*, at_notation_target> at_targets;
// The wrappers made by type_for_value without a name, by the type they wrap.
std::unordered_map<const type_node*, type_node*> value_type_wrappers;
uint32_t value_type_counter = 0;

const char* text_or_empty(const char* text) {
    return text != nullptr ? text : "";
}

bool is_structure(const type_node* t) {
    return t != nullptr && (t->form == FORM_SEQUENCE || t->form == FORM_SET || t->form == FORM_CHOICE);
}

// The CLASS of an ObjectClassFieldType (form 27) node, or none.
type_node* class_of_field_type(type_node* field_type) {
    if (field_type == nullptr || field_type->form != FORM_CLASS_FIELD_TYPE) return nullptr;
    type_node* cls = resolve_type(field_type->payload[0].type);
    return cls != nullptr && cls->form == FORM_CLASS ? cls : nullptr;
}

// The ObjectClassFieldType that a type is, through references, tags, constrained types
// and the forms 28-33; none when it is none.
type_node* field_type_below(type_node* type) {
    type_node* t = type;
    for (int guard = 0; t != nullptr && guard < CHAIN_LIMIT; ++guard) {
        if (t->form == FORM_CLASS_FIELD_TYPE) return t;
        t = next_in_type_chain(t, true);
    }
    return nullptr;
}

// The field name without its leading ampersand.
std::string field_word(const field_name_cell* path) {
    const char* text = path != nullptr ? atom_text(path->name) : "";
    if (*text == '&') ++text;
    return text;
}

// The path of an AtNotation as written, names joined by full stops.
std::string at_path_text(const at_notation* notation) {
    std::string text;
    for (const at_name_cell* cell = notation->names; cell != nullptr; cell = cell->next) {
        if (!text.empty()) text += '.';
        text += atom_text(cell->name);
    }
    return text;
}

const char* first_at_name(const at_notation* notation) {
    return notation != nullptr && notation->names != nullptr ? atom_text(notation->names->name) : "";
}

// A new reference node named by the text, standing for the type, bound in the checks'
// temporary scope as a new type assignment and checked: as a whole assignment (a PDU
// candidate) with `top_level`, else as a type that is no PDU (a set of objects). The
// reference's `flags2` are set before its check.
type_node* register_reference(const std::string& text, type_node* target, bool top_level, uint32_t flags2) {
    type_node* reference = new_type(FORM_REFERENCE);
    reference->flags &= ~TYPE_FLAG_UNBOUND;
    reference->flags2 |= flags2;
    reference->payload[0].name = intern_name(text.c_str());
    reference->payload[1].type = target;
    reference->line = checker.line;
    if (target != nullptr && target->module != nullptr) reference->module = target->module;
    object_check_services.bind_temporary_type_name(reference, true);
    check_type(reference, text.c_str(), top_level);
    return reference;
}

// --- The outer type of an AtNotation --------------------------------------------------------

// Where an AtNotation's path starts: the outer type, and, when it lies outside an
// ENCODABLE or DeferDecoding type, the name of that type.
struct outer_place {
    bool set_aside = false;
    const char* wrapper_name = nullptr;
};

// The innermost SET or SEQUENCE below the outer type (at `outer_level` constructions out)
// whose components hold the name, or none; `relative_level` receives how many
// constructions out of the innermost SET or SEQUENCE it lies.
type_node* inner_holder_of(const name_atom* name, uint32_t outer_level, int32_t* relative_level) {
    uint32_t innermost = 0;
    for (; innermost < outer_level; ++innermost) {
        type_node* t = constructed_type_at(innermost, nullptr);
        if (t == nullptr) return nullptr;
        if (t->form == FORM_SEQUENCE || t->form == FORM_SET) break;
    }
    for (uint32_t up = innermost; up < outer_level; ++up) {
        type_node* t = constructed_type_at(up, nullptr);
        if (t == nullptr) return nullptr;
        bool holds = (t->form == FORM_SEQUENCE || t->form == FORM_SET) &&
                     find_component(name, t->payload[0].component) != nullptr;
        if (holds) {
            *relative_level = int32_t(up - innermost);
            return t;
        }
    }
    return nullptr;
}

// The SET, SEQUENCE or CHOICE that an AtNotation's path starts in, or none after its
// message.
type_node* outer_type_of(at_notation* notation, const char* name, outer_place* place) {
    bool* set_aside = &place->set_aside;
    const char** wrapper_name = &place->wrapper_name;
    if (notation->kind == AT_NOTATION_RELATIVE) {
        // From the innermost SET or SEQUENCE, one construction out per further full stop.
        uint32_t innermost = 0;
        type_node* t = nullptr;
        for (;; ++innermost) {
            t = constructed_type_at(innermost, nullptr);
            if (t == nullptr || t->form == FORM_SEQUENCE || t->form == FORM_SET) break;
        }
        if (t == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A1315E, name);
            return nullptr;
        }
        type_node* outer = constructed_type_at(innermost + uint32_t(notation->level), set_aside, wrapper_name);
        if (outer == nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0997E, name);
            return nullptr;
        }
        if (!is_structure(outer)) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0588E, first_at_name(notation));
            return nullptr;
        }
        return outer;
    }
    // Absolute: the type that the assignment holding the component defines, as many
    // constructions out as the notation's level counts; when the first name is not one of
    // its components, the enclosing types are searched outward for it.
    uint32_t level = uint32_t(notation->level);
    type_node* outer = constructed_type_at(level, set_aside, wrapper_name);
    if (outer == nullptr) {
        for (uint32_t up = level; up > 0 && outer == nullptr; --up)
            outer = constructed_type_at(up - 1, set_aside, wrapper_name);
    }
    if (outer == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1315E, name);
        return nullptr;
    }
    const name_atom* first = notation->names != nullptr ? notation->names->name : nullptr;
    if (is_structure(outer) && find_component(first, outer->payload[0].component) == nullptr) {
        // A SET or SEQUENCE nested in the outer type that holds the first name (a type
        // written in place inside a SEQUENCE OF, say): the notation becomes relative to it,
        // so that the reference is looked up in that level's value.
        if (type_node* inner = inner_holder_of(first, level, &notation->level)) {
            notation->kind = AT_NOTATION_RELATIVE;
            return inner;
        }
        for (uint32_t up = level + 1;; ++up) {
            bool aside = false;
            const char* crossed = nullptr;
            type_node* t = constructed_type_at(up, &aside, &crossed);
            if (t == nullptr) break;
            if (is_structure(t) && find_component(first, t->payload[0].component) != nullptr) {
                outer = t;
                *set_aside = aside;
                *wrapper_name = crossed;
                break;
            }
        }
    }
    if (outer->form == FORM_CHOICE) {
        report_warning(0, checker.line, msg::A0517I, first_at_name(notation), name);
        return nullptr;
    }
    if (!is_structure(outer)) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0390E, first_at_name(notation), name);
        return nullptr;
    }
    return outer;
}

// Whether the CHOICE is one of the types that enclose the constrained component.
bool encloses_constrained_component(const type_node* choice) {
    for (uint32_t up = 0;; ++up) {
        type_node* t = constructed_type_at(up, nullptr);
        if (t == nullptr) return false;
        if (t == choice) return true;
    }
}

// The component that the AtNotation's names lead to from the outer type, or none after
// its message: "A0516I" when the path goes into a CHOICE that holds the constrained
// component, else those of resolve_at_notation.
component_record* resolve_at_path(const at_notation* notation, type_node* outer, const char* name) {
    if (outer->form == FORM_CHOICE && encloses_constrained_component(outer)) {
        report_warning(0, checker.line, msg::A0516I, first_at_name(notation), name);
        return nullptr;
    }
    component_record* components = outer->payload[0].component;
    int steps = 0;
    for (const at_name_cell* cell = notation->names; cell != nullptr && cell->next != nullptr && steps < CHAIN_LIMIT;
         cell = cell->next, ++steps) {
        component_record* found = find_component(cell->name, components);
        type_node* inner = found != nullptr ? resolve_type(found->type) : nullptr;
        if (!is_structure(inner)) break;
        if (inner->form == FORM_CHOICE && encloses_constrained_component(inner)) {
            report_warning(0, checker.line, msg::A0516I, first_at_name(notation), name);
            return nullptr;
        }
        components = inner->payload[0].component;
    }
    return resolve_at_notation(notation->names, outer->payload[0].component, true);
}

// The checks of one AtNotation of the relation on the field `name`.
void check_at_notation(at_notation* notation, constraint_node* relation, type_node* constrained_class,
                       const char* name) {
    outer_place place;
    type_node* outer = outer_type_of(notation, name, &place);
    if (outer == nullptr) return;
    component_record* component = resolve_at_path(notation, outer, name);
    if (component == nullptr) return;
    const char* component_name = atom_text(component->name);
    if (place.set_aside) {
        const char* wrapper = place.wrapper_name != nullptr && *place.wrapper_name != '\0' ? place.wrapper_name : name;
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0555E, wrapper, component_name, wrapper);
    }
    // A component that the component checks have not reached yet comes after the
    // constrained one.
    if (component->type != nullptr && component->type->resolved == nullptr && component->type->visit == 0) {
        if (component->default_value != nullptr) {
            report_warning(0, checker.line, msg::C0586W, name, component_name);
            relation->flags |= CONSTRAINT_FLAG_RELATION_UNCHECKED;
        }
        if (flag_on(flag::toed))
            report_warning(0, checker.line, msg::C0878W, lean_in_force() ? " by LED runtime" : "",
                           component_name, name);
    }
    if (component->type == nullptr ||
        check_type(component->type, "referenced field of ComponentRelationsConstraint", false) == nullptr)
        return;
    const type_info* info = component->type->info;
    if (info != nullptr && (info->directives[1] & DIR2_REMOVE) != 0)
        report_error(ERROR_PLAIN, 0, checker.line, msg::C0534E, component_name, name,
                     text_or_empty(checker.assignment_name));
    component->flags |= COMPONENT_RELATION_REFERENCED;
    at_notation_target& target = at_targets[notation];
    target.component = component;
    target.outer_type = outer;
    target.field_type = nullptr;
    type_node* field_type = field_type_below(component->type);
    if (field_type == nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0493E, name);
        return;
    }
    type_node* cls = class_of_field_type(field_type);
    component_record* field =
        cls != nullptr ? class_field_lookup(static_cast<const field_name_cell*>(field_type->payload[3].word),
                                            cls->payload[0].component, nullptr, true)
                       : nullptr;
    if (field != nullptr && field->kind == FIELD_TYPE)
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0594E, component_name);
    if (cls != nullptr && constrained_class != nullptr && cls != constrained_class)
        report_error(ERROR_PLAIN, 0, checker.line, msg::A1234E, at_path_text(notation).c_str(), name);
    target.field_type = field_type;
}

} // namespace

// --- Table constraints ----------------------------------------------------------------------------

type_node* table_type_of(const constraint_node* table) {
    return table != nullptr && table->kind == CONSTRAINT_TABLE ? table->operand[TABLE_OPERAND_TABLE_TYPE].type
                                                               : nullptr;
}

component_record* table_class_field(const constraint_node* table) {
    return table != nullptr && table->kind == CONSTRAINT_TABLE
               ? static_cast<component_record*>(table->operand[TABLE_OPERAND_CLASS_FIELD].word)
               : nullptr;
}

type_node* table_field_type(const constraint_node* table) {
    return table != nullptr && table->kind == CONSTRAINT_TABLE ? table->operand[TABLE_OPERAND_FIELD_TYPE].type
                                                               : nullptr;
}

const field_name_cell* field_path_of_table(const constraint_node* table) {
    type_node* field_type = table_field_type(table);
    return field_type != nullptr ? static_cast<const field_name_cell*>(field_type->payload[3].word) : nullptr;
}

const at_notation_target* at_notation_target_of(const at_notation* notation) {
    auto found = at_targets.find(notation);
    return found != at_targets.end() ? &found->second : nullptr;
}

bool check_table_constraint(type_node* type, constraint_node* element, const char* name, type_node* field) {
    (void)type;
    name = text_or_empty(name);
    type_node* class_reference = field->payload[0].type;
    type_node* cls = class_reference != nullptr ? resolve_type(class_reference) : nullptr;
    if (cls != nullptr && cls->form == FORM_VALUE_SET) {
        // Set.&field: a field taken from the objects of a set.
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0373E, name);
        return false;
    }
    if (cls == nullptr || cls->form != FORM_CLASS) return false; // the type check reported it
    const field_name_cell* path = static_cast<const field_name_cell*>(field->payload[3].word);
    component_record* class_field = class_field_lookup(path, cls->payload[0].component, nullptr, true);
    if (class_field == nullptr) return false;
    if ((class_field->kind == COMPONENT_NAMED_TYPE || class_field->kind == FIELD_FIXED_TYPE_VALUE_SET) &&
        resolve_type(class_field->type) != nullptr && resolve_type(class_field->type)->form == FORM_CLASS) {
        report_error(ERROR_PLAIN, 0, checker.line, "%s", msg::A0465E);
        return false;
    }
    if (element->operand[TABLE_OPERAND_TABLE_TYPE].type != nullptr) return true;
    element->operand[TABLE_OPERAND_CLASS_FIELD].word = class_field;
    element->operand[TABLE_OPERAND_FIELD_TYPE].type = field;

    // The object set as written, checked against the class.
    constraint_node* set_element = element->operand[TABLE_OPERAND_SET].element;
    // A set named by the operand is checked first: a set taken from the objects of a set
    // (Set.&field) is known as a set only once it is.
    if (set_element != nullptr && set_element->next == nullptr && set_element->kind == CONSTRAINT_CONTAINED_SUBTYPE &&
        set_element->operand[0].type != nullptr)
        check_type(set_element->operand[0].type, name, false);
    bool user = false;
    for (constraint_node* e = set_element; e != nullptr; e = e->next)
        check_constraint_element_plain(nullptr, e, name, class_reference, &user);
    type_node* table = nullptr;
    bool from_field = false;
    if (set_element != nullptr && set_element->next == nullptr && set_element->kind == CONSTRAINT_CONTAINED_SUBTYPE &&
        object_set_node(set_element->operand[0].type) != nullptr) {
        table = set_element->operand[0].type;
        type_node* below = table;
        while (below != nullptr && (below->form == FORM_TAGGED || below->form == FORM_CONSTRAINED))
            below = below->payload[1].type;
        from_field = below != nullptr && (below->form == FORM_TYPE_FROM_OBJECT || below->form == FORM_CLASS_FIELD_TYPE);
    }
    const bool made_here = table == nullptr;
    if (made_here) {
        table = new_type(FORM_VALUE_SET);
        table->payload[0].constraint = set_element;
        table->payload[1].type = class_reference;
        table->line = checker.line;
    }
    if (!check_table_class(table, field)) return false;

    bool unnamed = false;
    if (!made_here && !from_field && !compat_flag_on(compat::noobjectsetsfromdummyobjects)) {
        check_type(table, name, false);
        unnamed = table->info == nullptr || table->info->assigned_name == nullptr;
    }
    if (made_here || from_field || unnamed) {
        std::string text =
            std::string(text_or_empty(checker.assignment_name)) + "-" + field_word(path) + "-Table";
        uint32_t marks = TYPE_FLAG2_GENERATED_TABLE;
        if (!made_here && !from_field) marks |= TYPE_FLAG2_TABLE_FROM_DEFINED_SET;
        // Not as a top-level type: an object set is no PDU, and standing for a set is what
        // this assignment is for.
        type_node* reference = register_reference(text, table, false, marks);
        if (reference->info != nullptr) reference->info->attributes |= TYPE_ATTR_GENERATED_TABLE;
        table = reference;
    }
    element->operand[TABLE_OPERAND_TABLE_TYPE].type = table;

    if (class_field->kind == FIELD_TYPE) check_table_constraint_set(element, table);
    if (class_field->kind == FIELD_FIXED_TYPE_VALUE_SET || class_field->kind == FIELD_VARIABLE_TYPE_VALUE_SET)
        report_warning(0, checker.line, msg::C0596W, name);
    return true;
}

// --- Component relation constraints ---------------------------------------------------------------

void check_component_relation(type_node* type, constraint_node* element, const char* name) {
    (void)type;
    name = text_or_empty(name);
    constraint_node* table = element->operand[0].element;
    type_node* table_type = table_type_of(table);
    // A table written in place (not a DefinedObjectSet) that the parser did not warn about.
    if ((element->flags & CONSTRAINT_FLAG_TABLE_NOT_DEFINED) == 0 && table_type != nullptr &&
        (table_type->flags2 & TYPE_FLAG2_GENERATED_TABLE) != 0 &&
        ((table_type->flags2 & TYPE_FLAG2_TABLE_FROM_DEFINED_SET) == 0 || flag_on(flag::designerWarnings))) {
        report_warning(0, checker.line, "%s", msg::A0548W);
        element->flags |= CONSTRAINT_FLAG_TABLE_NOT_DEFINED;
    }
    type_checks.relation_mark = true;
    type_node* constrained_class = class_of_field_type(table_field_type(table));

    at_notation* first = element->operand[1].at_list;
    if (first != nullptr && first->next != nullptr && !flag_on(flag::valuerefs) &&
        (element->flags & CONSTRAINT_FLAG_RELATION_WARNED) == 0) {
        report_warning(0, checker.line, msg::C0589W, name, first_at_name(first), first_at_name(first->next));
        element->flags |= CONSTRAINT_FLAG_RELATION_WARNED | CONSTRAINT_FLAG_RELATION_UNCHECKED;
    }
    int count = 0;
    for (at_notation* notation = first; notation != nullptr && count < CHAIN_LIMIT; notation = notation->next, ++count)
        check_at_notation(notation, element, constrained_class, name);
}

// --- Types that become types of their own -----------------------------------------------------------

type_node* type_for_value(type_node* type, const char* name) {
    if (type == nullptr) return nullptr;
    if (type->form == FORM_REFERENCE && !is_builtin_string_type_name(type->payload[0].name)) {
        type_node* resolved = resolve_type(type);
        if (resolved == nullptr || resolved->form == FORM_CLASS || resolved->form == FORM_VALUE_SET) return nullptr;
        type->flags |= TYPE_FLAG_REFERENCE | TYPE_FLAG_VALUE_TYPE;
        return type;
    }
    std::string text;
    if (name == nullptr) {
        auto made = value_type_wrappers.find(type);
        if (made != value_type_wrappers.end()) return made->second;
        char number[32];
        std::snprintf(number, sizeof number, "TypeForValue%u", ++value_type_counter);
        text = number;
    } else {
        const char* word = object_check_services.type_category_word(type);
        if (word == nullptr || std::string(word) == "badType" || std::string(word) == "unknown") {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0425E, name);
            return nullptr;
        }
        text = std::string(text_or_empty(checker.assignment_name)) + "-" + word;
    }
    type_node* wrapper = register_reference(text, type, true, 0);
    type_node* resolved = wrapper->resolved;
    if (resolved != nullptr && resolved->form != FORM_CLASS && resolved->form != FORM_VALUE_SET)
        wrapper->flags |= TYPE_FLAG_REFERENCE | TYPE_FLAG_VALUE_TYPE;
    if (wrapper->info != nullptr) {
        wrapper->info->check_flags |= TYPE_CHECK_GENERATED;
        if (name == nullptr) value_type_wrappers[type] = wrapper;
    } else if (name != nullptr) {
        report_error(ERROR_PLAIN, 0, checker.line, msg::A0425E, name);
    }
    return wrapper;
}

void table_constraints_reset() {
    at_targets.clear();
    value_type_wrappers.clear();
    value_type_counter = 0;
}

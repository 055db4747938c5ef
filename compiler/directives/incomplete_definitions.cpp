// Ignoring incomplete definitions: every assignment that depends on something never
// defined is marked and gets a Remove directive, pass after pass until a pass marks
// nothing new (an assignment that uses a marked one is marked in a later pass); the
// references inside the marked types are flagged afterwards.
#include "compiler/directives/incomplete_definitions.h"

#include <unordered_set>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/fetch_ahead.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/round_table.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/directives/directive_phase.h"
#include "compiler/directives/directive_records.h"
#include "compiler/parse/assignment_dispatch.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/value_parser.h"

namespace {

// The definitions marked incomplete (type nodes of type assignments, value nodes,
// parameterized assignment records).
std::unordered_set<const void*>& marks() {
    static std::unordered_set<const void*> set;
    return set;
}

// Whether the definition is marked incomplete (most specifications have none marked).
bool marked(const void* definition) {
    return !marks().empty() && marks().count(definition) != 0;
}

// The parameterized assignment being examined (its dummies count as complete), or none.
const parameterized_assignment* examined = nullptr;

// The module whose assignments the pass examines (names are looked up there), or none.
const module_record* examined_module = nullptr;

// While set, the tests do not stop at the first hit and flag every reference they pass.
bool marking = false;

// The nodes that the running test is inside, so that cycles end (a node met again counts
// as complete): a node is inside while its entry holds true. The outermost test starts
// the table's next round, which empties it at no cost.
round_table<bool> inside_nodes;
bool testing = false;
int depth = 0;

// Leaves a node entered by a test when the holder goes.
class entered_node {
public:
    explicit entered_node(const void* node) : node_(node) {
        bool& inside = inside_nodes.enter(node);
        fresh_ = !inside;
        inside = true;
        ++depth;
    }
    ~entered_node() {
        // The tests below may have grown the table: the entry is looked up again.
        if (fresh_) *inside_nodes.find(node_) = false;
        --depth;
    }
    entered_node(const entered_node&) = delete;
    entered_node& operator=(const entered_node&) = delete;
    // False when the node is already being tested (a cycle) or the nesting is too deep.
    bool fresh() const { return fresh_ && depth < DIRECTIVE_WALK_DEPTH_LIMIT; }

private:
    const void* node_;
    bool fresh_;
};

// Runs a test with its own record of the nodes entered.
template <typename F>
bool run_test(F test) {
    if (testing) return test();
    testing = true;
    inside_nodes.next_round();
    struct leave {
        ~leave() { testing = false; }
    } leave_on_exit;
    return test();
}

// Combines results: in marking mode every part is tested, otherwise the first hit ends.
#define INCOMPLETE_IF(test)                                                                                           \
    do {                                                                                                               \
        if (test) {                                                                                                    \
            if (!marking) return true;                                                                                 \
            found = true;                                                                                              \
        }                                                                                                              \
    } while (0)

bool type_test(type_node* type);
bool value_test(value_node* value, type_node* type);
bool constraint_test(constraint_node* elements, type_node* type);

// Whether a component's type or DEFAULT value is incomplete.
bool components_test(component_record* first) {
    bool found = false;
    for (component_record* c = first; c != nullptr; c = c->next) {
        fetch_ahead_of_member(c);
        INCOMPLETE_IF(type_test(c->type));
        if (c->default_value != nullptr) INCOMPLETE_IF(value_test(c->default_value, c->type));
    }
    return found;
}

// Whether an entry of a named-number list, "a(first)", is numbered by a value that
// depends on something undefined; entries numbered by a literal are complete.
bool named_numbers_test(named_number_cell* first) {
    bool found = false;
    for (named_number_cell* cell = first; cell != nullptr; cell = cell->next)
        if (cell->entry != nullptr && cell->entry->payload[1].value != nullptr)
            INCOMPLETE_IF(value_test(cell->entry->payload[1].value, nullptr));
    return found;
}

// Whether a chain of defined-type references ends unresolved or passes a marked
// assignment (flagging each reference in marking mode).
bool chain_test(type_node* type) {
    bool found = false;
    for (int i = 0; type != nullptr && i < DIRECTIVE_WALK_DEPTH_LIMIT; ++i) {
        if (type->form != FORM_REFERENCE) {
            // The end of the chain: an instance's expansion is examined with it.
            if (type->form == FORM_PARAMETERIZED || type->form == FORM_DUMMY_REFERENCE)
                INCOMPLETE_IF(type_test(type));
            return found;
        }
        if (marking) type->flags |= TYPE_FLAG_INSIDE_INCOMPLETE;
        if ((type->flags2 & TYPE_FLAG2_BUILTIN) != 0) return found;
        if (marked(type)) INCOMPLETE_IF(true);
        if (type->payload[1].type == nullptr) {
            INCOMPLETE_IF(true);
            return found;
        }
        type = type->payload[1].type;
    }
    return found;
}

// An object set that a module imports from a module that no input holds (A0204W) is
// taken as the empty extensible set { ... } of the class that governs its first use, an
// assignment of the importing module (C1350W says so): the types that use it (as an actual
// parameter, in a table constraint) stay instead of being dropped as incomplete, and their
// open types keep their octets, since no object of the set is known. `set` is a value set;
// one whose only element names such a set supplies it, once.
void supply_missing_object_set(type_node* set) {
    type_node* governor = set->payload[1].type;
    type_node* cls = governor != nullptr ? resolve_type(governor) : nullptr;
    constraint_node* element = set->payload[0].constraint;
    if (cls == nullptr || cls->form != FORM_CLASS || element == nullptr || element->next != nullptr ||
        element->kind != CONSTRAINT_CONTAINED_SUBTYPE)
        return;
    type_node* placeholder = element->operand[0].type;
    for (int i = 0; placeholder != nullptr && placeholder->form == FORM_REFERENCE &&
                    placeholder->payload[1].type != nullptr && i < DIRECTIVE_WALK_DEPTH_LIMIT;
         ++i)
        placeholder = placeholder->payload[1].type;
    if (placeholder == nullptr || placeholder->form != FORM_REFERENCE || placeholder->payload[1].type != nullptr ||
        (placeholder->flags & TYPE_FLAG_IMPORTED) == 0)
        return;
    int32_t line = 0;
    name_atom* missing = nullptr;
    module_record* importer = missing_module_importer(placeholder, &line, &missing);
    if (importer == nullptr) return;
    type_node* empty = new_type(FORM_VALUE_SET);
    empty->payload[1].type = governor;
    empty->payload[0].constraint = new_constraint(CONSTRAINT_EXTENSIBLE);
    empty->module = importer;
    empty->line = line;
    // The placeholder becomes the assignment's own reference, as a local definition of an
    // imported name does.
    placeholder->payload[1].type = empty;
    placeholder->flags &= ~(TYPE_FLAG_IMPORTED | TYPE_FLAG_UNBOUND);
    placeholder->module = importer;
    placeholder->line = line;
    name_binding* binding = new_record<name_binding>();
    binding->kind = BIND_TYPEREFERENCE;
    binding->module = importer->name;
    binding->definition = placeholder;
    module_assignment** tail = &importer->assignments;
    append_assignment(&tail, placeholder->payload[0].name, binding);
    report_warning(0, line, msg::C1350W, atom_text(placeholder->payload[0].name), atom_text(importer->name),
                   atom_text(missing));
}

// Whether a type depends on something undefined (a missing type does).
bool type_test(type_node* type) {
    if (type == nullptr) return !marking;
    if ((type->flags2 & TYPE_FLAG2_BUILTIN) != 0) return false;
    if (marked(type) && !marking) return true;
    entered_node entry(type);
    if (!entry.fresh()) return false;
    bool found = false;
    switch (type->form) {
    case FORM_REFERENCE:
        return chain_test(type);
    case FORM_SELECTION:
    case FORM_TAGGED:
        return type_test(type->payload[1].type);
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return type_test(type->payload[0].type);
    case FORM_ENCODING_PREFIXED:
        return type_test(type->payload[4].type);
    case FORM_CLASS_FIELD_TYPE:
    case FORM_INSTANCE_OF: // both depend on their class
        return type->payload[0].type != nullptr && type_test(type->payload[0].type);
    case FORM_MACRO_INSTANCE: {
        type_node** slot = walk_hooks.macro_instance_type_slot != nullptr
                               ? walk_hooks.macro_instance_type_slot(type->payload[0].macro)
                               : nullptr;
        return slot != nullptr && *slot != nullptr && type_test(*slot);
    }
    case FORM_CONSTRAINED:
        INCOMPLETE_IF(type_test(type->payload[1].type));
        INCOMPLETE_IF(constraint_test(type->payload[0].constraint, type->payload[1].type));
        return found;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_CLASS:
        return components_test(type->payload[0].component);
    case FORM_VALUE_SET:
        if (!marking) supply_missing_object_set(type);
        INCOMPLETE_IF(type_test(type->payload[1].type));
        INCOMPLETE_IF(constraint_test(type->payload[0].constraint, type->payload[1].type));
        return found;
    case FORM_TYPE_FROM_OBJECT:
        return value_test(type->payload[0].value, nullptr);
    case FORM_PARAMETERIZED: {
        parameterized_assignment* assignment = type->payload[1].assignment;
        if (assignment == nullptr || marked(assignment)) return true;
        if (type->payload[0].type == nullptr) return examined == nullptr;
        return type_test(type->payload[0].type);
    }
    case FORM_DUMMY_REFERENCE:
        if (type->payload[0].type == nullptr) return !is_current_dummy(type->payload[1].dummy);
        return type_test(type->payload[0].type);
    case FORM_INTEGER:
    case FORM_ENUMERATED:
    case FORM_BIT_STRING:
        return named_numbers_test(type->payload[0].named_numbers);
    default:
        return false;
    }
}

// Whether a name is one of the dummies of the parameterized assignment being examined.
bool names_examined_dummy(const name_atom* name) {
    if (examined == nullptr) return false;
    for (const dummy_parameter* d = examined->dummies; d != nullptr; d = d->next)
        if (d->name == name) return true;
    return false;
}

// Whether the object that a ValueFromObject set aside names is undefined (a dummy of
// the parameterized assignment being examined is not) or is itself marked incomplete.
bool object_name_incomplete(const value_node* value) {
    name_atom* name = deferred_object_name(value);
    if (name == nullptr || examined_module == nullptr) return false;
    if (names_examined_dummy(name)) return false;
    // The module's own assignments and the names it imports are in its list.
    for (const module_assignment* cell = examined_module->assignments; cell != nullptr; cell = cell->next) {
        const name_binding* binding = cell->binding;
        if (cell->name != name || binding == nullptr || binding->definition == nullptr) continue;
        if (binding->kind != BIND_VALUEREFERENCE && binding->kind != BIND_PARAMETERIZED_VALUEREFERENCE) continue;
        return marked(binding->definition);
    }
    return true;
}

// Whether a named value stands for the value in its first payload word: not a value
// assignment (tested on its own), not a text kept for later or an identifier still
// waiting, not an entry of a named-number list, not a generated name and not a reference
// record's holder.
bool refers_by_name(const value_node* value) {
    constexpr uint32_t own_kinds = VALUE_FLAG_ASSIGNED | VALUE_FLAG_DEFERRED | VALUE_FLAG_IDENTIFIER;
    return value->name != nullptr && (value->flags & own_kinds) == 0 && value->name->text != nullptr &&
           value->name->text[0] != '(' && value->payload[0].value != nullptr &&
           value_reference_of(value) == nullptr && !is_named_number_entry(value);
}

// Whether a value (of the type given, or its own) depends on something undefined.
bool value_test(value_node* value, type_node* type) {
    if (value == nullptr) return examined == nullptr && !marking;
    if (marked(value) && !marking) return true;
    entered_node entry(value);
    if (!entry.fresh()) return false;
    bool found = false;
    type_node* governor = type != nullptr ? type : value->type;
    // A value that stands for a dummy parameter of the assignment being examined.
    if (examined != nullptr) {
        const value_reference_record* reference = value_reference_of(value);
        if (reference != nullptr && reference->kind == VALUE_REFERENCE_DUMMY) return false;
    }
    // An imported value follows what it was bound to: the exporting module's value, or the
    // placeholder that stands for a value that module does not define.
    if ((value->flags & VALUE_FLAG_IMPORTED) != 0) {
        value_node* target = value->payload[0].value;
        if (target == nullptr) return examined == nullptr;
        return value_test(target, type);
    }
    // A name that no assignment defines: a placeholder without definition.
    // Inside a parameterized assignment such a name may still be one of its dummies.
    if (value->name != nullptr && (value->flags & VALUE_FLAG_ASSIGNED) == 0 && value->payload[0].word == nullptr &&
        value->type == nullptr)
        return !names_examined_dummy(value->name);
    // Any other named value refers to what it names (a plain identifier resolved once its
    // type became known holds the value it names, and keeps the type it was read for): the
    // value named decides, not the form of the type. Entries of named-number lists are
    // values themselves; a generated "(ValueFromObject)" is followed below.
    if (refers_by_name(value)) return value_test(value->payload[0].value, type);
    // A ValueFromObject that the value check has resolved holds the field's setting in its
    // first payload word: that setting decides (the word is no component list even when
    // the governor is a class).
    if (const value_reference_record* reference = value_reference_of(value);
        reference != nullptr && reference->kind == VALUE_REFERENCE_FROM_OBJECT &&
        (value->flags & VALUE_FLAG_DEFERRED) == 0 && value->payload[0].value != nullptr)
        return value_test(value->payload[0].value, type);
    // A parameterized value reference depends on its parameterized assignment.
    if (const parameterized_value_reference* reference = parameterized_reference_of(value))
        INCOMPLETE_IF(reference->assignment == nullptr || marked(reference->assignment));
    if (governor == nullptr) return found || examined == nullptr;
    INCOMPLETE_IF(type_test(governor));
    if ((value->flags & VALUE_FLAG_ASSIGNED) != 0) {
        // A reference to a value assignment: its own test decides; here only whether it is
        // defined and not marked.
        INCOMPLETE_IF(value->payload[0].value == nullptr);
        return found;
    }
    if ((value->flags & VALUE_FLAG_DEFERRED) != 0) {
        // A ValueFromObject set aside because its object was not known yet: the object's
        // name must be defined by now, by a definition that is not incomplete itself.
        if ((value->flags & VALUE_FLAG_FROM_OBJECT) != 0) INCOMPLETE_IF(object_name_incomplete(value));
        return found;
    }
    type_node* resolved = resolve_type(governor);
    if (resolved == nullptr) return found;
    switch (resolved->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CLASS:
        for (named_value* setting = value->payload[0].components; setting != nullptr; setting = setting->next) {
            type_node* component_type = setting->component != nullptr ? setting->component->type : nullptr;
            // Type fields and value-set or object-set fields hold their setting as a type
            // given as a value (the set is a type of its own); only the other fields hold
            // values of the field's type.
            if (setting->component != nullptr &&
                (setting->component->kind == FIELD_TYPE || setting->component->kind == FIELD_FIXED_TYPE_VALUE_SET ||
                 setting->component->kind == FIELD_VARIABLE_TYPE_VALUE_SET)) {
                if (setting->value != nullptr) INCOMPLETE_IF(type_test(setting->value->payload[0].type));
                continue;
            }
            INCOMPLETE_IF(value_test(setting->value, component_type));
        }
        break;
    case FORM_CHOICE: {
        component_record* alternative = value->payload[1].component;
        INCOMPLETE_IF(value_test(value->payload[0].value, alternative != nullptr ? alternative->type : nullptr));
        break;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        for (list_cell* cell = value->payload[0].elements; cell != nullptr; cell = cell->next)
            INCOMPLETE_IF(value_test(static_cast<value_node*>(cell->item), resolved->payload[0].type));
        break;
    default:
        break;
    }
    return found;
}

// Whether a range end other than MIN or MAX is incomplete.
bool endpoint_test(const range_endpoint* endpoint, type_node* type) {
    if (endpoint == nullptr || endpoint->kind == ENDPOINT_UNBOUNDED) return false;
    return value_test(endpoint->value, type);
}

// The type of a component named by a WITH COMPONENTS entry, or none.
type_node* component_type_of(type_node* type, const name_atom* name) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) return nullptr;
    if (resolved->form != FORM_SEQUENCE && resolved->form != FORM_SET && resolved->form != FORM_CHOICE) return nullptr;
    component_record* component = find_component(name, resolved->payload[0].component);
    return component != nullptr ? component->type : nullptr;
}

// The element type of a SEQUENCE OF or SET OF (WITH COMPONENT), or none.
type_node* element_type_of(type_node* type) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr || (resolved->form != FORM_SEQUENCE_OF && resolved->form != FORM_SET_OF)) return nullptr;
    return resolved->payload[0].type;
}

// Whether constraint elements on the type depend on something undefined.
bool constraint_test(constraint_node* elements, type_node* type) {
    bool found = false;
    for (constraint_node* e = elements; e != nullptr; e = e->next) {
        entered_node entry(e);
        if (!entry.fresh()) continue;
        switch (e->kind) {
        case CONSTRAINT_SINGLE_VALUE:
        case CONSTRAINT_PATTERN:
            INCOMPLETE_IF(value_test(e->operand[0].value, e->kind == CONSTRAINT_PATTERN ? nullptr : type));
            break;
        case CONSTRAINT_VALUE_RANGE:
            INCOMPLETE_IF(endpoint_test(e->operand[0].endpoint, type));
            INCOMPLETE_IF(endpoint_test(e->operand[1].endpoint, type));
            break;
        case CONSTRAINT_CONTAINED_SUBTYPE:
        case CONSTRAINT_TYPE:
            INCOMPLETE_IF(type_test(e->operand[0].type));
            break;
        case CONSTRAINT_CONTENTS:
            if (e->operand[0].type != nullptr) INCOMPLETE_IF(type_test(e->operand[0].type));
            if (e->operand[1].value != nullptr) INCOMPLETE_IF(value_test(e->operand[1].value, nullptr));
            break;
        case CONSTRAINT_SIZE:
        case CONSTRAINT_FROM:
            INCOMPLETE_IF(constraint_test(e->operand[0].element, nullptr));
            break;
        case CONSTRAINT_WITH_COMPONENT:
            INCOMPLETE_IF(constraint_test(e->operand[0].element, element_type_of(type)));
            break;
        case CONSTRAINT_WITH_COMPONENTS:
            for (named_constraint* entry_c = e->operand[0].named; entry_c != nullptr; entry_c = entry_c->next)
                INCOMPLETE_IF(constraint_test(entry_c->constraint, component_type_of(type, entry_c->name)));
            break;
        case CONSTRAINT_USER_DEFINED:
            for (user_constraint_parameter* p = e->operand[2].parameters; p != nullptr; p = p->next) {
                if (p->governor != nullptr) INCOMPLETE_IF(type_test(p->governor));
                if (p->flag == 1)
                    INCOMPLETE_IF(type_test(static_cast<type_node*>(p->item)));
                else if (p->item != nullptr)
                    INCOMPLETE_IF(value_test(static_cast<value_node*>(p->item), p->governor));
            }
            break;
        case CONSTRAINT_TABLE:
        case CONSTRAINT_COMPONENT_RELATION:
        case CONSTRAINT_ALL_EXCEPT:
        case CONSTRAINT_PARENTHESISED:
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_EXCEPT:
            INCOMPLETE_IF(constraint_test(e->operand[0].element, type));
            break;
        case CONSTRAINT_EXTENSIBLE:
            INCOMPLETE_IF(constraint_test(e->operand[0].element, type));
            INCOMPLETE_IF(constraint_test(e->operand[1].element, type));
            break;
        case CONSTRAINT_EXCEPTION:
            if (e->operand[0].type != nullptr) INCOMPLETE_IF(type_test(e->operand[0].type));
            if (e->operand[1].value != nullptr) INCOMPLETE_IF(value_test(e->operand[1].value, e->operand[0].type));
            break;
        default:
            break;
        }
    }
    return found;
}

// The parameterized assignment under examination for as long as the holder lives.
class examination {
public:
    explicit examination(const parameterized_assignment* assignment) : saved_(examined) { examined = assignment; }
    ~examination() { examined = saved_; }
    examination(const examination&) = delete;
    examination& operator=(const examination&) = delete;

private:
    const parameterized_assignment* saved_;
};

// A step of the current path for as long as it lives.
class pass_step {
public:
    pass_step(uint32_t level, name_atom* name) { path_push(current_path, PATH_STEP_NAME, level, name, 0); }
    ~pass_step() { path_pop(current_path); }
    pass_step(const pass_step&) = delete;
    pass_step& operator=(const pass_step&) = delete;
};

// Examines one assignment not yet marked; true when it was marked now.
bool examine_assignment(name_binding* binding) {
    void* definition = binding->definition;
    if (marked(definition)) return false;
    switch (binding->kind) {
    case BIND_TYPEREFERENCE: {
        auto* reference = static_cast<type_node*>(definition);
        type_node* type = reference->form == FORM_REFERENCE ? reference->payload[1].type : reference;
        if (type != nullptr && !type_is_incomplete(type)) return false;
        marks().insert(definition);
        drop_incomplete_definition("type", reference->line);
        return true;
    }
    case BIND_VALUEREFERENCE: {
        auto* named = static_cast<value_node*>(definition);
        value_node* value = (named->flags & VALUE_FLAG_ASSIGNED) != 0 ? named->payload[0].value : named;
        type_node* type = named->type != nullptr ? named->type : value != nullptr ? value->type : nullptr;
        if (value != nullptr && !value_is_incomplete(value, type)) return false;
        marks().insert(definition);
        drop_incomplete_definition("value", named->line);
        return true;
    }
    case BIND_PARAMETERIZED_TYPEREFERENCE: {
        auto* assignment = static_cast<parameterized_assignment*>(definition);
        examination scope(assignment);
        if (!type_is_incomplete(assignment->right_side) && !parameters_are_incomplete(assignment->dummies))
            return false;
        marks().insert(definition);
        drop_incomplete_definition("parameterized type", assignment->line);
        return true;
    }
    case BIND_PARAMETERIZED_VALUEREFERENCE: {
        auto* assignment = static_cast<parameterized_assignment*>(definition);
        examination scope(assignment);
        bool incomplete = parameters_are_incomplete(assignment->dummies) ||
                          (assignment->governor != nullptr && type_is_incomplete(assignment->governor)) ||
                          (assignment->value != nullptr && value_is_incomplete(assignment->value, assignment->governor));
        if (!incomplete) return false;
        marks().insert(definition);
        drop_incomplete_definition("parameterized value", assignment->line);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool type_is_incomplete(type_node* type) {
    return run_test([&] { return type_test(type); });
}

bool value_is_incomplete(value_node* value, type_node* type) {
    return run_test([&] { return value_test(value, type); });
}

bool constraint_is_incomplete(constraint_node* elements, type_node* type) {
    return run_test([&] { return constraint_test(elements, type); });
}

bool parameters_are_incomplete(dummy_parameter* parameters) {
    for (dummy_parameter* d = parameters; d != nullptr; d = d->next)
        if (d->governor != nullptr && type_is_incomplete(d->governor)) return true;
    return false;
}

bool reference_chain_incomplete(type_node* type, bool mark) {
    bool saved = marking;
    marking = mark;
    bool result = run_test([&] { return chain_test(type); });
    marking = saved;
    return result;
}

bool is_current_dummy(const dummy_parameter* dummy) {
    if (examined == nullptr || dummy == nullptr) return false;
    for (const dummy_parameter* d = examined->dummies; d != nullptr; d = d->next)
        if (d == dummy) return true;
    return dummy->assignment == examined;
}

void mark_references_in(type_node* type) {
    bool saved = marking;
    marking = true;
    run_test([&] { return type_test(type); });
    marking = saved;
}

bool definition_is_incomplete(const void* definition) {
    return definition != nullptr && marked(definition);
}

void drop_incomplete_definition(const char* kind_word, int32_t line) {
    directive_record* record = new_directive();
    set_directive(record, DIRECTIVE_STANDARD, kw_Remove, path_copy(current_path), nullptr);
    record->line = line;
    file_directive(record);
    directive_tree_insert(&removal_tree, record);
    // Said whatever -verbose says: a definition that goes without a word leaves the user
    // with types missing from the PDUs and no reason.
    const path_step* step = current_path->first;
    report_warning(0, line, msg::C1215W, kind_word, atom_text(current_path->module),
                   step != nullptr ? atom_text(step->name) : "");
}

void incomplete_definitions_pass(module_list_cell* modules) {
    scoped_current_path walk_path;
    for (bool changed = true; changed;) {
        changed = false;
        for (module_list_cell* m = modules; m != nullptr; m = m->next) {
            module_record* module = m->module;
            examined_module = module;
            pass_step module_step(PATH_LEVEL_MODULE, module->name);
            for (module_assignment* cell = module->assignments; cell != nullptr; cell = cell->next) {
                name_binding* binding = cell->binding;
                if (binding == nullptr || binding->definition == nullptr) continue;
                if (binding->module != nullptr && binding->module != module->name) continue; // another module's
                pass_step step(PATH_LEVEL_ASSIGNMENT, cell->name);
                if (examine_assignment(binding)) changed = true;
            }
        }
    }
    examined_module = nullptr;
    // The references inside the incomplete types (none to flag when nothing was marked:
    // most specifications have no incomplete definition, and the walk over every
    // assignment's binding would read them all again).
    if (marks().empty()) return;
    for (module_list_cell* m = modules; m != nullptr; m = m->next)
        for (module_assignment* cell = m->module->assignments; cell != nullptr; cell = cell->next) {
            name_binding* binding = cell->binding;
            if (binding == nullptr || binding->kind != BIND_TYPEREFERENCE || !definition_is_incomplete(binding->definition))
                continue;
            auto* reference = static_cast<type_node*>(binding->definition);
            mark_references_in(reference->form == FORM_REFERENCE ? reference->payload[1].type : reference);
        }
}

void incomplete_definitions_reset() {
    marks().clear();
    examined = nullptr;
    marking = false;
    inside_nodes.drop();
    testing = false;
    depth = 0;
}

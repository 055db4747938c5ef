// The working set: the assignments that the later phases examine and generate. It holds
// everything in the ROOT modules and everything those use, directly or through imports,
// plus the built-in types that are used. mark_root_modules marks it with the generic
// walkers, collects it into the combined module's assignment list, reports ROOT modules
// without assignments and items left out, and finally clears its marks with a second
// walk that reports every reference met without a definition.
//
// A node's working-set mark is its visit byte: 1 while it is in the set, 0 otherwise.
// While mark_root_modules marks, the nodes carry a mark of their own (RECORDING_MARK),
// which becomes the working-set mark once the marking walks are over: the walks keep a
// record of the nodes they enter, and when the clearing walk would enter the same nodes
// in the same order, it is replayed from that record instead of walked.
#include "compiler/driver/working_set.h"

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/token_place.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/compile_main.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/program_hooks.h"
#include "compiler/directives/incomplete_definitions.h"
#include "compiler/parse/assignment_dispatch.h"
#include "compiler/parse/imports_exports.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/parameter_substitution.h"

namespace {

// The state of one marking (set up again by every mark_root_modules).
int8_t mark_value = 1;              // what the visitors store into the marks
bool in_root_module = false;        // the assignments of a ROOT module are walked
module_assignment* working_list = nullptr;
module_assignment** working_tail = &working_list;
bool items_skipped = false;         // an assignment was left out of the working set

// The working-set mark, and the mark of the nodes that the marking walks of
// mark_root_modules entered while they record. No other walk stores the recording mark
// (the others are 0 or positive; the negative marks of other phases never outlive them).
constexpr int8_t WORKING_SET_MARK = 1;
constexpr int8_t RECORDING_MARK = -3;
static_assert(RECORDING_MARK < 0 && RECORDING_MARK != VISIT_CLEARING, "a mark of the recording walks only");

// The record of the marking walks of one mark_root_modules.
struct marking_record {
    bool active = false;       // the marking walks record (and store RECORDING_MARK)
    bool leftover_met = false; // they met a node that an earlier walk left marked
    // The nodes entered, in the order entered (a value node has bit 0 set), and the
    // references without definition among them: their place in `nodes` and the line that
    // the clearing walk reports them on.
    std::vector<uintptr_t> nodes;
    struct unbound_reference {
        size_t index;
        int32_t line;
    };
    std::vector<unbound_reference> unbound;
    std::vector<module_assignment*> lists; // the lists that mark_assignments walked
};
marking_record recorded;

// What happened between the marking and the clearing that the record does not show:
// a parameterized assignment handed to the shared-instance step, which may drop the
// values that refer to an instance's components; superclass types; the EXTERNAL type
// marked without a walk; and the references that stand for built-in structures.
bool parameterized_cells_met = false;
bool superclass_types_added = false;
bool external_marked_directly = false;
std::vector<type_node*> builtin_references;

const char GDMO_REFERENCED_MODULE[] = "GDMO-Referenced-Types-And-Values";

// The type visitor: stops at a type already carrying the mark and stores it otherwise;
// the walker then goes on into the type's parts (a reference's definition included).
// With mark 0 (the clearing walk) a reference without definition is reported.
// Whether the clearing walk reports the type as a reference without definition. The
// references inside a definition dropped as incomplete (-ignoreIncompleteItems) were
// reported when the definition was dropped.
bool unbound_reference(const type_node* type) {
    return type->form == FORM_REFERENCE && type->payload[1].type == nullptr &&
           (type->flags & TYPE_FLAG_INSIDE_INCOMPLETE) == 0;
}

void report_unbound_reference(const type_node* type, int32_t line) {
    const char* name = type->payload[0].name != nullptr ? type->payload[0].name->text : nullptr;
    if (name != nullptr && name[0] != '(') report_error(ERROR_PLAIN, 0, line, msg::A0052E, name);
}

int working_set_type_visitor(type_node** slot) {
    type_node* type = *slot;
    if (type->visit == mark_value) return 1;
    if (recorded.active) {
        // The walk without record stops here too, as at a node it marked.
        if (type->visit == WORKING_SET_MARK) {
            recorded.leftover_met = true;
            return 1;
        }
        if (unbound_reference(type)) recorded.unbound.push_back({recorded.nodes.size(), current_token_line()});
        recorded.nodes.push_back(reinterpret_cast<uintptr_t>(type));
    }
    type->visit = mark_value;
    if (mark_value == 0 && unbound_reference(type)) report_unbound_reference(type, current_token_line());
    return 0;
}

int working_set_value_visitor(value_node** slot) {
    value_node* value = *slot;
    if (value->visit == mark_value) return 1;
    if (recorded.active) {
        if (value->visit == WORKING_SET_MARK) {
            recorded.leftover_met = true;
            return 1;
        }
        recorded.nodes.push_back(reinterpret_cast<uintptr_t>(value) | 1u);
    }
    value->visit = mark_value;
    return 0;
}

// Puts the visitors back on every exit.
class saved_visitors {
public:
    saved_visitors() : saved_(walk_visitors) {}
    ~saved_visitors() { walk_visitors = saved_; }
    saved_visitors(const saved_visitors&) = delete;
    saved_visitors& operator=(const saved_visitors&) = delete;

private:
    walk_visitor saved_;
};

void install_visitors(int8_t mark) {
    walk_visitors = {working_set_type_visitor, nullptr, working_set_value_visitor, nullptr, nullptr};
    mark_value = recorded.active && mark == WORKING_SET_MARK ? RECORDING_MARK : mark;
}

// Ends the recording: the nodes entered get the working-set mark.
void end_recording() {
    recorded.active = false;
    for (uintptr_t entry : recorded.nodes) {
        if (entry & 1u)
            reinterpret_cast<value_node*>(entry & ~uintptr_t(1))->visit = WORKING_SET_MARK;
        else
            reinterpret_cast<type_node*>(entry)->visit = WORKING_SET_MARK;
    }
}

// The clearing walk replayed from the record: each node entered has its mark cleared and
// each reference without definition is reported, in the order the walk would take.
void replay_clearing() {
    constexpr size_t AHEAD = 16; // nodes whose mark line is fetched ahead of the store
    const size_t count = recorded.nodes.size();
    size_t next_unbound = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i + AHEAD < count)
            __builtin_prefetch(reinterpret_cast<void*>(recorded.nodes[i + AHEAD] & ~uintptr_t(1)), 1);
        uintptr_t entry = recorded.nodes[i];
        if (entry & 1u) {
            reinterpret_cast<value_node*>(entry & ~uintptr_t(1))->visit = 0;
            continue;
        }
        type_node* type = reinterpret_cast<type_node*>(entry);
        type->visit = 0;
        if (next_unbound < recorded.unbound.size() && recorded.unbound[next_unbound].index == i) {
            report_unbound_reference(type, recorded.unbound[next_unbound].line);
            ++next_unbound;
        }
    }
    // The references made for built-in structures are bound: cleared, never reported.
    for (type_node* reference : builtin_references)
        reference->visit = 0;
}

int32_t messages_so_far() {
    return counters.error_count + counters.warnings_issued + counters.infos_issued + counters.warnings_suppressed +
           counters.infos_suppressed + counters.errors_ignored;
}

// Type and value assignments whose definition stays. A definition dropped as incomplete
// (-ignoreIncompleteItems) is out of the working set like a removed one: it is neither
// walked (its own undefined references and its removal mark were dealt with when it was
// dropped) nor handed to the later checks. A value that a Remove directive takes away
// is out in the same way: the directive phase checked that nothing that stays needs it.
bool is_type_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && cell->binding->kind == BIND_TYPEREFERENCE &&
           cell->binding->definition != nullptr && !definition_is_incomplete(cell->binding->definition);
}
bool is_value_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && cell->binding->kind == BIND_VALUEREFERENCE &&
           cell->binding->definition != nullptr && !definition_is_incomplete(cell->binding->definition) &&
           (static_cast<const value_node*>(cell->binding->definition)->flags & VALUE_FLAG_REMOVED) == 0;
}
bool is_parameterized_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && (cell->binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE ||
                                        cell->binding->kind == BIND_PARAMETERIZED_VALUEREFERENCE);
}

const char* name_text(const name_atom* atom) {
    return atom != nullptr && atom->text != nullptr ? atom->text : "";
}

void walk_value_assignment(module_assignment* cell) {
    value_node* value = static_cast<value_node*>(cell->binding->definition);
    current_item_name = name_text(cell->name);
    walk_value(&value);
}

// Every root module in the order of the ROOT list (every module with `all_modules`).
std::vector<module_record*> root_modules(module_list_cell* modules, bool all_modules) {
    std::vector<module_record*> roots;
    if (all_modules) {
        for (module_list_cell* m = modules; m != nullptr; m = m->next)
            roots.push_back(m->module);
        return roots;
    }
    for (root_cell* cell = root_list; cell != nullptr; cell = cell->next)
        for (module_list_cell* m = modules; m != nullptr; m = m->next)
            if (m->module->name == cell->name) {
                roots.push_back(m->module);
                break;
            }
    return roots;
}

// Marks the assignments of a root: reachable from its type assignments, or all of them.
void mark_root(module_assignment* list, bool reachability) {
    if (reachability)
        mark_reachable(list);
    else
        mark_assignments(list, 1);
}

// Appends a predefined type to the working list when the walk reached it.
void add_builtin_if_used(type_node* builtin, const char* name) {
    if (builtin == nullptr || builtin->visit != 1) return;
    type_node* reference = builtin;
    if (builtin->form != FORM_REFERENCE) {
        // A built-in structure stands in the list under a reference of its own.
        reference = new_type(FORM_REFERENCE);
        reference->payload[0].name = intern_name(name);
        reference->payload[1].type = builtin;
        reference->flags = TYPE_FLAG_REFERENCE;
        reference->flags2 |= TYPE_FLAG2_BUILTIN;
        reference->visit = 1;
        builtin_references.push_back(reference);
    }
    name_binding* binding = new_record<name_binding>();
    binding->kind = BIND_TYPEREFERENCE;
    binding->module = predefined_module_name;
    binding->definition = reference;
    append_assignment(&working_tail, reference->payload[0].name, binding);
}

// A predefined class of the 2008 syntax, as the entry of its name and binding.
void add_builtin_class_if_used(type_node* builtin, const char* name) {
    if (builtin == nullptr || builtin->visit != 1) return;
    name_atom* atom = intern_name(name);
    name_binding* binding = find_binding(atom, BIND_TYPEREFERENCE);
    if (binding != nullptr) append_assignment(&working_tail, atom, binding);
}

// Step 6: the predefined types that the working set uses, in their fixed order.
void append_used_builtins() {
    add_builtin_if_used(predefined_object_identifier, nullptr);
    add_builtin_if_used(predefined_relative_oid, nullptr);
    add_builtin_if_used(predefined_any, nullptr);
    add_builtin_if_used(predefined_external_encoded, "External");
    add_builtin_if_used(predefined_external_encoded_objhandle, "External");
    bool syntax_2008 = flag_on(flag::syntax2008) || !flag_explicit(flag::syntax2008);
    if (!syntax_2008) return;
    add_builtin_class_if_used(predefined_type_identifier, "TYPE-IDENTIFIER");
    add_builtin_class_if_used(predefined_abstract_syntax, "ABSTRACT-SYNTAX");
    add_builtin_if_used(predefined_embedded_pdv, "EmbeddedPDV");
    if (predefined_external != nullptr && predefined_external->visit == 1) {
        add_builtin_if_used(predefined_external, "_External");
        if (predefined_external_encoded != nullptr && predefined_external_encoded->visit != 1) {
            predefined_external_encoded->visit = 1;
            external_marked_directly = true;
            add_builtin_if_used(predefined_external_encoded, "External");
        }
    }
    add_builtin_if_used(predefined_character_string, "CharacterString");
}

// Step 8: the assignments in the working set, module by module in assignment order.
// A program that gives shareable parameterized types a superclass (-paramtypesuperclass)
// is handed every parameterized type assignment; the superclass types it makes join the
// working set.
void add_superclass_types(module_list_cell* modules) {
    if (!flag_on(flag::paramtypesuperclass) || program_hooks == nullptr ||
        program_hooks->parameterized_type_superclass == nullptr)
        return;
    for (module_list_cell* m = modules; m != nullptr; m = m->next) {
        for (module_assignment* cell = m->module->assignments; cell != nullptr; cell = cell->next) {
            if (cell->binding == nullptr || cell->binding->kind != BIND_PARAMETERIZED_TYPEREFERENCE) continue;
            auto* assignment = static_cast<parameterized_assignment*>(cell->binding->definition);
            if (assignment == nullptr) continue;
            if (name_binding* superclass = program_hooks->parameterized_type_superclass(assignment)) {
                append_assignment(&working_tail, cell->name, superclass);
                superclass_types_added = true;
            }
        }
    }
}

void collect_working_set(module_list_cell* modules) {
    for (module_list_cell* m = modules; m != nullptr; m = m->next) {
        for (module_assignment* cell = m->module->assignments; cell != nullptr; cell = cell->next) {
            if (is_type_assignment(cell)) {
                if (static_cast<type_node*>(cell->binding->definition)->visit == 1)
                    append_assignment(&working_tail, cell->name, cell->binding);
                else
                    items_skipped = true;
            } else if (is_value_assignment(cell)) {
                if (static_cast<value_node*>(cell->binding->definition)->visit == 1)
                    append_assignment(&working_tail, cell->name, cell->binding);
                else
                    items_skipped = true;
            } else if (cell->binding != nullptr && definition_is_incomplete(cell->binding->definition)) {
                continue; // dropped: not in the working set
            } else if (cell->binding != nullptr && cell->binding->kind == BIND_PARAMETERIZED_TYPEREFERENCE) {
                // A published instance re-binds the cell as an ordinary type assignment.
                parameterized_cells_met = true;
                if (publish_shared_instance(cell))
                    append_assignment(&working_tail, cell->name, cell->binding);
                else
                    items_skipped = true;
            } else if (is_parameterized_assignment(cell)) {
                items_skipped = true;
            }
        }
    }
}

} // namespace

void mark_assignments(module_assignment* list, int8_t mark) {
    saved_visitors saved;
    install_visitors(mark);
    if (recorded.active && mark == WORKING_SET_MARK) recorded.lists.push_back(list);
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
        if (is_type_assignment(cell)) {
            mark_type_assignment(cell, false);
        } else if (is_value_assignment(cell)) {
            walk_value_assignment(cell);
        }
    }
}

void mark_reachable(module_assignment* list) {
    saved_visitors saved;
    install_visitors(1);
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next)
        if (is_type_assignment(cell)) mark_type_assignment(cell, false);
}

void mark_value_assignments(module_assignment* list) {
    saved_visitors saved;
    install_visitors(1);
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next)
        if (is_value_assignment(cell)) walk_value_assignment(cell);
}

bool mark_type_assignment(module_assignment* cell, bool /*check_directive*/) {
    // The WorkingSet and Remove directives that could keep a type out cannot be read in
    // this build; every type assignment is walked.
    type_node* type = static_cast<type_node*>(cell->binding->definition);
    current_item_name = name_text(cell->name);
    walk_type(&type);
    return true;
}

namespace {

// Marks the types that the root modules (or the combined module) import.
void mark_imported_types(const std::vector<module_record*>& roots, module_record* combined) {
    saved_visitors saved;
    install_visitors(1);
    auto mark_imports_of = [](module_record* module) {
        for (import_group* group = module->imports; group != nullptr; group = group->next)
            for (symbol_cell* symbol = group->symbols; symbol != nullptr; symbol = symbol->next) {
                name_binding* binding = symbol->binding;
                if (binding == nullptr || binding->kind != BIND_TYPEREFERENCE || binding->definition == nullptr)
                    continue;
                type_node* type = static_cast<type_node*>(binding->definition);
                current_item_name = name_text(symbol->name);
                walk_type(&type);
            }
    };
    if (roots.empty())
        mark_imports_of(combined);
    else
        for (module_record* module : roots)
            mark_imports_of(module);
}

// Walks the types and values that the module imports with the mark (1 puts them in the
// working set, 0 clears the marks and reports references without definition).
void walk_imported_items(module_record* module, int8_t mark) {
    saved_visitors saved;
    install_visitors(mark);
    for (import_group* group = module->imports; group != nullptr; group = group->next)
        for (symbol_cell* symbol = group->symbols; symbol != nullptr; symbol = symbol->next) {
            name_binding* binding = symbol->binding;
            if (binding == nullptr || binding->definition == nullptr ||
                definition_is_incomplete(binding->definition))
                continue;
            current_item_name = name_text(symbol->name);
            if (binding->kind == BIND_TYPEREFERENCE) {
                type_node* type = static_cast<type_node*>(binding->definition);
                walk_type(&type);
            } else if (binding->kind == BIND_VALUEREFERENCE) {
                value_node* value = static_cast<value_node*>(binding->definition);
                walk_value(&value);
            }
        }
}

} // namespace

void mark_root_modules(module_list_cell* modules, bool all_modules, module_record* combined) {
    saved_visitors saved;
    mark_value = 1;
    in_root_module = false;
    working_list = nullptr;
    working_tail = &working_list;
    items_skipped = false;
    int32_t saved_line = current_token_line();
    recorded.nodes.clear();
    recorded.unbound.clear();
    recorded.lists.clear();
    recorded.leftover_met = false;
    recorded.active = true;
    parameterized_cells_met = false;
    superclass_types_added = false;
    external_marked_directly = false;
    builtin_references.clear();
    const int32_t messages_before_marking = messages_so_far();
    // The record goes however the marking ends.
    struct stop_recording {
        ~stop_recording() {
            if (recorded.active) end_recording();
        }
    } stop_recording_on_exit;

    // A GDMO input: what its first module imports is used by the GDMO definitions, so it
    // is in the working set whatever the roots use.
    module_record* gdmo_module = nullptr;
    if (flag_on(flag::gdmoin) && modules != nullptr &&
        std::string(module_name_text(modules->module)) == GDMO_REFERENCED_MODULE) {
        gdmo_module = modules->module;
        walk_imported_items(gdmo_module, 1);
    }

    bool reachability = !compat_flag_on(compat::nopdusforimports) && !all_modules;
    std::vector<module_record*> roots = root_modules(modules, all_modules);
    if (roots.empty()) {
        // No ROOT list: the last module is the root. Its types keep pointing to its own
        // record, not to the combined copy, so both carry the mark (the PDUs are the
        // types of root modules).
        combined->root = 1;
        if (last_module != nullptr) last_module->root = 1;
        in_root_module = flag_on(flag::root) || combined->root;
        mark_root(combined->assignments, reachability);
    }
    for (size_t i = 0; i < roots.size(); ++i) {
        module_record* module = roots[i];
        if (all_modules) module->root = 1;
        if (module->assignments == nullptr) {
            const char* severity = flag_on(flag::ignoreIncompleteItems) ? "W" : "E";
            if (severity[0] == 'W')
                report_warning(0, module->end_line, msg::C0263W, module_name_text(module));
            else
                report_error(ERROR_PLAIN, 0, module->end_line, msg::C0263E, module_name_text(module));
            if (i + 1 == roots.size()) {
                root_list = nullptr;
                combined->root = 1;
                if (last_module != nullptr) last_module->root = 1;
                roots.clear();
                mark_root(combined->assignments, reachability);
                break;
            }
            continue;
        }
        in_root_module = flag_on(flag::root) || module->root;
        mark_root(module->assignments, reachability);
        if (i + 1 == roots.size()) *combined = *module;
    }

    if (reachability) {
        mark_imported_types(roots, combined);
        mark_imported_types(roots, combined);
        if (roots.empty()) {
            in_root_module = flag_on(flag::root) || combined->root;
            mark_value_assignments(combined->assignments);
        }
        for (module_record* module : roots) {
            in_root_module = flag_on(flag::root) || module->root;
            mark_value_assignments(module->assignments);
        }
    }

    end_recording();
    // The marking walks said nothing (so the clearing walk, which passes the same
    // checks at the same nodes, says nothing beside its own reports either).
    const bool marking_was_silent = messages_so_far() == messages_before_marking;

    append_used_builtins();
    // No WorkingSet directive can be read in this build, so nothing more is added (step 7).
    collect_working_set(modules);
    add_superclass_types(modules);
    if (flag_on(flag::designerWarnings) && !flag_on(flag::root) && items_skipped)
        report_warning(DRIVER_MESSAGE_FLAGS, 0, "%s", flag_on(flag::zgui) ? msg::C0943I_gui : msg::C0943I);
    // The UseThis checks run only after a VYR.UseThis directive, which this build cannot
    // read (a directive comment stops the compilation when it is met).

    // The clearing walk, which reports the references without definition.
    {
        saved_visitors clearing;
        install_visitors(0);
        auto clear_list = [](module_assignment* list) {
            for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
                if (is_type_assignment(cell)) {
                    mark_type_assignment(cell, false);
                } else if (is_value_assignment(cell)) {
                    walk_value_assignment(cell);
                }
            }
        };
        // The lists that the walk starts from; the working list adds no node that they do
        // not reach but the references made for built-in structures, unless a
        // parameterized assignment, a superclass type or the directly marked EXTERNAL
        // type joined it.
        std::vector<module_assignment*> lists;
        if (roots.empty()) {
            lists.push_back(combined->assignments);
        } else {
            for (module_record* module : roots)
                if (module->assignments != nullptr) lists.push_back(module->assignments);
        }
        // When the marking walked the same lists in the same order, with nothing else
        // marked and nothing changed since, the walk would enter exactly the nodes it
        // entered, in the same order and at the same lines: it is replayed.
        bool replay = marking_was_silent && !recorded.leftover_met && !reachability && gdmo_module == nullptr &&
                      !parameterized_cells_met && !superclass_types_added && !external_marked_directly &&
                      current_token_line() == saved_line && lists == recorded.lists;
        if (replay) {
            replay_clearing();
        } else {
            for (module_assignment* list : lists)
                clear_list(list);
            if (gdmo_module != nullptr) walk_imported_items(gdmo_module, 0);
            // What imports and the value walk reached outside the roots is cleared
            // through the working list, which holds every assignment that carries the mark.
            clear_list(working_list);
        }
        for (module_assignment* cell = working_list; cell != nullptr; cell = cell->next)
            if (is_type_assignment(cell)) static_cast<type_node*>(cell->binding->definition)->visit = 0;
    }
    combined->assignments = working_list;
    current_item_name = nullptr;
    set_current_token_line(saved_line);
    // The record is not kept beyond the marking it describes.
    std::vector<uintptr_t>().swap(recorded.nodes);
    std::vector<marking_record::unbound_reference>().swap(recorded.unbound);
    recorded.lists.clear();
    std::vector<type_node*>().swap(builtin_references);
}

void stamp_working_set_flag(type_node* instance) {
    // The walks of the working set (which run under the directive phase's number) reach
    // every parameterized instance they use and mark it like any other node; that mark is
    // what the shared-instance step reads, so there is nothing more to copy.
    (void)instance;
}

// The type-target resolution pass of the global check: every node of a type tree gets
// the built-in node it finally denotes (type_node::target), before check_type checks the
// tree. On the way it finds the chains of references that never reach a built-in type
// (which check_type would only meet as a failed check), the selections of alternatives
// that do not exist, and, once check_type has left inner-subtype constraints waiting for
// the types of their components, it applies them. It also keeps the temporary scope of
// the types that the checks create.
//
// The pass writes nothing that check_type reads as "done": the resolved type and the
// attribute record of a node stay check_type's. A node is walked once (its target is the
// mark), a reference is resolved along its chain without entering the definitions it
// passes (each is walked from its own assignment), and the recursion is bounded.
#include "compiler/check/type_targets.h"

#include <unordered_set>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/fetch_ahead.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/record_children.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/component_constraints.h"
#include "compiler/check/constraint_element_checks.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_check_services.h"
#include "compiler/check/value_constraints.h"
#include "compiler/parse/constraint_parser.h"

type_target_counters type_target_counts{};

namespace {

// The resolution stack (innermost last).
std::vector<type_node*> type_stack;

// The temporary scope of the checks: the bindings made by bind_temporary_type_name, in
// the order they were made, and the binding that was current at the head of the scope
// chain before the first of them.
struct temporary_binding {
    name_atom* name;
    name_binding* binding;
    type_node* type;
};
std::vector<temporary_binding> temporary_scope;
name_binding* scope_mark = nullptr;

// Types of one walk that were entered (so that a round that walks again after the
// pending inner constraints enters each node once).
struct walk_state {
    std::unordered_set<type_node*> seen;
    bool again = false; // a later round: nodes with a target are walked again
    const char* name = "";
    uint32_t depth = 0;
};

// Keeps a node on the resolution stack, flagged, for as long as it lives.
class on_stack {
public:
    explicit on_stack(type_node* type) {
        type_stack_push(type);
    }
    ~on_stack() {
        type_stack_pop();
    }
    on_stack(const on_stack&) = delete;
    on_stack& operator=(const on_stack&) = delete;
};

// Counts the depth of the walk for as long as it lives; too deep a tree ends the
// compilation.
class depth_step {
public:
    explicit depth_step(walk_state& state) : state_(state) {
        if (++state_.depth > TYPE_CHECK_DEPTH_LIMIT)
            report_error(ERROR_FATAL, 0, checker.line, msg::C0299S_types, int(TYPE_CHECK_DEPTH_LIMIT));
    }
    ~depth_step() {
        --state_.depth;
    }
    depth_step(const depth_step&) = delete;
    depth_step& operator=(const depth_step&) = delete;

private:
    walk_state& state_;
};

// Puts the message line back on every exit.
class line_kept {
public:
    line_kept() : line_(checker.line) {}
    ~line_kept() {
        checker.line = line_;
    }
    line_kept(const line_kept&) = delete;
    line_kept& operator=(const line_kept&) = delete;

private:
    int32_t line_;
};

// Whether the node only links to the next node of a chain: references, tags, constrained
// types, encoding prefixes, parameterized references and dummy references.
bool is_link(const type_node* type) {
    switch (type->form) {
    case FORM_REFERENCE:
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
    case FORM_ENCODING_PREFIXED:
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        return true;
    default:
        return false;
    }
}

// The node a link leads to.
type_node* next_link(const type_node* type) {
    switch (type->form) {
    case FORM_ENCODING_PREFIXED:
        return type->payload[4].type;
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        return type->payload[0].type;
    default:
        return type->payload[1].type;
    }
}

// The nodes of a chain being followed, marked in their flags while it is followed.
class chain_marks {
public:
    ~chain_marks() {
        for (type_node* t : links_)
            t->flags2 &= ~TYPE_FLAG2_CHAIN_MARK;
    }
    void add(type_node* t) {
        t->flags2 |= TYPE_FLAG2_CHAIN_MARK;
        links_.push_back(t);
    }
    const std::vector<type_node*>& links() const { return links_; }

private:
    std::vector<type_node*> links_;
};

// The target of a reference: the built-in node at the end of its chain of links. Every
// link passed takes the target too, so that a long chain of aliases is followed once. A
// reference to nothing has none (check_type reports it); a chain that comes back to a
// link it passed is the fatal A0070S.
type_node* reference_target(type_node* reference) {
    chain_marks marks;
    type_node* result = nullptr;
    for (type_node* t = reference; t != nullptr;) {
        if (t->target != nullptr) {
            result = t->target;
            break;
        }
        if (!is_link(t)) {
            // The end of the chain: a built-in type, or a form that resolution follows
            // by looking something up (selections, sets, fields, INSTANCE OF).
            result = resolve_type(t);
            break;
        }
        // A link that the walk is inside is followed too: between it and this reference
        // there may be a constructor (recursion), and only a link met twice on this chain
        // makes a circle.
        if ((t->flags2 & TYPE_FLAG2_CHAIN_MARK) != 0) {
            int32_t line = checker.line > 0 ? checker.line : reference->line;
            report_error(ERROR_FATAL, 0, line, msg::A0070S, atom_text(reference->payload[0].name));
        }
        marks.add(t);
        t = next_link(t);
    }
    if (result != nullptr)
        for (type_node* link : marks.links())
            link->target = result;
    return result;
}

type_node* walk(type_node* type, walk_state& state);

// Walks a part of the type; the part's target is returned.
type_node* walk_part(type_node* part, walk_state& state) {
    return part != nullptr ? walk(part, state) : nullptr;
}

// Walks the type of a component or list element. A type that gets its target here for
// the first time counts as resolved, and when check_type has already resolved it, it gets
// its representation defaults; one left without a target counts as unresolved.
void walk_member_type(type_node* type, const char* name, bool is_component, walk_state& state) {
    if (type == nullptr) return;
    bool had_target = type->target != nullptr;
    walk(type, state);
    if (type->target == nullptr) {
        ++type_target_counts.unresolved;
    } else if (!had_target) {
        ++type_target_counts.resolved;
        if (type->resolved != nullptr && type->info != nullptr)
            type_check_services.apply_representation_defaults(type, name != nullptr ? name : "", is_component);
    }
}

// SEQUENCE, SET, CHOICE and CLASS: the type is its own target; its components are
// walked, the written list and the list with COMPONENTS OF expanded.
void walk_structure(type_node* type, walk_state& state) {
    type->target = type;
    bool is_component = type->form == FORM_SEQUENCE || type->form == FORM_SET;
    line_kept line;
    for (component_record* c = type->payload[0].component; c != nullptr; c = c->next) {
        fetch_next_member(c);
        if (c->line > 0) checker.line = c->line;
        walk_member_type(c->type, atom_text(c->name), is_component, state);
        fetch_next_member_type(c);
    }
    component_record* expanded = type->form == FORM_CHOICE || type->form == FORM_CLASS ? nullptr
                                                                                        : type->payload[3].component;
    if (expanded != type->payload[0].component)
        for (component_record* c = expanded; c != nullptr; c = c->next) {
            if (c->line > 0) checker.line = c->line;
            walk_member_type(c->type, atom_text(c->name), is_component, state);
        }
}

// A selection type: its base is walked; a CHOICE without the alternative named is the
// fatal A0126S. Other failures are check_type's to report.
type_node* selection_target(type_node* type, walk_state& state) {
    type_node* base = walk_part(type->payload[1].type, state);
    if (base == nullptr) base = resolve_type(type->payload[1].type);
    if (base != nullptr && base->form == FORM_CHOICE &&
        find_component(type->payload[0].name, base->payload[0].component) == nullptr)
        report_error(ERROR_FATAL, 0, checker.line, msg::A0126S, state.name, atom_text(type->payload[0].name));
    return resolve_type(type);
}

// A constrained type: its inner type, then, while inner-subtype constraints wait for
// their components, its elements.
type_node* constrained_target(type_node* type, walk_state& state) {
    type_node* target = walk_part(type->payload[1].type, state);
    if (type_target_counts.pending_inner > 0)
        for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next)
            apply_inner_constraints(type, e, state.name);
    return target;
}

// Walks a node and its parts once per round and gives it its target (returned; none for
// a type that does not resolve). A node already on the resolution stack answers the
// target it has so far.
type_node* walk(type_node* type, walk_state& state) {
    if (type->target != nullptr && !state.again) return type->target;
    if ((type->flags2 & TYPE_FLAG2_TARGET_WALK) != 0) return type->target;
    if (!state.seen.insert(type).second) return type->target;
    depth_step depth(state);
    on_stack stacked(type);
    type_node* target = nullptr;
    switch (type->form) {
    case FORM_REFERENCE:
        target = type->target != nullptr ? type->target : reference_target(type);
        break;
    case FORM_SELECTION:
        target = selection_target(type, state);
        break;
    case FORM_TAGGED:
        target = walk_part(type->payload[1].type, state);
        break;
    case FORM_CONSTRAINED:
        target = constrained_target(type, state);
        break;
    case FORM_ENCODING_PREFIXED:
        target = walk_part(type->payload[4].type, state);
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_CLASS:
        walk_structure(type, state);
        target = type;
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        type->target = type;
        walk_member_type(type->payload[0].type,
                         type->payload[1].component != nullptr ? atom_text(type->payload[1].component->name)
                                                               : state.name,
                         false, state);
        target = type;
        break;
    case FORM_OPEN_TYPE:
        type->target = type;
        walk_part(type->payload[0].type, state);
        target = type;
        break;
    case FORM_VALUE_SET:
    case FORM_CLASS_FIELD_TYPE:
    case FORM_INSTANCE_OF:
        // The governor, the class, the associated SEQUENCE are walked; the target is
        // looked up by resolution (an object set is its own target).
        for (const record_child& child : children_of_type(type))
            if (child.kind == CHILD_TYPE && child.role != ROLE_RESOLVED_FIELD_TYPE) walk_part(*child.slot.type, state);
        target = resolve_type(type);
        break;
    case FORM_TYPE_FROM_OBJECT:
        // Known once the type check has found the object's setting.
        target = type->payload[3].type != nullptr ? resolve_type(type) : nullptr;
        break;
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        target = walk_part(type->payload[0].type, state);
        break;
    default: // the built-in forms and MACRO instances denote themselves
        target = type;
        break;
    }
    if (target != nullptr) type->target = target;
    return type->target;
}

// --- Inner-subtype constraints -------------------------------------------------------------

// Whether the component's type carries the ENCODABLE directive.
bool component_is_encodable(const component_record* component) {
    const type_node* type = component->type;
    return type != nullptr && type->info != nullptr && (type->info->directives[0] & DIRECTIVE1_ENCODABLE) != 0;
}

// The components of the SEQUENCE, SET or CHOICE that the governing type denotes, or none
// (with *structured false) for another form.
component_record* components_of(type_node* governing, bool* structured) {
    type_node* base = governing != nullptr ? resolve_type(governing) : nullptr;
    *structured = base != nullptr &&
                  (base->form == FORM_SEQUENCE || base->form == FORM_SET || base->form == FORM_CHOICE);
    if (!*structured) return nullptr;
    if (base->form != FORM_CHOICE && base->payload[3].component != nullptr) return base->payload[3].component;
    return base->payload[0].component;
}

void inner_walk(type_node* type, constraint_node* element, const char* name, type_node* governing, int depth);

// Applies a value constraint to a component or element type.
void apply_to(constraint_node* chain, const char* name, type_node* target) {
    bool user = false;
    for (constraint_node* e = chain; e != nullptr; e = e->next)
        check_constraint_element_plain(nullptr, e, name, target, &user);
}

// Whether the inner-subtype constraint of a component holds a contents constraint.
bool holds_contents_constraint(constraint_node* chain) {
    return constraint_search(chain, CONSTRAINT_CONTENTS, SEARCH_WITH_COMPONENTS) != nullptr;
}

// One WITH COMPONENTS entry of a constrained type over a SEQUENCE, SET or CHOICE.
void inner_named(type_node* type, named_constraint* item, component_record* components, const char* name, int depth) {
    component_record* component = find_component(item->name, components);
    if (component == nullptr || component->type == nullptr) return;
    bool pending = (reinterpret_cast<uintptr_t>(item->later_4) & NAMED_CONSTRAINT_PENDING) != 0;
    if (component->type->resolved == nullptr) {
        if (!pending) {
            item->later_4 = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(item->later_4) |
                                                    NAMED_CONSTRAINT_PENDING);
            ++type_target_counts.pending_inner;
        }
        return;
    }
    if (item->presence == PRESENCE_ABSENT || item->constraint == nullptr) return;
    if (!pending) {
        for (constraint_node* e = item->constraint; e != nullptr; e = e->next)
            inner_walk(type, e, name, component->type, depth + 1);
        return;
    }
    item->later_4 =
        reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(item->later_4) & ~NAMED_CONSTRAINT_PENDING);
    --type_target_counts.pending_inner;
    ++type_target_counts.resolved;
    if (component_is_encodable(component)) {
        report_warning(0, checker.line, msg::C0494W, name, atom_text(component->name));
        item->constraint = nullptr;
        return;
    }
    if (type != nullptr && (type->flags2 & TYPE_FLAG2_CONTENTS_COPY) != 0 && contents_constraint_mark != 0 &&
        !compat_flag_on(compat::badContentsConstrWithinInnerConstr) && holds_contents_constraint(item->constraint))
        component->type = copy_type_tree(component->type);
    apply_to(item->constraint, name, component->type);
}

// WITH COMPONENT over a SEQUENCE OF or SET OF.
void inner_single(type_node* type, constraint_node* element, const char* name, type_node* governing, int depth) {
    type_node* base = governing != nullptr ? resolve_type(governing) : nullptr;
    if (base == nullptr || (base->form != FORM_SEQUENCE_OF && base->form != FORM_SET_OF)) return;
    type_node* element_type = base->payload[0].type;
    if (element_type == nullptr) return;
    bool pending = (element->flags & CONSTRAINT_FLAG_INNER_PENDING) != 0;
    if (element_type->resolved == nullptr) {
        if (!pending) {
            element->flags |= CONSTRAINT_FLAG_INNER_PENDING;
            ++type_target_counts.pending_inner;
        }
        return;
    }
    if (pending) {
        element->flags &= ~CONSTRAINT_FLAG_INNER_PENDING;
        --type_target_counts.pending_inner;
        ++type_target_counts.resolved;
        apply_to(element->operand[0].element, name, element_type);
        return;
    }
    for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next)
        inner_walk(type, e, name, element_type, depth + 1);
}

// The walk of apply_inner_constraints over one element and the elements it holds.
void inner_walk(type_node* type, constraint_node* element, const char* name, type_node* governing, int depth) {
    if (element == nullptr) return;
    if (depth > CONSTRAINT_DEPTH_LIMIT)
        report_error(ERROR_FATAL, 0, checker.line, msg::C0299S_constraints, int(CONSTRAINT_DEPTH_LIMIT));
    switch (element->kind) {
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_EXCEPT:
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
    case CONSTRAINT_PARENTHESISED:
        for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next)
            inner_walk(type, e, name, governing, depth + 1);
        break;
    case CONSTRAINT_EXTENSIBLE:
        for (int part = 0; part < 2; ++part)
            for (constraint_node* e = element->operand[part].element; e != nullptr; e = e->next)
                inner_walk(type, e, name, governing, depth + 1);
        break;
    case CONSTRAINT_WITH_COMPONENT:
        inner_single(type, element, name, governing, depth);
        break;
    case CONSTRAINT_WITH_COMPONENTS: {
        bool structured = false;
        component_record* components = components_of(governing, &structured);
        if (!structured) return;
        for (named_constraint* item = element->operand[0].named; item != nullptr; item = item->next)
            inner_named(type, item, components, name, depth);
        break;
    }
    default:
        break;
    }
}

} // namespace

void resolve_type_targets(type_node* type, const char* name) {
    if (type == nullptr) return;
    line_kept line;
    walk_state state;
    state.name = name != nullptr ? name : "";
    walk(type, state);
    // Inner-subtype constraints applied in this round may let others be applied: the
    // pass repeats while the number waiting goes down.
    for (int32_t waiting = type_target_counts.pending_inner; waiting > 0;) {
        walk_state again;
        again.again = true;
        again.name = state.name;
        walk(type, again);
        if (type_target_counts.pending_inner >= waiting) break;
        waiting = type_target_counts.pending_inner;
    }
}

void apply_inner_constraints(type_node* type, constraint_node* element, const char* name) {
    if (element == nullptr) return;
    type_node* governing = type != nullptr ? type->payload[1].type : nullptr;
    inner_walk(type, element, name != nullptr ? name : "", governing, 0);
}

// --- Resolution stack ------------------------------------------------------------------------

void type_stack_push(type_node* type) {
    type_stack.push_back(type);
    type->flags2 |= TYPE_FLAG2_TARGET_WALK;
}

void type_stack_pop() {
    if (type_stack.empty()) return;
    type_stack.back()->flags2 &= ~TYPE_FLAG2_TARGET_WALK;
    type_stack.pop_back();
}

void type_stack_clear() {
    while (!type_stack.empty())
        type_stack_pop();
}

type_node* type_stack_top() {
    return type_stack.empty() ? nullptr : type_stack.back();
}

// --- Temporary scope -------------------------------------------------------------------------

void bind_temporary_type_name(type_node* type, bool keep) {
    if (type == nullptr || type->form != FORM_REFERENCE || type->payload[0].name == nullptr) return;
    if (temporary_scope.empty()) scope_mark = scope_head != nullptr ? scope_head->binding : nullptr;
    name_atom* name = type->payload[0].name;
    name_binding* binding = bind_name(name, BIND_TYPEREFERENCE);
    binding->definition = type;
    binding->module = type->module != nullptr ? type->module->name : nullptr;
    temporary_scope.push_back({name, binding, type});
    bool kept = !flag_on(flag::nopdusforopentypes) || keep;
    if (kept)
        type->flags |= TYPE_FLAG_TEMPORARY_KEPT;
    else
        type->flags &= ~TYPE_FLAG_TEMPORARY_KEPT;
}

void scope_cleanup(module_assignment** list) {
    if (temporary_scope.empty()) return;
    pop_scope(scope_mark, nullptr, nullptr);
    module_assignment** tail = list;
    while (tail != nullptr && *tail != nullptr)
        tail = &(*tail)->next;
    for (const temporary_binding& entry : temporary_scope) {
        type_node* type = entry.type;
        const uint32_t kept = TYPE_FLAG_VALUE_TYPE | TYPE_FLAG_TEMPORARY_KEPT;
        if ((type->flags & kept) != kept || tail == nullptr) continue;
        type_node* target = resolve_type(type);
        if (target != nullptr && target->form == FORM_VALUE_SET) type->flags &= ~TYPE_FLAG_VALUE_TYPE;
        module_assignment* cell = new_record<module_assignment>();
        cell->name = entry.name;
        cell->binding = entry.binding;
        *tail = cell;
        tail = &cell->next;
    }
    temporary_scope.clear();
    scope_mark = nullptr;
}

// --- Reset -----------------------------------------------------------------------------------

void constraint_checks_reset() {
    constraint_state_reset();
    value_constraints_reset();
    range_lists_reset();
    type_target_counts = type_target_counters{};
    type_stack.clear();
    temporary_scope.clear();
    scope_mark = nullptr;
}

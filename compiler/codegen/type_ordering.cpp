// The sort and nosort phases: the order in which the generated types are declared. A
// type is visited depth first through the types it depends on; a dependency held by
// value must be placed first, one held by pointer may wait. Types reached through a
// pointer whose own dependencies lead back into the types being visited wait in a
// pending list and are retried whenever a named type has been placed; a type that
// reaches itself by value cannot be represented (A0130E).
#include "compiler/basic/option_queries.h"
#include "compiler/codegen/type_ordering.h"
#include "compiler/codegen/generated_kinds.h"

#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/pointer_table.h"
#include "compiler/check/generated_model.h"
#include "compiler/naming/naming_kinds.h"

namespace {

// The records that one walk has met.
using type_set = pointer_table<gen_type, bool>;

// The longest chain of derived type records a reference may follow.
constexpr int REFERENCE_CHAIN_LIMIT = 100000;

// Ordering states of a record.
enum : uint8_t {
    STATE_NOT_VISITED = 0,
    STATE_READY = 1,   // visited, its dependencies are settled
    STATE_ON_PATH = 2, // being visited
    STATE_PLACED = 3,
};

// A type that could not be placed when first reached through a pointer, with the name
// current then.
struct pending_entry {
    gen_type* type;
    const char* name;
    int32_t line;
};

struct ordering_state {
    slot_vector* output = nullptr;
    int32_t placed = 0;
    pointer_table<gen_type, uint8_t> states;
    std::vector<pending_entry> pending; // most recent last
    const char* current_name = "";
    int32_t current_line = 0;
    int suppress_reports = 0; // inside the parts of a contents wrapper
    std::vector<gen_type*> reached; // every record visited, in the order first reached
    // Named records met through a pointer, or as the part of another, that were left to their
    // own assignment, in the order first met.
    std::vector<gen_type*> left_to_assignment;
};
ordering_state state;

uint8_t state_of(const gen_type* t) {
    const uint8_t* found = state.states.find(t);
    return found != nullptr ? *found : uint8_t(STATE_NOT_VISITED);
}
void set_state(gen_type* t, uint8_t value) {
    bool added = false;
    uint8_t* known = state.states.find_or_add(t, value, &added);
    if (added)
        state.reached.push_back(t);
    else
        *known = value;
}

const char* name_of(const gen_type* t) {
    return t != nullptr && t->info != nullptr ? t->info->assigned_name : nullptr;
}
bool is_named(const gen_type* t) {
    return name_of(t) != nullptr;
}

bool is_removed(const gen_type* t) {
    return t != nullptr && t->info != nullptr && (t->info->directives[1] & DIR2_REMOVE) != 0;
}

bool is_unbounded_list(int32_t kind) {
    return kind == GK_SET_OF_UNBOUNDED || kind == GK_SEQUENCE_OF_UNBOUNDED;
}

structure_info* structure_of(const gen_type* t) {
    return static_cast<structure_info*>(t->detail);
}
gen_type* element_of(const gen_type* t) {
    return static_cast<gen_type*>(t->detail);
}

// The record that a reference ends at: along the chain of type records the record's own
// derives from, the first that has a generated type other than t; none when t is not a
// reference. A chain that does not end is an internal error.
gen_type* reference_target(const gen_type* t) {
    if (t->info == nullptr) return nullptr;
    int steps = 0;
    for (type_info* d = t->info->derived_from; d != nullptr; d = d->derived_from) {
        if (++steps > REFERENCE_CHAIN_LIMIT) report_error(ERROR_FATAL, 0, state.current_line, "%s", msg::C0131S);
        if (d->generated != nullptr && d->generated != t) return d->generated;
    }
    return nullptr;
}

// Does the record g contain target by value? `testing` guards records already under test.
bool contains_by_value(const gen_type* g, const gen_type* target, type_set& testing) {
    if (g == nullptr || g->by_pointer != 0 || !testing.insert(g)) return false;
    if (kind_is_structure(g->kind) && g->kind != GK_EMBEDDED_PDV && g->kind != GK_CHARACTER_STRING) {
        structure_info* s = structure_of(g);
        for (int32_t i = 0; s != nullptr && s->fields != nullptr && i < s->field_count; ++i) {
            const gen_field& f = s->fields[i];
            if (f.type == nullptr || is_removed(f.type) || (f.flags & GEN_FIELD_POINTER) != 0) continue;
            if (f.type == target || contains_by_value(f.type, target, testing)) return true;
        }
        return false;
    }
    if (g->kind == GK_SET_OF_ARRAY || g->kind == GK_SEQUENCE_OF_ARRAY) {
        const gen_type* e = element_of(g);
        return e == target || contains_by_value(e, target, testing);
    }
    if (is_unbounded_list(g->kind)) return element_of(g) == target;
    return false;
}

// Marks the record as held by pointer or by value in some container.
void mark_holding(gen_type* t, bool by_pointer) {
    if (t == nullptr || t->info == nullptr) return;
    if (by_pointer)
        t->info->held_by_pointer = 1;
    else
        t->info->held_by_value = 1;
}

// The dependencies of t handed to the visitor, as visit_dependencies does; the walks of
// this file call it with their own lambdas directly.
template <typename Visitor>
bool for_each_dependency(gen_type* t, Visitor& visitor);

// A component or element: marked, then handed to the visitor with its pointer answer.
template <typename Visitor>
bool visit_part(gen_type* part, int flags, bool always_pointer, Visitor& visitor) {
    if (part == nullptr) return true;
    bool by_pointer = always_pointer || is_pointer_reference(part, flags);
    mark_holding(part, by_pointer);
    return visitor(part, by_pointer);
}

struct report_suppression {
    report_suppression() { ++state.suppress_reports; }
    ~report_suppression() { --state.suppress_reports; }
    report_suppression(const report_suppression&) = delete;
    report_suppression& operator=(const report_suppression&) = delete;
};

// Places t (ready or not yet visited) after its by-value dependencies.
void place(gen_type* t);

// Appends the record to the output, growing the vector when it is full.
void append(gen_type* t) {
    set_state(t, STATE_PLACED);
    if (t->order != -1) return;
    slot_vector* out = state.output;
    if (out == nullptr) return;
    int32_t slots = out->capacity > out->count ? out->capacity : out->count;
    if (state.placed >= slots) {
        int32_t grown = slots < 8 ? 8 : slots * 2;
        void** bigger = static_cast<void**>(getmem(uint32_t(sizeof(void*)) * uint32_t(grown)));
        for (int32_t i = 0; i < grown; ++i)
            bigger[i] = i < state.placed ? out->slots[i] : nullptr;
        out->slots = bigger;
        out->capacity = grown;
    }
    out->slots[state.placed] = t;
    t->order = state.placed;
    if (t->info != nullptr) t->info->order_index = state.placed;
    ++state.placed;
}

void place(gen_type* t) {
    if (state_of(t) == STATE_PLACED) return;
    set_state(t, STATE_NOT_VISITED);
    auto place_ready = [](gen_type* d, bool by_pointer) {
        if (!by_pointer && state_of(d) == STATE_READY) place(d);
        return true;
    };
    for_each_dependency(t, place_ready);
    append(t);
}

bool visit(gen_type* t, bool deferred);

// Does every by-value path from t avoid the types being visited?
bool acyclic(gen_type* t, type_set& seen) {
    if (!seen.insert(t)) return true;
    auto by_value_acyclic = [&seen](gen_type* d, bool by_pointer) {
        if (by_pointer) return true;
        if (state_of(d) == STATE_ON_PATH) return false;
        return acyclic(d, seen);
    };
    return for_each_dependency(t, by_value_acyclic);
}

// Tries the by-value dependencies of t without reporting: false when one of them leads
// back into the types being visited.
bool trial(gen_type* t, type_set& seen) {
    if (!seen.insert(t)) return true;
    auto try_by_value = [&seen](gen_type* d, bool by_pointer) {
        if (by_pointer) return true;
        uint8_t s = state_of(d);
        if (s == STATE_READY || s == STATE_PLACED) return true;
        if (s == STATE_ON_PATH) return false;
        if (trial(d, seen)) return true;
        if (d->by_pointer != 0) {
            state.pending.push_back({d, state.current_name, state.current_line});
            return true;
        }
        return false;
    };
    return for_each_dependency(t, try_by_value);
}

// Visits the dependencies of t with t on the path; t is then ready.
void visit_on_path(gen_type* t) {
    set_state(t, STATE_ON_PATH);
    auto visit_each = [](gen_type* d, bool by_pointer) {
        visit(d, by_pointer);
        return true;
    };
    for_each_dependency(t, visit_each);
    set_state(t, STATE_READY);
}

void retry_pending();


// Restores the current name and line of the enclosing named type on leaving a visit.
struct current_name_guard {
    const char* name = state.current_name;
    int32_t line = state.current_line;
    current_name_guard() = default;
    ~current_name_guard() {
        state.current_name = name;
        state.current_line = line;
    }
    current_name_guard(const current_name_guard&) = delete;
    current_name_guard& operator=(const current_name_guard&) = delete;
};

// The generated type of a type node: its own link, or that of its type record.
gen_type* generated_of(const type_node* node) {
    if (node == nullptr) return nullptr;
    if (node->generated != nullptr) return node->generated;
    return node->info != nullptr ? node->info->generated : nullptr;
}

// The generated type that an explicit UseThis directive of t names, or none. The
// directive bit is tested first: it sits beside the words the walks read anyway, the
// target's word apart from them, and most types have no UseThis.
gen_type* use_this_target(const gen_type* t) {
    if (t->info == nullptr || (t->info->directives[1] & DIR2_USE_THIS) == 0 || t->info->use_this == nullptr)
        return nullptr;
    gen_type* target = generated_of(static_cast<const type_node*>(t->info->use_this));
    return target != t ? target : nullptr;
}

// Visits the UseThis target of t first: reached through a pointer only when it can be
// placed at once; named "(UseThisType)" in messages when it has no name.
void visit_use_this_target(gen_type* t) {
    gen_type* target = use_this_target(t);
    if (target == nullptr || state_of(target) != STATE_NOT_VISITED) return;
    current_name_guard enclosing;
    if (!is_named(target)) state.current_name = "(UseThisType)";
    type_set seen;
    visit(target, acyclic(target, seen));
}

// Visits t, reached through a pointer when `deferred`. Answers false when t must wait.
bool visit(gen_type* t, bool deferred) {
    visit_use_this_target(t);
    uint8_t s = state_of(t);
    if (s == STATE_READY || s == STATE_PLACED) return true;
    if (s == STATE_ON_PATH) {
        if (deferred) return true;
        if (flag_on(flag::helperNames) && is_unbounded_list(t->kind)) return true;
        if (state.suppress_reports == 0) report_error(ERROR_PLAIN, 0, state.current_line, msg::A0130E, state.current_name);
        return false;
    }
    current_name_guard enclosing;
    if (is_named(t)) {
        state.current_name = name_of(t);
        state.current_line = t->line;
    }
    if (!deferred) {
        visit_on_path(t);
        if (is_named(t)) {
            place(t);
            retry_pending();
        }
        return true;
    }
    // Placed by its own assignment (a value set is no C type of a compound kind, but is
    // placed there too).
    if (is_named(t) && (t->kind == GK_VALUE_SET || kind_is_compound(t))) {
        state.left_to_assignment.push_back(t);
        return true;
    }
    type_set seen;
    if (acyclic(t, seen)) {
        visit_on_path(t);
        return true;
    }
    set_state(t, STATE_ON_PATH);
    type_set tried;
    bool ok = trial(t, tried);
    if (!ok) {
        if (is_unbounded_list(t->kind) && element_of(t) == t) {
            set_state(t, STATE_READY);
            return true;
        }
        set_state(t, STATE_NOT_VISITED);
        state.pending.push_back({t, state.current_name, state.current_line});
        return false;
    }
    set_state(t, STATE_READY);
    return true;
}

// Takes the pending list over and visits each entry again, most recent first, placing
// those that are ready; the others wait in the new list.
void retry_pending() {
    std::vector<pending_entry> entries;
    entries.swap(state.pending);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        state.current_name = it->name;
        state.current_line = it->line;
        if (visit(it->type, true) && state_of(it->type) == STATE_READY) place(it->type);
    }
}

// The generated type of a type assignment's type, or none.
gen_type* assignment_type(const module_assignment* a) {
    if (a->binding == nullptr || a->binding->kind != BIND_TYPEREFERENCE) return nullptr;
    return generated_of(static_cast<const type_node*>(a->binding->definition));
}

void start(slot_vector* types) {
    type_ordering_reset();
    state.output = types;
    if (types != nullptr && types->capacity < types->count) types->capacity = types->count;
}

void finish() {
    if (state.output != nullptr) state.output->count = state.placed;
}

// Nosort: the dependencies of t that are not left to their own assignment, each after
// its own dependencies, then t.
void place_in_definition_order(gen_type* t) {
    set_state(t, STATE_ON_PATH);
    auto place_own_parts = [](gen_type* d, bool) {
        bool own_assignment = is_named(d) && (d->info->directives[1] & DIR2_USE_THIS) == 0;
        if (!own_assignment && state_of(d) == STATE_NOT_VISITED) place_in_definition_order(d);
        if (own_assignment && state_of(d) == STATE_NOT_VISITED) state.left_to_assignment.push_back(d);
        return true;
    };
    for_each_dependency(t, place_own_parts);
    append(t);
}

// Whether the types named in a type's constraints are dependencies of it: under
// -constraints, or when PER or UPER code is generated with E-XER for an extensible type
// without a code file.
bool constraint_types_needed(const gen_type* t) {
    if (flag_on(flag::constraints)) return true;
    bool per = flag_on(flag::per) || flag_on(flag::uper);
    return per && flag_on(flag::exer) && !flag_on(flag::codefile) && (t->flags & GEN_TYPE_EXTENSIBLE) != 0;
}

// The deepest nesting of constraint elements followed.
constexpr int CONSTRAINT_DEPTH_LIMIT = 1000;

// Hands the generated types of the contained subtypes and type constraints in the list of
// constraint elements (nested lists, both sides of EXCEPT, WITH COMPONENT(S) included) to
// the visitor; false when the visitor said stop.
template <typename Visitor>
bool visit_constraint_types(const constraint_node* list, Visitor& visitor, int depth) {
    if (depth > CONSTRAINT_DEPTH_LIMIT) return true;
    for (const constraint_node* e = list; e != nullptr; e = e->next) {
        bool go_on = true;
        switch (e->kind) {
        case CONSTRAINT_CONTAINED_SUBTYPE:
        case CONSTRAINT_TYPE: {
            gen_type* record = generated_of(e->operand[0].type);
            // A value set or object set named in a constraint (an object set that takes in
            // another) is placed by its own assignment; it is a dependency only under
            // -compat noUnionRepresentationForOpenTypes.
            if (record != nullptr && record->kind == GK_VALUE_SET &&
                !compat_flag_on(compat::noUnionRepresentationForOpenTypes))
                break;
            if (record != nullptr) go_on = visitor(record, is_pointer_reference(record, 0));
            break;
        }
        case CONSTRAINT_SIZE: case CONSTRAINT_FROM: case CONSTRAINT_WITH_COMPONENT: case CONSTRAINT_ALL_EXCEPT:
        case CONSTRAINT_UNION: case CONSTRAINT_INTERSECTION: case CONSTRAINT_EXCEPT: case CONSTRAINT_PARENTHESISED:
            go_on = visit_constraint_types(e->operand[0].element, visitor, depth + 1);
            break;
        case CONSTRAINT_EXTENSIBLE:
            go_on = visit_constraint_types(e->operand[0].element, visitor, depth + 1) &&
                    visit_constraint_types(e->operand[1].element, visitor, depth + 1);
            break;
        case CONSTRAINT_WITH_COMPONENTS:
            for (const named_constraint* n = e->operand[0].named; go_on && n != nullptr; n = n->next)
                go_on = visit_constraint_types(n->constraint, visitor, depth + 1);
            break;
        default:
            break;
        }
        if (!go_on) return false;
    }
    return true;
}

template <typename Visitor>
bool for_each_dependency(gen_type* t, Visitor& visitor) {
    if (t == nullptr) return true;
    if (gen_type* target = reference_target(t)) return visitor(target, is_pointer_reference(target, 0));
    if (t->info != nullptr && t->info->constraints != nullptr && constraint_types_needed(t) &&
        !visit_constraint_types(t->info->constraints, visitor, 0))
        return false;
    bool answer = true;
    switch (t->kind) {
    case GK_SET: case GK_SEQUENCE: case GK_CHOICE: case GK_EMBEDDED_PDV: case GK_CHARACTER_STRING: {
        structure_info* s = structure_of(t);
        for (int32_t i = 0; s != nullptr && s->fields != nullptr && i < s->field_count; ++i) {
            const gen_field& f = s->fields[i];
            answer = visit_part(f.type, (f.flags & GEN_FIELD_POINTER) != 0 ? POINTER_REF_CONTAINER : 0, false, visitor);
            if (!answer) break;
        }
        return answer;
    }
    case GK_SET_OF_ARRAY: case GK_SET_OF_LINKED: case GK_SEQUENCE_OF_ARRAY: case GK_SEQUENCE_OF_LINKED:
    case GK_SET_OF_DLINKED: case GK_SEQUENCE_OF_DLINKED:
        return visit_part(element_of(t), 0, false, visitor);
    case GK_SET_OF_UNBOUNDED: case GK_SEQUENCE_OF_UNBOUNDED: case GK_SET_OF_DLINKED_PLUS:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
        return visit_part(element_of(t), 0, true, visitor);
    case GK_CLASS: {
        structure_info* s = structure_of(t);
        for (int32_t i = 0; s != nullptr && s->fields != nullptr && i < s->field_count; ++i) {
            const gen_field& f = s->fields[i];
            bool class_field = f.type != nullptr && f.type->kind == GK_CLASS;
            answer = visit_part(f.type, class_field ? POINTER_REF_CONTAINER : 0, false, visitor);
            if (!answer) break;
        }
        return answer;
    }
    case GK_VALUE_SET:
        return visit_part(element_of(t), 0, true, visitor);
    case GK_CONTENTS_WRAPPER: {
        structure_info* s = structure_of(t);
        report_suppression quiet;
        for (int32_t i = 0; s != nullptr && s->fields != nullptr && i < s->field_count && i < 2; ++i) {
            answer = visit_part(s->fields[i].type, 0, false, visitor);
            if (!answer) break;
        }
        return answer;
    }
    default:
        return true;
    }
}

} // namespace

bool visit_dependencies(gen_type* t, const std::function<bool(gen_type*, bool)>& visitor) {
    return for_each_dependency(t, visitor);
}

bool is_pointer_reference(const gen_type* g, int flags) {
    if (g == nullptr) return false;
    switch (g->kind) {
    case 0: case 1: case 5: case 6: case 7: case 22: case 24: case 50: case 55: case 58: case 59: case 60: case 61:
        // Held by value whatever the self-element test below would find: answered from the
        // kind alone, without reading the type's information.
        return false;
    default:
        break;
    }
    if ((flags & POINTER_REF_NO_SELF_TEST) == 0 && is_named(g) && g->info != nullptr &&
        g->info->derived_from != nullptr) {
        type_set testing;
        bool self_element = (g->flags2 & GEN_TYPE2_UNBOUNDED_ELEMENT) != 0 && contains_by_value(g, g, testing);
        if (!self_element) return false;
    }
    switch (g->kind) {
    case 3: case 10: case 20: case 25: case 53: case 54: case 62: case 63: case 74: {
        if (lean_in_force()) return false;
        const gen_type* target = g->by_pointer == 0 ? use_this_target(g) : nullptr;
        if (target != nullptr && is_named(target)) return false;
        break;
    }
    default:
        break;
    }
    switch (g->kind) {
    case 15: case 18: case 27: case 47: case 48: case 52:
        return true;
    case 51:
        if ((flags & POINTER_REF_OPEN_DETAIL) != 0 && g->detail == nullptr) return false;
        return (flags & POINTER_REF_CONTAINER) != 0 || g->by_pointer != 0;
    default:
        return (flags & POINTER_REF_CONTAINER) != 0 || g->by_pointer != 0;
    }
}

void place_type(gen_type* t) {
    if (t == nullptr) return;
    if (state_of(t) == STATE_PLACED) report_error(ERROR_FATAL, 0, state.current_line, "%s", msg::C0132S);
    place(t);
}

namespace {

// The named records that were left to their own assignment but that no assignment of the
// input placed: the record of a class that another class's object field names can be one
// of its own, apart from the class assignment's record, and the objects of object sets are
// laid out by it. Each is placed after its dependencies (`sorted`: as the sort phase places
// a named type, else in definition order), so that it is laid out like any other.
void place_left_to_assignment(bool sorted) {
    for (size_t i = 0; i < state.left_to_assignment.size(); ++i) {
        gen_type* t = state.left_to_assignment[i];
        if (state_of(t) != STATE_NOT_VISITED) continue;
        current_name_guard enclosing;
        state.current_name = name_of(t);
        state.current_line = t->line;
        if (sorted)
            visit(t, false);
        else
            place_in_definition_order(t);
    }
}

} // namespace

void sort_phase(module_assignment* assignments, slot_vector* types, const slot_list* pdus) {
    start(types);
    for (module_assignment* a = assignments; a != nullptr; a = a->next) {
        gen_type* t = assignment_type(a);
        if (t == nullptr) continue;
        state.current_name = name_of(t) != nullptr ? name_of(t) : atom_text(a->name);
        state.current_line = t->line;
        visit(t, false);
        if (state_of(t) == STATE_READY) place(t);
    }
    // PDUs that no assignment reaches (the anonymous types of objects written inside object
    // sets), after the types of the assignments.
    for (int32_t i = 0; pdus != nullptr && i < pdus->count; ++i) {
        gen_type* t = static_cast<gen_type*>(pdus->slots[i]);
        if (t == nullptr || state_of(t) != STATE_NOT_VISITED) continue;
        state.current_name = name_of(t) != nullptr ? name_of(t) : "";
        state.current_line = t->line;
        visit(t, false);
        if (state_of(t) == STATE_READY) place(t);
    }
    place_left_to_assignment(true);
    retry_pending();
    if (!state.pending.empty()) {
        const pending_entry& first = state.pending.back();
        report_error(ERROR_PLAIN, 0, first.line, msg::A0130E, first.name);
    }
    // Records reached only through pointers from records placed since, in the order
    // they were first reached.
    for (size_t i = 0; i < state.reached.size(); ++i)
        if (state_of(state.reached[i]) == STATE_READY) place(state.reached[i]);
    finish();
}

void nosort_phase(module_assignment* assignments, slot_vector* types, const slot_list* pdus) {
    start(types);
    for (module_assignment* a = assignments; a != nullptr; a = a->next) {
        gen_type* t = assignment_type(a);
        if (t == nullptr || state_of(t) != STATE_NOT_VISITED) continue;
        place_in_definition_order(t);
    }
    // PDUs that no assignment reaches, after the types of the assignments.
    for (int32_t i = 0; pdus != nullptr && i < pdus->count; ++i) {
        gen_type* t = static_cast<gen_type*>(pdus->slots[i]);
        if (t != nullptr && state_of(t) == STATE_NOT_VISITED) place_in_definition_order(t);
    }
    place_left_to_assignment(false);
    finish();
}

void type_ordering_reset() {
    state.output = nullptr;
    state.placed = 0;
    state.states.clear();
    state.pending.clear();
    state.current_name = "";
    state.current_line = 0;
    state.suppress_reports = 0;
    state.reached.clear();
    state.left_to_assignment.clear();
}

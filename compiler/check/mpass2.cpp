// The second-pass walks (mpass2) over a list of assignments: the scaffolding that MACRO
// instances leave (single-alternative CHOICE types built for VALUE assignments, "fld0"
// selections, local type and value references) is collapsed until nothing changes; the
// circular type and value definitions left are found; and, for the whole specification,
// structurally equal types are shared.
//
// The walks use the generic walkers with visitors of their own and the nodes' visit
// bytes as marks: 0 not visited, 1 visited or on the current path, 2 met again (the
// collapsing walk marks the nodes it enters with a mark of its own, see COLLAPSE_MARK).
#include <cstdio>
#include <cstring>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/token_place.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/semantic_phases.h"
#include "compiler/check/semantic_resets.h"
#include "compiler/check/type_equality.h"
#include "compiler/check/type_sharing.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/macro_notation.h"

namespace {

// The phase state (cleared by mpass2_reset).
std::vector<type_node*> sharing_buckets[TYPE_FORM_COUNT]; // per form, oldest first
int32_t mpass2_changes = 0; // replacements made in the current iteration
int32_t mpass2_passes = 0;  // iterations so far that made none
// Of the current iteration: the nodes its collapsing walk found idle and marked, the
// nodes its resolving walk found marked and cleared, and whether the resolving walk met
// a local reference without definition (which only a later iteration replaces).
uint32_t marks_set = 0;
uint32_t marks_cleared = 0;
bool unbound_local_met = false;
bool macro_pruning = true;  // the hidden option -zprune
bool mpass2_whole = false;  // the run over the whole specification

// The mark that the collapsing walk gives the nodes it enters. No other walk stores it
// (the other marks are 0 or positive, and VISIT_CLEARING never outlives its walk), so
// a node met with any other nonzero mark is one that an earlier walk left marked.
constexpr int8_t COLLAPSE_MARK = -2;
static_assert(COLLAPSE_MARK < 0 && COLLAPSE_MARK != VISIT_CLEARING, "a mark of the collapsing walk only");

// What the collapsing walk of the current iteration found out for the resolving walk:
// the nodes it entered, in the order it entered them, and whether it met a node that
// the resolving walk acts on (a MACRO-made one, a MACRO instance, a value reference
// made by an instance) or a node left marked by an earlier walk. When it met neither
// and changed nothing, the resolving walk would enter exactly these nodes in the same
// order, clear their marks and do nothing else that the collapsing walk did not do
// already, so their marks are cleared from the lists instead.
std::vector<type_node*> entered_types;
std::vector<value_node*> entered_values;
bool resolving_needed = false;

// Macro-local references already reported as circular, so that each is reported once
// however often the loop meets it.
std::vector<const void*> reported_cycles;

bool already_reported(const void* node) {
    for (const void* seen : reported_cycles)
        if (seen == node) return true;
    reported_cycles.push_back(node);
    return false;
}

bool is_macro_local(const type_node* type) {
    return type != nullptr && (type->flags & TYPE_FLAG_MACRO_LOCAL) != 0;
}

bool is_macro_local_reference(const type_node* type) {
    return type != nullptr && type->form == FORM_REFERENCE && is_macro_local(type);
}

const char* name_of(const name_atom* atom) {
    return atom != nullptr && atom->text != nullptr ? atom->text : "";
}

// A macro-made CHOICE with exactly one alternative whose type resolves: that alternative.
component_record* sole_resolvable_alternative(type_node* type) {
    if (type == nullptr || type->form != FORM_CHOICE || !is_macro_local(type)) return nullptr;
    component_record* first = type->payload[0].component;
    if (first == nullptr || first->next != nullptr) return nullptr;
    return resolve_type_or_reference(first->type) != nullptr ? first : nullptr;
}

bool is_predefined_string_or_any(const type_node* type) {
    if (type == nullptr) return false;
    return type == predefined_octet_string || type == predefined_bit_string || type == predefined_any ||
           (predefined_any != nullptr && type == predefined_any->payload[1].type);
}

// Whether the chain of macro-local references that starts at the reference comes back to
// a reference of the chain (a self-reference included). The chain is followed with two
// cursors at different speeds, so a cycle of any length is found without marks.
bool macro_reference_cycle(type_node* start) {
    auto next = [](type_node* t) -> type_node* {
        return is_macro_local_reference(t) ? t->payload[1].type : nullptr;
    };
    type_node* slow = start;
    type_node* fast = start;
    while (true) {
        fast = next(fast);
        if (fast == nullptr) return false;
        if (fast == slow) return true;
        fast = next(fast);
        if (fast == nullptr) return false;
        slow = next(slow);
        if (fast == slow) return true;
    }
}

// The same for value references.
bool is_value_reference(const value_node* value) {
    return value != nullptr && value->name != nullptr && (value->flags & VALUE_FLAG_REFERENCE) &&
           value->payload[0].value != nullptr;
}

bool value_reference_cycle(value_node* start) {
    auto next = [](value_node* v) -> value_node* { return is_value_reference(v) ? v->payload[0].value : nullptr; };
    value_node* slow = start;
    value_node* fast = start;
    while (true) {
        fast = next(fast);
        if (fast == nullptr) return false;
        if (fast == slow) return true;
        fast = next(fast);
        if (fast == nullptr) return false;
        slow = next(slow);
        if (fast == slow) return true;
    }
}

// --- Step 2: collapsing -------------------------------------------------------------------

// Whether the resolving walk acts on the type itself, beyond clearing its mark.
bool resolving_acts_on(const type_node* type) {
    return is_macro_local(type) || type->form == FORM_MACRO_INSTANCE;
}

// A node met again by the collapsing walk: one that the walk entered before keeps its
// mark; one that an earlier walk left marked gets 2, and the resolving walk must run.
template <typename Node>
void meet_again(Node* node) {
    if (node->visit == COLLAPSE_MARK) return;
    node->visit = 2;
    resolving_needed = true;
}

int collapse_macro_type(type_node** slot) {
    while (true) {
        type_node* type = *slot;
        if (type->visit != 0) {
            meet_again(type);
            return 1;
        }
        type->visit = COLLAPSE_MARK;
        ++marks_set;
        entered_types.push_back(type);
        if (resolving_acts_on(type)) resolving_needed = true;
        if (!macro_pruning || type->form != FORM_SELECTION) return 0;
        type_node* operand = type->payload[1].type;
        type_node* selected = resolve_type_or_reference(operand);
        if (selected == nullptr) return 0;
        if (selected->form == FORM_CHOICE) {
            component_record* alternative = sole_resolvable_alternative(selected);
            if (alternative == nullptr) return 0;
            *slot = alternative->type;
            ++mpass2_changes;
            continue;
        }
        if (mpass2_whole) return 0;
        if (type->payload[0].name == nullptr || std::strcmp(name_of(type->payload[0].name), "fld0") != 0) return 0;
        *slot = operand;
        ++mpass2_changes;
    }
}

int collapse_macro_value(value_node** slot) {
    value_node* first = *slot;
    int result = 0;
    if (macro_pruning && !(first->flags & VALUE_FLAG_DEFERRED) && first->name == nullptr &&
        sole_resolvable_alternative(resolve_type_or_reference(first->type)) != nullptr) {
        ++mpass2_changes;
        value_node* chosen = first->payload[0].value;
        *slot = chosen != nullptr ? chosen : new_value(predefined_null, nullptr);
        if (first->visit != 0) {
            meet_again(first);
            return 1;
        }
        result = collapse_macro_value(slot);
    }
    if (first->visit == 0) {
        first->visit = COLLAPSE_MARK;
        ++marks_set;
        entered_values.push_back(first);
        if (is_value_reference(first)) resolving_needed = true;
        return result;
    }
    meet_again(first);
    return 1;
}

// --- Step 3: resolving --------------------------------------------------------------------

// Puts `replacement` in the slot and counts the change; 1 when the walk stops there (the
// replacement was not marked), else 0 to go on with it.
bool replace_and_continue(type_node** slot, type_node* replacement) {
    *slot = replacement;
    ++mpass2_changes;
    return replacement != nullptr && replacement->visit != 0;
}

int resolve_macro_type(type_node** slot) {
    while (true) {
        type_node* type = *slot;
        if (type == nullptr || type->visit == 0) return 1;
        type->visit = 0;
        ++marks_cleared;
        const bool unbound_local = is_macro_local_reference(type) && type->payload[1].type == nullptr;
        if (unbound_local) unbound_local_met = true;
        if (mpass2_passes > 0 && unbound_local) {
            type->payload[1].type = predefined_any;
            ++mpass2_changes;
            int32_t line = module_being_parsed != nullptr || type->line == 0 ? current_token_line() : type->line;
            report_warning(0, line, msg::A0186W, name_of(type->payload[0].name));
        }
        if (macro_pruning && is_macro_local_reference(type) && type->payload[1].type != nullptr) {
            if (macro_reference_cycle(type)) {
                // A self-reference, or a longer cycle of local references: following it
                // would replace without end.
                if (!already_reported(type))
                    report_error(ERROR_PLAIN, 0, current_token_line(), msg::A0166E, name_of(type->payload[0].name));
                return 0;
            }
            if (!replace_and_continue(slot, type->payload[1].type)) return 1;
            continue;
        }
        if (mpass2_whole && type->form == FORM_MACRO_INSTANCE && type->payload[0].macro != nullptr) {
            type_node** inner = macro_instance_type_slot(type->payload[0].macro);
            if (inner != nullptr && *inner != nullptr) {
                if (!replace_and_continue(slot, *inner)) return 1;
                continue;
            }
            return 0;
        }
        if (!macro_pruning) return 0;
        if (type->form != FORM_CHOICE || !is_macro_local(type)) return 0;
        if (component_record* alternative = sole_resolvable_alternative(type)) {
            if (!replace_and_continue(slot, alternative->type)) return 1;
            continue;
        }
        component_record* all = type->payload[0].component;
        component_record* kept = filter_resolvable_components(all);
        if (kept == all && all != nullptr) return 0;
        if (kept != nullptr) {
            type->payload[0].component = kept;
            if (kept->next != nullptr) report_warning(0, current_token_line(), "%s", msg::A0262W);
        } else {
            report_warning(0, current_token_line(), "%s", msg::A0187W);
            if (all == nullptr) {
                *slot = predefined_any;
            } else {
                type->flags &= ~TYPE_FLAG_MACRO_LOCAL;
            }
        }
        ++mpass2_changes;
        if (*slot == nullptr || (*slot)->visit == 0) return 1;
    }
}

int resolve_value_reference(value_node** slot) {
    while ((*slot)->visit != 0) {
        value_node* value = *slot;
        value->visit = 0;
        ++marks_cleared;
        if (!macro_pruning || !is_value_reference(value)) return 0;
        if (value_reference_cycle(value))
            report_error(ERROR_FATAL, 0, current_token_line(), msg::A0167S, name_of(value->name));
        *slot = value->payload[0].value;
        ++mpass2_changes;
    }
    return 1;
}

// Instead of a resolving walk that would only clear marks: clears the marks of the nodes
// that the collapsing walk entered and counts them as that walk would.
void clear_entered_marks() {
    constexpr size_t AHEAD = 16; // nodes whose mark line is fetched ahead of the store
    const size_t types = entered_types.size();
    for (size_t i = 0; i < types; ++i) {
        if (i + AHEAD < types) __builtin_prefetch(&entered_types[i + AHEAD]->visit, 1);
        entered_types[i]->visit = 0;
    }
    for (value_node* value : entered_values)
        value->visit = 0;
    marks_cleared += uint32_t(types + entered_values.size());
    entered_types.clear();
    entered_values.clear();
}

// --- Step 5: cycles -----------------------------------------------------------------------

bool cycle_form(type_form form) {
    switch (form) {
    case FORM_SELECTION:
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET:
    case FORM_SET_OF:
    case FORM_CHOICE:
    case FORM_MACRO_INSTANCE:
    case FORM_CLASS:
    case FORM_TYPE_FIELD:
    case FORM_VALUE_SET:
    case FORM_TYPE_FROM_OBJECT:
    case FORM_INSTANCE_OF:
    case FORM_ENCODING_PREFIXED:
        return true;
    default:
        return false;
    }
}

int detect_type_cycle(type_node** slot) {
    type_node* type = *slot;
    if (type->form == FORM_REFERENCE) return 1;
    if (type->visit == 0) {
        type->visit = 1;
        return 0;
    }
    if (cycle_form(type->form)) {
        report_error(ERROR_PLAIN, 0, current_token_line(), "%s", msg::A0309E);
        type->form = FORM_ANY;
    }
    return 1;
}

int detect_value_cycle(value_node** slot) {
    value_node* value = *slot;
    if (value->visit == 0) {
        value->visit = 1;
        return 0;
    }
    if (value->name != nullptr) return 1;
    report_error(ERROR_FATAL, 0, current_token_line(), msg::A0167S,
                 current_item_name != nullptr ? current_item_name : "");
    return 1;
}

// --- Step 6: sharing ----------------------------------------------------------------------

int share_visit_type(type_node** slot) {
    if ((*slot)->visit != 0) return 1;
    if (share_type(slot)) return 1;
    (*slot)->visit = 1;
    return 0;
}

int mark_value_once(value_node** slot) {
    if ((*slot)->visit != 0) return 1;
    (*slot)->visit = 1;
    return 0;
}

// Clearing after the sharing walk: enters only marked nodes and clears them, so that the
// global check finds every node it reaches idle.
int clear_marked_type(type_node** slot) {
    if ((*slot)->visit == 0) return 1;
    (*slot)->visit = 0;
    return 0;
}
int clear_marked_value(value_node** slot) {
    if ((*slot)->visit == 0) return 1;
    (*slot)->visit = 0;
    return 0;
}

// --- The assignments ----------------------------------------------------------------------

enum class assignment_kind { other, type, value };

assignment_kind kind_of(const module_assignment* cell) {
    if (cell->binding == nullptr || cell->binding->definition == nullptr) return assignment_kind::other;
    if (cell->binding->kind == BIND_TYPEREFERENCE) return assignment_kind::type;
    if (cell->binding->kind == BIND_VALUEREFERENCE) return assignment_kind::value;
    return assignment_kind::other;
}

type_node* type_of(module_assignment* cell) {
    return static_cast<type_node*>(cell->binding->definition);
}
value_node* value_of(module_assignment* cell) {
    return static_cast<value_node*>(cell->binding->definition);
}

void set_line_of(module_assignment* cell) {
    if (kind_of(cell) == assignment_kind::type) {
        if (type_of(cell)->line != 0) set_current_token_line(type_of(cell)->line);
    } else if (kind_of(cell) == assignment_kind::value) {
        if (value_of(cell)->line != 0) set_current_token_line(value_of(cell)->line);
    }
}

// Walks every assignment's node in place.
void walk_assignments(module_assignment* list) {
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
        set_line_of(cell);
        if (kind_of(cell) == assignment_kind::type) {
            type_node* node = type_of(cell);
            walk_type(&node);
        } else if (kind_of(cell) == assignment_kind::value) {
            value_node* node = value_of(cell);
            walk_value(&node);
        }
    }
}

// Step 3: walks a copy of each assignment's node; a node that the walk replaced drops
// its assignment from the list.
void resolve_assignments(module_assignment** list) {
    for (module_assignment** link = list; *link != nullptr;) {
        module_assignment* cell = *link;
        set_line_of(cell);
        bool replaced = false;
        if (kind_of(cell) == assignment_kind::type) {
            type_node* node = type_of(cell);
            walk_type(&node);
            replaced = node != type_of(cell);
        } else if (kind_of(cell) == assignment_kind::value) {
            value_node* node = value_of(cell);
            walk_value(&node);
            replaced = node != value_of(cell);
        }
        if (replaced) {
            *link = cell->next;
            continue;
        }
        link = &cell->next;
    }
}

void detect_cycles(module_assignment* list) {
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
        set_line_of(cell);
        current_item_name = name_of(cell->name);
        if (kind_of(cell) == assignment_kind::type) {
            walk_type(&type_of(cell)->payload[1].type);
        } else if (kind_of(cell) == assignment_kind::value) {
            value_node* node = value_of(cell);
            walk_value(&node);
        }
    }
}

void share_types(module_assignment* list) {
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
        set_line_of(cell);
        current_item_name = name_of(cell->name);
        if (kind_of(cell) == assignment_kind::type) {
            type_node** defining = &type_of(cell)->payload[1].type;
            bool mark = !compat_flag_on(compat::v4_1typesharing) && *defining != nullptr;
            type_node* marked = *defining;
            if (mark) marked->sharing_state = SHARING_ASSIGNED;
            walk_type(defining);
            if (mark && marked->sharing_state == SHARING_ASSIGNED) marked->sharing_state = SHARING_NONE;
        } else if (kind_of(cell) == assignment_kind::value) {
            value_node* node = value_of(cell);
            walk_value(&node);
        }
    }
    current_item_name = nullptr;
}

// Clears the marks that the sharing walk left on the nodes reached from the assignments.
void clear_sharing_marks(module_assignment* list) {
    walk_visitors = {clear_marked_type, nullptr, clear_marked_value, nullptr, nullptr};
    for (module_assignment* cell = list; cell != nullptr; cell = cell->next) {
        if (kind_of(cell) == assignment_kind::type) {
            type_node* node = type_of(cell);
            node->visit = 1; // the assignment's own node is entered whatever its mark
            walk_type(&node);
        } else if (kind_of(cell) == assignment_kind::value) {
            value_node* node = value_of(cell);
            node->visit = 1;
            walk_value(&node);
        }
    }
}

// Puts the visitors and the walk state back on every exit.
class saved_walk_state {
public:
    saved_walk_state() : visitors_(walk_visitors), line_(current_token_line()), item_(current_item_name) {}
    ~saved_walk_state() {
        walk_visitors = visitors_;
        walk_visitors.after_type = nullptr;
        walk_visitors.after_value = nullptr;
        set_current_token_line(line_);
        current_item_name = item_;
        sharing_walk = 0;
    }
    saved_walk_state(const saved_walk_state&) = delete;
    saved_walk_state& operator=(const saved_walk_state&) = delete;

private:
    walk_visitor visitors_;
    int32_t line_;
    const char* item_;
};

} // namespace

type_node* resolve_type_or_reference(type_node* type) {
    type_node* resolved = resolve_type(type);
    if (resolved != nullptr) return resolved;
    type_node* last = resolve_last_reference();
    return is_macro_local(last) ? nullptr : last;
}

component_record* filter_resolvable_components(component_record* list) {
    // The last component dropped: everything after it is kept as it is.
    component_record* last_dropped = nullptr;
    bool any_kept = false;
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (resolve_type_or_reference(c->type) == nullptr)
            last_dropped = c;
        else
            any_kept = true;
    }
    if (last_dropped == nullptr) return list;
    if (!any_kept) return nullptr;
    component_record* head = last_dropped->next;
    component_record** link = &head;
    for (component_record* c = list; c != last_dropped; c = c->next) {
        if (resolve_type_or_reference(c->type) == nullptr) continue;
        component_record* copy = new_record<component_record>();
        *copy = *c;
        copy->next = *link;
        *link = copy;
        link = &copy->next;
    }
    return head;
}

sharing_site* type_sharing_sites(const type_node* type) {
    return type != nullptr ? static_cast<sharing_site*>(type->later_10) : nullptr;
}

namespace {

// The pairs whose sites are being recorded, against cycles through recursive types.
std::vector<std::pair<const type_node*, const type_node*>> recording;
constexpr size_t MAX_RECORDING_DEPTH = 4000;

void record_components(component_record* kept, component_record* other, uint32_t flags) {
    int position = 0;
    for (; kept != nullptr && other != nullptr; kept = kept->next, other = other->next) {
        ++position;
        if (other->line >= 2) set_current_token_line(other->line);
        if (other->name != nullptr) {
            current_item_name = other->name->text;
        } else {
            char text[32];
            std::snprintf(text, sizeof text, "Field #%d", position);
            current_item_name = intern_name(text)->text;
        }
        record_sharing_site(kept->type, other->type, flags);
    }
}

} // namespace

void record_sharing_site(type_node* kept, type_node* other, uint32_t flags) {
    if (kept == nullptr || other == nullptr) return;
    if (kept == other && !is_predefined_string_or_any(kept) &&
        !(walk_context != WALK_CONTEXT_PLAIN && kept->form == FORM_ENUMERATED))
        return;
    for (const auto& pair : recording)
        if (pair.first == kept && pair.second == other) return;
    if (recording.size() >= MAX_RECORDING_DEPTH) return;
    int32_t line = current_token_line();
    const char* item = current_item_name;
    for (sharing_site* site = type_sharing_sites(kept); site != nullptr; site = site->next)
        if (site->line == line) return;
    sharing_site* site = new_record<sharing_site>();
    site->line = line;
    site->item_name = item != nullptr && std::strncmp(item, "Field #", 7) == 0 ? dupstr(item) : item;
    sharing_site** tail = reinterpret_cast<sharing_site**>(&kept->later_10);
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = site;
    if (kept->form == FORM_PARAMETERIZED) flags |= TYPE_FLAG_SHARED_INSTANCE;
    kept->flags |= flags;

    recording.emplace_back(kept, other);
    switch (kept->form) {
    case FORM_REFERENCE:
        if (other->form == FORM_REFERENCE) {
            if (other->line != 0) set_current_token_line(other->line);
            if (other->payload[0].name != nullptr) current_item_name = other->payload[0].name->text;
        }
        record_sharing_site(kept->payload[1].type, other->payload[1].type, flags);
        break;
    case FORM_SELECTION:
    case FORM_TAGGED:
    case FORM_CONSTRAINED:
    case FORM_VALUE_SET:
        record_sharing_site(kept->payload[1].type, other->payload[1].type, flags);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
    case FORM_CLASS_FIELD_TYPE:
    case FORM_INSTANCE_OF:
        record_sharing_site(kept->payload[0].type, other->payload[0].type, flags);
        break;
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        if (other->payload[0].type != nullptr)
            record_sharing_site(kept->payload[0].type, other->payload[0].type, flags);
        break;
    case FORM_ENCODING_PREFIXED:
        record_sharing_site(kept->payload[4].type, other->payload[4].type, flags);
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_CLASS:
        record_components(kept->payload[0].component, other->payload[0].component, flags);
        break;
    default:
        break;
    }
    recording.pop_back();
    set_current_token_line(line);
    current_item_name = item;
}

bool share_type(type_node** slot) {
    type_node* t = *slot;
    if (t == nullptr || t->form < 0 || t->form >= TYPE_FORM_COUNT) return true;
    bool old_rules = compat_flag_on(compat::v4_2_5typesharing);
    std::vector<type_node*>& bucket = sharing_buckets[t->form];
    type_node* match = nullptr;
    for (auto it = bucket.rbegin(); it != bucket.rend() && match == nullptr; ++it) {
        type_node* candidate = *it;
        if (candidate->sharing_state == SHARING_UNDER_WRAPPER &&
            (old_rules || t->sharing_state != SHARING_UNDER_WRAPPER))
            continue;
        if (types_equal(candidate, t, false)) match = candidate;
    }
    if (match != nullptr) {
        if (match == t) {
            bool record_anyway = (is_predefined_string_or_any(t) &&
                                  !(!old_rules && t->sharing_state == SHARING_UNDER_WRAPPER)) ||
                                 (walk_context != WALK_CONTEXT_PLAIN && t->form == FORM_ENUMERATED);
            if (!record_anyway) return true;
        }
        record_sharing_site(match, t, 0);
        *slot = match;
        return true;
    }
    bucket.push_back(t);
    if (walk_context != WALK_CONTEXT_PLAIN && t->form == FORM_ENUMERATED) record_sharing_site(t, t, 0);
    if (!compat_flag_on(compat::v4_1typesharing)) {
        if (t->form == FORM_CONSTRAINED && t->payload[1].type != nullptr) {
            constraint_node* first = t->payload[0].constraint;
            if (first != nullptr && (first->kind == CONSTRAINT_DIRECTIVES || first->kind == CONSTRAINT_SIZE))
                t->payload[1].type->sharing_state = SHARING_UNDER_WRAPPER;
        } else if (t->form == FORM_TAGGED && t->payload[1].type != nullptr) {
            t->payload[1].type->sharing_state = SHARING_UNDER_TAG;
        }
    }
    return false;
}

void mpass2_phase(module_assignment** assignments, bool whole_set) {
    saved_walk_state saved;
    walk_context = WALK_CONTEXT_PLAIN;
    sharing_walk = 0;
    macro_pruning = flag_on(flag::zprune);
    mpass2_whole = whole_set;
    mpass2_passes = 0;
    reported_cycles.clear();

    module_assignment*& list = *assignments;
    // The marks of steps 2 and 3 must outlive each node's walk: no after-callback runs.
    walk_visitors.after_type = nullptr;
    walk_visitors.after_value = nullptr;
    for (int32_t iteration = 0;; ++iteration) {
        if (iteration >= MPASS2_ITERATION_LIMIT) {
            // Replacements that never settle: a cycle the collapsing cannot undo.
            report_error(ERROR_PLAIN, 0, current_token_line(), "%s", msg::A0309E);
            break;
        }
        mpass2_changes = 0;
        marks_set = 0;
        marks_cleared = 0;
        unbound_local_met = false;
        entered_types.clear();
        entered_values.clear();
        resolving_needed = false;
        walk_visitors.on_type = collapse_macro_type;
        walk_visitors.on_value = collapse_macro_value;
        walk_assignments(list);
        if (resolving_needed || mpass2_changes != 0) {
            walk_visitors.on_type = resolve_macro_type;
            walk_visitors.on_value = resolve_value_reference;
            resolve_assignments(&list);
        } else {
            clear_entered_marks();
        }
        if (mpass2_changes != 0) continue;
        if (++mpass2_passes >= 2) break;
        // An iteration that changed nothing and cleared exactly the marks it set found
        // every node it reached idle and left it so, and the walks' other effects on the
        // nodes happen only once. The next iteration would then walk the same nodes the
        // same way and change nothing either, unless it met a local reference without
        // definition, so it is left out; when the bound on the iterations would stop the
        // loop before it, the loop goes on to report that as before.
        if (marks_set == marks_cleared && !unbound_local_met && iteration + 1 < MPASS2_ITERATION_LIMIT) {
            ++mpass2_passes;
            break;
        }
    }

    // The lists keep their room for the next module; the run over the whole
    // specification is the last.
    if (whole_set) {
        std::vector<type_node*>().swap(entered_types);
        std::vector<value_node*>().swap(entered_values);
    }

    walk_visitors = {detect_type_cycle, clear_type_walk_mark, detect_value_cycle, clear_value_walk_mark, nullptr};
    detect_cycles(list);

    if (!helper_names_in_force() && whole_set && !compat_flag_on(compat::nosharedtypes)) {
        walk_visitors = {share_visit_type, nullptr, mark_value_once, nullptr, nullptr};
        sharing_walk = 1;
        share_types(list);
        sharing_walk = 0;
        for (std::vector<type_node*>& bucket : sharing_buckets)
            bucket.clear();
        clear_sharing_marks(list);
    }
}

void mpass2_reset() {
    for (std::vector<type_node*>& bucket : sharing_buckets)
        std::vector<type_node*>().swap(bucket);
    std::vector<type_node*>().swap(entered_types);
    std::vector<value_node*>().swap(entered_values);
    resolving_needed = false;
    mpass2_changes = 0;
    mpass2_passes = 0;
    marks_set = 0;
    marks_cleared = 0;
    unbound_local_met = false;
    macro_pruning = true;
    mpass2_whole = false;
    reported_cycles.clear();
    recording.clear();
}

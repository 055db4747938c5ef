// Recursive types. Two walks run over every type assignment before the per-module check:
// mark_recursive_components expands COMPONENTS OF, assigns AUTOMATIC tags and gives the
// components that lead back to the type being defined a pointer wrapper; check_recursion
// reports the recursive components that must be OPTIONAL and the CHOICE types without a
// way out. Both keep their path in the visit byte of the nodes: a node on the current
// path holds the walk's mark (6 at the top, one more below each SEQUENCE OF, SET OF and
// class field, so that recursion through a list is not a recursion of the outer type),
// and a node walked before holds 1.
#include "compiler/check/recursive_types.h"

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/fetch_ahead.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/round_table.h"
#include "compiler/check/check_marks.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/tags_and_identifiers.h"
#include "compiler/check/tree_lookups.h"
#include "compiler/check/type_check.h"
#include "compiler/check/type_check_services.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/parse/component_lists.h"

namespace {

// The largest mark the visit byte can hold; deeper nesting of lists ends the compilation.
constexpr int32_t LAST_MARK = 120;
// The nodes one walk of a type assignment may visit before it stops reporting and
// answers "not recursive": shared subtypes are walked again in each new context, which
// would take exponential time on large specifications.
constexpr uint32_t WALK_STEP_BUDGET = 1u << 20;

struct walk_state {
    bool inside_optional = false;
    // The length of the path where the innermost OPTIONAL component around the walk
    // begins (its type stands at that index), or 0 outside any.
    int32_t optional_depth = 0;
    // The deepest index of a path node that the walk of the current component led back
    // to, or -1.
    int32_t closing_depth = -1;
    bool stop_reporting = false;
    uint32_t steps = 0;
    uint32_t depth = 0;
    uint32_t recursive_steps = 0;
};
walk_state walk;

// The nodes of check_recursion's current path, from the top.
std::vector<const type_node*> recursion_path;

// While check_recursion_and_clear runs: the nodes the recursion walk entered idle, and
// whether it followed a link that clear_visit_marks does not (a TypeFromObject resolved
// through its object).
bool recording_entries = false;
std::vector<type_node*> entered_nodes;
bool left_clearing_links = false;

// The answers of mark_recursive_components for the nodes walked since the walks of the
// current type assignment began; forgetting every answer starts the table's next round, so
// that emptying it once per type assignment costs nothing, whatever the largest walk left in it.
round_table<bool> marked_answers;

void forget_marked_answers() {
    marked_answers.next_round();
}

// The types whose COMPONENTS OF entries are being expanded.
std::vector<const type_node*> expanding;

// The values whose DEFAULT expansion is under way.
std::vector<const value_node*> defaults_expanding;

// "Field #n" for an unnamed component.
const char* field_number_text(int32_t position) {
    return dupstr(("Field #" + std::to_string(position)).c_str());
}

// The component list a walk goes through: the expanded list of SEQUENCE and SET when
// there is one.
component_record* walked_components(type_node* type) {
    if ((type->form == FORM_SEQUENCE || type->form == FORM_SET) && type->payload[3].component != nullptr)
        return type->payload[3].component;
    return type->payload[0].component;
}

// The next mark, or the fatal C0299S when lists are nested beyond what a visit byte holds.
int32_t next_mark(int32_t mark) {
    if (mark >= LAST_MARK) report_error(ERROR_FATAL, 0, checker.line, msg::C0299S_types, int(LAST_MARK));
    return mark + 1;
}

// Counts a step and a level of the walk for as long as it lives; the fatal C0299S when
// the walk nests deeper than the type checks may.
class walk_level {
public:
    walk_level() {
        ++walk.depth;
        ++walk.steps;
        if (walk.depth > TYPE_CHECK_DEPTH_LIMIT)
            report_error(ERROR_FATAL, 0, checker.line, msg::C0299S_types, int(TYPE_CHECK_DEPTH_LIMIT));
    }
    ~walk_level() { --walk.depth; }
    walk_level(const walk_level&) = delete;
    walk_level& operator=(const walk_level&) = delete;
};

// Keeps a flag of the walk, and where the OPTIONAL component begins, for as long as it lives.
class optional_scope {
public:
    explicit optional_scope(bool set) : saved_(walk.inside_optional), saved_depth_(walk.optional_depth) {
        if (set) {
            walk.inside_optional = true;
            walk.optional_depth = static_cast<int32_t>(recursion_path.size());
        }
    }
    ~optional_scope() {
        walk.inside_optional = saved_;
        walk.optional_depth = saved_depth_;
    }
    // The flag as the scope found it.
    bool saved_optional() const { return saved_; }
    optional_scope(const optional_scope&) = delete;
    optional_scope& operator=(const optional_scope&) = delete;

private:
    bool saved_;
    int32_t saved_depth_;
};

bool is_pointer_wrapper(const type_node* type) {
    return type != nullptr && type->form == FORM_CONSTRAINED && type->payload[2].byte == 1;
}

// Whether a directive element gives a pointer-like representation (POINTER, LINKED,
// DLINKED, UNBOUNDED).
bool pointer_like(const constraint_node* element) {
    const uint32_t bits = DIR1_POINTER | DIR1_LINKED | DIR1_DLINKED | DIR1_UNBOUNDED;
    return element != nullptr && element->kind == CONSTRAINT_DIRECTIVES &&
           (element->directive.given[0] & element->operand[0].directive_word & bits) != 0;
}

const char* member_text(const component_record* c, int32_t position) {
    return c->name != nullptr ? c->name->text : field_number_text(position);
}

// The one type that a wrapping form leads to (reference, selection, tag, value set,
// INSTANCE OF, encoding prefix, open type, parameterized forms), or none for the other
// forms. `wraps` tells which case it is.
type_node* wrapped_type(type_node* type, bool* wraps) {
    *wraps = true;
    switch (type->form) {
    case FORM_REFERENCE:
    case FORM_SELECTION:
    case FORM_TAGGED:
    case FORM_VALUE_SET:
    case FORM_INSTANCE_OF:
        return type->payload[1].type;
    case FORM_ENCODING_PREFIXED:
        return type->payload[4].type;
    case FORM_OPEN_TYPE:
    case FORM_PARAMETERIZED:
    case FORM_DUMMY_REFERENCE:
        return type->payload[0].type;
    default:
        *wraps = false;
        return nullptr;
    }
}

// --- check_recursion -----------------------------------------------------------------------

bool recursion_walk(type_node* type, int32_t mark, int32_t context);

// Records where on the path the walk led back to: the deepest such node of a component
// tells whether an OPTIONAL component lies between it and the component.
void note_closing(const type_node* type) {
    for (size_t i = recursion_path.size(); i-- > 0;)
        if (recursion_path[i] == type) {
            walk.closing_depth = std::max(walk.closing_depth, static_cast<int32_t>(i));
            return;
        }
}

bool walk_structure(type_node* type, int32_t mark, int32_t context) {
    const int32_t component_context = context == 13 ? 13 : 9;
    int32_t position = 0;
    bool recursive = false;
    for (component_record* c = walked_components(type); c != nullptr; c = c->next) {
        ++position;
        fetch_ahead_of_member(c);
        if (c->kind == COMPONENT_COMPONENTS_OF) continue;
        if (c->line > 0) checker.line = c->line;
        bool optional = (c->flags & COMPONENT_OPTIONAL) != 0;
        // A set-valued class field may hold the empty set: recursion through it is no
        // more a recursion of the class than one through SEQUENCE OF.
        bool set_field = type->form == FORM_CLASS &&
                         (c->kind == FIELD_FIXED_TYPE_VALUE_SET || c->kind == FIELD_VARIABLE_TYPE_VALUE_SET);
        bool leads_back;
        const int32_t saved_closing = walk.closing_depth;
        walk.closing_depth = -1;
        {
            optional_scope scope(optional);
            leads_back = recursion_walk(c->type, set_field ? next_mark(mark) : mark, component_context);
        }
        const int32_t closing = walk.closing_depth;
        walk.closing_depth = saved_closing;
        if (!leads_back) continue;
        if (context == 13 && !optional) {
            recursive = true;
            continue;
        }
        // A mandatory component inside an OPTIONAL one that lies on the same cycle: the
        // value can end there (X.680 allows such a recursion), so it counts as OPTIONAL.
        const bool broken_above = closing >= 0 && walk.optional_depth > closing;
        if (optional || broken_above || walk.stop_reporting) {
            c->flags = (c->flags & ~COMPONENT_REPRESENTATION_BITS) | COMPONENT_RECURSIVE;
            if (flag_on(flag::zreportCircularDefinitions))
                report_warning(0, checker.line, msg::C0994I, member_text(c, position));
        } else if (c->name != nullptr) {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0242E, c->name->text);
        } else {
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0259E, position);
        }
    }
    return recursive;
}

bool walk_choice(type_node* type, int32_t mark, int32_t context) {
    int32_t position = 0;
    int32_t recursive_count = 0;
    int32_t count = 0;
    const char* first_recursive = nullptr;
    int32_t first_recursive_line = checker.line;
    optional_scope scope(false);
    for (component_record* c = type->payload[0].component; c != nullptr; c = c->next) {
        ++position;
        ++count;
        fetch_ahead_of_member(c);
        if (c->line > 0) checker.line = c->line;
        if (!recursion_walk(c->type, mark, 13)) {
            walk.inside_optional = true; // a way out: the alternatives after it may recur
            continue;
        }
        ++recursive_count;
        if (first_recursive == nullptr) {
            first_recursive = member_text(c, position);
            first_recursive_line = checker.line;
        }
        c->flags = (c->flags & ~COMPONENT_REPRESENTATION_BITS) | COMPONENT_RECURSIVE;
        if (flag_on(flag::zreportCircularDefinitions))
            report_warning(0, checker.line, msg::C0994I, member_text(c, position));
    }
    if (count == 0 || recursive_count < count) return false;
    if (context == 13) return true;
    bool outer_optional = scope.saved_optional();
    if (!outer_optional && !walk.stop_reporting) {
        report_error(ERROR_PLAIN, 0, first_recursive_line, msg::C0265E, first_recursive);
        walk.stop_reporting = true;
    }
    return false;
}

// The type a TypeFromObject stands for, found through its object (or none; the walk
// then stops reporting).
type_node* type_from_object_target(type_node* type) {
    if (type->payload[3].type != nullptr) return type->payload[3].type;
    value_node* object = type->payload[0].value;
    if (object == nullptr) return nullptr;
    type_node* class_type = resolve_type(object->type);
    if (class_type != nullptr && class_type->form == FORM_VALUE_SET) {
        type_node* governor = resolve_type(class_type->payload[1].type);
        if (governor == nullptr || governor->form != FORM_CLASS)
            report_error(ERROR_FATAL, 0, checker.line, msg::A0362S, atom_text(object->name));
        return nullptr;
    }
    value_node* setting = type_check_services.object_field_path_lookup(
        static_cast<const field_name_cell*>(type->payload[1].word), object, false);
    return setting != nullptr ? setting->payload[0].type : nullptr;
}

// The walk of the forms that hold more than one type.
bool recursion_form(type_node* type, int32_t mark, int32_t context) {
    bool result = false;
    switch (type->form) {
    case FORM_CONSTRAINED: {
        bool contained_recursive = false;
        for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next) {
            if (e->kind != CONSTRAINT_CONTENTS || e->operand[0].type == nullptr) continue;
            if (recursion_walk(e->operand[0].type, mark, context)) {
                contained_recursive = true;
                if (context == 0 && !walk.stop_reporting) {
                    report_error(ERROR_PLAIN, 0, checker.line, msg::A1081E,
                                 checker.assignment_name != nullptr ? checker.assignment_name : "");
                    walk.stop_reporting = true;
                }
            }
        }
        bool inner = recursion_walk(type->payload[1].type, mark, context);
        result = contained_recursive || inner;
        break;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        result = recursion_walk(type->payload[0].type, next_mark(mark), context);
        break;
    case FORM_CLASS_FIELD_TYPE:
        result = recursion_walk(type->payload[1].type, next_mark(mark), context);
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CLASS:
        result = walk_structure(type, mark, context);
        break;
    case FORM_CHOICE:
        result = walk_choice(type, mark, context);
        break;
    case FORM_TYPE_FROM_OBJECT: {
        if (type->payload[3].type == nullptr) left_clearing_links = true;
        type_node* target = type_from_object_target(type);
        if (target == nullptr)
            walk.stop_reporting = true;
        else
            result = recursion_walk(target, mark, context);
        break;
    }
    default:
        break;
    }
    return result;
}

bool recursion_walk(type_node* type, int32_t mark, int32_t context) {
    if (type == nullptr) {
        walk.stop_reporting = true;
        return false;
    }
    if (walk.steps > WALK_STEP_BUDGET) {
        walk.stop_reporting = true;
        return false;
    }
    if (type->visit != VISIT_IDLE) {
        if (type->visit == mark) {
            note_closing(type);
            return true;
        }
        if (type->visit > 1 || walk.inside_optional || context == 0) return false;
    }
    if ((type->flags2 & TYPE_FLAG2_RECURSION_WALK) != 0) return false;
    type->flags2 |= TYPE_FLAG2_RECURSION_WALK;
    walk_level level;
    if (recording_entries && type->visit == VISIT_IDLE) entered_nodes.push_back(type);
    type->visit = static_cast<int8_t>(mark);
    recursion_path.push_back(type);
    const int32_t saved_line = checker.line;
    const char* saved_name = checker.assignment_name;
    bool result = false;
    bool wraps = false;
    type_node* inner = wrapped_type(type, &wraps);
    if (type->form == FORM_REFERENCE) checker.assignment_name = atom_text(type->payload[0].name);
    if ((type->form == FORM_REFERENCE || type->form == FORM_PARAMETERIZED || type->form == FORM_DUMMY_REFERENCE) &&
        type->line > 0)
        checker.line = type->line;
    if (!wraps)
        result = recursion_form(type, mark, context);
    else if (inner != nullptr || type->form != FORM_OPEN_TYPE) // an empty open type ends the walk quietly
        result = recursion_walk(inner, mark, context);
    checker.line = saved_line;
    checker.assignment_name = saved_name;
    type->flags2 &= ~TYPE_FLAG2_RECURSION_WALK;
    type->visit = 1;
    recursion_path.pop_back();
    return result;
}

// --- mark_recursive_components ----------------------------------------------------------

bool marking_walk(type_node* type, int32_t mark, bool under_pointer);

// Whether the target forbids automatic pointers: never in this system's targets.
bool automatic_pointers_forbidden() {
    return false;
}

void wrap_recursive_component(component_record* c) {
    if (!is_pointer_wrapper(c->type)) c->type = make_pointer_wrapper(c->type);
    c->flags = (c->flags & ~COMPONENT_REPRESENTATION_BITS) | COMPONENT_RECURSIVE;
}

bool mark_structure(type_node* type, int32_t mark, bool under_pointer) {
    prepare_structured_components(type);
    int32_t position = 0;
    for (component_record* c = walked_components(type); c != nullptr; c = c->next) {
        ++position;
        fetch_ahead_of_member(c);
        if (c->kind == COMPONENT_COMPONENTS_OF) continue;
        if (c->line > 0) checker.line = c->line;
        if (marking_walk(c->type, mark, under_pointer) && !automatic_pointers_forbidden()) wrap_recursive_component(c);
        if (c->default_value != nullptr && (type->form == FORM_SEQUENCE || type->form == FORM_SET) &&
            default_is_infinite(c->default_value))
            report_error(ERROR_PLAIN, 0, checker.line, msg::A0576E, member_text(c, position));
    }
    return false;
}

bool mark_class(type_node* type, int32_t mark, bool under_pointer) {
    for (component_record* c = type->payload[0].component; c != nullptr; c = c->next) {
        if (c->type == nullptr) continue;
        bool leads_back = marking_walk(c->type, next_mark(mark), under_pointer);
        type_node* field_type = resolve_type(c->type);
        bool class_field = field_type != nullptr && field_type->form == FORM_CLASS &&
                           find_directive_element(nullptr, c->type, DIR1_POINTER, false) == nullptr;
        if ((leads_back || class_field) && !is_pointer_wrapper(c->type)) c->type = make_pointer_wrapper(c->type);
        if (c->default_value != nullptr && c->kind == FIELD_FIXED_TYPE_VALUE_SET &&
            c->default_value->payload[0].type != nullptr)
            marking_walk(c->default_value->payload[0].type, next_mark(mark), under_pointer);
    }
    return false;
}

// The marking of the forms that hold more than one type.
bool marking_form(type_node* type, int32_t mark, bool under_pointer) {
    bool result = false;
    switch (type->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
        result = mark_structure(type, mark, under_pointer);
        break;
    case FORM_CLASS:
        result = mark_class(type, mark, under_pointer);
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        marking_walk(type->payload[0].type, next_mark(mark), under_pointer);
        break;
    case FORM_CLASS_FIELD_TYPE:
        marking_walk(type->payload[1].type, next_mark(mark), under_pointer);
        break;
    case FORM_CONSTRAINED:
        if (pointer_like(type->payload[0].constraint)) {
            marking_walk(type->payload[1].type, next_mark(mark), true);
        } else {
            result = marking_walk(type->payload[1].type, mark, under_pointer);
            for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next)
                mark_constraint_types(type, e, mark);
        }
        break;
    case FORM_TYPE_FROM_OBJECT: {
        type_node* target = type_from_object_target(type);
        if (target != nullptr) result = marking_walk(target, mark, under_pointer);
        break;
    }
    default:
        break;
    }
    return result;
}

bool marking_walk(type_node* type, int32_t mark, bool under_pointer) {
    if (type == nullptr) return false;
    if (type->visit == mark) {
        ++walk.recursive_steps;
        return true;
    }
    if (const bool* known = marked_answers.find(type)) return *known;
    if ((type->flags2 & TYPE_FLAG2_MARKING_WALK) != 0) return false;
    if (walk.steps > WALK_STEP_BUDGET) return false;
    walk_level level;
    type->flags2 |= TYPE_FLAG2_MARKING_WALK;
    const int8_t found_visit = type->visit;
    type->visit = static_cast<int8_t>(mark);
    const int32_t saved_line = checker.line;
    bool wraps = false;
    type_node* inner = wrapped_type(type, &wraps);
    if (type->form == FORM_REFERENCE && type->line > 0) checker.line = type->line;
    bool result = wraps ? marking_walk(inner, mark, under_pointer) : marking_form(type, mark, under_pointer);
    checker.line = saved_line;
    // The marking leaves the nodes as it found them, so that the recursion check can
    // walk the same tree next; its memory of the answers stops a second descent.
    type->visit = found_visit;
    type->flags2 &= ~TYPE_FLAG2_MARKING_WALK;
    marked_answers.enter(type) = result;
    return result;
}

} // namespace

bool check_recursion(type_node* type, int32_t mark, int32_t context) {
    if (context == 0) {
        walk.stop_reporting = false;
        walk.steps = 0;
        walk.optional_depth = 0;
        walk.closing_depth = -1;
        recursion_path.clear();
    }
    return recursion_walk(type, mark, context);
}

namespace {

// Records the entries of the recursion walk for as long as it lives.
class entry_recording {
public:
    entry_recording() {
        recording_entries = true;
        left_clearing_links = false;
        entered_nodes.clear();
    }
    ~entry_recording() { recording_entries = false; }
    entry_recording(const entry_recording&) = delete;
    entry_recording& operator=(const entry_recording&) = delete;
};

} // namespace

bool check_recursion_and_clear(type_node* type, int32_t mark) {
    bool result;
    {
        entry_recording recording;
        result = check_recursion(type, mark, 0);
    }
    // The tree was idle, and the walk sets the visit byte of each node it enters, so the
    // nodes entered are the tree's only ones that are not idle: putting them back is
    // what clearing the whole tree would do. A node reached through an object may lie
    // outside the tree, though, and must then keep its byte: the tree is cleared itself.
    if (left_clearing_links) {
        clear_visit_marks(type);
    } else {
        for (type_node* t : entered_nodes)
            t->visit = VISIT_IDLE;
    }
    entered_nodes.clear();
    return result;
}

bool mark_recursive_components(type_node* type, int32_t mark, bool in_constraint, bool in_object,
                               bool under_pointer) {
    (void)in_constraint;
    (void)in_object;
    // A walk from the top starts with no answers remembered: they hold for one path.
    if (walk.depth == 0) forget_marked_answers();
    return marking_walk(type, mark, under_pointer);
}

void begin_recursion_walks() {
    forget_marked_answers();
    walk = walk_state{};
    recursion_path.clear();
}

type_node* make_pointer_wrapper(type_node* type) {
    constraint_node* element = new_constraint(CONSTRAINT_DIRECTIVES);
    element->directive.given[0] |= DIR1_POINTER;
    element->operand[0].directive_word |= DIR1_POINTER;
    element->directive.flag_byte |= DIRECTIVE_POINTER_SETTLED;
    type_node* wrapper = new_type(FORM_CONSTRAINED);
    wrapper->payload[0].constraint = element;
    wrapper->payload[1].type = type;
    wrapper->payload[2].byte = 1;
    wrapper->tags = type != nullptr ? type->tags : nullptr;
    wrapper->line = type != nullptr ? type->line : 0;
    return wrapper;
}

// --- COMPONENTS OF ----------------------------------------------------------------------

namespace {

bool has_components_of(const component_record* list) {
    for (const component_record* c = list; c != nullptr; c = c->next)
        if (c->kind == COMPONENT_COMPONENTS_OF) return true;
    return false;
}

class expansion_guard {
public:
    explicit expansion_guard(const type_node* type) {
        if (expanding.size() >= TYPE_CHECK_DEPTH_LIMIT)
            report_error(ERROR_FATAL, 0, checker.line, msg::C0299S_types, int(TYPE_CHECK_DEPTH_LIMIT));
        expanding.push_back(type);
    }
    ~expansion_guard() { expanding.pop_back(); }
    expansion_guard(const expansion_guard&) = delete;
    expansion_guard& operator=(const expansion_guard&) = delete;
};

bool being_expanded(const type_node* type) {
    for (const type_node* t : expanding)
        if (t == type) return true;
    return false;
}

// Appends the expansion of `list` to `out`; `from` names the referenced type when the
// list is one of a COMPONENTS OF entry (its extension additions are then skipped).
bool expand_into(component_record* list, int32_t form, std::vector<component_record*>& out, const char* from,
                 const component_record* entry) {
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (c->kind == COMPONENT_COMPONENTS_OF) {
            type_node* referenced = resolve_type(c->type);
            if (referenced == nullptr) return false;
            type_node* named = c->type;
            if (named != nullptr && named->form == FORM_CONSTRAINED) named = named->payload[1].type;
            const char* name = named != nullptr && named->form == FORM_REFERENCE ? atom_text(named->payload[0].name)
                                                                                 : "built-in";
            if (being_expanded(referenced)) {
                report_error(ERROR_PLAIN, 0, c->line, msg::A0003E, name);
                return false;
            }
            if (referenced->form != form) {
                report_error(ERROR_PLAIN, 0, c->line, msg::A0057E, name);
                return false;
            }
            expansion_guard guard(referenced);
            size_t before = out.size();
            if (!expand_into(referenced->payload[0].component, form, out, name, entry != nullptr ? entry : c))
                return false;
            if (out.size() == before)
                report_downgradable_error(bad_values_allowed() ? int(ERROR_AS_WARNING) : int(ERROR_PLAIN), 0,
                                          c->line, msg::A1207E, name,
                                          checker.assignment_name != nullptr ? checker.assignment_name : "");
            continue;
        }
        bool addition = (c->flags & COMPONENT_EXTENSION_ADDITION) != 0;
        if (from != nullptr && addition) {
            // Reported where the COMPONENTS OF entry stands, which is what skips it.
            report_warning(0, entry != nullptr ? entry->line : c->line, msg::A0515I, atom_text(c->name), from,
                           checker.assignment_name != nullptr ? checker.assignment_name : "", from);
            continue;
        }
        component_record* copy = type_check_services.copy_component(c);
        if (copy == nullptr) return false;
        copy->next = nullptr;
        if (entry != nullptr) {
            copy->line = entry->line;
            copy->index = entry->index;
            copy->flags &= ~(COMPONENT_EXTENSION_ADDITION | COMPONENT_AFTER_SECOND_MARKER);
            copy->flags |= entry->flags & (COMPONENT_EXTENSION_ADDITION | COMPONENT_AFTER_SECOND_MARKER);
        }
        out.push_back(copy);
    }
    return true;
}

} // namespace

component_record* expand_components_of(component_record* components, int32_t form, component_record* tail,
                                       uint32_t extension_state) {
    (void)extension_state;
    if (!has_components_of(components)) return components;
    std::vector<component_record*> out;
    if (!expand_into(components, form, out, nullptr, nullptr)) return nullptr;
    component_record* head = tail;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        (*it)->next = head;
        head = *it;
    }
    return head;
}

void prepare_structured_components(type_node* type) {
    if (type == nullptr || (type->flags2 & TYPE_FLAG2_COMPONENTS_PREPARED) != 0) return;
    if (type->form != FORM_SEQUENCE && type->form != FORM_SET && type->form != FORM_CHOICE) return;
    type->flags2 |= TYPE_FLAG2_COMPONENTS_PREPARED;
    component_record* written = type->payload[0].component;
    component_record* list = written;
    if (type->form != FORM_CHOICE) {
        list = expand_components_of(written, type->form, nullptr, type->word23.extension_state);
        type->payload[3].component = list;
        if (list == nullptr) return;
    }
    if (type->word24.tagging.automatic_tagging == 1) {
        bool automatic = check_extension_tags(list);
        type->word24.tagging.automatic_tagging = automatic ? 1 : 0;
        if (automatic) apply_automatic_tags(list, list != written ? written : nullptr);
    }
}

// --- DEFAULT values -----------------------------------------------------------------------

namespace {

class default_guard {
public:
    explicit default_guard(const value_node* value) { defaults_expanding.push_back(value); }
    ~default_guard() { defaults_expanding.pop_back(); }
    default_guard(const default_guard&) = delete;
    default_guard& operator=(const default_guard&) = delete;
};

bool expanding_default(const value_node* value) {
    for (const value_node* v : defaults_expanding)
        if (v == value) return true;
    return false;
}

bool infinite(value_node* value, uint32_t depth);

// True for the forms whose values can hold other values.
bool holds_values(int32_t form) {
    switch (form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
    case FORM_CHOICE:
    case FORM_ANY:
    case FORM_OPEN_TYPE:
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
        return true;
    default:
        return false;
    }
}

// The DEFAULT values of the components that a SEQUENCE or SET value leaves out.
bool missing_defaults_infinite(type_node* builtin, value_node* value, uint32_t depth) {
    for (component_record* c = walked_components(builtin); c != nullptr; c = c->next) {
        if (c->default_value == nullptr) continue;
        bool given = false;
        for (named_value* item = value->payload[0].components; item != nullptr; item = item->next)
            if (item->component == c || (item->component != nullptr && item->component->name == c->name))
                given = true;
        if (!given && infinite(c->default_value, depth + 1)) return true;
    }
    return false;
}

bool infinite(value_node* value, uint32_t depth) {
    // A value whose text is still kept for later has no parts to follow yet.
    if (value == nullptr || (value->flags & VALUE_FLAG_DEFERRED) != 0) return false;
    if (depth > TYPE_CHECK_DEPTH_LIMIT) return true;
    if (expanding_default(value)) return true;
    default_guard guard(value);
    // Values of the simple forms hold no other values; their first payload word is a number
    // or a text even when the value carries a name (an enumeration identifier, a named
    // number), so it must not be followed as the value that a name stands for.
    type_node* builtin = resolve_type(value->type);
    if (builtin != nullptr && !holds_values(builtin->form)) return false;
    if (value->name != nullptr && value->payload[0].value != nullptr)
        return infinite(value->payload[0].value, depth + 1);
    if (builtin == nullptr) return false;
    switch (builtin->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
        for (named_value* item = value->payload[0].components; item != nullptr; item = item->next)
            if (infinite(item->value, depth + 1)) return true;
        return missing_defaults_infinite(builtin, value, depth);
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        for (list_cell* cell = value->payload[0].elements; cell != nullptr; cell = cell->next)
            if (infinite(static_cast<value_node*>(cell->item), depth + 1)) return true;
        return false;
    case FORM_CHOICE:
    case FORM_ANY:
    case FORM_OPEN_TYPE:
        return infinite(value->payload[0].value, depth + 1);
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
        return infinite(value->payload[2].value, depth + 1);
    default:
        return false;
    }
}

} // namespace

bool default_is_infinite(value_node* value) {
    return infinite(value, 0);
}

void mark_constraint_types(type_node* type, constraint_node* element, int32_t mark) {
    if (element == nullptr) return;
    switch (element->kind) {
    case CONSTRAINT_CONTAINED_SUBTYPE:
    case CONSTRAINT_TYPE:
        marking_walk(element->operand[0].type, next_mark(mark), false);
        break;
    case CONSTRAINT_CONTENTS:
        if (element->operand[0].type != nullptr) marking_walk(element->operand[0].type, next_mark(mark), false);
        break;
    case CONSTRAINT_EXCEPTION:
        if (element->operand[0].type != nullptr) marking_walk(element->operand[0].type, next_mark(mark), false);
        break;
    case CONSTRAINT_SIZE:
    case CONSTRAINT_FROM:
    case CONSTRAINT_WITH_COMPONENT:
    case CONSTRAINT_ALL_EXCEPT:
    case CONSTRAINT_EXCEPT:
    case CONSTRAINT_PARENTHESISED:
        mark_constraint_types(type, element->operand[0].element, mark);
        break;
    case CONSTRAINT_UNION:
    case CONSTRAINT_INTERSECTION:
        for (constraint_node* e = element->operand[0].element; e != nullptr; e = e->next)
            mark_constraint_types(type, e, mark);
        break;
    case CONSTRAINT_EXTENSIBLE:
        mark_constraint_types(type, element->operand[0].element, mark);
        mark_constraint_types(type, element->operand[1].element, mark);
        break;
    default:
        break;
    }
}

void mark_constrained_type(type_node* type, int32_t mark) {
    marking_walk(type, mark, false);
}

const char* component_path_name(const char* owner, component_record* component) {
    std::string text = std::string(owner != nullptr ? owner : "") + "." +
                       (component != nullptr && component->name != nullptr ? component->name->text : "");
    return dupstr(text.c_str());
}

void recursive_types_reset() {
    marked_answers.drop();
    expanding.clear();
    defaults_expanding.clear();
    walk = walk_state{};
    recursion_path.clear();
    recording_entries = false;
    std::vector<type_node*>().swap(entered_nodes);
    left_clearing_links = false;
}

// Evaluation of a constraint list of the control table: runs the check of each entry's kind,
// combines the results by the entries' combine bytes into intersections, unions and
// exclusions (EXCEPT, ALL EXCEPT), evaluates nested lists (parenthesised sets, INCLUDES, root
// and extension parts) quietly, and raises the violation of the list through the world's error
// function or, in quiet mode, returns it to the caller.
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/iso_time.h"
#include "runtime/core/memory_manager.h"

namespace {

// Combine bytes of constraint entries.
enum : uint8_t { LINK_LAST = 0, LINK_AND = 1, LINK_OR = 2, LINK_EXCEPT = 3, LINK_ALL_EXCEPT = 4, LINK_BOUNDS = 5 };

// Rows of the messages set here.
enum : int32_t { ROW_USER_FUNCTION = 14, ROW_SUBTYPE = 145 };

// A user constraint function: (world, value address, pointer to the block's address) -> 0 satisfied.
using user_constraint_fn = int32_t (*)(VyrGlobal* world, const void* value, void** block);

// What one evaluation keeps besides its combination flags.
struct evaluation {
    const control_table* table;
    const ct_type_entry* type;
    error_frame* frame;
    uint8_t* switched;
    int32_t mode;
    error_context_node* innermost = nullptr;   // the innermost frame before the first child frame
    bool children = false;
    // The child frame of an inner-type or DURATION check at list level: it stays the innermost
    // frame until the evaluation ends, so that a violation raised by this list names the
    // element or component that the check reported. Held by the caller and filled only when
    // such a check runs (push_child_frame sets every word).
    error_frame* inner_child;
};

// Remembers the innermost frame before the first child frame of the evaluation.
void note_child(evaluation& e) {
    if (!e.children) {
        e.innermost = e.frame->world->contextChain;
        e.children = true;
    }
}

// The first entry of a nested list that is checked (entries of bounds skipped).
const ct_constraint_entry* first_checked(const control_table* table, uint32_t index) {
    const ct_constraint_entry* entry = &table->constraint_table[index];
    while (entry->link == LINK_BOUNDS)
        ++entry;
    return entry;
}

// A nested list (kind 11, an INCLUDES type's list): quiet, with a child frame when the list
// begins with an inner-type or DURATION check. 1 when the nested list holds.
uint8_t nested_list(evaluation& e, uint32_t index) {
    VyrGlobal* world = e.frame->world;
    VyrValueLayerFields& v = world->values;
    v.constraintQuiet = 1;
    uint8_t inner_kind = first_checked(e.table, index)->ckind;
    int32_t rc;
    if (inner_kind == CK_WITH_COMPONENT || inner_kind == CK_WITH_COMPONENTS_FULL ||
        inner_kind == CK_WITH_COMPONENTS_PARTIAL || inner_kind == 28) {
        if (inner_kind == 28)
            e.frame->node.number = 8;
        void* held_frame = v.checkerFrame;
        int32_t held_type = v.containedType;
        uint8_t held_mode = v.containedMode;
        v.checkerFrame = e.frame;
        v.containedMode = CONTAINED_FRAME;
        note_child(e);
        error_frame child;
        push_child_frame(&child, e.frame);
        rc = constraint_check_kind(e.table, e.type, &child, e.switched, index, CHECK_MODE_NESTED);
        world->contextChain = &e.frame->node;
        v.checkerFrame = held_frame;
        v.containedType = held_type;
        v.containedMode = held_mode;
    } else {
        rc = constraint_check_kind(e.table, e.type, e.frame, e.switched, index, CHECK_MODE_NESTED);
    }
    if (e.mode == CHECK_MODE_TYPE)
        v.constraintQuiet = 0;
    return rc == 0 ? 1 : 0;
}

// INCLUDES (kind 2): the included type's own list, applied to this value.
uint8_t included_type(evaluation& e, uint32_t type_index) {
    VyrGlobal* world = e.frame->world;
    VyrValueLayerFields& v = world->values;
    if (type_index >= e.table->type_count)
        return 1;
    const ct_type_entry* included = &e.table->type_table[type_index];
    int32_t held_type = v.containedType;
    uint8_t held_mode = v.containedMode;
    v.containedType = int32_t(type_index);
    if (!(included->type_flags & TF_CONSTRAINT_RUN)) {
        v.violationRow = ROW_SUBTYPE;
        v.containedType = held_type;
        v.containedMode = held_mode;
        return 1;
    }
    v.containedMode = CONTAINED_INCLUDES;
    uint8_t held_active = v.containedSubtypeActive;
    v.containedSubtypeActive = 1;
    uint8_t r = nested_list(e, included->constraint_index);
    v.containedSubtypeActive = held_active;
    v.containedType = held_type;
    v.containedMode = held_mode;
    return r;
}

// True when the type is extensible for its root-and-extension entries.
bool type_extensible(const ct_type_entry* type) { return (type->type_flags & TF_LOWER_LIMIT) != 0; }

// Root and extension parts (kind 20). `ends` is set when the list's evaluation stops here with
// the value accepted.
uint8_t root_and_extension(evaluation& e, uintptr_t packed, bool* ends) {
    VyrGlobal* world = e.frame->world;
    VyrValueLayerFields& v = world->values;
    bool extensible = !v.containedSubtypeActive && type_extensible(e.type);
    if (extensible && !check_strict(world)) {
        *ends = true;
        return 1;
    }
    uint32_t root = uint32_t(packed & 0xFFFF);
    uint32_t extension = uint32_t((packed >> 16) & 0xFFFF);
    v.constraintQuiet = 1;
    int32_t mode = e.mode;
    e.mode = CHECK_MODE_NESTED;
    uint8_t r = nested_list(e, root);
    if (extensible && !r && extension != 0)
        r = nested_list(e, extension);
    e.mode = mode;
    if (e.mode == CHECK_MODE_TYPE)
        v.constraintQuiet = 0;
    return r;
}

// SIZE (kind 6): an extensible SIZE is checked only under STRICT_CONSTRAINT_CHECKING, with the
// root list and then the extension list.
uint8_t size_entry(evaluation& e, uint32_t index, const void* value) {
    const ct_constraint_entry& entry = e.table->constraint_table[index];
    const ct_constraint_entry* nested = first_checked(e.table, uint32_t(entry.value));
    if (nested->ckind != CK_EXTENSIBLE)
        return size_constraint_check(e.table, e.type, index, value, e.frame);
    if (!check_strict(e.frame->world))
        return 1;
    uint32_t root = uint32_t(nested->value & 0xFFFF);
    uint32_t extension = uint32_t((nested->value >> 16) & 0xFFFF);
    uint8_t r = size_constraint_check(e.table, e.type, root, value, e.frame);
    if (!r && extension != 0)
        r = size_constraint_check(e.table, e.type, extension, value, e.frame);
    return r;
}

// The inner-type and DURATION checks (kinds 8, 9, 10, 28) at list level.
uint8_t inner_check(evaluation& e, uint32_t index, uint8_t ckind, const void* value) {
    VyrGlobal* world = e.frame->world;
    VyrValueLayerFields& v = world->values;
    error_frame* work = e.frame;
    error_frame* report = e.frame;
    error_frame& child = *e.inner_child;
    if (v.containedMode == CONTAINED_FRAME && v.checkerFrame) {
        report = static_cast<error_frame*>(v.checkerFrame);
    } else {
        note_child(e);
        push_child_frame(&child, e.frame);
        if (ckind == CK_WITH_COMPONENTS_FULL || ckind == CK_WITH_COMPONENTS_PARTIAL) {
            child.node.number = intptr_t(int32_t(v.violationNumber & 0xFFFFFFFF));
            child.mode = e.frame->mode & 1;
        } else if (ckind == 28) {
            child.node.number = 8;
            child.mode = FRAME_DURATION_NAMES;
        }
        work = &child;
    }
    uint8_t r;
    if (ckind == CK_WITH_COMPONENT) {
        r = element_constraint_check(e.table, e.type, index, value, work, report);
    } else if (ckind == 28) {
        // The duration's components go into a record of the structured type that the entry
        // names; that type's own constraint list holds the WITH COMPONENTS check.
        VyrDuration duration{};
        r = duration_components_check(e.type, value, work, &duration);
        uint32_t structure = uint32_t(e.table->constraint_table[index].value);
        if (r && structure < e.table->type_count) {
            const ct_type_entry* components = &e.table->type_table[structure];
            r = components_constraint_check(e.table, components, components->constraint_index, &duration, work,
                                            report);
        }
    } else {
        r = components_constraint_check(e.table, e.type, index, value, work, report);
    }
    return r;
}

// A user constraint function (kind 13).
uint8_t user_function(evaluation& e, uintptr_t function, const void* value) {
    VyrGlobal* world = e.frame->world;
    VyrValueLayerFields& v = world->values;
    v.violationRow = ROW_USER_FUNCTION;
    auto check = reinterpret_cast<user_constraint_fn>(function);
    if (!check)
        return 1;
    void* block = e.frame->block;
    int32_t rc = check(world, value, &block);
    v.violationNumber = rc;
    v.violationArgument = &v.violationNumber;
    return rc == 0 ? 1 : 0;
}

// Keeps the message that a single-value or SIZE check left only when its result counts in the
// current polarity; otherwise puts the pending one back.
void keep_or_drop(VyrValueLayerFields& v, uint8_t r, int32_t row, const void* argument) {
    if (r != v.constraintInverted) {
        v.violationRow = row;
        v.violationArgument = argument;
    }
}

// Appends a copy of the innermost frame to the saved frames that the message text shows.
void save_innermost(VyrGlobal* world) {
    error_context_node* innermost = world->contextChain;
    if (!innermost)
        return;
    auto* copy = static_cast<error_context_node*>(world_alloc(world, sizeof(error_context_node)));
    if (!copy)
        return;
    *copy = *innermost;
    copy->outer = nullptr;
    error_context_node** end = &world->savedContextChain;
    while (*end)
        end = &(*end)->outer;
    *end = copy;
}

} // namespace

int32_t constraint_check_kind(const control_table* table, const ct_type_entry* type, error_frame* frame,
                              uint8_t* switched, uint32_t start, int32_t mode) {
    if (!table || !table->constraint_table)
        return 0;
    VyrGlobal* world = frame->world;
    VyrValueLayerFields& v = world->values;
    const ct_constraint_entry* list = table->constraint_table;
    error_frame inner_child;
    evaluation e{table, type, frame, switched, mode, nullptr, false, &inner_child};
    uint8_t held_result_if_null = frame->result_if_null;

    // 1. Entries of bounds at the start are skipped; the relation pass starts at its entry.
    uint32_t i = start;
    while (list[i].link == LINK_BOUNDS)
        ++i;
    if (mode == CHECK_MODE_RELATION) {
        while (list[i].ckind != CK_COMPONENT_RELATION) {
            if (list[i].link == LINK_LAST)
                return 0;
            ++i;
        }
    }

    bool report = false;
    bool union_held = false;
    bool excluded_left = false;
    int32_t result = 0;
    uint8_t p = LINK_LAST;
    uint8_t previous_r = 1;
    for (;; ++i) {
        const ct_constraint_entry& entry = list[i];
        uint8_t c = entry.link;
        // a. Exclusions: a null value no longer counts as satisfying.
        if (c >= LINK_EXCEPT)
            frame->result_if_null = 0;
        if (c == LINK_ALL_EXCEPT)
            v.constraintInverted ^= 1;
        const void* value = frame_value(frame);
        // b. The entry's check.
        uint8_t r = 1;
        bool ends = false;
        bool combine = true;
        switch (entry.ckind) {
        case CK_NONE:
            combine = false;
            break;
        case CK_SINGLE_VALUE: {
            int32_t row = v.violationRow;
            const void* argument = v.violationArgument;
            v.violationArgument = nullptr;
            r = constraint_eval(table, type, i, value, frame);
            keep_or_drop(v, r, row, argument);
            break;
        }
        case CK_CONTAINED_SUBTYPE: r = included_type(e, uint32_t(entry.value)); break;
        case CK_VALUE_RANGE: case 29: case 30: case 31:
            r = value_range_check(table, type, i, value, frame);
            break;
        case CK_ALPHABET_ROW: r = alphabet_check(table, type, int32_t(i), value, frame, 0); break;
        case CK_ALPHABET_WIDE_ROW: r = alphabet_check(table, type, int32_t(i), value, frame, 1); break;
        case CK_ALPHABET_RANGES: r = packed_alphabet_check(table, type, i, value, frame); break;
        case CK_PATTERN: r = pattern_check(table, type, i, value, frame); break;
        case CK_SIZE: {
            int32_t row = v.violationRow;
            const void* argument = v.violationArgument;
            r = size_entry(e, i, value);
            keep_or_drop(v, r, row, argument);
            break;
        }
        case CK_WITH_COMPONENT: case CK_WITH_COMPONENTS_FULL: case CK_WITH_COMPONENTS_PARTIAL: case 28:
            r = inner_check(e, i, entry.ckind, value);
            break;
        case CK_NESTED_SET: {
            int32_t held_type = v.containedType;
            uint8_t held_mode = v.containedMode;
            r = nested_list(e, uint32_t(entry.value));
            v.containedType = held_type;
            v.containedMode = held_mode;
            break;
        }
        case CK_CONSTRAINED_BY: r = user_function(e, entry.value, value); break;
        case CK_TABLE: r = table_constraint_check(table, type, i, value, frame); break;
        case CK_TYPE: r = open_type_type_check(table, type, i, value, frame); break;
        case CK_COMPONENT_RELATION:
            if (!world->relationFrames) {
                // No relation frame is open: the entry takes the previous result.
                r = previous_r;
            } else if (mode == CHECK_MODE_RELATION) {
                r = relation_constraint_check(table, type, frame, i);
            } else {
                // Checked when the enclosing value is complete; no later entry of this pass.
                relation_defer_check(table, type, i, value, frame);
                ends = true;
            }
            break;
        case CK_EXTENSIBLE: r = root_and_extension(e, entry.value, &ends); break;
        case CK_PROPERTY_SETTINGS: r = time_settings_check(table, type, i, value, frame); break;
        case 27: r = recurrence_digits_check(table, type, i, value, frame); break;
        default: ends = true; break;
        }
        if (ends)
            break;
        if (combine) {
            previous_r = r;
            if (r == 0) {
                // c. The entry failed.
                if (c == LINK_LAST && (p == LINK_LAST || p == LINK_AND))
                    report = true;
                else if (c == LINK_LAST && p == LINK_OR)
                    report = report || !union_held;
                else if (c == LINK_LAST && (p == LINK_EXCEPT || p == LINK_ALL_EXCEPT))
                    report = report || (excluded_left && !union_held);
                else if (c == LINK_AND)
                    report = report || p <= LINK_OR;
                else if (c >= LINK_OR)
                    report = report || p == LINK_AND;
                if (p == LINK_EXCEPT || p == LINK_ALL_EXCEPT) {
                    if (excluded_left)
                        excluded_left = false;
                    else
                        union_held = true;
                }
                if (c >= LINK_EXCEPT)
                    excluded_left = true;
            } else {
                // d. The entry held.
                if ((p == LINK_EXCEPT || p == LINK_ALL_EXCEPT) && !union_held)
                    report = true;
                if (c == LINK_OR) {
                    if (excluded_left)
                        excluded_left = false;
                    else
                        union_held = true;
                }
                if (p == LINK_AND && excluded_left)
                    report = true;
            }
            // e. The polarity for the next entry.
            if (c == LINK_EXCEPT)
                v.constraintInverted ^= 1;
            else if (c != LINK_OR)
                v.constraintInverted = 0;
            // f. The report.
            if (report) {
                if (v.constraintQuiet) {
                    result = 1;
                    break;
                }
                check_raise_pending(world);
            }
        }
        // g. The end of the list.
        if (c == LINK_LAST)
            break;
        p = c;
    }

    // 3. Saved frames of a quiet violation, the innermost frame and the null-value answer.
    if (e.children) {
        bool collect = (v.checkerOptions & CHECK_COLLECT) != 0;
        if (result && !(v.checkerOptions & CHECK_TYPE_INDEX) && !(world->operation == OP_CHECK && !collect))
            save_innermost(world);
        world->contextChain = e.innermost;
    }
    // (nothing to release without saved frames)
    if (world->savedContextChain && (result == 0 || !v.constraintQuiet))
        release_saved_context_chain(world);
    frame->result_if_null = held_result_if_null;
    return result;
}

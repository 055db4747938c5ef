// Inner-type constraints of the constraint checker: WITH COMPONENT applies a nested constraint
// list to every element of a SET OF or SEQUENCE OF, WITH COMPONENTS constrains the presence and
// the values of the components of a SET, SEQUENCE or CHOICE (full or partial specification).
// Both run over two frames: the work frame, which holds the part being checked, and the
// reporting frame, which names the component or element number of that part.
#include "runtime/constraints/constraint_checker.h"
#include "runtime/values/value_representation.h"

namespace {

// Rows of the messages left here.
enum : int32_t { ROW_ABSENCE = 30, ROW_PRESENCE = 31 };

// Presence bytes of component entries.
enum : uint8_t { PRESENCE_NONE = 0, PRESENCE_ABSENT = 1, PRESENCE_PRESENT = 2, PRESENCE_OPTIONAL = 3 };
// Flag bits of component entries.
enum : uint8_t { ENTRY_LAST = 0x1, ENTRY_HAS_VALUE = 0x2 };

// The fixed component names that a DURATION value shows (its parsed form is checked as if it
// were a structure with these components).
const char* const duration_names[] = {"number-of-digits", "fractional-value", "years", "months", "weeks",
                                      "days", "hours", "minutes", "seconds", "fractional-part"};
constexpr uint32_t duration_name_count = sizeof duration_names / sizeof duration_names[0];

// Restores what a check changes in the work frame and in the world, also when a nested
// evaluation throws: the frame's place and mode bits and the world's quiet flag.
struct work_guard {
    error_frame* frame;
    unsigned char* block;
    void* handle;
    uintptr_t offset;
    uintptr_t block_size;
    uint8_t mode;
    uint8_t quiet;
    explicit work_guard(error_frame* f)
        : frame(f), block(f->block), handle(f->handle), offset(f->offset), block_size(f->block_size),
          mode(f->mode), quiet(f->world->values.constraintQuiet) {}
    ~work_guard() {
        frame->block = block;
        frame->handle = handle;
        frame->offset = offset;
        frame->block_size = block_size;
        frame->mode = uint8_t(mode | FRAME_COMPONENTS_CHECK);
        frame->world->values.constraintQuiet = quiet;
    }
};

// Evaluates the list at `start` quietly for the part at `slot` of type `type`, with the part
// as the work frame's block at offset 0. 1 when the list holds.
uint8_t evaluate_part(const control_table* table, const ct_type_entry* type, uint32_t start, unsigned char* slot,
                      uint32_t size, error_frame* work) {
    VyrValueLayerFields& v = work->world->values;
    work->block = slot;
    work->handle = slot;
    work->offset = 0;
    work->block_size = size;
    uint8_t quiet = v.constraintQuiet;
    v.constraintQuiet = 1;
    int32_t rc;
    try {
        rc = constraint_check_kind(table, type, work, nullptr, start, CHECK_MODE_NESTED);
    } catch (...) {
        v.constraintQuiet = quiet;
        throw;
    }
    v.constraintQuiet = quiet;
    return rc == 0 ? 1 : 0;
}

// The type entry at `index`, or null outside the type table.
const ct_type_entry* type_at(const control_table* table, uint32_t index) {
    return index < table->type_count ? &table->type_table[index] : nullptr;
}

// The name a component shows: the fixed DURATION names while the work frame's mode bits ask
// for them, otherwise its name from the name table (or none).
const char* component_name(const control_table* table, const ct_type_entry* type, uint32_t field,
                           const error_frame* work) {
    if (work->mode & FRAME_DURATION_NAMES) {
        uint32_t n = uint32_t(work->mode & 2) + (field - type->first_index);
        return field >= type->first_index && n < duration_name_count ? duration_names[n] : nullptr;
    }
    return check_field_name(table, &table->field_table[field]);
}

// Names component `field` in the reporting frame (name and number) and its type in the work
// frame.
void name_component(const control_table* table, const ct_type_entry* type, uint32_t field, error_frame* work,
                    error_frame* report) {
    report->node.name = component_name(table, type, field, work);
    report->node.number = intptr_t(component_number(type, table->field_table, field));
    const ct_type_entry* part = type_at(table, table->field_table[field].type_index);
    if (part)
        check_name_type(&work->node, part);
    else
        work->node.typeName = nullptr;
}

// True when component `field` of the SET or SEQUENCE record `form` is present.
bool component_present(const control_table* table, const ct_type_entry* type, const unsigned char* form,
                       uint32_t field) {
    component_presence p = structure_component_presence(table, type, form, field - type->first_index);
    return p == component_presence::present || p == component_presence::unless_unset;
}

// Leaves `row` (no argument) as the pending message and answers "not satisfied".
uint8_t violated(error_frame* work, int32_t row) {
    work->world->values.violationRow = row;
    work->world->values.violationArgument = nullptr;
    return 0;
}

// One WITH COMPONENTS check in progress.
struct components_walk {
    const control_table* table;
    const ct_type_entry* type;
    unsigned char* form;
    error_frame* work;
    error_frame* report;
    bool choice;
    int64_t chosen;         // field index of the chosen alternative, -1 when none
};

// Applies the entry's value constraint (when it has one) to component `field`. 1 when it holds.
uint8_t apply_value(components_walk& w, const ct_component_constraint& entry) {
    if (!(entry.value_mode & ENTRY_HAS_VALUE))
        return 1;
    const ct_field_entry& field = w.table->field_table[entry.field_index];
    const ct_type_entry* part = type_at(w.table, field.type_index);
    if (!part)
        return 1;
    uint32_t size = (part->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : part->c_size;
    return evaluate_part(w.table, part, entry.value_run, w.form + field.offset, size, w.work);
}

// Applies one entry to its component. 1 when it holds; `ends` is set when the walk ends here
// (a CHOICE's entry for the chosen alternative).
uint8_t apply_entry(components_walk& w, const ct_component_constraint& entry, bool* ends) {
    if (w.choice) {
        if (int64_t(entry.field_index) != w.chosen)
            return 1;
        *ends = true;
        if (entry.presence == PRESENCE_ABSENT)
            return violated(w.work, ROW_ABSENCE);
        return apply_value(w, entry);
    }
    if (entry.presence == PRESENCE_NONE)
        return apply_value(w, entry);
    bool present = component_present(w.table, w.type, w.form, entry.field_index);
    if (!present)
        return entry.presence == PRESENCE_PRESENT ? violated(w.work, ROW_PRESENCE) : 1;
    if (entry.presence == PRESENCE_ABSENT)
        return violated(w.work, ROW_ABSENCE);
    return apply_value(w, entry);
}

// True when field `field`, which a full specification does not mention, is present (for a
// CHOICE: chosen). Leaves row 30 when it is.
bool unmentioned_present(components_walk& w, uint32_t field) {
    bool present = w.choice ? int64_t(field) == w.chosen : component_present(w.table, w.type, w.form, field);
    if (present)
        violated(w.work, ROW_ABSENCE);
    return present;
}

// The CHOICE rule of a PRESENT entry: `found` is set when an entry has presence PRESENT; the
// result is 1 when the chosen alternative is that entry's component.
uint8_t choice_present_entry(components_walk& w, const ct_component_constraint* entries, uint32_t available,
                             bool* found) {
    for (uint32_t k = 0; k < available; ++k) {
        if (entries[k].presence == PRESENCE_PRESENT) {
            *found = true;
            if (int64_t(entries[k].field_index) == w.chosen)
                return 1;
            int64_t selector = choice_selector(w.type, w.form);
            if (w.chosen >= 0) {
                name_component(w.table, w.type, uint32_t(w.chosen), w.work, w.report);
            } else {
                w.report->node.name = nullptr;
                w.work->node.typeName = nullptr;
            }
            w.report->node.number = intptr_t(selector);
            return violated(w.work, ROW_ABSENCE);
        }
        if (entries[k].value_mode & ENTRY_LAST)
            break;
    }
    return 1;
}

} // namespace

uint32_t component_number(const ct_type_entry* type, const ct_field_entry* fields, uint32_t field) {
    if (field >= type->first_index && field - type->first_index < type->count)
        return field - type->first_index + 1;
    const ct_field_entry& wanted = fields[field];
    bool named = (wanted.field_flags & FF_NAME_FIRST) != 0;
    for (uint32_t k = 0; k < type->count; ++k) {
        const ct_field_entry& candidate = fields[type->first_index + k];
        if (named && (candidate.field_flags & FF_NAME_FIRST) && candidate.aux_index == wanted.aux_index)
            return k + 1;
    }
    return type->count;
}

uint8_t element_constraint_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                                 const void* value, error_frame* work, error_frame* report) {
    const unsigned char* form = value ? value_form(type, value) : nullptr;
    if (!form)
        return check_null_value(work);
    const ct_type_entry* element_type = type_at(table, type->first_index);
    if (!element_type)
        return 1;
    work_guard guard(work);
    work->mode |= FRAME_COMPONENTS_CHECK;
    work->offset = 0;
    check_name_type(&work->node, element_type);
    uint32_t start = uint32_t(table->constraint_table[index].value);
    uint32_t size = (element_type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : element_type->c_size;
    uint32_t spacing = type->count;

    switch (list_form_of(type->kind)) {
    case list_form::inline_array:
    case list_form::pointer_array: {
        uint64_t count = get_uint_sized(form, type->aux_word);
        const unsigned char* elements = form + type->optional_count;
        if (list_form_of(type->kind) == list_form::pointer_array) {
            elements = static_cast<const unsigned char*>(load_pointer(elements));
            if (!elements)
                return count == 0 ? 1 : check_null_value(work);
        } else {
            // An inline array never holds more elements than its room: a larger count is not
            // followed past the value's storage.
            uint64_t room = spacing && type->c_size > type->optional_count
                                ? (type->c_size - type->optional_count) / spacing
                                : 0;
            if (count > room)
                count = room;
        }
        for (uint64_t n = 1; n <= count; ++n) {
            report->node.number = intptr_t(n);
            unsigned char* element = const_cast<unsigned char*>(elements + (n - 1) * spacing);
            if (!evaluate_part(table, element_type, start, element, size, work))
                return 0;
        }
        return 1;
    }
    case list_form::linked:
    case list_form::doubly_linked:
    case list_form::linked_with_header: {
        intptr_t n = 0;
        for (void* node = list_first_node(type, form); node; node = list_node_next(node)) {
            report->node.number = ++n;
            unsigned char* element = static_cast<unsigned char*>(node) + type->optional_count;
            if (!evaluate_part(table, element_type, start, element, size, work))
                return 0;
        }
        return 1;
    }
    case list_form::none: break;
    }
    return 1;
}

uint8_t components_constraint_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                                    const void* value, error_frame* work, error_frame* report) {
    const unsigned char* form = value ? value_form(type, value) : nullptr;
    if (!form)
        return check_null_value(work);
    work_guard guard(work);
    work->mode |= FRAME_COMPONENTS_CHECK;
    const ct_constraint_entry& constraint = table->constraint_table[index];
    const ct_component_constraint* entries = table->component_constraint_table;
    if (!entries || type->count == 0)
        return 1;
    entries += constraint.value;
    bool full = constraint.ckind == CK_WITH_COMPONENTS_FULL;

    components_walk w{table, type, const_cast<unsigned char*>(form), work, report, type->kind == K_CHOICE, -1};
    if (w.choice) {
        int64_t selector = choice_selector(type, form);
        if (selector >= 1 && selector <= int64_t(type->count))
            w.chosen = int64_t(type->first_index) + selector - 1;
    }

    // The entries run until the one flagged last; they are counted first.
    uint32_t available = 0;
    while (!(entries[available].value_mode & ENTRY_LAST))
        ++available;
    ++available;

    // A CHOICE with a PRESENT entry: that alternative must be the chosen one.
    if (w.choice) {
        bool found = false;
        uint8_t r = choice_present_entry(w, entries, available, &found);
        if (found)
            return r;
    }

    // The fields and the entries side by side.
    uint32_t end = uint32_t(type->first_index) + type->count;
    uint32_t i = type->first_index;
    uint32_t k = 0;
    uint8_t result = 1;
    uint8_t last_presence = PRESENCE_NONE;
    while (k < available) {
        const ct_component_constraint& entry = entries[k];
        uint32_t f = entry.field_index;
        name_component(table, type, f, work, report);
        if (full && i < end && f != i &&
            (w.choice || (table->field_table[i].field_flags & FF_OPTIONAL))) {
            name_component(table, type, i, work, report);
            if (unmentioned_present(w, i)) {
                result = 0;
                break;
            }
            ++i;
            continue;
        }
        bool ends = false;
        result = apply_entry(w, entry, &ends);
        last_presence = entry.presence;
        if (f >= i)
            i = f + 1;
        ++k;
        if (!result || ends)
            break;
    }

    // A full specification: the fields after the last one mentioned must be absent.
    if (full && result && i < end && last_presence != PRESENCE_NONE) {
        if (w.choice) {
            if (w.chosen >= int64_t(i)) {
                name_component(table, type, uint32_t(w.chosen), work, report);
                result = violated(work, ROW_ABSENCE);
            }
        } else {
            for (; i < end; ++i) {
                // Mandatory components are always there; only the OPTIONAL ones can be absent.
                if (!(table->field_table[i].field_flags & FF_OPTIONAL))
                    continue;
                name_component(table, type, i, work, report);
                if (unmentioned_present(w, i)) {
                    result = 0;
                    break;
                }
            }
        }
    }
    return result;
}

// The constraint checker's entry and its walk over a value: which types are looked at, how
// components, alternatives and list elements are reached (through the memory manager's access
// operations), the checks that apply to every value of a type (built-in alphabets, ENUMERATED
// membership, OBJECT IDENTIFIER contents, the decoded value inside an open type), the error
// frames that place a violation in the value, and the messages the walk raises itself.
#include <algorithm>
#include <cstring>

#include "runtime/constraints/builtin_alphabets.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/oid_iri.h"
#include "runtime/core/table_access.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/value_services.h"
#include "runtime/values/value_representation.h"

namespace {

// Rows of the messages the walk raises.
enum : int32_t {
    ROW_BAD_CHARACTER = 29,
    ROW_ENUMERATED = 36,
    ROW_NO_PDU = 43,
    ROW_BAD_OID = 70,
    ROW_NULL_POINTER = 71,
    ROW_OID_TOO_LONG = 79,
    ROW_RANGE_SIGNED = 22,
    ROW_RANGE_UNSIGNED = 23,
};

// Codes the walk reports for the value itself.
enum : int32_t { CODE_BAD_OID = 5, CODE_NULL = 11, CODE_TOO_LONG = 16 };

// The universal tags of the strings whose built-in alphabet is checked.
bool has_builtin_alphabet(uint32_t tag) { return tag == 18 || tag == 19 || tag == 22 || tag == 26; }

// How the walk reaches the parts of a value of a kind.
enum class category { simple, structure, contents, choice, array, linked };

category category_of(uint32_t kind) {
    switch (kind) {
    case K_SET: case K_SEQUENCE: return category::structure;
    case K_CONTENTS_CONSTRAINED: return category::contents;
    case K_CHOICE: return category::choice;
    case K_SET_OF_INLINE: case K_SET_OF_POINTER: case K_SEQUENCE_OF_INLINE: case K_SEQUENCE_OF_POINTER:
        return category::array;
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return category::linked;
    default: return category::simple;
    }
}

} // namespace

void check_name_type(error_context_node* node, const ct_type_entry* type) {
    const char* name = type->name;
    if ((type->type_flags & TF_ANONYMOUS) || !name) {
        set_kind_name_later(node, type);
        return;
    }
    // A name that begins with a character of its own has no prefix to skip.
    auto first = static_cast<unsigned char>(name[0]);
    node->typeName = first >= 32 && first < 0x80 ? name : name_prefix_skip(name);
}

// The name of a component from the name table, or null.
const char* check_field_name(const control_table* table, const ct_field_entry* field) {
    if (!(field->field_flags & FF_NAME_FIRST) || !table->aux_table)
        return nullptr;
    return reinterpret_cast<const char*>(table->aux_table[field->aux_index]);
}

namespace {

// Whether `n` lies within the one size or the range of sizes that the record's SIZE fact holds
// (checkSize, checkSizeRange).
inline bool size_in_fact(const type_facts& fact, uint64_t n) {
    uint64_t lower = get_uint_sized(fact.checkSize, SIZE_BOUND_WIDTH);
    uint64_t upper = fact.checkSizeRange ? get_uint_sized(fact.checkSize + SIZE_BOUND_WIDTH, SIZE_BOUND_WIDTH) : lower;
    return n >= lower && n <= upper;
}

// The form of the value in `slot` (null: none) as value_form finds it, read in place: the
// pointed block of a type held through a pointer, else the slot itself.
[[gnu::always_inline]] inline const unsigned char* form_in(const ct_type_entry* type, const unsigned char* slot) {
    if (!slot)
        return nullptr;
    return (type->type_flags & TF_POINTER) ? static_cast<const unsigned char*>(load_pointer(slot)) : slot;
}

// The type entry at `index`, or null when the index lies outside the type table.
const ct_type_entry* type_at(const control_table* table, uint32_t index) {
    return index < table->type_count ? &table->type_table[index] : nullptr;
}

// The type entry of PDU `pdu` through the PDU table (or directly when PDU numbers are type
// indexes); null when there is none.
const ct_type_entry* pdu_type(const VyrGlobal* world, const control_table* table, int64_t pdu) {
    if (pdu < 1)
        return nullptr;
    if (world->values.checkerOptions & CHECK_PDU_IS_TYPE_INDEX)
        return pdu < table->type_count ? &table->type_table[pdu] : nullptr;
    if (pdu > table->pdu_count || !table->pdu_table || table->pdu_table[pdu - 1] == CT_NO_TYPE)
        return nullptr;
    return type_at(table, table->pdu_table[pdu - 1]);
}

// Switches the frame's access to the block `pointer` of `size` bytes (null: no block).
void switch_frame_to(error_frame* frame, void* pointer, uint32_t size) {
    VyrGlobal* world = frame->world;
    unsigned char* address = nullptr;
    if (pointer)
        address = static_cast<unsigned char*>(
            world->memoryManager->mm_map_address(world, reinterpret_cast<uintptr_t>(frame->handle), pointer, size));
    frame->block = address;
    frame->handle = pointer;
    frame->offset = 0;
    frame->block_size = size;
}

// Copies world, block, handle, offset and size of `from` into `to`.
void copy_place(error_frame* to, const error_frame* from) {
    to->world = from->world;
    to->block = from->block;
    to->handle = from->handle;
    to->offset = from->offset;
    to->block_size = from->block_size;
}

// Keeps `containedType` and `containedMode` for the duration of one component or element.
struct contained_scope {
    VyrValueLayerFields& v;
    int32_t type;
    uint8_t mode;
    contained_scope(VyrGlobal* world, int32_t index, uint8_t new_mode)
        : v(world->values), type(world->values.containedType), mode(world->values.containedMode) {
        v.containedType = index;
        v.containedMode = new_mode;
    }
    ~contained_scope() {
        v.containedType = type;
        v.containedMode = mode;
    }
};

// What the walk does with a component, alternative or element of a type: a fact worked out
// once per type into the world's record (`type_facts::checkAction`).
enum : uint8_t {
    ACTION_WALK = 0,                // the full walk of the value
    ACTION_NONE = 1,                // the walk finds nothing and leaves nothing behind, whatever the value
    ACTION_NONE_UNLESS_STRICT = 2,  // the same while STRICT_CONSTRAINT_CHECKING is off
    ACTION_RANGE = 3,               // a native INTEGER with a single range (`checkData`), tested in place
    ACTION_PENDING = 4,             // being worked out: a type met again inside itself is walked
    ACTION_ENUMERATED = 5,          // an ENUMERATED held in place (words at `checkData`), tested in place
    ACTION_PLAIN = 6,               // a SET, SEQUENCE or CHOICE held in place without constraints or
                                    // relation flags of its own: walked in a frame that names it alone
    ACTION_SIZE = 7,                // a BIT, OCTET, BMP or UniversalString whose list is one SIZE range:
                                    // the size tested in place
    ACTION_LIST = 8,                // a SET OF or SEQUENCE OF held in place without constraints or
                                    // relation flags: its elements walked in its frame
};

// `type_facts::checkForm` values: how the frame-free walk reads a value it tests in place (an
// INTEGER of one range, an ENUMERATED): as its width says, or as an integer of exactly 1, 2, 4
// or 8 octets, unsigned or signed. For a CHOICE walked without frames: whether every selector
// inside its bounds names an alternative that is not removed and whose type is the table's,
// and whether the selector is the 2-octet integer of the commonest layout.
enum : uint8_t {
    FORM_SIZED = 0,
    FORM_U8 = 1, FORM_U16 = 2, FORM_U32 = 3, FORM_U64 = 4,
    FORM_S8 = 5, FORM_S16 = 6, FORM_S32 = 7, FORM_S64 = 8,
    FORM_EVERY_ALTERNATIVE = 9, FORM_EVERY_ALTERNATIVE_S16 = 10,
};

// The form of a value of `width` octets, signed or not.
uint8_t leaf_form(uint32_t width, bool is_signed) {
    uint8_t form;
    switch (width) {
    case 1: form = FORM_U8; break;
    case 2: form = FORM_U16; break;
    case 4: form = FORM_U32; break;
    case 8: form = FORM_U64; break;
    default: return FORM_SIZED;
    }
    return is_signed ? uint8_t(form + (FORM_S8 - FORM_U8)) : form;
}

// How deep the working out of an action follows components held in place; a type deeper down
// is walked.
constexpr int ACTION_DEPTH = 24;

// The fact records of the types of `table` when they are the world's, else null.
inline type_facts* walk_facts(VyrGlobal* world, const control_table* table) {
    VyrInnerGlobal* inner = world->inner;
    return inner && world->controlTable == table ? inner->typeFacts : nullptr;
}

uint8_t work_out_action(const control_table* table, type_facts* facts, uint32_t index, int depth);

// The action of type index `index` (below the table's type count), worked out on first use.
inline uint8_t type_action(const control_table* table, type_facts* facts, uint32_t index) {
    const type_facts& f = facts[index];
    if (f.known & TYF_CHECK_ACTION)
        return f.checkAction;
    return work_out_action(table, facts, index, 0);
}

[[gnu::always_inline]] inline bool integer_inside_bounds(const ct_type_entry* type, error_frame* given,
                                                         const unsigned char* bounds);
[[gnu::always_inline]] inline bool enumerator_in_place(const ct_type_entry* type, error_frame* given,
                                                       const ct_aux_word* words);
void walk_plain(const control_table* table, uint32_t type_index, error_frame* given, type_facts* facts);
void walk_list(const control_table* table, const ct_type_entry* type, error_frame* given);
[[gnu::always_inline]] inline bool size_inside_fact(const ct_type_entry* type, error_frame* frame,
                                                    const type_facts& fact);
[[gnu::always_inline]] inline bool value_done_without_frame(const control_table* table,
                                                           const ct_type_entry* type, error_frame* given,
                                                           bool includes, const ct_type_entry** checked,
                                                           void** deferred);
int32_t check_in_own_frame(const control_table* table, const ct_type_entry* checked, error_frame* given,
                           void* deferred);

// Walks one component, alternative or element of type index `type_index` lying at `offset`
// bytes further in the frame's block. A value that needs no frame of its own is done here,
// inside the loop of its parent, without a call or a contained-type scope.
[[gnu::always_inline]] inline int32_t walk_part(const control_table* table, uint32_t type_index,
                                                error_frame* frame, uintptr_t offset, int32_t contained,
                                                uint8_t mode) {
    const ct_type_entry* type = type_at(table, type_index);
    if (!type)
        return 0;
    frame->offset += offset;
    const ct_type_entry* checked;
    void* deferred;
    int32_t rc = 0;
    if (!value_done_without_frame(table, type, frame, false, &checked, &deferred)) {
        contained_scope scope(frame->world, contained, mode);
        rc = check_in_own_frame(table, checked, frame, deferred);
    }
    frame->offset -= offset;
    return rc;
}

// Walks the part of type index `type_index` (below the table's type count) at `offset` bytes
// further in the frame's block (not null), whose action is `action` (ACTION_RANGE or above),
// without the steps of the full walk that it has nothing for: an INTEGER inside its range or an
// ENUMERATED at its own place passes in place, leaving what the full walk leaves; a plain
// structure is walked in a frame of its own. `facts` are the world's records. False when the
// value must take the full walk (walk_part), which reports what it finds.
[[gnu::always_inline]] inline bool walk_in_place(const control_table* table, type_facts* facts, uint32_t type_index,
                                                 error_frame* frame, uintptr_t offset, int32_t contained, uint8_t mode,
                                                 uint8_t action) {
    const ct_type_entry* type = &table->type_table[type_index];
    frame->offset += offset;
    bool done;
    if (action == ACTION_PLAIN) {
        contained_scope scope(frame->world, contained, mode);
        walk_plain(table, type_index, frame, facts);
        done = true;
    } else if (action == ACTION_LIST) {
        contained_scope scope(frame->world, contained, mode);
        walk_list(table, type, frame);
        done = true;
    } else if (action == ACTION_RANGE) {
        done = integer_inside_bounds(type, frame, static_cast<const unsigned char*>(facts[type_index].checkData));
    } else if (action == ACTION_ENUMERATED) {
        done = enumerator_in_place(type, frame, static_cast<const ct_aux_word*>(facts[type_index].checkData));
    } else {
        // What the full walk of a simple value does before its list: quiet mode off.
        frame->world->values.constraintQuiet = 0;
        done = action == ACTION_SIZE && size_inside_fact(type, frame, facts[type_index]);
    }
    frame->offset -= offset;
    return done;
}

// Walks component `i` of the SET or SEQUENCE at the frame's value, which the walk does `action`
// with (ACTION_WALK: the full walk).
[[gnu::always_inline]] inline void walk_component(const control_table* table, const ct_type_entry* type,
                                                  error_frame* frame, uint32_t i, uint8_t action) {
    uint32_t index = uint32_t(type->first_index) + i;
    const ct_field_entry* field = &table->field_table[index];
    if (action == ACTION_NONE_UNLESS_STRICT) {
        if (!check_strict(frame->world))
            return;
        action = ACTION_WALK;
    }
    // A value tested in place is named only when the full walk must report it.
    bool in_place = action == ACTION_RANGE || action == ACTION_ENUMERATED || action == ACTION_SIZE;
    if (!in_place) {
        frame->node.number = intptr_t(i) + 1;
        frame->node.name = check_field_name(table, field);
    }
    // A mandatory component of a value that is there is present, an optional one with a
    // presence bit is as its bit says; the rest is asked.
    unsigned char* record = frame_value(frame);
    component_presence presence;
    if (!record || field_is_removed(field->field_flags))
        presence = structure_component_presence(table, type, record, i);
    else if (!field_presence_varies(field->field_flags))
        presence = component_presence::present;
    else if (field->presence_bit != -1)
        // The mask read as presence_bit_is_set reads it: a bit beyond the mask's width
        // (any bit of a type without a mask) is clear.
        presence = uint32_t(field->presence_bit) < 8 * type->aux_word &&
                           test_bit_sized(record, uint32_t(field->presence_bit), type->aux_word)
                       ? component_presence::present
                       : component_presence::absent;
    else
        presence = structure_component_presence(table, type, record, i);
    if (presence == component_presence::removed)
        return;
    if (field->field_flags & FF_RELATION_KEY)
        relation_record_component(frame->world, table, index, frame_value(frame) + field->offset,
                                  presence != component_presence::absent);
    if (field_presence_varies(field->field_flags) && presence == component_presence::absent)
        return;
    if (action >= ACTION_RANGE && record) {
        if (walk_in_place(table, frame->world->inner->typeFacts, field->type_index, frame, field->offset,
                          int32_t(index), CONTAINED_FIELD, action))
            return;
        frame->node.number = intptr_t(i) + 1;
        frame->node.name = check_field_name(table, field);
    } else if (in_place) {
        frame->node.number = intptr_t(i) + 1;
        frame->node.name = check_field_name(table, field);
    }
    walk_part(table, field->type_index, frame, field->offset, int32_t(index), CONTAINED_FIELD);
}

// How a step reads its component's presence.
enum : uint8_t {
    STEP_PRESENT = 0,               // a mandatory component: present in every value
    STEP_BIT = 1,                   // an optional component with a bit inside the owner's mask, in one
                                    // of its first 256 octets
    STEP_ABSENT = 2,                // an optional component whose bit lies beyond the mask: absent
    STEP_AS_FIELD = 3,              // a relation key or any other component: walk_component reads it
};

// The octet of a record that holds bit `bit` (below 8 * `width`) of its presence mask of `width`
// octets, as test_bit_sized reads the mask: a 1-, 2- or 4-octet integer in the machine's order
// (bit 0 its most significant), else an octet array.
uint32_t mask_octet(uint32_t bit, uint32_t width) {
    if (width != 1 && width != 2 && width != 4)
        return bit / 8;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return bit / 8;
#else
    return width - 1 - bit / 8;
#endif
}

// Bit `bit` of a presence mask as test_bit_sized reads it, from the octet mask_octet gives: in
// every form the bit is 0x80 >> (bit % 8) of its octet (the step's presenceMask).
[[gnu::always_inline]] inline bool step_bit_set(const unsigned char* record, const check_step& step) {
    return (record[step.presenceOctet] & step.presenceMask) != 0;
}

// The steps of SET or SEQUENCE `type` into its record `own`: every component whose action is
// not ACTION_NONE, with that action, and every relation key (walked in full).
void make_plan(const control_table* table, type_facts* facts, const ct_type_entry* type, type_facts& own) {
    uint32_t steps = 0;
    for (uint32_t i = 0; i < type->count; ++i) {
        const ct_field_entry* field = &table->field_table[uint32_t(type->first_index) + i];
        uint16_t flags = field->field_flags;
        uint8_t action = ACTION_WALK;
        if (!(flags & FF_RELATION_KEY))
            action = field->type_index < table->type_count ? type_action(table, facts, field->type_index)
                                                            : uint8_t(ACTION_NONE);
        if (action == ACTION_NONE)
            continue;
        uint8_t presence = STEP_AS_FIELD;
        uint32_t octet = 0;
        if (!(flags & FF_RELATION_KEY) && !field_is_removed(flags)) {
            if (!field_presence_varies(flags)) {
                presence = STEP_PRESENT;
            } else if (field->presence_bit != -1) {
                auto bit = uint32_t(field->presence_bit);
                if (bit >= 8 * uint32_t(type->aux_word)) {
                    presence = STEP_ABSENT;
                } else {
                    // A bit further in than an octet index holds is read as walk_component reads it.
                    octet = mask_octet(bit, type->aux_word);
                    if (octet <= UINT8_MAX)
                        presence = STEP_BIT;
                    else
                        octet = 0;
                }
            }
        }
        auto mask = presence == STEP_BIT ? uint8_t(0x80u >> (uint32_t(field->presence_bit) & 7)) : uint8_t(0);
        own.checkPlan[steps++] = check_step{i, uint32_t(type->first_index) + i,
                                            field->offset, field->type_index, mask, 0, action, presence, 0,
                                            uint8_t(octet)};
    }
    own.checkSteps = steps;
    own.known |= TYF_CHECK_PLAN;
}

// Walks the component of `step` of the SET or SEQUENCE at the frame's value as walk_component
// walks it, from the step's copies of the field's words; `facts` are the world's records.
[[gnu::always_inline]] inline void walk_step(const control_table* table, type_facts* facts, const ct_type_entry* type,
                                             error_frame* frame, const check_step& step) {
    unsigned char* record = frame_value(frame);
    if (step.presence == STEP_AS_FIELD || !record) {
        walk_component(table, type, frame, step.position, step.action);
        return;
    }
    uint8_t action = step.action;
    if (action == ACTION_NONE_UNLESS_STRICT) {
        if (!check_strict(frame->world))
            return;
        action = ACTION_WALK;
    }
    if (step.presence == STEP_ABSENT ||
        (step.presence == STEP_BIT && !step_bit_set(record, step)))
        return;
    int32_t index = int32_t(step.field);
    bool in_place = action == ACTION_RANGE || action == ACTION_ENUMERATED || action == ACTION_SIZE;
    if (in_place && walk_in_place(table, facts, step.typeIndex, frame, step.offset, index, CONTAINED_FIELD, action))
        return;
    frame->node.number = intptr_t(step.position) + 1;
    frame->node.name = check_field_name(table, &table->field_table[step.field]);
    if (action == ACTION_PLAIN || action == ACTION_LIST)
        walk_in_place(table, facts, step.typeIndex, frame, step.offset, index, CONTAINED_FIELD, action);
    else
        walk_part(table, step.typeIndex, frame, step.offset, index, CONTAINED_FIELD);
}

// The record of SET or SEQUENCE `type` with its steps made, when the world's fact records are
// at hand for `table` and hold room for them; else null.
type_facts* structure_plan(VyrGlobal* world, const control_table* table, const ct_type_entry* type) {
    type_facts* facts = walk_facts(world, table);
    if (!facts)
        return nullptr;
    uintptr_t offset = reinterpret_cast<uintptr_t>(type) - reinterpret_cast<uintptr_t>(table->type_table);
    if (offset >= uintptr_t(table->type_count) * sizeof(ct_type_entry))
        return nullptr;
    type_facts& own = facts[offset / sizeof(ct_type_entry)];
    if (!own.checkPlan)
        return nullptr;
    if (!(own.known & TYF_CHECK_PLAN))
        make_plan(table, facts, type, own);
    return &own;
}

// The components of the SET or SEQUENCE at the frame's value (the frame innermost, its block not
// null) that the steps of its record `plan` list (`facts` the world's records): the others'
// walk finds nothing and leaves nothing behind.
[[gnu::always_inline]] inline void walk_steps(const control_table* table, type_facts* facts, const ct_type_entry* type,
                                              error_frame* frame, const type_facts& plan) {
    const check_step* end = plan.checkPlan + plan.checkSteps;
    for (const check_step* step = plan.checkPlan; step != end; ++step)
        walk_step(table, facts, type, frame, *step);
}

// The components of a SET or SEQUENCE at the frame's value. With the type's steps at hand (and
// the frame innermost, as the walk of a component leaves it) only the components that the
// steps list are visited (walk_steps). The frame's number and name end as the walk of every
// component leaves them: those of the last component.
void walk_structure(const control_table* table, const ct_type_entry* type, error_frame* frame) {
    VyrGlobal* world = frame->world;
    const type_facts* plan =
        frame->block && world->contextChain == &frame->node ? structure_plan(world, table, type) : nullptr;
    if (!plan) {
        for (uint32_t i = 0; i < type->count; ++i)
            walk_component(table, type, frame, i, ACTION_WALK);
        return;
    }
    walk_steps(table, world->inner->typeFacts, type, frame, *plan);
    if (type->count) {
        frame->node.number = intptr_t(type->count);
        frame->node.name = check_field_name(table, &table->field_table[uint32_t(type->first_index) + type->count - 1]);
    }
}

// The chosen alternative of a CHOICE at the frame's value. With the world's records `facts` (the
// frame innermost, its block not null) the alternative is walked by its action.
[[gnu::always_inline]] inline void walk_alternative(const control_table* table, const ct_type_entry* type,
                                                    error_frame* frame, type_facts* facts) {
    // The selector, as choice_selector reads it.
    int64_t selector = get_int_sized(frame_value(frame), type->aux_word);
    if (selector < 1 || selector > int64_t(type->count))
        return;
    uint32_t index = uint32_t(type->first_index) + uint32_t(selector) - 1;
    const ct_field_entry* field = &table->field_table[index];
    if (field_is_removed(field->field_flags))
        return;
    if (field->field_flags & FF_RELATION_KEY)
        relation_record_component(frame->world, table, index, frame_value(frame) + field->offset, true);
    frame->node.name = check_field_name(table, field);
    frame->node.number = intptr_t(selector);
    if (facts && field->type_index < table->type_count) {
        uint8_t action = type_action(table, facts, field->type_index);
        if (action == ACTION_NONE || (action == ACTION_NONE_UNLESS_STRICT && !check_strict(frame->world)))
            return;
        if (action >= ACTION_RANGE &&
            walk_in_place(table, facts, field->type_index, frame, field->offset, int32_t(index), CONTAINED_FIELD,
                          action))
            return;
    }
    walk_part(table, field->type_index, frame, field->offset, int32_t(index), CONTAINED_FIELD);
}

// The chosen alternative of a CHOICE at the frame's value, by its action when the world's fact
// records are at hand and the frame is innermost.
void walk_choice(const control_table* table, const ct_type_entry* type, error_frame* frame) {
    VyrGlobal* world = frame->world;
    type_facts* facts = frame->block && world->contextChain == &frame->node ? walk_facts(world, table) : nullptr;
    walk_alternative(table, type, frame, facts);
}

// ---- The frame-free walk -------------------------------------------------------------------
// A plain SET, SEQUENCE or CHOICE whose parts are all tested in place (ranges, enumerations,
// sizes) or are themselves such structures is first walked without frames, names or scopes,
// writing nothing into the world. When every test passes, the world is left as the full walk
// leaves it after the same tests (kept in a quiet_trail meanwhile); when any test fails, or
// the walk meets what it does not do, the full walk runs from the start and reports.

// `type_facts::checkQuiet` values: not yet worked out, how the frame-free walk reads a value of
// the type, or not walked without frames.
enum : uint8_t { QUIET_UNKNOWN = 0, QUIET_STRUCTURE = 1, QUIET_CHOICE = 2, QUIET_LIST = 3, QUIET_NO = 4 };

// `check_step::quiet` values, set once the steps' structure is walked without frames: how the
// frame-free walk takes the step's component (the walks of their own last).
enum : uint8_t {
    QSTEP_NONE = 0,                 // nothing to do (ACTION_NONE)
    QSTEP_STRICT = 1,               // left to the full walk under STRICT_CONSTRAINT_CHECKING, else nothing
    QSTEP_TEST = 2,                 // tested in place (its action says how)
    QSTEP_STRUCTURE = 3,            // a SET or SEQUENCE walked without frames
    QSTEP_WALK = 4,                 // a CHOICE or list walked without frames
    QSTEP_OID = 5,                  // an OBJECT IDENTIFIER or RELATIVE-OID's contents tested in place
    QSTEP_TEXT = 6,                 // a character string's characters tested in place against its
                                    // built-in alphabet and its one permitted alphabet (text_leaf)
};

// Whether a part of type index `index` whose action is `action` is an OBJECT IDENTIFIER or
// RELATIVE-OID whose full walk makes the contents test alone: no constraint list or relation
// flags (ACTION_WALK is the action of every such checked type).
inline bool oid_leaf(const control_table* table, uint32_t index, uint8_t action) {
    const ct_type_entry* type = &table->type_table[index];
    return action == ACTION_WALK && (type->kind == K_OID_ENCODED || type->kind == K_RELATIVE_OID_ENCODED) &&
           !(type->type_flags & (TF_CONSTRAINT_RUN | TF_RELATION_SCOPE | TF_RELATION_LEVEL));
}

const unsigned char* text_alphabet(const control_table* table, const ct_type_entry* type, uint32_t* count);

// Whether a part of type index `index` whose action is `action` is a character string whose full
// walk makes the test of its built-in alphabet alone (text_checked_by_alphabet_alone), or of one
// permitted alphabet and its built-in alphabet (text_alphabet); ACTION_WALK is the action of every
// such type.
inline bool text_leaf(const control_table* table, uint32_t index, uint8_t action) {
    if (action != ACTION_WALK)
        return false;
    const ct_type_entry* type = &table->type_table[index];
    uint32_t count = 0;
    return text_checked_by_alphabet_alone(type) || text_alphabet(table, type, &count) != nullptr;
}

// What the tests that passed leave in the world, in the order the full walk would make them.
struct quiet_trail {
    int64_t number = 0;
    int32_t row = 0;                // a range or an enumeration (not 0): row, number and argument
    bool number_set = false;        // a size: the number alone
    bool release = false;           // a range or a size: the saved frames go
};

bool type_quiet(const control_table* table, type_facts* facts, uint32_t index, int depth);

// Whether a part whose action is `action` (of type index `index`) is walked without a frame.
bool part_quiet(const control_table* table, type_facts* facts, uint32_t index, uint8_t action, int depth) {
    switch (action) {
    case ACTION_NONE: case ACTION_NONE_UNLESS_STRICT: case ACTION_RANGE: case ACTION_ENUMERATED: case ACTION_SIZE:
        return true;
    case ACTION_PLAIN: case ACTION_LIST: case ACTION_WALK: return type_quiet(table, facts, index, depth + 1);
    default: return false;
    }
}

const type_facts& size_fact(const control_table* table, const ct_type_entry* type, type_facts& own);

// Whether linked list `type` (of record `own`) is walked without a frame: held in place without
// relation flags, its constraints (if any) one SIZE of one size or range tested in place, its
// elements walked without a frame (or character strings tested in place, text_leaf).
bool list_quiet(const control_table* table, type_facts* facts, const ct_type_entry* type, type_facts& own, int depth) {
    if (category_of(type->kind) != category::linked ||
        (type->type_flags & (TF_POINTER | TF_RELATION_SCOPE | TF_RELATION_LEVEL)) || type->first_index >= table->type_count)
        return false;
    if ((type->type_flags & TF_CONSTRAINT_RUN) && !size_fact(table, type, own).checkSize)
        return false;
    uint32_t element = type->first_index;
    uint8_t action = type_action(table, facts, element);
    return text_leaf(table, element, action) || part_quiet(table, facts, element, action, depth);
}

// Whether a value of the type of index `index` is walked without frames: worked out once into
// its record. A plain SET or SEQUENCE (ACTION_PLAIN) needs its steps, none of them a relation
// key, each walked without a frame; a plain CHOICE needs every alternative walked without a
// frame, and no relation key among them; a linked list, list_quiet.
bool type_quiet(const control_table* table, type_facts* facts, uint32_t index, int depth) {
    type_facts& own = facts[index];
    if (own.known & TYF_CHECK_QUIET)
        return own.checkQuiet != QUIET_NO;
    if (depth >= ACTION_DEPTH)
        return false;
    // Met again inside itself while being worked out: not walked without a frame.
    own.known |= TYF_CHECK_QUIET;
    own.checkQuiet = QUIET_NO;
    const ct_type_entry* type = &table->type_table[index];
    uint8_t action = type_action(table, facts, index);
    uint8_t how = QUIET_STRUCTURE;
    if (action == ACTION_LIST || action == ACTION_WALK) {
        if (!list_quiet(table, facts, type, own, depth))
            return false;
        how = QUIET_LIST;
    } else if (action != ACTION_PLAIN) {
        return false;
    } else if (type->kind == K_CHOICE) {
        // The alternatives themselves are worked out when one is first chosen (quiet_walk): a
        // large CHOICE of which few alternatives are ever met costs only those.
        how = QUIET_CHOICE;
        bool every_alternative = true;
        for (uint32_t i = 0; i < type->count; ++i) {
            const ct_field_entry* field = &table->field_table[uint32_t(type->first_index) + i];
            if (field_is_removed(field->field_flags) || field->type_index >= table->type_count) {
                every_alternative = false;
                continue;
            }
            if (field->field_flags & FF_RELATION_KEY)
                return false;
        }
        own.checkForm = !every_alternative      ? FORM_SIZED
                        : type->aux_word == 2 ? FORM_EVERY_ALTERNATIVE_S16
                                              : FORM_EVERY_ALTERNATIVE;
        // With every alternative the table's, the walk from the end reads the alternatives from
        // the record alone (back_alternative).
        if (every_alternative) {
            own.checkData = &table->field_table[type->first_index];
            own.checkSteps = type->count;
        }
    } else {
        if (!own.checkPlan)
            return false;
        if (!(own.known & TYF_CHECK_PLAN))
            make_plan(table, facts, type, own);
        for (uint32_t i = 0; i < own.checkSteps; ++i) {
            const check_step& step = own.checkPlan[i];
            if (step.presence == STEP_AS_FIELD && (table->field_table[step.field].field_flags & FF_RELATION_KEY))
                return false;
            if (!oid_leaf(table, step.typeIndex, step.action) && !text_leaf(table, step.typeIndex, step.action) &&
                !part_quiet(table, facts, step.typeIndex, step.action, depth))
                return false;
        }
        // Whether every step before this one passes and leaves nothing whatever the value: a
        // walk from the end that reaches the step has nothing left to read after it.
        bool nothing_before = true;
        for (uint32_t i = 0; i < own.checkSteps; ++i) {
            check_step& step = own.checkPlan[i];
            step.quietLast = nothing_before;
            nothing_before = nothing_before && step.action == ACTION_NONE;
            switch (step.action) {
            case ACTION_NONE: step.quiet = QSTEP_NONE; break;
            case ACTION_NONE_UNLESS_STRICT: step.quiet = QSTEP_STRICT; break;
            case ACTION_PLAIN:
                step.quiet = facts[step.typeIndex].checkQuiet == QUIET_STRUCTURE ? QSTEP_STRUCTURE : QSTEP_WALK;
                break;
            case ACTION_LIST: step.quiet = QSTEP_WALK; break;
            case ACTION_WALK:
                step.quiet = oid_leaf(table, step.typeIndex, step.action)    ? QSTEP_OID
                             : text_leaf(table, step.typeIndex, step.action) ? QSTEP_TEXT
                                                                              : QSTEP_WALK;
                break;
            default: step.quiet = QSTEP_TEST; break;
            }
        }
    }
    own.checkQuiet = how;
    return true;
}

// type_quiet from the record alone once worked out (one read for a type that is not walked so).
inline bool walked_quiet(const control_table* table, type_facts* facts, uint32_t index) {
    uint8_t how = facts[index].checkQuiet;
    return how == QUIET_UNKNOWN ? type_quiet(table, facts, index, 0) : how != QUIET_NO;
}

// The block that a frame-free walk reads (as the frame of the full walk holds it): the handle
// the memory manager gave and its size.
struct quiet_place {
    VyrGlobal* world;
    void* handle;
    uintptr_t size;
};

// What a frame-free walk reads throughout: the table, the world's records, whether
// STRICT_CONSTRAINT_CHECKING is on (a part walked only then is left to the full walk), and the
// trail of the tests that passed.
struct quiet_walker {
    const control_table* table;
    type_facts* facts;
    VyrGlobal* world;
    bool strict;
    quiet_trail trail;
    bool unquiet = false;           // the walk met a part that the full walk must take
};

// A value of `T` at `address`, widened as get_int_sized / get_uint_sized widen it.
template <typename T>
[[gnu::always_inline]] inline T read_as(const unsigned char* address) {
    T v;
    std::memcpy(&v, address, sizeof v);
    return v;
}

// Whether the value of `T` at `slot` lies inside the bounds of `T` at `bounds` (lower, then
// upper), compared as `T`; the value widened into `number`.
template <typename T>
[[gnu::always_inline]] inline bool range_inside(const unsigned char* slot, const unsigned char* bounds,
                                                int64_t* number) {
    T value = read_as<T>(slot);
    *number = int64_t(value);
    return read_as<T>(bounds) <= value && value <= read_as<T>(bounds + sizeof(T));
}

// The in-place test of a part of type index `index` whose action is `action` (ACTION_RANGE or
// above, not a structure) at `slot`, as walk_in_place makes it, noting in the trail what a pass
// leaves. False when the value fails (or is not tested here). A range or an enumeration of a
// width of its own (checkForm) is read without the width's dispatch.
[[gnu::always_inline]] inline bool quiet_leaf(quiet_walker& w, uint32_t index, uint8_t action,
                                              const unsigned char* slot) {
    const type_facts& fact = w.facts[index];
    quiet_trail& trail = w.trail;
    uint8_t leaf = fact.checkForm;
    if (action == ACTION_RANGE && leaf != FORM_SIZED) {
        const auto* bounds = static_cast<const unsigned char*>(fact.checkData);
        int64_t number;
        bool inside;
        switch (leaf) {
        case FORM_U8: inside = range_inside<uint8_t>(slot, bounds, &number); break;
        case FORM_U16: inside = range_inside<uint16_t>(slot, bounds, &number); break;
        case FORM_U32: inside = range_inside<uint32_t>(slot, bounds, &number); break;
        case FORM_U64: inside = range_inside<uint64_t>(slot, bounds, &number); break;
        case FORM_S8: inside = range_inside<int8_t>(slot, bounds, &number); break;
        case FORM_S16: inside = range_inside<int16_t>(slot, bounds, &number); break;
        case FORM_S32: inside = range_inside<int32_t>(slot, bounds, &number); break;
        default: inside = range_inside<int64_t>(slot, bounds, &number); break;
        }
        trail.number = number;
        trail.row = leaf >= FORM_S8 ? ROW_RANGE_SIGNED : ROW_RANGE_UNSIGNED;
        trail.release = true;
        return inside;
    }
    const ct_type_entry* type = &w.table->type_table[index];
    if (action == ACTION_ENUMERATED) {
        int64_t value;
        switch (leaf) {
        case FORM_U8: value = read_as<uint8_t>(slot); break;
        case FORM_U16: value = read_as<uint16_t>(slot); break;
        case FORM_U32: value = read_as<uint32_t>(slot); break;
        case FORM_U64: value = int64_t(read_as<uint64_t>(slot)); break;
        case FORM_S8: value = read_as<int8_t>(slot); break;
        case FORM_S16: value = read_as<int16_t>(slot); break;
        case FORM_S32: value = read_as<int32_t>(slot); break;
        case FORM_S64: value = read_as<int64_t>(slot); break;
        default: {
            uint32_t width = type->aux_word;
            value = type->kind == K_ENUMERATED ? get_int_sized(slot, width) : int64_t(get_uint_sized(slot, width));
            break;
        }
        }
        // The enumerators from the first that hold their number at their place take a value
        // below their count at once; any other value is looked for as enumerator_in_place does.
        if (uint64_t(value) >= fact.checkEnumPlaces) {
            const auto* words = static_cast<const ct_aux_word*>(fact.checkData);
            const auto* values = reinterpret_cast<const int32_t*>(words[1]);
            if (!values || value < 0 || value > INT32_MAX || value >= int64_t(uint32_t(words[0])) ||
                values[value] != int32_t(value))
                return false;
        }
        trail.number = value;
        trail.row = ROW_ENUMERATED;
        return true;
    }
    if (action == ACTION_RANGE) {
        const auto* bounds = static_cast<const unsigned char*>(fact.checkData);
        uint32_t width = type->aux_word;
        bool inside;
        if (type->kind == K_INTEGER) {
            int64_t number = get_int_sized(slot, width);
            trail.number = number;
            trail.row = ROW_RANGE_SIGNED;
            inside = get_int_sized(bounds, width) <= number && number <= get_int_sized(bounds + width, width);
        } else {
            uint64_t number = get_uint_sized(slot, width);
            trail.number = int64_t(number);
            trail.row = ROW_RANGE_UNSIGNED;
            inside = get_uint_sized(bounds, width) <= number && number <= get_uint_sized(bounds + width, width);
        }
        trail.release = true;
        return inside;
    }
    if (action != ACTION_SIZE)
        return false;
    const unsigned char* form = form_in(type, slot);
    value_contents contents{};
    if (!form || !read_value_contents(type, form, &contents) || (contents.length && !contents.data))
        return false;
    if (!size_in_fact(fact, contents.length))
        return false;
    trail.number = int64_t(contents.length);
    trail.number_set = true;
    trail.release = true;
    return true;
}

// The contents test of an OBJECT IDENTIFIER or RELATIVE-OID (oid_leaf) at `slot`, as
// oid_contents_check makes it: true when the contents pass, which leaves nothing in the world.
// False when they fail or cannot be read (the full walk then reports).
[[gnu::always_inline]] inline bool quiet_oid(const control_table* table, uint32_t index, const unsigned char* slot) {
    const ct_type_entry* type = &table->type_table[index];
    const unsigned char* form = form_in(type, slot);
    if (!form)
        return false;
    value_contents contents{};
    if (type->upper_bound == 0xFFFFFFFFu) {
        // Contents through a pointer, read as read_value_contents reads them: the length field
        // (16 bits when the type says 2, else 32), the pointer after it.
        contents.length = type->aux_word == 2 ? read_as<uint16_t>(form) : read_as<uint32_t>(form);
        contents.data = static_cast<const unsigned char*>(load_pointer(form + type->optional_count));
    } else if (!read_value_contents(type, form, &contents) ||
               int64_t(contents.length) > int64_t(int16_t(type->upper_bound))) {
        return false;
    }
    if (!contents.length || !contents.data)
        return false;
    return !(contents.data[contents.length - 1] & 0x80);
}

// The characters that the alphabet tests of the character string of `type` (text_leaf) at
// `slot` read, as string_data_get finds them: false when they cannot be read or are missing
// (the full walk then reports).
[[gnu::always_inline]] inline bool text_characters(const ct_type_entry* type, const unsigned char* slot,
                                                   value_contents* contents) {
    const unsigned char* form = form_in(type, slot);
    if (!form || !read_value_contents(type, form, contents))
        return false;
    if (type->kind == K_CHAR_STRING_PADDED)
        while (contents->length > 0 && contents->data && contents->data[contents->length - 1] == 0x20)
            --contents->length;
    return !contents->length || contents->data;
}

// The alphabet tests of the character string of type index `index` (text_leaf) at `slot`, as
// alphabet_check makes them (the permitted alphabet's, then the built-in one's), noting in the
// trail what a pass leaves: the character examined last (0 for none) with the row of a bad
// character. False when a character is not
// permitted or the characters cannot be read (the full walk then reports).
[[gnu::always_inline]] inline bool quiet_text(quiet_walker& w, uint32_t index, const unsigned char* slot) {
    const ct_type_entry* type = &w.table->type_table[index];
    value_contents contents{};
    if (!text_characters(type, slot, &contents))
        return false;
    if (!builtin_alphabet_of(type)->holds_all(contents.data, contents.length))
        return false;
    if (type->type_flags & TF_CONSTRAINT_RUN) {
        // The permitted alphabet's list, whose evaluation also lets the saved frames go.
        uint32_t count = 0;
        const unsigned char* permitted = text_alphabet(w.table, type, &count);
        if (!permitted)
            return false;
        for (uint64_t i = 0; i < contents.length; ++i)
            if (!std::binary_search(permitted, permitted + count, contents.data[i]))
                return false;
        w.trail.release = true;
    }
    w.trail.number = contents.length ? contents.data[contents.length - 1] : 0;
    w.trail.row = ROW_BAD_CHARACTER;
    return true;
}

// Whether the component of `step` (STEP_AS_FIELD, no relation key) of the SET or SEQUENCE at
// `record` (not null) is walked: as walk_component reads its presence.
[[gnu::always_inline]] inline bool quiet_component_present(const control_table* table, const ct_type_entry* type,
                                                           const unsigned char* record, const check_step& step) {
    const ct_field_entry* field = &table->field_table[step.field];
    if (field_is_removed(field->field_flags))
        return false;
    if (!field_presence_varies(field->field_flags))
        return true;
    if (field->presence_bit != -1)
        return uint32_t(field->presence_bit) < 8 * type->aux_word &&
               test_bit_sized(record, uint32_t(field->presence_bit), type->aux_word);
    // As structure_component_presence reads the rest: a component held through a pointer is
    // absent when the pointer is null.
    const ct_type_entry* part = type_at(table, field->type_index);
    return !part || !(part->type_flags & TF_POINTER) || load_pointer(record + field->offset);
}

// The alternative that the CHOICE `type` (of type index `index`, its record among `facts`) at
// `record` holds, as walk_alternative reads its selector: `index` and `record` move to the
// alternative's type and value; false (both unchanged) when the selector names none or a
// removed one, or its type is not the table's (not looked at again for a CHOICE whose record
// says that none is: FORM_EVERY_ALTERNATIVE and FORM_EVERY_ALTERNATIVE_S16, whose 2-octet
// selector is read without its width's dispatch).
[[gnu::always_inline]] inline bool into_alternative(const control_table* table, const type_facts* facts,
                                                    const ct_type_entry* type, uint32_t& index,
                                                    const unsigned char*& record) {
    uint8_t form = facts[index].checkForm;
    int64_t selector = form == FORM_EVERY_ALTERNATIVE_S16 ? int64_t(read_as<int16_t>(record))
                                                          : get_int_sized(record, type->aux_word);
    if (uint64_t(selector) - 1 >= type->count)
        return false;
    const ct_field_entry* field = &table->field_table[uint32_t(type->first_index) + uint32_t(selector) - 1];
    if (form < FORM_EVERY_ALTERNATIVE && (field_is_removed(field->field_flags) || field->type_index >= table->type_count))
        return false;
    index = field->type_index;
    record += field->offset;
    return true;
}

// The address of the block `pointer` of `size` bytes mapped in place of the block `previous`, as
// the memory manager's mm_map_address gives it; the run-time's own manager keeps every block at
// its own address and is not asked.
[[gnu::always_inline]] inline void* map_node(VyrGlobal* world, void* previous, void* pointer, uintptr_t size) {
    if (mm_is_own(world))
        return pointer;
    return world->memoryManager->mm_map_address(world, reinterpret_cast<uintptr_t>(previous), pointer, size);
}

// While the frame-free walks go through the nodes of a linked list, the block `handle` of `size`
// bytes that holds the list's slot is mapped back in place of the last node mapped (`node`) on
// every way out (as walk_exit does for the full walk), before the slot is read again.
struct mapped_again {
    VyrGlobal* world;
    void* handle;
    uintptr_t size;
    void* node;
    ~mapped_again() {
        if (handle && node != handle)
            map_node(world, node, handle, size);
    }
};

bool quiet_walk(quiet_walker& w, uint32_t index, const unsigned char* record, void* handle, uintptr_t size);

// Whether the component of `step` of the SET or SEQUENCE `type` at `record` is walked, as
// walk_step reads its presence.
[[gnu::always_inline]] inline bool quiet_step_present(const control_table* table, const ct_type_entry* type,
                                                      const unsigned char* record, const check_step* step) {
    uint8_t presence = step->presence;
    if (presence == STEP_PRESENT)
        return true;
    if (presence == STEP_BIT)
        return step_bit_set(record, *step);
    // Any other component's presence is read as walk_component reads it.
    return presence != STEP_ABSENT && quiet_component_present(table, type, record, *step);
}

// A part of type index `index` whose action is `action` at `slot` inside the block `handle` of
// `size` bytes, walked without a frame (part_quiet).
[[gnu::always_inline]] inline bool quiet_part(quiet_walker& w, uint32_t index, uint8_t action,
                                              const unsigned char* slot, void* handle, uintptr_t size) {
    switch (action) {
    case ACTION_NONE: return true;
    case ACTION_NONE_UNLESS_STRICT: return !w.strict;
    case ACTION_PLAIN: case ACTION_LIST: return quiet_walk(w, index, slot, handle, size);
    case ACTION_WALK:
        // A character string element or alternative is tested in place.
        if (text_leaf(w.table, index, action))
            return quiet_text(w, index, slot);
        return quiet_walk(w, index, slot, handle, size);
    default: return quiet_leaf(w, index, action, slot);
    }
}

// The components of the SET or SEQUENCE `type` (of record `plan`) at `record` inside the block
// `handle` of `size` bytes that its steps list, walked without frames; with `nest`, a component
// that is itself such a structure has its components walked here too.
template <bool nest>
[[gnu::always_inline]] inline bool quiet_steps(quiet_walker& w, const ct_type_entry* type, const type_facts& plan,
                                               const unsigned char* record, void* handle, uintptr_t size) {
    const check_step* end = plan.checkPlan + plan.checkSteps;
    for (const check_step* step = plan.checkPlan; step != end; ++step) {
        if (!quiet_step_present(w.table, type, record, step))
            continue;
        const unsigned char* slot = record + step->offset;
        // The commonest first.
        uint8_t how = step->quiet;
        bool passed;
        if (how == QSTEP_TEST)
            passed = quiet_leaf(w, step->typeIndex, step->action, slot);
        else if (how == QSTEP_OID)
            passed = quiet_oid(w.table, step->typeIndex, slot);
        else if (how == QSTEP_TEXT)
            passed = quiet_text(w, step->typeIndex, slot);
        else if (nest && how == QSTEP_STRUCTURE)
            passed = quiet_steps<false>(w, &w.table->type_table[step->typeIndex], w.facts[step->typeIndex], slot,
                                        handle, size);
        else if (how == QSTEP_STRUCTURE || how == QSTEP_WALK)
            passed = quiet_walk(w, step->typeIndex, slot, handle, size);
        else
            passed = how == QSTEP_NONE || !w.strict;
        if (!passed)
            return false;
    }
    return true;
}

bool quiet_list(quiet_walker& w, const ct_type_entry* type, const type_facts& own,
                const unsigned char* slot, void* handle, uintptr_t size);

// The end of a walk of the linked list `type` (its record `own`) at `slot` whose `count`
// elements passed: the list's SIZE as the list's own check tests it, and the trail it leaves.
[[gnu::always_inline]] inline bool quiet_list_end(quiet_walker& w, const ct_type_entry* type, const type_facts& own,
                                                  const unsigned char* slot, int64_t count) {
    if (type->type_flags & TF_CONSTRAINT_RUN) {
        // As size_inside_fact measures a linked list: by its element count.
        if (!form_in(type, slot))
            return false;
        if (!size_in_fact(own, uint64_t(count)))
            return false;
        w.trail.release = true;
    }
    w.trail.number = count;
    w.trail.number_set = true;
    return true;
}

template <int depth>
bool quiet_own_list(quiet_walker& w, const ct_type_entry* type, const type_facts& own, const unsigned char* slot);

// The elements of type index `element` (whose action is `action`) of the linked list whose first
// node is `node`, each `offset` octets into its node of `node_size` octets, walked as quiet_part
// walks them under the run-time's own manager, which maps no node; `count` counts the nodes
// reached. An element that is a structure or a list walked without frames has its parts walked
// here as quiet_walk walks them, without the call and the dispatch per element (the elements of
// a list of lists too, `depth` 0).
template <int depth>
[[gnu::always_inline]] inline bool quiet_own_nodes(quiet_walker& w, uint32_t element, uint8_t action, void* node,
                                                   uint32_t offset, uint32_t node_size, int64_t& count) {
    uint8_t how = action == ACTION_PLAIN || action == ACTION_LIST || action == ACTION_WALK
                      ? w.facts[element].checkQuiet
                      : uint8_t(QUIET_NO);
    if (how == QUIET_STRUCTURE) {
        const ct_type_entry* type = &w.table->type_table[element];
        const type_facts& plan = w.facts[element];
        for (; node; node = load_pointer(node)) {
            ++count;
            if (!quiet_steps<true>(w, type, plan, static_cast<const unsigned char*>(node) + offset, node, node_size))
                return false;
        }
        return true;
    }
    if (how == QUIET_LIST) {
        const ct_type_entry* type = &w.table->type_table[element];
        const type_facts& plan = w.facts[element];
        for (; node; node = load_pointer(node)) {
            ++count;
            if (!quiet_own_list<depth + 1>(w, type, plan, static_cast<const unsigned char*>(node) + offset))
                return false;
        }
        return true;
    }
    for (; node; node = load_pointer(node)) {
        ++count;
        if (!quiet_part(w, element, action, static_cast<const unsigned char*>(node) + offset, node, node_size))
            return false;
    }
    return true;
}

// quiet_list under the run-time's own manager: a list met at `depth` 0 is walked in the caller,
// one inside it (`depth` 1) too, any deeper through quiet_list.
template <int depth>
[[gnu::always_inline]] inline bool quiet_own_list(quiet_walker& w, const ct_type_entry* type, const type_facts& own,
                                                  const unsigned char* slot) {
    if constexpr (depth > 1) {
        return quiet_list(w, type, own, slot, nullptr, 0);
    } else {
        uint32_t node_size = uint32_t(type->optional_count) + type->count;
        uint32_t element = type->first_index;
        uint8_t action = type_action(w.table, w.facts, element);
        int64_t count = 0;
        if (!quiet_own_nodes<depth>(w, element, action, load_pointer(slot), type->optional_count, node_size, count))
            return false;
        return quiet_list_end(w, type, own, slot, count);
    }
}

// The elements of linked list `type` (list_quiet, its record `own`) whose slot is `slot` inside
// the block `handle` of `size` bytes, walked as walk_linked walks them (each node mapped in turn,
// the block mapped again afterwards, as the full walk maps it), then the list's SIZE as the
// list's own check tests it.
bool quiet_list(quiet_walker& w, const ct_type_entry* type, const type_facts& own,
                const unsigned char* slot, void* handle, uintptr_t size) {
    // The run-time's own manager keeps every node at its own address: nothing is mapped.
    if (mm_is_own(w.world))
        return quiet_own_list<0>(w, type, own, slot);
    uint32_t node_size = uint32_t(type->optional_count) + type->count;
    uint32_t element = type->first_index;
    uint8_t action = type_action(w.table, w.facts, element);
    int64_t count = 0;
    bool passed = true;
    {
        // The block of the slot is mapped again on every way out of the nodes (as walk_exit
        // does for the full walk), before the slot is read again.
        mapped_again back{w.world, handle, size, handle};
        VyrGlobal* world = w.world;
        for (void* pointer = load_pointer(slot); pointer;) {
            auto* address = static_cast<unsigned char*>(map_node(world, back.node, pointer, node_size));
            back.node = pointer;
            if (!address) {
                passed = false;
                break;
            }
            ++count;
            if (!quiet_part(w, element, action, address + type->optional_count, pointer, node_size)) {
                passed = false;
                break;
            }
            pointer = load_pointer(address);
        }
    }
    if (!passed)
        return false;
    return quiet_list_end(w, type, own, slot, count);
}

// A chosen alternative of type index `index` met for the first time is worked out now (type_quiet
// does not look at alternatives) and then walked; one that is not walked without frames, or any
// part found to hold such a one, leaves the value to the full walk. (Out of line: met once per
// type.)
[[gnu::noinline]] bool quiet_walk_late(quiet_walker& w, uint32_t index, const unsigned char* record, void* handle,
                                       uintptr_t size) {
    if (w.facts[index].checkQuiet == QUIET_UNKNOWN && type_quiet(w.table, w.facts, index, 0))
        return quiet_walk(w, index, record, handle, size);
    w.unquiet = true;
    return false;
}

// The frame-free walk of the type of index `index` (type_quiet) at `record` (not null) inside
// the block `handle` of `size` bytes: true when every part passes.
bool quiet_walk(quiet_walker& w, uint32_t index, const unsigned char* record, void* handle, uintptr_t size) {
    const control_table* table = w.table;
    type_facts* facts = w.facts;
    const ct_type_entry* type = &table->type_table[index];
    uint8_t how = facts[index].checkQuiet;
    // A CHOICE gives way to its alternative (as walk_alternative reads the selector and the
    // chosen alternative), a CHOICE or structure that is chosen walked in this call.
    while (how == QUIET_CHOICE) {
        if (!into_alternative(table, facts, type, index, record))
            return true;
        type = &table->type_table[index];
        how = facts[index].checkQuiet;
        // A structure, CHOICE or list walked without frames is taken below; any other
        // alternative as its action says.
        if (how != QUIET_UNKNOWN && how != QUIET_NO)
            continue;
        uint8_t action = type_action(table, facts, index);
        if (action != ACTION_PLAIN)
            return quiet_part(w, index, action, record, handle, size);
    }
    if (how == QUIET_LIST)
        return quiet_list(w, type, facts[index], record, handle, size);
    if (how != QUIET_STRUCTURE)
        return quiet_walk_late(w, index, record, handle, size);
    // A structure among the components is walked in this call too (one level down).
    return quiet_steps<true>(w, type, facts[index], record, handle, size);
}

// Leaves in the world what the full walk leaves after the tests of `trail`, all passed.
void quiet_trail_leave(VyrGlobal* world, const quiet_trail& trail) {
    VyrValueLayerFields& v = world->values;
    if (trail.row) {
        v.violationRow = trail.row;
        v.violationArgument = &v.violationNumber;
    }
    if (trail.row || trail.number_set)
        v.violationNumber = trail.number;
    if (trail.release && world->savedContextChain)
        release_saved_context_chain(world);
}

// Every worked-out start of a walk from the end (back_entry_of), and every fixed trail kept in
// its stead, is forgotten: a type on the way to one may now be walked the full way, which such a
// start would pass by. (Met at most once per type.)
void forget_entries(const control_table* table, type_facts* facts) {
    for (uint32_t i = 0; i < table->type_count; ++i)
        facts[i].known &= ~uint32_t(TYF_CHECK_ENTRY);
}

// The frame-free walk of the value of type index `index` at `record` (not null) inside the block
// of `place`, when the type is walked so and no quiet mode or inverted polarity is in force
// (which the tests in place would reset): true when the value passed, the world then left as
// the full walk leaves it. False when the full walk must run; nothing is then changed. (Out of
// line, so that the walks it serves keep their own code short.)
[[gnu::noinline]] bool walked_without_frames(const control_table* table, type_facts* facts, uint32_t index,
                                             const unsigned char* record, const quiet_place& place) {
    VyrGlobal* world = place.world;
    if (!walked_quiet(table, facts, index) || world->values.constraintQuiet || world->values.constraintInverted)
        return false;
    quiet_walker w{table, facts, world, check_strict(world), {}};
    if (!quiet_walk(w, index, record, place.handle, place.size)) {
        // A type whose value met a part that the full walk must take (a CHOICE alternative
        // worked out only now) is walked the full way from now on; so is, on its own next
        // frame-free walk, each type around that part.
        if (w.unquiet) {
            facts[index].checkQuiet = QUIET_NO;
            forget_entries(table, facts);
        }
        return false;
    }
    quiet_trail_leave(world, w.trail);
    return true;
}

// ---- The end state of a check that cannot fail ------------------------------------------------
// A value that its decoder has shown to meet every constraint that the frame-free walk tests
// passes that walk whatever it holds; what the walk leaves behind is then the trail of its last
// tests alone. That trail is found from the end of the value backwards: the number of the last
// test that leaves one, the row of the last test that leaves a row, without the tests before.
// The tests themselves are not made again: each only says what it would leave.

// What a walk from the end reads throughout, and the trail found so far.
struct back_walker {
    const control_table* table;
    type_facts* facts;
    VyrGlobal* world;
    bool strict;                    // STRICT_CONSTRAINT_CHECKING: a part walked only then is left to
                                    // the full walk
    bool number_found = false;      // a later test has left the number
    int32_t row = 0;                // the row a later test has left (it comes with a number): once
                                    // set, nothing further back leaves anything still open
    int64_t number = 0;
};

// The walks from the end come in two forms: under the run-time's own manager (`own`), which
// maps every block to itself, the blocks are read at their own addresses and the handle and
// size of the block that holds a part are not carried; under another manager each node is
// mapped as the full walk maps it.
template <bool own>
bool back_walk(back_walker& w, uint32_t index, const unsigned char* record, void* handle, uintptr_t size);

// The number that the in-place test of a range or an enumeration of record `fact` and type
// `type` at `slot` leaves: the value as quiet_leaf reads it (by its form, else as its width and
// signedness say).
[[gnu::always_inline]] inline int64_t leaf_number(const type_facts& fact, const ct_type_entry* type,
                                                  const unsigned char* slot) {
    switch (fact.checkForm) {
    case FORM_U8: return read_as<uint8_t>(slot);
    case FORM_U16: return read_as<uint16_t>(slot);
    case FORM_U32: return read_as<uint32_t>(slot);
    case FORM_U64: return int64_t(read_as<uint64_t>(slot));
    case FORM_S8: return read_as<int8_t>(slot);
    case FORM_S16: return read_as<int16_t>(slot);
    case FORM_S32: return read_as<int32_t>(slot);
    case FORM_S64: return read_as<int64_t>(slot);
    default:
        return type->kind == K_INTEGER || type->kind == K_ENUMERATED ? get_int_sized(slot, type->aux_word)
                                                                     : int64_t(get_uint_sized(slot, type->aux_word));
    }
}

// The size that the in-place test of a SIZE (ACTION_SIZE) measures in the value of `type` whose
// form is `form` (null: none), as quiet_leaf reads it: false when the contents cannot be read
// or are missing. The BIT and OCTET STRINGs held through a pointer or in place are read as
// read_value_contents reads them (the length field of 16 bits when the type says 2, else 32,
// then the pointer or the contents in the room of the slot), any other kind through it.
[[gnu::always_inline]] inline bool string_size(const ct_type_entry* type, const unsigned char* form,
                                               uint64_t* length) {
    if (!form)
        return false;
    uint32_t kind = type->kind;
    if (kind == K_BIT_STRING_POINTER || kind == K_OCTET_STRING_POINTER || kind == K_BIT_STRING_INLINE ||
        kind == K_OCTET_STRING_INLINE) {
        uint64_t n = type->aux_word == 2 ? read_as<uint16_t>(form) : read_as<uint32_t>(form);
        if (kind == K_BIT_STRING_POINTER || kind == K_OCTET_STRING_POINTER) {
            if (n && !load_pointer(form + type->optional_count))
                return false;
        } else {
            uint64_t room = type->c_size > type->optional_count ? uint64_t(type->c_size - type->optional_count) : 0;
            if ((kind == K_BIT_STRING_INLINE ? (n + 7) / 8 : n) > room)
                return false;
        }
        *length = n;
        return true;
    }
    value_contents contents{};
    if (!read_value_contents(type, form, &contents) || (contents.length && !contents.data))
        return false;
    *length = contents.length;
    return true;
}

// The row that the in-place test of the range of `type` (of record `fact`) leaves: as the value
// is read signed or not (quiet_leaf).
[[gnu::always_inline]] inline int32_t range_row(const type_facts& fact, const ct_type_entry* type) {
    return fact.checkForm >= FORM_S8 || (fact.checkForm == FORM_SIZED && type->kind == K_INTEGER) ? ROW_RANGE_SIGNED
                                                                                                  : ROW_RANGE_UNSIGNED;
}

// What the in-place test (quiet_leaf) of a part of type index `index` whose action is `action`
// at `slot` would leave, taken into the walk's trail (the row not yet found): the value's
// number or a size when no later test has left the number, and the row of a range (as the
// value is signed or not) or of an enumeration. False when the size cannot be read, or the
// action is not one tested in place (the full walk then reports).
[[gnu::always_inline]] inline bool back_leaf(back_walker& w, uint32_t index, uint8_t action,
                                             const unsigned char* slot) {
    const ct_type_entry* type = &w.table->type_table[index];
    if (action == ACTION_SIZE) {
        if (w.number_found)
            return true;
        uint64_t length;
        if (!string_size(type, form_in(type, slot), &length))
            return false;
        w.number = int64_t(length);
        w.number_found = true;
        return true;
    }
    const type_facts& fact = w.facts[index];
    if (action == ACTION_ENUMERATED)
        w.row = ROW_ENUMERATED;
    else if (action == ACTION_RANGE)
        w.row = range_row(fact, type);
    else
        return false;
    if (!w.number_found) {
        w.number = leaf_number(fact, type, slot);
        w.number_found = true;
    }
    return true;
}

// What the alphabet tests (quiet_text) of the character string of type index `index` at
// `slot` would leave, taken into the walk's trail (the row not yet found): the character examined
// last (0 for none) when no later test has left the number, and the row of a bad character.
// False when the characters cannot be read.
[[gnu::always_inline]] inline bool back_text(back_walker& w, uint32_t index, const unsigned char* slot) {
    value_contents contents{};
    if (!text_characters(&w.table->type_table[index], slot, &contents))
        return false;
    w.row = ROW_BAD_CHARACTER;
    if (!w.number_found) {
        w.number = contents.length ? contents.data[contents.length - 1] : 0;
        w.number_found = true;
    }
    return true;
}

// quiet_part from the end.
template <bool own>
[[gnu::always_inline]] inline bool back_part(back_walker& w, uint32_t index, uint8_t action,
                                             const unsigned char* slot, void* handle, uintptr_t size) {
    switch (action) {
    case ACTION_NONE: return true;
    case ACTION_NONE_UNLESS_STRICT: return !w.strict;
    case ACTION_PLAIN: case ACTION_LIST: return back_walk<own>(w, index, slot, handle, size);
    case ACTION_WALK:
        if (text_leaf(w.table, index, action))
            return back_text(w, index, slot);
        return back_walk<own>(w, index, slot, handle, size);
    default: return back_leaf(w, index, action, slot);
    }
}

// quiet_list from the end: the nodes mapped in turn as quiet_list maps them, the count the list
// leaves last, then the last element's trail. When that element leaves no row the earlier
// elements would have to be walked: false then, unless the elements' action never leaves one.
// Under the run-time's own manager (`own`) the nodes are read at their own addresses.
template <bool own>
[[gnu::always_inline]] inline bool back_list(back_walker& w, const ct_type_entry* type, const unsigned char* slot,
                                             void* handle, uintptr_t size) {
    uint32_t node_size = uint32_t(type->optional_count) + type->count;
    uint32_t element = type->first_index;
    uint8_t action = type_action(w.table, w.facts, element);
    VyrGlobal* world = w.world;
    int64_t count = 0;
    unsigned char* last = nullptr;
    bool passed;
    if (own) {
        // Two nodes a turn.
        for (void* pointer = load_pointer(slot); pointer;) {
            void* next = load_pointer(pointer);
            if (!next) {
                ++count;
                last = static_cast<unsigned char*>(pointer);
                break;
            }
            count += 2;
            last = static_cast<unsigned char*>(next);
            pointer = load_pointer(next);
        }
        if (!w.number_found) {
            w.number = count;
            w.number_found = true;
        }
        if (!last)
            return true;
        passed = back_part<own>(w, element, action, last + type->optional_count, last, node_size);
    } else {
        mapped_again back{world, handle, size, handle};
        for (void* pointer = load_pointer(slot); pointer;) {
            auto* address = static_cast<unsigned char*>(map_node(world, back.node, pointer, node_size));
            back.node = pointer;
            if (!address)
                return false;
            ++count;
            last = address;
            pointer = load_pointer(address);
        }
        if (!w.number_found) {
            w.number = count;
            w.number_found = true;
        }
        if (!last)
            return true;
        passed = back_part<own>(w, element, action, last + type->optional_count, back.node, node_size);
    }
    if (!passed)
        return false;
    return w.row || count == 1 || action == ACTION_NONE || action == ACTION_NONE_UNLESS_STRICT ||
           action == ACTION_SIZE;
}

// How the steps of a structure taken from the end (back_steps) end.
enum class back_end {
    failed,                         // the full walk must run
    done,                           // the row is found, or every step is taken
    into,                           // a structure or walk at a step that only steps leaving nothing
                                    // come before: the last part of the value still to read
};

// The steps of the SET or SEQUENCE `type` (of record `plan`) at `record` inside the block
// `handle` of `size` bytes, taken from the last to the first until the row is found. With
// `nest`, a structure at a step is taken here too (one level down), and a structure or walk
// that is the last part to read ends the steps with its step in `into`.
template <bool nest, bool own>
[[gnu::always_inline]] inline back_end back_steps(back_walker& w, const ct_type_entry* type, const type_facts& plan,
                                                  const unsigned char* record, void* handle, uintptr_t size,
                                                  const check_step*& into) {
    const check_step* first = plan.checkPlan;
    const check_step* step = first + plan.checkSteps;
    while (step != first) {
        --step;
        if (!quiet_step_present(w.table, type, record, step))
            continue;
        const unsigned char* slot = record + step->offset;
        uint8_t quiet = step->quiet;
        if (quiet == QSTEP_TEST) {
            if (!back_leaf(w, step->typeIndex, step->action, slot))
                return back_end::failed;
        } else if (quiet == QSTEP_STRUCTURE || quiet == QSTEP_WALK) {
            if (nest && step->quietLast) {
                into = step;
                return back_end::into;
            }
            if (nest && quiet == QSTEP_STRUCTURE) {
                uint32_t part = step->typeIndex;
                if (back_steps<false, own>(w, &w.table->type_table[part], w.facts[part], slot, handle, size, into) ==
                    back_end::failed)
                    return back_end::failed;
            } else if (!back_walk<own>(w, step->typeIndex, slot, handle, size)) {
                return back_end::failed;
            }
        } else if (quiet == QSTEP_OID) {
            if (!quiet_oid(w.table, step->typeIndex, slot))
                return back_end::failed;
        } else if (quiet == QSTEP_TEXT) {
            if (!back_text(w, step->typeIndex, slot))
                return back_end::failed;
        } else if (quiet != QSTEP_NONE && w.strict) {
            return back_end::failed;
        }
        if (w.row)
            return back_end::done;
    }
    return back_end::done;
}

// A fixed trail kept in checkEntry (whose offsets stay below 2^31): its top bit set, the number
// in the low 32 bits, the row in the next 8, whether the number is found in the bit after them.
constexpr uint64_t TRAIL_FIXED = uint64_t(1) << 63;
constexpr uint64_t TRAIL_FOUND = uint64_t(1) << 40;

// The walk from the end of a value whose type's record keeps a fixed trail `entry`: the trail
// taken as the walk would find it.
[[gnu::always_inline]] inline bool take_fixed_trail(back_walker& w, uint64_t entry) {
    w.number = int64_t(uint32_t(entry));
    w.row = int32_t(uint8_t(entry >> 32));
    w.number_found = (entry & TRAIL_FOUND) != 0;
    return true;
}

// into_alternative for the walks from the end, from the CHOICE's record alone where it says that
// every alternative is the table's (FORM_EVERY_ALTERNATIVE and FORM_EVERY_ALTERNATIVE_S16: its
// fields at checkData, their count in checkSteps, as type_quiet keeps them): `index` (a CHOICE
// walked without frames) and `record` move to the alternative's type and value; false (both
// unchanged) when the selector names none.
[[gnu::always_inline]] inline bool back_alternative(const control_table* table, const type_facts* facts,
                                                    uint32_t& index, const unsigned char*& record) {
    const type_facts& choice = facts[index];
    uint8_t form = choice.checkForm;
    if (form < FORM_EVERY_ALTERNATIVE)
        return into_alternative(table, facts, &table->type_table[index], index, record);
    int64_t selector = form == FORM_EVERY_ALTERNATIVE_S16 ? int64_t(read_as<int16_t>(record))
                                                          : get_int_sized(record, table->type_table[index].aux_word);
    if (uint64_t(selector) - 1 >= choice.checkSteps)
        return false;
    const ct_field_entry* field = static_cast<const ct_field_entry*>(choice.checkData) + (selector - 1);
    index = field->type_index;
    record += field->offset;
    return true;
}

// Where the walk from the end of a value of type index `index` begins, or its fixed trail
// (below; worked out once per type into the type's record).
uint64_t back_entry_of(const control_table* table, type_facts* facts, uint32_t index);

// quiet_walk from the end (the row not yet found): the same ways through CHOICEs, lists and
// structures (a CHOICE alternative met for the first time worked out as quiet_walk_late works
// it out). A structure's steps are taken from the end (back_steps); a structure or walk that
// is the last part of the value still to be read is taken in this call in its stead. (Inline
// in the check's entry, which takes the value's outermost parts so; back_walk takes the rest.)
template <bool own>
[[gnu::always_inline]] inline bool back_walk_here(back_walker& w, uint32_t index, const unsigned char* record,
                                                  void* handle, uintptr_t size) {
    const control_table* table = w.table;
    type_facts* facts = w.facts;
    for (;;) {
        uint8_t how = facts[index].checkQuiet;
        while (how == QUIET_CHOICE) {
            if (!back_alternative(table, facts, index, record))
                return true;
            how = facts[index].checkQuiet;
            if (how != QUIET_UNKNOWN && how != QUIET_NO)
                continue;
            uint8_t action = type_action(table, facts, index);
            if (action != ACTION_PLAIN)
                return back_part<own>(w, index, action, record, handle, size);
        }
        const ct_type_entry* type = &table->type_table[index];
        if (how == QUIET_LIST)
            return back_list<own>(w, type, record, handle, size);
        if (how == QUIET_UNKNOWN) {
            if (!type_quiet(table, facts, index, 0))
                return false;
            continue;
        }
        if (how != QUIET_STRUCTURE)
            return false;
        // The structure's own record: where its walk from the end begins, or the trail that walk
        // finds for every value (kept for the walk's state at its start: nothing found yet).
        const type_facts& fact = facts[index];
        uint64_t entry = (fact.known & TYF_CHECK_ENTRY) ? fact.checkEntry : back_entry_of(table, facts, index);
        if (entry & TRAIL_FIXED) {
            if (!w.row && !w.number_found)
                return take_fixed_trail(w, entry);
        } else if (uint32_t(entry) != index) {
            index = uint32_t(entry);
            record += entry >> 32;
            continue;
        }
        const check_step* into = nullptr;
        back_end end = back_steps<true, own>(w, type, fact, record, handle, size, into);
        if (end != back_end::into)
            return end == back_end::done;
        index = into->typeIndex;
        record += into->offset;
    }
}

template <bool own>
bool back_walk(back_walker& w, uint32_t index, const unsigned char* record, void* handle, uintptr_t size) {
    return back_walk_here<own>(w, index, record, handle, size);
}

// The walk of a plain SET, SEQUENCE or CHOICE (ACTION_PLAIN) of type index `type_index` at the
// given frame's value (not null), `facts` the world's records: what the full walk does for it,
// a frame of its own that names its type over the walk of its parts (the frame is not read
// after them), and the given frame innermost again afterwards.
void walk_plain(const control_table* table, uint32_t type_index, error_frame* given, type_facts* facts) {
    struct innermost_again {
        error_frame* given;
        ~innermost_again() { given->world->contextChain = &given->node; }
    } exit{given};
    // Frame-free first.
    if (facts[type_index].checkQuiet != QUIET_NO &&
        walked_without_frames(table, facts, type_index, frame_value(given),
                              quiet_place{given->world, given->handle, given->block_size}))
        return;
    const ct_type_entry* type = &table->type_table[type_index];
    error_frame own;
    push_child_frame(&own, given);
    check_name_type(&own.node, type);
    own.result_if_null = 1;
    type_facts& record = facts[type_index];
    if (type->kind == K_CHOICE) {
        walk_alternative(table, type, &own, facts);
    } else if (record.checkPlan) {
        if (!(record.known & TYF_CHECK_PLAN))
            make_plan(table, facts, type, record);
        walk_steps(table, facts, type, &own, record);
    } else {
        walk_structure(table, type, &own);
    }
}

// The two fields of a contents-constrained value (K_CONTENTS_CONSTRAINED): the decoded value first, then the
// encoded form unless a decoded value exists with no encoded contents beside it.
void walk_contents(const control_table* table, const ct_type_entry* type, error_frame* frame) {
    VyrGlobal* world = frame->world;
    bool decoded_exists = false;
    for (uint32_t position = type->count; position-- > 0;) {
        uint32_t index = uint32_t(type->first_index) + position;
        const ct_field_entry* field = &table->field_table[index];
        const ct_type_entry* field_type = type_at(table, field->type_index);
        if (!field_type)
            continue;
        frame->node.number = intptr_t(position) + 1;
        frame->node.name = check_field_name(table, field);
        unsigned char* value = frame_value(frame);
        if (position == 1) {
            void* pointer = load_pointer(value + field->offset);
            if (!pointer)
                continue;
            decoded_exists = true;
            error_frame saved = *frame;
            switch_frame_to(frame, pointer, field_type->c_size);
            uint32_t bits = world->inner->containedValueBits;
            world->inner->containedValueBits |= CV_CONTAINED;
            try {
                contained_scope scope(world, int32_t(index), CONTAINED_FIELD);
                constraint_check_value(table, field_type, frame);
            } catch (...) {
                world->inner->containedValueBits = bits;
                throw;
            }
            world->inner->containedValueBits = bits;
            switch_frame_to(frame, saved.handle, uint32_t(saved.block_size));
            copy_place(frame, &saved);
            continue;
        }
        if (decoded_exists) {
            const void* contents = load_pointer(value + field->offset + field_type->optional_count);
            if (!contents)
                continue;
        }
        walk_part(table, field->type_index, frame, field->offset, int32_t(index), CONTAINED_FIELD);
    }
}

// The action of the elements of list `type` whose walk begins in `frame` (innermost): ACTION_WALK
// without the world's fact records.
uint8_t element_action(const control_table* table, const ct_type_entry* type, error_frame* frame) {
    VyrGlobal* world = frame->world;
    type_facts* facts = world->contextChain == &frame->node && type->first_index < table->type_count
                            ? walk_facts(world, table)
                            : nullptr;
    return facts ? type_action(table, facts, type->first_index) : uint8_t(ACTION_WALK);
}

// Walks the element at `offset` bytes further in the list frame's block by `action`, the
// elements' action (element_action).
[[gnu::always_inline]] inline void walk_element(const control_table* table, const ct_type_entry* type,
                                                error_frame* frame, uintptr_t offset, uint8_t action) {
    if (action == ACTION_NONE || (action == ACTION_NONE_UNLESS_STRICT && !check_strict(frame->world)))
        return;
    if (action >= ACTION_RANGE && frame->block &&
        walk_in_place(table, frame->world->inner->typeFacts, type->first_index, frame, offset, type->first_index,
                      CONTAINED_ELEMENT, action))
        return;
    walk_part(table, type->first_index, frame, offset, type->first_index, CONTAINED_ELEMENT);
}

// The element count past which an inline array's elements are not read: the count itself when
// the type's first checked SIZE entry is a single size or a range that the count satisfies,
// otherwise 0 (the SIZE check of the list reports the count). Also 0 when the count exceeds the
// room of the inline array.
bool inline_elements_readable(const control_table* table, const ct_type_entry* type, int64_t count) {
    if (count < 0)
        return false;
    uint64_t room = type->count && type->c_size > type->optional_count
                        ? (type->c_size - type->optional_count) / type->count
                        : 0;
    if (uint64_t(count) > room)
        return false;
    if (!(type->type_flags & TF_CONSTRAINT_RUN) || (type->type_flags & TF_LOWER_LIMIT) || !table->constraint_table)
        return true;
    const ct_constraint_entry* entry = &table->constraint_table[type->constraint_index];
    while (entry->link == 5)
        ++entry;
    if (entry->ckind == CK_NESTED_SET)
        entry = &table->constraint_table[entry->value];
    if (entry->ckind != CK_SIZE)
        return true;
    const ct_constraint_entry* size = &table->constraint_table[entry->value];
    if (size->ckind != CK_SINGLE_VALUE && size->ckind != CK_VALUE_RANGE)
        return true;
    const unsigned char* bounds = reinterpret_cast<const unsigned char*>(size->value);
    if (!bounds)
        return true;
    uint64_t lower = get_uint_sized(bounds, SIZE_BOUND_WIDTH);
    uint64_t upper = size->ckind == CK_VALUE_RANGE ? get_uint_sized(bounds + SIZE_BOUND_WIDTH, SIZE_BOUND_WIDTH)
                                                   : lower;
    return uint64_t(count) >= lower && uint64_t(count) <= upper;
}

// The elements of an array list (K_SET_OF_INLINE, K_SET_OF_POINTER, K_SEQUENCE_OF_INLINE,
// K_SEQUENCE_OF_POINTER).
void walk_array(const control_table* table, const ct_type_entry* type, error_frame* frame) {
    int64_t count = get_int_sized(frame_value(frame), type->aux_word);
    frame->offset += type->optional_count;
    if (type->kind == K_SET_OF_POINTER || type->kind == K_SEQUENCE_OF_POINTER) {
        if (count < 0 || !list_frame_advance(frame, type->c_size))
            count = 0;
    } else if (!inline_elements_readable(table, type, count)) {
        count = 0;
    }
    frame->node.kind = CTX_LIST;
    uint8_t action = element_action(table, type, frame);
    for (int64_t i = 1; i <= count; ++i) {
        frame->node.number = intptr_t(i);
        walk_element(table, type, frame, 0, action);
        frame->offset += type->count;
    }
    frame->world->values.violationNumber = count > 0 ? count : 0;
}

// The elements of a linked list (the _LINKED, _DLINKED and _DLINKED_HEAD kinds of SET OF and
// SEQUENCE OF); the element count is left in the frame's number.
void walk_linked(const control_table* table, const ct_type_entry* type, error_frame* frame) {
    uint32_t node_size = uint32_t(type->optional_count) + type->count;
    frame->node.kind = CTX_LIST;
    frame->node.number = 0;
    bool node = list_frame_advance(frame, node_size);
    uint8_t action = node ? element_action(table, type, frame) : uint8_t(ACTION_WALK);
    while (node) {
        frame->node.number += 1;
        walk_element(table, type, frame, type->optional_count, action);
        node = list_frame_advance(frame, node_size);
    }
    frame->world->values.violationNumber = frame->node.number;
}

// Reports the walk's own code: quiet mode turns it into 1; otherwise the message is raised.
int32_t report_code(VyrGlobal* world, int32_t code, uint64_t length) {
    if (code == 0)
        return 0;
    VyrValueLayerFields& v = world->values;
    if (v.constraintQuiet)
        return 1;
    if (code < 0) {
        check_raise_pending(world);
        return -code;
    }
    if (code == CODE_NULL) {
        world->errorHandler(world, ROW_NULL_POINTER, nullptr);
    } else if (code == CODE_TOO_LONG) {
        check_set_violation(world, ROW_OID_TOO_LONG, int64_t(length));
        world->errorHandler(world, ROW_OID_TOO_LONG, v.violationArgument);
    } else {
        check_set_violation(world, ROW_BAD_OID, 0);
        world->errorHandler(world, ROW_BAD_OID, v.violationArgument);
    }
    return code;
}

// The content checks of simple kinds: OBJECT IDENTIFIER contents and OID-IRI texts. Returns the
// walk's code; `length` receives the contents length for code 16.
int32_t simple_content_check(const ct_type_entry* type, error_frame* frame, uint64_t* length) {
    VyrGlobal* world = frame->world;
    uint32_t kind = type->kind;
    if (kind == K_OID_ENCODED || kind == K_RELATIVE_OID_ENCODED) {
        const unsigned char* form = form_in(type, frame_value(frame));
        value_contents contents{};
        if (!form || !read_value_contents(type, form, &contents))
            return CODE_NULL;
        *length = contents.length;
        if (contents.length && !contents.data)
            return CODE_NULL;
        return oid_contents_check(frame, type, contents.data, contents.length);
    }
    bool iri = type->kind_datum == 35 || type->kind_datum == 36;
    if (world->operation == OP_CHECK && iri && kind >= K_CHAR_STRING_INLINE && kind <= K_CHAR_STRING_POINTER) {
        const unsigned char* form = form_in(type, frame_value(frame));
        value_contents contents{};
        if (!form || !read_value_contents(type, form, &contents) || !contents.data)
            return CODE_NULL;
        uint32_t flags = IRI_KEEP_ERROR | (type->kind_datum == 35 ? IRI_ABSOLUTE : IRI_RELATIVE);
        if (oid_iri_check(world, reinterpret_cast<const char*>(contents.data), size_t(contents.length), flags) < 0) {
            world->values.violationRow = world->memoryErrorCode;
            world->values.violationArgument = world->errorValuePointer;
            return -1;
        }
    }
    return 0;
}

// The decoded value of an open type without constraints, checked as a value of its PDU.
void check_open_type(const control_table* table, const ct_type_entry* type, error_frame* frame) {
    const unsigned char* form = form_in(type, frame_value(frame));
    open_type_parts parts{};
    if (!form || !read_open_type(type, form, &parts) || parts.pdu <= 0 || parts.pdu > INT32_MAX || !parts.decoded)
        return;
    check_nested_pdu(frame->world, int32_t(parts.pdu), parts.decoded, table, nullptr);
}

// Restores the world's innermost frame and access to the given frame's block on every way out
// of one value's walk.
struct walk_exit {
    error_frame* given;
    error_frame* frame;
    bool switched = false;
    ~walk_exit() {
        VyrGlobal* world = given->world;
        if (switched && given->handle) {
            given->block = static_cast<unsigned char*>(world->memoryManager->mm_map_address(
                world, reinterpret_cast<uintptr_t>(frame->handle), given->handle, given->block_size));
        }
        world->contextChain = &given->node;
    }
};

// The walk of a SET OF or SEQUENCE OF without constraints or relation flags, held in place
// (ACTION_LIST), at the given frame's value (not null): what the full walk does for it, its
// elements walked in a frame of its own, the given frame's access mapped again and the given
// frame innermost afterwards.
void walk_list(const control_table* table, const ct_type_entry* type, error_frame* given) {
    VyrGlobal* world = given->world;
    error_frame own;
    push_child_frame(&own, given);
    check_name_type(&own.node, type);
    own.result_if_null = 1;
    walk_exit exit{given, &own};
    if (category_of(type->kind) == category::array)
        walk_array(table, type, &own);
    else
        walk_linked(table, type, &own);
    exit.switched = true;
    if (given->handle && own.handle != given->handle)
        world->memoryManager->mm_map_address(world, reinterpret_cast<uintptr_t>(own.handle), given->handle,
                                             given->block_size);
    exit.switched = false;
}

} // namespace

bool type_is_checked(const ct_type_entry* type) {
    uint32_t kind = type->kind;
    if (kind >= K_CHAR_STRING_PADDED && kind <= K_CHAR_STRING_POINTER) {
        switch (type->kind_datum) {
        case 7: case 20: case 21: case 23: case 24: case 25: case 27: return false;
        default: break;
        }
    }
    return !(kind >= K_OCTET_STRING_LINKED_POINTER && kind <= K_CHAR_STRING_DLINKED_POINTER) && kind != K_REAL_MIXED;
}

bool check_incomplete_values(const VyrGlobal* world) {
    return world->inner && (world->inner->valueOptions & IO_INCOMPLETE_VALUES) != 0;
}

bool check_strict(const VyrGlobal* world) { return (world->operationFlags & STRICT_CONSTRAINT_CHECKING) != 0; }

void check_raise_pending(VyrGlobal* world) {
    world->errorHandler(world, world->values.violationRow, world->values.violationArgument);
}

void check_set_violation(VyrGlobal* world, int32_t row, int64_t number) {
    world->values.violationRow = row;
    world->values.violationNumber = number;
    world->values.violationArgument = &world->values.violationNumber;
}

uint8_t check_null_value(error_frame* frame) {
    VyrGlobal* world = frame->world;
    if (check_incomplete_values(world))
        return frame->result_if_null;
    world->errorHandler(world, ROW_NULL_POINTER, nullptr);
    return 0;
}

const ct_type_entry* check_measured_type(const VyrGlobal* world, const control_table* table,
                                         const ct_type_entry* type) {
    if (world->values.containedMode != CONTAINED_INCLUDES || world->values.containedType < 0 ||
        uint32_t(world->values.containedType) >= table->type_count)
        return type;
    return &table->type_table[world->values.containedType];
}

void push_child_frame(error_frame* child, error_frame* parent) {
    // Every word set once: the node's names, number and codec words empty.
    child->node = error_context_node{};
    child->node.outer = &parent->node;
    child->node.kind = CTX_FIELDS;
    copy_place(child, parent);
    child->result_if_null = parent->result_if_null;
    child->mode = 0;
    parent->world->contextChain = &child->node;
}

bool list_frame_advance(error_frame* frame, uint32_t size) {
    unsigned char* at = frame_value(frame);
    void* pointer = at ? load_pointer(at) : nullptr;
    if (!pointer)
        return false;
    switch_frame_to(frame, pointer, size);
    return true;
}

int32_t oid_contents_check(error_frame* frame, const ct_type_entry* type, const unsigned char* contents,
                           uint64_t length) {
    if (length == 0)
        return (frame->world->values.checkerOptions & CHECK_EMPTY_OID_OK) ? 0 : CODE_BAD_OID;
    if (type->upper_bound != 0xFFFFFFFFu && int64_t(length) > int64_t(int16_t(type->upper_bound)))
        return CODE_TOO_LONG;
    if (!contents || (contents[length - 1] & 0x80))
        return CODE_BAD_OID;
    return 0;
}

namespace {

// Whether the ENUMERATED value at `form` (not null) is one of the type's enumerators; `value`
// receives the number.
bool enumerator_found(const control_table* table, const ct_type_entry* type, const unsigned char* form,
                      int64_t* number) {
    int64_t value = type->kind == K_ENUMERATED ? get_int_sized(form, type->aux_word)
                                                : int64_t(get_uint_sized(form, type->aux_word));
    *number = value;
    const ct_aux_word* words = table->aux_table ? &table->aux_table[type->first_index] : nullptr;
    bool found = false;
    if (words) {
        uint32_t roots = uint32_t(words[0]);
        auto* values = reinterpret_cast<const int32_t*>(words[1]);
        // Enumerators numbered from 0 in order hold each number at its own place.
        if (values && value >= 0 && value < int64_t(roots) && values[value] == int32_t(value))
            found = true;
        for (uint32_t i = 0; values && i < roots && !found; ++i)
            found = values[i] == int32_t(value) && int64_t(values[i]) == int64_t(int32_t(value));
        if (!found && (type->type_flags & TF_EXTENSIBLE)) {
            // The extension list holds the extension enumerators and, at a place of its own
            // (the list is in the order of the numbers), the placeholder for values unknown
            // to the type, which is no enumerator.
            bool names = (table->flags & CT_NAMES_PRESENT) != 0;
            size_t at = 2 + (names ? roots : 0);
            uint32_t extensions = uint32_t(words[at]);
            auto* more = reinterpret_cast<const int32_t*>(words[at + 1]);
            int32_t unknown = more ? unknown_enumerator_position(words, names, type->kind == K_ENUMERATED_UNSIGNED,
                                                                 enumerations_in_value_order(table))
                                   : -1;
            for (uint32_t i = 0; more && i < extensions && !found; ++i)
                found = int64_t(i) != int64_t(unknown) && more[i] == int32_t(value);
        }
    }
    // Values that do not fit 32 bits match no enumerator.
    if (value != int64_t(int32_t(value)) && !(type->kind == K_ENUMERATED_UNSIGNED && value == int64_t(uint32_t(value))))
        found = false;
    return found;
}

// True when the walk of a value of `type` (of a simple kind) in `frame` would find nothing and
// raise nothing: a type without a constraint list, content check, built-in alphabet or
// relation level, whose value is there (and, for an ENUMERATED type that is checked, is an
// enumerator). Such a value needs no frame of its own.
[[gnu::always_inline]] inline bool simple_value_passes(const control_table* table, const ct_type_entry* type,
                                                      error_frame* frame) {
    uint32_t kind = type->kind;
    if (!frame->block || (type->type_flags & (TF_CONSTRAINT_RUN | TF_RELATION_SCOPE | TF_RELATION_LEVEL)))
        return false;
    if (kind == K_OPEN_TYPE || kind == K_OID_ENCODED || kind == K_RELATIVE_OID_ENCODED ||
        (kind >= K_CHAR_STRING_PADDED && kind <= K_CHAR_STRING_POINTER))
        return false;
    if (kind == K_ENUMERATED || kind == K_ENUMERATED_UNSIGNED) {
        bool extensible = (type->type_flags & (TF_LOWER_LIMIT | TF_EXTENSIBLE)) != 0;
        if (extensible && !check_strict(frame->world))
            return true;
        const unsigned char* form = form_in(type, frame_value(frame));
        if (!form)
            return false;
        int64_t value = type->kind == K_ENUMERATED ? get_int_sized(form, type->aux_word)
                                                    : int64_t(get_uint_sized(form, type->aux_word));
        // Enumerators numbered from 0 in order hold each number at its own place; any other
        // value is looked for in the lists.
        const ct_aux_word* words = table->aux_table ? &table->aux_table[type->first_index] : nullptr;
        const auto* values = words ? reinterpret_cast<const int32_t*>(words[1]) : nullptr;
        bool own_place = values && value >= 0 && value <= INT32_MAX && value < int64_t(uint32_t(words[0])) &&
                         values[value] == int32_t(value);
        if (!own_place && !enumerator_found(table, type, form, &value))
            return false;
        // The finding the full check leaves behind for a member, too.
        check_set_violation(frame->world, ROW_ENUMERATED, value);
    }
    return true;
}

// The first entry of the list at `index` that is checked (entries of bounds skipped).
const ct_constraint_entry* first_checked_entry(const control_table* table, uintptr_t index) {
    const ct_constraint_entry* entry = &table->constraint_table[index];
    while (entry->link == 5)
        ++entry;
    return entry;
}

// The bounds of the one value range that is the whole constraint list of `type`, by itself or
// as the only member of a parenthesised set, when `type` is a native INTEGER held in place
// without relation flags; null for every other type and list.
const unsigned char* single_range_bounds(const control_table* table, const ct_type_entry* type) {
    if ((type->kind != K_INTEGER && type->kind != K_INTEGER_UNSIGNED) || !(type->type_flags & TF_CONSTRAINT_RUN) ||
        (type->type_flags & (TF_POINTER | TF_RELATION_SCOPE | TF_RELATION_LEVEL)) || !table->constraint_table)
        return nullptr;
    const ct_constraint_entry* entry = first_checked_entry(table, type->constraint_index);
    if (entry->link == 0 && entry->ckind == CK_NESTED_SET)
        entry = first_checked_entry(table, entry->value);
    if (entry->link != 0 || entry->ckind != CK_VALUE_RANGE || !entry->value)
        return nullptr;
    return reinterpret_cast<const unsigned char*>(entry->value);
}

// How size_inside_single_bounds measures a value of a kind whose size is measured without a
// message: the contents of a BIT STRING, OCTET STRING, BMPString or UniversalString, the count
// of an array list, the elements of a linked list; other kinds are not measured here.
enum class sized { none, contents, array, linked };
sized sized_of(uint32_t kind) {
    switch (kind) {
    case K_BIT_STRING_POINTER: case K_BIT_STRING_INLINE: case K_OCTET_STRING_POINTER: case K_OCTET_STRING_INLINE:
    case K_BMP_STRING: case K_UNIVERSAL_STRING:
        return sized::contents;
    case K_SET_OF_INLINE: case K_SET_OF_POINTER: case K_SEQUENCE_OF_INLINE: case K_SEQUENCE_OF_POINTER:
        return sized::array;
    case K_SET_OF_LINKED: case K_SEQUENCE_OF_LINKED: case K_SET_OF_DLINKED: case K_SEQUENCE_OF_DLINKED:
    case K_SET_OF_DLINKED_HEAD: case K_SEQUENCE_OF_DLINKED_HEAD:
        return sized::linked;
    default: return sized::none;
    }
}

// The entry of the one single size or size range of `type` when its whole constraint list is
// one SIZE of it (by itself or as the only member of a parenthesised set), for the kinds that
// sized_of measures: the list that size_inside_single_bounds tests. Null otherwise.
const ct_constraint_entry* single_size_entry(const control_table* table, const ct_type_entry* type) {
    if (sized_of(type->kind) == sized::none || !(type->type_flags & TF_CONSTRAINT_RUN) || !table->constraint_table)
        return nullptr;
    const ct_constraint_entry* entry = first_checked_entry(table, type->constraint_index);
    if (entry->link == 0 && entry->ckind == CK_NESTED_SET)
        entry = first_checked_entry(table, entry->value);
    if (entry->link != 0 || entry->ckind != CK_SIZE)
        return nullptr;
    const ct_constraint_entry* sizes = first_checked_entry(table, entry->value);
    if (sizes->link != 0 || (sizes->ckind != CK_SINGLE_VALUE && sizes->ckind != CK_VALUE_RANGE) || !sizes->value)
        return nullptr;
    return sizes;
}

// constraint_text_alphabet: the list's one entry (after its bounds) a character list of one row.
const unsigned char* text_alphabet(const control_table* table, const ct_type_entry* type, uint32_t* count) {
    constexpr uint16_t other_checks =
        TF_RELATION_SCOPE | TF_RELATION_LEVEL | TF_NO_BUILTIN_ALPHABET | TF_MARKED_OBJECTS;
    if (type->kind < K_CHAR_STRING_PADDED || type->kind > K_CHAR_STRING_POINTER ||
        !(type->type_flags & TF_CONSTRAINT_RUN) || (type->type_flags & other_checks) || !table->constraint_table ||
        !builtin_alphabet_of(type))
        return nullptr;
    const ct_constraint_entry* entry = first_checked_entry(table, type->constraint_index);
    if (entry->link != 0 || entry->ckind != CK_ALPHABET_ROW || !entry->value)
        return nullptr;
    const auto* record = reinterpret_cast<const unsigned char*>(entry->value);
    uint16_t n;
    std::memcpy(&n, record, 2);
    *count = n;
    return record + 2;
}

// The record `own` of `type` with its SIZE fact worked out (checkSize, checkSizeRange).
const type_facts& size_fact(const control_table* table, const ct_type_entry* type, type_facts& own) {
    if (!(own.known & TYF_CHECK_SIZE)) {
        const ct_constraint_entry* sizes = single_size_entry(table, type);
        own.checkSize = sizes ? reinterpret_cast<const unsigned char*>(sizes->value) : nullptr;
        own.checkSizeRange = sizes && sizes->ckind == CK_VALUE_RANGE;
        own.known |= TYF_CHECK_SIZE;
    }
    return own;
}

// size_inside_single_bounds for a type whose one SIZE the record `fact` holds (checkSize not
// null): true, leaving what the list's evaluation leaves for a size that holds (the size as the
// finding's number, no saved frames), when the size of the value in the frame lies inside; false
// (nothing changed) otherwise, for the evaluation to report.
[[gnu::always_inline]] inline bool size_inside_fact(const ct_type_entry* type, error_frame* frame,
                                                    const type_facts& fact) {
    VyrGlobal* world = frame->world;
    VyrValueLayerFields& v = world->values;
    if (v.constraintInverted || v.containedMode == CONTAINED_INCLUDES)
        return false;
    sized how = sized_of(type->kind);
    if (how == sized::linked && (frame->mode & FRAME_COMPONENTS_CHECK))
        return false;
    const unsigned char* slot = frame_value(frame);
    const unsigned char* form = slot ? form_in(type, slot) : nullptr;
    if (!form)
        return false;
    uint64_t size;
    if (how == sized::contents) {
        value_contents contents{};
        if (!read_value_contents(type, form, &contents) || (contents.length && !contents.data))
            return false;
        size = contents.length;
    } else if (how == sized::array) {
        int64_t count = get_int_sized(form, type->aux_word);
        size = count < 0 ? 0 : uint64_t(count);
    } else {
        size = uint64_t(frame->node.number);
    }
    if (!size_in_fact(fact, size))
        return false;
    v.violationNumber = int64_t(size);
    if (world->savedContextChain)
        release_saved_context_chain(world);
    return true;
}

// The range test of the native INTEGER of `type` at the frame (whose block is not null) against
// `bounds` (single_range_bounds), of the value's own kind and width. Leaves the range's finding
// (the range row, the value as its number); a value inside also leaves what the full walk
// leaves behind (quiet mode off, no inverted polarity, no saved frames, the given frame the
// innermost) and answers true. A value outside answers false; the walk then reports it.
[[gnu::always_inline]] inline bool integer_inside_bounds(const ct_type_entry* type, error_frame* given,
                                                         const unsigned char* bounds) {
    VyrGlobal* world = given->world;
    VyrValueLayerFields& v = world->values;
    const unsigned char* value = frame_value(given);
    uint32_t width = type->aux_word;
    bool inside;
    if (type->kind == K_INTEGER) {
        int64_t number = get_int_sized(value, width);
        v.violationNumber = number;
        v.violationRow = ROW_RANGE_SIGNED;
        inside = get_int_sized(bounds, width) <= number && number <= get_int_sized(bounds + width, width);
    } else {
        uint64_t number = get_uint_sized(value, width);
        v.violationNumber = int64_t(number);
        v.violationRow = ROW_RANGE_UNSIGNED;
        inside = get_uint_sized(bounds, width) <= number && number <= get_uint_sized(bounds + width, width);
    }
    v.violationArgument = &v.violationNumber;
    if (!inside)
        return false;
    v.constraintQuiet = 0;
    v.constraintInverted = 0;
    if (world->savedContextChain)
        release_saved_context_chain(world);
    world->contextChain = &given->node;
    return true;
}

// The membership test of the ENUMERATED of `type` (held in place) at the frame (whose block is
// not null) for enumerators numbered from 0 in order, which hold each number at their own place
// in the root list of `words` (the type's enumeration words). True for such a member, with the
// finding that the full check leaves for a member and the given frame the innermost; false for
// any other value, which the walk then looks for in the lists.
[[gnu::always_inline]] inline bool enumerator_in_place(const ct_type_entry* type, error_frame* given,
                                                       const ct_aux_word* words) {
    const unsigned char* form = frame_value(given);
    int64_t value = type->kind == K_ENUMERATED ? get_int_sized(form, type->aux_word)
                                                : int64_t(get_uint_sized(form, type->aux_word));
    const auto* values = reinterpret_cast<const int32_t*>(words[1]);
    if (!values || value < 0 || value > INT32_MAX || value >= int64_t(uint32_t(words[0])) ||
        values[value] != int32_t(value))
        return false;
    VyrGlobal* world = given->world;
    check_set_violation(world, ROW_ENUMERATED, value);
    world->contextChain = &given->node;
    return true;
}

// True when `type` is a native INTEGER held in place whose whole constraint list is one value
// range and the value at the frame lies inside it: the value then leaves what the full walk
// leaves behind without a frame of its own (integer_inside_bounds); a value outside the range,
// and every other list, takes the walk, which reports it. `includes` tells whether an INCLUDES
// type may be in force, which the walk leaves to the full evaluation.
bool integer_inside_single_range(const control_table* table, const ct_type_entry* type, error_frame* given,
                                 bool includes) {
    if (!given->block || (includes && given->world->values.containedMode == CONTAINED_INCLUDES))
        return false;
    const unsigned char* bounds = single_range_bounds(table, type);
    return bounds && integer_inside_bounds(type, given, bounds);
}

// How many of the root enumerators in the enumeration words `words`, from the first, hold their
// own number at their own place (0, 1, 2, ...).
uint32_t enumerators_at_own_place(const ct_aux_word* words) {
    const auto* values = reinterpret_cast<const int32_t*>(words[1]);
    uint32_t roots = uint32_t(words[0]);
    uint32_t places = 0;
    while (values && places < roots && places < UINT16_MAX && values[places] == int32_t(places))
        ++places;
    return places;
}

// The action of a value of `type` (see ACTION_*), from the same tests that the walk makes of
// every value: a simple value that value_done_without_frame passes whatever it holds, a
// native INTEGER with one range, an ENUMERATED that is checked, and a SET, SEQUENCE or CHOICE
// held in place without constraints or relation flags of its own, which needs no walk when
// none of its components or alternatives needs one (and none is a relation key).
uint8_t action_of(const control_table* table, type_facts* facts, const ct_type_entry* type, type_facts& own,
                  int depth) {
    uint32_t kind = type->kind;
    uint16_t flags = type->type_flags;
    constexpr uint16_t checked_flags = TF_CONSTRAINT_RUN | TF_RELATION_SCOPE | TF_RELATION_LEVEL;
    switch (category_of(kind)) {
    case category::simple:
        if (kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE)
            return ACTION_WALK;
        if (!type_is_checked(type))
            return ACTION_NONE;
        if (flags & checked_flags) {
            own.checkData = single_range_bounds(table, type);
            if (own.checkData) {
                own.checkForm = leaf_form(type->aux_word, kind == K_INTEGER);
                return ACTION_RANGE;
            }
            // A string whose size is measured without a message, its list one SIZE range.
            bool string = sized_of(kind) == sized::contents && !(flags & (TF_RELATION_SCOPE | TF_RELATION_LEVEL));
            return string && size_fact(table, type, own).checkSize ? ACTION_SIZE : ACTION_WALK;
        }
        if (kind == K_OPEN_TYPE || kind == K_OID_ENCODED || kind == K_RELATIVE_OID_ENCODED ||
            (kind >= K_CHAR_STRING_PADDED && kind <= K_CHAR_STRING_POINTER))
            return ACTION_WALK;
        if (kind == K_ENUMERATED || kind == K_ENUMERATED_UNSIGNED) {
            if (flags & (TF_LOWER_LIMIT | TF_EXTENSIBLE))
                return ACTION_NONE_UNLESS_STRICT;
            if ((flags & TF_POINTER) || !table->aux_table)
                return ACTION_WALK;
            own.checkData = &table->aux_table[type->first_index];
            own.checkEnumPlaces = uint16_t(enumerators_at_own_place(static_cast<const ct_aux_word*>(own.checkData)));
            own.checkForm = leaf_form(type->aux_word, kind == K_ENUMERATED);
            return ACTION_ENUMERATED;
        }
        return ACTION_NONE;
    case category::structure:
    case category::choice: {
        if ((flags & (TF_POINTER | checked_flags)) || !table->field_table || depth >= ACTION_DEPTH)
            return ACTION_WALK;
        uint8_t action = ACTION_NONE;
        for (uint32_t i = 0; i < type->count; ++i) {
            const ct_field_entry* field = &table->field_table[uint32_t(type->first_index) + i];
            if (field->field_flags & FF_RELATION_KEY) {
                action = ACTION_PLAIN;
                continue;
            }
            // A component of no type of the table is not walked.
            if (field->type_index >= table->type_count)
                continue;
            uint8_t part = work_out_action(table, facts, field->type_index, depth + 1);
            if (part == ACTION_NONE_UNLESS_STRICT && action == ACTION_NONE)
                action = ACTION_NONE_UNLESS_STRICT;
            else if (part != ACTION_NONE && part != ACTION_NONE_UNLESS_STRICT)
                action = ACTION_PLAIN;
        }
        return action;
    }
    case category::array:
    case category::linked:
        return (flags & (TF_POINTER | checked_flags)) ? ACTION_WALK : ACTION_LIST;
    default:
        return ACTION_WALK;
    }
}

uint8_t work_out_action(const control_table* table, type_facts* facts, uint32_t index, int depth) {
    type_facts& own = facts[index];
    if (own.known & TYF_CHECK_ACTION)
        return own.checkAction == ACTION_PENDING ? uint8_t(ACTION_WALK) : own.checkAction;
    own.known |= TYF_CHECK_ACTION;
    own.checkAction = ACTION_PENDING;
    own.checkAction = action_of(table, facts, &table->type_table[index], own, depth);
    return own.checkAction;
}

} // namespace

int32_t enumerated_check(const control_table* table, const ct_type_entry* type, error_frame* frame) {
    VyrGlobal* world = frame->world;
    const unsigned char* form = form_in(type, frame_value(frame));
    if (!form) {
        check_null_value(frame);
        return 0;
    }
    int64_t value = 0;
    bool found = enumerator_found(table, type, form, &value);
    check_set_violation(world, ROW_ENUMERATED, value);
    if (!found)
        world->errorHandler(world, ROW_ENUMERATED, world->values.violationArgument);
    return 0;
}

namespace {

// Steps 1 and 2 of a value's check, which need no frame of the value's own: the type checked
// (a deferred open type whose value has been decoded is checked as its PDU's type, whose value
// is `deferred`), types that are never checked, simple values that pass. True when the value
// is done; otherwise `checked` and `deferred` say what the framed check takes. `includes`
// tells whether the world may hold an INCLUDES type in force (never while a component or an
// element is walked).
bool value_done_without_frame(const control_table* table, const ct_type_entry* type, error_frame* given,
                              bool includes, const ct_type_entry** checked, void** deferred) {
    VyrGlobal* world = given->world;
    *checked = type;
    *deferred = nullptr;
    // Structured values always take a frame (their kinds are all checked).
    uint32_t kind = type->kind;
    if (category_of(kind) != category::simple)
        return false;
    // 1. A deferred open type whose value has been decoded: the type checked is its PDU's.
    if ((kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE) && (world->operationFlags & DEFER)) {
        const unsigned char* form = form_in(type, frame_value(given));
        open_type_parts parts{};
        if (form && read_open_type(type, form, &parts) && parts.decoded) {
            const ct_type_entry* fixed = pdu_type(world, table, type->first_index);
            if (fixed) {
                *checked = fixed;
                *deferred = parts.decoded;
                return !type_is_checked(fixed);
            }
        }
    }
    if (!type_is_checked(type))
        return true;
    // 2. Nothing to find in a simple value without checks: no frame is pushed.
    if (simple_value_passes(table, type, given)) {
        world->contextChain = &given->node;
        return true;
    }
    // A native INTEGER inside its single range needs no frame either.
    return (kind == K_INTEGER || kind == K_INTEGER_UNSIGNED) &&
           integer_inside_single_range(table, type, given, includes);
}

// Steps 3 to 14 of the check of a value of `checked` in `given`: the value's own frame, the
// walk of its parts and the checks of the type itself.
int32_t check_in_own_frame(const control_table* table, const ct_type_entry* checked, error_frame* given,
                           void* deferred) {
    VyrGlobal* world = given->world;
    VyrValueLayerFields& v = world->values;

    // 3. The frame of this value.
    error_frame own;
    if (given->node.kind == CTX_NESTED_PDU) {
        own = *given;
        own.node.kind = CTX_FIELDS;
    } else {
        push_child_frame(&own, given);
        check_name_type(&own.node, checked);
    }
    own.result_if_null = 1;
    walk_exit exit{given, &own};
    bool pushed = given->node.kind != CTX_NESTED_PDU;
    if (deferred) {
        switch_frame_to(&own, deferred,
                        (checked->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : checked->c_size);
        exit.switched = true;
    }

    // 4. Structured kinds held through a pointer: the pointed block.
    category cat = category_of(checked->kind);
    if (cat != category::simple && (checked->type_flags & TF_POINTER)) {
        unsigned char* slot = frame_value(&own);
        switch_frame_to(&own, slot ? load_pointer(slot) : nullptr, checked->c_size);
        exit.switched = true;
    }

    // 5. No value.
    int32_t code = 0;
    uint64_t length = 0;
    bool relation_scope = false;
    if (!frame_value(&own)) {
        if (check_incomplete_values(world))
            return 0;
        code = CODE_NULL;
    } else {
        // 6. The parts of the value, inside the relation frame or key level of the type.
        relation_scope = (checked->type_flags & (TF_RELATION_SCOPE | TF_RELATION_LEVEL)) &&
                         relation_walk_enter(world, checked);
        switch (cat) {
        case category::choice: walk_choice(table, checked, &own); break;
        case category::contents: walk_contents(table, checked, &own); break;
        case category::structure: walk_structure(table, checked, &own); break;
        case category::array: walk_array(table, checked, &own); exit.switched = true; break;
        case category::linked: walk_linked(table, checked, &own); exit.switched = true; break;
        case category::simple:
            if (checked->kind == K_TIME)
                own.node.number = 8;
            // 7. Content checks of simple kinds.
            code = simple_content_check(checked, &own, &length);
            break;
        }
        if (relation_scope)
            relation_walk_leave(world, checked);
    }
    // 8. The walk's own finding.
    code = report_code(world, code, length);

    // 9. The frame again describes the value in the given frame.
    bool closes_relations = relation_scope && (checked->type_flags & TF_RELATION_SCOPE) &&
                            !(checked->type_flags & TF_RELATION_LEVEL);
    if (cat != category::simple || deferred) {
        if (exit.switched && given->handle && own.handle != given->handle)
            world->memoryManager->mm_map_address(world, reinterpret_cast<uintptr_t>(own.handle), given->handle,
                                                 given->block_size);
        exit.switched = false;
        // Of the steps below, a structured value reaches only its constraint list and the
        // relation checks of its frame: without them the frame is not read again.
        if (!deferred && !(checked->type_flags & TF_CONSTRAINT_RUN) && !closes_relations)
            return code;
        copy_place(&own, given);
        own.node.kind = CTX_FIELDS;
        own.node.name = nullptr;
        own.mode = 0;
        check_name_type(&own.node, checked);
        if (pushed) {
            own.node.outer = &given->node;
            world->contextChain = &own.node;
        }
        if (deferred) {
            // The constraints of the decoded value apply to the decoded value's slot.
            switch_frame_to(&own, deferred,
                            (checked->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : checked->c_size);
            exit.switched = true;
        }
    }

    // 10. The type's constraint list.
    if (checked->type_flags & TF_CONSTRAINT_RUN) {
        uint8_t switched = 0;
        v.constraintQuiet = 0;
        // A size inside the list's one SIZE range leaves what the evaluation would.
        type_facts* facts = walk_facts(world, table) ? type_facts_of(world, checked) : nullptr;
        bool inside = facts && size_fact(table, checked, *facts).checkSize ? size_inside_fact(checked, &own, *facts)
                                                                            : size_inside_single_bounds(table, checked, &own);
        if (!inside)
            constraint_check_kind(table, checked, &own, &switched, checked->constraint_index, CHECK_MODE_TYPE);
        if (cat == category::linked)
            v.violationNumber = own.node.number;
    } else if (checked->kind == K_OPEN_TYPE) {
        // 11. The decoded value inside an open type.
        check_open_type(table, checked, &own);
    }

    // 12. The built-in alphabet of NumericString, PrintableString, IA5String and VisibleString.
    bool string_kind = checked->kind >= K_CHAR_STRING_PADDED && checked->kind <= K_CHAR_STRING_POINTER;
    if (string_kind && has_builtin_alphabet(checked->kind_datum) && !(checked->type_flags & TF_NO_BUILTIN_ALPHABET) &&
        (!(checked->type_flags & TF_MARKED_OBJECTS) || (world->inner->containedValueBits & CV_CONTAINED))) {
        if (!alphabet_check(table, checked, -1, frame_value(&own), &own, 0))
            check_raise_pending(world);
    }
    // 13. The relation checks recorded in the frame that this value opened.
    if (closes_relations)
        relation_frame_close(table, &own);

    // 14. ENUMERATED membership.
    if (checked->kind == K_ENUMERATED || checked->kind == K_ENUMERATED_UNSIGNED) {
        bool extensible = (checked->type_flags & (TF_LOWER_LIMIT | TF_EXTENSIBLE)) != 0;
        if (!extensible || check_strict(world))
            enumerated_check(table, checked, &own);
    }
    return code;
}

} // namespace

int32_t constraint_check_value(const control_table* table, const ct_type_entry* type, error_frame* given) {
    const ct_type_entry* checked;
    void* deferred;
    if (value_done_without_frame(table, type, given, true, &checked, &deferred))
        return 0;
    return check_in_own_frame(table, checked, given, deferred);
}

int32_t constraint_check_pdu(VyrGlobal* world, int32_t number, void* value, const control_table* table) {
    if (!world || !table || !table->type_table || !world->memoryManager)
        return 6;
    VyrValueLayerFields& v = world->values;
    // 1. The type entry.
    const ct_type_entry* type = nullptr;
    bool by_index = (v.checkerOptions & CHECK_TYPE_INDEX) != 0 || check_incomplete_values(world) ||
                    (world->extendedFlags & XF_TYPE_INDEX) != 0;
    if (by_index)
        type = number >= 0 ? type_at(table, uint32_t(number)) : nullptr;
    else
        type = pdu_type(world, table, number);
    if (!type) {
        check_set_violation(world, ROW_NO_PDU, number);
        world->errorHandler(world, ROW_NO_PDU, v.violationArgument);
        return 3;
    }
    // 2. No finding is pending; the saved frames of an earlier check go.
    v.violationRow = 0;
    v.violationArgument = nullptr;
    v.constraintInverted = 0;
    uint32_t running = world->internalFlags & IF_CHECKER_RUNNING;
    world->internalFlags |= IF_CHECKER_RUNNING;
    if (!v.constraintQuiet && world->savedContextChain)
        release_saved_context_chain(world);

    // 3. Access to the value. While encoding the encoding flags are in force.
    error_context_node* innermost = world->contextChain;
    uint32_t size = (type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : type->c_size;
    auto* block = static_cast<unsigned char*>(world->memoryManager->mm_map_value(world, value, size));
    if (world->operation == OP_ENCODE)
        world->operationFlags = world->encodingFlags;

    // 4. The walk; the frames and the access end on every way out.
    struct entry_exit {
        VyrGlobal* world;
        error_context_node* innermost;
        void* value;
        uint32_t running;
        ~entry_exit() {
            world->memoryManager->mm_release_mapping(world, value);
            world->contextChain = innermost;
            if (!running)
                world->internalFlags &= ~IF_CHECKER_RUNNING;
        }
    } exit{world, innermost, value, running};
    bool top = !innermost || innermost->kind == CTX_BOTTOM;
    // A value of a type walked without frames (one of the table's, the world's records at hand,
    // no quiet mode, inverted polarity or included type in force) is walked so first, outside
    // any frame; the full walk runs when it does not pass.
    type_facts* facts = top && block ? walk_facts(world, table) : nullptr;
    if (facts && v.containedMode != CONTAINED_INCLUDES) {
        auto index = uint32_t(type - table->type_table);
        if (facts[index].checkQuiet != QUIET_NO &&
            walked_without_frames(table, facts, index, block, quiet_place{world, value, size}))
            return 0;
    }

    // 5. The frames: a type frame over the top frame, or a PDU frame of a nested check.
    error_frame pdu_frame{};
    error_frame type_frame{};
    if (top) {
        type_frame.node.outer = innermost;
        type_frame.node.kind = CTX_BOTTOM;
    } else {
        pdu_frame.node = *innermost;
        pdu_frame.node.number = number;
        pdu_frame.node.kind = CTX_NESTED_PDU;
        type_frame.node = pdu_frame.node;
        type_frame.node.outer = &pdu_frame.node;
        type_frame.node.number = 0;
        check_name_type(&type_frame.node, type);
    }
    type_frame.world = world;
    type_frame.block = block;
    type_frame.handle = value;
    type_frame.block_size = size;
    type_frame.result_if_null = 1;
    world->contextChain = &type_frame.node;
    return constraint_check_value(table, type, &type_frame);
}

namespace {

// Whether the walk from the end of the SET or SEQUENCE of type index `index` (walked without
// frames) finds the same trail for every value that meets its constraints, the trail found
// before it given in and taken on in `found`, `number` and `row`: from the last step to the
// first until the row is found, every step is always present (or never), and each is a SIZE of
// one size (its number, once no later step has left one), a range or an enumeration once a
// later step has left the number (its row), a part that leaves nothing, or such a structure.
// False when the trail depends on the value.
bool fixed_trail(const control_table* table, const type_facts* facts, uint32_t index, bool& found, int64_t& number,
                 int32_t& row, int depth) {
    const type_facts& plan = facts[index];
    if (depth >= ACTION_DEPTH || plan.checkQuiet != QUIET_STRUCTURE || !plan.checkPlan)
        return false;
    for (uint32_t i = plan.checkSteps; i-- > 0;) {
        const check_step& step = plan.checkPlan[i];
        if (step.presence == STEP_ABSENT || step.quiet == QSTEP_NONE)
            continue;
        if (step.presence != STEP_PRESENT || step.typeIndex >= table->type_count)
            return false;
        if (step.quiet == QSTEP_STRUCTURE) {
            if (!fixed_trail(table, facts, step.typeIndex, found, number, row, depth + 1))
                return false;
            if (row)
                return true;
            continue;
        }
        if (step.quiet != QSTEP_TEST)
            return false;
        const type_facts& part = facts[step.typeIndex];
        if (step.action == ACTION_SIZE) {
            if (found)
                continue;
            if (!part.checkSize)
                return false;
            uint64_t lower = get_uint_sized(part.checkSize, SIZE_BOUND_WIDTH);
            if (part.checkSizeRange && get_uint_sized(part.checkSize + SIZE_BOUND_WIDTH, SIZE_BOUND_WIDTH) != lower)
                return false;
            number = int64_t(lower);
            found = true;
            continue;
        }
        if (!found)
            return false;
        if (step.action == ACTION_ENUMERATED)
            row = ROW_ENUMERATED;
        else if (step.action == ACTION_RANGE)
            row = range_row(part, &table->type_table[step.typeIndex]);
        else
            return false;
        return true;
    }
    return true;
}

// Where the walk from the end of a value of type index `index` (worked out, not QUIET_NO)
// really begins: while the part is a structure whose last step is always present, is a structure
// or walk, and has only steps that leave nothing before it, the walk goes straight on into that
// step's part (as back_walk does at such a step), so it may as well begin there. Worked out once
// into the type's record: the type index in the low 32 bits, the offset from the value in the
// high 32 bits. For a SET or SEQUENCE whose walk from there finds a fixed trail (fixed_trail)
// the record keeps that trail instead (TRAIL_FIXED). (Out of line: met once per type.)
[[gnu::noinline]] uint64_t back_entry_of(const control_table* table, type_facts* facts, uint32_t index) {
    uint32_t at = index;
    uint64_t offset = 0;
    for (int level = 0; level < ACTION_DEPTH; ++level) {
        const type_facts& part = facts[at];
        if (part.checkQuiet != QUIET_STRUCTURE || part.checkSteps == 0 || !part.checkPlan)
            break;
        const check_step& last = part.checkPlan[part.checkSteps - 1];
        if (last.presence != STEP_PRESENT || !last.quietLast ||
            (last.quiet != QSTEP_STRUCTURE && last.quiet != QSTEP_WALK) || last.typeIndex >= table->type_count ||
            offset + last.offset > INT32_MAX)
            break;
        offset += last.offset;
        at = last.typeIndex;
    }
    type_facts& own = facts[index];
    own.checkEntry = uint64_t(at) | (offset << 32);
    uint32_t kind = table->type_table[index].kind;
    if (kind == K_SET || kind == K_SEQUENCE) {
        bool found = false;
        int64_t number = 0;
        int32_t row = 0;
        bool fixed = fixed_trail(table, facts, at, found, number, row, 0) && uint64_t(number) <= UINT32_MAX &&
                     uint32_t(row) <= UINT8_MAX;
        if (fixed)
            own.checkEntry = TRAIL_FIXED | uint64_t(number) | (uint64_t(row) << 32) | (found ? TRAIL_FOUND : 0);
    }
    own.known |= TYF_CHECK_ENTRY;
    return own.checkEntry;
}

// constraint_check_proved once the type's index `index` (below the table's type count) is found
// and the world's records `facts` are at hand. `OwnDecode` for the end of a decode in a world of
// the run-time's own manager whose operation flags leave STRICT_CONSTRAINT_CHECKING clear: the
// tests that those facts settle (the operation, the manager, the strict switch) are left out.
// `OwnEncode` for the start of an encode in such a world whose encoding flags leave the strict
// switch clear, with the call's bottom frame innermost: the tests of the operation, the manager,
// the strict switch and the innermost frame are left out.
template <bool OwnDecode = false, bool OwnEncode = false>
[[gnu::always_inline]] inline bool proved_from_end(VyrGlobal* world, const control_table* table, type_facts* facts,
                                                uint32_t index, void* value) {
    VyrValueLayerFields& v = world->values;
    // The conditions of the frame-free walk: the value's trail can be found from the end only
    // where that walk would run.
    error_context_node* innermost = world->contextChain;
    if (v.constraintQuiet || v.containedMode == CONTAINED_INCLUDES ||
        (!OwnEncode && innermost && innermost->kind != CTX_BOTTOM))
        return false;
    // Where the walk begins. A start is kept only for a type walked without frames, and every
    // start is forgotten when a type is left to the full walk (forget_entries).
    const type_facts& fact = facts[index];
    uint64_t entry;
    if (fact.known & TYF_CHECK_ENTRY) {
        entry = fact.checkEntry;
    } else {
        if (fact.checkQuiet == QUIET_NO || !walked_quiet(table, facts, index))
            return false;
        entry = back_entry_of(table, facts, index);
    }
    // While encoding the encoding flags are in force, as constraint_check_pdu sets them.
    if (OwnEncode || (!OwnDecode && world->operation == OP_ENCODE))
        world->operationFlags = world->encodingFlags;
    back_walker w{table, facts, world, !OwnDecode && !OwnEncode && check_strict(world)};
    bool found;
    if (OwnDecode || OwnEncode || mm_is_own(world)) {
        // The run-time's own manager maps a value to itself and keeps no mapping to release; it
        // reads nothing of the world's state while the walk runs, and never the size of a block
        // it maps again.
        world->mm.errorSubCode = 0;
        if (__builtin_expect((entry & TRAIL_FIXED) != 0, 0))
            found = take_fixed_trail(w, entry);
        else
            found = back_walk_here<true>(w, uint32_t(entry), static_cast<unsigned char*>(value) + (entry >> 32), nullptr, 0);
    } else {
        // Another manager sees the world as constraint_check_pdu leaves it while it maps.
        uint32_t running = world->internalFlags & IF_CHECKER_RUNNING;
        world->internalFlags |= IF_CHECKER_RUNNING;
        v.violationRow = 0;
        v.violationArgument = nullptr;
        v.constraintInverted = 0;
        if (world->savedContextChain)
            release_saved_context_chain(world);
        const ct_type_entry* type = &table->type_table[index];
        uint32_t size = (type->type_flags & TF_POINTER) ? uint32_t(sizeof(void*)) : type->c_size;
        auto* block = static_cast<unsigned char*>(world->memoryManager->mm_map_value(world, value, size));
        found = block && ((entry & TRAIL_FIXED) ? take_fixed_trail(w, entry)
                                                             : back_walk<false>(w, uint32_t(entry), block + (entry >> 32), value, size));
        world->memoryManager->mm_release_mapping(world, value);
        world->contextChain = innermost;
        if (!running)
            world->internalFlags &= ~IF_CHECKER_RUNNING;
    }
    if (!found)
        return false;
    // What constraint_check_pdu leaves after its walk has passed: no saved frames, and the
    // trail of the last tests.
    v.constraintInverted = 0;
    if (world->savedContextChain)
        release_saved_context_chain(world);
    v.violationRow = w.row;
    v.violationArgument = w.row ? &v.violationNumber : nullptr;
    if (w.number_found)
        v.violationNumber = w.number;
    return true;
}

} // namespace

bool constraint_check_proved(VyrGlobal* world, int32_t number, void* value, const control_table* table) {
    if (!world || !table || !value || !table->type_table || !world->memoryManager)
        return false;
    VyrValueLayerFields& v = world->values;
    type_facts* facts = walk_facts(world, table);
    if (!facts)
        return false;
    // The type's index as constraint_check_pdu finds the type (by index, else through the PDU
    // table as pdu_type reads it).
    uint32_t index;
    if ((v.checkerOptions & CHECK_TYPE_INDEX) != 0 || check_incomplete_values(world) ||
        (world->extendedFlags & XF_TYPE_INDEX) != 0) {
        if (number < 0)
            return false;
        index = uint32_t(number);
    } else if (number < 1) {
        return false;
    } else if (v.checkerOptions & CHECK_PDU_IS_TYPE_INDEX) {
        index = uint32_t(number);
    } else {
        if (uint32_t(number) > table->pdu_count || !table->pdu_table || table->pdu_table[number - 1] == CT_NO_TYPE)
            return false;
        index = table->pdu_table[number - 1];
    }
    if (index >= table->type_count)
        return false;
    return proved_from_end(world, table, facts, index, value);
}

bool constraint_check_proved_type(VyrGlobal* world, uint32_t index, void* value) {
    const control_table* table = world->controlTable;
    type_facts* facts = world->inner ? world->inner->typeFacts : nullptr;
    if (!value || !table || !table->type_table || !facts || !world->memoryManager || index >= table->type_count)
        return false;
    return proved_from_end(world, table, facts, index, value);
}

// Kept whole (its first tests are not split off into the callers: the codecs' calls stay one
// plain call).
[[gnu::noinline]] bool constraint_check_proved_facts(VyrGlobal* world, type_facts* facts, uint32_t index,
                                                     void* value) {
    if (!value || !world->memoryManager)
        return false;
    return proved_from_end(world, world->controlTable, facts, index, value);
}

[[gnu::noinline]] bool constraint_check_proved_decoded(VyrGlobal* world, type_facts* facts, uint32_t index,
                                                       void* value) {
    if (!value)
        return false;
    return proved_from_end<true>(world, world->controlTable, facts, index, value);
}

[[gnu::noinline]] bool constraint_check_proved_encoding(VyrGlobal* world, type_facts* facts, uint32_t index,
                                                        void* value) {
    if (!value)
        return false;
    return proved_from_end<false, true>(world, world->controlTable, facts, index, value);
}

const unsigned char* constraint_single_range(const control_table* table, const ct_type_entry* type) {
    return single_range_bounds(table, type);
}

const ct_constraint_entry* constraint_single_size(const control_table* table, const ct_type_entry* type) {
    return single_size_entry(table, type);
}

const unsigned char* constraint_text_alphabet(const control_table* table, const ct_type_entry* type, uint32_t* count) {
    return text_alphabet(table, type, count);
}

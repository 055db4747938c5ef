// The run-time constraint checker's shared interface: the error frame that places a value in
// the value being checked, the checker's options in the world, the walk over a value, the
// evaluation of a constraint list and the per-kind checks that the list evaluation calls.
//
// Per-kind check convention: (control table, type entry, constraint index, value address,
// frame) -> 1 the value satisfies the entry, 0 it does not; before answering 0 a check leaves
// its message in the world's `values.violationRow` and `values.violationArgument` (the list
// evaluation decides whether and when it is raised). A check that meets a null pointer where a
// value is required answers `check_null_value` (the frame's `result_if_null` under incomplete
// values, otherwise row 71 raised).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

// ---- Error frames ----------------------------------------------------------------------------

// One level of the value being checked. `node` is what the run-time's message builder and the
// path writer of VyrCheckConstraints walk: node.outer is the enclosing frame (`prev`),
// node.name the component or element name, node.typeName the type's name, node.number the
// 1-based component/alternative/element number (the PDU number in a PDU frame), node.kind the
// frame kind (CTX_FIELDS 0 component frame, CTX_LIST 1 list frame, CTX_BOTTOM 2 top frame,
// CTX_NESTED_PDU 3 PDU frame of a nested check). The value lies at block + offset.
struct error_frame {
    error_context_node node;
    VyrGlobal* world;
    unsigned char* block;           // address through which the value's block is read
    void* handle;                   // the block as its owner stores it (given to the memory manager)
    uintptr_t offset;               // of the current value inside the block
    uintptr_t block_size;
    uint8_t result_if_null;         // what a per-kind check answers for a null value (incomplete values)
    uint8_t mode;                   // FRAME_* bits
};
static_assert(offsetof(error_frame, node) == 0 && sizeof(error_frame) == 16 * sizeof(void*),
              "the frame begins with the context node that the message builder walks");

// `error_frame::mode` bits.
enum : uint8_t {
    FRAME_DURATION_NAMES = 0x3,     // the fixed DURATION component names are shown
    FRAME_COMPONENTS_CHECK = 0x80,  // a WITH COMPONENT(S) check runs over the frame
};

// The frame that holds `node` (every node the checker pushes is the head of an error_frame).
inline error_frame* frame_of(error_context_node* node) { return reinterpret_cast<error_frame*>(node); }
// The address of the frame's current value: block + offset, null when the block is null.
inline unsigned char* frame_value(const error_frame* frame) {
    return frame->block ? frame->block + frame->offset : nullptr;
}

// ---- The checker's options and state in the world ---------------------------------------------

// Bits of `world->values.checkerOptions` (set by callers around a check, restored afterwards).
enum : uint32_t {
    CHECK_PDU_IS_TYPE_INDEX = 0x2,  // PDU numbers are type indexes
    CHECK_EMPTY_OID_OK = 0x4,       // empty OBJECT IDENTIFIER contents are accepted
    CHECK_COLLECT = 0x10,           // the error function collects violations and returns
    CHECK_TYPE_INDEX = 0x20,        // the entry receives a type index, taken without range test
};

// `world->values.containedMode` values: what `containedType` holds.
enum : uint8_t {
    CONTAINED_FIELD = 0,            // field-table index of the component being checked
    CONTAINED_ELEMENT = 1,          // type index of a list element
    CONTAINED_INCLUDES = 2,         // type index of an INCLUDES type whose constraints apply
    CONTAINED_FRAME = 11,           // (the pointer of) the frame of a WITH COMPONENT(S) check
    CONTAINED_PENDING = 12,         // `checkerFrame` holds the relation check being run
};

// True when incomplete values are allowed (IO_INCOMPLETE_VALUES of the inner record: the
// value/type API's incomplete values; a null pointer where a value is required passes).
bool check_incomplete_values(const VyrGlobal* world);
// True when STRICT_CONSTRAINT_CHECKING is in force for the running operation.
bool check_strict(const VyrGlobal* world);
// For a null value where one is required: under incomplete values the frame's
// `result_if_null`; otherwise raises row 71 and (when the error function returns) answers 0.
uint8_t check_null_value(error_frame* frame);
// Raises the pending `violationRow` with `violationArgument` through the world's error
// function (returns only when violations are collected).
void check_raise_pending(VyrGlobal* world);
// Sets `violationNumber` to `number`, points `violationArgument` at it and sets `violationRow`.
void check_set_violation(VyrGlobal* world, int32_t row, int64_t number);
// The type entry whose widths and kinds measure the value: the INCLUDES type in
// `containedType` while `containedMode` is CONTAINED_INCLUDES, else `type`.
const ct_type_entry* check_measured_type(const VyrGlobal* world, const control_table* table,
                                         const ct_type_entry* type);

// Names `type` in the frame's node: its reference name, or the ASN.1 name of its kind (looked
// up only when a message is written).
void check_name_type(error_context_node* node, const ct_type_entry* type);
// The name of a component from the name table (field flag FF_NAME_FIRST), or null.
const char* check_field_name(const control_table* table, const ct_field_entry* field);

// ---- The walk (checker entry) -------------------------------------------------------------------

// The checker's entry (VyrCheckConstraints, the decoders' end-of-decode check and the open-type
// hook): checks `value` (the PDU's slot) as a value of PDU `number`, or of type index `number`
// in the type-index modes. 0 when the walk of the value itself found nothing, else the code it
// reported (5, 11, 16; 1 in quiet mode); constraint violations are raised through the world's
// error function.
int32_t constraint_check_pdu(VyrGlobal* world, int32_t number, void* value, const control_table* table);
// For a value shown to meet every constraint of its type that constraint_check_pdu tests (by
// its decoder, or by an encoder that refuses every value that check refuses): leaves the world as a passing check leaves it, reading the value
// only as far back from its end as the findings that check leaves behind, and answers true.
// False where that cannot be told without the walk (a mode or option in force, a part the
// check walks with frames): constraint_check_pdu must then run, which begins with the same
// changes as those made here.
bool constraint_check_proved(VyrGlobal* world, int32_t number, void* value, const control_table* table);
// constraint_check_proved for a caller that has found the type itself: `index` is the entry of
// the world's type table that the PDU table names for the value's PDU number, in the modes in
// which constraint_check_pdu finds the type that way (no type-index option of the checker or of
// the world, no incomplete values).
bool constraint_check_proved_type(VyrGlobal* world, uint32_t index, void* value);
struct type_facts;
// constraint_check_proved_type for a caller that has also found the world's records: `facts` is
// the world's own (not null) and `index` lies below the type count of the world's table.
bool constraint_check_proved_facts(VyrGlobal* world, type_facts* facts, uint32_t index, void* value);
// constraint_check_proved_facts at the end of a decode in a world of the run-time's own manager
// (mm_is_own) whose operation flags leave STRICT_CONSTRAINT_CHECKING clear: the same walk and
// the same answer, without the tests of the operation, the manager and the strict switch.
bool constraint_check_proved_decoded(VyrGlobal* world, type_facts* facts, uint32_t index, void* value);
// constraint_check_proved_facts before an outermost encode (the world's operation an encode) in
// a world of the run-time's own manager whose encoding flags leave STRICT_CONSTRAINT_CHECKING
// clear, while the call's bottom frame (CTX_BOTTOM) is the innermost one: the same walk, the
// same answer and the same operation flags (the encoding flags), without the tests of the
// operation, the manager, the strict switch and the innermost frame.
bool constraint_check_proved_encoding(VyrGlobal* world, type_facts* facts, uint32_t index, void* value);
// The bounds (lower, then upper, each of the type's width) of the one value range that is the
// whole constraint list of the native INTEGER `type` held in place, as the check's test in
// place reads them; null for any other type or list.
const unsigned char* constraint_single_range(const control_table* table, const ct_type_entry* type);
// The entry of the one single size (CK_SINGLE_VALUE) or size range (CK_VALUE_RANGE), bounds of
// SIZE_BOUND_WIDTH octets, that is the whole constraint list of a BIT STRING, OCTET STRING,
// BMPString, UniversalString or list `type`, as the check's size test reads it; null otherwise.
const ct_constraint_entry* constraint_single_size(const control_table* table, const ct_type_entry* type);
// The characters (sorted octets, `*count` of them) of the one permitted alphabet (FROM, a
// character list of one row) that is by itself the whole constraint list of the NumericString,
// PrintableString, IA5String or VisibleString `type` held in place or through a pointer (not as
// marked objects), without relation flags and with its built-in alphabet checked: the check of
// a value of such a type is the test of each character against that list and the built-in
// alphabet. Null for every other type and list.
const unsigned char* constraint_text_alphabet(const control_table* table, const ct_type_entry* type, uint32_t* count);
// Checks the value at the frame's block + offset against `type`; the same result convention.
int32_t constraint_check_value(const control_table* table, const ct_type_entry* type, error_frame* frame);
// False for the types whose values are never checked (some character strings, the linked
// segment forms 31-44, the mixed REAL form 60).
bool type_is_checked(const ct_type_entry* type);
// The ENUMERATED membership check of the value in the frame: 0, or (after raising row 36
// when the error function returns) 0 as well; never throws itself.
int32_t enumerated_check(const control_table* table, const ct_type_entry* type, error_frame* frame);
// The OBJECT IDENTIFIER contents check: 0 valid, 5 empty or unterminated, 16 above the bound.
int32_t oid_contents_check(error_frame* frame, const ct_type_entry* type, const unsigned char* contents,
                           uint64_t length);
// Follows the pointer at block + offset: when not null switches access to it with `size` and
// makes it the frame's block at offset 0. Returns whether the pointer was not null.
bool list_frame_advance(error_frame* frame, uint32_t size);
// Pushes `child` as the innermost frame over `parent`: world, block, handle, offset and size
// copied, no names, number 0, kind 0, mode 0, `result_if_null` copied.
void push_child_frame(error_frame* child, error_frame* parent);

// ---- Constraint lists and SIZE --------------------------------------------------------------------

// Evaluation modes of constraint_check_kind.
enum : int32_t { CHECK_MODE_TYPE = -1, CHECK_MODE_NESTED = 0, CHECK_MODE_RELATION = 1 };
// Evaluates the list at `start` of the constraint table against the value in `frame`. 0 when
// no violation was found or the violation was raised; 1 when one was found in quiet mode.
// `switched` is only passed on to nested evaluations.
int32_t constraint_check_kind(const control_table* table, const ct_type_entry* type, error_frame* frame,
                              uint8_t* switched, uint32_t start, int32_t mode);
// The width of the numbers of a size list (single sizes and range bounds): the compiler writes
// them as unsigned numbers of the target's 32-bit long whatever the count width of the type.
constexpr uint32_t SIZE_BOUND_WIDTH = 4;
// The SIZE check of entry `index` (a kind-6 entry, or the first entry of a size list).
uint8_t size_constraint_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                              const void* value, error_frame* frame);
// True when the whole constraint list of `type` is one SIZE entry (alone or the only member of
// a parenthesised set) of one single size or size range, and the size of the value in the
// frame lies inside it; the world is then left as the list's evaluation leaves it. False (and
// nothing changed) for every other list, and for a size outside, which the evaluation reports.
bool size_inside_single_bounds(const control_table* table, const ct_type_entry* type, error_frame* frame);
// The number of UTF-8 characters in `length` octets (0 for null data); a lead octet with
// one leading one bit or more than six raises row 135.
uint64_t utf8_size_count(const unsigned char* data, uint64_t length, error_frame* frame);

// ---- Per-value evaluations (check_compare / single values / alphabets and patterns) ----------
// Bodies live with their own files; until they exist check_placeholders.cpp holds loud
// stand-ins (delete each stand-in there when its real body is added).

// Single value (entry kind 1): 1 when the value equals the entry's value.
uint8_t constraint_eval(const control_table* table, const ct_type_entry* type, uint32_t index, const void* slot,
                        error_frame* frame);
// The characters of a string value (K_CHAR_STRING_PADDED to K_CHAR_STRING_POINTER,
// K_BMP_STRING, K_UNIVERSAL_STRING): data, length in bytes, unit width.
void string_data_get(const unsigned char** data, uint64_t* length, uint8_t* unit, const void* value,
                     const ct_type_entry* type, error_frame* frame);
// Decodes one UTF-8 character: 1 decoded (code and bytes used set), 0 not.
uint8_t utf8_next_char(uint32_t* code, const unsigned char* data, uint64_t remaining, uint32_t* used);
// Permitted alphabet (entry kinds 5 and 22; index -1: the built-in alphabet alone); mode 0
// character list, 1 range table.
uint8_t alphabet_check(const control_table* table, const ct_type_entry* type, int32_t index, const void* value,
                       error_frame* frame, int32_t mode);
// Permitted alphabet as a packed set (entry kind 25).
uint8_t packed_alphabet_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                              const void* value, error_frame* frame);
// PATTERN (entry kind 23).
uint8_t pattern_check(const control_table* table, const ct_type_entry* type, uint32_t index, const void* value,
                      error_frame* frame);
// ---- Value ranges and TIME settings (value range checks, ISO 8601 checks) ---------------------

// Value range (entry kinds 3, 29, 30, 31).
uint8_t value_range_check(const control_table* table, const ct_type_entry* type, uint32_t index, const void* value,
                          error_frame* frame);
// TIME property settings (entry kind 26).
uint8_t time_settings_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                            const void* value, error_frame* frame);

// ---- Inner-type, relation and TIME property checks ----------------------------------------------

// WITH COMPONENT (entry kind 8) over the elements; `report` is the reporting frame.
uint8_t element_constraint_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                                 const void* value, error_frame* work, error_frame* report);
// WITH COMPONENTS (entry kinds 9 and 10).
uint8_t components_constraint_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                                    const void* value, error_frame* work, error_frame* report);
// The 1-based position of field-table entry `field` among the components of `type`: its place
// when it lies in the type's run; otherwise the position of the type's first field with the same
// name; the type's `count` when none has.
uint32_t component_number(const ct_type_entry* type, const ct_field_entry* fields, uint32_t field);
// Table constraint (kind 16) and type constraint of an open type (kind 21).
uint8_t table_constraint_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                               const void* value, error_frame* frame);
uint8_t open_type_type_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                             const void* value, error_frame* frame);

// ---- Component relations (kind 17) ---------------------------------------------------------------
// The walk records the values of key components (field flag FF_RELATION_KEY) and the relation
// checks of constrained components in the relation frames of the run-time core (relations.h):
// a value whose type has TF_RELATION_SCOPE alone opens a frame, TF_RELATION_LEVEL marks a key
// level, and the checks run when the frame closes at the end of that value, when every key of
// the value has been met.

// Opens what a value of `type` opens (a frame, a key level); true when the value must call
// relation_walk_leave after its components and relation_frame_close at its end.
bool relation_walk_enter(VyrGlobal* world, const ct_type_entry* type);
// After the components of a value of `type`: the key level of the type ends.
void relation_walk_leave(VyrGlobal* world, const ct_type_entry* type);
// Records component `field` (a field-table index) of the structure or CHOICE at `value` in
// the innermost frame: its value, the DEFAULT value of an absent DEFAULT component, or no
// value for an absent OPTIONAL one (`present` false).
void relation_record_component(VyrGlobal* world, const control_table* table, uint32_t field, unsigned char* value,
                               bool present);
// Kind 17 during the walk: records the relation check of the value for the end of the
// enclosing value (only a relation with a single at-reference is checked).
void relation_defer_check(const control_table* table, const ct_type_entry* type, uint32_t index, const void* value,
                          error_frame* frame);
// Kind 17 when the frame closes (relation mode): the value equals the field of the object
// that its key selects. Leaves row 35 or 284 as the pending message.
uint8_t relation_constraint_check(const control_table* table, const ct_type_entry* type, error_frame* frame,
                                  uint32_t index);
// Runs the recorded relation checks of the innermost frame in the order they were recorded,
// frees the frame and makes its enclosing frame the innermost.
void relation_frame_close(const control_table* table, error_frame* frame);
// Checks `decoded` as a value of PDU `pdu` through the open-type hook with an empty relation
// state of its own (the enclosing check's frames, counter and key level are kept aside and
// put back, also when the nested check ends through an error). `context`, when not null, is
// the error context chain the nested check reports under.
void check_nested_pdu(VyrGlobal* world, int32_t pdu, void* decoded, const control_table* table,
                      error_context_node* context);
// RECURRENCE digits (kind 27) and DURATION components (kind 28) of TIME values.
uint8_t recurrence_digits_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                                const void* value, error_frame* frame);
uint8_t duration_components_check(const ct_type_entry* type, const void* value, error_frame* frame,
                                  void* duration_out);

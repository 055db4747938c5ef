// Whole-value services of the value/type API: the parts of open-type and contents-constrained
// values, the length of a value, constraint checking, deep copy and freeing of a value, the
// test for components that component relations refer to; the world's shared-block set (blocks
// that belong to more than one value and that freeing must leave in place); the process-wide
// relation-value list of the printer with resolved relations; and the small writers that the
// value editors and the value-notation parser share when they build values (open-type records,
// segment lists being discarded, pointer holders).
//
// Every vyrIa* function takes the world first and returns an API code (api_codes.def) unless
// said otherwise; a code other than 0 is raised through api_raise_error before it is returned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// ---- Open-type and contained values ----------------------------------------------------------

// Reads the PDU number, the decoded value and the encoding {length, octets} of an open-type
// value (kinds 51, 64, 65; a pointer-held value is dereferenced once). Null outputs are
// skipped. 20 (raised) for another kind or a null type; 15 (not raised) for a null value.
int32_t vyrIaGetOpenTypeValue(VyrGlobal* world, const void* type, const void* value, int32_t* pdu_number_out,
                              void** decoded_out, VyrBuf* encoding_out);
// Reads the encoded form {length, octets} (field entry `first`) and the decoded contained value
// (the pointer in field `first` + 1, null when the type keeps none) of a kind-75 value. 20 for
// another kind, 15 for a null value.
int32_t vyrIaGetContainedValue(VyrGlobal* world, const void* type, const void* value, void** decoded_out,
                               VyrBuf* encoding_out);
// Stores `decoded` as the decoded contained value of the kind-75 value in *value_ptr, creating
// the value (zeroed, with a pointer holder for a pointer-held type) when *value_ptr is null. A
// decoded value held before is not freed. 20 for another kind or a type that keeps no decoded
// value, 15 for a null decoded value, 64 for a null value_ptr, 1 when memory runs out.
int32_t vyrIaSetContainedValue(VyrGlobal* world, const void* type, void* decoded, void** value_ptr);
// The PDU number word of an open-type value (the custom-width field of kind 51 with a non-zero
// `count`), after dereferencing a pointer-held value; 0 for a null value or another kind.
int64_t open_type_pdu_number(const ct_type_entry* type, const void* value);

// ---- Length, check, copy, free ----------------------------------------------------------------

// The length of a value in the unit of its form (bits, octets, characters, elements, arcs): the
// length or count word, the number of nodes, the sum of segment lengths, a NUL-terminated
// text's length, a fixed size. 0 after raising 15 for a null value or 12 for a kind without a
// length.
uint32_t vyrIaGetValueLength(VyrGlobal* world, const void* type, const void* value);
// 1 when the value satisfies its type's constraints; 0 after raising 20 (type not in the
// table), 15 (null value) or 74 (violation, with the run-time's text of the result).
int32_t vyrIaCheckConstraints(VyrGlobal* world, const void* type, void* value);
// A deep copy of the value into *copy_out (cleared first; freed with vyrIaFreeValue). 20, 15,
// 64 for a null copy_out, 21 when the copy fails.
int32_t vyrIaCopyValue(VyrGlobal* world, const void* type, const void* value, void** copy_out);
// Frees a value whole (its top block included), leaving the members of the world's
// shared-block set in place while the set is announced. 15, 20, 27 when the free fails.
int32_t vyrIaFreeValue(VyrGlobal* world, const void* type, void* value);
// True when field entry `index` of the type (a SET, SEQUENCE, CLASS ...) is a component that
// component relation constraints refer to; false for a CHOICE and an index without a field.
bool vyrIaIsComponentReferenced(VyrGlobal* world, const void* type, uint32_t index);

// ---- Shared-block set -------------------------------------------------------------------------

// The set: a hash set of block addresses with chained buckets, kept in API slot 2.
struct shared_block_node {
    shared_block_node* next;
    const void* block;
};
struct shared_block_set {
    shared_block_node** buckets;
    uint32_t bucket_count;      // a power of two, at least 32
    uint32_t limit;             // entry count at which the set grows: 4 x bucket_count
    uint32_t entry_count;
    uint32_t mask;              // bucket_count - 1
    uint32_t shift;             // log2(bucket_count)
};
static_assert(sizeof(shared_block_node) == 16 && sizeof(shared_block_set) == 32 &&
              offsetof(shared_block_set, bucket_count) == 8);

// The smallest number of buckets of a set.
constexpr uint32_t SHARED_SET_MIN_BUCKETS = 32;

// CRC-32 (polynomial 0x04C11DB7, most significant bit first, initial value 0, no final XOR)
// of the address's bytes in memory order: the hash that chooses a block's bucket.
uint32_t shared_block_hash(const void* address);

// A new empty set of `bucket_count` buckets; null when the count is no power of two of at
// least 32 or memory runs out.
shared_block_set* shared_set_create(VyrGlobal* world, uint32_t bucket_count);
// Adds an address (no duplicate test; the set doubles its buckets when the entry count reaches
// the limit). False when memory for the entry runs out.
bool shared_set_add(VyrGlobal* world, shared_block_set* set, const void* address);
// Whether the set holds the address; false for a null set.
bool shared_set_contains(VyrGlobal* world, const shared_block_set* set, const void* address);
// Frees the set's entries, buckets and record; the registered blocks are not freed.
void shared_set_destroy(VyrGlobal* world, shared_block_set* set);
// shared_set_destroy for the set of the API's slot (the frame's api_shared_set_release).
void release_shared_set(VyrGlobal* world, void* set);
// The world's set, or null when none was made.
shared_block_set* world_shared_set(VyrGlobal* world);
// True when the world's set exists and holds the address (the free walk's question).
bool is_shared_block(VyrGlobal* world, const void* address);
// Registers a non-null address in the world's set (making the set on first use); nothing when
// it is there already. Raises 1 when memory runs out.
void share_block(VyrGlobal* world, const void* address);
// Registers the blocks that the value in `value` (a slot of `type`) owns, so that freeing
// another value that holds them leaves them in place; the slot's own block is not registered.
void share_value_blocks(VyrGlobal* world, const ct_type_entry* type, const void* value);
// Sets the world's shared-block option (extendedFlags 0x400) when its set has members, so that
// the free walk skips them; the caller restores the option word afterwards.
void announce_shared_blocks(VyrGlobal* world);

// ---- Relation-value list ----------------------------------------------------------------------

// One entry: a component (its field entry) that relation constraints refer to, and the address
// of the value printed for it.
struct relation_value_entry {
    relation_value_entry* next;
    const void* key;
    void* value;
};
// The process-wide list that the printer with resolved relations fills while it prints (one
// thread at a time); a nested print saves the head, starts empty and puts the head back.
extern relation_value_entry* relation_value_list;

// Pushes {key, value} at the head of the list; false (nothing recorded) when memory runs out.
bool push_relation_value(VyrGlobal* world, const void* key, void* value);
// Frees every entry of the list and empties it.
void free_relation_list(VyrGlobal* world);
// The value of the first entry whose key is `key`; null when none.
void* find_relation_value(VyrGlobal* world, const void* key);
// The position (from 0) of `object` (an object's value) in information object set number
// `set` of the world; -1 when the set is empty, out of range or does not hold it.
int32_t object_index_in_set(VyrGlobal* world, uint32_t set, const void* object);

// ---- Open-type writer and value wrappers ------------------------------------------------------

// Stores the parts of an open-type value into the record in *slot (a new zeroed record of
// `c_size` bytes when the slot holds none, wrapped in a pointer holder when `wrap` is set and
// the type is pointer-held). Kind 51 with a custom layout stores the PDU number in the layout's
// width; the standard layout also receives the world's open-type user word when the world's
// open-type option is on. 0; 1 when memory runs out (the slot is then left as it was); 50 when
// the PDU number does not fit a custom layout's width.
int32_t store_open_type(VyrGlobal* world, const ct_type_entry* type, void** slot, int64_t pdu_number,
                        void* decoded, uint32_t encoding_length, const unsigned char* encoding, bool wrap);
// Stores the world's open-type user word in the user field of an open-type record of the
// standard layout when the world's open-type option is on (nothing otherwise).
void store_open_type_user_word(VyrGlobal* world, const ct_type_entry* type, unsigned char* record);
// Frees every node of a segment list from `first` on and, for the kinds whose piece data is a
// separate block, each piece's data block.
void free_segment_list(VyrGlobal* world, const ct_type_entry* type, void* first);
// For a pointer-held type, puts the block in *slot behind a new pointer holder (the slot then
// points to the holder). 0; 1 when the holder cannot be allocated (the slot is unchanged).
int32_t wrap_in_pointer(VyrGlobal* world, const ct_type_entry* type, void** slot);

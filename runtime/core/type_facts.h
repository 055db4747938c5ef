// Facts about one type of the control table that the codecs and the checker read for every
// value of the type but that depend on the table alone: whether an INTEGER's range is
// extensible, its PER-visible bounds, whether an enumeration lists its roots in ascending order,
// which component holds unknown extensions, how many root alternatives a CHOICE has. Each world
// keeps one record per type index, filled the first time a codec asks for a fact (the world's
// table never changes, so a fact once worked out stays true for the world's life). The records
// are made with the world, before any call, so that no call leaves a block of its own behind
// (with them the room for the checker's per-type steps of each SET and SEQUENCE);
// they are the world's own (a copied world starts its own, except the second world of a
// contained value, which borrows them) and end with the world.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// `type_facts::known` bits: which facts the record holds. One owner per bit: the codec or
// checker that works the fact out and reads it.
enum : uint32_t {
    TYF_PER_EXTENSIBLE = 0x1,       // perExtensible (PER INTEGER)
    TYF_PER_BOUNDS = 0x2,           // integerAnswer, integerLower/Upper (PER INTEGER in a C integer)
    TYF_SIZE_MARKER = 0x4,          // sizeExtensible (codec_size_extensible: the PER and OER codecs)
    TYF_PER_SIZE_BOUNDS = 0x8,      // sizeLower, sizeUpper (PER)
    TYF_ENUM_ORDER = 0x10,          // rootsAscending, unknownEnumerator, enum* (PER ENUMERATED)
    TYF_UNKNOWN_HOLDER = 0x20,      // unknownHolder (PER SET/SEQUENCE)
    TYF_CHOICE_ROOTS = 0x40,        // rootAlternatives, knownAlternatives (PER CHOICE)
    TYF_SEQUENCE_LAYOUT = 0x80,     // unknownHolder, descriptor, rootBits, rootEnd, sequenceBits (PER decoder)
    TYF_CHECK_ACTION = 0x100,       // checkAction, checkData, checkEnumPlaces (constraint checker's walk)
    TYF_CHECK_PLAN = 0x200,         // checkSteps (constraint checker's walk of a SET/SEQUENCE)
    TYF_CHECK_SIZE = 0x400,         // checkSize, checkSizeRange (constraint checker's SIZE test)
    TYF_CHECK_QUIET = 0x800,        // checkQuiet, the steps' quiet (constraint checker's frame-free walk)
    TYF_BER_DEFAULTS = 0x1000,      // berDefaults (type_may_fill_defaults: the BER and OER decoders' SET/SEQUENCE)
    TYF_PER_PROOF = 0x2000,         // TYF_PER_PROVED worked out (PER decoder's proof of a value's constraints)
    TYF_PER_PROVED = 0x4000,        // every constraint the checker tests on a value of the type is one the
                                    // PER decoder enforces as it reads the value
    TYF_FREE_WORKED = 0x8000,       // TYF_FREE_NOTHING worked out (the free walk)
    TYF_FREE_NOTHING = 0x10000,     // a value of the type holds no block of its own: the free walk
                                    // passes it without looking inside
    TYF_FREE_FIELDS = 0x20000,      // freeFields (the free walk of a SET/SEQUENCE/CHOICE of at most 64 fields)
    TYF_LEAF_WORKED = 0x40000,      // TYF_LEAF_PLAN worked out (PER decoder of BOOLEAN, ENUMERATED, INTEGER)
    TYF_LEAF_PLAN = 0x80000,        // leafPlan holds the type's short road (PER decoder)
    TYF_CHECK_ENTRY = 0x100000,     // checkEntry (constraint checker's walk from a value's end)
    TYF_FREE_PLAN = 0x200000,       // freeSteps worked out: the free walk's steps of a SET/SEQUENCE, in
                                    // freePlan (FREE_NO_PLAN: the walk reads the field table instead)
    TYF_FREE_INLINE = 0x400000,     // the type is a SET/SEQUENCE held in place, without marked objects,
                                    // whose free walk is its steps alone
    TYF_FREE_CHOICE = 0x800000,     // the type is a CHOICE held in place, without marked objects (with
                                    // TYF_FREE_WORKED)
    TYF_OER_PROOF = 0x1000000,      // TYF_OER_PROVED worked out (OER decoder's proof of a value's constraints)
    TYF_OER_PROVED = 0x2000000,     // every constraint the checker tests on a value of the type is one the
                                    // OER decoder tests as it reads the value
    TYF_OER_LAYOUT = 0x4000000,     // oerPreambleBits, oerRelay (OER SET/SEQUENCE)
    TYF_OER_DEFAULTS = 0x8000000,   // with TYF_OER_LAYOUT: a component may take its DEFAULT value when
                                    // absent (OPTIONAL and DEFAULT)
    TYF_OER_BOUNDS = 0x10000000,    // oerBounds (OER proof of an INTEGER, a string or a list)
    TYF_OER_LISTED = 0x20000000,    // oerListed (OER proof of an ENUMERATED)
    TYF_OER_CHOICE_RELAY = 0x40000000, // oerChoiceRelay (OER CHOICE)
    TYF_OER_ALPHABET = 0x80000000u, // oerAlphabet (OER proof of a character string's permitted alphabet)
};

// One component of a SET or SEQUENCE that the free walk looks at (one that may hold blocks): where
// it lies in the structure, how its presence is read (the octet of the structure that holds its
// bit, in the layout the decoder stores, and the bit's mask; mask 0: always present) and what the
// walk does with it (the walk's own codes).
struct free_step {
    uint32_t offset;
    uint16_t typeIndex;
    uint16_t presenceOctet;
    uint8_t presenceMask;
    uint8_t op;
    uint16_t reserved;
};
static_assert(sizeof(free_step) == 12);
constexpr uint32_t FREE_NO_PLAN = UINT32_MAX;
// The free steps a SET or SEQUENCE of at most 64 components has room for: two per component,
// so that the steps of the structures held in place inside it fit in beside its own. A CHOICE
// of at most 64 alternatives: its plan's head and one per alternative.
inline uint32_t free_plan_room(const ct_type_entry& type) {
    return type.kind == K_CHOICE ? type.count + 1 : 2 * type.count;
}
// Whether a type has room for free steps: a SET, SEQUENCE or CHOICE of at most 64 fields.
inline bool has_free_plan_room(const ct_type_entry& type) {
    return (type.kind == K_SET || type.kind == K_SEQUENCE || type.kind == K_CHOICE) && type.count <= 64;
}

// One component of a SET or SEQUENCE that the constraint checker's walk looks at: its place in
// the type's run of fields and its field-table index, copies of the field's offset and type
// index, what the walk does with it, how its presence is read (for a bit of the owner's mask:
// the octet of the record that holds it and the bit's mask within that octet) and how the walk
// without frames takes it (the checker's own codes).
struct check_step {
    uint32_t position;
    uint32_t field;
    uint32_t offset;
    uint16_t typeIndex;
    uint8_t presenceMask;
    uint8_t quietLast;              // the walk without frames meets nothing before the step (checker's)
    uint8_t action;
    uint8_t presence;
    uint8_t quiet;
    uint8_t presenceOctet;
};
static_assert(sizeof(check_step) == 20);

// `type_facts::sequenceBits`: what the PER decoder of a SET or SEQUENCE knows of its root run.
enum : uint8_t {
    TYS_DEFAULTS = 0x1,             // a component has a DEFAULT value to fill in when absent
    TYS_PLAIN_ROOT = 0x2,           // the fields before rootEnd are all root components in the
                                    // encoding (no addition, holder, descriptor or removed field
                                    // among them), their type indexes lie inside the table and
                                    // their presence bits inside the type's 1-, 2- or 4-octet mask
    TYS_NAMED_ROOT = 0x4,           // every field before rootEnd has its name (and the table its
                                    // aux words)
    TYS_LEAF_RECORD_ASK = 0x8,      // TYS_LEAF_RECORD is yet to be worked out, or is set (set with
                                    // the layout; cleared for a type found no leaf record)
    TYS_LEAF_RECORD = 0x10,         // a leaf record: a TYS_PLAIN_ROOT root run of components,
                                    // without preamble and without TYS_DEFAULTS, whose fields are
                                    // all components held in place without a presence bit whose
                                    // types have a leaf plan of a bit-field in both variants,
                                    // read in one run of leaves (the PER decoder without frames)
};

struct type_facts {
    uint32_t known;                 // TYF_* bits of the facts below that are worked out
    uint8_t perExtensible;          // the INTEGER's PER-visible range has an extension marker
    uint8_t sizeExtensible;         // the size constraint in force has an extension marker
    uint8_t rootsAscending;         // the enumeration's root values ascend strictly
    int8_t integerAnswer;           // PER_BOUNDS_* of the INTEGER's summary bounds
    uint32_t unknownHolder;         // field index of the unknown-extension holder, UINT32_MAX none
    union {
        uint32_t descriptor;        // a SET/SEQUENCE: field index of a left-out descriptor, UINT32_MAX none
        uint32_t oerChoiceRelay;    // a CHOICE: the alternative that keeps an unknown one for relaying
                                    // under OER (0-based), UINT32_MAX none
    };
    uint32_t rootBits;              // bits of the SET/SEQUENCE root preamble
    uint32_t rootEnd;               // SET/SEQUENCE fields from this index on are all additions (or
                                    // the holder of unknown ones)
    uint8_t sequenceBits;           // TYS_* bits of a SET/SEQUENCE (PER decoder)
    uint8_t checkAction;            // what the checker's walk does with a value of the type
    uint8_t checkSizeRange;         // checkSize holds two bounds (else one size)
    uint8_t checkQuiet;             // whether and how the checker walks a value of the type without
                                    // frames (the checker's own codes, 0 not yet worked out)
    union {
        uint32_t rootAlternatives;  // CHOICE alternatives before the first extension
        uint32_t leafPlan;          // a BOOLEAN, ENUMERATED or INTEGER: how the PER decoder reads a value
                                    // of the type as a component (its own codes)
        uint32_t oerPreambleBits;   // a SET/SEQUENCE: the bits of its OER root preamble, the extension
                                    // bit included
    };
    union {
        uint32_t knownAlternatives; // CHOICE alternatives less the unknown-alternative holder
        uint32_t oerRelay;          // a SET/SEQUENCE: the component that keeps unknown additions for
                                    // relaying under OER (0-based), UINT32_MAX none
    };
    int32_t unknownEnumerator;      // listed-extension position of the unknown enumerator, -1 none
    uint32_t enumRootCount;         // the enumeration block's words as the PER codec reads them
    union {
        uint32_t enumExtensionCount;
        uint32_t freeSteps;         // a SET/SEQUENCE: the free walk's steps, FREE_NO_PLAN for none; a
                                    // CHOICE: its plan's steps, 0 not yet worked out, FREE_NO_PLAN none
    };
    union {
        const unsigned char* enumRoots;
        const void* oerBounds;      // an INTEGER: the bounds of its one range; a BIT STRING, OCTET STRING
                                    // or list: the entry of its one SIZE (null: none), as the checker
                                    // reads them (the OER proof)
    };
    union {
        const unsigned char* enumExtensions;
        free_step* freePlan;        // a SET/SEQUENCE/CHOICE of at most 64 fields: room for
                                    // free_plan_room steps (null when the world has none)
    };
    union {
        uint64_t integerLower;      // bit patterns (signed types: two's complement)
        uint64_t oerListed;         // an ENUMERATED: each value from 0 up to this one (excluded) is one of
                                    // its enumerators (the OER proof)
        uint64_t freeFields;        // a SET/SEQUENCE/CHOICE: the fields (alternatives) the free walk looks
                                    // at (bit i: field i), those that may hold blocks
        uint64_t oerAlphabetLow;    // a character string with a permitted alphabet: codes 0-63 of the
                                    // characters it permits (bit c: code c), the OER proof
    };
    union {
        uint64_t integerUpper;
        uint64_t oerAlphabetHigh;   // the same, codes 64-127 (bit c - 64)
        uint64_t checkEntry;        // a SET, SEQUENCE, CHOICE or list: where the checker's walk from the
                                    // value's end really begins, past the structures whose last step
                                    // is always present and has only steps that leave nothing before
                                    // it: the type index there (low 32 bits) and its offset in the
                                    // value (high 32 bits, below 2^31); with the top bit set instead,
                                    // the trail that walk finds for every value of the type (the
                                    // checker's own coding)
    };
    union {
        uint64_t sizeLower;         // as per_size_bounds gives them
        uint64_t perEncRoad;        // a BOOLEAN, INTEGER, ENUMERATED, SET, SEQUENCE or CHOICE: how the PER
                                    // encoder writes a value of the type held in place inside a
                                    // structure (its own codes, 0 not yet worked out)
    };
    union {
        uint64_t sizeUpper;
        uint64_t perEncWord;        // with perEncRoad: the road's second word (the PER encoder's)
    };
    const void* checkData;          // what the walk's action reads: range bounds, enumeration words
    const unsigned char* checkSize; // the bounds of a list that is one SIZE of one size or range, or null
    // Room for one step per component of a SET or SEQUENCE (null for other types), of which
    // the first checkSteps are filled.
    check_step* checkPlan;
    uint32_t checkSteps;
    uint16_t checkEnumPlaces;       // the root enumerators, from the first, numbered by their place
                                    // (at most 65535: a larger count is cut, which only sends the
                                    // values above the cut to the full test)
    uint8_t berDefaults;            // a SET or SEQUENCE has an OPTIONAL DEFAULT component (one that
                                    // fill_default_values may fill)
    uint8_t checkForm;              // how the checker's walk reads a value it tests in place, or for a
                                    // CHOICE how it reads the selector (its own codes, set with
                                    // checkAction)
};
// The records are read by type index on every value: a size of a power of two keeps the
// indexing a shift.
static_assert(sizeof(type_facts) == 128);

// After the records (one per type index) the block holds TYPE_FACTS_JSON_ROOM octets per type
// index for the JSON codec (the proof of a value's constraints and a string's or list's size
// bounds: its own layout, all zero until it works a type out), then the room for the checker's and the free walk's steps. The first of
// those octets of the world's records, or null without records.
constexpr size_t TYPE_FACTS_JSON_ROOM = 32;
inline unsigned char* type_facts_json_proofs(VyrGlobal* world) {
    VyrInnerGlobal* inner = world->inner;
    if (!inner || !inner->typeFacts || !world->controlTable)
        return nullptr;
    return reinterpret_cast<unsigned char*>(inner->typeFacts + world->controlTable->type_count);
}

// Gives the world its records, all facts unknown (vyrinit, for a world whose table the PER
// codecs may run, and vyrCopyWorld, for a copy of a world that has them). Without memory the
// world goes without: every fact is then worked out each time.
void type_facts_prepare(VyrGlobal* world);
// Lets `borrower`, a short-lived copy of `owner` over the same table that runs on the owner's
// thread (the second world of a contained value), use the owner's records instead of its own.
void type_facts_lend(VyrGlobal* owner, VyrGlobal* borrower);
// Frees the world's records (vyrterm), unless they are borrowed.
void type_facts_release(VyrGlobal* world);

// The record of `type`, or null when `type` is not an entry of the world's type table (a type
// of another table) or no record can be had: the caller then works the fact out each time.
inline type_facts* type_facts_of(VyrGlobal* world, const ct_type_entry* type) {
    VyrInnerGlobal* inner = world->inner;
    const control_table* table = world->controlTable;
    if (!inner || !inner->typeFacts || !table)
        return nullptr;
    // Address arithmetic on integers. An entry is 16 x 3 octets: the offset in 16-octet units
    // times the inverse of 3 modulo 2^64 is the entry's index when the offset is a whole
    // number of entries. That product is a one-to-one map that takes the numbers 3k alone onto
    // k: an offset of whole entries past the end (or below the start, wrapped round to a huge
    // offset) gives an index past the count, and one that is no whole number of entries (bar
    // the first 16 octets of an entry) a number of at least 2^64 / 3, so only an index inside
    // the table passes the test.
    static_assert(sizeof(ct_type_entry) == 48, "the index arithmetic below divides by 48");
    constexpr uint64_t INVERSE_OF_3 = 0xAAAAAAAAAAAAAAABull;
    uint64_t offset = uint64_t(reinterpret_cast<uintptr_t>(type) - reinterpret_cast<uintptr_t>(table->type_table));
    uint64_t index = (offset >> 4) * INVERSE_OF_3;
    if (index >= table->type_count)
        return nullptr;
    return inner->typeFacts + index;
}

// Whether the SET or SEQUENCE `type` has a component that fill_default_values looks at (OPTIONAL
// and DEFAULT), worked out once into the type's record (berDefaults). True when the record
// cannot say: a type of another table, or a world without records. Inline: the BER and OER
// decoders ask for every SET and SEQUENCE value; the first question per type is answered out of
// line (type_may_fill_defaults_first).
bool type_may_fill_defaults_first(VyrGlobal* world, const ct_type_entry* type);
inline bool type_may_fill_defaults(VyrGlobal* world, const ct_type_entry* type) {
    const control_table* table = world->controlTable;
    if (world->typeTable && world->typeTable != table)
        return true;
    const type_facts* facts = type_facts_of(world, type);
    if (facts && (facts->known & TYF_BER_DEFAULTS) && table->field_table)
        return facts->berDefaults != 0;
    return type_may_fill_defaults_first(world, type);
}

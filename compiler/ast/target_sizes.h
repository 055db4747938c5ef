// The target C platform (`target_sizes`): the sizes, alignments, limits and texts of
// the C environment that generated code is laid out for, the default representation
// flag word from which every type's directive flags start, and the step that pushes
// the target into the integer limit tables and the predefined types once the global
// directives are read.
//
// The defaults describe the in-process target: the LLP64 data model (int 4, long 4,
// long long 8, pointer 8 bytes), with pointers and the 8-byte types aligned on 8
// bytes; every other default is that of a 32-bit Windows target on an Intel x86
// machine. The global directives (INTSIZE, ALIGNMENT, TARGET ...) change the record
// through the setters below.
#pragma once

#include <cstdint>

#include "compiler/basic/num_value.h"

struct message_number_cell;

// The default representation flag word: directive word 1 of every new type's
// attribute record. 3183625 at start-up; representation_defaults_init recomputes it.
extern uint32_t default_representation_flags;
constexpr uint32_t DEFAULT_REPRESENTATION_FLAGS = 3183625;      // start-up, -zemulatecompiler
constexpr uint32_t DEFAULT_REPRESENTATION_FLAGS_LEAN = 3150857; // -lean
constexpr uint32_t DEFAULT_REPRESENTATION_FLAGS_FULL = 3150889; // neither

// Directive word 1 bits that the compatibility flags take out of the target's copy.
enum : uint32_t {
    DIRECTIVE1_VALUE = 1u << 20,        // VALUE / NOVALUE
    DIRECTIVE1_DEFAULTVALUE = 1u << 21, // DEFAULTVALUE / NODEFAULTVALUE
};

// Bits of target_sizes::directives_given, one per global directive.
enum : uint32_t {
    TARGET_GIVEN_DOUBLESIZE = 1u << 0,
    TARGET_GIVEN_FLOATSIZE = 1u << 1,
    TARGET_GIVEN_CODESEG = 1u << 2,
    TARGET_GIVEN_INTSIZE = 1u << 3,
    TARGET_GIVEN_LONGSIZE = 1u << 4,
    TARGET_GIVEN_SHORTSIZE = 1u << 5,
    TARGET_GIVEN_POINTERSIZE = 1u << 6,
    TARGET_GIVEN_CHARSIZE = 1u << 7,
    TARGET_GIVEN_ALIGNMENT = 1u << 8,
    TARGET_GIVEN_MAXSIZET = 1u << 9,
    TARGET_GIVEN_SHORTMAX = 1u << 10,
    TARGET_GIVEN_INTMAX = 1u << 11,
    TARGET_GIVEN_LONGMAX = 1u << 12,
    TARGET_GIVEN_LONGLONGMAX = 1u << 13,
    TARGET_GIVEN_LLONGSUFFIX = 1u << 14,
    TARGET_GIVEN_SHORTMIN = 1u << 15,
    TARGET_GIVEN_INTMIN = 1u << 16,
    TARGET_GIVEN_LONGMIN = 1u << 17,
    TARGET_GIVEN_LONGLONGMIN = 1u << 18,
    TARGET_GIVEN_LONGLONGSIZE = 1u << 19,
    TARGET_GIVEN_CHARENUMSIZE = 1u << 20,
    TARGET_GIVEN_UCHARENUMSIZE = 1u << 21,
    TARGET_GIVEN_SHORTENUMSIZE = 1u << 22,
    TARGET_GIVEN_USHORTENUMSIZE = 1u << 23,
    TARGET_GIVEN_LONGENUMSIZE = 1u << 24,
    TARGET_GIVEN_USHORTMAX = 1u << 25,
    TARGET_GIVEN_UINTMAX = 1u << 26,
    TARGET_GIVEN_ULONGMAX = 1u << 27,
    TARGET_GIVEN_ULONGLONGMAX = 1u << 28,
    TARGET_GIVEN_GENERICENUMSIZE = 1u << 29,
    TARGET_GIVEN_UALIGN = 1u << 30,
    TARGET_GIVEN_TEXT = 1u << 31, // TARGET, MACHINETYPE, OPERATINGSYSTEM, MANDATORYOPTIONS, RUNTIMEVERSION
};

// The fourteen positions of the alignment table. Each has two values: row 0, the
// alignment as a structure member, and row 1, the alignment as an array element. The
// last position's row-1 value is the largest alignment of the table.
enum target_alignment_position : int {
    ALIGN_CHAR = 0,
    ALIGN_SHORT = 1,
    ALIGN_INT = 2,
    ALIGN_LONG = 3,
    ALIGN_LONG_LONG = 4,
    ALIGN_POINTER = 5,
    ALIGN_FLOAT = 6,
    ALIGN_DOUBLE = 7,
    ALIGN_STRUCT_MINIMUM = 8,
    ALIGN_UNION_MINIMUM = 9,
    ALIGN_CHAR_ENUM = 10,
    ALIGN_SHORT_ENUM = 11,
    ALIGN_ENUM = 12,
    ALIGN_SIZE_ROUNDING = 13, // row 1: the largest alignment
};
constexpr int TARGET_ALIGNMENT_POSITIONS = 14;

// A cell of the list of PRAGMA texts, in the order given.
struct pragma_cell {
    pragma_cell* next;
    const char* text;
};

struct target_sizes {
    uint32_t representation_flags; // the default representation flags, as the compatibility flags leave them
    uint32_t later_flags[2];       // two flag words of later phases
    uint32_t later_words[3];       // three further words of later phases
    int32_t helper_names_default;  // 2048, or 0 under -helpernames
    int32_t length_size;           // LENGTHSIZE
    int32_t later_word;
    uint16_t codeseg_segment;  // CODESEG
    int32_t codeseg_value;     // CODESEG
    uint32_t directives_given; // TARGET_GIVEN_*
    int32_t max_size_t;        // MAXSIZET
    // Sizes in bytes of the C types.
    uint16_t double_size;
    uint16_t float_size;
    uint16_t int_size;
    uint16_t long_size;
    uint16_t long_long_size;
    uint16_t short_size;
    uint16_t pointer_size;
    uint16_t char_size;
    // Sizes in bytes of enumerations.
    uint16_t char_enum_size;
    uint16_t uchar_enum_size;
    uint16_t short_enum_size;
    uint16_t ushort_enum_size;
    uint16_t long_enum_size;
    uint16_t generic_enum_size;
    // Alignment table: the two rows interleaved, position p at 2p (row 0) and 2p+1 (row 1).
    uint8_t alignment[2 * TARGET_ALIGNMENT_POSITIONS];
    const message_number_cell* suppressed; // SUPPRESS; first the command line's list
    pragma_cell* pragmas;                  // PRAGMA
    const char* target_name;               // TARGET
    const char* machine_type;              // MACHINETYPE
    const char* operating_system;          // OPERATINGSYSTEM
    const char* mandatory_options;         // MANDATORYOPTIONS
    const char* runtime_version;           // RUNTIMEVERSION
    num_value short_max;
    num_value int_max;
    num_value long_max;
    num_value long_long_max;
    num_value short_min;
    num_value int_min;
    num_value long_min;
    num_value long_long_min;
    num_value ushort_max;
    num_value uint_max;
    num_value ulong_max;
    num_value ulong_long_max;
    uint8_t unaligned;         // UALIGN
    const char* llong_suffix;  // LLONGSUFFIX: suffix of signed long long constants
    const char* ullong_suffix; // ULLONGSUFFIX: suffix of unsigned long long constants
    uint32_t later_tail[3];    // three further words of later phases
};
static_assert(sizeof(target_sizes) == 328, "target_sizes layout");

// The target of the running compilation (made by target_sizes_init), or none.
extern target_sizes* current_target;

// Makes the target record: the default representation flags copied into its first
// word (less DEFAULTVALUE under -compat nodefaultvalues and VALUE under -compat
// novalues), then the defaults of target_defaults; stores it as current_target.
target_sizes* target_sizes_init();

// Fills the default texts, sizes, alignments and limits into the record.
void target_defaults(target_sizes* target);

// The target of the running compilation, or a record of the defaults while none is made.
const target_sizes& running_target();

// Recomputes default_representation_flags from the options: 3183625 under
// -zemulatecompiler, otherwise 3150857 under -lean and 3150889 without it.
void representation_defaults_init();

// The alignment at a position (0-13) in row 0 or 1 of the target; 0 for a position or
// row out of range.
int target_alignment(const target_sizes* target, int position, int row);

// --- Setters for the global directives ------------------------------------------------
// Each sets the field of current_target and the directive's bit in the mask of
// directives given. They return false (and change nothing) when there is no target or
// the selector is out of range.

enum target_size_field : int {
    TARGET_DOUBLE_SIZE,
    TARGET_FLOAT_SIZE,
    TARGET_INT_SIZE,
    TARGET_LONG_SIZE,
    TARGET_LONG_LONG_SIZE,
    TARGET_SHORT_SIZE,
    TARGET_POINTER_SIZE,
    TARGET_CHAR_SIZE,
    TARGET_CHAR_ENUM_SIZE,
    TARGET_UCHAR_ENUM_SIZE,
    TARGET_SHORT_ENUM_SIZE,
    TARGET_USHORT_ENUM_SIZE,
    TARGET_LONG_ENUM_SIZE,
    TARGET_GENERIC_ENUM_SIZE,
    TARGET_SIZE_FIELD_COUNT
};
// DOUBLESIZE ... GENERICENUMSIZE.
bool target_set_size(target_size_field field, uint16_t bytes);

enum target_limit_field : int {
    TARGET_SHORT_MAX,
    TARGET_INT_MAX,
    TARGET_LONG_MAX,
    TARGET_LONG_LONG_MAX,
    TARGET_SHORT_MIN,
    TARGET_INT_MIN,
    TARGET_LONG_MIN,
    TARGET_LONG_LONG_MIN,
    TARGET_USHORT_MAX,
    TARGET_UINT_MAX,
    TARGET_ULONG_MAX,
    TARGET_ULONG_LONG_MAX,
    TARGET_LIMIT_FIELD_COUNT
};
// SHORTMAX ... ULONGLONGMAX (a null value is refused).
bool target_set_limit(target_limit_field field, const num_value* value);

enum target_text_field : int {
    TARGET_NAME,
    TARGET_MACHINE_TYPE,
    TARGET_OPERATING_SYSTEM,
    TARGET_MANDATORY_OPTIONS,
    TARGET_RUNTIME_VERSION,
    TARGET_TEXT_FIELD_COUNT
};
// TARGET, MACHINETYPE, OPERATINGSYSTEM, MANDATORYOPTIONS, RUNTIMEVERSION: a pooled
// copy of the text (a null text is refused).
bool target_set_text(target_text_field field, const char* text);

// ALIGNMENT: the two rows of fourteen numbers as written.
bool target_set_alignment(const uint8_t row0[TARGET_ALIGNMENT_POSITIONS],
                          const uint8_t row1[TARGET_ALIGNMENT_POSITIONS]);
// MAXSIZET.
bool target_set_max_size_t(int32_t value);
// CODESEG.
bool target_set_codeseg(uint16_t segment, int32_t value);
// UALIGN.
bool target_set_unaligned(uint8_t mode);
// LLONGSUFFIX (is_unsigned false) and ULLONGSUFFIX (true): a pooled copy of the text.
bool target_set_long_long_suffix(bool is_unsigned, const char* suffix);
// LENGTHSIZE (no bit of its own).
bool target_set_length_size(int32_t value);
// PRAGMA: appends a pooled copy of the text (no bit of its own).
bool target_add_pragma(const char* text);
// SUPPRESS: the list of messages to suppress (no bit of its own).
bool target_set_suppressed(const message_number_cell* list);

// --- After the global directives ------------------------------------------------------

// The record of module-level directive words that the module parser keeps per module;
// module_defaults_new starts it from the target. The six words are the module's directive
// words A, B and C (representation_flags, later_flags[0], later_flags[1]) and their given
// words (later_words[0] to [2]); the rest is filled by the module directives.
struct module_attributes {
    uint32_t representation_flags;
    uint32_t later_flags[2];
    uint32_t later_words[3];
    message_number_cell* suppressed; // the module's SUPPRESS list
    const char* prefix;              // PREFIX
    const char* nickname;            // ASN1.Nickname of the module
    const char* header_name;         // VYR.HeaderName of the module
    int32_t sample_code_mode;        // SampleCode: 1-3, or 0 when none
    int32_t sample_code_count;       // SampleCode count
    uint8_t working_set;             // ASN1.WorkingSet names the module
    uint8_t nickname_given;
    uint8_t holds_remove; // Remove directives aim inside the module
    uint8_t xsd_directive; // an XSD directive names the module itself (the words also carry the global one)
    const char* xsd_file;  // the file name that directive gives, or none
};

// A new module attribute record whose first, second, fourth and fifth words are those
// of current_target (zero without a target), the rest zero.
module_attributes* module_defaults_new();

// Pushes the target's limits into the integer limit tables: for short, int, long and
// long long in that order, the entries of the type's size become its minimum, maximum
// and unsigned maximum (a later type of the same size wins); the four 32-bit limit words
// become INTMIN, INTMAX and the long minimum and maximum (INTMIN and INTMAX again when
// long is wider than 4 bytes); the long long size becomes num_longlong_size. Nothing
// happens without a target.
void num_set_target_limits();

// Run after the global directives are read: merges the target's representation flags
// into the attribute records of the predefined string and time types, OCTET STRING,
// BIT STRING, SEQUENCE OF, SET OF, OBJECT IDENTIFIER and RELATIVE-OID (each with the
// directives permitted for its kind), gives the TIME types their representation
// (NULLTERM by POINTER, unless set explicitly), then num_set_target_limits.
void apply_target_to_predefined();

// Directive word 1 bits permitted on the attribute records of the predefined types by
// kind, and the representation of the TIME types.
constexpr uint32_t PERMITTED_GENERAL = 0x1 | 0x8 | 0x40 | 0x80000 | 0x100000 | 0x200000 | 0x800000 |
                                       0x2000000 | 0x4000000 | 0x40000000 | 0x80000000;
constexpr uint32_t PERMITTED_CHARACTER_STRING =
    PERMITTED_GENERAL | 0x4 | 0x80 | 0x100 | 0x200 | 0x400 | 0x10000000;
constexpr uint32_t PERMITTED_USEFUL_TIME = PERMITTED_GENERAL | 0x80 | 0x100 | 0x200 | 0x400;
constexpr uint32_t PERMITTED_TIME = PERMITTED_GENERAL | 0x200;
constexpr uint32_t PERMITTED_OCTET_STRING =
    PERMITTED_GENERAL | 0x80 | 0x100 | 0x400 | 0x40000 | 0x8000000 | 0x10000000;
constexpr uint32_t PERMITTED_BIT_STRING = PERMITTED_OCTET_STRING | 0x2;
constexpr uint32_t PERMITTED_LIST = PERMITTED_GENERAL | 0x400 | 0x20000 | 0x40000 | 0x400000 | 0x8000000;
constexpr uint32_t PERMITTED_OBJECT_IDENTIFIER =
    PERMITTED_GENERAL | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x20000 | 0x40000 | 0x1000000;
constexpr uint32_t TIME_REPRESENTATION = 0x200 | 0x40; // NULLTERM, POINTER

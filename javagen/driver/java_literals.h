// Number literals and text helpers of the Java generators: the literals of signed and
// unsigned 64-bit values, of a value fitted to a size or to a type's numeric descriptor,
// of an OBJECT IDENTIFIER's contents octets; the names of the limits of the C integer
// sizes; a formatted append to a string builder; the pieces of a builder's text; and
// small list and tree helpers. They work on the compiler's integers (num_value).
//
// The literal texts live in four static buffers used in rotation: a text stays valid
// until three more literals have been made.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

struct num_value;
struct string_builder;
struct list_cell;
struct gen_type;

// The decimal text, with "L" when the value needs 5 bytes or more as a signed number. A
// value of more than 8 bytes gets the fitting warning (C0255W) at the line; its text is
// still that of the whole value.
const char* java_long_literal(const num_value* value, int32_t line);
// An unsigned value: above 9223372036854775807 it is written as the Java long with the
// same bits (value - 2^64, always with "L"); otherwise with "L" when it needs 5 bytes or
// more. More than 8 bytes: the fitting warning.
const char* java_unsigned_long_literal(const num_value* value, int32_t line);
// The decimal text of the value fitted to a size in bytes (signed; the fitting warning
// when it does not fit).
const char* java_fitted_literal(const num_value* value, int size);

// The numeric descriptor of a bound literal (toed_literal_format).
enum : uint32_t {
    LITERAL_WIDTH_4 = 0x1,  // the literal is written for 4 bytes
    LITERAL_UNSIGNED = 0x2, // the value is unsigned
    LITERAL_CHECKED = 0x4,  // the value is fitted to the width
};
struct java_literal_format {
    uint32_t flags;       // LITERAL_*
    int width;            // bytes
    const char* type_name; // the type named by the fitting warning
};
// Fills the descriptor for a type: the flags with LITERAL_CHECKED added, a width of 4
// with LITERAL_WIDTH_4, else the type's C size and at least 4. A huge INTEGER (kind 62)
// is the internal error 0010/2754.
void toed_literal_format(java_literal_format* format, const gen_type* type, uint32_t flags);
// The literal of a bound of a type: fitted to the descriptor's width when it asks for it,
// then written as an unsigned or a signed long literal.
const char* java_bound_literal(const num_value* value, const java_literal_format& format);
// The byte-array text of the contents octets of an OBJECT IDENTIFIER (relative: a
// RELATIVE-OID) with the arcs: "{(byte)0x2A, (byte)0x03}", "{}" for no octet. A text in
// the compiler's string arena.
const char* java_oid_literal(const uint32_t* arcs, int32_t count, bool relative);

// The identifier octets of a 16-bit tag code (class in the top two bits) as one number,
// first octet most significant: form 0 primitive and 1 constructed (BER), 2 the OER and
// PER form (class in bits 8-7, the number in 6 bits or 0x3F and base-128 octets).
uint64_t tag_octets_value(uint16_t tag, int form);

// Writes the value's decimal text to the file.
void number_print(FILE* file, const num_value* value);
// The bit length of the magnitude (0 for zero).
int significant_bits(const num_value* value);

// A value cell of the literal writers: the number, its flags, its declared byte size and
// the line of its definition.
enum : uint32_t {
    VALUE_CELL_FIT = 0x1,      // cut the number to the declared size
    VALUE_CELL_UNSIGNED = 0x2, // ... as an unsigned number
};
struct java_value_cell {
    num_value* number;
    uint32_t flags;
    int size;
    int32_t line;
};
// Cuts the cell's number to its declared size when its flags ask for it (the fitting
// warning at the cell's line for a number that does not fit).
void number_fit_declared(java_value_cell* cell);
// The limit name of a cell's number when it is its size's signed minimum or maximum, else
// its decimal text with "L" for sizes above 4 bytes.
const char* java_int_text(const java_value_cell& cell);
// Writes the decimal text of an integer (huge INTEGER values, the unknown enumerator).
void java_int_text(FILE* file, const num_value* value);

// The limits of the C integer sizes. Kinds: 0 minimum, 1 maximum, 2 unsigned minimum,
// 3 unsigned maximum.
enum : int {
    C_LIMIT_MIN = 0,
    C_LIMIT_MAX = 1,
    C_LIMIT_UNSIGNED_MIN = 2,
    C_LIMIT_UNSIGNED_MAX = 3,
};
// The name ("INT_MIN" ...) of the limit for a size that is the target's short, int, long
// or long long size (tested in this order); none otherwise.
const char* c_limit_name(int limit, int size);
// The computed form of the limit of a size, with the target's 64-bit suffixes.
const char* c_limit_text(int kind, int size);
// The C suffix of an integer constant of a size.
const char* c_literal_suffix(const num_value* value, int size, bool is_unsigned);
// The limit name of the first size class, from that of `size` upwards, one of whose
// limits equals the value; none when none does.
const char* c_limit_of(const num_value* value, int size);
// A C integer literal: the value (fitted to the size when asked) as a limit name, else
// its decimal text with its suffix.
const char* c_integer_literal(const num_value* value, int size, bool is_unsigned, bool fit, int32_t line);

// Appends the formatted text to the builder, whatever its length.
void sb_printf(string_builder* builder, const char* format, ...) __attribute__((format(printf, 2, 3)));
void sb_printf_list(string_builder* builder, const char* format, va_list args);

// A piece of a builder's text.
struct text_segment {
    text_segment* next;
    const char* text;
    size_t length;
};
// The text of an open builder from its byte `start` to its end as segments (one per arena
// chunk it spans), allocated in the compiler's string arena, which must not be the
// builder's arena.
text_segment* arena_text_segments(const string_builder* builder, size_t start);

// The item word of the last cell of a list (none for an empty list).
void* list_last_value(const list_cell* list);

// A node of a weight-balanced binary tree.
struct wb_tree_node {
    const void* key;
    void* value;
    wb_tree_node* left;
    wb_tree_node* right;
};
// Rebalances the tree: at each node, children first, a single rotation is made while it
// brings the weights of the node's two sides closer; the weight of a subtree is the sum
// of its nodes' weights (`weight`; none: every node weighs 1).
void wbtree_rebalance(wb_tree_node** root, int64_t (*weight)(const wb_tree_node* node));
void tree_rebalance_default(wb_tree_node** root);

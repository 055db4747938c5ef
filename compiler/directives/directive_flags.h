// The representation flag directives: the table of the directives that set or clear a
// bit of directive word A (PDU, NOPDU, NULLTERM, SHORT, ENCODED ...), the reader of the
// flag directives that global, module and local entries share, and the application of
// representation directives to the default representation of the built-in types.
#pragma once

#include <cstdint>

struct name_atom;
struct type_info;
struct type_node;

// One flag directive: the bit of word A that it sets (or clears), and the bits of the
// exclusive groups that setting it clears.
struct flag_directive_row {
    name_atom* const* atom; // &kw_PDU ...
    uint32_t bit;
    uint32_t clears;
    bool clearing;   // NOPDU, INEXTENSIBLE ...: the directive clears its bit
    bool plain_flag; // read by parse_flag_directive (no built-in type list follows)
};

// The row of a flag directive, or none.
const flag_directive_row* find_flag_directive(const name_atom* name);

// Applies a row to a word and its given word: a setting directive clears its groups and
// sets its bit, a clearing directive clears its bit; the given word records the bit.
void apply_flag_row(const flag_directive_row& row, uint32_t* word, uint32_t* given);

// Where parse_flag_directive puts what it reads.
struct flag_words {
    uint32_t* word_a;
    uint32_t* given_a;
    uint32_t* given_b;   // gets DIR2_OBJECTID_SIZE for an OBJECTID arc size
    int32_t* arc_count;  // OBJECTID n
    uint32_t* arc_word;  // OBJECTID SHORT, INT or LONG: the size bit (word A of an element)
};

// The flag directives that global, module and local entries share: a leading "C:" is
// passed over, and "PLI" with everything up to the next "C" or the end of the entry
// (directives of the PL/I target); then PDU, NOPDU, EXTENSIBLE, INEXTENSIBLE, DEFINITE,
// INDEFINITE, DECIMAL, MIXED, FLOAT, DOUBLE, SHORT, INT, LONG, LONGLONG, HUGE, VALUE,
// NOVALUE, DEFAULTVALUE, NODEFAULTVALUE and OBJECTID. True when the entry was one of them
// (or ended after the prefixes); the entry's record is then filed as applied and local.
// False, with the directive's name current, for any other directive.
bool parse_flag_directive(const flag_words& words);

// Whether the name is one of the flag directives that parse_flag_directive reads.
bool is_plain_flag_directive(const name_atom* name);

// The rest of a flag directive whose name (at `line`) has been read: the OBJECTID
// argument, or the bit of the directive; the directive's record is filed as applied and
// local.
void read_flag_directive_rest(name_atom* name, int32_t line, const flag_words& words);

// Reads the ","-separated list of built-in type names after a representation directive
// (BIT STRING, OCTET STRING, SEQUENCE OF, SET OF, ANY, OBJECT IDENTIFIER, RELATIVE-OID,
// UTCTime, GeneralizedTime, the character string and time types) and applies the bits
// (of word A, or with `word_b` of word B) to the default type information of each type
// that accepts them. False when the list does not start with an acceptable type
// (nothing is read then); a later type that is not acceptable gives A0120E with
// `expecting`. `directive` names the directive in its messages.
bool apply_to_builtin_types(uint32_t bits, bool set, bool word_b, const name_atom* directive,
                            const char* expecting);

// The default type information of a built-in type, made from the global word A when the
// type has none yet.
type_info* builtin_default_info(type_node* type);

// The two updates of a built-in type's default type information: word A loses the
// exclusive group of the bits (string or list representations) and gains or loses the
// bits; word B gains or loses the bits. The given words record the bits.
void set_builtin_representation(type_info* info, uint32_t bits, bool set);
void set_builtin_flags2(type_info* info, uint32_t bits, bool set);

// Character-string values and permitted alphabets: the characters of a value in its
// several notations, its 8-bit text, the flattening of a value for output, and tests of
// what a type's alphabet and constraints admit.
#pragma once

#include <cstdint>

struct string_value;
struct type_info;
struct gen_type;
struct constraint_node;

// The value's characters as 32-bit codes in the string arena (the caller releases the
// arena back to its mark), with their count.
void string_value_chars(string_value* payload, uint32_t** codes, int32_t* count);

// The number of characters of the value.
int32_t string_value_length(string_value* payload);

// The value as an 8-bit C string (`allocated` says whether the caller frees it) and the
// row of its characters; "C0812E" (with `name`) or "C0813E" when a character lies
// outside the row allowed.
char* string_value_to_cstring(string_value* payload, bool* allocated, uint32_t* row_prefix, const char* name,
                              bool wide_rows);

// Resolves a value in place for output (references inside it replaced, character lists
// turned into UTF-8 pieces); "A0003E" when it refers back to itself.
void string_value_flatten(string_value* payload, int32_t line);

// True when the type's constraints admit the empty value of its kind.
bool type_accepts_empty_value(gen_type* type);

// True when PLUS-INFINITY, MINUS-INFINITY or NOT-A-NUMBER satisfies the REAL type's
// constraints and it carries no user-defined constraint.
bool real_type_allows_special(type_info* info);

// True when the permitted alphabet holds none of the characters that `looked_for`
// selects (1 controls other than TAB, LF, CR; 2 TAB, LF, CR; 4 space); `partial` is set
// when a constraint's effect cannot be settled.
bool alphabet_excludes_controls(type_info* info, bool* partial, int32_t tag, uint32_t looked_for);
// The same question for a type's record with `looked_for` 1.
bool type_alphabet_excludes_controls(type_info* info);

// A0678E when a contents constraint follows another constraint in the list, either
// directly or through the types the list's type is built on.
void check_contents_constraint_last(constraint_node* list, const char* name);

// True when two character-string values hold the same characters.
bool string_values_equal(string_value* a, string_value* b);

// The string-type code (universal tag number) of a generated character-string type.
int32_t type_string_tag(gen_type* type);

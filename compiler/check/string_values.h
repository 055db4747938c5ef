// Character-string values and permitted alphabets: the characters of a value in its
// several notations, its 8-bit text, its UTF-8, comparisons of string values, how
// characters are written in messages, and the alphabet questions asked of string types
// (where FROM may stand, what a FROM tree permits, whether a child alphabet meets its
// parent's, whether an alphabet excludes control characters).
#pragma once

#include <cstdint>
#include <string>

struct string_value;
struct string_chars;
struct string_piece;
struct type_info;
struct type_node;
struct gen_type;
struct constraint_node;
struct range_list;

// The value's characters as 32-bit codes in the string arena (the caller releases the
// arena back to its mark), with their count. Character lists are converted as by
// string_value_codepoints.
void string_value_chars(string_value* payload, uint32_t** codes, int32_t* count);

// The value's characters as a new pooled character array: plain pieces one character per
// byte, UTF-8 pieces decoded, decoded texts copied, a character list its items in order
// (a value item followed through its references: "A0003E" for a reference back into the
// list being converted, "A0385E" for one to nothing, the item then contributing nothing),
// a Quadruple its character, a Tuple the character column * 16 + row.
string_chars* string_value_codepoints(string_value* payload);

// The number of characters of the value (a character list: the sum over its items).
int32_t string_value_length(string_value* payload);

// The value as an 8-bit C string (`allocated` says whether the caller frees it) and the
// row of its characters; "C0812E" (with `name`) or "C0813E" when a character lies
// outside the row allowed (that of the first character with `wide_rows`, row 0 without),
// "A0138E" for a Quadruple when wide rows are not allowed and a name is given, "C0143E"
// for a character list whose value items span several rows.
char* string_value_to_cstring(string_value* payload, bool* allocated, uint32_t* row_prefix, const char* name,
                              bool wide_rows);

// The value as a counted byte string (a new pooled piece): plain text joined; decoded
// characters by their cells ("C0813E" for one outside row 0); none for a Quadruple.
string_piece* string_value_bytes(string_value* payload);

// Resolves a value in place for output (references inside it replaced, character lists
// turned into UTF-8 pieces); "A0003E" when it refers back to itself.
void string_value_flatten(string_value* payload, int32_t line);

// Whether two string values are equal: of the same form, by their parts; a cstring and a
// character list by their text; a Tuple and a one-character cstring or list by that
// character. Other pairs of forms are unequal.
bool string_values_equal(string_value* a, string_value* b);

// The character in UTF-8 with the given number of bytes (1 to 6) as a new pooled counted
// piece; none after "C0044E" for a surrogate, 0xFFFE, 0xFFFF or a code at or above
// 0x80000000.
string_piece* utf8_from_char(uint32_t character, int32_t length);

// The number of UTF-8 bytes of a character: 1 up to 0x7F, 2 up to 0x7FF, 3 up to 0xFFFF,
// 4 up to 0x1FFFFF, 5 up to 0x3FFFFFF, 6 above.
int32_t utf8_length_of(uint32_t character);

// A character as messages write it: a printable character below 256 as itself, another
// character below 256 as "{0, 0, 0, n}", any other as "{ g, p, r, c }".
std::string char_to_text(uint32_t character);

// The characters of a range list as messages write them: each range's lowest character,
// and "..", and its highest when it holds more than one.
std::string alphabet_to_text(const range_list* ranges);

// True after reporting when FROM may not constrain the type: "A0032E" when it is no
// character string (or is OID-IRI or RELATIVE-OID-IRI); with `has_value_range`, "A0593E"
// when the string type is not one of UTF8String, NumericString, PrintableString,
// IA5String, VisibleString, UniversalString and BMPString.
bool check_from_allowed(type_node* type, bool has_value_range, const char* name);

// The intersection of the child's and the parent's alphabets (a new list); none after
// "A0584W" when they share no character, the child's alphabet record then cleared.
range_list* check_from_subset(type_node* child, type_node* parent, const char* child_name,
                              const char* parent_name);

// True when the type admits the empty value of its kind.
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

// A0678E when, walking the list in order, a contents constraint comes after another
// constraint (a single value, contained subtype, range, SIZE, FROM or inner subtyping).
void check_contents_constraint_last(constraint_node* list, const char* name);
// The same walk over a type's own constraints and then those of the types it is built on
// (through constrained-type wrappers, tags, references and encoding prefixes): a type
// that constrains a contents-constrained type further gets A0678E.
void check_type_contents_constraint_last(type_node* type, const char* name);

// The string-type code (universal tag number) of a generated character-string type.
int32_t type_string_tag(gen_type* type);

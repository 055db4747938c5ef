// Character and string literals of metadata and the PER permitted-alphabet information of
// known-multiplier character string types: the shared object of a full alphabet, PAInfo,
// WidePAInfo and MPAInfo with the search tree of the permitted characters.
#pragma once

#include <cstdint>
#include <cstdio>

struct gen_type;
struct range_list;

// One character: with a suffix as a char literal or code (returns 0), without one as it
// stands inside a string literal (returns the columns it took). A row offset is added to
// the character inside a string literal, which is then written as a \u escape.
int java_write_char_escape(uint32_t character, uint32_t row_offset, const char* suffix, FILE* file);
// A code as a hexadecimal number (0 as "0"), "," after it when asked.
void java_write_char_code(FILE* file, uint32_t code, bool comma);
// A string literal of `length` bytes (the final NUL not counted), broken before column 80
// into pieces joined by "+"; an empty text is "" on a begun line.
void java_write_string_literal(FILE* file, const unsigned char* bytes, uint32_t length);
// The characters of a range list as a string literal, "," after it when asked; `wide`
// writes characters above 0xFF as \u escapes.
void java_write_char_ranges_literal(const range_list* list, FILE* file, bool comma, bool wide);

// The string class indexes of the known-multiplier types: 18, 19, 22, 26, 28, 30.
bool is_known_multiplier_string(const gen_type* type);
// The class index of a known-multiplier type whose alphabet is absent or full, else -1.
int known_multiplier_string_index(const gen_type* type);

// The search tree over the permitted characters: a node per cell of the list (a point for
// a single character, a range otherwise), balanced, each with the index of its first
// character among the permitted ones.
struct pa_tree_node {
    const range_list* cell;
    uint32_t index;
    pa_tree_node* left;
    pa_tree_node* right;
};
pa_tree_node* pa_tree_build(const range_list* list);
void pa_tree_free(pa_tree_node* node);
void java_write_pa_tree(const pa_tree_node* node, FILE* file);

// The bits per character that PER uses for the alphabet (unaligned: the bits of the index
// of its last character; the aligned form rounds it up to a power of two).
int java_pa_bits(uint64_t alphabet_size);
// The permitted-alphabet argument of a KMCStringInfo.
void java_write_pa_info(FILE* file, const gen_type* type);

// The last cell of a range list (none for an empty list).
const range_list* range_list_last(const range_list* list);

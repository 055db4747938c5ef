// The types that no module defines, built once per compilation and shared by every
// parser and check: one node per built-in type, the character-string and time types
// (bound as typereferences of the module "(predefined)"), and the wrappers that carry
// C representations. The built-in structures (EXTERNAL, the classes ...) are in
// builtin_structures.h, the encoding-rule object identifiers in encoding_oids.h.
#pragma once

#include <cstdint>

struct name_atom;
struct type_node;
struct tag_record;

// The shared INTEGER node (form 5): the governor of every number value that the
// compiler makes itself (tag numbers, bounds, REAL mantissas and exponents).
extern type_node* predefined_integer;
// Shared nodes of the built-in types (made in every mode).
extern type_node* predefined_boolean;
extern type_node* predefined_null;
extern type_node* predefined_real;
extern type_node* predefined_octet_string;
extern type_node* predefined_bit_string;
extern type_node* predefined_sequence_of;      // prototype without element
extern type_node* predefined_set_of;           // prototype without element
extern type_node* predefined_utc_time;         // form 22, code 23
extern type_node* predefined_generalized_time; // form 22, code 24
// An unbound reference named "(unnamed)".
extern type_node* predefined_unnamed;
// Bound references: "_Any" (ANY), and OBJECT IDENTIFIER and RELATIVE-OID under the
// C tag names of the representation name table ("_ObjectID" and "_VyrRelativeOID", or
// "_OID" and "_RelOID" under -helperNames), read through predefined_name_hooks.
extern type_node* predefined_any;
extern type_node* predefined_object_identifier;
extern type_node* predefined_relative_oid;
// The tag [UNIVERSAL 8] of EXTERNAL.
extern tag_record* predefined_external_tag;
// The open type (form 24) and the type of type fields (form 25); none under -1990.
extern type_node* predefined_open_type;
extern type_node* predefined_type_field;

// C-representation wrappers, made only in helper-names mode (-helpernames): references
// "_OctStr" (OCTET STRING), "_BitStr" (BIT STRING), "_UnbCharStr" (TeletexString code 21,
// UNBOUNDED), "_UnivStr" (code 28), "_BmpStr" (code 30), "_UTF8Str" (code 12, UNBOUNDED)
// and "_HugeInt" (INTEGER, HUGE); none otherwise.
extern type_node* predefined_helper_octet_string;
extern type_node* predefined_helper_bit_string;
extern type_node* predefined_helper_unbounded_string;
extern type_node* predefined_helper_universal_string;
extern type_node* predefined_helper_bmp_string;
extern type_node* predefined_helper_utf8_string;
extern type_node* predefined_helper_huge_integer;

// The atom of the module name "(predefined)" that the predefined typereferences are
// bound in (none before predefined_types_init).
extern name_atom* predefined_module_name;

// One row of the string and time type table: name, the UNIVERSAL tag number that serves
// as its code, and whether the type is newer than the 1990 syntax.
struct string_type_row {
    const char* name;
    uint16_t code;
    bool newer;
};
constexpr int STRING_TYPE_ROWS = 23;
extern const string_type_row string_type_rows[STRING_TYPE_ROWS];

// The type node made for a row (0-22), or none when the row is not bound (-1990 and a
// newer row, or before predefined_types_init); the reference node bound to its name.
type_node* string_type_row_node(int row);
type_node* string_type_row_reference(int row);

// Whether the code is that of TIME, DATE, TIME-OF-DAY, DATE-TIME or DURATION.
bool is_time_type_code(uint16_t code);

// The C names of the representation that the predefined references carry. The table
// belongs to the naming tier, so its words reach this tier through this hook table,
// filled at start-up (install_layer_hooks). A slot left empty answers "".
struct predefined_name_hooks_table {
    // The C tag name of the OBJECT IDENTIFIER structure.
    const char* (*object_identifier_c_name)();
    // The C tag name of the RELATIVE-OID structure.
    const char* (*relative_oid_c_name)();
};
extern predefined_name_hooks_table predefined_name_hooks;

// Builds everything of this file, of builtin_structures.h and of encoding_oids.h, in
// the order the later phases expect (run by compiler_init after the name table, the
// keyword atoms and the options).
void predefined_types_init();

// Forgets the predefined nodes (their records go with the heap).
void predefined_types_reset();

// For TIME (14) a form-34 node with the code and an empty type_info; for DATE (31),
// TIME-OF-DAY (32), DATE-TIME (33) and DURATION (34) a constrained type over such a
// node whose constraint is a property-settings element (kind 20): settings 4994, 1924
// or 272, and for DATE-TIME a date part (4994 with the Date-Time kind bit) followed by a
// time part (1924). None for any other code.
type_node* make_time_type(uint16_t code);

// The name of the first row with the code, or "unknown string type".
const char* string_type_name(uint16_t code);

// The type node of the row whose name equals the text byte for byte, or none.
type_node* string_type_by_name(const char* text);

// Whether the atom's text equals the name of one of the 23 rows (whatever the syntax).
bool is_builtin_string_type_name(const name_atom* atom);

// A constrained type (form 3) over the type whose constraint is a representation
// element (kind 21) carrying the directive word 1 flags both as flags and as its
// explicit mask.
type_node* make_representation_type(type_node* type, uint32_t flags);

// As make_representation_type, the element also naming the C type (TYPENAME).
type_node* make_named_representation_type(type_node* type, uint32_t flags, const char* c_name);

// A node of the form marked as made by the compiler (TYPE_FLAG2_BUILTIN).
type_node* make_builtin_type(int32_t form);

// A reference named by the interned text, flags 0 (bound), bound to the given node.
type_node* make_bound_reference(const char* name, type_node* target);

// Global directives: the unscoped directives before the first module of an input file
// (and in INCLUDES files), which describe the C target, set the default representation
// of every type, name included directive files and list messages to suppress. The
// vendor-scoped directives without a target and some module directives act on the same
// settings through the entry points below. parse_global_directive_comments itself is
// declared with the driver's phases (compiler/check/semantic_phases.h).
#pragma once

#include <cstdint>

struct name_atom;

// One unscoped global directive at the current token (its name); the token that ends
// the entry is current on return.
void parse_global_directive_entry();

// The forms of the representation directives whose built-in type lists act on the
// global defaults: as global entries, as vendor-scoped directives without a target, and
// as module directives treated as global ones. Each names its expectations its own way.
enum list_form : int {
    LIST_FORM_GLOBAL = 0,
    LIST_FORM_VENDOR = 1,
    LIST_FORM_MODULE = 2,
};

// A representation directive with a built-in type list at the current token (the token
// after its name): NULLTERM, PADDED, UNBOUNDED, VARYING, ONECHAR, ARRAY, LINKED, DLINKED,
// DLINKED-PLUS, POINTER, NOPOINTER (and, in the vendor form, USERFIELD, BMPSTRING,
// UNIVERSALSTRING). POINTER, NOPOINTER and DLINKED-PLUS without a list act on the global
// word A. False when `name` is none of them (nothing is read then).
bool parse_builtin_list_directive(const name_atom* name, list_form form);

// The settings that the global, vendor and module parsers read alike, at the token after
// the directive's name: COPYRIGHT, COMMENT, PRAGMA, INCLUDES, SUPPRESS, SHORTENNAMES,
// CODESEG, LENGTHSIZE, TARGET, UALIGN, ALIGNMENT, the sizes, limits and texts of the
// target. False when `name` is none of them (nothing is read then).
bool parse_target_setting(const name_atom* name, int32_t line);

// The files of an INCLUDES directive at the token after its name: double-quoted names
// separated by ",", each read as an input of global directive comments.
void parse_includes();

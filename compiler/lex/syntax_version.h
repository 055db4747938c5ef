// Syntax version tracking: which ASN.1 edition applies to the current module (1990, or
// the later editions 1994-2008), and the record of the first construct of one edition
// only, against which a module that mixes the two is warned.
//
// The fields live in the module record (module_record.h) of the current module
// (current_module(), the module that holds the current line). While no module is
// current a default record stands in and a pending mark is set; the next access with a
// current module whose parse is under way (no END read yet) first copies the default
// record's fields into that module.
#pragma once

#include <cstdint>

struct module_record;

// Kinds of a version-specific construct.
enum : int32_t {
    SYNTAX_LATER = 1, // a construct of the later editions (1994 and after)
    SYNTAX_1990 = 2,  // a construct of 1990 ASN.1 only
};

// True when the later syntax applies to the current module: unless an ASN1VER directive
// fixed the syntax, a 2008-syntax option ("-2008", "-2002", "-1997", "-1994", "-1993")
// gives true and "-1990" false; otherwise false only when the directive fixed the 1990
// syntax. A module with neither option nor directive follows the later syntax, whatever
// it contains.
bool using_2008_syntax();

// Called whenever the lexer or a parser meets a construct of one edition only (kind
// SYNTAX_LATER or SYNTAX_1990, and the construct's words for messages). It acts only
// when a directive fixed the syntax or no syntax option was given: the first such
// construct of a module is recorded (with the current line), and an EXTERNAL met before
// a first 1990 construct gives C0479W; a construct of the other kind than the recorded
// one gives "A0427W: Mixed 1990 and 2008 ASN.1 syntax: ...", the 1990 construct named
// first, each with its line in its file.
void check_syntax_version(int32_t kind, const char* text);

// The ASN1VER directive: fixes the syntax of the current module and records the
// construct (kind and text such as "ASN1VER 1990 directive") whatever was recorded
// before; an EXTERNAL met before gives C0479W when the kind is SYNTAX_1990.
void note_syntax_version(int32_t kind, const char* text);

// The type parser met an EXTERNAL that it treats as the later EXTERNAL: unless one is
// noted already, notes it with the previous token's line.
void note_external();

// The start of a module's parse: clears every syntax field of the current module (or the
// default record) but the EXTERNAL line.
void clear_syntax_fields();

// When the default record's fields are pending, copies all seven into the module (none:
// the current module; nothing when there is none) and clears the pending mark.
void copy_syntax_fields(module_record* module);

// Getters and setters of the fields of the current module (or the default record).
bool syntax_construct_recorded();
void set_syntax_construct_recorded(bool recorded);
int32_t syntax_recorded_kind();
void set_syntax_recorded_kind(int32_t kind);
int32_t syntax_recorded_line();
void set_syntax_recorded_line(int32_t line);
const char* syntax_recorded_text();
void set_syntax_recorded_text(const char* text);
bool syntax_fixed_by_directive();
void set_syntax_fixed_by_directive(bool fixed);
bool syntax_external_seen();
void set_syntax_external_seen(bool seen);
int32_t syntax_external_line();
void set_syntax_external_line(int32_t line);

// Zeroes the default record and clears the pending mark; part of lexer_reset.
void syntax_version_reset();

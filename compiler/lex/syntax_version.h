// Syntax version tracking: which ASN.1 edition applies to the current module (1990, or
// the later editions 1994-2008), and the record of the first construct of one edition
// only, against which a module that mixes the two is warned.
#pragma once

#include <cstdint>

// Kinds of a version-specific construct.
enum : int32_t {
    SYNTAX_LATER = 1, // a construct of the later editions (1994 and after)
    SYNTAX_1990 = 2,  // a construct of 1990 ASN.1 only
};

// True when the later syntax applies to the current module.
bool using_2008_syntax();

// Called whenever the lexer or a parser meets a construct of one edition only (kind
// SYNTAX_LATER or SYNTAX_1990, and the construct's words for messages).
void check_syntax_version(int32_t kind, const char* text);

// Zeroes the default record that stands in while no module is current; part of
// lexer_reset.
void syntax_version_reset();

// PENDING: syntax version tracking (per-module records, the ASN1VER directive and the
// mixing warnings A0427W and C0479W) replaces this file. In this build no module can
// be parsed and no directive can fix the syntax, so the later syntax applies unless
// "-1990" was given, and there is no module whose constructs could be recorded.
#include "compiler/lex/syntax_version.h"

#include "compiler/lex/reserved_words.h"

bool using_2008_syntax() {
    return !syntax_1990_given();
}

void check_syntax_version(int32_t, const char*) {}

void syntax_version_reset() {}

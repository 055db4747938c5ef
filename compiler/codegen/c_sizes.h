// The C integer sizes of the generated representation: rounding a byte count to a C
// integer type of the target, the size and name that an INTEGER size directive gives,
// the size and name of a length or count field, and the alignment of an integer of a
// given size. The representation builder sizes its records with them; the layout pass
// aligns with them. All sizes come from the target description of the running
// compilation (the in-process LLP64 defaults when there is none).
#pragma once

#include <cstdint>

// n when n > limit; else the first of SHORTSIZE, INTSIZE, LONGSIZE that is at least n;
// else the larger of n and LONGLONGSIZE.
int32_t round_to_ctype_size(int32_t n, int32_t limit);

// The C size that an INTEGER size directive of the directive word gives, with its C type
// name in *name_out (when name_out is set): LONG "long" (LONGSIZE), LONGLONG "LONG_LONG"
// (LONGLONGSIZE), SHORT "short" (SHORTSIZE), INT "int" (INTSIZE; only when -lean is off
// or lean_ok is set), tested in that order; 0 and no name without one. Under -lean a
// LONGLONG directive gives the run-time's 64-bit name and LONGLONGSIZE, every other
// directive the run-time's 32-bit name and 4.
int32_t int_directive_ctype(uint32_t flags, const char** name_out, bool lean_ok);
// The unsigned twin: "unsigned long", "ULONG_LONG", "unsigned short", "unsigned int"
// (the run-time's unsigned names under -lean).
int32_t int_directive_ctype_unsigned(uint32_t flags, const char** name_out, bool lean_ok);

// The size of a length or count field able to hold n: 4 in the environment mode; else
// the byte count of n (unsigned, or signed with -compat noulength) rounded by
// round_to_ctype_size with LONGSIZE as limit.
int32_t length_field_size(int64_t n);
// The C type name of a length or count field of that size: "unsigned short",
// "unsigned int", "unsigned long" when it equals SHORTSIZE, INTSIZE or LONGSIZE (tested in
// that order), else "unsigned char"; the signed names with -compat noulength; the
// run-time's 32-bit name under -lean.
const char* length_field_type(int32_t size);

// The alignment of an integer of that size as a structure member (row 0) or as an array
// element (row 1): 1 for size 0; the char, short, int, long or long long entry of the
// target's alignment table when size equals CHARSIZE, SHORTSIZE, INTSIZE, LONGSIZE or
// LONGLONGSIZE (tested in that order); 0 for any other size.
int32_t int_alignment(int32_t size, int row);

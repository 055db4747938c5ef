// The XML namespaces of E-XER metadata: one XNamespace constant of the project class per
// namespace of the E-XER analysis, the XNamespaceRestriction of ANY-ELEMENT and
// ANY-ATTRIBUTES types (which refers to those constants), and the number arrays of
// USE-UNION orders and other number tables of a type's E-XER properties.
#pragma once

#include <cstdint>
#include <cstdio>

struct gen_type;
struct exer_namespace_entry;
struct exer_position_entry;

// The namespace entry of the analysis' namespace table with the URI, or none.
const exer_namespace_entry* xer_namespace_by_uri(const char* uri);
// The default namespace of the namespace table, or none (the project descriptor's and
// the XTagsProperties' default namespace).
const exer_namespace_entry* xer_default_namespace();
// The entry at a position of the namespace table, or none past its end.
const exer_namespace_entry* xer_namespace_at(int position);
// The number N of the entry's constant c_ns<N>: its position in the table (-1: not in it).
int xer_namespace_number(const exer_namespace_entry* entry);

// "public static final XNamespace c_ns<N> = ..." for every namespace of the table, in order:
// XNamespace.cXML for the XML namespace, else a new XNamespace with the URI and prefix
// (null without one).
void java_write_xer_namespaces(FILE* file);

// The namespace restriction of the type's ANY-ELEMENT (else ANY-ATTRIBUTES) instruction:
// the namespaces of its FROM (else EXCEPT) list and the kind number, 0 (from), 1 (from
// with ABSENT), 2 (except) or 3 (except with ABSENT). Nothing when the type has none.
void java_write_namespace_restriction(FILE* file, const gen_type* type);

// A number table: "new XUnionData (" around "new int[] {" with one number a line, and the
// same array without the wrapper.
void java_write_union_data(FILE* file, const exer_position_entry* entries, uint32_t count);
void java_write_int_array(FILE* file, const exer_position_entry* entries, uint32_t count);

// The object identifiers of the encoding rules: the list that maps each encoding rule
// of the run-time to the OBJECT IDENTIFIER that the ASN.1 encoding-rule standards
// assign to it, and the value nodes of OBJECT IDENTIFIER components that they (and the
// OBJECT IDENTIFIER value parser) are made of.
#pragma once

#include <cstdint>

struct name_atom;
struct num_value;
struct type_node;
struct value_node;

struct encoding_oid {
    encoding_oid* next;
    int32_t rule_id; // the run-time's encoding-rule id
    value_node* oid; // the first component of the OBJECT IDENTIFIER value
    int32_t flag;    // 0 when made
};
static_assert(sizeof(encoding_oid) == 32, "encoding_oid layout");

// Run-time encoding-rule ids.
enum : int32_t {
    ENCODING_RULE_BER = 0,
    ENCODING_RULE_PER_ALIGNED = 1,
    ENCODING_RULE_PER_UNALIGNED = 2,
    ENCODING_RULE_DER = 3,
    ENCODING_RULE_XER = 5,
    ENCODING_RULE_CXER = 6,
    ENCODING_RULE_CER = 7,
    ENCODING_RULE_EXER = 8,
    ENCODING_RULE_OER = 9,
    ENCODING_RULE_COER = 10,
    ENCODING_RULE_JSON = 11,
};

// The list, in the order its rows were made; none before encoding_oids_init.
extern encoding_oid* encoding_oids;

// Empties the list and makes its eleven rows, in the order 0, 3, 1, 2, 5, 6, 8, 7, 9,
// 10, 11 (run by predefined_types_init after OBJECT IDENTIFIER exists).
void encoding_oids_init();

// Forgets the list (its records go with the heap).
void encoding_oids_reset();

// Appends a row: the rule id and the value joint-iso-itu-t(2) asn1(1) followed by the
// arcs (a second or third arc of -1 is absent), each component named as the standards
// name it.
void make_encoding_oid(int32_t rule_id, int32_t arc1, int32_t arc2, int32_t arc3);

// The value node of one OBJECT IDENTIFIER component: payload 1 the identifier's atom
// (or none), payload 3 the number as a new value of the predefined INTEGER type (none
// when no number is given), payload 4 the further part, payload 5 the next component.
value_node* make_oid_component_value(type_node* governor, const num_value* number, name_atom* name,
                                     value_node* further, value_node* next);

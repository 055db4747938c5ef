// The encoding-rule object identifiers and the value nodes of OBJECT IDENTIFIER
// components.
#include "compiler/ast/encoding_oids.h"

#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/value_node.h"

encoding_oid* encoding_oids = nullptr;

namespace {

// The names of the arcs below joint-iso-itu-t(2) asn1(1), by their path: arcs of -1
// are absent (the row names the last arc that is present).
struct arc_name_row {
    int32_t arcs[3];
    const char* name;
};
const arc_name_row arc_names[] = {
    /*  0 */ {{1, -1, -1}, "basic-encoding"},
    /*  1 */ {{2, -1, -1}, "ber-derived"},
    /*  2 */ {{2, 0, -1}, "canonical-encoding"},
    /*  3 */ {{2, 1, -1}, "distinguished-encoding"},
    /*  4 */ {{3, -1, -1}, "packed-encoding"},
    /*  5 */ {{3, 0, -1}, "basic"},
    /*  6 */ {{3, 0, 0}, "aligned"},
    /*  7 */ {{3, 0, 1}, "unaligned"},
    /*  8 */ {{5, -1, -1}, "xml-encoding"},
    /*  9 */ {{5, 0, -1}, "basic"},
    /* 10 */ {{5, 1, -1}, "canonical"},
    /* 11 */ {{5, 2, -1}, "extended"},
    /* 12 */ {{6, -1, -1}, "oer-encoding"},
    /* 13 */ {{6, 0, -1}, "basic"},
    /* 14 */ {{6, 1, -1}, "canonical"},
    /* 15 */ {{8, -1, -1}, "json-encoding"},
};

// The rows of the list, in the order they are made.
struct encoding_oid_row {
    int32_t rule_id;
    int32_t arcs[3];
};
const encoding_oid_row encoding_oid_rows[] = {
    /*  0 */ {ENCODING_RULE_BER, {1, -1, -1}},
    /*  1 */ {ENCODING_RULE_DER, {2, 1, -1}},
    /*  2 */ {ENCODING_RULE_PER_ALIGNED, {3, 0, 0}},
    /*  3 */ {ENCODING_RULE_PER_UNALIGNED, {3, 0, 1}},
    /*  4 */ {ENCODING_RULE_XER, {5, 0, -1}},
    /*  5 */ {ENCODING_RULE_CXER, {5, 1, -1}},
    /*  6 */ {ENCODING_RULE_EXER, {5, 2, -1}},
    /*  7 */ {ENCODING_RULE_CER, {2, 0, -1}},
    /*  8 */ {ENCODING_RULE_OER, {6, 0, -1}},
    /*  9 */ {ENCODING_RULE_COER, {6, 1, -1}},
    /* 10 */ {ENCODING_RULE_JSON, {8, -1, -1}},
};

// The name of the arc at `depth` (0-2) of the path, or none.
name_atom* arc_name(const int32_t arcs[3], int depth) {
    for (const arc_name_row& row : arc_names) {
        bool match = true;
        for (int i = 0; i < 3 && match; ++i)
            match = i <= depth ? row.arcs[i] == arcs[i] : row.arcs[i] == -1;
        if (match) return intern_name(row.name);
    }
    return nullptr;
}

} // namespace

value_node* make_oid_component_value(type_node* governor, const num_value* number, name_atom* name,
                                     value_node* further, value_node* next) {
    value_node* component = new_value(governor, nullptr);
    component->payload[0].name = name;
    if (number) {
        value_node* number_value = new_value(predefined_integer, nullptr);
        number_value->payload[0].number = num_copy(number);
        component->payload[2].value = number_value;
    }
    component->payload[3].value = further;
    component->payload[4].value = next;
    return component;
}

void make_encoding_oid(int32_t rule_id, int32_t arc1, int32_t arc2, int32_t arc3) {
    const int32_t arcs[3] = {arc1, arc2, arc3};
    int count = arc1 < 0 ? 0 : arc2 < 0 ? 1 : arc3 < 0 ? 2 : 3;
    type_node* governor = predefined_object_identifier;
    value_node* next = nullptr;
    for (int depth = count - 1; depth >= 0; --depth)
        next = make_oid_component_value(governor, num_from_int64_tmp(arcs[depth]), arc_name(arcs, depth),
                                        nullptr, next);
    next = make_oid_component_value(governor, num_from_int64_tmp(1), intern_name("asn1"), nullptr, next);
    next = make_oid_component_value(governor, num_from_int64_tmp(2), intern_name("joint-iso-itu-t"), nullptr,
                                    next);

    encoding_oid* row = new_record<encoding_oid>();
    row->rule_id = rule_id;
    row->oid = next;
    encoding_oid** tail = &encoding_oids;
    while (*tail)
        tail = &(*tail)->next;
    *tail = row;
}

void encoding_oids_init() {
    encoding_oids = nullptr;
    for (const encoding_oid_row& row : encoding_oid_rows)
        make_encoding_oid(row.rule_id, row.arcs[0], row.arcs[1], row.arcs[2]);
}

void encoding_oids_reset() {
    encoding_oids = nullptr;
}

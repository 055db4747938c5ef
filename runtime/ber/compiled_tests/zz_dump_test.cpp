#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include "compiler/testing/ctable_fixture.h"
TEST(Dump, Table) {
    const char* path = getenv("DUMP_ASN");
    const char* opts = getenv("DUMP_OPTS");
    std::ifstream in(path); std::stringstream ss; ss << in.rdbuf();
    ctable_compilation c(ss.str(), opts ? opts : "-ber -debug");
    ASSERT_NE(c.table, nullptr) << c.messages;
    const control_table* t = c.table;
    printf("flags %04x pdus %d types %d tagpdu %d\n", t->flags, t->pdu_count, t->type_count, t->pdu_tag_list_start);
    for (int p = 1; p <= t->pdu_count; ++p) printf("pdu %d -> type %d\n", p, t->pdu_table[p-1]);
    for (int i = 0; i < t->type_count; ++i) {
        const ct_type_entry& e = t->type_table[i];
        printf("T%d %s kind=%u ub=%d tagidx=%u kd=%u csize=%u count=%u aux=%u opt=%u tf=%04x first=%u ci=%u\n", i,
            e.name ? ctable_compilation::skip_name_prefix(e.name) : "-", e.kind, (int)e.upper_bound, e.tag_index, e.kind_datum, e.c_size, e.count, e.aux_word, e.optional_count, e.type_flags, e.first_index, e.constraint_index);
        if (t->tag_table && e.tag_index) { int n = t->tag_table[e.tag_index]; printf("   tags:"); for (int k=0;k<n;++k) printf(" %04x", t->tag_table[e.tag_index+1+k]); printf("\n"); }
        if (e.kind == 11 || e.kind == 12 || e.kind == 13 || e.kind==56||e.kind==57) {
            for (uint32_t f = 0; f < e.count; ++f) {
                const ct_field_entry& fe = t->field_table[e.first_index + f];
                const char* nm = (fe.field_flags & 2) ? (const char*)t->aux_table[fe.aux_index] : "";
                printf("   F%u off=%u type=%u pbit=%d aux=%u ff=%04x %s\n", e.first_index+f, fe.offset, fe.type_index, fe.presence_bit, fe.aux_index, fe.field_flags, nm);
            }
            if (t->tag_table) { printf("   kd words:"); for (uint32_t k = 0; k < 24; ++k) printf(" %04x", t->tag_table[e.kind_datum + k]); printf("\n"); }
        }
    }
}

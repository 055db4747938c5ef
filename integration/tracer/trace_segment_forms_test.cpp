// Strings and ANY held as chains of segments (type kinds 31 to 46): the PER codec has no
// encoder or decoder for these forms, and vyrPrintPER refuses them the same way. The kinds
// are given to a component of a compiled SEQUENCE in a copy of the type table; the component
// before it is still traced (X.691 10.5.7.2: a range of 256 is one aligned octet), and the
// trace then ends with the message, in both variants, with no value given back.
#include "integration/tracer/trace_fixture.h"

namespace {

const char* const SEGMENT_FORMS = R"(SegmentForms DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Pair ::= SEQUENCE { a INTEGER (0..255), s OCTET STRING }
END)";

struct segment_form_row {
    const char* what;
    uint32_t kind;
};

const segment_form_row SEGMENT_FORM_ROWS[] = {
    {"OCTET STRING, linked, pieces by pointer", K_OCTET_STRING_LINKED_POINTER},
    {"OCTET STRING, linked, pieces in place", K_OCTET_STRING_LINKED_INLINE},
    {"BIT STRING, linked, pieces by pointer", K_BIT_STRING_LINKED_POINTER},
    {"BIT STRING, linked, pieces in place", K_BIT_STRING_LINKED_INLINE},
    {"character string, linked, pieces in place", K_CHAR_STRING_LINKED_INLINE},
    {"character string, linked, NUL-terminated pieces", K_CHAR_STRING_LINKED_NULLTERM},
    {"character string, linked, pieces by pointer", K_CHAR_STRING_LINKED_POINTER},
    {"OCTET STRING, doubly linked, pieces by pointer", K_OCTET_STRING_DLINKED_POINTER},
    {"OCTET STRING, doubly linked, pieces in place", K_OCTET_STRING_DLINKED_INLINE},
    {"BIT STRING, doubly linked, pieces by pointer", K_BIT_STRING_DLINKED_POINTER},
    {"BIT STRING, doubly linked, pieces in place", K_BIT_STRING_DLINKED_INLINE},
    {"character string, doubly linked, pieces in place", K_CHAR_STRING_DLINKED_INLINE},
    {"character string, doubly linked, NUL-terminated pieces", K_CHAR_STRING_DLINKED_NULLTERM},
    {"character string, doubly linked, pieces by pointer", K_CHAR_STRING_DLINKED_POINTER},
    {"ANY, linked", K_ANY_LINKED},
    {"ANY, doubly linked", K_ANY_DLINKED},
};

TEST(TraceSegmentForms, RefusedAfterTheComponentsBeforeThem) {
    for (const segment_form_row& row : SEGMENT_FORM_ROWS) {
        SCOPED_TRACE(row.what);
        // held in the component's place, and held by pointer (a block made before the walker runs)
        for (bool by_pointer : {false, true}) {
            SCOPED_TRACE(by_pointer ? "held by pointer" : "held in place");
            trace_world w(SEGMENT_FORMS, [&row, by_pointer](std::vector<ct_type_entry>& types) {
                for (ct_type_entry& t : types)
                    if (t.kind == K_OCTET_STRING_POINTER) {
                        t.kind = row.kind;
                        if (by_pointer) t.type_flags |= TF_POINTER;
                    }
            });
            // a = 5 in one octet; then what would be a length of 1 and the octet 41
            for (int32_t rules : {VYR_PER_ALIGNED, VYR_PER_UNALIGNED}) {
                SCOPED_TRACE(rules == VYR_PER_ALIGNED ? "ALIGNED" : "UNALIGNED");
                trace_result r = w.trace("Pair", "05 01 41", rules, 0);
                EXPECT_NE(r.rc, 0) << r.listing;
                EXPECT_NE(r.message.find("0002S: Data type has not been implemented yet"), std::string::npos)
                    << r.message;
                EXPECT_EQ(r.value, "");
                std::vector<std::string> runs = run_lines(r.listing);
                ASSERT_FALSE(runs.empty()) << r.listing;
                EXPECT_EQ(runs.front(), "contents: <.00000101>") << r.listing;
                // the plain decoder refuses the same value with the same message
                per_result plain = w.decode("Pair", "05 01 41", rules);
                EXPECT_NE(plain.rc, 0);
                EXPECT_NE(plain.message.find("0002S"), std::string::npos) << plain.message;
            }
        }
    }
}

} // namespace

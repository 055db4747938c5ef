// E-XER decoding of SEQUENCE types with a DEFAULT-FOR-EMPTY value, through the shared codec row
// runner (every document also read in blocks of one octet).
//
// X.693's DEFAULT-FOR-EMPTY gives the value that an element without content stands for. On a
// SEQUENCE (the only constructed type that may carry it) the value is that of the component
// whose character data the element holds: the component that supports USE-NIL, the embedded
// strings of EMBED-VALUES (the value is then the one string between the start and end tags),
// or an UNTAGGED character component (whose value is otherwise the element's text, beside
// attribute components). Attributes still give their components; an element with
// content, even white space, is read as usual; xsi:nil="true" makes the USE-NIL component
// absent.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/xer/exer_encoder.h"

namespace {

constexpr const char* M = "values/exer_default_for_empty.asn";
constexpr const char* OPTIONS = "-exer -debug";
constexpr codec E = codec::exer;
constexpr codec_expect DO = codec_expect::decode_only;
#define XSI " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""

const codec_row rows[] = {
    // USE-NIL: the component that supports it.
    {"USE-NIL, empty-element tag", M, "Note", "{ text \"none\" }", E, "<Note/>", DO},
    {"USE-NIL, start and end tag", M, "Note", "{ text \"none\" }", E, "<Note></Note>", DO},
    {"USE-NIL, attribute and no content", M, "Note", "{ lang \"en\", text \"none\" }", E, "<Note lang=\"en\"/>", DO},
    {"USE-NIL, content", M, "Note", "{ text \"hi\" }", E, "<Note>hi</Note>", DO},
    {"USE-NIL, white space is content", M, "Note", "{ text \" \" }", E, "<Note> </Note>", DO},
    {"USE-NIL, nil", M, "Note", "{ lang \"en\" }", E, "<Note" XSI " lang=\"en\" xsi:nil=\"true\"/>", DO},
    {"USE-NIL, not nil and empty", M, "Note", "{ text \"none\" }", E, "<Note" XSI " xsi:nil=\"false\"/>", DO},
    {"USE-NIL INTEGER component", M, "Count", "{ n 3 }", E, "<Count/>", DO},
    {"USE-NIL INTEGER component with an attribute", M, "Count", "{ unit 2, n 3 }", E, "<Count unit=\"2\"></Count>",
     DO},
    {"USE-NIL INTEGER component given", M, "Count", "{ n 7 }", E, "<Count>7</Count>", DO},
    // EMBED-VALUES: the one embedded string.
    {"EMBED-VALUES, empty", M, "Mixed", "{ embed { \"x\" }, a 1 }", E, "<Mixed a=\"1\"/>", DO},
    {"EMBED-VALUES, given", M, "Mixed", "{ embed { \"t\" } }", E, "<Mixed>t</Mixed>", DO},
    // An UNTAGGED character component, held by pointer and in place.
    {"UNTAGGED string, empty", M, "Label", "{ id 2, text \"dflt\" }", E, "<Label id=\"2\"/>", DO},
    {"UNTAGGED string, given", M, "Label", "{ id 4, text \"a<b\" }", E, "<Label id=\"4\">a&lt;b</Label>",
     codec_expect::round_trip, 0, COMPACT_XER_ENCODING},
    {"UNTAGGED fixed array, empty", M, "Code", "{ text \"xy\" }", E, "<Code></Code>", DO},
    {"UNTAGGED fixed array, given", M, "Code", "{ id 1, text \"pq\" }", E, "<Code id=\"1\">pq</Code>", DO},
    {"UNTAGGED inline string, empty", M, "Tag4", "{ text \"ab\" }", E, "<Tag4/>", DO},
};

TEST(ExerDecodeDefaultForEmpty, SequenceTakesTheValueOfItsCharacterComponent) {
    exer_codec_register();
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
    codec_rows_one_octet_blocks blocks;
    EXPECT_EQ(run_codec_rows(rows, OPTIONS), 0);
}

} // namespace

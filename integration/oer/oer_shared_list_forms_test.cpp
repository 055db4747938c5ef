// The list types of values/shared_lists.asn under OER: each list storage form, used as it
// stands and beside a component whose directive gives it another form, decodes back equal and
// passes the constraint check.
//
// Working (X.696 20.6, 10.6, 11): a SEQUENCE OF count is a quantity field, the length 01 and
// the count; TRUE is FF. {TRUE} -> 01 01 FF; {TRUE, FALSE} -> 01 02 FF 00. The extensible SIZE
// constraint does not change the form. Holder ::= SEQUENCE { xs Up4 } has no preamble (no
// OPTIONAL or DEFAULT component, no extension marker), so it encodes as its list.
#include <gtest/gtest.h>

#include <string>

#include "integration/common/codec_rows.h"
#include "runtime/codecs/oer/oer_codec.h"

namespace {

constexpr const char* MODULE = "values/shared_lists.asn";
constexpr const char* OPTIONS = "-oer -coer -zemulatecompiler";

TEST(OerSharedListForms, EveryListFormDecodesAndChecksBesideAComponentThatChangesIt) {
    oer_codec_register();
    const codec_row rows[] = {
        {"one element", MODULE, "Up4", "{ TRUE }", codec::oer, "01 01 FF"},
        {"array component", MODULE, "Holder", "{ xs { TRUE, FALSE } }", codec::oer, "01 02 FF 00"},
        {"linked list type", MODULE, "Up4Linked", "{ TRUE }", codec::coer, "01 01 FF"},
        {"array of a linked type", MODULE, "LinkedHolder", "{ xs { TRUE } }", codec::oer, "01 01 FF"},
        {"array list type", MODULE, "Up4Array", "{ TRUE, FALSE }", codec::oer, "01 02 FF 00"},
        {"linked of an array type", MODULE, "ArrayHolder", "{ xs { TRUE } }", codec::coer, "01 01 FF"},
        {"dlinked list type", MODULE, "Up4Dlinked", "{ TRUE }", codec::oer, "01 01 FF"},
        {"unbounded of a dlinked type", MODULE, "DlinkedHolder", "{ xs { TRUE } }", codec::oer, "01 01 FF"},
    };
    for (const codec_row& row : rows)
        run_codec_row(row, OPTIONS);
}

} // namespace

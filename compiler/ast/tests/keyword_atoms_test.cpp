// Tests of the keyword atoms.
#include <set>
#include <string>

#include "compiler/ast/keyword_atoms.h"
#include "records_fixture.h"

namespace {

using KeywordAtomsTest = RecordsTest;

TEST_F(KeywordAtomsTest, EveryKeywordIsInternedIntoItsGlobal) {
    name_atom* const all[] = {
#define KEYWORD_ATOM(id, text) kw_##id,
#include "compiler/ast/keyword_atoms.def"
#undef KEYWORD_ATOM
    };
    std::set<name_atom*> distinct(std::begin(all), std::end(all));
    EXPECT_EQ(distinct.size(), size_t(KEYWORD_ATOM_COUNT));
    EXPECT_EQ(distinct.count(nullptr), 0u);
    for (name_atom* atom : all) {
        EXPECT_EQ(intern_name(atom->text), atom) << atom->text;
        EXPECT_EQ(atom->binding, nullptr) << atom->text; // keywords are never bound here
    }
}

TEST_F(KeywordAtomsTest, SpellingsOfTheKeywords) {
    struct Case {
        name_atom* atom;
        const char* text;
    } cases[] = {
        {kw_UNIVERSAL, "UNIVERSAL"},
        {kw_ENCODING_DEFINITIONS, "ENCODING-DEFINITIONS"},
        {kw_TYPE, "TYPE"},
        {kw_type, "type"},
        {kw_ENCODED, "ENCODED"},
        {kw_encoded, "encoded"},
        {kw_DLINKED_PLUS, "DLINKED-PLUS"},
        {kw_FunctionParameter, "_FunctionParameter_"},
        {kw_Local_or_UTC, "Local-or-UTC"},
        {kw_SE_point, "SE-point"},
        {kw_End, "End"},
        {kw_value_reference_from_open_type, "(Value reference from open type)"},
        {kw_unparsed_reference_from_open_type, "(Value for unparsed reference from open type)"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.atom->text, c.text);
}

TEST_F(KeywordAtomsTest, ComparisonIsByIdentity) {
    EXPECT_EQ(intern_name("PDU"), kw_PDU);
    EXPECT_NE(intern_name("Pdu"), kw_PDU);
    EXPECT_NE(intern_name("pdu"), kw_PDU);
    EXPECT_NE(kw_TYPE, kw_type);
    EXPECT_NE(kw_VALUE, kw_value);
}

} // namespace

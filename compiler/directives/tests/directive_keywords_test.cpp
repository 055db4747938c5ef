// Tests of the directive keyword table and of the supported-directive rule.
#include <map>
#include <set>

#include "compiler/directives/directive_keywords.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/tests/records_fixture.h"

namespace {

// The table is filled after the keyword atoms, as compiler_init does.
class DirectiveTableTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        directive_table_init();
    }
};

constexpr uint32_t C_OWN_HELPER = 0xC1, C_OWN = 0x41, C_HELPER = 0x81, C_ONLY = 0x01, HELPER_ONLY = 0x80,
                   NONE = 0;

TEST_F(DirectiveTableTest, RowsHoldTheirKeywordAndModes) {
    ASSERT_EQ(DIRECTIVE_TABLE_ROWS, 140);
    struct Row {
        int row;
        const char* keyword;
        uint32_t modes;
    } rows[] = {
        {0, "NOPDU", C_OWN_HELPER},
        {2, "PDU", C_OWN_HELPER},
        {29, "DeferDecoding", C_OWN_HELPER},
        {41, "SampleCode", C_OWN_HELPER},
        {42, "MIXED", C_OWN},
        {43, "AnyTypeTableRef", C_OWN},
        {44, "POINTER", C_HELPER},
        {110, "DLINKED-PLUS", C_HELPER},
        {114, "InfoCallback", C_HELPER},
        {115, "VARYING", C_ONLY},
        {129, "RUNTIMEID", C_ONLY},
        {130, "ObjectSetIndex", HELPER_ONLY},
        {134, "NoHelperListAPI", HELPER_ONLY},
        {135, "RetainEncoding", NONE},
        {139, "PACKAGE", NONE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keyword);
        EXPECT_STREQ(directive_keyword_text(r.row), r.keyword);
        EXPECT_EQ(directive_table[r.row].atom, intern_name(r.keyword));
        EXPECT_EQ(directive_table[r.row].modes, r.modes);
        EXPECT_EQ(find_directive_row(intern_name(r.keyword)), &directive_table[r.row]);
    }
    EXPECT_EQ(directive_keyword_text(140), nullptr);
    EXPECT_EQ(directive_keyword_text(-1), nullptr);
}

TEST_F(DirectiveTableTest, ModeGroupsHaveTheirSizesAndEveryRowIsAKeywordAtom) {
    std::map<uint32_t, int> group_sizes;
    std::set<name_atom*> atoms;
    for (const directive_row& row : directive_table) {
        ++group_sizes[row.modes];
        atoms.insert(row.atom);
        EXPECT_NE(row.atom, nullptr);
    }
    std::map<uint32_t, int> expected = {{C_OWN_HELPER, 42}, {C_OWN, 2},       {C_HELPER, 71},
                                        {C_ONLY, 15},       {HELPER_ONLY, 5}, {NONE, 5}};
    EXPECT_EQ(group_sizes, expected);
    EXPECT_EQ(atoms.size(), 140u);
    // Directive keywords are keyword atoms: the table holds the same atoms as the globals.
    EXPECT_EQ(directive_table[2].atom, kw_PDU);
    EXPECT_EQ(directive_table[110].atom, kw_DLINKED_PLUS);
    EXPECT_EQ(find_directive_row(intern_name("Pdu")), nullptr);
    EXPECT_EQ(find_directive_row(kw_UNIVERSAL), nullptr);
    EXPECT_EQ(find_directive_row(nullptr), nullptr);
}

struct ModeCase {
    const char* label;
    bool helper, lean, codefile, compat_pointer, emulate;
    const char* token; // the current token's text, or null
    const char* directive;
    int result, reason;
};

TEST_F(DirectiveTableTest, SupportedDirectivesByMode) {
    const ModeCase cases[] = {
        {"own mode: PDU", false, false, false, false, false, nullptr, "PDU", 0, 0},
        {"own mode: VARYING", false, false, false, false, false, nullptr, "VARYING", 1, 0},
        {"emulated: VARYING", false, false, false, false, true, nullptr, "VARYING", 0, 0},
        {"not a directive", false, false, false, false, false, nullptr, "Whatever", 0, 0},
        {"keyword, not a directive", false, false, false, false, false, nullptr, "UNIVERSAL", 0, 0},
        {"own mode: RetainEncoding", false, false, false, false, false, nullptr, "RetainEncoding", 1, 0},
        {"own mode: HelperMacro", false, false, false, false, false, nullptr, "HelperMacro", 1, 0},
        {"lean: DOUBLE", false, true, false, false, false, "DOUBLE", "DOUBLE", 1, 0},
        {"lean: PDU", false, true, false, false, false, "PDU", "PDU", 0, 0},
        {"lean, emulated: POINTER", false, true, false, false, true, "POINTER", "POINTER", 0, 0},
        {"lean, emulated, compat: POINTER", false, true, false, true, true, "POINTER", "POINTER", 1, 0},
        {"helper: MIXED", true, false, false, false, false, nullptr, "MIXED", 1, 1},
        {"helper: VARYING", true, false, false, false, false, nullptr, "VARYING", 1, 1},
        {"helper: POINTER", true, false, false, false, false, "POINTER", "POINTER", 0, 0},
        {"helper: HelperMacro", true, false, false, false, false, nullptr, "HelperMacro", 0, 0},
        {"helper, lean: INT", true, true, false, false, false, "INT", "INT", 1, 2},
        {"helper, lean: PDU", true, true, false, false, false, "PDU", "PDU", 0, 0},
        {"helper, codefile: TypeIndex", true, false, true, false, false, "TypeIndex", "TypeIndex", 1, 4},
        {"helper, codefile: POINTER", true, false, true, false, false, "POINTER", "POINTER", 0, 0},
        {"codefile outside helper mode: TypeIndex", false, false, true, false, false, "TypeIndex",
         "TypeIndex", 1, 0},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.label);
        directive_table_init();
        options = option_state{};
        set_flag(flag::helperNames, c.helper);
        set_flag(flag::lean, c.lean);
        set_flag(flag::codefile, c.codefile);
        if (c.compat_pointer) set_compat_flag(COMPAT_IGNORE_POINTER_DIR_FOR_LEAN);
        if (c.emulate) directive_modes_emulate_compiler();
        current_token.atom = c.token ? intern_name(c.token) : nullptr;
        int reason = -1;
        EXPECT_EQ(directive_unsupported(intern_name(c.directive), &reason), c.result);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST_F(DirectiveTableTest, EmulationCopiesTheCompilerBit) {
    directive_modes_emulate_compiler();
    EXPECT_EQ(directive_table[115].modes, C_ONLY | 0x40);  // VARYING
    EXPECT_EQ(directive_table[44].modes, C_HELPER | 0x40); // POINTER
    EXPECT_EQ(directive_table[130].modes, HELPER_ONLY);    // ObjectSetIndex
    EXPECT_EQ(directive_table[0].modes, C_OWN_HELPER);     // NOPDU
    directive_table_init();
    EXPECT_EQ(directive_table[115].modes, C_ONLY);
}

TEST_F(DirectiveTableTest, EnvironmentModeDecidesSomeDirectivesWhateverTheirRow) {
    // Strip the own-mode bit from the rows whose support the environment mode decides.
    for (const char* word : {"NOCOPY", "OBJHANDLE", "DeferDecoding", "OPERATINGSYSTEM", "MACHINETYPE"})
        const_cast<directive_row*>(find_directive_row(intern_name(word)))->modes &= ~uint32_t(DIR_OWN);
    struct Case {
        const char* directive;
        bool environment;
        int result;
    } cases[] = {
        {"NOCOPY", true, 0},          {"OBJHANDLE", true, 0},        {"DeferDecoding", true, 0},
        {"NOCOPY", false, 1},         {"OPERATINGSYSTEM", false, 0}, {"MACHINETYPE", false, 0},
        {"OPERATINGSYSTEM", true, 1}, {"MACHINETYPE", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directive) + (c.environment ? " in the environment" : " outside it"));
        options.internal = c.environment ? uint32_t(internal_flag::ide_mode) : 0u;
        int reason = -1;
        EXPECT_EQ(directive_unsupported(intern_name(c.directive), &reason), c.result);
        EXPECT_EQ(reason, 0);
    }
}

TEST_F(DirectiveTableTest, CurrentTokenIsTestedOnlyWhenItCanNameADirective) {
    struct Case {
        int32_t code;
        int result;
    } cases[] = {
        {32, 1},  // typereference
        {33, 1},  // identifier
        {88, 1},  // INCLUDES
        {123, 1}, // ENCODED
        {30, 0},  // EOF
        {0, 0},   // no token
        {46, 0},  // SEQUENCE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        current_token.code = c.code;
        current_token.atom = kw_VARYING; // unsupported in the compiler's own mode
        int reason = -1;
        EXPECT_EQ(current_directive_unsupported(&reason), c.result);
        EXPECT_EQ(reason, 0);
    }
    current_token.code = 32;
    current_token.atom = kw_PDU;
    EXPECT_EQ(current_directive_unsupported(nullptr), 0);
}

TEST_F(DirectiveTableTest, RepresentationKeywords) {
    for (const char* word : {"VARYING", "NULLTERM", "ONECHAR", "LINKED", "DLINKED", "ARRAY", "INT", "SHORT",
                             "LONG", "TIMESTRUCT", "OBJECTID", "MIXED", "FLOAT", "DOUBLE"})
        EXPECT_TRUE(is_representation_keyword(intern_name(word))) << word;
    for (const char* word : {"POINTER", "PADDED", "UNBOUNDED", "LONGLONG", "DLINKED-PLUS", "PDU", "varying"})
        EXPECT_FALSE(is_representation_keyword(intern_name(word))) << word;
    set_compat_flag(COMPAT_IGNORE_POINTER_DIR_FOR_LEAN);
    EXPECT_TRUE(is_representation_keyword(kw_POINTER));
    EXPECT_FALSE(is_representation_keyword(nullptr));
}

} // namespace

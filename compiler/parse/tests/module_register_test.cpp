// Module identity: object identifiers compared arc by arc (names of arcs only warned
// about), the register's redefinition and same-identifier messages, the look-ups by name
// and by identifier, and the text form of a module's identifier.
#include <gtest/gtest.h>

#include <vector>

#include "compiler/directives/definition_paths.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace {

using ModuleRegisterTest = ParseTest;

struct OidCase {
    const char* what;
    std::vector<ParseTest::arc> a;
    std::vector<ParseTest::arc> b;
    bool same;
    bool names_differ;
};

value_node* oid_of(const std::vector<ParseTest::arc>& arcs) {
    value_node* last = nullptr;
    for (const ParseTest::arc& a : arcs)
        last = ParseTest::oid({a}, last);
    return last;
}

TEST_F(ModuleRegisterTest, IdentifiersCompareByTheirArcNumbers) {
    const OidCase cases[] = {
        {"numbers alone",
         {{nullptr, 1}, {nullptr, 2}, {nullptr, 840}},
         {{nullptr, 1}, {nullptr, 2}, {nullptr, 840}},
         true,
         false},
        {"a name beside a number",
         {{"iso", 1}, {nullptr, 2}},
         {{nullptr, 1}, {"member-body", 2}},
         true,
         false},
        {"different names of one arc", {{"iso", 1}, {"a", 2}}, {{"iso", 1}, {"b", 2}}, true, true},
        {"synonyms of the top arc", {{"itu-t", 0}, {nullptr, 4}}, {{"ccitt", 0}, {nullptr, 4}}, true, false},
        {"synonyms of the joint arc", {{"joint-iso-itu-t", 2}}, {{"joint-iso-ccitt", 2}}, true, false},
        {"synonyms only at the top", {{nullptr, 1}, {"itu-t", 0}}, {{nullptr, 1}, {"ccitt", 0}}, true, true},
        {"another number", {{nullptr, 1}, {nullptr, 2}}, {{nullptr, 1}, {nullptr, 3}}, false, false},
        {"a longer identifier",
         {{nullptr, 1}, {nullptr, 2}},
         {{nullptr, 1}, {nullptr, 2}, {nullptr, 0}},
         false,
         false},
        {"an arc without number", {{"iso", -1}, {nullptr, 2}}, {{"iso", -1}, {nullptr, 2}}, false, false},
    };
    for (const OidCase& c : cases) {
        bool names_differ = !c.names_differ;
        EXPECT_EQ(compare_module_oids(oid_of(c.a), oid_of(c.b), nullptr, &names_differ), c.same) << c.what;
        if (c.same) {
            EXPECT_EQ(names_differ, c.names_differ) << c.what;
        }
    }
    EXPECT_EQ(message_ids(), "") << "no module to report for: no message";
    EXPECT_FALSE(compare_module_oids(nullptr, oid_of({{nullptr, 1}}), nullptr, nullptr));
}

TEST_F(ModuleRegisterTest, DifferingArcNamesAreWarnedNamingTheReportingModule) {
    module_record* known = module("Known");
    EXPECT_TRUE(
        compare_module_oids(oid({{"iso", 1}, {"a", 2}}), oid({{"iso", 1}, {"b", 2}}), known, nullptr));
    std::string text = messages();
    EXPECT_EQ(message_ids(), "A0252W");
    EXPECT_NE(text.find("'a' (in module Known) and 'b' (in this module)"), std::string::npos) << text;
}

TEST_F(ModuleRegisterTest, DefinedValuesAndForwardReferencesLeadToTheirArcs) {
    // { base 3 } where base ::= { 1 2 }; and a forward reference that was given { 1 2 }.
    value_node* base = oid({{nullptr, 1}, {nullptr, 2}});
    value_node* placeholder = new_value(nullptr, intern_name("base"));
    placeholder->payload[0].value = base;
    EXPECT_TRUE(compare_module_oids(oid({{nullptr, 3}}, base),
                                    oid({{nullptr, 1}, {nullptr, 2}, {nullptr, 3}}), nullptr, nullptr));
    EXPECT_TRUE(compare_module_oids(oid({{nullptr, 3}}, placeholder),
                                    oid({{nullptr, 1}, {nullptr, 2}, {nullptr, 3}}), nullptr, nullptr));
    // A forward reference never given a value does not compare.
    value_node* undefined = new_value(nullptr, intern_name("later"));
    EXPECT_FALSE(compare_module_oids(oid({{nullptr, 3}}, undefined), oid({{nullptr, 3}}), nullptr, nullptr));
}

TEST_F(ModuleRegisterTest, AChainThatComesBackToItselfEnds) {
    value_node* first = oid({{nullptr, 1}});
    value_node* second = oid({{nullptr, 2}}, first);
    first->payload[3].value = second; // 1 follows 2 follows 1 ...
    std::vector<oid_arc> arcs;
    EXPECT_FALSE(collect_oid_arcs(second, arcs));
    EXPECT_FALSE(compare_module_oids(second, second, nullptr, nullptr));
}

TEST_F(ModuleRegisterTest, RegisterReportsRedefinitionsAndSharedIdentifiers) {
    module_record* a = module("A");
    register_module(nullptr, a);
    register_module(nullptr, module("A"));
    EXPECT_EQ(message_ids(), "A0205W");

    module_record* b = module("B", oid({{nullptr, 1}, {nullptr, 5}}));
    register_module(b->oid, b);
    module_record* c = module("C", oid({{nullptr, 1}, {nullptr, 5}}));
    register_module(c->oid, c);
    EXPECT_EQ(message_ids(), "A0205W A0261E");
    EXPECT_NE(messages().find("for module 'B' and 'C' are the same"), std::string::npos) << messages();

    // Same name, other identifier: another module, no message.
    module_record* b2 = module("B", oid({{nullptr, 1}, {nullptr, 6}}));
    register_module(b2->oid, b2);
    EXPECT_EQ(message_ids(), "A0205W A0261E");

    EXPECT_EQ(find_registered_module(intern_name("B"), oid({{nullptr, 1}, {nullptr, 6}})), b2);
    EXPECT_EQ(find_registered_module(intern_name("B"), nullptr), b);
    EXPECT_EQ(find_registered_module(intern_name("B"), oid({{nullptr, 1}, {nullptr, 7}})), nullptr);
    EXPECT_EQ(find_registered_module(intern_name("A"), oid({{nullptr, 9}})), a)
        << "no identifier matches any";
    EXPECT_EQ(module_name_by_oid(oid({{nullptr, 1}, {nullptr, 6}})), b2);
    EXPECT_EQ(module_name_by_oid(oid({{nullptr, 2}})), nullptr);
}

TEST_F(ModuleRegisterTest, IdentifierTextShowsNamesAndNumbers) {
    module_record* m = module("M", oid({{"iso", 1}, {nullptr, 2}, {"us", 840}, {"rsadsi", -1}}));
    EXPECT_STREQ(module_oid_text(m), "iso(1) 2 us(840) rsadsi");
    EXPECT_EQ(module_oid_text(module("N")), nullptr);
}

} // namespace

namespace {

// A compilation that ends through the fatal exit inside an assignment leaves its steps on
// the definition path; the steps' memory goes with the heap, so the next compilation must
// start from an empty path.
TEST_F(ModuleRegisterTest, TheResetEmptiesTheDefinitionPath) {
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_MODULE, intern_name("M"), 0);
    path_push(current_path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("T"), 0);
    ASSERT_NE(path_last_step(current_path), nullptr);
    module_parser_reset();
    EXPECT_EQ(path_last_step(current_path), nullptr);
    EXPECT_EQ(current_path->module, nullptr);
}

} // namespace

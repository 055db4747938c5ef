// The module parser on small texts: the record a header gives (tagging default,
// extensibility, exports, the root rule), modules of Encoding Control Notation skipped,
// made-up names, modules without header, records made by references taken over, and the
// look-up of the module list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/predefined_types.h"
#include "compiler/parse/module_parser.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/tests/module_input_fixture.h"
#include "compiler/parse/tests/parse_fixture.h"
#include "compiler/testing/parse_input_fixture.h"

namespace {

class ModuleParserTest : public ModuleInputTest {
protected:
    // Parses the modules of the text as the driver does (the last input file, each module
    // without errors appended to the module list); returns the records (none for a module
    // that gave none).
    std::vector<module_record*> parse_all(const std::string& text) {
        open_at_first_token(text);
        return parse_rest();
    }
    std::vector<module_record*> parse_rest() {
        std::vector<module_record*> modules;
        while (current_token.code != TK_EOF) {
            module_record* module = parse_module(true);
            if (module != nullptr) {
                module->end_line = current_token.line;
                if (counters.error_count == 0) append_to_module_list(module);
            }
            modules.push_back(module);
        }
        return modules;
    }
    static void append_to_module_list(module_record* module) {
        module_list_cell** link = &module_list;
        for (; *link != nullptr; link = &(*link)->next)
            if ((*link)->module == module) return;
        *link = new_record<module_list_cell>();
        (*link)->module = module;
    }

    static std::string name_of(const module_record* module) { return module_name_text(module); }
};

TEST_F(ModuleParserTest, AHeaderGivesTheTaggingDefaultAndExtensibility) {
    struct row {
        const char* header;
        int32_t tagging;
        uint8_t extensibility_implied;
    };
    const row rows[] = {
        {"M DEFINITIONS ::= BEGIN END", TAGS_EXPLICIT, 0},
        {"M DEFINITIONS EXPLICIT TAGS ::= BEGIN END", TAGS_EXPLICIT, 0},
        {"M DEFINITIONS IMPLICIT TAGS ::= BEGIN END", TAGS_IMPLICIT, 0},
        {"M DEFINITIONS AUTOMATIC TAGS ::= BEGIN END", TAGS_AUTOMATIC, 0},
        {"M DEFINITIONS AUTOMATIC TAGS EXTENSIBILITY IMPLIED ::= BEGIN END", TAGS_AUTOMATIC, 1},
    };
    for (const row& r : rows) {
        module_parser_reset();
        std::vector<module_record*> modules = parse_all(r.header);
        ASSERT_EQ(modules.size(), 1u) << r.header;
        module_record* m = modules[0];
        ASSERT_NE(m, nullptr) << r.header;
        EXPECT_EQ(name_of(m), "M");
        EXPECT_EQ(m->tagging_default, r.tagging) << r.header;
        EXPECT_EQ(m->extensibility_implied, r.extensibility_implied) << r.header;
        EXPECT_EQ(module_tagging_default, r.tagging) << r.header;
        EXPECT_TRUE(m->flags & MODULE_HAS_HEADER);
        EXPECT_EQ(m->exports_all, 1) << "no EXPORTS clause exports everything";
        EXPECT_EQ(m->imports_present, 0);
        EXPECT_NE(m->attributes, nullptr);
        EXPECT_EQ(m->root, 1) << "the only module, ending the last input file";
    }
    EXPECT_TRUE(message_ids().empty()) << messages();
    EXPECT_EQ(module_being_parsed, nullptr);
    EXPECT_FALSE(in_module_header);
    EXPECT_FALSE(in_module_body);
}

TEST_F(ModuleParserTest, ExportsClauses) {
    std::vector<module_record*> modules = parse_all("A DEFINITIONS ::= BEGIN EXPORTS ALL; END\n"
                                                    "B DEFINITIONS ::= BEGIN EXPORTS ; END\n");
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0]->exports_all, 1);
    EXPECT_EQ(modules[1]->exports_all, 0) << "EXPORTS ; exports nothing";
    EXPECT_EQ(modules[1]->exports, nullptr);
    EXPECT_EQ(modules[1]->root, 0) << "a later module is a root only under -root";
}

TEST_F(ModuleParserTest, ModulesOfEncodingControlNotationAreSkipped) {
    std::vector<module_record*> modules = parse_all("E LINK-DEFINITIONS ::= BEGIN X ::= Y END\n"
                                                    "M DEFINITIONS ::= BEGIN END\n");
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0], nullptr);
    ASSERT_NE(modules[1], nullptr);
    EXPECT_EQ(name_of(modules[1]), "M");
    EXPECT_EQ(message_ids(), std::vector<std::string>{"C1281W"});
    EXPECT_EQ(find_binding(intern_name("E"), BIND_MODULEREFERENCE), nullptr);
    EXPECT_NE(find_binding(intern_name("M"), BIND_MODULEREFERENCE), nullptr);
}

TEST_F(ModuleParserTest, MissingNamesAreMadeUpInTurn) {
    std::vector<module_record*> modules = parse_all("DEFINITIONS ::= BEGIN END\n"
                                                    "5 DEFINITIONS ::= BEGIN END\n");
    ASSERT_EQ(modules.size(), 2u);
    ASSERT_NE(modules[0], nullptr);
    EXPECT_EQ(name_of(modules[0]), "Dummy_0");
    ASSERT_NE(modules[1], nullptr);
    EXPECT_EQ(name_of(modules[1]), "Dummy_1");
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"A0094E", "A0086E"}));
}

TEST_F(ModuleParserTest, AssignmentsWithoutHeader) {
    set_flag(flag::assignments, true);
    std::vector<module_record*> modules = parse_all("T ::= INTEGER\nEND\n");
    ASSERT_EQ(modules.size(), 1u);
    module_record* m = modules[0];
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(name_of(m), "NoModuleName");
    EXPECT_FALSE(m->flags & MODULE_HAS_HEADER);
    EXPECT_EQ(m->tagging_default, TAGS_AUTOMATIC);
    ASSERT_NE(m->assignments, nullptr);
    EXPECT_EQ(m->assignments->name, intern_name("T"));
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0575E"});
}

TEST_F(ModuleParserTest, ARecordMadeByAReferenceIsTakenOver) {
    open_at_first_token("M { 1 2 } DEFINITIONS ::= BEGIN T ::= INTEGER END\n"
                        "M { 1 3 } DEFINITIONS ::= BEGIN END\n");
    module_list_cell* cell = nullptr;
    module_record* stub = find_or_make_module(&cell, intern_name("M"), nullptr);
    stub->root = 1;
    EXPECT_EQ(stub->made_from_name, 1);
    EXPECT_EQ(find_or_make_module(nullptr, intern_name("M"), nullptr), stub) << "found again, not made twice";
    ASSERT_NE(module_list, nullptr);
    EXPECT_EQ(module_list->module, stub);
    EXPECT_EQ(module_list->next, nullptr);

    std::vector<module_record*> modules = parse_rest();
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0], stub);
    EXPECT_EQ(stub->root, 1);
    ASSERT_NE(stub->oid, nullptr) << "the module's identifier is taken";
    EXPECT_STREQ(module_oid_text(stub), "1 2");
    // The second module of the name could have been meant by the reference too: the
    // reference is ambiguous (reported as a warning), and the module is a record of its own.
    EXPECT_NE(modules[1], stub);
    EXPECT_EQ(message_ids(), std::vector<std::string>{"A0306W"});
}

TEST_F(ModuleParserTest, TheModuleListIsSearchedByNameAndIdentifier) {
    module_record* with_oid = find_or_make_module(nullptr, intern_name("N"), ParseTest::oid({{nullptr, 1}}));
    EXPECT_EQ(with_oid->made_from_name, 0);
    EXPECT_EQ(find_or_make_module(nullptr, intern_name("N"), ParseTest::oid({{nullptr, 1}})), with_oid);
    module_record* other = find_or_make_module(nullptr, intern_name("N"), ParseTest::oid({{nullptr, 2}}));
    EXPECT_NE(other, with_oid) << "another identifier, another module";
    EXPECT_EQ(find_or_make_module(nullptr, intern_name("N"), nullptr), with_oid)
        << "no identifier matches any";
}

} // namespace

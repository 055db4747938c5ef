// The GDMO name-map files: a specification compiled through the global check, then the
// -gdmoin file read into a fresh registry (plain names, the SHORT header, qualified
// references, bad tokens), names resolved, and the -gdmoout file written and read back.
// Files are written to a temporary directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/naming/gdmo_names.h"
#include "compiler/naming/name_registry.h"
#include "compiler/parse/tests/captured_compilation.h"

namespace {

// What one run saw, filled inside the compilation (while its heap is alive).
struct gdmo_run {
    std::string map;           // the -gdmoin text
    std::string out_text;      // the -gdmoout file read back
    std::vector<std::string> identifiers; // plain entries' final identifiers
    int close_status = -2;
    // Registrations made before the map is read: (name, module scope).
    std::vector<std::pair<std::string, std::string>> model_names;
    std::vector<std::string> model_results;
    bool set_pdu = false;
    bool missing_file = false; // name a map file that does not exist
};
gdmo_run* current_run = nullptr;

// The type assignment's node of the first module with that name.
type_node* assigned_type(module_list_cell* modules, const char* name) {
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next)
        for (module_assignment* a = cell->module->assignments; a != nullptr; a = a->next)
            if (a->name != nullptr && std::string(a->name->text) == name && a->binding != nullptr &&
                a->binding->kind == BIND_TYPEREFERENCE)
                return static_cast<type_node*>(a->binding->definition);
    return nullptr;
}

void read_and_write(module_list_cell* modules) {
    gdmo_run& run = *current_run;
    if (!run.missing_file) temp_directory::write_file("map.gdmo", run.map);
    options.gdmo_input_name = run.missing_file ? "no-such-map.gdmo" : "map.gdmo";
    options.gdmo_output_name = "out.gdmo";
    naming_reset();
    register_reserved_words();
    std::vector<const char*> slots(run.model_names.size());
    for (size_t i = 0; i < run.model_names.size(); ++i) {
        naming_scope* scope = naming_scope_push(run.model_names[i].second.c_str());
        register_name(run.model_names[i].first.c_str(), &slots[i], NAME_TYPE, scope, true, true, 0);
        naming_list_advance();
    }
    gdmo_read_names();
    qualify_all_names();
    number_all_conflicts();
    for (const char* s : slots)
        run.model_results.push_back(s != nullptr ? s : "");
    for (const gdmo_entry* e = gdmo_entries(); e != nullptr; e = e->next)
        if (e->module == nullptr) run.identifiers.push_back(e->identifier != nullptr ? e->identifier : "");
    // A model with one PDU: the type T of the module, named "T" in C.
    slot_list* pdus = slot_list_new(run.set_pdu ? 1 : 0);
    type_node* t = assigned_type(modules, "T");
    if (t != nullptr && t->info != nullptr) {
        t->info->c_name = const_cast<char*>("T_c");
        if (t->info->generated == nullptr) t->info->generated = gen_type_new(t->info);
        if (run.set_pdu) pdus->slots[0] = t->info->generated;
    }
    codegen_model* model = codegen_model_new(slot_vector_new(0), pdus, 0);
    run.close_status = gdmo_write_names(model);
    run.out_text = temp_directory::read_file("out.gdmo");
    gdmo_release();
    free_registry();
    options.gdmo_input_name = nullptr;
    options.gdmo_output_name = nullptr;
}

const char* const specification =
    "M DEFINITIONS ::= BEGIN\n"
    "T ::= INTEGER\n"
    "U ::= BOOLEAN\n"
    "v INTEGER ::= 5\n"
    "END\n";

class GdmoNamesTest : public ::testing::Test {
protected:
    captured_run run_map(gdmo_run& run) {
        current_run = &run;
        temp_directory directory("gdmo_names");
        temp_directory::write_file("input.asn", specification);
        captured_run result = run_with_stderr_captured(
            {"-messageFormat", "emacs", "-norelaxedMode", directory.path() + "/input.asn"}, false, read_and_write,
            compile_stop_point::global_check);
        current_run = nullptr;
        return result;
    }
    static std::string output(const captured_run& r) { return r.result.messages; }
};

TEST_F(GdmoNamesTest, PlainNamesAreWrittenWithTheirFinalIdentifiers) {
    gdmo_run run;
    run.map = "Foo\nbar -- a comment\nFoo\n";
    captured_run r = run_map(run);
    ASSERT_EQ(run.identifiers.size(), 3u) << output(r);
    // Two plain entries of one text are both numbered.
    EXPECT_EQ(run.identifiers, (std::vector<std::string>{"Foo_1", "bar", "Foo_2"}));
    EXPECT_EQ(run.out_text, "input input.h\nFoo = Foo_1\nbar = bar\nFoo = Foo_2\n");
    EXPECT_EQ(run.close_status, 0);
}

TEST_F(GdmoNamesTest, APlainNameKeepsItsTextAndTheModelsTypeIsQualified) {
    gdmo_run run;
    run.map = "Foo\n";
    run.model_names = {{"Foo", "M"}};
    captured_run r = run_map(run);
    ASSERT_EQ(run.model_results.size(), 1u) << output(r);
    EXPECT_EQ(run.model_results[0], "M_Foo");
    EXPECT_EQ(run.out_text, "input input.h\nFoo = Foo\n");
}

TEST_F(GdmoNamesTest, TheShortHeaderReservesTheNameWithAnUnderscoreTail) {
    gdmo_run run;
    run.map = "--<SHORT 20>--\nFoo\n";
    // A model name equal to the tail form (eleven '_' after Foo) clashes with the
    // reservation; one with a twelfth does not.
    run.model_names = {{"Foo___________", ""}, {"Foo____________", ""}};
    captured_run r = run_map(run);
    EXPECT_EQ(r.result.messages.find("C0484E"), std::string::npos) << output(r);
    ASSERT_EQ(run.identifiers.size(), 1u) << output(r);
    EXPECT_EQ(run.identifiers[0].rfind("Foo", 0), 0u);
    ASSERT_EQ(run.model_results.size(), 2u);
    EXPECT_NE(run.model_results[0], "Foo___________");
    EXPECT_EQ(run.model_results[1], "Foo____________");
    // Without the header nothing is reserved beyond the name itself.
    gdmo_run plain;
    plain.map = "Foo\n";
    plain.model_names = {{"Foo___________", ""}};
    run_map(plain);
    ASSERT_EQ(plain.model_results.size(), 1u);
    EXPECT_EQ(plain.model_results[0], "Foo___________");
}

TEST_F(GdmoNamesTest, BadTokensAreReportedWithTheirLineAndReadingGoesOn) {
    gdmo_run run;
    run.map = "Good\nM.42\n\n, other\n";
    captured_run r = run_map(run);
    std::string text = output(r);
    EXPECT_NE(text.find("C0484E: Invalid input in gdmoin file, line 2"), std::string::npos) << text;
    EXPECT_NE(text.find("C0484E: Invalid input in gdmoin file, line 4"), std::string::npos) << text;
    EXPECT_EQ(run.identifiers, (std::vector<std::string>{"Good", "other"}));
}

TEST_F(GdmoNamesTest, QualifiedReferencesGetTheirCNamesAndPduNumbers) {
    struct row {
        const char* map;
        bool pdu;
        const char* expected;
        const char* message;
    } rows[] = {
        {"M.T\n", true, "input input.h\nM.T = T_c 1\n", nullptr},
        {"M.T\n", false, "input input.h\nM.T = T_c\n", nullptr},
        {"M.U\n", false, "input input.h\nM.U = \n", "C0485E: Unable to produce valid gdmout line for M.U"},
        {"M.v\n", false, "input input.h\nM.v = \n", "C0485E: Unable to produce valid gdmout line for M.v"},
    };
    for (const row& rw : rows) {
        SCOPED_TRACE(rw.map);
        gdmo_run run;
        run.map = rw.map;
        run.set_pdu = rw.pdu;
        captured_run r = run_map(run);
        EXPECT_EQ(run.out_text, rw.expected) << output(r);
        if (rw.message != nullptr) {
            EXPECT_NE(output(r).find(rw.message), std::string::npos) << output(r);
        }
    }
}

TEST_F(GdmoNamesTest, LongLinesAndOddBytesEndInMessagesNotInACrash) {
    gdmo_run run;
    run.map = std::string(20000, 'a') + "\n\x01\x02\xff\n" + "Z." + std::string(5000, '9') + "\nLast\n";
    captured_run r = run_map(run);
    ASSERT_FALSE(run.identifiers.empty()) << output(r);
    EXPECT_EQ(run.identifiers.back(), "Last");
}

TEST_F(GdmoNamesTest, AMapFileThatCannotBeOpenedEndsTheCompilationWithItsMessage) {
    gdmo_run run;
    run.missing_file = true;
    captured_run r = run_map(run);
    EXPECT_NE(r.result.status, 0);
    EXPECT_NE(output(r).find("L0271S"), std::string::npos) << output(r);
    EXPECT_TRUE(run.out_text.empty());
}

} // namespace

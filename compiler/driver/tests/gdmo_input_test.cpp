// A GDMO input: the module "GDMO-Referenced-Types-And-Values" that opens it imports the
// ASN.1 types and values that the GDMO definitions use. What it imports is in the
// working set even when no root uses it, and every imported type of the working set is
// marked in its attribute record.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/generated_model.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/driver/tests/library_fixture.h"
#include "compiler/lex/source_lines.h"
#include "compiler/parse/imports_exports.h"

namespace {

// What the compilation left, by "Module.Type": "marked" or "unmarked"; and the marks
// after a second marking with a working set of the first type assignment only.
std::map<std::string, std::string> marks;
std::map<std::string, std::string> marks_with_first_only;
bool inspected = false;

bool marked(const module_assignment* cell) {
    const type_node* type = static_cast<const type_node*>(cell->binding->definition);
    return type->info != nullptr && (type->info->attributes2 & TYPE_ATTR2_GDMO_IMPORTED) != 0;
}

bool is_type_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && cell->binding->kind == BIND_TYPEREFERENCE &&
           cell->binding->definition != nullptr;
}

// Records the mark of every type assignment of every module.
void record_marks(std::map<std::string, std::string>& out) {
    for (module_list_cell* m = module_list; m != nullptr; m = m->next)
        for (module_assignment* cell = m->module->assignments; cell != nullptr; cell = cell->next)
            if (is_type_assignment(cell))
                out[std::string(module_name_text(m->module)) + "." + cell->name->text] =
                    marked(cell) ? "marked" : "unmarked";
}

// The type assignment of the module's name, or none.
module_assignment* assignment_of(const char* module, const char* name) {
    for (module_list_cell* m = module_list; m != nullptr; m = m->next)
        if (std::string(module_name_text(m->module)) == module)
            for (module_assignment* cell = m->module->assignments; cell != nullptr; cell = cell->next)
                if (is_type_assignment(cell) && std::string(cell->name->text) == name) return cell;
    return nullptr;
}

void inspect(codegen_model*, module_record*) {
    inspected = true;
    record_marks(marks);
    // Again, with every mark cleared and a working set that holds Defs.Alarm only.
    for (module_list_cell* m = module_list; m != nullptr; m = m->next)
        for (module_assignment* cell = m->module->assignments; cell != nullptr; cell = cell->next)
            if (is_type_assignment(cell) && marked(cell))
                static_cast<type_node*>(cell->binding->definition)->info->attributes2 &=
                    ~TYPE_ATTR2_GDMO_IMPORTED;
    module_assignment* alarm = assignment_of("Defs", "Alarm");
    if (alarm == nullptr) return;
    module_assignment only = *alarm;
    only.next = nullptr;
    mark_gdmo_imported_types(module_list->module, &only);
    record_marks(marks_with_first_only);
}

class GdmoInputTest : public LibraryFixture {
protected:
    // The compilation's input list names files of the removed directory.
    void TearDown() override {
        set_input_file_list(nullptr);
        LibraryFixture::TearDown();
    }

    imports_check_result run(const std::string& first_module, bool gdmo_option = true) {
        marks.clear();
        marks_with_first_only.clear();
        inspected = false;
        write_file("names.gdmo", "");
        write_file("gdmo.asn", first_module + "Defs DEFINITIONS ::= BEGIN\n"
                                              "Alarm ::= SEQUENCE { level Level }\n"
                                              "Level ::= INTEGER (0..7)\n"
                                              "Spare ::= BOOLEAN\n"
                                              "Alias ::= Level\n"
                                              "threshold Level ::= 5\n"
                                              "END\n"
                                              "Main DEFINITIONS ::= BEGIN\nPdu ::= OCTET STRING\nEND\n");
        std::vector<std::string> words = {"-norelaxedMode"};
        if (gdmo_option) words.insert(words.end(), {"-gdmoin", "names.gdmo"});
        words.push_back("gdmo.asn");
        return compile_through_all_phases(words, inspect);
    }
};

const char GDMO_MODULE[] = "GDMO-Referenced-Types-And-Values DEFINITIONS ::= BEGIN\n"
                           "IMPORTS Alarm, Alias, threshold FROM Defs;\n"
                           "END\n";

TEST_F(GdmoInputTest, TheImportedTypesOfTheWorkingSetAreMarked) {
    imports_check_result result = run(GDMO_MODULE);
    ASSERT_TRUE(inspected) << result.messages;
    // Alarm and Alias are imported; Level is in the working set through them (and the
    // imported value) but not imported; Spare is neither.
    std::map<std::string, std::string> expected = {
        {"Defs.Alarm", "marked"},   {"Defs.Alias", "marked"}, {"Defs.Level", "unmarked"},
        {"Defs.Spare", "unmarked"}, {"Main.Pdu", "unmarked"},
    };
    EXPECT_EQ(marks, expected) << result.messages;
}

TEST_F(GdmoInputTest, AnImportedTypeOutsideTheWorkingSetIsNotMarked) {
    imports_check_result result = run(GDMO_MODULE);
    ASSERT_TRUE(inspected) << result.messages;
    // Alias is imported too, but not in this working set.
    std::map<std::string, std::string> expected = {
        {"Defs.Alarm", "marked"},   {"Defs.Alias", "unmarked"}, {"Defs.Level", "unmarked"},
        {"Defs.Spare", "unmarked"}, {"Main.Pdu", "unmarked"},
    };
    EXPECT_EQ(marks_with_first_only, expected) << result.messages;
}

TEST_F(GdmoInputTest, WithoutTheGdmoOptionTheModuleIsAnOrdinaryOne) {
    imports_check_result result = run(GDMO_MODULE, false);
    ASSERT_TRUE(inspected) << result.messages;
    ASSERT_EQ(marks.size(), 5u);
    for (const auto& [name, mark] : marks)
        EXPECT_EQ(mark, "unmarked") << name;
}

TEST_F(GdmoInputTest, AGdmoModuleThatIsNotFirstMarksNothing) {
    write_file("names.gdmo", "");
    marks.clear();
    inspected = false;
    write_file("later.asn", "Main DEFINITIONS ::= BEGIN\nPdu ::= INTEGER\nEND\n"
                            "GDMO-Referenced-Types-And-Values DEFINITIONS ::= BEGIN\n"
                            "IMPORTS Pdu FROM Main;\nEND\n");
    imports_check_result result =
        compile_through_all_phases({"-norelaxedMode", "-gdmoin", "names.gdmo", "later.asn"}, inspect);
    ASSERT_TRUE(inspected) << result.messages;
    ASSERT_EQ(marks.count("Main.Pdu"), 1u);
    EXPECT_EQ(marks["Main.Pdu"], "unmarked");
}

} // namespace

// The -splitForSharing steps on small multi-module specifications: the dependencies that
// the definitions' types give, the import-cycle search and its warning, the header names
// and the import lists cut down to the dependencies. The library's option table does not
// take -splitForSharing, so the steps run on the module list of a compilation stopped
// after the directive phase, with the option flags set directly.
#include <gtest/gtest.h>

#include <string>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/compile_through_imports.h"
#include "compiler/driver/tests/library_fixture.h"
#include "compiler/driver/working_set.h"
#include "compiler/parse/imports_exports.h"

namespace {


// What the steps left, written down while the records exist.
struct split_outcome {
    bool reached = false;
    std::string dependencies; // "A:B,C;B:;" module by module, in parse order
    std::string imports;      // "A:B;B:;" the source modules of the import groups left
    std::string headers;      // "A:A.h;B:-;" the fixed header names, "-" for none
    std::string cycle;        // "A>B;" find_import_cycle of each module that has one
    bool split_left_on = false;
};
split_outcome left;
bool use_gui_texts = false;

std::string name_of(const module_record* module) {
    return module != nullptr ? module_name_text(module) : "?";
}

void run_split_steps(module_list_cell* modules) {
    left.reached = true;
    set_flag(flag::splitForSharing, true);
    set_flag(flag::zgui, use_gui_texts);
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next)
        mark_split_dependencies(cell->module->assignments);
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        left.dependencies += name_of(cell->module) + ":";
        for (module_list_cell* d = cell->module->split_dependencies; d != nullptr; d = d->next)
            left.dependencies += name_of(d->module) + (d->next != nullptr ? "," : "");
        left.dependencies += ";";
        if (module_record* back = find_import_cycle(cell->module))
            left.cycle += name_of(cell->module) + ">" + name_of(back) + ";";
    }
    split_header_check();
    left.split_left_on = flag_on(flag::splitForSharing);
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next) {
        left.imports += name_of(cell->module) + ":";
        for (import_group* g = cell->module->imports; g != nullptr; g = g->next)
            left.imports += std::string(g->module_name->text) + (g->next != nullptr ? "," : "");
        left.imports += ";";
        std::string header = cell->module->header_name != nullptr ? cell->module->header_name : "-";
        // Only the file name counts: an output directory may stand before it.
        std::string::size_type slash = header.find_last_of("/\\");
        if (slash != std::string::npos) header = header.substr(slash + 1);
        left.headers += name_of(cell->module) + ":" + header + ";";
    }
}

class SplitForSharingTest : public LibraryFixture {
protected:
    imports_check_result run_split(const std::string& text, bool gui = false) {
        left = split_outcome{};
        use_gui_texts = gui;
        write_file("split.asn", text);
        return compile_through(compile_stop_point::directive_phase, {"-norelaxedMode", "split.asn"}, false,
                               run_split_steps);
    }
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(SplitForSharingTest, DependenciesAreTheModulesWhoseTypesTheDefinitionsMeet) {
    struct dependency_case {
        const char* name;
        const char* text;
        const char* dependencies;
    } cases[] = {
        {"a component of an imported type",
         "A DEFINITIONS ::= BEGIN\nIMPORTS T FROM B;\nS ::= SEQUENCE { t T }\nEND\n"
         "B DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n",
         "A:B;B:;"},
        {"an imported type deep inside a definition",
         "A DEFINITIONS ::= BEGIN\nIMPORTS T FROM B;\nS ::= SEQUENCE { s SET OF CHOICE { t [0] T, b BOOLEAN } }\nEND\n"
         "B DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n",
         "A:B;B:;"},
        {"the type of a value assignment",
         "A DEFINITIONS ::= BEGIN\nIMPORTS T FROM B;\nv T ::= 5\nEND\n"
         "B DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n",
         "A:B;B:;"},
        {"an import that no definition uses is no dependency",
         "A DEFINITIONS ::= BEGIN\nIMPORTS T FROM B;\nS ::= BOOLEAN\nEND\n"
         "B DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n",
         "A:;B:;"},
        {"each module used once, in the order met",
         "A DEFINITIONS ::= BEGIN\nIMPORTS T FROM B U FROM C;\n"
         "S ::= SEQUENCE { u U, t T, t2 T }\nR ::= SEQUENCE OF U\nEND\n"
         "B DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n"
         "C DEFINITIONS ::= BEGIN\nU ::= BOOLEAN\nEND\n",
         "A:C,B;B:;C:;"},
        {"an imported type that is another name of a type of its module",
         "A DEFINITIONS ::= BEGIN\nIMPORTS T FROM B;\nS ::= SEQUENCE { t T }\nEND\n"
         "B DEFINITIONS ::= BEGIN\nT ::= U\nU ::= INTEGER\nEND\n",
         "A:B;B:;"},
        {"a recursive type of the module itself",
         "A DEFINITIONS ::= BEGIN\nS ::= SEQUENCE { next S OPTIONAL }\nEND\n",
         "A:;"},
    };
    for (const dependency_case& c : cases) {
        imports_check_result run = run_split(c.text);
        ASSERT_TRUE(left.reached) << c.name << "\n" << run.messages;
        EXPECT_EQ(left.dependencies, c.dependencies) << c.name;
        EXPECT_EQ(left.cycle, "") << c.name;
        EXPECT_TRUE(left.split_left_on) << c.name;
        EXPECT_FALSE(contains(run.messages, "C0593W")) << c.name << "\n" << run.messages;
    }
}

TEST_F(SplitForSharingTest, AnImportCycleIsReportedOnceAndTurnsTheSplitOff) {
    const std::string two_modules = "A DEFINITIONS ::= BEGIN\nIMPORTS T FROM B;\nU ::= INTEGER\nS ::= SEQUENCE { t T }\nEND\n"
                                    "B DEFINITIONS ::= BEGIN\nIMPORTS U FROM A;\nT ::= SEQUENCE { u U }\nEND\n";
    const std::string three_modules = "A DEFINITIONS ::= BEGIN\nIMPORTS T FROM B;\nU ::= INTEGER\nS ::= SEQUENCE { t T }\nEND\n"
                                      "B DEFINITIONS ::= BEGIN\nIMPORTS V FROM C;\nT ::= SEQUENCE { v V }\nEND\n"
                                      "C DEFINITIONS ::= BEGIN\nIMPORTS U FROM A;\nV ::= SEQUENCE OF U\nEND\n";
    struct cycle_case {
        const char* name;
        std::string text;
        bool gui;
        const char* cycle;
        const char* message;
        const char* imports;
    } cases[] = {
        {"two modules", two_modules, false, "A>B;B>A;",
         "C0593W: The '-splitHeaders' or '-splitForSharing' compiler option is ignored for modules 'A' and 'B' may "
         "not be split into two independent parts.",
         "A:B;B:A;"},
        {"two modules, the window's text", two_modules, true, "A>B;B>A;",
         "C0593W: Modules 'A' and 'B' may not be split into two independent parts, the checked box \"Split large "
         "header file into multiple pieces\" in the \"Output Files\" tab of the \"Compiler Options\" window is ignored.",
         "A:B;B:A;"},
        {"three modules in a ring", three_modules, false, "A>C;B>A;C>B;",
         "C0593W: The '-splitHeaders' or '-splitForSharing' compiler option is ignored for modules 'A' and 'C' may "
         "not be split into two independent parts.",
         "A:B;B:C;C:A;"},
    };
    for (const cycle_case& c : cases) {
        imports_check_result run = run_split(c.text, c.gui);
        ASSERT_TRUE(left.reached) << c.name << "\n" << run.messages;
        EXPECT_EQ(left.cycle, c.cycle) << c.name;
        EXPECT_FALSE(left.split_left_on) << c.name;
        EXPECT_TRUE(contains(run.messages, c.message)) << c.name << "\n" << run.messages;
        std::string::size_type first = run.messages.find("C0593W");
        EXPECT_EQ(run.messages.find("C0593W", first + 1), std::string::npos) << c.name << "\n" << run.messages;
        // With the split off no module gets a header of its own.
        EXPECT_EQ(left.headers.find(".h"), std::string::npos) << c.name << ": " << left.headers;
        EXPECT_EQ(left.imports, c.imports) << c.name;
    }
}

TEST_F(SplitForSharingTest, WithoutACycleEachModuleGetsItsHeaderAndKeepsOnlyTheImportsItDependsOn) {
    imports_check_result run =
        run_split("A DEFINITIONS ::= BEGIN\nIMPORTS T FROM B V FROM C;\nS ::= SEQUENCE { t T }\nEND\n"
                         "B DEFINITIONS ::= BEGIN\nIMPORTS V FROM C;\nT ::= SEQUENCE OF V\nEND\n"
                         "C DEFINITIONS ::= BEGIN\nV ::= BOOLEAN\nEND\n");
    ASSERT_TRUE(left.reached) << run.messages;
    EXPECT_EQ(left.dependencies, "A:B;B:C;C:;");
    EXPECT_EQ(left.cycle, "");
    EXPECT_TRUE(left.split_left_on);
    EXPECT_FALSE(contains(run.messages, "C0593W")) << run.messages;
    EXPECT_EQ(left.imports, "A:B;B:C;C:;");
    EXPECT_EQ(left.headers, "A:A.h;B:B.h;C:C.h;");
}

} // namespace

// The writers of the class writers: indentation, comment-safe texts, the fix-up of the
// run-time import, the component constructors and the TIME constructors.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/driver/compile_main.h"
#include "compiler/driver/option_table.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_type_class.h"
#include "javagen/driver/java_marks.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

TEST(JavaWriter, IndentationIsATabForEveryEightColumns) {
    const char* expected[] = {"", "    ", "\t", "\t    ", "\t\t", "\t\t    "};
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(java_indentation(level), expected[level]) << "level " << level;
}

TEST(JavaWriter, TextsInACommentCannotEndItNorStartAnEscape) {
    struct row {
        const char* text;
        const char* safe;
    } rows[] = {
        {"plain", "plain"},
        {"a*/b", "a* /b"},
        {"**/", "** /"},
        {"/*", "/*"},
        {"\\u002a/", "\\\\u002a/"},      // an escape would make "*/"
        {"\\\\u002a/", "\\\\u002a/"},    // an even run is no escape
        {"\\\\\\u002a/", "\\\\\\\\u002a/"}, // three backslashes: the last starts one
        {"C:\\users\\x", "C:\\\\users\\x"},
    };
    for (const row& r : rows) EXPECT_EQ(java_comment_safe(r.text), r.safe) << r.text;
}

class JavaFiles : public JalvernTest {
protected:
    void SetUp() override {
        this_program = &java_compiler_options;
        options = option_state{};
        java_options_reset();
        java_options.package_name = "p";
        java_options.project_class = "P";
        java_options.syntax_name = "s";
    }
    void TearDown() override {
        options = option_state{};
        free_all_memory(); // the files opened outside a compilation took pooled memory
    }
};

TEST_F(JavaFiles, TheRuntimeImportIsBlankedWhenTheFileNeverNamesARuntimeClass) {
    for (bool uses : {false, true}) {
        FILE* file = java_open_file("X.java", "p", true);
        file_printf(file, "\npublic class X {\n}\n");
        if (uses) java_file_uses_runtime = true;
        java_close_type_file(file);
        std::string text = temp_directory::read_file("X.java");
        std::string lines = "\npackage p;\n\n" + std::string(uses ? "import com.vyr.asn1.*;" : std::string(22, ' ')) +
                            "\nimport com.vyr.metadata.*;\n";
        EXPECT_NE(text.find(lines), std::string::npos) << text;
        EXPECT_FALSE(java_file_uses_runtime) << "the mark is cleared with the file";
    }
}

// Constructors of a SEQUENCE of four components, one of them OPTIONAL, by -limitcons.
TEST_F(JavaFiles, ComponentConstructorsByTheConstructorLimit) {
    temp_directory::write_file("c.asn", "Mod DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                        "Four ::= SEQUENCE { a INTEGER, b BOOLEAN, c IA5String, d INTEGER OPTIONAL }\n"
                                        "Opt ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN OPTIONAL }\n"
                                        "Classes ::= SEQUENCE { a IA5String, b OCTET STRING }\n"
                                        "END\n");
    struct row {
        const char* limit;
        const char* type;
        bool abstract_data, primitive, required;
    } rows[] = {
        {"200", "Four", true, true, true},
        {"4", "Four", true, true, true},
        {"3", "Four", false, false, true}, // four components, three of them required
        {"2", "Four", false, false, false},
        {"200", "Opt", true, true, false},     // no required component
        {"200", "Classes", true, false, false}, // no primitive form
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " with -limitcons " + r.limit);
        run_jalvern({"-limitcons", r.limit, "-output", "proj", "c.asn"});
        std::string text = temp_directory::read_file(std::string("proj/mod/") + r.type + ".java");
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find("Construct with AbstractData components.") != std::string::npos, r.abstract_data);
        EXPECT_EQ(text.find("Construct with components.") != std::string::npos, r.primitive);
        EXPECT_EQ(text.find("Construct with required components.") != std::string::npos, r.required);
    }
    std::string four = temp_directory::read_file("proj/mod/Four.java");
    EXPECT_NE(four.find("public Four(long a, boolean b, IA5String c, long d)\n    {\n"
                        "\tthis(new INTEGER(a), new BOOLEAN(b), c, new INTEGER(d));\n    }"),
              std::string::npos)
        << four;
    EXPECT_NE(four.find("public Four(INTEGER a, BOOLEAN b, IA5String c)\n    {\n\tsetA(a);\n\tsetB(b);\n\tsetC(c);\n    }"),
              std::string::npos);
}

// The TIME constructors, written for the types of a module while its model exists.
std::string time_constructors;

void write_time_constructors(codegen_model* model, module_record*) {
    time_constructors.clear();
    for (int32_t i = 0; model->types != nullptr && i < model->types->count; ++i) {
        const gen_type* type = static_cast<const gen_type*>(model->types->slots[i]);
        const char* name = java_assigned_name(type);
        if (name == nullptr) continue;
        FILE* file = std::tmpfile();
        java_level = 1;
        java_write_time_constructors(file, type, name);
        time_constructors += stream_text(file);
        std::fclose(file);
    }
}

TEST_F(JavaFiles, TimeConstructorsByTheTimeType) {
    temp_directory::write_file("t.asn", "Mod DEFINITIONS ::= BEGIN\n"
                                        "Day ::= DATE\nClock ::= TIME-OF-DAY\nMoment ::= DATE-TIME\n"
                                        "Span ::= DURATION\nAny ::= TIME\nEND\n");
    compile_stop.inspect_model = write_time_constructors;
    run_jalvern({"-output", "proj", "t.asn"});
    compile_stop = compile_stop_request{};
    const char* expected[] = {
        "public Day(int year, int month, int day)\n    {\n\tsuper(year, month, day);\n    }",
        "public Clock(int hour, int minute, int second)\n    {\n\tsuper(hour, minute, second);\n    }",
        "public Moment(int year, int month, int day,\n\t\t    int hour, int minute, int second)\n    {\n"
        "\tsuper(year, month, day, hour, minute, second);\n    }",
        "public Span(int weeks, Fractional_part fractional_part)\n    {\n\tsuper(weeks, fractional_part);\n    }",
        "public Day(String value)\n\tthrows com.vyr.util.BadTimeFormatException\n    {\n\tsuper(value);\n    }",
        "public Any(char[] value)\n    {\n\tsuper(value);\n    }",
        " * Construct from a String type.\n     * @param value the String to set this object to.\n",
    };
    for (const char* text : expected) EXPECT_NE(time_constructors.find(text), std::string::npos) << text << "\n" << time_constructors;
}

// The nested classes of the inner types of a module, written while its model exists.
std::string nested_classes;

void write_nested_classes(codegen_model* model, module_record*) {
    nested_classes.clear();
    FILE* file = std::tmpfile();
    java_current_file = java_output{};
    java_current_file.stream = file;
    for (int32_t i = 0; model->types != nullptr && i < model->types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(model->types->slots[i]);
        if (type == nullptr || !java_marks_exist(type) || !java_marks_of(type).has_class) continue;
        java_level = 1;
        java_write_nested_class(file, type, java_marks_of(type).class_name);
    }
    nested_classes = stream_text(file);
    std::fclose(file);
    java_current_file = java_output{};
}

TEST_F(JavaFiles, NestedClassesOfInnerTypes) {
    temp_directory::write_file("n.asn", "Mod DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                        "Outer ::= SEQUENCE { outer SEQUENCE { x INTEGER }, colour ENUMERATED { red, green } }\n"
                                        "END\n");
    compile_stop.inspect_model = write_nested_classes;
    run_jalvern({"-output", "proj", "n.asn"});
    compile_stop = compile_stop_request{};
    const char* expected[] = {
        "    public static class Outer1 extends Sequence {",
        "    } // End class definition for Outer1\n",
        "    public static final class Colour extends Enumerated {",
        "    } // End class definition for Colour\n",
        " * Define the ASN1 Type Colour from ASN1 Module Mod.",
    };
    for (const char* text : expected) EXPECT_NE(nested_classes.find(text), std::string::npos) << text << "\n" << nested_classes;
}

} // namespace

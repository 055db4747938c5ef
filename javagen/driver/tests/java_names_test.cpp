// Java names: the project name and its directories, the classes and members that the
// fix-name phase names, and the conflict rules of the name table.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/check/generated_model.h"
#include "compiler/driver/compile_main.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_name_table.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

// The Java names of a run, taken while the model exists: "Type" gives a type's class
// name, "Type.component" a component's member name (as getX/setX use it) and
// "Type.component#" its Java name.
std::map<std::string, std::string> names;

void take_names(codegen_model* model, module_record*) {
    names.clear();
    for (int32_t i = 0; model->types != nullptr && i < model->types->count; ++i) {
        gen_type* type = static_cast<gen_type*>(model->types->slots[i]);
        if (type == nullptr || !java_marks_exist(type)) continue;
        const char* asn1 = java_assigned_name(type);
        const java_type_marks& marks = java_marks_of(type);
        if (asn1 != nullptr && marks.class_name != nullptr && marks.top_level_class) names[asn1] = marks.class_name;
        if (asn1 == nullptr || !java_kind_is(type->kind, KIND_STRUCTURE | KIND_CHOICE)) continue;
        const structure_info* structure = static_cast<const structure_info*>(type->detail);
        for (int32_t f = 0; structure != nullptr && f < structure->field_count; ++f) {
            const gen_field* field = &structure->fields[f];
            if (field->name == nullptr) continue;
            std::string key = std::string(asn1) + "." + field->name;
            names[key] = java_member_name(field);
            if (java_field_of(field).java_name != nullptr) names[key + "#"] = java_field_of(field).java_name;
            const gen_type* inner = field->type;
            if (inner != nullptr && java_marks_exist(inner) && java_marks_of(inner).has_class)
                names[key + ":class"] = java_marks_of(inner).class_name;
            names[key + ":shown"] = java_type_display_name(inner);
            // The class of a list component's element, when it has one.
            if (inner != nullptr && java_kind_is(inner->kind, KIND_LIST)) {
                const gen_type* element = static_cast<const gen_type*>(inner->detail);
                if (element != nullptr && java_marks_exist(element) && java_marks_of(element).has_class)
                    names[key + ":element"] = java_marks_of(element).class_name;
            }
        }
    }
}

class JavaNames : public JalvernTest {
protected:
    jalvern_result compile(const char* fixture, std::vector<std::string> options = {}) {
        compile_stop.inspect_model = take_names;
        options.push_back(java_fixture(fixture));
        jalvern_result result = run_jalvern(options);
        compile_stop = compile_stop_request{};
        return result;
    }
};

TEST_F(JavaNames, CollisionsAreSettledByTheTableRules) {
    jalvern_result result = compile("name-clashes.asn", {"-output", "proj"});
    struct row {
        const char* key;
        const char* expected;
    } rows[] = {
        {"Foo", "Foo_1"},           // Foo and FOO differ only in case: both get numbers,
        {"FOO", "FOO_2"},           // the one registered first gets the lower number
        {"Sequence", "Sequence_"},  // the name of a run-time class
        {"Foo.class#", "_class"},   // a Java keyword
        {"Foo.class", "_class"},
        {"Foo.last-name", "Last_name"},
        {"Pair.name#", "name_1"},   // two components that differ only in case
        {"Pair.nAme#", "nAme_2"},
        {"Outer", "Outer"},         // the top-level class keeps its name ...
        {"Outer.outer:class", "Outer1"}, // ... and the inner class named after the component takes a number
        {"Foo.class:shown", "INTEGER"},   // the names shown in comments and traces
        {"Foo.last-name:shown", "IA5String"},
        {"Foo.other:shown", "FOO"}, // the ASN.1 name, not the class name
        {"Pair.nAme:shown", "BOOLEAN"},
        {"Outer.outer:shown", "SEQUENCE"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.key);
        ASSERT_EQ(names.count(r.key), 1u) << result.messages;
        EXPECT_EQ(names[r.key], r.expected);
    }
    EXPECT_TRUE(std::filesystem::exists("proj/clashes/Foo_1.java"));
    EXPECT_TRUE(std::filesystem::exists("proj/clashes/FOO_2.java"));
    EXPECT_TRUE(std::filesystem::exists("proj/clashes/Sequence_.java"));
}

// A list written in place as a component or alternative is held through its head pointer
// in the C layout; it still gets its nested class, and so does an element that needs one
// (enumerators are named through the element's class).
TEST_F(JavaNames, InlineListsAndTheirElementsGetClasses) {
    jalvern_result result = compile("inline-lists.asn", {"-output", "proj"});
    struct row {
        const char* key;
        const char* expected; // null: the type has no class of its own
    } rows[] = {
        {"Pick.marks:class", "Marks"},         // a list alternative of a CHOICE
        {"Pick.marks:element", "Enumerated_"}, // its ENUMERATED element (the run-time class name takes '_')
        {"Bag.items:class", "Items"},          // a SET OF component of a SEQUENCE
        {"Bag.items:element", "Enumerated_"},
        {"Bag.rows:class", "Rows"},
        {"Bag.rows:element", "Sequence_"},     // a SEQUENCE element needs a class
        {"Plain.numbers:class", "Numbers"},
        {"Plain.numbers:element", nullptr},    // an INTEGER without named numbers does not
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.key);
        if (r.expected == nullptr) {
            EXPECT_EQ(names.count(r.key), 0u) << names[r.key];
            continue;
        }
        ASSERT_EQ(names.count(r.key), 1u) << result.messages;
        EXPECT_EQ(names[r.key], r.expected);
    }
}

TEST_F(JavaNames, ReservedWordsOfTheCommandLine) {
    temp_directory::write_file("r.asn", "Mod DEFINITIONS ::= BEGIN Foo ::= SEQUENCE { bar INTEGER } END\n");
    compile_stop.inspect_model = take_names;
    jalvern_result result = run_jalvern({"-reservedWords", "Foo,bar", "-output", "p", "r.asn"});
    compile_stop = compile_stop_request{};
    EXPECT_EQ(names["Foo"], "Foo_") << result.messages;
    EXPECT_EQ(names["Foo.bar#"], "_bar");
}

// The -compat keywords of the Java names: the older reserved words (also through a release
// up to 4.2) free the run-time class name Position but keep "enum", which javac rejects;
// prefixnestedclasses puts the -prefix in front of the nested classes of list elements
// too; a whole keyword counts in any case, and a beginning of one that begins no keyword
// of the shared table. The prefix of a top-level class is not put in front twice when the
// class is entered again as an enclosing class.
TEST_F(JavaNames, CompatibilityKeywordsOfTheNames) {
    temp_directory::write_file("c.asn", "Mod DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                        "Position ::= SEQUENCE { enum INTEGER }\n"
                                        "B ::= SEQUENCE { l SEQUENCE OF SEQUENCE { w INTEGER } }\n"
                                        "END\n");
    struct row {
        std::vector<std::string> options;
        const char* position; // the class of Position
        const char* b;        // the class of B
        const char* element;  // the class of B's list element
    } rows[] = {
        {{}, "Position_", "B", "Sequence_"},
        {{"-compat", "v4.2reservedWords"}, "Position", "B", "Sequence_"},
        {{"-compat", "V4.2RESERVEDWORDS"}, "Position", "B", "Sequence_"},
        {{"-compat", "v4.2r"}, "Position", "B", "Sequence_"},
        {{"-compat", "v4.2.3"}, "Position", "B", "Sequence_"},
        {{"-compat", "v3.5"}, "Position", "B", "Sequence_"},
        {{"-compat", "v5.0.0"}, "Position_", "B", "Sequence_"},
        {{"-prefix", "Q"}, "QPosition", "QB", "Sequence_"},
        {{"-prefix", "Q", "-compat", "prefixnestedclasses"}, "QPosition", "QB", "QSequence"},
        {{"-prefix", "Q", "-compat", "prefixnested"}, "QPosition", "QB", "QSequence"},
        {{"-compat", "prefixnestedclasses"}, "Position_", "B", "Sequence_"},
        {{"-compat", "oldinnerclassreferences"}, "Position_", "B", "Sequence_"},
    };
    for (const row& r : rows) {
        std::vector<std::string> words = r.options;
        SCOPED_TRACE(testing::PrintToString(words));
        words.insert(words.end(), {"-output", "p", "c.asn"});
        compile_stop.inspect_model = take_names;
        jalvern_result result = run_jalvern(words);
        compile_stop = compile_stop_request{};
        EXPECT_EQ(result.status, 0) << result.messages;
        EXPECT_EQ(names["Position"], r.position) << result.messages;
        EXPECT_EQ(names["Position.enum#"], "_enum");
        EXPECT_EQ(names["B"], r.b);
        EXPECT_EQ(names["B.l:element"], r.element);
    }
    // The shared table still decides the words that begin its keywords.
    jalvern_result ambiguous = run_jalvern({"-compat", "v4.2", "-output", "p", "c.asn"});
    EXPECT_TRUE(ambiguous.has("L0237S")) << ambiguous.messages;
    jalvern_result unknown = run_jalvern({"-compat", "prefixnestedclassesx", "-output", "p", "c.asn"});
    EXPECT_TRUE(unknown.has("L0236S")) << unknown.messages;
}

TEST_F(JavaNames, ProjectNamesAndTheirDirectories) {
    temp_directory::write_file("existing/.keep", "");
    struct row {
        std::vector<std::string> words;
        int status;
        const char* expected_id; // or none
        const char* directory;   // made, or none
    } rows[] = {
        {{"-output", "proj.demo.app", "-path", "existing"}, 0, nullptr, "existing/proj/demo/app"},
        {{"-output", "proj.demo.App"}, 0, "C0591W", "proj/demo/App"},
        {{"-output", "a$b.c_d"}, 0, nullptr, "a$b/c_d"},
        {{"-output", "a\\b"}, 1, "C0550E", nullptr},
        {{"-output", "a..b"}, 1, "C0550E", nullptr},
        {{"-output", "1abc"}, 1, "C0550E", nullptr},
        {{"-output", ".a"}, 1, "C0550E", nullptr},
        {{"-output", "a."}, 1, "C0550E", nullptr},
        {{"-output", "a/b"}, 1, "C0550E", nullptr},
        {{"-output", "../escape"}, 1, "C0550E", nullptr},
        {{"-output", "proj", "-path", "missing"}, 1, "L0551E", nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.words[1]);
        std::vector<std::string> words = r.words;
        words.push_back(java_fixture("simple-types.asn"));
        jalvern_result result = run_jalvern(words);
        EXPECT_EQ(result.status, r.status) << result.messages;
        if (r.expected_id != nullptr) {
            EXPECT_TRUE(result.has(r.expected_id)) << result.messages;
        }
        if (r.directory != nullptr) {
            EXPECT_TRUE(std::filesystem::is_directory(r.directory)) << result.messages;
        }
    }
    EXPECT_FALSE(std::filesystem::exists("../escape"));
    EXPECT_FALSE(std::filesystem::exists("missing"));
}

TEST_F(JavaNames, PackageDirectoriesFollowTheUmask) {
    mode_t saved = ::umask(027);
    run_jalvern({"-output", "proj.sub", java_fixture("simple-types.asn")});
    ::umask(saved);
    for (const char* directory : {"proj", "proj/sub", "proj/sub/simple_types"}) {
        auto permissions = std::filesystem::status(directory).permissions();
        EXPECT_EQ(permissions, std::filesystem::perms(0750)) << directory;
    }
}

TEST_F(JavaNames, PackageDirectoriesStayBelowThePath) {
    // The module writers make module packages with the same function; a package that holds
    // a separator or a level that is no identifier makes no directory.
    const char* refused[] = {"a/../../b", "a.b/c", "a.", ".a", "", "x.9y"};
    for (const char* package : refused) {
        SCOPED_TRACE(package);
        jalvern_result result = run_jalvern({"-output", package, java_fixture("simple-types.asn")});
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.has("C0550E") || result.has("C0549E")) << result.messages;
    }
    EXPECT_TRUE(files_below(".").empty());
}

// The table itself: the conflict code of an entry against an older one.
// The name table's names are kept on the compiler's heap: each test gives it back, so that
// a later compilation, which starts from an empty heap, loses nothing.
class JavaNameTable : public ::testing::Test {
protected:
    void TearDown() override {
        java_name_table_reset();
        free_all_memory();
    }
};

TEST_F(JavaNameTable, ConflictCodesByKindAndText) {
    struct row {
        const char* older;
        int32_t older_kind;
        const char* newer;
        int32_t newer_kind;
        int code;
    } rows[] = {
        {"class", JAVA_NAME_RESERVED, "class", JAVA_NAME_MEMBER, 1},
        {"Sequence", JAVA_NAME_RUNTIME_CLASS, "Sequence", JAVA_NAME_TOP_CLASS, 3},
        {"String", JAVA_NAME_PLATFORM_CLASS, "String", JAVA_NAME_TOP_CLASS, 4},
        {"String", JAVA_NAME_PLATFORM_CLASS, "String", JAVA_NAME_NESTED_CLASS, 4}, // would hide java.lang.String
        {"Object", JAVA_NAME_PLATFORM_CLASS, "Object", JAVA_NAME_NESTED_CLASS, 4},
        {"String", JAVA_NAME_PLATFORM_CLASS, "STRING", JAVA_NAME_NESTED_CLASS, 0},
        {"BitString", JAVA_NAME_RUNTIME_CLASS, "BitString", JAVA_NAME_PROJECT_CLASS, 6},
        {"mod", JAVA_NAME_MODULE_PACKAGE, "MOD", JAVA_NAME_MODULE_PACKAGE, 7},
        {"mod", JAVA_NAME_MODULE_PACKAGE, "mod", JAVA_NAME_MODULE_PACKAGE, 7},
        {"int", JAVA_NAME_RESERVED, "INT", JAVA_NAME_MODULE_PACKAGE, 3},
        {"class", JAVA_NAME_RESERVED, "Class", JAVA_NAME_MEMBER, 0}, // folding alone is no clash for members
        {"value", JAVA_NAME_MEMBER, "other", JAVA_NAME_MEMBER, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.older) + " / " + r.newer);
        java_name_table_reset();
        java_name_entry* older = java_name_enter(r.older, nullptr, r.older_kind, false, false);
        java_name_entry* newer = java_name_enter(r.newer, nullptr, r.newer_kind, false, false);
        EXPECT_EQ(java_name_conflict(newer, older), r.code);
    }
    java_name_table_reset();
}

TEST_F(JavaNameTable, TheHashFoldsCase) {
    EXPECT_EQ(java_name_bucket("Foo"), java_name_bucket("FOO"));
    EXPECT_EQ(java_name_bucket("Foo"), java_name_bucket("foo"));
    EXPECT_GE(java_name_bucket("AnyName"), 0);
    EXPECT_LT(java_name_bucket("AnyName"), JAVA_NAME_BUCKETS);
}

TEST_F(JavaNameTable, ARenameFollowsTheOutSlotAndTheCounterRestarts) {
    java_name_table_reset();
    java_register_reserved_names();
    const char* first = nullptr;
    const char* second = nullptr;
    java_name_enter("while", &first, JAVA_NAME_MEMBER, true, false);
    java_name_enter("Sequence", &second, JAVA_NAME_TOP_CLASS, true, false);
    java_name_sweep();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first, "_while");
    EXPECT_STREQ(second, "Sequence_");
    EXPECT_EQ(java_name_count("_while"), 1);
    EXPECT_EQ(java_name_count("while"), 1) << "the reserved word stays";
    java_name_table_reset();
}

} // namespace

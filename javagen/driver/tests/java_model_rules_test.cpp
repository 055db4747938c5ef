// The Java rules of the shared model: representation directives folded into UNBOUNDED,
// the storage kinds of ValueInFile types, C0730W and C1303E, the target description,
// the lean query and the split of class names with packages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/representation_directives.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/basic/model_rules.h"
#include "compiler/basic/option_queries.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/driver/java_model_rules.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class JavaModelRules : public JalvernTest {
protected:
    // Writes a module file into the working directory.
    std::string write_module(const std::string& text, const char* name = "m.asn") {
        std::ofstream(name) << text;
        return name;
    }
    // The kinds of the named types of a run.
    std::map<std::string, int32_t> kinds_of(const std::vector<std::string>& words,
                                            const std::vector<std::string>& names, jalvern_result* result) {
        std::map<std::string, int32_t> kinds;
        *result = run_jalvern_with_model(words, [&](codegen_model* model) {
            for (const std::string& name : names) {
                gen_type* type = model_type_named(model, name.c_str());
                kinds[name] = type != nullptr ? type->kind : -1;
            }
        });
        return kinds;
    }
};

TEST(JavaReprFlags, PointerVaryingPaddedAndNulltermFoldIntoUnbounded) {
    struct row {
        uint32_t word;
        uint32_t folded;
    };
    const row rows[] = {
        {DIR1_VARYING, DIR1_UNBOUNDED},
        {DIR1_POINTER, DIR1_UNBOUNDED},
        {DIR1_PADDED | DIR1_NULLTERM, DIR1_UNBOUNDED},
        {DIR1_POINTER | DIR1_VARYING | DIR1_PADDED | DIR1_NULLTERM | DIR1_UNBOUNDED, DIR1_UNBOUNDED},
        {DIR1_NULLTERM | 0x9u, DIR1_UNBOUNDED | 0x9u}, // other bits stay
        {DIR1_UNBOUNDED | 0x1000u, DIR1_UNBOUNDED | 0x1000u},
        {0x1000u, 0x1000u}, // nothing to fold: UNBOUNDED is not added
        {0u, 0u},
    };
    for (const row& r : rows)
        EXPECT_EQ(java_repr_flags(r.word), r.folded) << std::hex << r.word;
}

TEST_F(JavaModelRules, RepresentationDirectivesEndUnboundedInTheModel) {
    std::string file = write_module("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                    "S ::= SEQUENCE { name IA5String (SIZE(1..20)) --<VARYING>--, n INTEGER }\n"
                                    "P ::= IA5String (SIZE(1..8)) --<PADDED | NULLTERM>--\n"
                                    "Q ::= PrintableString (SIZE(1..8)) --<POINTER>--\n"
                                    "END\n");
    uint32_t name_word = 0, p_word = 0, q_word = 0;
    jalvern_result result = run_jalvern_with_model({file}, [&](codegen_model* model) {
        gen_field* name = model_field_named(model_type_named(model, "S"), "name");
        if (name != nullptr && name->type != nullptr && name->type->info != nullptr)
            name_word = name->type->info->directives[0];
        if (gen_type* p = model_type_named(model, "P")) p_word = p->info->directives[0];
        if (gen_type* q = model_type_named(model, "Q")) q_word = q->info->directives[0];
    });
    EXPECT_EQ(result.status, 0) << result.messages;
    for (uint32_t word : {name_word, p_word, q_word}) {
        EXPECT_NE(word & DIR1_UNBOUNDED, 0u) << std::hex << word;
        EXPECT_EQ(word & (DIR1_POINTER | DIR1_VARYING | DIR1_PADDED | DIR1_NULLTERM), 0u) << std::hex << word;
    }
}

TEST_F(JavaModelRules, ValueInFileTypesTakeTheirStorageKinds) {
    const std::map<std::string, int32_t> expected = {
        {"Bits", GK_STORED_BIT_STRING},      {"Octets", GK_STORED_OCTET_STRING},
        {"Text", GK_STORED_CHAR_STRING},     {"Wide", GK_STORED_BMP_STRING},
        {"Utf", GK_STORED_CHAR_STRING},      {"Univ", GK_UNIVERSAL_STRING},
        {"Numbers", GK_STORED_SET_OF},       {"Texts", GK_STORED_SEQUENCE_OF},
        {"PlainBits", GK_BIT_STRING_UNBOUNDED}, {"PlainOctets", GK_OCTET_STRING_UNBOUNDED},
    };
    std::vector<std::string> names;
    for (const auto& [name, kind] : expected)
        names.push_back(name);
    jalvern_result result;
    int32_t open_kind = -1, later_kind = -1, data_kind = -1, plain_list_kind = -1;
    result = run_jalvern_with_model({java_fixture("storage-kinds.asn")}, [&](codegen_model* model) {
        for (const std::string& name : names) {
            gen_type* type = model_type_named(model, name.c_str());
            EXPECT_NE(type, nullptr) << name;
            if (type != nullptr) {
                EXPECT_EQ(type->kind, expected.at(name)) << name;
            }
        }
        gen_type* holder = model_type_named(model, "Holder");
        gen_field* open = model_field_named(holder, "open");
        gen_field* later = model_field_named(holder, "later");
        if (open != nullptr && open->type != nullptr) open_kind = open->type->kind;
        if (later != nullptr && later->type != nullptr) later_kind = later->type->kind;
        gen_field* data = model_field_named(holder, "data");
        if (data != nullptr && data->type != nullptr) data_kind = data->type->kind;
        if (gen_type* plain = model_type_named(model, "PlainTexts")) plain_list_kind = plain->kind;
    });
    EXPECT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(open_kind, GK_STORED_OPEN_TYPE);
    EXPECT_EQ(later_kind, GK_STORED_DEFERRED);
    EXPECT_EQ(data_kind, GK_STORED_OCTET_STRING) << "a component reached by its path";
    EXPECT_TRUE(plain_list_kind >= 0 && !java_kind_is(plain_list_kind, KIND_HUGE)) << plain_list_kind;
}

TEST_F(JavaModelRules, StorageKindTreesCompileWithJavac) {
    if (std::string(JAVAC_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac) or no javart.jar in this build";
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-per", "-ber"}}) {
        std::filesystem::remove_all("demo");
        std::vector<std::string> words = {"-output", "demo.stored", "-path", "."};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(java_fixture("storage-kinds.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << result.messages;
        std::string bits = temp_directory::read_file("demo/stored/storage_kinds/Bits.java");
        EXPECT_NE(bits.find("HugeBitString"), std::string::npos) << bits;
        std::string octets = temp_directory::read_file("demo/stored/storage_kinds/Octets.java");
        EXPECT_NE(octets.find("HugeOctetString"), std::string::npos) << octets;
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("demo"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
        sources.close();
        std::string command = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                              " @sources.txt > javac.log 2>&1";
        int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << temp_directory::read_file("javac.log");
    }
}

TEST_F(JavaModelRules, UseThisTargetsAreChecked) {
    struct row {
        const char* what;
        const char* module_body;
        const char* message; // the expected message text, or none
    };
    const row rows[] = {
        {"a target of the working set",
         "A ::= SEQUENCE { x INTEGER }\n--<VYR.UseThis M.B M.A>--\nB ::= SEQUENCE { x INTEGER }", nullptr},
        {"a target that does not exist",
         "--<VYR.UseThis M.C M.Nothing>--\nC ::= SEQUENCE { x INTEGER }",
         "C0568W: The VYR.UseThis directive was not applied to the type with the absolute reference 'M.C' because "
         "the absolute reference 'M.Nothing' references a non-existent type"},
        {"two directives naming each other",
         "--<VYR.UseThis M.D M.E>--\n--<VYR.UseThis M.E M.D>--\nD ::= SEQUENCE { y BOOLEAN }\n"
         "E ::= SEQUENCE { y BOOLEAN }",
         "C0569W: The VYR.UseThis directive was not applied to type 'D' because it would produce a circular "
         "reference."},
        {"a target marked for removal",
         "--<VYR.UseThis M.F M.G>--\n--<ASN1.Remove M.G>--\nF ::= SEQUENCE { y BOOLEAN }\n"
         "G ::= SEQUENCE { y BOOLEAN }",
         "C0279W: The VYR.UseThis directive was not applied to the type with the absolute reference 'M.F' because "
         "the type with the absolute reference 'M.G' was marked for removal"},
    };
    for (const row& r : rows) {
        std::string file =
            write_module(std::string("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n") + r.module_body + "\nEND\n");
        jalvern_result result = run_jalvern({file, "-noRelaxedMode"});
        if (r.message != nullptr) {
            EXPECT_NE(result.messages.find(r.message), std::string::npos) << r.what << "\n" << result.messages;
        } else {
            for (const char* id : {"C0568W", "C0569W", "C0279W", "C0567W"})
                EXPECT_FALSE(result.has(id)) << r.what << "\n" << result.messages;
        }
        EXPECT_EQ(result.status, 0) << r.what << ": warnings only\n" << result.messages;
    }
}

// The XER name and kind-6 setting of the record of the type assignment of the name.
struct xer_name_view {
    std::string recorded = "(none)";
    bool setting = false;
};
std::map<std::string, xer_name_view> xer_views;

void inspect_xer_names(codegen_model*, module_record* combined) {
    for (module_assignment* cell = combined->assignments; cell != nullptr; cell = cell->next) {
        if (cell->binding == nullptr || cell->binding->kind != BIND_TYPEREFERENCE || cell->binding->definition == nullptr)
            continue;
        auto* type = static_cast<type_node*>(cell->binding->definition);
        type_node* definition =
            type->form == FORM_REFERENCE && type->payload[1].type != nullptr ? type->payload[1].type : type;
        type_info* info = definition->info != nullptr ? definition->info : type->info;
        if (info == nullptr) continue;
        xer_name_view view;
        if (info->xer_name != nullptr) view.recorded = info->xer_name;
        view.setting = info->user_functions != nullptr && info->user_functions->entries[6] != nullptr;
        xer_views[atom_text(cell->name)] = view;
    }
}

TEST_F(JavaModelRules, TheXerNameOfAReferencedTypeStaysInItsRecord) {
    std::string file = write_module("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                    "Pdu ::= SEQUENCE { a Alias }\n"
                                    "Alias ::= Base\n"
                                    "Base ::= SEQUENCE { n INTEGER }\n"
                                    "END\n");
    xer_views.clear();
    compile_stop.inspect_model = inspect_xer_names;
    jalvern_result result = run_jalvern({file, "-xer"});
    compile_stop.inspect_model = nullptr;
    EXPECT_EQ(result.status, 0) << result.messages;
    ASSERT_EQ(xer_views.count("Alias"), 1u) << result.messages;
    EXPECT_EQ(xer_views["Alias"].recorded, "Base");
    EXPECT_FALSE(xer_views["Alias"].setting) << "no XER name setting in the Java compiler";
}

TEST_F(JavaModelRules, UserFunctionsAcrossTypes) {
    struct row {
        const char* what;
        const char* module_body;
        const char* message; // the expected message text, or none
    };
    const row rows[] = {
        {"one print function for an INTEGER and a BOOLEAN",
         "--<VYR.PrintFunctionName M.A \"pr\">--\n--<VYR.PrintFunctionName M.B \"pr\">--\nA ::= INTEGER\n"
         "B ::= BOOLEAN",
         "C1131E: The same user-defined print function, 'pr', cannot be used for the ASN.1 types, defined on lines 4 "
         "and 5, having different C representations."},
        {"one print function for two INTEGER types",
         "--<VYR.PrintFunctionName M.A \"pr\">--\n--<VYR.PrintFunctionName M.B \"pr\">--\nA ::= INTEGER\n"
         "B ::= INTEGER",
         nullptr},
        {"a formatter parameter that names no type",
         "--<VYR.XEREncodeFunction M.T \"fmt\" M.Missing>--\nT ::= INTEGER",
         "C1133E: The parameter 'M.Missing' is either unknown or not present in the current WorkingSet."},
        {"a formatter parameter of the working set",
         "--<VYR.XEREncodeFunction M.T \"fmt\" M.P>--\nT ::= INTEGER\nP ::= BOOLEAN", nullptr},
    };
    for (const row& r : rows) {
        std::string file =
            write_module(std::string("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n") + r.module_body + "\nEND\n");
        jalvern_result result = run_jalvern({file, "-xer", "-noRelaxedMode"});
        if (r.message != nullptr) {
            EXPECT_NE(result.messages.find(r.message), std::string::npos) << r.what << "\n" << result.messages;
            EXPECT_EQ(result.status, 1) << r.what << ": an error";
        } else {
            for (const char* id : {"C1131E", "C1133E", "C1136E"})
                EXPECT_FALSE(result.has(id)) << r.what << "\n" << result.messages;
            EXPECT_EQ(result.status, 0) << r.what << "\n" << result.messages;
        }
    }
}

TEST_F(JavaModelRules, ObjectIdentifierArcCountsAreNotLimited) {
    std::string file = write_module("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                    "T ::= OBJECT IDENTIFIER --<ARRAY | OBJECTID 40000>--\nEND\n");
    int32_t arcs = -1;
    jalvern_result result = run_jalvern_with_model({file, "-noRelaxedMode"}, [&](codegen_model* model) {
        if (gen_type* t = model_type_named(model, "T")) arcs = t->info->objectid_arcs;
    });
    EXPECT_FALSE(result.has("C0289W")) << result.messages;
    EXPECT_EQ(arcs, 40000);
}

TEST_F(JavaModelRules, OneConstraintFunctionForTypesOfDifferentRepresentations) {
    std::string file = write_module("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                    "A ::= INTEGER (CONSTRAINED BY {})\n"
                                    "C ::= A\n"
                                    "D ::= A --<HUGE>--\n"
                                    "END\n");
    jalvern_result checked = run_jalvern({file, "-noRelaxedMode", "-userconstraints"});
    EXPECT_NE(checked.messages.find("C1131E: The same user-defined constraint function cannot be used for the ASN.1 "
                                    "types, defined on lines 2 and 4, having different C representations."),
              std::string::npos)
        << checked.messages;
    EXPECT_EQ(checked.messages.find("lines 2 and 3"), std::string::npos) << "C is held as A is\n" << checked.messages;
    // Without -userconstraints the checking functions are not the compiler's concern.
    jalvern_result plain = run_jalvern({file, "-noRelaxedMode"});
    EXPECT_FALSE(plain.has("C1131E")) << plain.messages;
    EXPECT_EQ(plain.status, 0) << plain.messages;
}

TEST(JavaKindTable, TheStorageBitStringIsHugeAndASkippedTypeHasNoClass) {
    EXPECT_STREQ(java_kind(GK_STORED_BIT_STRING).name, "c_huge_bit");
    EXPECT_STREQ(java_kind(GK_STORED_BIT_STRING).default_class, "HugeBitString");
    EXPECT_EQ(java_kind(GK_SKIPPED).top_level, WRITE_NO_CLASS);
    EXPECT_FALSE(java_kind_is(GK_SKIPPED, KIND_HUGE));
    const std::pair<int32_t, const char*> rows[] = {
        {GK_STORED_OCTET_STRING, "c_huge_octet"}, {GK_STORED_CHAR_STRING, "c_huge_char"},
        {GK_STORED_BMP_STRING, "c_huge_bmp"},     {GK_STORED_UTF8_STRING, "c_huge_utf8"},
        {GK_STORED_OPEN_TYPE, "c_huge_opentype"}, {GK_STORED_DEFERRED, "c_huge_defer"},
        {GK_STORED_SET_OF, "c_huge_setof"},       {GK_STORED_SEQUENCE_OF, "c_huge_seqof"},
    };
    for (const auto& [kind, name] : rows) {
        EXPECT_STREQ(java_kind(kind).name, name) << kind;
        EXPECT_TRUE(java_kind_is(kind, KIND_HUGE)) << kind;
    }
}

TEST_F(JavaModelRules, TypesTheLeanAndMicroRunTimesCannotHandleAreWarnedAbout) {
    struct row {
        const char* assignment;
        const char* text; // the C0730W text, or none
        std::vector<std::string> options;
    };
    const row rows[] = {
        {"T ::= REAL", "REAL", {"-microedition"}},
        {"T ::= REAL", "REAL", {"-lean"}},
        {"T ::= REAL", nullptr, {}},
        {"T ::= EXTERNAL", "EXTERNAL", {"-lean"}},
        {"T ::= EMBEDDED PDV", "EMBEDDED PDV", {"-microedition"}},
        {"T ::= CHARACTER STRING", "CHARACTER STRING", {"-lean"}},
        {"T ::= UniversalString", "UniversalString", {"-lean"}},
        {"T ::= OCTET STRING (CONTAINING INTEGER)", "BIT/OCTET STRING with Contents Constraint", {"-lean"}},
        {"T ::= UTF8String --<UNBOUNDED>--", "UTF8String with UNBOUNDED directive", {"-lean"}},
        {"T ::= UTF8String --<UNBOUNDED>--", nullptr, {"-microedition"}},
        {"T ::= UTF8String", nullptr, {"-lean"}},
        {"T ::= INTEGER", nullptr, {"-lean"}},
    };
    for (const row& r : rows) {
        std::string file =
            write_module(std::string("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n") + r.assignment + "\nEND\n");
        std::vector<std::string> words = {file, "-syntaxonly"};
        words.insert(words.end(), r.options.begin(), r.options.end());
        jalvern_result result = run_jalvern(words);
        std::string expected =
            r.text != nullptr ? std::string("The type ") + r.text + " is not supported by the Lean and Micro" : "";
        if (r.text != nullptr) {
            EXPECT_NE(result.messages.find(expected), std::string::npos) << r.assignment << "\n" << result.messages;
            EXPECT_EQ(result.status, 0) << r.assignment << ": a warning\n" << result.messages;
        } else {
            EXPECT_FALSE(result.has("C0730W")) << r.assignment << "\n" << result.messages;
        }
    }
}

TEST_F(JavaModelRules, SizeBoundsBeyond31BitsUnderTimeOptimizedPer) {
    struct row {
        const char* assignment;
        std::vector<std::string> options;
        const char* message; // the C1303E text, or none
    };
    const row rows[] = {
        {"T ::= SEQUENCE SIZE(0..4294967296) OF INTEGER", {"-toed", "-per"}, "The upper bound (4294967296)"},
        {"T ::= OCTET STRING (SIZE(2147483648..2147483650))", {"-toed", "-uper"}, "The lower bound (2147483648)"},
        {"T ::= IA5String (SIZE(1..2147483647))", {"-toed", "-per"}, nullptr},
        {"T ::= SEQUENCE SIZE(0..MAX) OF INTEGER", {"-toed", "-per"}, nullptr},
        {"T ::= SEQUENCE SIZE(0..4294967296) OF INTEGER", {"-toed", "-ber"}, nullptr},
        {"T ::= SEQUENCE SIZE(0..4294967296) OF INTEGER", {"-soed", "-per"}, nullptr},
        {"T ::= INTEGER (0..4294967296)", {"-toed", "-per"}, nullptr},
    };
    for (const row& r : rows) {
        std::string file =
            write_module(std::string("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n") + r.assignment + "\nEND\n");
        std::vector<std::string> words = {file, "-syntaxonly"};
        words.insert(words.end(), r.options.begin(), r.options.end());
        jalvern_result result = run_jalvern(words);
        if (r.message != nullptr) {
            EXPECT_NE(result.messages.find(r.message), std::string::npos) << r.assignment << "\n" << result.messages;
            EXPECT_TRUE(result.has("C1303E")) << result.messages;
            EXPECT_EQ(result.status, 1) << r.assignment;
        } else {
            EXPECT_FALSE(result.has("C1303E")) << r.assignment << "\n" << result.messages;
        }
    }
}

TEST_F(JavaModelRules, TheTargetDescriptionIsJalvernsAlone) {
    std::string file = write_module("M DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n");
    target_sizes seen{};
    jalvern_result result = run_jalvern_with_model({file}, [&](codegen_model*) {
        if (current_target != nullptr) seen = *current_target;
    });
    EXPECT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(seen.pointer_size, 4);
    EXPECT_EQ(seen.long_size, 4);
    EXPECT_EQ(seen.long_long_size, 8);
    EXPECT_STREQ(seen.llong_suffix, "i64");
    EXPECT_STREQ(seen.mandatory_options, "-Zp4 (Microsoft)");
    for (int p = 0; p < TARGET_ALIGNMENT_POSITIONS - 1; ++p)
        EXPECT_EQ(target_alignment(&seen, p, 0), p == ALIGN_CHAR ? 1 : p == ALIGN_SHORT ? 2 : 4) << p;
    EXPECT_EQ(target_alignment(&seen, ALIGN_SIZE_ROUNDING, 1), 4);
    // The library's own description is the in-process one.
    model_rules_reset();
    current_target = nullptr;
    EXPECT_EQ(running_target().pointer_size, 8) << "the defaults follow the rules in force";
    model_rules.target_description = java_target_description;
    EXPECT_EQ(running_target().pointer_size, 4);
    model_rules_reset();
    target_sizes library{};
    target_defaults(&library);
    EXPECT_EQ(library.pointer_size, 8);
    EXPECT_STREQ(library.mandatory_options, "None");
    EXPECT_EQ(target_alignment(&library, ALIGN_POINTER, 0), 8);
}

TEST_F(JavaModelRules, LeanChangesNoKindOfTheModel) {
    const std::vector<std::string> names = {"S", "U", "I", "B", "L", "T", "C"};
    std::string file = write_module("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                    "S ::= IA5String (SIZE(1..10))\n"
                                    "U ::= UTF8String\n"
                                    "I ::= INTEGER (0..5000000000)\n"
                                    "B ::= BIT STRING (SIZE(1..8))\n"
                                    "L ::= SEQUENCE (SIZE(1..4)) OF INTEGER\n"
                                    "T ::= GeneralizedTime\n"
                                    "C ::= CHOICE { a INTEGER, b BOOLEAN }\n"
                                    "END\n");
    jalvern_result plain_result, lean_result;
    std::map<std::string, int32_t> plain = kinds_of({file}, names, &plain_result);
    std::map<std::string, int32_t> lean = kinds_of({file, "-lean"}, names, &lean_result);
    EXPECT_EQ(plain_result.status, 0) << plain_result.messages;
    EXPECT_EQ(lean_result.status, 0) << lean_result.messages;
    for (const std::string& name : names) {
        EXPECT_GE(plain[name], 0) << name;
        EXPECT_EQ(plain[name], lean[name]) << name;
    }
}

TEST(JavaClassPackageSplit, PackagesComeBeforeTheLastDot) {
    struct row {
        const char* text;
        const char* package_name;
        const char* class_name;
    };
    const row rows[] = {
        {".util.Helper", "proj.demo.app.util", "Helper"},
        {"org.sample.Codec", "org.sample", "Codec"},
        {".Helper", "proj.demo.app", "Helper"},
        {"Helper", "", "Helper"},
        {".a.b.C", "proj.demo.app.a.b", "C"},
    };
    for (const row& r : rows) {
        java_class_split split = java_class_package_split(r.text, "proj.demo.app");
        EXPECT_EQ(split.package_name, r.package_name) << r.text;
        EXPECT_EQ(split.class_name, r.class_name) << r.text;
    }
}

} // namespace

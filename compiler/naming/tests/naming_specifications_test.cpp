// Naming of real specifications: each text is compiled through the global check (every
// module a root, so that all its types are in the working set), the
// generated type of every type assignment is built with the representation builder,
// and the fix-name phase names the resulting model. Two specifications compiled one
// after the other in the process name alike.
#include <gtest/gtest.h>
#include <pthread.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/naming/naming.h"
#include "compiler/naming/naming_state.h"
#include "compiler/naming/representation_names.h"
#include "compiler/parse/tests/captured_compilation.h"

namespace {

// What the naming gave, by "Module.Type" (typedef name) and "Module.Type.field" (field
// names) and "Module.Type#item" (named items); filled inside the compilation.
std::map<std::string, std::string> named;

std::string text(const char* t) {
    return t != nullptr ? t : "(none)";
}

// Adds the nested component and element types of the type (before it, as the type order
// puts them) and the type itself to the list, each once.
void add_with_nested(gen_type* g, std::vector<gen_type*>& all, int depth) {
    if (g == nullptr || depth > 100) return;
    for (gen_type* seen : all)
        if (seen == g) return;
    if ((g->kind == GK_SEQUENCE || g->kind == GK_SET || g->kind == GK_CHOICE) && g->detail != nullptr) {
        structure_info* s = static_cast<structure_info*>(g->detail);
        for (int32_t i = 0; i < s->field_count; ++i)
            add_with_nested(s->fields[i].type, all, depth + 1);
    }
    all.push_back(g);
}

// Whether the run names as the code-generating compilers do, whose defaults do not
// include the library's "nosharedtypes".
bool generating_defaults = false;

// The generated types of the type assignments.
std::set<const gen_type*> assigned;

// Records the names of the structure's fields under "<key>.<field>" (with "/type" and
// "/member"), and those of the fields of its nested structures (of no type assignment)
// under their paths.
void record_fields(const std::string& key, gen_type* g, int depth) {
    if (depth > 100 || !(g->kind == GK_SEQUENCE || g->kind == GK_SET || g->kind == GK_CHOICE) || g->detail == nullptr)
        return;
    structure_info* s = static_cast<structure_info*>(g->detail);
    for (int32_t i = 0; i < s->field_count; ++i) {
        if (s->fields[i].name == nullptr) continue;
        const std::string path = key + "." + s->fields[i].name;
        named[path] = text(s->fields[i].c_name);
        named[path + "/member"] = text(s->fields[i].c_name2);
        gen_type* type = s->fields[i].type;
        if (type == nullptr) continue;
        if (type->info != nullptr) named[path + "/type"] = text(type->info->c_name);
        if (assigned.count(type) == 0) record_fields(path, type, depth + 1);
    }
}

void name_model(module_list_cell* modules) {
    named.clear();
    if (generating_defaults)
        for (int value : {int(compat::nosharedtypes), int(compat::noparamtypesharing)})
            options.compat_effective[value / 32] &= ~(1u << (value % 32));
    codegen_reset();
    std::vector<std::pair<std::string, gen_type*>> types;
    for (module_list_cell* cell = modules; cell != nullptr; cell = cell->next)
        for (module_assignment* a = cell->module->assignments; a != nullptr; a = a->next) {
            if (a->binding == nullptr || a->binding->kind != BIND_TYPEREFERENCE) continue;
            type_node* node = static_cast<type_node*>(a->binding->definition);
            gen_type* g = gen_type_for(node, a->name->text, true);
            if (g == nullptr) continue;
            if (g->module == nullptr) g->module = cell->module;
            types.emplace_back(std::string(module_name_text(cell->module)) + "." + a->name->text, g);
        }
    std::vector<gen_type*> all;
    assigned.clear();
    for (const auto& entry : types) {
        add_with_nested(entry.second, all, 0);
        assigned.insert(entry.second);
    }
    slot_vector* vector = slot_vector_new(int32_t(all.size()));
    for (size_t i = 0; i < all.size(); ++i)
        vector->slots[i] = all[i];
    codegen_model* model = codegen_model_new(vector, slot_list_new(0), 0);
    fix_name_phase(model);
    for (const auto& [key, g] : types) {
        named[key] = text(g->info != nullptr ? g->info->c_name : nullptr);
        gen_type* representative = naming_of(g)->representative;
        for (const auto& [other_key, other] : types)
            if (other == representative) named[key + "/shares"] = other_key;
        record_fields(key, g, 0);
        if ((g->kind == GK_ENUMERATED || g->kind == GK_ENUMERATED_UNSIGNED) && g->detail != nullptr) {
            named_item_table* t = static_cast<named_item_table*>(g->detail);
            for (uint16_t i = 0; i < t->count; ++i)
                named[key + "#" + std::to_string(i)] = text(t->items[i].name);
        }
    }
    named["count"] = text(representation_names[REPR_COUNT]);
}

std::string last_messages;

std::map<std::string, std::string> name_text(const std::string& specification,
                                             const std::vector<std::string>& extra_words = {}) {
    temp_directory directory("naming_specifications");
    temp_directory::write_file("input.asn", specification);
    std::vector<std::string> words = {"-messageFormat", "emacs", "-norelaxedMode", "-root"};
    words.insert(words.end(), extra_words.begin(), extra_words.end());
    words.push_back(directory.path() + "/input.asn");
    captured_run run = run_with_stderr_captured(words, false, name_model, compile_stop_point::global_check);
    EXPECT_EQ(run.result.errors, 0) << run.result.messages;
    last_messages = run.result.messages;
    return named;
}

TEST(NamingSpecifications, TypesOfOneNameInTwoModulesTakeTheirModuleNames) {
    std::map<std::string, std::string> names = name_text(
        "A DEFINITIONS ::= BEGIN\n"
        "Foo ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL }\n"
        "END\n"
        "B DEFINITIONS ::= BEGIN\n"
        "Foo ::= INTEGER\n"
        "Color ::= ENUMERATED { red, green }\n"
        "Flags ::= BIT STRING { count(0), other(1) }\n"
        "END\n");
    EXPECT_EQ(names["A.Foo"], "A_Foo");
    EXPECT_EQ(names["B.Foo"], "B_Foo");
    EXPECT_EQ(names["A.Foo.a"], "a");
    EXPECT_EQ(names["A.Foo.b"], "b");
    EXPECT_EQ(names["B.Color"], "Color");
    EXPECT_EQ(names["B.Color#0"], "red");
    EXPECT_EQ(names["count"], "_count");
}

TEST(NamingSpecifications, ASecondSpecificationDoesNotDependOnTheFirst) {
    const std::string first =
        "M DEFINITIONS ::= BEGIN\n"
        "Flags ::= BIT STRING { count(0) }\n"
        "Rec ::= SEQUENCE { class INTEGER, next INTEGER }\n"
        "END\n";
    const std::string second =
        "M DEFINITIONS ::= BEGIN\n"
        "Rec ::= SEQUENCE { class INTEGER, next INTEGER }\n"
        "END\n";
    std::map<std::string, std::string> alone = name_text(second);
    name_text(first);
    std::map<std::string, std::string> after = name_text(second);
    EXPECT_EQ(alone, after);
    // The built-in field name is back to its own spelling for the second specification.
    EXPECT_EQ(after["count"], "count");
}

TEST(NamingSpecifications, AnOptionalComponentReservesItsPresentConstant) {
    std::map<std::string, std::string> names = name_text(
        "M DEFINITIONS ::= BEGIN\n"
        "S ::= SEQUENCE { opt INTEGER OPTIONAL, opt-present BOOLEAN }\n"
        "C ::= CHOICE { alt INTEGER, alt-chosen BOOLEAN }\n"
        "END\n");
    // The field opt-present keeps its C name; the constant opt_present gives way, and the
    // member name it is derived from is qualified with it.
    EXPECT_EQ(names["M.S.opt-present"], "opt_present");
    EXPECT_EQ(names["M.S.opt"], "opt");
    EXPECT_EQ(names["M.S.opt/member"], "S_opt");
    EXPECT_EQ(names["M.C.alt/member"], "C_alt");
    EXPECT_EQ(names["M.C.alt-chosen"], "alt_chosen");
}

TEST(NamingSpecifications, UseThisOnADifferentStructureNamesBothReferences) {
    std::map<std::string, std::string> names = name_text(
        "M DEFINITIONS ::= BEGIN\n"
        "A ::= SEQUENCE { x INTEGER }\n"
        "B ::= SEQUENCE { y BOOLEAN }\n"
        "C ::= SEQUENCE { x INTEGER }\n"
        "--<VYR.UseThis M.B M.A>--\n"
        "--<VYR.UseThis M.C M.A>--\n"
        "END\n",
        {"-zemulatecompiler"});
    EXPECT_NE(last_messages.find("C0567W: The VYR.UseThis directive was not applied to type 'M.B' because its C "
                                 "representation differs from those of type 'M.A'."),
              std::string::npos)
        << last_messages;
    EXPECT_EQ(last_messages.find("'M.C'"), std::string::npos) << last_messages;
    EXPECT_EQ(names["M.A"], "A");
    EXPECT_EQ(names["M.B"], "B");
}

TEST(NamingSpecifications, TwoUnnamedEqualSequencesShareOneTypedef) {
    generating_defaults = true;
    std::map<std::string, std::string> names = name_text(
        "M DEFINITIONS ::= BEGIN\n"
        "A ::= SEQUENCE { p SEQUENCE { x INTEGER, y BOOLEAN } }\n"
        "B ::= SEQUENCE { q SEQUENCE { x INTEGER, y BOOLEAN } }\n"
        "C ::= SEQUENCE { r SEQUENCE { x INTEGER, z BOOLEAN } }\n"
        "END\n");
    EXPECT_EQ(names["M.A.p/type"], "_seq1");
    EXPECT_EQ(names["M.B.q/type"], "_seq1");
    EXPECT_EQ(names["M.C.r/type"], "_seq2");
    // With the library's defaults nothing is shared.
    generating_defaults = false;
    names = name_text(
        "M DEFINITIONS ::= BEGIN\n"
        "A ::= SEQUENCE { p SEQUENCE { x INTEGER, y BOOLEAN } }\n"
        "B ::= SEQUENCE { q SEQUENCE { x INTEGER, y BOOLEAN } }\n"
        "END\n");
    EXPECT_EQ(names["M.A.p/type"], "_seq1");
    EXPECT_EQ(names["M.B.q/type"], "_seq2");
}

// A specification of thousands of types that each name a CHOICE alternative alike: every
// "leaf_chosen" constant clashes with all the others, and qualifying the newest one first
// qualifies the older ones one after the other. The compilation runs on a thread with a
// small stack, which a line of thousands of clashing nodes waiting for each other would
// overflow if their work lay on it.
TEST(NamingSpecifications, ThousandsOfLikeNamedAlternativesAreNamedOnASmallStack) {
    const int types = 3000;
    std::string specification = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n";
    for (int i = 0; i < types; ++i)
        specification += "T" + std::to_string(i) +
                          " ::= SEQUENCE { a SEQUENCE { b CHOICE { leaf INTEGER, other BOOLEAN }, c INTEGER OPTIONAL } }\n";
    specification += "END\n";
    struct job {
        const std::string& specification;
        std::map<std::string, std::string> names;
    } the_job{specification, {}};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, size_t(256) << 10), 0);
    pthread_t thread;
    auto start = [](void* argument) -> void* {
        job* j = static_cast<job*>(argument);
        j->names = name_text(j->specification);
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, start, &the_job), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
    // Every member name goes up to its type's name, the only scope the types do not share;
    // the field names stay.
    for (int i = 0; i < types; ++i) {
        const std::string type = "T" + std::to_string(i);
        const std::string key = "M." + type;
        SCOPED_TRACE(key);
        ASSERT_EQ(the_job.names[key], type);
        ASSERT_EQ(the_job.names[key + ".a.b.leaf"], "leaf");
        ASSERT_EQ(the_job.names[key + ".a.b.leaf/member"], type + "_a_b_leaf");
        ASSERT_EQ(the_job.names[key + ".a.b.other/member"], type + "_a_b_other");
        ASSERT_EQ(the_job.names[key + ".a.c/member"], type + "_a_c");
    }
}

} // namespace

// Imports and exports between module records: what an exporting module gives a symbol,
// the placeholders of modules read later and their linking by checkfwd, external
// references, the export list checks and the names left undefined at the end of a module.
#include <gtest/gtest.h>

#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/parse/tests/parse_fixture.h"

namespace {

class ImportResolutionTest : public ParseTest {
protected:
    // Defines a typereference in the module: an assignment whose binding holds a reference
    // node bound to a new INTEGER node, as the type parser leaves it. Returns the node.
    static type_node* define_type(module_record* m, const char* name) {
        name_atom* atom = intern_name(name);
        type_node* reference = new_type(FORM_REFERENCE);
        reference->payload[0].name = atom;
        reference->payload[1].type = new_type(FORM_INTEGER);
        reference->flags &= ~TYPE_FLAG_UNBOUND;
        name_binding* binding = bind_name(atom, BIND_TYPEREFERENCE);
        binding->definition = reference;
        append(m, atom, binding);
        return reference;
    }
    static value_node* define_value(module_record* m, const char* name) {
        name_atom* atom = intern_name(name);
        value_node* value = new_value(predefined_integer, atom);
        value->payload[0].number = num_from_int64(7);
        name_binding* binding = bind_name(atom, BIND_VALUEREFERENCE);
        binding->definition = value;
        append(m, atom, binding);
        return value;
    }
    static void append(module_record* m, name_atom* atom, name_binding* binding) {
        module_assignment** tail = &m->assignments;
        while (*tail != nullptr)
            tail = &(*tail)->next;
        *tail = new_record<module_assignment>();
        (*tail)->name = atom;
        (*tail)->binding = binding;
    }
    static symbol_cell* symbols(std::initializer_list<const char*> names, int32_t line = 3) {
        symbol_cell* head = nullptr;
        symbol_cell** tail = &head;
        for (const char* name : names) {
            *tail = new_record<symbol_cell>();
            (*tail)->name = intern_name(name);
            (*tail)->line = line;
            tail = &(*tail)->next;
        }
        return head;
    }
    static void exports_only(module_record* m, std::initializer_list<const char*> names) {
        m->exports_all = 0;
        m->exports = symbols(names);
    }
    static name_binding* current(const char* name) { return intern_name(name)->binding; }
};

TEST_F(ImportResolutionTest, TheKindOfAnImportedSymbolComesFromItsSpelling) {
    struct row {
        const char* name;
        bool parameterized;
        int32_t kind;
    };
    const row rows[] = {
        {"Type", false, BIND_TYPEREFERENCE},
        {"Type", true, BIND_PARAMETERIZED_TYPEREFERENCE},
        {"value", false, BIND_VALUEREFERENCE},
        {"value", true, BIND_PARAMETERIZED_VALUEREFERENCE},
    };
    for (const row& r : rows) {
        symbol_cell* s = symbols({r.name});
        s->parameterized = r.parameterized;
        EXPECT_EQ(imported_symbol_kind(s), r.kind) << r.name << r.parameterized;
    }
}

TEST_F(ImportResolutionTest, AnExportingModuleGivesItsExportedDefinitions) {
    module_record* n = module("N");
    type_node* t = define_type(n, "T");
    value_node* v = define_value(n, "v");
    define_type(n, "Hidden");
    exports_only(n, {"T", "v"});

    imported_entry* type_entry = find_exported(n->name, intern_name("T"), BIND_TYPEREFERENCE, n, 3);
    EXPECT_EQ(type_entry->kind, BIND_TYPEREFERENCE);
    EXPECT_EQ(type_entry->definition, t);
    imported_entry* value_entry = find_exported(n->name, intern_name("v"), BIND_VALUEREFERENCE, n, 3);
    EXPECT_EQ(value_entry->definition, v);
    EXPECT_EQ(message_ids(), "");

    imported_entry* hidden = find_exported(n->name, intern_name("Hidden"), BIND_TYPEREFERENCE, n, 4);
    EXPECT_EQ(message_ids(), "A0089E");
    EXPECT_NE(messages().find("'Hidden' was not exported from module N."), std::string::npos) << messages();
    ASSERT_NE(hidden->definition, nullptr);
    auto* placeholder = static_cast<type_node*>(hidden->definition);
    EXPECT_EQ(placeholder->form, FORM_REFERENCE);
    EXPECT_TRUE(placeholder->flags & TYPE_FLAG_IMPORTED);

    // Reached under another name, and under -ignoreIncompleteItems as a warning.
    give_flag(flag::ignoreIncompleteItems, true);
    find_exported(intern_name("Other"), intern_name("Missing"), BIND_TYPEREFERENCE, n, 5);
    EXPECT_EQ(message_ids(), "A0089E A0089W");
    EXPECT_NE(messages().find("from module Other (Alias N)."), std::string::npos) << messages();
}

TEST_F(ImportResolutionTest, ImportedSymbolsAreBoundToTheDefinitionsOfAModuleReadBefore) {
    module_record* n = module("N");
    type_node* t = define_type(n, "T");
    value_node* v = define_value(n, "v");
    pop_scope(nullptr, nullptr, nullptr); // N's names go at its end

    bind_imported_symbols(n->name, symbols({"T", "v"}), n, nullptr, 0);
    name_binding* type_binding = current("T");
    ASSERT_NE(type_binding, nullptr);
    EXPECT_EQ(type_binding->kind, BIND_TYPEREFERENCE);
    auto* reference = static_cast<type_node*>(type_binding->definition);
    EXPECT_EQ(reference->form, FORM_REFERENCE);
    EXPECT_EQ(reference->payload[1].type, t);
    EXPECT_TRUE(reference->flags & TYPE_FLAG_IMPORTED);
    EXPECT_EQ(reference->line, 3);

    name_binding* value_binding = current("v");
    ASSERT_NE(value_binding, nullptr);
    EXPECT_EQ(value_binding->kind, BIND_VALUEREFERENCE);
    auto* value = static_cast<value_node*>(value_binding->definition);
    EXPECT_TRUE(value->flags & VALUE_FLAG_IMPORTED);
    EXPECT_EQ(value->payload[0].value, v);
    EXPECT_EQ(value->type, predefined_integer);
    EXPECT_EQ(message_ids(), "");
}

TEST_F(ImportResolutionTest, CheckfwdLinksThePlaceholdersOfAModuleReadLater) {
    // M imports T, v and Gone from N before N is read.
    bind_imported_symbols(intern_name("N"), symbols({"T", "v", "Gone"}), nullptr, nullptr, 0);
    auto* imported_type = static_cast<type_node*>(current("T")->definition);
    auto* imported_value = static_cast<value_node*>(current("v")->definition);
    auto* type_placeholder = imported_type->payload[1].type;
    ASSERT_NE(type_placeholder, nullptr);
    EXPECT_EQ(type_placeholder->payload[1].type, nullptr);
    pop_scope(nullptr, nullptr, nullptr);

    module_record* n = module("N");
    type_node* t = define_type(n, "T");
    value_node* v = define_value(n, "v");
    register_module(nullptr, n);

    checkfwd(true);
    EXPECT_EQ(type_placeholder->payload[1].type, t);
    auto* value_placeholder = imported_value->payload[0].value;
    ASSERT_NE(value_placeholder, nullptr);
    EXPECT_EQ(value_placeholder->payload[0].value, v);
    EXPECT_EQ(message_ids(), "A0295W");
    EXPECT_NE(messages().find("'Gone' is being imported by this module but is not defined in module N."),
              std::string::npos)
        << messages();
}

TEST_F(ImportResolutionTest, CheckfwdReportsModulesThatWereNeverReadAndIdentifiersThatMatchNone) {
    bind_imported_symbols(intern_name("Absent"), symbols({"A"}, 4), nullptr, nullptr, 0);
    // Two importers name N with an identifier that N does not have: one forward reference,
    // reported once; N is still the only module of that name, so it is the one meant.
    bind_imported_symbols(intern_name("N"), symbols({"T"}, 5), nullptr, oid({{nullptr, 1}, {nullptr, 3}}), 0);
    bind_imported_symbols(intern_name("N"), symbols({"T"}, 6), nullptr, oid({{nullptr, 1}, {nullptr, 3}}), 0);
    module_record* n = module("N", oid({{nullptr, 1}, {nullptr, 2}}));
    define_type(n, "T");
    register_module(n->oid, n);

    checkfwd(true);
    EXPECT_EQ(message_ids(), "A0204W A1130E");
    EXPECT_NE(messages().find("Module 'Absent' is not defined."), std::string::npos) << messages();
}

TEST_F(ImportResolutionTest, WithoutTheFinalFlagCheckfwdOnlyLinks) {
    bind_imported_symbols(intern_name("Absent"), symbols({"A"}), nullptr, nullptr, 0);
    checkfwd(false);
    EXPECT_EQ(message_ids(), "");
}

TEST_F(ImportResolutionTest, ExternalReferencesMustNameAnImportedSymbol) {
    module_record* n = module("N");
    type_node* t = define_type(n, "T");
    define_type(n, "U");
    register_module(nullptr, n);
    pop_scope(nullptr, nullptr, nullptr);

    module_record* m = module("M");
    m->imports_present = 1;
    m->imports = new_record<import_group>();
    m->imports->module_name = n->name;
    m->imports->symbols = symbols({"T"});
    m->imports->exporter = n;
    module_being_parsed = m;

    imported_entry* listed = external_reference(n->name, intern_name("T"), BIND_TYPEREFERENCE, nullptr, 8);
    EXPECT_EQ(listed->kind, BIND_TYPEREFERENCE);
    EXPECT_EQ(listed->definition, t);
    EXPECT_EQ(message_ids(), "");
    external_reference(n->name, intern_name("U"), BIND_TYPEREFERENCE, nullptr, 9);
    EXPECT_EQ(message_ids(), "A0482E");
    // A module that the IMPORTS clause does not name, and that is not read yet: the entry
    // is a placeholder on a forward reference.
    imported_entry* later =
        external_reference(intern_name("Later"), intern_name("X"), BIND_TYPEREFERENCE, nullptr, 10);
    EXPECT_EQ(message_ids(), "A0482E A0482E");
    ASSERT_NE(forward_references, nullptr);
    EXPECT_EQ(forward_references->module_name, intern_name("Later"));
    EXPECT_EQ(forward_references->symbols->entry->definition, later->definition);
    EXPECT_EQ(later->kind, BIND_TYPEREFERENCE);
    module_being_parsed = nullptr;
}

TEST_F(ImportResolutionTest, ExportListsAreChecked) {
    give_flag(flag::syntax2008, true);
    module_record* m = module("M");
    define_type(m, "Own");
    define_type(m, "Both");
    m->imports = new_record<import_group>();
    m->imports->symbols = symbols({"Imported", "Twice", "Both"});
    m->imports->next = new_record<import_group>();
    m->imports->next->symbols = symbols({"Twice"});
    exports_only(m, {"Own", "Own", "Missing", "Imported", "Twice", "Both"});
    check_exports(m);
    EXPECT_EQ(message_ids(), "C0088W A0203E A0382E A0382E");
    EXPECT_EQ(m->assignments->binding->module, m->name) << "the definition records its exporting module";
    const symbol_cell* imported = m->exports->next->next->next;
    EXPECT_EQ(imported->name, intern_name("Imported"));
    EXPECT_TRUE(imported->exported_import);
}

TEST_F(ImportResolutionTest, The1990SyntaxDoesNotExportImportedNames) {
    give_flag(flag::syntax2008, false);
    module_record* m = module("M");
    m->imports = new_record<import_group>();
    m->imports->symbols = symbols({"Imported"});
    exports_only(m, {"Imported"});
    check_exports(m);
    EXPECT_EQ(message_ids(), "A0227E");
}

TEST_F(ImportResolutionTest, NamesLeftUndefinedAtTheEndOfAModule) {
    name_binding* mark = scope_head->binding;
    // A typereference used but never defined, a value likewise, and an imported one.
    type_node* used = new_type(FORM_REFERENCE);
    used->payload[0].name = intern_name("Undefined");
    bind_name(intern_name("Undefined"), BIND_TYPEREFERENCE)->definition = used;
    value_node* later = new_value(nullptr, intern_name("later")); // a forward reference
    bind_name(intern_name("later"), BIND_VALUEREFERENCE)->definition = later;
    bind_imported_symbols(intern_name("N"), symbols({"Imported"}), nullptr, nullptr, 0);
    pop_scope(mark, check_unbound_name, nullptr);
    EXPECT_EQ(message_ids(), "A0256W A0256W");
    EXPECT_NE(messages().find("'Undefined' is referenced, but is not defined."), std::string::npos)
        << messages();
}

TEST_F(ImportResolutionTest, MisspeltBuiltInTypesAreTakenForThemInRelaxedMode) {
    give_flag(flag::relaxedMode, true);
    name_binding* mark = scope_head->binding;
    type_node* integer = new_type(FORM_REFERENCE);
    integer->payload[0].name = intern_name("Integer");
    bind_name(intern_name("Integer"), BIND_TYPEREFERENCE)->definition = integer;
    type_node* string = new_type(FORM_REFERENCE);
    string->payload[0].name = intern_name("Ia5string");
    bind_name(intern_name("Ia5string"), BIND_TYPEREFERENCE)->definition = string;
    pop_scope(mark, check_unbound_name, nullptr);
    EXPECT_EQ(message_ids(), "A1277W A1277W");
    EXPECT_EQ(integer->payload[1].type, predefined_integer);
    EXPECT_EQ(string->payload[1].type,
              string_type_by_name("IA5String") != nullptr ? string_type_row_reference(16) : nullptr);
}

} // namespace

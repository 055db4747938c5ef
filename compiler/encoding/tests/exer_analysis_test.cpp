// The E-XER analysis pass over hand-built models: records for every registered type,
// content kinds by category, numbering in model order, excluded types, NAME
// conversions, instruction and property bits, deferred flags, namespaces (the XML
// namespace and C1090W), the control namespace and the global summary.
#include "compiler/encoding/exer_analysis.h"

#include <string>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/value_node.h"
#include "compiler/check/codegen_constraint_values.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/tests/exer_model_fixture.h"
#include "compiler/encoding/xer_pool.h"
#include "compiler/encoding/xml_names.h"

namespace {

// The pass over an E-XER compilation (it does nothing when neither E-XER is selected nor
// an instruction was read).
class ExerAnalysis : public exer_model_test {
protected:
    void SetUp() override {
        exer_model_test::SetUp();
        set_flag(flag::exer, true);
    }
    static exer_type_record* rec(gen_type* g) { return static_cast<exer_type_record*>(g->exer_record); }

    // A NAME instruction with a keyword, or with a new name.
    static encoding_instruction* name_instruction(uint32_t keyword, const char* new_name = nullptr) {
        encoding_instruction* i = instruction(INSTRUCTION_NAME);
        i->a.number = keyword;
        i->b.value = new_name ? xer_string_value(new_name) : nullptr;
        return i;
    }
};

TEST_F(ExerAnalysis, ASpecificationWithoutInstructionsGetsARecordForEveryTypeInModelOrder) {
    gen_type* flag = make_type(GK_BOOLEAN, FORM_BOOLEAN, "Flag");
    gen_type* number = make_type(GK_INTEGER, FORM_INTEGER, "Number");
    gen_type* colour = make_type(GK_ENUMERATED, FORM_ENUMERATED, "Colour");
    give_items(colour, {{"red", 0}, {"green", 1}, {"blue", 2}});
    gen_type* name = make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING);
    gen_type* list = make_list(GK_SEQUENCE_OF_LINKED, make_type(GK_INTEGER));
    gen_type* record = make_type(GK_SEQUENCE, FORM_SEQUENCE, "Record");
    give_fields(record, {{"flag", flag}, {"name", name}, {"list", list}});
    std::vector<gen_type*> all = {flag, number, colour, name, list, static_cast<gen_type*>(list->detail), record};
    register_type(record, "Record");
    register_type(flag, "Flag");
    register_type(number, "Number");
    register_type(colour, "Colour");
    register_type(name, "name");
    register_type(list, "list");
    register_type(static_cast<gen_type*>(list->detail), nullptr);
    for (gen_type* g : all) {
        ASSERT_NE(rec(g), nullptr);
        EXPECT_EQ(rec(g)->index, -1); // registered, not analysed
    }
    exer_analysis_phase();
    EXPECT_TRUE(ids().empty()) << output();
    for (gen_type* g : all) {
        ASSERT_NE(rec(g), nullptr);
        EXPECT_EQ(rec(g)->type, g);
        EXPECT_EQ(rec(g)->instruction_flags, 0u);
    }
    EXPECT_EQ(rec(flag)->content_kind, EXER_CONTENT_NAMED_VALUES);
    EXPECT_EQ(rec(colour)->content_kind, EXER_CONTENT_NAMED_VALUES);
    EXPECT_EQ(rec(number)->content_kind, EXER_CONTENT_NONE); // no named numbers
    EXPECT_EQ(rec(name)->content_kind, EXER_CONTENT_NONE);
    EXPECT_EQ(rec(record)->content_kind, EXER_CONTENT_SEQUENCE); // from its content table
    EXPECT_STREQ(exer_value_name(rec(colour), num_from_int64_tmp(1)), "green");
    EXPECT_STREQ(exer_value_name(rec(flag), &num_one), "true");
    EXPECT_EQ(exer_value_name(rec(colour), num_from_int64_tmp(7)), nullptr);
    EXPECT_STREQ(rec(record)->name, "Record");
    EXPECT_STREQ(rec(name)->name, "");
    EXPECT_EQ(rec(list)->property_flags & EXER_SOF_TYPE, EXER_SOF_TYPE);
    EXPECT_EQ(rec(record)->property_flags & EXER_TYPE_ALLOWED, EXER_TYPE_ALLOWED);
    EXPECT_EQ(rec(record)->property_flags & EXER_COPY_NEEDED, EXER_COPY_NEEDED); // the unbounded string
    // The summary numbers the records in the model's order.
    std::vector<gen_type*> order = {record, flag, number, colour, name, list, static_cast<gen_type*>(list->detail)};
    exer_global_summary(model_of(order));
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(rec(order[i])->index, static_cast<int32_t>(i));
    EXPECT_EQ(pool_live_count(exer_pools.type_records), static_cast<int32_t>(order.size()));
    static std::vector<int32_t> seen;
    seen.clear();
    exer_walk_type_records(model_of(order), [](gen_type*, const exer_type_record* r) { seen.push_back(r->index); });
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(ids().empty()) << output();
}

TEST_F(ExerAnalysis, AnExcludedTypeStaysDeletedAndUnnumbered) {
    gen_type* kept = make_type(GK_INTEGER, FORM_INTEGER, "Kept");
    gen_type* dropped = make_type(GK_INTEGER, FORM_INTEGER, "Dropped");
    dropped->info->excluded_from_output = 1;
    register_type(kept, "Kept");
    register_type(dropped, "Dropped");
    exer_analysis_phase();
    EXPECT_EQ(rec(dropped)->index, -1);
    EXPECT_EQ(rec(dropped)->type, nullptr);
    exer_global_summary(model_of({kept}));
    EXPECT_EQ(rec(kept)->index, 0);
    EXPECT_EQ(rec(dropped)->index, -1);
    EXPECT_EQ(pool_live_count(exer_pools.type_records), 1);
}

// A type built only for a value or a constraint has no record; the control table gives its
// slot an empty element, so the records after it keep their model positions as numbers.
TEST_F(ExerAnalysis, ATypeOfTheModelWithoutARecordKeepsItsSlot) {
    gen_type* orphan = make_type(GK_INTEGER);
    gen_type* named = make_type(GK_BOOLEAN, FORM_BOOLEAN, "Flag");
    register_type(named, "Flag");
    exer_analysis_phase();
    exer_global_summary(model_of({orphan, named}));
    EXPECT_EQ(orphan->exer_record, nullptr);
    EXPECT_EQ(rec(named)->index, 1);
    // Run again over the same model (the control-table writer runs it when no one did).
    exer_global_summary(model_of({orphan, named}));
    EXPECT_EQ(rec(named)->index, 1);
}

TEST_F(ExerAnalysis, NameConversionsOfTheIdentifier) {
    struct {
        uint32_t keyword;
        const char* new_name;
        const char* identifier;
        const char* xml_name;
    } cases[] = {
        {NEW_NAME_UPPERCASED, nullptr, "myField-2", "MYFIELD-2"},
        {NEW_NAME_LOWERCASED, nullptr, "MyField", "myfield"},
        {NEW_NAME_CAPITALIZED, nullptr, "field", "Field"},
        {NEW_NAME_CAPITALIZED, nullptr, "2field", "2field"},
        {NEW_NAME_UNCAPITALIZED, nullptr, "Field", "field"},
        {0, "other-name", "field", "other-name"},
    };
    for (const auto& c : cases) {
        gen_type* t = make_type(GK_INTEGER);
        give_instructions(t, {name_instruction(c.keyword, c.new_name)});
        register_type(t, c.identifier);
    }
    exer_analysis_phase();
    pool_rewind(exer_pools.type_records);
    std::vector<std::string> names;
    for (void* r = pool_next(exer_pools.type_records); r; r = pool_next(exer_pools.type_records)) {
        auto* record = static_cast<exer_type_record*>(r);
        names.push_back(record->name);
        EXPECT_EQ(record->property_flags & EXER_USE_TYPENAME, EXER_USE_TYPENAME);
        EXPECT_STREQ(exer_instruction_name(record), record->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"MYFIELD-2", "myfield", "Field", "2field", "field", "other-name"}));
}

TEST_F(ExerAnalysis, TextInstructionsRenameNamedValues) {
    gen_type* colour = make_type(GK_ENUMERATED, FORM_ENUMERATED, "Colour");
    give_items(colour, {{"blue", 2}, {"red", 0}});
    encoding_instruction* text = instruction(INSTRUCTION_TEXT);
    text->a.number = NEW_NAME_UPPERCASED;
    text->b.number = 1; // AS
    instruction_set* set = give_instructions(colour, {text});
    set->items->qualifiers = new_record<name_cell>();
    set->items->qualifiers->name = intern_name("red");
    register_type(colour, "Colour");
    exer_analysis_phase();
    ASSERT_EQ(rec(colour)->content_kind, EXER_CONTENT_NAMED_VALUES);
    auto* content = static_cast<exer_simple_content*>(rec(colour)->content_table);
    ASSERT_EQ(content->table.count, 2u);
    EXPECT_STREQ(content->table.values[0].name, "RED"); // sorted by number
    EXPECT_STREQ(content->table.values[1].name, "blue");
    EXPECT_EQ(content->table.range_form, 1u);
    EXPECT_EQ(content->longest_name, 4u);
    EXPECT_EQ(rec(colour)->property_flags & EXER_TEXT_ENCODING, EXER_TEXT_ENCODING);
    EXPECT_EQ(rec(colour)->property_flags & EXER_USE_TYPENAME, 0u);
}

TEST_F(ExerAnalysis, InstructionItemsGiveTheirRunTimeBits) {
    gen_type* attribute = make_type(GK_INTEGER);
    encoding_instruction* ws = instruction(INSTRUCTION_WHITESPACE);
    ws->a.number = WHITESPACE_COLLAPSE;
    give_instructions(attribute, {instruction(INSTRUCTION_ATTRIBUTE), ws, instruction(INSTRUCTION_USE_NUMBER)},
                      SET_MODIFIED_ENCODINGS);
    gen_type* replace = make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING);
    encoding_instruction* ws2 = instruction(INSTRUCTION_WHITESPACE);
    ws2->a.number = WHITESPACE_REPLACE;
    give_instructions(replace, {ws2, instruction(INSTRUCTION_BASE64)});
    register_type(attribute, "a");
    register_type(replace, "r");
    exer_analysis_phase();
    EXPECT_EQ(rec(attribute)->instruction_flags,
              EXER_ATTRIBUTE | EXER_WS_COLLAPSE | EXER_USE_NUMBER | EXER_MODIFIED_ENCODING);
    EXPECT_EQ(rec(replace)->instruction_flags, EXER_WS_REPLACE | EXER_BASE64);
    EXPECT_TRUE(ids().empty()) << output();
}

TEST_F(ExerAnalysis, ANegatingInstructionInAFinalSetIsAnInternalError) {
    gen_type* t = make_type(GK_INTEGER);
    encoding_instruction* not_attribute = instruction(INSTRUCTION_ATTRIBUTE);
    not_attribute->flags = INSTRUCTION_FLAG_NEGATING;
    give_instructions(t, {not_attribute});
    register_type(t, "t");
    EXPECT_EXER_INTERNAL_ERROR(exer_analysis_phase());
}

TEST_F(ExerAnalysis, DeferredFlagsWaitForTheAnalysis) {
    gen_type* early = make_type(GK_INTEGER);
    register_type(early, "early");
    exer_defer_flags(early, EXER_ALLOWS_EMPTY | EXER_FIXED_SIZE, EXER_FIXED_SIZE);
    EXPECT_EQ(rec(early)->property_flags, 0u); // not analysed yet
    exer_analysis_phase();
    EXPECT_EQ(rec(early)->property_flags & EXER_ALLOWS_EMPTY, EXER_ALLOWS_EMPTY);
    EXPECT_EQ(rec(early)->property_flags & EXER_FIXED_SIZE, 0u); // removed by the clear mask
    exer_defer_flags(early, EXER_SAFE_UNION, 0);
    EXPECT_EQ(rec(early)->property_flags & EXER_SAFE_UNION, EXER_SAFE_UNION); // at once now
}

TEST_F(ExerAnalysis, ListElementsBecomeValueListItems) {
    gen_type* element = make_type(GK_ENUMERATED, FORM_ENUMERATED);
    give_items(element, {{"a", 0}});
    gen_type* list = make_list(GK_SEQUENCE_OF_LINKED, element);
    register_type(list, "list");
    register_type(element, nullptr);
    exer_analysis_phase();
    EXPECT_EQ(rec(element)->property_flags & EXER_VALUELIST_ITEM, EXER_VALUELIST_ITEM);
    // A list carrying LIST does not make its element a value-list item.
    gen_type* element2 = make_type(GK_ENUMERATED, FORM_ENUMERATED);
    give_items(element2, {{"a", 0}});
    gen_type* list2 = make_list(GK_SEQUENCE_OF_LINKED, element2);
    give_kinds(list2, {INSTRUCTION_LIST});
    register_type(list2, "list2");
    register_type(element2, nullptr);
    exer_analysis_phase();
    EXPECT_EQ(rec(element2)->property_flags & EXER_VALUELIST_ITEM, 0u);
    EXPECT_EQ(rec(list2)->instruction_flags & EXER_LIST, EXER_LIST);
}

TEST_F(ExerAnalysis, TheXmlNamespaceOfANamespaceInstructionGetsPrefixXml) {
    gen_type* t = make_type(GK_INTEGER);
    encoding_instruction* ns = instruction(INSTRUCTION_NAMESPACE, 42);
    auto* spec = new_record<namespace_spec>();
    spec->uri = xer_string_value("http://www.w3.org/XML/1998/namespace");
    spec->prefix = xer_string_value("x");
    ns->a.name_space = spec;
    give_instructions(t, {ns, instruction(INSTRUCTION_ATTRIBUTE)});
    register_type(t, "lang");
    exer_analysis_phase();
    ASSERT_NE(rec(t)->ns, nullptr);
    EXPECT_STREQ(rec(t)->ns->prefix, "xml");
    EXPECT_EQ(ids(), std::vector<std::string>{"C1090W"});
    exer_global_summary(model_of({t}));
    EXPECT_EQ(exer_summary.flags & EXER_SUMMARY_NS_ATTRIBUTES, EXER_SUMMARY_NS_ATTRIBUTES);
}

TEST_F(ExerAnalysis, ANamespaceWithoutDefinitionIsAnInternalError) {
    gen_type* t = make_type(GK_INTEGER);
    give_instructions(t, {instruction(INSTRUCTION_NAMESPACE)});
    register_type(t, "t");
    EXPECT_EXER_INTERNAL_ERROR(exer_analysis_phase());
}

TEST_F(ExerAnalysis, AnyElementReportsC1210WOnceUnderLeanAndSaxEncode) {
    set_flag(flag::lean, true);
    set_flag(flag::saxEncode, true);
    gen_type* a = make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING);
    give_instructions(a, {instruction(INSTRUCTION_ANY_ELEMENT, 7)});
    gen_type* b = make_type(GK_CHAR_STRING_UNBOUNDED, FORM_STRING);
    give_instructions(b, {instruction(INSTRUCTION_ANY_ELEMENT, 9)});
    register_type(a, "a");
    register_type(b, "b");
    exer_analysis_phase();
    EXPECT_EQ(ids(), std::vector<std::string>{"C1210W"});
    EXPECT_NE(output().find("(line 7)"), std::string::npos) << output();
    EXPECT_EQ(rec(a)->instruction_flags, EXER_ANY_ELEMENT);
    EXPECT_EQ(rec(a)->content_kind, EXER_CONTENT_NONE); // no namespace restriction
}

TEST_F(ExerAnalysis, RootTypesAndTheSummary) {
    gen_type* pdu = make_type(GK_SEQUENCE, FORM_SEQUENCE, "Message");
    give_fields(pdu, {{"n", make_type(GK_INTEGER)}});
    pdu->flags |= GEN_TYPE_PDU;
    gen_type* other = make_type(GK_INTEGER, FORM_INTEGER, "Other");
    other->flags |= GEN_TYPE_PDU;
    register_type(pdu, "Message");
    register_type(other, "Other");
    register_type(field(pdu, 0)->type, "n");
    exer_analysis_phase();
    EXPECT_EQ(rec(pdu)->property_flags & EXER_ROOT, EXER_ROOT);
    exer_global_summary(model_of({pdu, other, field(pdu, 0)->type}));
    EXPECT_TRUE(exer_summary_has_root_table());
    auto* roots = static_cast<exer_name_lookup*>(exer_summary.root_table);
    ASSERT_NE(roots, nullptr);
    EXPECT_EQ(roots->form, EXER_LOOKUP_LINEAR);
    EXPECT_NE(exer_summary.spare_prefix, nullptr);
    EXPECT_STREQ(exer_summary.spare_prefix, "a");
}

// The root-element table is kept only when the decoder can find the PDU from the root's
// namespace and local name: the names are compared as texts (an equal name held elsewhere is
// the same name), and a namespace tells two equal names apart.
TEST_F(ExerAnalysis, RootElementsAreToldApartByNamespaceAndNameText) {
    static const char SECOND_MESSAGE[] = "Message";
    struct root_case {
        const char* label;
        const char* second_name; // the second root's name after the pass (null: its own)
        const char* first_uri;   // the namespaces given to the two roots (null: none)
        const char* second_uri;
        bool table;
    };
    const root_case cases[] = {
        {"different names", nullptr, nullptr, nullptr, true},
        {"the same name text held elsewhere", SECOND_MESSAGE, nullptr, nullptr, false},
        {"the same name in two namespaces", SECOND_MESSAGE, "urn:a", "urn:b", true},
        {"the same name, one in a namespace", SECOND_MESSAGE, "urn:a", nullptr, true},
        {"the same name in one namespace", SECOND_MESSAGE, "urn:a", "urn:a", false},
    };
    for (const root_case& c : cases) {
        SCOPED_TRACE(c.label);
        exer_reset();
        gen_type* first = make_type(GK_INTEGER, FORM_INTEGER, "Message");
        gen_type* second = make_type(GK_BOOLEAN, FORM_BOOLEAN, "Other");
        first->flags |= GEN_TYPE_PDU;
        second->flags |= GEN_TYPE_PDU;
        register_type(first, "Message");
        register_type(second, "Other");
        exer_analysis_phase();
        ASSERT_STREQ(rec(first)->name, "Message");
        if (c.second_name) rec(second)->name = c.second_name;
        if (c.first_uri) rec(first)->ns = exer_namespace_entry_for("p", "p", c.first_uri, 0, 0);
        if (c.second_uri) rec(second)->ns = exer_namespace_entry_for("q", "q", c.second_uri, 0, 0);
        exer_global_summary(model_of({first, second}));
        EXPECT_EQ(exer_summary_has_root_table(), c.table);
        EXPECT_EQ(exer_summary.root_table != nullptr, c.table);
    }
}

TEST_F(ExerAnalysis, ADefaultForEmptyValueGetsItsGovernorBuiltAndIsQueued) {
    static std::vector<std::string> built;
    static std::vector<std::string> deferred;
    static gen_value produced;
    built.clear();
    deferred.clear();
    codegen_preparation_hooks_table saved = codegen_preparation_hooks;
    codegen_preparation_hooks.gen_type_for = [](type_node* t, const char* name, bool) {
        built.push_back(name);
        gen_type* g = gen_type_new(t->info);
        t->info->generated = g;
        return g;
    };
    codegen_preparation_hooks.defer_value = [](value_node*, gen_value** slot, const char* label, type_node*, int32_t) {
        deferred.push_back(label);
        *slot = &produced;
    };
    gen_type* owner = make_type(GK_INTEGER);
    type_node* governor = make_builtin_type(FORM_INTEGER);
    governor->info = type_info_new(0, 0);
    encoding_instruction* dfe = instruction(INSTRUCTION_DEFAULT_FOR_EMPTY);
    dfe->a.value = new_record<value_node>();
    dfe->a.value->type = governor;
    give_instructions(owner, {dfe});
    register_type(owner, "owner");
    codegen_preparation_hooks = saved;
    EXPECT_EQ(built, std::vector<std::string>{"the governor type of the value in \t\t\tthe DEFAULT-FOR-EMPTY encoding instruction"});
    EXPECT_EQ(deferred, std::vector<std::string>{"the value in the DEFAULT-FOR-EMPTY encoding instruction"});
    ASSERT_NE(governor->info->generated, nullptr);
    exer_analysis_phase();
    ASSERT_NE(rec(owner)->value_texts, nullptr);
    EXPECT_EQ(exer_default_value_of(rec(owner)->value_texts), &produced);
    exer_mark_default_values();
    EXPECT_EQ(produced.flags & 0x8u, 0x8u);
}

// Puts a module list in place for the test and takes it away again.
class module_list_scope {
public:
    explicit module_list_scope(module_list_cell* list) : saved_(module_list) { module_list = list; }
    ~module_list_scope() { module_list = saved_; }

private:
    module_list_cell* saved_;
};

TEST_F(ExerAnalysis, TheFirstModuleWithAControlNamespaceGivesTheControlNamespace) {
    auto module_with = [](const char* uri, const char* prefix) {
        auto* m = new_record<module_record>();
        auto* section = new_record<encoding_control_section>();
        section->reference = pair_new(intern_name("XER"), ENCODING_REFERENCE_XER);
        m->encoding_control = section;
        if (uri) {
            encoding_instruction* i = instruction(INSTRUCTION_GLOBAL_DEFAULTS, 3);
            i->a.number = GLOBAL_DEFAULTS_CONTROL_NAMESPACE;
            auto* spec = new_record<namespace_spec>();
            spec->uri = xer_string_value(uri);
            spec->prefix = prefix ? xer_string_value(prefix) : nullptr;
            i->b.name_space = spec;
            section->instructions = new_record<instruction_cell>();
            section->instructions->instruction = i;
        }
        auto* cell = new_record<module_list_cell>();
        cell->module = m;
        return cell;
    };
    module_list_cell* first = module_with(nullptr, nullptr);
    first->next = module_with("urn:control", "ctl");
    first->next->next = module_with("urn:later", "late");
    module_list_scope scope(first);
    EXPECT_STREQ(exer_control_namespace_name(), "urn:control");
    exer_analysis_phase();
    ASSERT_NE(exer_summary.control_ns, nullptr);
    EXPECT_STREQ(exer_summary.control_ns->uri, "urn:control");
    EXPECT_STREQ(exer_summary.control_ns->prefix, "ctl");
    EXPECT_EQ(exer_summary.control_ns->flags, EXER_NS_FIXED); // no type-identification attributes used
    EXPECT_TRUE(ids().empty()) << output();
}

TEST_F(ExerAnalysis, AModuleEntryWithoutModuleIsAnInternalError) {
    auto* cell = new_record<module_list_cell>();
    module_list_scope scope(cell);
    EXPECT_EXER_INTERNAL_ERROR(exer_analysis_phase());
}

TEST_F(ExerAnalysis, ResetStartsEveryCompilationAfresh) {
    gen_type* t = make_type(GK_INTEGER);
    register_type(t, "t");
    exer_queue_diag(EXER_DIAG_MAY_BE_WARNING, 1, "x", nullptr, false, false);
    exer_reset();
    EXPECT_EQ(pool_live_count(exer_pools.type_records), 0);
    EXPECT_EQ(pool_live_count(exer_pools.type_registry), 0);
    EXPECT_EQ(pool_live_count(exer_diag_pool()), 0);
    exer_analysis_phase();
    EXPECT_TRUE(ids().empty()) << output();
}

} // namespace

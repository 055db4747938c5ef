// The E-XER analysis over modules compiled through the global check: every type
// assignment is built by the representation builder (which registers it), then the pass
// and the summary run as the code-generation phase runs them. What the tests look at is
// copied out of the compiler heap before the compilation ends.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/encoding/exer_analysis.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/parse/tests/captured_compilation.h"

namespace {

// A copy of one type assignment's record.
struct analysed {
    std::string assignment;
    bool has_record = false;
    int32_t index = -2;
    std::string name;
    uint32_t instruction_flags = 0;
    uint32_t property_flags = 0;
    uint32_t content_kind = 0;
    std::string ns_uri;
    std::string ns_prefix;
    int32_t kind = -1;
    uint32_t list_element_flags = 0; // property flags of the element of the first list component
    std::vector<std::string> value_names; // the named values of a simple-content table, "name=number"
};

std::vector<analysed> results;

// Builds every type assignment in order, runs the pass and the summary, copies the records.
void analyse(module_list_cell* modules) {
    std::vector<std::pair<std::string, gen_type*>> built;
    for (module_list_cell* m = modules; m; m = m->next)
        for (module_assignment* a = m->module->assignments; a; a = a->next) {
            if (!a->name || !a->binding || a->binding->kind != BIND_TYPEREFERENCE) continue;
            auto* node = static_cast<type_node*>(a->binding->definition);
            gen_type* g = gen_type_for(node, a->name->text, false);
            if (g) built.emplace_back(a->name->text, g);
        }
    exer_analysis_phase();
    slot_vector* types = slot_vector_new(static_cast<int32_t>(built.size()));
    for (size_t i = 0; i < built.size(); ++i) types->slots[i] = built[i].second;
    // The control-table writer asks for the summary only when it writes the E-XER tables.
    if (flag_on(flag::exer)) exer_global_summary(codegen_model_new(types, slot_list_new(0), 0));
    for (auto& [name, g] : built) {
        analysed a;
        a.assignment = name;
        a.kind = g->kind;
        auto* r = static_cast<exer_type_record*>(g->exer_record);
        if (r) {
            a.has_record = true;
            a.index = r->index;
            a.name = r->name ? r->name : "";
            a.instruction_flags = r->instruction_flags;
            a.property_flags = r->property_flags;
            a.content_kind = r->content_kind;
            structure_info* s = exer_structure_of(g);
            for (int32_t i = 0; s && i < s->field_count; ++i) {
                gen_type* element = exer_element_of(s->fields[i].type);
                auto* er = element ? static_cast<exer_type_record*>(element->exer_record) : nullptr;
                if (!er) continue;
                a.list_element_flags = er->property_flags;
                break;
            }
            if (r->content_kind == EXER_CONTENT_NAMED_VALUES && r->content_table) {
                auto* simple = static_cast<const exer_simple_content*>(r->content_table);
                for (uint32_t i = 0; i < simple->table.count; ++i)
                    a.value_names.push_back(std::string(simple->table.values[i].name) + "=" +
                                            num_to_text(simple->table.values[i].number));
            }
            if (r->ns) {
                a.ns_uri = r->ns->uri ? r->ns->uri : "";
                a.ns_prefix = r->ns->prefix ? r->ns->prefix : "";
            }
        }
        results.push_back(a);
    }
}

struct outcome {
    std::vector<analysed> types;
    std::vector<std::string> ids;
    std::string messages;
};

// Compiles with E-XER selected, or with the rule option given.
outcome compile_and_analyse(const std::string& text, const char* rule = "-exer") {
    results.clear();
    temp_directory directory("exer_compiled");
    temp_directory::write_file("input.asn", text);
    captured_run run = run_with_stderr_captured({"-messageFormat", "emacs", "-norelaxedMode", "-noconstraints", "-zemulatecompiler",
                                                 rule, directory.path() + "/input.asn"},
                                                false, analyse, compile_stop_point::global_check);
    return {results, warning_and_error_ids(run.result.messages), run.result.messages};
}

const analysed* find(const outcome& o, const std::string& name) {
    for (const analysed& a : o.types)
        if (a.assignment == name) return &a;
    return nullptr;
}

TEST(ExerCompiled, AModuleWithoutInstructionsGetsARecordForEveryTypeInModelOrderAndNoMessage) {
    outcome o = compile_and_analyse(
        "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Flag ::= BOOLEAN\n"
        "Colour ::= ENUMERATED { red, green, blue }\n"
        "Record ::= SEQUENCE { flag Flag, name UTF8String, list SEQUENCE OF INTEGER }\n"
        "Choice ::= CHOICE { a INTEGER, b Record }\n"
        "END\n");
    EXPECT_TRUE(o.ids.empty()) << o.messages;
    ASSERT_EQ(o.types.size(), 4u) << o.messages;
    for (size_t i = 0; i < o.types.size(); ++i) {
        EXPECT_TRUE(o.types[i].has_record) << o.types[i].assignment;
        EXPECT_EQ(o.types[i].index, static_cast<int32_t>(i)) << o.types[i].assignment;
        EXPECT_EQ(o.types[i].instruction_flags, 0u) << o.types[i].assignment;
        EXPECT_EQ(o.types[i].name, o.types[i].assignment);
    }
    EXPECT_EQ(find(o, "Flag")->content_kind, EXER_CONTENT_NAMED_VALUES);
    EXPECT_EQ(find(o, "Colour")->content_kind, EXER_CONTENT_NAMED_VALUES);
    EXPECT_EQ(find(o, "Record")->content_kind, EXER_CONTENT_SEQUENCE);
    EXPECT_EQ(find(o, "Choice")->content_kind, EXER_CONTENT_ALTERNATIVES);
}

// Without E-XER selected the analysis runs only for a specification that holds an XER
// encoding instruction: its findings are still reported. Without an instruction nothing
// would read its records and it could find nothing, so no type is registered.
TEST(ExerCompiled, OtherRulesRunTheAnalysisOnlyForASpecificationWithInstructions) {
    const std::string plain = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                              "Record ::= SEQUENCE { flag BOOLEAN, name UTF8String OPTIONAL }\n"
                              "Choice ::= CHOICE { a INTEGER, b Record }\n"
                              "END\n";
    const std::string with_instruction = "M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
                                         "Wild ::= [ANY-ELEMENT] UTF8String (CONSTRAINED BY {})\n"
                                         "Fixed ::= [ANY-ELEMENT] UTF8String (CONSTRAINED BY {}) (SIZE(8)) --<PADDED>--\n"
                                         "ENCODING-CONTROL XER\n"
                                         "    GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
                                         "END\n";
    struct row {
        const std::string* text;
        const char* rule;
        bool records;
        std::vector<std::string> ids;
    } rows[] = {
        {&plain, "-per", false, {}},
        {&plain, "-xer", false, {}},
        {&plain, "-exer", true, {}},
        {&with_instruction, "-per", true, {"C1070E"}},
        {&with_instruction, "-ber", true, {"C1070E"}},
    };
    for (const row& r : rows) {
        outcome o = compile_and_analyse(*r.text, r.rule);
        EXPECT_EQ(o.ids, r.ids) << r.rule << "\n" << o.messages;
        ASSERT_EQ(o.types.size(), 2u) << r.rule << "\n" << o.messages;
        for (const analysed& a : o.types) {
            EXPECT_EQ(a.has_record, r.records) << r.rule << " " << a.assignment;
            if (r.records) {
                EXPECT_EQ(a.name, a.assignment) << r.rule;
            }
        }
    }
}

TEST(ExerCompiled, NameAsUppercasedConvertsTheTypeName) {
    outcome o = compile_and_analyse(
        "M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
        "MyType ::= [NAME AS UPPERCASED] INTEGER\n"
        "Plain ::= INTEGER\n"
        "END\n");
    EXPECT_TRUE(o.ids.empty()) << o.messages;
    const analysed* t = find(o, "MyType");
    ASSERT_NE(t, nullptr) << o.messages;
    EXPECT_EQ(t->name, "MYTYPE") << o.messages;
    EXPECT_EQ(t->property_flags & EXER_USE_TYPENAME, EXER_USE_TYPENAME);
    EXPECT_EQ(find(o, "Plain")->name, "Plain");
}

// A named number that the INTEGER's C integer cannot hold gets C0255W and no entry in the
// type's named values (saturated, it would name the integer's limit); a negative one of an
// unsigned integer has no entry either (no value of the type is negative); the others keep theirs.
// INTEGER (0..4294967295) is held in four octets unsigned, an unconstrained INTEGER in four
// signed, SHORT gives two signed and LONGLONG eight.
TEST(ExerCompiled, NamedNumbersPastTheCIntegerAreLeftOutWithC0255W) {
    const struct {
        const char* type;
        bool warned;
        std::vector<std::string> names;
    } cases[] = {
        {"Fits ::= INTEGER { small(1), big(300) } (0..255)", false, {"small=1", "big=300"}},
        {"Wide ::= INTEGER { small(1), huge(5000000000) } (0..4294967295)", true, {"small=1"}},
        {"Unsigned ::= INTEGER { minus(-1), small(1) } (0..4294967295)", false, {"small=1"}},
        {"Short ::= INTEGER { low(-40000), small(1), big(70000), top(32767) } --<SHORT>--", true,
         {"small=1", "top=32767"}},
        {"Unbounded ::= INTEGER { small(1), huge(5000000000) }", true, {"small=1"}},
        {"Long ::= INTEGER { small(1), huge(5000000000) } --<LONGLONG>--", false, {"small=1", "huge=5000000000"}},
    };
    for (const auto& c : cases) {
        outcome o = compile_and_analyse(std::string("M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n") +
                                        c.type + "\nEND\n");
        bool warned = std::find(o.ids.begin(), o.ids.end(), "C0255W") != o.ids.end();
        EXPECT_EQ(warned, c.warned) << c.type << "\n" << o.messages;
        ASSERT_EQ(o.types.size(), 1u) << c.type << "\n" << o.messages;
        EXPECT_EQ(o.types[0].value_names, c.names) << c.type;
    }
}

TEST(ExerCompiled, TheXmlNamespaceGetsThePrefixXmlWithC1090W) {
    outcome o = compile_and_analyse(
        "M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Lang ::= [NAMESPACE AS \"http://www.w3.org/XML/1998/namespace\" PREFIX \"x\"] [ATTRIBUTE] UTF8String\n"
        "ENCODING-CONTROL XER\n"
        "    GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
        "END\n");
    const analysed* t = find(o, "Lang");
    ASSERT_NE(t, nullptr) << o.messages;
    EXPECT_EQ(t->ns_uri, "http://www.w3.org/XML/1998/namespace") << o.messages;
    EXPECT_EQ(t->ns_prefix, "xml");
    EXPECT_EQ(t->instruction_flags & EXER_ATTRIBUTE, EXER_ATTRIBUTE);
    EXPECT_EQ(std::count(o.ids.begin(), o.ids.end(), "C1090W"), 1) << o.messages;
    EXPECT_NE(o.messages.find("The recommended prefix 'x' for the XML namespace has been replaced by 'xml'."),
              std::string::npos)
        << o.messages;
}

} // namespace

namespace {

TEST(ExerCompiled, AnyElementOnAPaddedStringRepresentationIsReported) {
    outcome o = compile_and_analyse(
        "M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Wild ::= [ANY-ELEMENT] UTF8String (CONSTRAINED BY {})\n"
        "Fixed ::= [ANY-ELEMENT] UTF8String (CONSTRAINED BY {}) (SIZE(8)) --<PADDED>--\n"
        "ENCODING-CONTROL XER\n"
        "    GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
        "END\n");
    EXPECT_EQ(o.ids, std::vector<std::string>{"C1070E"}) << o.messages;
    EXPECT_NE(o.messages.find("input.asn:M:3: C1070E: A type 'Fixed' with the 'ANY-ELEMENT' encoding instruction applied "
                              "must not have any directives that change its representation in the target language other "
                              "than VYR.UNBOUNDED directive."),
              std::string::npos)
        << o.messages;
    const analysed* wild = find(o, "Wild");
    ASSERT_NE(wild, nullptr);
    EXPECT_EQ(wild->instruction_flags, EXER_ANY_ELEMENT | EXER_MODIFIED_ENCODING);
}

} // namespace

// The content kinds of structured types come from their content tables: a SEQUENCE has
// one entry per component (3), a SET and a SEQUENCE with USE-ORDER one part for the
// whole content (4), a CHOICE and a list one element part (2).
TEST(ExerCompiled, StructuredTypesGetTheContentKindOfTheirContentTable) {
    outcome o = compile_and_analyse(
        "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Seq ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL }\n"
        "St ::= SET { a INTEGER, b BOOLEAN }\n"
        "Ch ::= CHOICE { a INTEGER, b BOOLEAN }\n"
        "Lst ::= SEQUENCE OF INTEGER\n"
        "Ordered ::= SEQUENCE { order SEQUENCE OF ENUMERATED { a, b }, a INTEGER, b BOOLEAN } (CONSTRAINED BY {})\n"
        "ENCODING-CONTROL XER\n"
        "    GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
        "    USE-ORDER Ordered\n"
        "END\n");
    EXPECT_TRUE(o.ids.empty()) << o.messages;
    struct expected {
        const char* name;
        uint32_t kind;
    };
    for (const expected& e : {expected{"Seq", EXER_CONTENT_SEQUENCE}, expected{"St", EXER_CONTENT_SET},
                              expected{"Ch", EXER_CONTENT_ALTERNATIVES}, expected{"Lst", EXER_CONTENT_ALTERNATIVES},
                              expected{"Ordered", EXER_CONTENT_SET}}) {
        const analysed* t = find(o, e.name);
        ASSERT_NE(t, nullptr) << e.name << o.messages;
        EXPECT_EQ(t->content_kind, e.kind) << e.name;
    }
}

// Each content-model finding with its full text: the module, the message id and the
// detail the message must carry.
struct content_model_case {
    const char* label;
    const char* module;
    const char* id;
    const char* text;
};

const content_model_case content_model_cases[] = {
    {"same name in UNTAGGED content",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "S ::= SEQUENCE { x SEQUENCE { a INTEGER }, a INTEGER }\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n UNTAGGED S.x\nEND\n",
     "A1067E",
     "The content model for 'S' is non-deterministic: there are two elements from the same namespace 'ABSENT' "
     "with the same local name 'a'."},
    {"same name with one OPTIONAL (downgradable)",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "T ::= SEQUENCE { x SEQUENCE { a INTEGER }, a INTEGER OPTIONAL }\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n UNTAGGED T.x\nEND\n",
     "A1067W",
     "there are two elements from the same namespace 'ABSENT' with the same local name 'a' (optionality "
     "determination requirement is violated)."},
    {"constraint-dependent same name",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "C ::= SEQUENCE { x SEQUENCE { b INTEGER, a INTEGER }, a INTEGER } (WITH COMPONENTS {..., a (1)})\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n UNTAGGED C.x\nEND\n",
     "C1068W", "The content model for 'C' may be non-deterministic."},
    {"two empty UNTAGGED alternatives",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "E ::= SEQUENCE { a INTEGER OPTIONAL }\n"
     "Ch ::= CHOICE { x E, y E, z INTEGER }\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n UNTAGGED Ch.x\n UNTAGGED Ch.y\nEND\n",
     "A1043W",
     "'y' is not among the permitted types for the 'UNTAGGED' encoding instruction: the encoding instruction is "
     "applied to an alternative of a choice type that may have an empty 'ExtendedXMLValue' encoding for one of its "
     "abstract values and another alternative of the same choice type may have an empty 'ExtendedXMLValue' encoding "
     "for one of its abstract values and has a final UNTAGGED encoding instruction."},
    {"two empty alternatives share the no-tags alternative",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "E ::= SEQUENCE { a INTEGER OPTIONAL }\n"
     "Ch ::= CHOICE { x E, y E, z INTEGER }\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n UNTAGGED Ch.x\n UNTAGGED Ch.y\nEND\n",
     "A1083W",
     "The content model for 'Ch' is non-deterministic: two different ASN.1 components match 'no tags' alternative "
     "(E-XER decoder will assume 'y' in this case)."},
    {"empty OPTIONAL UNTAGGED component",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "E ::= SEQUENCE { a INTEGER OPTIONAL }\n"
     "Opt ::= SEQUENCE { s E OPTIONAL, k INTEGER }\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n UNTAGGED Opt.s\nEND\n",
     "A1043W",
     "'s' is not among the permitted types for the 'UNTAGGED' encoding instruction: the encoding instruction is "
     "applied to a component of a sequence or set type with OPTIONAL or DEFAULT that may have an empty "
     "'ExtendedXMLValue' encoding for one of its abstract values."},
    {"empty UNTAGGED extension addition",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "E ::= SEQUENCE { a INTEGER OPTIONAL }\n"
     "Ext ::= SEQUENCE { k INTEGER, ..., s E }\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n UNTAGGED Ext.s\nEND\n",
     "A1043W",
     "the encoding instruction is applied to an extension addition component of a sequence or set type that may "
     "have an empty 'ExtendedXMLValue' encoding for one of its abstract values."},
    {"empty element of an UNTAGGED list",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "E ::= SEQUENCE { a INTEGER OPTIONAL }\n"
     "L ::= SEQUENCE { items SEQUENCE OF e E }\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n UNTAGGED L.items\n UNTAGGED L.items.*\nEND\n",
     "A1043W",
     "'L' is not among the permitted types for the 'UNTAGGED' encoding instruction: the encoding instruction is "
     "applied to the component of a sequence-of or set-of type that has an empty 'ExtendedXMLValue' encoding for "
     "one of its abstract values."},
    {"two type-identification names",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "U ::= CHOICE { a A, b A }\nA ::= INTEGER\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n USE-TYPE U\nEND\n",
     "A1043E",
     "'U' is not among the permitted types for the 'USE-TYPE' encoding instruction: there are two type "
     "identification attributes from the same namespace 'ABSENT' with the same local name 'A'."},
    {"element wildcard without FROM",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "W ::= CHOICE { any Any, e INTEGER }\nAny ::= UTF8String (CONSTRAINED BY {})\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n NAMESPACE W.e AS \"urn:e\"\n"
     " ANY-ELEMENT W.any EXCEPT \"urn:x\"\nEND\n",
     "A1067E",
     "The content model for 'W' is non-deterministic: both element wildcard without FROM and another XML component "
     "match 'urn:e' namespace."},
    {"two element wildcards",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "W2 ::= CHOICE { w1 Any, w2 Any }\nAny ::= UTF8String (CONSTRAINED BY {})\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n ANY-ELEMENT W2.w1 FROM \"urn:a\"\n"
     " ANY-ELEMENT W2.w2 FROM \"urn:a\"\nEND\n",
     "A1067E", "two element wildcards match 'urn:a' namespace."},
    {"element wildcard and a single element",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "W3 ::= CHOICE { w1 Any, b INTEGER }\nAny ::= UTF8String (CONSTRAINED BY {})\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n ANY-ELEMENT W3.w1 FROM ABSENT\nEND\n",
     "A1067E", "both element wildcard and a single element match 'ABSENT' namespace."},
    {"two wildcards take the any-other-tag-name alternative",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "Ot ::= CHOICE { o1 Any, o2 Any }\nAny ::= UTF8String (CONSTRAINED BY {})\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n ANY-ELEMENT Ot.o1\n ANY-ELEMENT Ot.o2\nEND\n",
     "A1067E", "two different ASN.1 components match 'any other tag name' alternative."},
    {"extension addition where a root component stands",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "X ::= SEQUENCE { a INTEGER OPTIONAL, ..., a2 INTEGER }\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n NAME X.a2 AS \"a\"\nEND\n",
     "A1192W",
     "The content model of the extensible complex type 'X' is ambiguous: there are two elements from the same "
     "namespace 'ABSENT' with the same local name 'a' (optionality determination requirement is violated)."},
    {"EMBED-VALUES content with a constraint-dependent repeat",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "Doc ::= SEQUENCE { embed SEQUENCE OF UTF8String, x SEQUENCE { a INTEGER }, a INTEGER } (CONSTRAINED BY {})\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n EMBED-VALUES Doc\n UNTAGGED Doc.x\nEND\n",
     "C1072E",
     "The content model for 'Doc' may be non-deterministic: [EMBED-VALUES] SEQUENCE contains two elements from the "
     "same namespace 'ABSENT' with the same local name 'a'."},
    {"EMBED-VALUES content with a constraint-dependent OPTIONAL repeat (downgradable)",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "Doc ::= SEQUENCE { embed SEQUENCE OF UTF8String, x SEQUENCE { a INTEGER }, a INTEGER OPTIONAL }"
     " (CONSTRAINED BY {})\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n EMBED-VALUES Doc\n UNTAGGED Doc.x\nEND\n",
     "C1072W",
     "[EMBED-VALUES] SEQUENCE contains two elements from the same namespace 'ABSENT' with the same local name 'a' "
     "(optionality determination requirement is violated)."},
};

TEST(ExerCompiled, EveryContentModelFindingCarriesItsDetail) {
    for (const content_model_case& c : content_model_cases) {
        outcome o = compile_and_analyse(c.module);
        EXPECT_NE(std::find(o.ids.begin(), o.ids.end(), c.id), o.ids.end()) << c.label << "\n" << o.messages;
        EXPECT_NE(o.messages.find(c.text), std::string::npos) << c.label << "\n" << o.messages;
    }
}

// The USE-ORDER checks: each module breaks one rule and gets its message (id and text); the
// last one breaks none.
const content_model_case use_order_cases[] = {
    {"an explicit number after an item without one",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "Ord ::= SEQUENCE { order SEQUENCE OF ENUMERATED { a, b(1) }, a INTEGER, b INTEGER } (CONSTRAINED BY {})\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n USE-ORDER Ord\nEND\n",
     "A1043E", "'Ord' is not among the permitted types for the 'USE-ORDER' encoding instruction"},
    {"a nil component that is no SEQUENCE",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "NilOrd ::= SEQUENCE { order SEQUENCE OF ENUMERATED { v }, v INTEGER OPTIONAL } (CONSTRAINED BY {})\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n USE-ORDER NilOrd\n USE-NIL NilOrd\nEND\n",
     "A1043E", "'NilOrd' is not among the permitted types for the 'USE-ORDER' encoding instruction"},
    {"a nil component with USE-QNAME",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "Q ::= SEQUENCE { uri UTF8String (CONSTRAINED BY {}) OPTIONAL, name UTF8String (CONSTRAINED BY {}) }\n"
     "NilQ ::= SEQUENCE { order SEQUENCE OF ENUMERATED { uri, name }, q Q OPTIONAL } (CONSTRAINED BY {})\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n USE-ORDER NilQ\n USE-NIL NilQ\n USE-QNAME Q\nEND\n",
     "A1043E", "'NilQ' is not among the permitted types for the 'USE-ORDER' encoding instruction"},
    {"an ordered component with ANY-ELEMENT",
     "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
     "AnyOrd ::= SEQUENCE { order SEQUENCE OF ENUMERATED { a, w }, a INTEGER, w UTF8String (CONSTRAINED BY {}) }"
     " (CONSTRAINED BY {})\n"
     "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n USE-ORDER AnyOrd\n ANY-ELEMENT AnyOrd.w\nEND\n",
     "A1057E", "applied to the type 'AnyOrd' conflicts with 'ANY-ELEMENT' encoding instruction"},
};

TEST(ExerCompiled, UseOrderChecksReportTheirFindings) {
    for (const content_model_case& c : use_order_cases) {
        outcome o = compile_and_analyse(c.module);
        EXPECT_NE(std::find(o.ids.begin(), o.ids.end(), c.id), o.ids.end()) << c.label << "\n" << o.messages;
        EXPECT_NE(o.messages.find(c.text), std::string::npos) << c.label << "\n" << o.messages;
    }
    // Numbers that are the positions, and a nil SEQUENCE whose components are ordered.
    outcome o = compile_and_analyse(
        "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Ord ::= SEQUENCE { order SEQUENCE OF ENUMERATED { a(0), b(1) }, a INTEGER, b INTEGER } (CONSTRAINED BY {})\n"
        "NilOrd ::= SEQUENCE { order SEQUENCE OF ENUMERATED { x, y },"
        " v SEQUENCE { x INTEGER, y INTEGER } OPTIONAL } (CONSTRAINED BY {})\n"
        "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n USE-ORDER Ord\n USE-ORDER NilOrd\n"
        " USE-NIL NilOrd\nEND\n");
    EXPECT_TRUE(o.ids.empty()) << o.messages;
}

// A content model that the UNTAGGED, ANY-ELEMENT, USE-NIL, USE-ORDER and EMBED-VALUES
// instructions shape, but in which every element has its own place, gives no finding.
TEST(ExerCompiled, ADeterministicContentModelGivesNoFinding) {
    outcome o = compile_and_analyse(
        "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "Doc ::= SEQUENCE { embed SEQUENCE OF UTF8String, order SEQUENCE OF ENUMERATED { a, b }, a INTEGER,"
        " b BOOLEAN } (CONSTRAINED BY {})\n"
        "Nil ::= SEQUENCE { id INTEGER, val INTEGER OPTIONAL }\n"
        "Env ::= SEQUENCE { head INTEGER, body SEQUENCE { x INTEGER, y INTEGER OPTIONAL }, any Any, tail INTEGER }\n"
        "Any ::= UTF8String (CONSTRAINED BY {})\n"
        "ENCODING-CONTROL XER\n"
        "    GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n"
        "    EMBED-VALUES Doc\n    USE-ORDER Doc\n    USE-NIL Nil\n    ATTRIBUTE Nil.id\n"
        "    UNTAGGED Env.body\n    ANY-ELEMENT Env.any FROM \"urn:other\"\n"
        "END\n");
    EXPECT_TRUE(o.ids.empty()) << o.messages;
    EXPECT_EQ(find(o, "Env")->content_kind, EXER_CONTENT_SEQUENCE);
}

// A chain of types nested through UNTAGGED: a short one is followed to its end, where
// its last component clashes with the component after the chain; a chain longer than the
// collection follows is cut off without exhausting the stack.
TEST(ExerCompiled, AnUntaggedChainIsFollowedWithinABound) {
    for (int n : {50, 400}) {
        std::string text = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nTop ::= SEQUENCE { c C0, z INTEGER }\n";
        std::string instructions = "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n UNTAGGED Top.c\n";
        for (int i = 0; i < n; ++i) {
            text += "C" + std::to_string(i) + " ::= SEQUENCE { c C" + std::to_string(i + 1) + " }\n";
            instructions += " UNTAGGED C" + std::to_string(i) + ".c\n";
        }
        text += "C" + std::to_string(n) + " ::= SEQUENCE { z INTEGER }\n" + instructions + "END\n";
        outcome o = compile_and_analyse(text);
        const analysed* top = find(o, "Top");
        ASSERT_NE(top, nullptr) << n << "\n" << o.messages.substr(0, 2000);
        EXPECT_EQ(top->content_kind, EXER_CONTENT_SEQUENCE) << n;
        bool clash = o.messages.find("'Top' is non-deterministic: there are two elements from the same namespace "
                                     "'ABSENT' with the same local name 'z'") != std::string::npos;
        EXPECT_EQ(clash, n == 50) << n << "\n" << o.messages.substr(0, 2000);
    }
}

// The element of an UNTAGGED list whose content may be empty is marked as allowing empty
// content; an element that cannot be empty is not.
TEST(ExerCompiled, AnEmptyElementOfAnUntaggedListAllowsEmptyContent) {
    for (bool optional : {true, false}) {
        std::string text = std::string("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                       "E ::= SEQUENCE { a INTEGER ") +
                           (optional ? "OPTIONAL" : "") +
                           " }\n"
                           "L ::= SEQUENCE { items SEQUENCE OF e E }\n"
                           "ENCODING-CONTROL XER\n GLOBAL-DEFAULTS MODIFIED-ENCODINGS\n UNTAGGED L.items\n"
                           " UNTAGGED L.items.*\nEND\n";
        outcome o = compile_and_analyse(text);
        const analysed* l = find(o, "L");
        ASSERT_NE(l, nullptr) << o.messages;
        EXPECT_EQ((l->list_element_flags & EXER_ALLOWS_EMPTY) != 0, optional) << optional << "\n" << o.messages;
    }
}

// Module directives (after a module's header) and local directives (after a type): the
// module's own settings, the directives that act globally, and the directive elements
// wrapped around types.
#include <gtest/gtest.h>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/directives/directive_state.h"
#include "compiler/directives/tests/directive_compilation.h"

namespace {

class ModuleAndLocalDirectives : public DirectiveCompilation {
protected:
    // Compiles the text up to the imports check.
    directive_run read(const std::string& text, std::vector<std::string> options = {"-zemulatecompiler"},
                       std::function<void(module_list_cell*)> inspect = {}) {
        return compile(text, std::move(options), std::move(inspect), compile_stop_point::imports_check);
    }
};

// The directive element of a constrained type, or none.
const constraint_node* directives_of(const type_node* type) {
    if (type == nullptr || type->form != FORM_CONSTRAINED) return nullptr;
    const constraint_node* first = type->payload[0].constraint;
    return first != nullptr && first->kind == CONSTRAINT_DIRECTIVES ? first : nullptr;
}

// What the element of T (the first directive wrapper of its chain) holds.
struct element_view {
    bool found = false;
    uint32_t word[3] = {0, 0, 0};
    uint32_t given[3] = {0, 0, 0};
    std::string type_name;
    int codeseg = 0;
    int sample_mode = 0;
    int sample_count = 0;
    int arcs = 0;
};

element_view element_of_t(module_list_cell* modules) {
    element_view view;
    type_node* type = assigned_type(module_of(modules, "M"), "T");
    for (int i = 0; type != nullptr && type->form == FORM_CONSTRAINED && i < 10; ++i) {
        if (const constraint_node* e = directives_of(type)) {
            view.found = true;
            for (int w = 0; w < 3; ++w) {
                view.word[w] = e->operand[w].directive_word;
                view.given[w] = e->directive.given[w];
            }
            view.type_name = e->operand[3].text != nullptr ? e->operand[3].text : "";
            view.codeseg = e->directive.codeseg;
            view.sample_mode = e->directive.sample_code_kind;
            view.sample_count = e->directive.sample_code_count;
            view.arcs = e->directive.objectid_arcs;
            return view;
        }
        type = type->payload[1].type;
    }
    return view;
}

std::string module_text(const std::string& header_directives, const std::string& body) {
    return "M DEFINITIONS " + header_directives + " ::= BEGIN\n" + body + "\nEND\n";
}

TEST_F(ModuleAndLocalDirectives, LocalDirectivesGoBelowTheConstraints) {
    bool shape = false;
    bool retyped = false;
    directive_run run = read(module_text("", "T ::= INTEGER (1..5) --<SHORT>--"), {"-zemulatecompiler"}, [&](module_list_cell* modules) {
        type_node* top = assigned_type(module_of(modules, "M"), "T");
        if (top == nullptr || top->form != FORM_CONSTRAINED || directives_of(top) != nullptr) return;
        type_node* wrapper = top->payload[1].type;
        const constraint_node* element = directives_of(wrapper);
        shape = element != nullptr && (element->operand[0].directive_word & DIR1_SHORT) != 0 &&
                wrapper->payload[1].type->form == FORM_INTEGER;
        const constraint_node* range = top->payload[0].constraint;
        retyped = range->kind == CONSTRAINT_VALUE_RANGE && range->operand[0].endpoint->value->type == wrapper &&
                  range->operand[1].endpoint->value->type == wrapper;
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_TRUE(shape);
    EXPECT_TRUE(retyped);
}

TEST_F(ModuleAndLocalDirectives, EmptyNamesAreIgnored) {
    element_view view;
    directive_run run = read(module_text("", "T ::= INTEGER --<TYPENAME \"\" | PDU>--"), {"-zemulatecompiler"},
                             [&](module_list_cell* modules) { view = element_of_t(modules); });
    EXPECT_EQ(run.ids, ids{"C0513W"});
    EXPECT_NE(run.messages.find("An empty string specified as a type name is ignored."), std::string::npos);
    ASSERT_TRUE(view.found);
    EXPECT_EQ(view.type_name, "");
    EXPECT_NE(view.given[0] & DIR1_PDU, 0u);
}

TEST_F(ModuleAndLocalDirectives, LocalCodesegIsBoundedByTheGlobalOne) {
    directive_run run = read(module_text("", "T ::= INTEGER --<CODESEG 300>--"));
    EXPECT_EQ(run.ids, ids{"C0320E"});
    EXPECT_NE(run.messages.find("between 1 and 256 inclusive"), std::string::npos);
    run = read("--<CODESEG 20>--\n" + module_text("", "T ::= INTEGER --<CODESEG 30>--"));
    EXPECT_EQ(run.ids, ids{"C0320E"});
    EXPECT_NE(run.messages.find("between 1 and 20 inclusive"), std::string::npos);
    element_view view;
    run = read(module_text("", "T ::= INTEGER --<CODESEG 12>--"), {"-zemulatecompiler"},
               [&](module_list_cell* modules) { view = element_of_t(modules); });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(view.codeseg, 12);
}

TEST_F(ModuleAndLocalDirectives, BmpAndUniversalStringExcludeEachOther) {
    element_view view;
    directive_run run = read(module_text("", "T ::= UTF8String --<BMPSTRING | UNIVERSALSTRING>--"), {"-zemulatecompiler"},
                             [&](module_list_cell* modules) { view = element_of_t(modules); });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(view.word[1] & (DIR2_BMPSTRING | DIR2_UNIVERSALSTRING), DIR2_UNIVERSALSTRING);
    EXPECT_EQ(view.given[1] & (DIR2_BMPSTRING | DIR2_UNIVERSALSTRING), DIR2_UNIVERSALSTRING);
}

TEST_F(ModuleAndLocalDirectives, UnknownLocalAndModuleDirectives) {
    directive_run run = read(module_text("", "T ::= INTEGER --<FOO>--"), {});
    EXPECT_EQ(run.ids, ids{"C0140E"});
    EXPECT_NE(run.messages.find("Unrecognized local directive 'FOO'."), std::string::npos);
    run = read(module_text("--<FOO>--", "T ::= INTEGER"), {});
    EXPECT_EQ(run.ids, ids{"C0315E"});
    EXPECT_NE(run.messages.find("Unrecognized module directive 'FOO'."), std::string::npos);
}

TEST_F(ModuleAndLocalDirectives, GlobalOnlyModuleDirectivesActGlobally) {
    uint32_t ia5 = 0;
    directive_run run = read(module_text("--<NULLTERM IA5String>--", "T ::= IA5String"), {"-zemulatecompiler"},
                             [&](module_list_cell*) { ia5 = string_type_by_name("IA5String")->info->directives[0]; });
    EXPECT_EQ(run.ids, ids{"C0316W"});
    EXPECT_NE(run.messages.find("The 'NULLTERM' directive is no longer supported as a module directive."),
              std::string::npos);
    EXPECT_EQ(ia5 & DIR1_STRING_REPRESENTATION, DIR1_NULLTERM);
    EXPECT_EQ(read(module_text("--<NULLTERM INTEGER>--", "T ::= IA5String")).ids, (ids{"C0316W", "A0120E"}));
}

TEST_F(ModuleAndLocalDirectives, ModuleFlagsAndPrefix) {
    uint32_t word = 0;
    uint32_t given = 0;
    std::string prefix;
    directive_run run = read(module_text("--<NOPDU | NOVALUE | PREFIX \"M_\">--", "T ::= INTEGER"), {},
                             [&](module_list_cell* modules) {
                                 module_attributes* a = module_of(modules, "M")->attributes;
                                 word = module_word(a, WORD_A);
                                 given = module_given(a, WORD_A);
                                 prefix = a->prefix != nullptr ? a->prefix : "";
                             });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(word & (DIR1_PDU | DIR1_VALUE), 0u);
    EXPECT_EQ(given & (DIR1_PDU | DIR1_VALUE), DIR1_PDU | DIR1_VALUE);
    EXPECT_EQ(prefix, "M_");
}

// A module's SUPPRESS list hides the warnings given while the module is read.
TEST_F(ModuleAndLocalDirectives, ModuleSuppressListHidesItsWarnings) {
    const char* body = "T ::= SEQUENCE { a INTEGER } --<EXTENSIBLE>--";
    EXPECT_EQ(read(module_text("", body)).ids, ids{"C1299W"});
    directive_run run = read(module_text("--<SUPPRESS C1299W>--", body));
    EXPECT_EQ(run.ids, ids{});
}

TEST_F(ModuleAndLocalDirectives, ExtensibleAfterATypeSuggestsTheEllipsis) {
    directive_run run = read(module_text("", "T ::= SEQUENCE { a INTEGER } --<EXTENSIBLE>--"), {"-per"});
    EXPECT_EQ(run.ids, ids{"C1299W"});
    EXPECT_NE(run.messages.find("to avoid interoperability problems"), std::string::npos);
}

TEST_F(ModuleAndLocalDirectives, Asn1VerFixesTheModuleSyntax) {
    int kind = 0;
    bool fixed = false;
    directive_run run = read(module_text("--<ASN1VER 1990>--", "T ::= INTEGER"), {}, [&](module_list_cell* modules) {
        module_record* m = module_of(modules, "M");
        kind = m->syntax_kind;
        fixed = m->syntax_fixed != 0;
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_TRUE(fixed);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(read(module_text("--<ASN1VER 1995>--", "T ::= INTEGER"), {}).ids, ids{"A0120E"});
}

TEST_F(ModuleAndLocalDirectives, ObjHandleGivesExternalItsObjectHandleVariant) {
    bool replaced = false;
    directive_run run = read(module_text("", "T ::= EXTERNAL --<OBJHANDLE>--"), {"-1990"}, [&](module_list_cell* modules) {
        replaced = assigned_type(module_of(modules, "M"), "T") == predefined_external_encoded_objhandle;
    });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_TRUE(replaced);
}

TEST_F(ModuleAndLocalDirectives, LocalDirectiveWords) {
    element_view view;
    directive_run run = read(module_text("", "T ::= OCTET STRING --<VARYING | ENCODEONLY | USERFIELD | SampleCode "
                                             "count:3 | NonUnionOpenType | TIMESTRUCT>--"),
                             {"-zemulatecompiler"}, [&](module_list_cell* modules) { view = element_of_t(modules); });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(view.word[0] & DIR1_STRING_REPRESENTATION, DIR1_VARYING);
    EXPECT_NE(view.word[0] & DIR1_ENCODEONLY, 0u);
    EXPECT_NE(view.word[0] & DIR1_USERFIELD, 0u);
    EXPECT_NE(view.word[1] & DIR2_TIMESTRUCT, 0u);
    EXPECT_EQ(view.word[2] & (DIR3_SAMPLE_CODE | DIR3_NON_UNION_OPEN_TYPE), DIR3_SAMPLE_CODE | DIR3_NON_UNION_OPEN_TYPE);
    EXPECT_EQ(view.sample_mode, 4);
    EXPECT_EQ(view.sample_count, 3);
    EXPECT_EQ(read(module_text("", "T ::= INTEGER --<SampleCode sometimes>--")).ids, ids{"A0120E"});
}

TEST_F(ModuleAndLocalDirectives, ObjectIdArcsAfterAnObjectIdentifier) {
    directive_run run = read(module_text("", "T ::= OBJECT IDENTIFIER --<OBJECTID 1>--"));
    EXPECT_EQ(run.ids, ids{"C0260E"});
    element_view view;
    run = read(module_text("", "T ::= OBJECT IDENTIFIER --<OBJECTID 4>--"), {"-zemulatecompiler"},
               [&](module_list_cell* modules) { view = element_of_t(modules); });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(view.arcs, 4);
}

TEST_F(ModuleAndLocalDirectives, EachCommentIsAWrapperOfItsOwn) {
    int wrappers = 0;
    directive_run run = read(module_text("", "T ::= INTEGER --<SHORT>-- --<PDU>--"), {"-zemulatecompiler"},
                             [&](module_list_cell* modules) {
                                 type_node* t = assigned_type(module_of(modules, "M"), "T");
                                 for (; t != nullptr && t->form == FORM_CONSTRAINED; t = t->payload[1].type)
                                     if (directives_of(t) != nullptr) ++wrappers;
                             });
    EXPECT_EQ(run.ids, ids{});
    EXPECT_EQ(wrappers, 2);
}

// Local directives are recorded as applied local records at the type's path: the
// lookups of directives aimed at paths do not return them.
TEST_F(ModuleAndLocalDirectives, LocalRecordsAreFiledAsAppliedAndLocal) {
    std::vector<record_view> records;
    bool looked_up = true;
    directive_run run = read(module_text("", "T ::= INTEGER --<PDU>--"), {}, [&](module_list_cell*) {
        records = all_records();
        def_path path{intern_name("M"), nullptr};
        path_push(&path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name("T"), 0);
        looked_up = path_directives(&path) != nullptr;
        path_pop(&path);
    });
    EXPECT_EQ(run.ids, ids{});
    const record_view* pdu = find_record(records, "PDU", "M.T");
    ASSERT_NE(pdu, nullptr);
    EXPECT_EQ(pdu->local, 1);
    EXPECT_EQ(pdu->state, DIRECTIVE_APPLIED);
    EXPECT_FALSE(looked_up);
}

} // namespace

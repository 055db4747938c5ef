// Every message of the representation builder, each provoked by the smallest
// specification (or option setting) that calls for it, with its fallback checked.
#include <gtest/gtest.h>

#include <algorithm>

#include "builder_fixture.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/option_state.h"
#include "compiler/codegen/codegen_state.h"

namespace {

bool has(const build_outcome& out, const std::string& id) {
    return std::find(out.ids.begin(), out.ids.end(), id) != out.ids.end();
}

// A1293W: PER never transmits the values of a non-extensible ENUMERATED beyond its index.
TEST(BuilderMessages, A1293WForEnumeratorsThatPerNeverSends) {
    build_outcome out = build_type_of(module_text("T ::= ENUMERATED {a(0), b(3)}"), "T", {"-per", "-designerWarnings"});
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(out.ids, (std::vector<std::string>{"A1293W"})) << out.run.result.messages;
    EXPECT_NE(out.run.result.messages.find("Type 'T' will be encoded in 1 bits, and the integers associated with "
                                           "the enumerators (e.g., the integer 3 associated with 'b')"),
              std::string::npos)
        << out.run.result.messages;
    // Three items up to 2: 3 is no power of two.
    EXPECT_TRUE(build_type_of(module_text("T ::= ENUMERATED {a(0), b(1), c(2)}"), "T", {"-per", "-designerWarnings"})
                    .ids.empty());
    // Without the option, or with an extension marker, nothing.
    EXPECT_TRUE(build_type_of(module_text("T ::= ENUMERATED {a(0), b(3)}"), "T", {"-per"}).ids.empty());
    EXPECT_TRUE(
        build_type_of(module_text("T ::= ENUMERATED {a(0), b(3), ...}"), "T", {"-per", "-designerWarnings"}).ids.empty());
    // Values that do not start at 0.
    EXPECT_TRUE(build_type_of(module_text("T ::= ENUMERATED {a(1), b(3)}"), "T", {"-per", "-designerWarnings"})
                    .ids.empty());
}

// A1294W: the CHOICE selector of PER counts alternatives, not tag numbers.
TEST(BuilderMessages, A1294WForChoiceTagsThatPerNeverSends) {
    const char* text = "T ::= CHOICE { a [0] BOOLEAN, b [3] NULL }";
    build_outcome out = build_type_of(module_text(text), "T", {"-per", "-designerWarnings"});
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(out.ids, (std::vector<std::string>{"A1294W"})) << out.run.result.messages;
    EXPECT_NE(out.run.result.messages.find("The selector of type 'T' will be encoded in 1 bits, and the tag numbers "
                                           "of the alternatives (e.g., the tag number 3 of 'b')"),
              std::string::npos)
        << out.run.result.messages;
    EXPECT_TRUE(build_type_of(module_text("T ::= CHOICE { a [0] BOOLEAN, b [1] NULL }"), "T",
                              {"-per", "-designerWarnings"})
                    .ids.empty());
    EXPECT_TRUE(build_type_of(module_text(text), "T", {"-ber", "-designerWarnings"}).ids.empty()) << "PER only";
}

TEST(BuilderMessages, A1292WForBitStringsWithoutSize) {
    build_outcome out = build_type_of(module_text("T ::= BIT STRING"), "T", {"-designerWarnings"});
    EXPECT_EQ(out.ids, (std::vector<std::string>{"A1292W"})) << out.run.result.messages;
    EXPECT_TRUE(build_type_of(module_text("T ::= BIT STRING (SIZE(1..8))"), "T", {"-designerWarnings"}).ids.empty());
}

// Under -relaySafe (the default) an extensible structure gets the compiler's extension
// structure, whose extMask BIT STRING has no size constraint: that is no designer's
// choice, so it gives no A1292W; a BIT STRING of the user's in the same structure does.
TEST(BuilderMessages, A1292WNotForTheRelaySafeExtensionMask) {
    const char* plain = "T ::= SEQUENCE { a INTEGER, ..., b BOOLEAN }";
    for (const char* relay : {"-relaySafe", "-norelaySafe"}) {
        SCOPED_TRACE(relay);
        build_outcome out = build_type_of(module_text(plain), "T", {relay, "-designerWarnings"});
        ASSERT_TRUE(out.type.found) << out.run.result.messages;
        EXPECT_FALSE(has(out, "A1292W")) << out.run.result.messages;
    }
    build_outcome own = build_type_of(module_text("T ::= SEQUENCE { a BIT STRING, ..., b BOOLEAN }"), "T",
                                      {"-relaySafe", "-designerWarnings"});
    EXPECT_EQ(own.ids, (std::vector<std::string>{"A1292W"})) << own.run.result.messages;
    EXPECT_NE(own.run.result.messages.find("'a'"), std::string::npos) << own.run.result.messages;
}

// VARYING cannot hold extension values: UNBOUNDED with C1093W, or VARYING kept with C1092W.
TEST(BuilderMessages, VaryingWithExtensibleSize) {
    const char* text = "T ::= OCTET STRING (SIZE(1..4, ...)) --<VARYING>--";
    build_outcome out = build_type_of(module_text(text), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(out.type.kind, GK_OCTET_STRING_UNBOUNDED);
    EXPECT_TRUE(has(out, "C1093W")) << out.run.result.messages;
    build_outcome kept = build_type_of(module_text(text), "T", {"-zcompat", "usevaryingforextensible"});
    EXPECT_EQ(kept.type.kind, GK_OCTET_STRING_VARYING);
    EXPECT_TRUE(has(kept, "C1092W")) << kept.run.result.messages;
    EXPECT_FALSE(has(kept, "C1093W"));
}

// PADDED (and VARYING of one fixed length) cannot stand with a MAX upper bound.
TEST(BuilderMessages, C1282WDropsPaddedForMax) {
    auto padded = [](type_node* node) {
        node->info->directives[0] = (node->info->directives[0] & ~DIR1_STRING_REPRESENTATION) | DIR1_PADDED;
        node->info->explicit_directives[0] |= DIR1_PADDED;
    };
    build_outcome out = build_type_of(module_text("T ::= BIT STRING (SIZE(1..MAX))"), "T", {}, "", padded);
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(out.type.kind, GK_BIT_STRING_UNBOUNDED);
    EXPECT_EQ(out.ids, (std::vector<std::string>{"C1282W"})) << out.run.result.messages;
    EXPECT_NE(out.run.result.messages.find("The PADDED directive is not compatible"), std::string::npos);
}

// Named bits beyond the size: fatal for a named type unless allowed; a warning in a
// structure.
TEST(BuilderMessages, C0258ForNamedBitsBeyondTheSize) {
    const char* named = "T ::= BIT STRING {a(0), b(10)} (SIZE(5))";
    build_outcome fatal = build_type_of(module_text(named), "T");
    EXPECT_TRUE(has(fatal, "C0258E")) << fatal.run.result.messages;
    EXPECT_NE(fatal.run.result.status, 0);
    build_outcome allowed = build_type_of(module_text(named), "T", {"-allow", "namedBitThatExceedsConstraint"});
    EXPECT_TRUE(has(allowed, "C0258W")) << allowed.run.result.messages;
    EXPECT_FALSE(has(allowed, "C0258E"));
    build_outcome element = build_type_of(module_text("T ::= SEQUENCE { f BIT STRING {a(0), b(10)} (SIZE(5)) }"), "T");
    EXPECT_TRUE(has(element, "C0258W")) << element.run.result.messages;
    EXPECT_NE(element.run.result.messages.find("for the element 'f'"), std::string::npos);
    EXPECT_TRUE(build_type_of(module_text("T ::= BIT STRING {a(0), b(4)} (SIZE(5))"), "T").ids.empty());
    // A type without a name (as the value builder may ask for) gets the plain warning.
    build_outcome unnamed = build_unnamed_type_of(module_text(named), "T");
    EXPECT_NE(unnamed.run.result.messages.find(
                  "C0258W: The size constraint is less than the maximum named bit for the type."),
              std::string::npos)
        << unnamed.run.result.messages;
}

TEST(BuilderMessages, C0289WLimitsTheObjectidCount) {
    auto many_arcs = [](type_node* node) { node->info->objectid_arcs = 40000; };
    build_outcome out = build_type_of(module_text("T ::= OBJECT IDENTIFIER --<ARRAY | OBJECTID 10>--"), "T", {}, "",
                                      many_arcs);
    EXPECT_EQ(out.ids, (std::vector<std::string>{"C0289W"})) << out.run.result.messages;
    EXPECT_EQ(out.type.bound, 32767);
}

TEST(BuilderMessages, C0277WCutsArraysToTheStructureLimit) {
    build_outcome out =
        build_type_of(module_text("T ::= S --<ARRAY>--\nS ::= SEQUENCE (SIZE(1..1000000000)) OF INTEGER"), "T");
    ASSERT_TRUE(out.type.found) << out.run.result.messages;
    EXPECT_EQ(out.ids, (std::vector<std::string>{"C0277W"})) << out.run.result.messages;
    EXPECT_EQ(out.type.bound, 2147483647 / 4);
    EXPECT_EQ(out.type.c_size, (2147483647 / 4) * 4);
}

TEST(BuilderMessages, C0487EForBoundsBeyondLongLongUnderPer) {
    auto small_long_long = [](type_node*) { current_target->long_long_size = 4; };
    build_outcome out =
        build_type_of(module_text("T ::= INTEGER (0..4294967296)"), "T", {"-per"}, "", small_long_long);
    EXPECT_TRUE(has(out, "C0487E")) << out.run.result.messages;
    EXPECT_NE(out.run.result.messages.find("(4294967296)"), std::string::npos);
    EXPECT_TRUE(
        build_type_of(module_text("T ::= INTEGER (0..4294967296)"), "T", {"-ber"}, "", small_long_long).ids.empty())
        << "PER only";
}

TEST(BuilderMessages, C0322EForATypeWithoutForm) {
    auto unbind = [](type_node* node) {
        node->payload[1].type = nullptr;
        node->form = FORM_REFERENCE;
    };
    build_outcome out = build_type_of(module_text("T ::= BOOLEAN"), "T", {}, "", unbind);
    EXPECT_TRUE(has(out, "C0322E")) << out.run.result.messages;
}

// LINKED, DLINKED and ONECHAR forms in code that cannot hold them: every build ends with
// the codegen phase's check of the representation.
TEST(BuilderMessages, C0310EForUnsupportedRepresentations) {
    const char* text = "T ::= IA5String (SIZE(1)) --<ONECHAR>--";
    auto code_file = [](type_node*) { codegen_state.code_file = true; };
    build_outcome error = build_type_of(module_text(text), "T", {}, "", code_file);
    EXPECT_TRUE(has(error, "C0310E")) << error.run.result.messages;
    EXPECT_NE(error.run.result.messages.find("not supported in generating the code file"), std::string::npos);
    EXPECT_EQ(error.type.flags2 & GEN_TYPE2_NOT_SUPPORTED, GEN_TYPE2_NOT_SUPPORTED);

    auto per_soed = [](type_node*) { codegen_state.per_soed = true; };
    build_outcome per = build_type_of(module_text(text), "T", {}, "", per_soed);
    EXPECT_NE(per.run.result.messages.find("C0310E: Type and directive combination not supported by PER SOED."),
              std::string::npos)
        << per.run.result.messages;
    EXPECT_EQ(per.type.flags2 & GEN_TYPE2_NOT_SUPPORTED, 0u);

    EXPECT_TRUE(build_type_of(module_text(text), "T").ids.empty()) << "nothing without generated code";
    EXPECT_TRUE(build_type_of(module_text("T ::= IA5String (SIZE(1))"), "T", {}, "", code_file).ids.empty())
        << "only the unsupported kinds";
}

TEST(BuilderMessages, C0557EForUserfieldAdditionsInVersionBrackets) {
    build_outcome out = build_type_of(
        module_text("T ::= SEQUENCE { a BOOLEAN, ..., [[ b INTEGER --<USERFIELD>-- OPTIONAL ]] }"), "T");
    EXPECT_TRUE(has(out, "C0557E")) << out.run.result.messages;
    EXPECT_NE(out.run.result.status, 0);
    EXPECT_TRUE(build_type_of(module_text("T ::= SEQUENCE { a BOOLEAN, ..., [[ b INTEGER OPTIONAL ]] }"), "T")
                    .ids.empty());
}

} // namespace

// The shared coder helpers: the walks over component lists (left-out components,
// adjacent extension addition groups) and the mark of values decoded as new objects.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

TEST(ToedWalks, AListWithoutPresentComponentsHasNone) {
    gen_type integer{};
    gen_field fields[3] = {};
    for (gen_field& field : fields) {
        field.type = &integer;
        field.offset = -1; // left out of the generated model
    }
    fields[2].flags = GEN_FIELD_EXTENSION;
    structure_info components{};
    components.fields = fields;
    components.field_count = 3;
    EXPECT_EQ(toed_count_present_components(&components), 0);
    EXPECT_EQ(toed_next_root_component(&components, nullptr), nullptr);
    EXPECT_EQ(toed_next_extension_addition(&components, nullptr), nullptr);
    fields[1].offset = 8;
    EXPECT_EQ(toed_count_present_components(&components), 1);
    EXPECT_EQ(toed_next_root_component(&components, nullptr), &fields[1]);
    EXPECT_EQ(toed_next_root_component(&components, &fields[1]), nullptr);
}

class ToedHelpers : public JalvernTest {};

TEST_F(ToedHelpers, TheNextExtensionAdditionSkipsTheRestOfItsGroup) {
    {
        std::ofstream file("m.asn");
        file << "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "S ::= SEQUENCE { a INTEGER, ..., [[ b INTEGER, c INTEGER ]], [[ d INTEGER, e INTEGER ]], f "
                "BOOLEAN }\n"
                "END\n";
    }
    bool probed = false;
    run_jalvern_with_model({"-toed", "m.asn"}, [&](codegen_model* model) {
        probed = true;
        const gen_type* s = model_type_named(model, "S");
        ASSERT_NE(s, nullptr);
        const auto* components = static_cast<const structure_info*>(s->detail);
        const gen_field* a = model_field_named(s, "a");
        EXPECT_EQ(toed_count_present_components(components), 6);
        EXPECT_EQ(toed_next_root_component(components, nullptr), a);
        EXPECT_EQ(toed_next_root_component(components, a), nullptr) << "the additions are no root components";
        EXPECT_EQ(toed_next_extension_addition(components, a), model_field_named(s, "b"));
        EXPECT_EQ(toed_next_extension_addition(components, model_field_named(s, "b")),
                  model_field_named(s, "d"));
        EXPECT_EQ(toed_next_extension_addition(components, model_field_named(s, "c")),
                  model_field_named(s, "d"));
        EXPECT_EQ(toed_next_extension_addition(components, model_field_named(s, "d")),
                  model_field_named(s, "f"));
        EXPECT_EQ(toed_next_extension_addition(components, model_field_named(s, "f")), nullptr);
    });
    EXPECT_TRUE(probed);
}

TEST(ToedNewObjects, EnumeratedIsMarkedEvenAsAPduValueIntegerOnlyBelowIt) {
    struct row {
        int32_t kind;
        uint32_t flags;
        bool marked;
    } rows[] = {
        {GK_ENUMERATED, TOED_CTX_PDU, true},
        {GK_ENUMERATED, 0, true},
        {58, TOED_CTX_PDU, true},
        {GK_INTEGER, TOED_CTX_PDU, false},
        {GK_INTEGER, 0, true},
        {GK_HUGE_INTEGER, 0, true},
        {GK_BOOLEAN, 0, true},
        {GK_SEQUENCE, 0, false},
        {GK_REAL, 0, false},
        {GK_NULL, 0, false},
    };
    for (const row& r : rows) {
        gen_type type{};
        type.kind = r.kind;
        toed_ctx ctx{};
        ctx.type = &type;
        ctx.flags = r.flags;
        toed_mark_new_object(&ctx);
        EXPECT_EQ((ctx.flags & TOED_CTX_NEW_OBJECT) != 0, r.marked)
            << "kind " << r.kind << " flags " << r.flags;
    }
}

// The kind tests of the writers, over the kinds each names and a few it leaves out.
TEST(ToedKinds, TheKindTestsFollowTheirLists) {
    struct row {
        int32_t kind;
        bool may_have_methods; // toed_kind_may_have_methods
        bool built_on_decode;  // toed_kind_built_on_decode
        bool structured;       // toed_kind_is_structured
    } rows[] = {
        {GK_INTEGER, false, false, false},
        {GK_HUGE_INTEGER, false, true, false},
        {GK_ENUMERATED, false, true, false},
        {GK_BOOLEAN, false, false, false},
        {GK_OCTET_STRING_UNBOUNDED, false, true, false},
        {GK_CHAR_STRING_UNBOUNDED, false, true, false},
        {GK_OID_ENCODED, false, true, false},
        {GK_RELATIVE_OID_ENCODED, false, true, false},
        {GK_SET, true, false, true},
        {GK_SEQUENCE, true, false, true},
        {GK_CHOICE, true, false, true},
        {GK_SEQUENCE_OF_DLINKED, true, false, true},
        {GK_SET_OF_DLINKED_PLUS, true, false, false},
        {JK_HUGE_SET_OF, true, false, false},
        {GK_CLASS, true, false, false},
        {GK_CONTENTS_WRAPPER, true, false, false},
        {GK_EMBEDDED_PDV, false, false, false},
        {GK_OPEN_TYPE, false, false, false},
    };
    for (const row& r : rows) {
        gen_type type{};
        type.kind = r.kind;
        EXPECT_EQ(toed_kind_may_have_methods(&type), r.may_have_methods) << "kind " << r.kind;
        EXPECT_EQ(toed_kind_built_on_decode(&type), r.built_on_decode) << "kind " << r.kind;
        EXPECT_EQ(toed_kind_is_structured(&type), r.structured) << "kind " << r.kind;
        EXPECT_EQ(toed_holder_row(&type), r.kind == GK_CHOICE ? 1 : -1) << "kind " << r.kind;
    }
}

// The XML element names of types: built-in names with blanks and hyphens mapped, a type
// reference name as it stands, and an open type with type information as OPEN_TYPE when
// it has a class of its own but by its display name when its metadata lies in its
// parent's class.
TEST_F(ToedHelpers, XmlElementNamesOfTypes) {
    {
        std::ofstream file("m.asn");
        file << "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "CLS ::= CLASS { &id INTEGER UNIQUE, &Type }\n"
                "Own ::= CLS.&Type\n"
                "Ref ::= INTEGER\n"
                "S ::= SEQUENCE { bits BIT STRING, octets OCTET STRING, list SEQUENCE OF INTEGER,\n"
                "  set SET OF BOOLEAN, pdv EMBEDDED PDV, ref Ref, number INTEGER, inner CLS.&Type, own Own }\n"
                "END\n";
    }
    // What the probe saw; checked after the run, whose standard output is captured.
    struct row {
        const char* component;
        const char* element;
        std::string seen = "(no component)";
    } rows[] = {
        {"bits", "BIT_STRING"}, {"octets", "OCTET_STRING"}, {"list", "SEQUENCE_OF"}, {"set", "SET_OF"},
        {"pdv", "SEQUENCE"},      {"ref", "Ref"},             {"number", "INTEGER"},
    };
    bool probed = false, own_with_info = false, own_in_parent = true, inner_with_info = false, inner_in_parent = false;
    std::string own_name, inner_name, inner_display;
    jalvern_result result = run_jalvern_with_model({"-toed", "m.asn"}, [&](codegen_model* model) {
        const gen_type* s = model_type_named(model, "S");
        const gen_type* own = model_type_named(model, "Own");
        const gen_field* inner = s != nullptr ? model_field_named(s, "inner") : nullptr;
        if (s == nullptr || own == nullptr || inner == nullptr || inner->type == nullptr) return;
        probed = true;
        for (row& r : rows) {
            const gen_field* field = model_field_named(s, r.component);
            if (field != nullptr && field->type != nullptr) r.seen = toed_xml_type_name(field->type);
        }
        own_with_info = own->info != nullptr;
        own_in_parent = toed_metadata_in_parent(own);
        own_name = toed_xml_type_name(own);
        inner_with_info = inner->type->info != nullptr;
        inner_in_parent = toed_metadata_in_parent(inner->type);
        inner_name = toed_xml_type_name(inner->type);
        inner_display = java_type_display_name(inner->type);
    });
    ASSERT_TRUE(probed) << result.messages;
    for (const row& r : rows)
        EXPECT_EQ(r.seen, r.element) << r.component;
    EXPECT_TRUE(own_with_info);
    EXPECT_FALSE(own_in_parent);
    EXPECT_EQ(own_name, "OPEN_TYPE") << "an open type with a class of its own";
    EXPECT_TRUE(inner_with_info);
    EXPECT_TRUE(inner_in_parent);
    EXPECT_EQ(inner_name, inner_display) << "an open type whose metadata lies in its parent's class";
    EXPECT_NE(inner_name, "OPEN_TYPE");
}

// The fixed identification of EMBEDDED PDV and CHARACTER STRING types: exactly one
// selection of "fixed" (PRESENT) or of "syntaxes" with a value; the object identifiers
// of "syntaxes" as Java byte arrays of their contents octets (X.690 8.19: 1.2 is 0x2A,
// 2.1 is 0x51).
TEST_F(ToedHelpers, FixedIdentificationOfPdvAndCharacterStringTypes) {
    {
        std::ofstream file("m.asn");
        file << "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                "id-as OBJECT IDENTIFIER ::= { 1 2 3 }\n"
                "Fixed ::= EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS { fixed PRESENT }) })\n"
                "Syntaxes ::= EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS {\n"
                "  syntaxes ({ abstract { 1 2 3 }, transfer { 2 1 1 } }) }) })\n"
                "ByName ::= CHARACTER STRING (WITH COMPONENTS { ..., identification (WITH COMPONENTS {\n"
                "  syntaxes ({ abstract id-as, transfer { 2 1 200 } }) }) })\n"
                "FixedString ::= CHARACTER STRING (WITH COMPONENTS { ..., identification (WITH COMPONENTS {\n"
                "  fixed PRESENT }) })\n"
                "Plain ::= EMBEDDED PDV\n"
                "PresentOnly ::= EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS {\n"
                "  syntaxes PRESENT }) })\n"
                "Either ::= EMBEDDED PDV (WITH COMPONENTS { ..., identification (WITH COMPONENTS { fixed PRESENT }\n"
                "  | WITH COMPONENTS { syntax PRESENT }) })\n"
                "Number ::= INTEGER (1..5)\n"
                "END\n";
    }
    struct row {
        const char* type;
        bool selected;
        int fixed;
        const char* abstract_syntax;
        const char* transfer_syntax;
        std::string seen = "(not probed)";
    } rows[] = {
        {"Fixed", true, 1, "", ""},
        {"Syntaxes", true, 0, "{(byte)0x2A, (byte)0x03}", "{(byte)0x51, (byte)0x01}"},
        {"ByName", true, 0, "{(byte)0x2A, (byte)0x03}", "{(byte)0x51, (byte)0x81, (byte)0x48}"},
        {"FixedString", true, 1, "", ""},
        {"Plain", false, 0, "", ""},
        {"PresentOnly", false, 0, "", ""},
        {"Either", false, 0, "", ""},
        {"Number", false, 0, "", ""},
    };
    auto described = [](bool selected, const toed_fixed_id& id) {
        return std::string(selected ? "selected" : "not selected") + " fixed=" + std::to_string(id.fixed) + " " +
               (id.abstract_syntax != nullptr ? id.abstract_syntax : "") + " " +
               (id.transfer_syntax != nullptr ? id.transfer_syntax : "");
    };
    jalvern_result result = run_jalvern_with_model({"-toed", "m.asn"}, [&](codegen_model* model) {
        for (row& r : rows) {
            const gen_type* type = model_type_named(model, r.type);
            if (type == nullptr) continue;
            toed_fixed_id id{};
            bool selected = toed_fixed_identification(type, &id);
            r.seen = described(selected, id);
            if (toed_fixed_identification(type, nullptr) != selected) r.seen += " (differs without out)";
        }
    });
    for (const row& r : rows) {
        toed_fixed_id expected{r.fixed, r.abstract_syntax, r.transfer_syntax};
        EXPECT_EQ(r.seen, described(r.selected, expected)) << r.type << "\n" << result.messages;
    }
}

} // namespace

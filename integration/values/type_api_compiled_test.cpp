// The value/type API's type queries over a table that the real compiler builds: the components
// that relation constraints refer to, the printed definition of a type, the contained PDU and
// rules of contents-constrained strings, the class field of a table constraint and the length
// of the last CSV write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/testing/compiled_world.h"
#include "runtime/api/initial_values.h"
#include "runtime/api/type_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/notation/type_notation.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/whole_values.h"

namespace {

struct type_api_module {
    static constexpr const char* file = "values/type_api.asn";
    static constexpr const char* options = "-ber -per -debug";
};

class TypeApi : public CompiledWorld<type_api_module> {
protected:
    // What vyrIaPrintTypeNotation prints for the type, collected in a text block.
    std::string printed(const void* type, int32_t indent) {
        struct call {
            const void* type;
            int32_t indent;
        } arguments{type, indent};
        char* block = api_text_collect(
            &world, IA_TEXT_BLOCK_SIZE, false,
            [](VyrGlobal* w, void* a) {
                auto* c = static_cast<call*>(a);
                vyrIaPrintTypeNotation(w, c->type, c->indent);
            },
            &arguments);
        std::string text = block ? block : "<null>";
        vyrIaFreeText(&world, block);
        return text;
    }
};

TEST_F(TypeApi, ComponentsThatRelationsReferToCarryTheFlag) {
    const ct_type_entry* invoke = named("Invoke");
    struct row {
        uint32_t index;
        bool marked;
    } rows[] = {{0, false}, {1, true}, {2, false}, {3, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(vyrIaIsComponentRemoved(&world, invoke, r.index), r.marked);
    }
    // A CHOICE never answers true, whatever its fields carry; neither does a type without
    // components nor a null handle.
    const ct_type_entry* pick = named("Pick");
    for (uint32_t i = 0; i < vyrIaGetComponentCount(&world, pick); ++i)
        EXPECT_FALSE(vyrIaIsComponentRemoved(&world, pick, i)) << i;
    EXPECT_FALSE(vyrIaIsComponentRemoved(&world, named("Inner"), 0));
    EXPECT_FALSE(vyrIaIsComponentRemoved(&world, nullptr, 0));
    EXPECT_FALSE(vyrIaIsComponentRemoved(nullptr, invoke, 1));
}

TEST_F(TypeApi, TypeNotationPrintsTheDefinitionWithItsTags) {
    EXPECT_EQ(printed(named("Small"), 0),
              "Small ::= [APPLICATION 3] SEQUENCE {\n"
              "  n   [0] INTEGER (0..9),\n"
              "  f   [1] BOOLEAN\n"
              "}\n");
    // A second print gives the same text: the bookkeeping of printed definitions is emptied.
    EXPECT_EQ(printed(named("Small"), 0), printed(named("Small"), 0));
    // Without tags under the plain-text flag; an indent of 1 is two blanks in front.
    ASSERT_EQ(vyrIaSetFlags(&world, vyrIaGetFlags(&world) | IA_TYPE_TEXT_PLAIN), 0);
    EXPECT_EQ(printed(named("Small"), 1).substr(0, 21), "  Small ::= SEQUENCE ");
    // An anonymous type (the element of Invoke's serial component is INTEGER) prints nothing.
    EXPECT_EQ(printed(vyrIaGetComponentType(&world, named("Invoke"), 0), 0), "");
    EXPECT_EQ(printed(nullptr, 0), "");
}

TEST_F(TypeApi, ContainedPduAndRulesOfContentsConstrainedTypes) {
    const int inner = pdu_number("Inner");
    ASSERT_GT(inner, 0);
    const ct_type_entry* holders = named("Holders");
    struct row {
        const void* type;
        int32_t pdu;
        int32_t rules;
    } rows[] = {
        {vyrIaGetComponentType(&world, holders, 0), inner, VYR_PER_ALIGNED},
        {vyrIaGetComponentType(&world, holders, 1), inner, VYR_DER},
        {vyrIaGetComponentType(&world, holders, 2), inner, -1},
        {named("Inner"), 0, -1},
        {holders, 0, -1},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE(i);
        const row& r = rows[i];
        EXPECT_EQ(vyrIaIsContainingType(&world, r.type), r.pdu != 0);
        // The PDU of the contained type: Inner itself, or the table's PDU entry made for the
        // contained type of that string.
        const int32_t pdu = vyrIaGetContainedPdu(&world, r.type);
        if (r.pdu == 0) {
            EXPECT_EQ(pdu, 0);
        } else {
            ASSERT_GT(pdu, 0);
            const ct_type_entry* contained = vyrIaGetTypeHandle(&world, uint32_t(pdu));
            EXPECT_EQ(vyrIaGetAsn1Type(&world, contained), uint32_t(IA_SEQUENCE));
            EXPECT_STREQ(vyrIaGetComponentName(&world, contained, 1), "b");
        }
        EXPECT_EQ(vyrIaGetContainedRules(&world, r.type), r.rules);
    }
    EXPECT_EQ(vyrIaGetContainedPdu(&world, nullptr), 0);
    EXPECT_EQ(vyrIaGetContainedRules(&world, nullptr), -1);
}

TEST_F(TypeApi, ConstrainingFieldOfATableConstraint) {
    const ct_type_entry* invoke = named("Invoke");
    const ct_type_entry* operation = named("OPERATION");
    const ct_field_entry* code = vyrIaGetComponentField(&world, operation, 0);
    const ct_field_entry* arg = vyrIaGetComponentField(&world, operation, 1);
    ASSERT_NE(code, nullptr);
    ASSERT_NE(arg, nullptr);
    EXPECT_EQ(vyrIaTypeConstrainingField(&world, vyrIaGetComponentType(&world, invoke, 1)), code);
    EXPECT_EQ(vyrIaTypeConstrainingField(&world, vyrIaGetComponentType(&world, invoke, 2)), arg);
    // A value field and a type field: the categories the environment tells apart by it.
    EXPECT_EQ(vyrIaGetFieldCategory(&world, code), 0u);
    EXPECT_EQ(vyrIaGetFieldCategory(&world, arg), 1u);
    EXPECT_EQ(vyrIaTypeConstrainingField(&world, vyrIaGetComponentType(&world, invoke, 0)), nullptr);
    EXPECT_EQ(vyrIaTypeConstrainingField(&world, nullptr), nullptr);
}

TEST_F(TypeApi, CsvOutputLengthFollowsTheLastWrite) {
    EXPECT_EQ(vyrIaGetCsvOutputLength(&world), 0u);
    const ct_type_entry* small = named("Small");
    void* value = nullptr;
    ASSERT_EQ(vyrIaNewValue(&world, small, &value), 0);

    // Into a new text block.
    VyrBuf out{0, nullptr};
    ASSERT_EQ(vyrIaValueToCsv(&world, small, value, &out), 0);
    ASSERT_GT(out.length, 0);
    EXPECT_EQ(vyrIaGetCsvOutputLength(&world), uint32_t(out.length));
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(out.value)), size_t(out.length));
    const uint32_t whole = uint32_t(out.length);
    vyrIaFreeText(&world, reinterpret_cast<char*>(out.value));

    // Into a caller's buffer: the same length; a buffer too small fails and leaves 0.
    char buffer[256];
    VyrBuf into{int32_t(sizeof buffer), reinterpret_cast<unsigned char*>(buffer)};
    ASSERT_EQ(vyrIaValueToCsv(&world, small, value, &into), 0);
    EXPECT_EQ(vyrIaGetCsvOutputLength(&world), whole);
    VyrBuf tiny{2, reinterpret_cast<unsigned char*>(buffer)};
    EXPECT_EQ(vyrIaValueToCsv(&world, small, value, &tiny), IA_OUTPUT_TOO_SMALL);
    EXPECT_EQ(vyrIaGetCsvOutputLength(&world), 0u);
    // Re-initialising the context forgets the length.
    into = {int32_t(sizeof buffer), reinterpret_cast<unsigned char*>(buffer)};
    ASSERT_EQ(vyrIaValueToCsv(&world, small, value, &into), 0);
    EXPECT_EQ(vyrIaGetCsvOutputLength(&world), whole);
    ASSERT_NE(vyrIaInitCsv(&world, nullptr), nullptr);
    EXPECT_EQ(vyrIaGetCsvOutputLength(&world), 0u);
    vyrIaFreeValue(&world, small, value);
    EXPECT_EQ(vyrIaGetCsvOutputLength(nullptr), 0u);
}

}  // namespace

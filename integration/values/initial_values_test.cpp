// Initial values over testdata/values/initial.asn, printed as value notation: the built-in
// options, option changes (recursion limit, list count, fill characters, object-identifier
// rows), SIZE and value constraints, named numbers that fail their constraint and the
// constraint check of every constrained fixture's value, contained values of contents-constrained
// types and components whose values come from the first object of their object set.
#include <string>

#include "integration/values/initial_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/values/value_representation.h"

namespace {

class InitialValues : public InitialWorld {};

TEST_F(InitialValues, BuiltInOptionsGiveTheDocumentedValues) {
    // Texts as the value printer writes them (white space runs shown as one blank).
    struct Case {
        const char* type;
        const char* printed;
    } cases[] = {
        {"Pair", "{ a 0 }"},
        {"Flag", "FALSE"},
        {"Octets", "'00'H"},
        {"Text", "\"0\""},
        {"Bits", "'0'B"},
        {"NamedBits", "'1001'B"},
        {"Oid", "{ 0 0 }"},
        {"OidIri", "\"/ISO/Registration-Authority\""},
        {"Utc", "\"000101000000Z\""},
        {"Day", "\"2000-01-01\""},
        {"Clock", "\"00:00:00\""},
        {"Stamp", "\"2000-01-01T00:00:00\""},
        {"Span", "\"P0Y\""},
        {"Nothing", "NULL"},
        {"Colour", "red"},
        {"Range", "5"},
        {"Natural", "0"},
        {"Shape", "circle : 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(initial(c.type), c.printed) << c.type;
    // The printer shows GeneralizedTime with its fraction: compared with the text read back.
    EXPECT_EQ(initial("Gen"), literal("Gen", "\"20000101000000\""));
}

TEST_F(InitialValues, NamedBitsLengthenTheStringToTheLastOne) {
    // BIT STRING { a(0), b(3) }: bits 0 and 3 set in a string of four bits, '1001'B.
    void* value = nullptr;
    ASSERT_EQ(vyrIaNewValue(&world, named("NamedBits"), &value), 0);
    EXPECT_EQ(bits_of("NamedBits", value), "1001");
    vyrIaFreeValue(&world, named("NamedBits"), value);
    // Without named bits the option's length of one 0 bit stays.
    options.flags = INIT_NO_NAMED_BITS;
    EXPECT_EQ(initial("NamedBits"), "'0'B");
}

TEST_F(InitialValues, RecursionLimitBoundsARecursiveSequence) {
    EXPECT_EQ(initial("Tree"), "{ label 0, children { } }");
    options.recursion_limit = 2;
    EXPECT_EQ(initial("Tree"), literal("Tree", "{ label 0, children { { label 0, children { } } } }"));
    // Limit 0: lists of structured elements stay empty, mandatory components are still built.
    options.recursion_limit = 0;
    EXPECT_EQ(initial("Tree"), "{ label 0, children { } }");
    EXPECT_EQ(initial("Forest"), "{ tree { label 0, children { } } }");
    EXPECT_EQ(initial("Holder"), "{ inner { a 0 }, range 5 }");
}

TEST_F(InitialValues, ListCountsFollowSizeConstraints) {
    options.list_count = 7;
    EXPECT_EQ(initial("Upto5"), literal("Upto5", "{ 0 }"));
    EXPECT_EQ(initial("From2"), literal("From2", "{ 0, 0 }"));
    EXPECT_EQ(initial("NoneAllowed"), literal("NoneAllowed", "{ }"));
    options.list_count = 3;
    EXPECT_EQ(initial("Upto5"), literal("Upto5", "{ 0, 0, 0 }"));
    // The printed list ends at its last element: nothing is read, or reported, past it.
    EXPECT_EQ(initial("Upto5"), "{ 0, 0, 0 }");
    EXPECT_EQ(initial("From2"), "{ 0, 0 }");
}

TEST_F(InitialValues, OptionsChangeTheSimpleValues) {
    options.flags = INIT_BOOLEAN_TRUE | INIT_BITS_ONE | INIT_OPTIONAL_COMPONENTS;
    options.bit_string_length = 3;
    options.octet_fill = 0xAB;
    options.octet_string_length = 2;
    options.char_fill = 'z';
    options.char_string_length = 4;
    options.enumerator_index = 2;
    options.integer_value = -4;
    options.oid_index = 11;
    options.year = 1999;
    options.choice_index = 5;   // out of range: the first alternative
    EXPECT_EQ(initial("Pair"), "{ a -4, b TRUE }");
    EXPECT_EQ(initial("Bits"), "'111'B");
    EXPECT_EQ(initial("Octets"), "'ABAB'H");
    EXPECT_EQ(initial("Text"), "\"zzzz\"");
    EXPECT_EQ(initial("Colour"), "blue");
    EXPECT_EQ(initial("Oid"), "{ 2 16 }");
    EXPECT_EQ(initial("Utc"), "\"990101000000Z\"");
    EXPECT_EQ(initial("Natural"), "0");   // unsigned: a negative option is 0
    EXPECT_EQ(initial("Shape"), "circle : -4");
    options.char_string_length = 0;
    EXPECT_EQ(initial("Text"), "\"\"");
    // A fill character that is not printable is written as a tuple.
    options.char_fill = 7;
    options.char_string_length = 2;
    EXPECT_EQ(initial_parses("Text"), 0);
}

TEST_F(InitialValues, ObjectIdentifierRowsOutsideTheTableFallBack) {
    options.oid_index = 13;
    options.oid_iri_index = 13;
    EXPECT_EQ(initial("Oid"), "{ 0 0 }");
    EXPECT_EQ(initial("OidIri"), "\"/ISO/Registration-Authority\"");
    options.oid_index = -1;
    options.oid_iri_index = 6;
    EXPECT_EQ(initial("Oid"), "{ 0 0 }");
    EXPECT_EQ(initial("OidIri"), "\"/ISO/Standard\"");
}

TEST_F(InitialValues, ConstraintsShapeTheValue) {
    // -1 breaks (0..10): the next named number, seven, is taken.
    EXPECT_EQ(initial("Picky"), "seven");
    // 'z' is outside FROM ("a".."f"): '0' is outside too, so the first permitted character.
    options.char_fill = 'z';
    EXPECT_EQ(initial("Letters"), "\"a\"");
    // The first permitted character is a space: the second one is used.
    EXPECT_EQ(initial("Spaced"), "\"x\"");
    // A single value that the constraint names.
    EXPECT_EQ(initial("Fixed"), "\"abc\"");
}

TEST_F(InitialValues, ConstrainedFixturesPassTheConstraintCheck) {
    options.list_count = 7;
    options.char_fill = 'z';
    for (const char* name : {"Range", "Natural", "Picky", "Letters", "Spaced", "Fixed", "Upto5", "From2",
                             "NoneAllowed", "Holder"}) {
        void* value = nullptr;
        ASSERT_EQ(vyrIaNewValue(&world, named(name), &value), 0) << name;
        EXPECT_EQ(vyrIaCheckConstraints(&world, named(name), value), 1) << name;
        vyrIaFreeValue(&world, named(name), value);
    }
}

TEST_F(InitialValues, CreatorsReportBadArguments) {
    void* value = nullptr;
    EXPECT_EQ(vyrIaNewPduValue(&world, 999, &value), 20);
    EXPECT_EQ(vyrIaNewPduValue(&world, 0, &value), 20);
    EXPECT_EQ(vyrIaNewValue(nullptr, named("Pair"), &value), 6);
    // A component value: component 1 of Pair is its BOOLEAN.
    ASSERT_EQ(vyrIaNewComponentValue(&world, named("Pair"), 1, &value, nullptr), 0);
    ASSERT_NE(value, nullptr);
    vyrIaFreeValue(&world, vyrIaGetComponentType(&world, named("Pair"), 1), value);
    EXPECT_EQ(vyrIaNewComponentValue(&world, named("Pair"), 9, &value, nullptr), 20);
}

TEST_F(InitialValues, RandomNumbersStayInTheirRange) {
    EXPECT_EQ(init_random_between(1, 1), 1);     // a maximum of 1 still gives 1
    EXPECT_EQ(init_random_between(5, 3), 5);     // maximum below minimum: the minimum
    vyrIaSeedInitRandom(12345);
    for (int i = 0; i < 200; ++i) {
        int32_t n = init_random_between(3, 9);
        EXPECT_GE(n, 3);
        EXPECT_LT(n, 9);                         // the maximum itself is not drawn
    }
    options.flags = INIT_RANDOM_CHAR_LENGTH;
    options.char_string_length = 1;
    EXPECT_EQ(initial("Text"), "\"0\"");
}

TEST_F(InitialValues, PathConstraintsReachComponentsOfAValueTree) {
    // Holder.list (index 1), element 0: the element type Pair gets no constraints from above.
    int32_t index_path[] = {2, 1, 0};
    VyrConstraintPath path{};
    path.lists[0] = IA_NO_LIST;
    vyrIaCollectPathConstraints(&world, named("Holder"), 0, index_path, &path);
    EXPECT_EQ(path.count, 0u);
    // A negative index ends the walk at once.
    int32_t stopped[] = {2, -1, 0};
    vyrIaCollectPathConstraints(&world, named("Holder"), 0, stopped, &path);
    EXPECT_EQ(path.count, 0u);
}

TEST_F(InitialValues, ContentsConstrainedTypesHoldTheContainedInitialValue) {
    // OCTET STRING (CONTAINING Inner): the decoded contained value is Inner's own initial value.
    for (const char* name : {"Carrier"}) {
        void* value = nullptr;
        ASSERT_EQ(vyrIaNewValue(&world, named(name), &value), 0) << name;
        const ct_type_entry* wrapped = named(name);
        void* form = value;
        if (wrapped->kind != K_CONTENTS_CONSTRAINED) {
            // Carrier: component 1 (body) is the contents-constrained string.
            ASSERT_EQ(vyrIaGetComponentValue(&world, wrapped, value, 1, &form), 0);
            wrapped = vyrIaGetComponentType(&world, wrapped, 1);
        }
        ASSERT_EQ(wrapped->kind, uint32_t(K_CONTENTS_CONSTRAINED)) << name;
        void* decoded = nullptr;
        VyrBuf encoding{};
        ASSERT_EQ(vyrIaGetContainedValue(&world, wrapped, form, &decoded, &encoding), 0) << name;
        ASSERT_NE(decoded, nullptr) << name;
        EXPECT_EQ(print("Inner", decoded), "{ n 3, flag FALSE }") << name;
        EXPECT_EQ(vyrIaCheckConstraints(&world, named(name), value), 1) << name;
        vyrIaFreeValue(&world, named(name), value);
    }
}

TEST_F(InitialValues, TableConstrainedComponentsTakeTheFirstObject) {
    // The first object of Attributes is { &id 7, &Type Payload }: the key gets 7 and the open
    // type an initial value of Payload, which keeps the component relation satisfied.
    void* value = nullptr;
    ASSERT_EQ(vyrIaNewValue(&world, named("Attribute"), &value), 0);
    void* id = nullptr;
    void* open = nullptr;
    ASSERT_EQ(vyrIaGetComponentValue(&world, named("Attribute"), value, 0, &id), 0);
    ASSERT_EQ(vyrIaGetComponentValue(&world, named("Attribute"), value, 1, &open), 0);
    char* key = vyrIaValueToNotationText(&world, vyrIaGetComponentType(&world, named("Attribute"), 0), id);
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key, "7");
    vyrIaFreeText(&world, key);
    const ct_type_entry* open_type = vyrIaGetComponentType(&world, named("Attribute"), 1);
    EXPECT_EQ(vyrIaGetTypeHandle(&world, uint32_t(open_type_pdu_number(open_type, open))), named("Payload"));
    open_type_parts parts{};
    ASSERT_TRUE(read_open_type(open_type, value_form(open_type, open), &parts));
    ASSERT_NE(parts.decoded, nullptr);
    EXPECT_EQ(print("Payload", parts.decoded), "{ n 3, flag FALSE }");
    EXPECT_EQ(vyrIaCheckConstraints(&world, named("Attribute"), value), 1);
    vyrIaFreeValue(&world, named("Attribute"), value);

    // A CHOICE alternative and a list element with a table constraint take the key too.
    EXPECT_EQ(initial("Pick"), "code : 7");
    options.list_count = 2;
    EXPECT_EQ(initial("Codes"), literal("Codes", "{ 7, 7 }"));
    EXPECT_EQ(initial("Codes"), "{ 7, 7 }");
}

TEST_F(InitialValues, ObjectsAreLeftAsideWhenTheApiSaysSo) {
    // With objects not used the key is built from its type (INTEGER: 0) like any other component.
    world.valueApi.optionBits |= 0x10000000;
    EXPECT_EQ(initial("Pick"), "code : 0");
    EXPECT_EQ(initial("Codes"), literal("Codes", "{ 0 }"));
    world.valueApi.optionBits &= ~uint32_t(0x10000000);
    EXPECT_EQ(initial("Pick"), "code : 7");
}

} // namespace

// The structured value parsers over testdata/values/structured.asn: SEQUENCE, SET, CHOICE and
// the list forms in every storage form parsed from value notation and printed back, and the
// codes (with their details) of bad notation.
#include <string>

#include "integration/notation/structured_fixture.h"

namespace {

class StructuredParsers : public StructuredWorld {};

struct Accepted {
    const char* type;
    const char* text;
    const char* printed;
};

TEST_F(StructuredParsers, AcceptedTextsPrintBack) {
    const Accepted cases[] = {
        {"Pair", "{a 1}", "value Pair ::= { a 1 }"},
        {"Pair", "{a 1, b TRUE}", "value Pair ::= { a 1, b TRUE }"},
        {"Pair", "{a 1 b TRUE}", "value Pair ::= { a 1, b TRUE }"},
        {"Pair", " { -- note -- a 7 }", "value Pair ::= { a 7 }"},
        {"Coords", "{y 2, x 1}", "value Coords ::= { x 1, y 2 }"},
        {"Shape", "circle : 5", "value Shape ::= circle : 5"},
        {"Shape", "circle 5", "value Shape ::= circle : 5"},
        {"Shape", "square {x 3}", "value Shape ::= square : { x 3 }"},
        {"Shape", "none:NULL", "value Shape ::= none : NULL"},
        {"Empty", "{ }", "value Empty ::= { }"},
        {"Record", "{name \"r\", points {{x 1}, {x 2, y 3}}, mark size : 4, flag FALSE, held {x 9}, extra 6}",
         "value Record ::= { name \"r\", points { { x 1 }, { x 2, y 3 } }, mark size : 4, flag FALSE, held { x 9 }, "
         "extra 6 }"},
        {"Record", "{name \"\", points {}}", "value Record ::= { name \"\", points { } }"},
        {"Formula", "{e sum : {num : 1, sum : {num : 2, sum : {}}}}",
         "value Formula ::= { e sum : { num : 1, sum : { num : 2, sum : { } } } }"},
    };
    for (const Accepted& c : cases) {
        EXPECT_EQ(round_trip(c.type, c.text), c.printed) << c.text;
        EXPECT_TRUE(details.empty()) << c.text << ": code " << (details.empty() ? 0 : details.front().code);
        details.clear();
    }
}

TEST_F(StructuredParsers, EveryListFormHoldsItsElementsInOrder) {
    const Accepted cases[] = {
        {"Numbers", "{1 2 3}", "value Numbers ::= { 1, 2, 3 }"},
        {"Numbers", "{}", "value Numbers ::= { }"},
        {"Few", "{1, 2, 3}", "value Few ::= { 1, 2, 3 }"},
        {"Tray", "{4, 5, 6}", "value Tray ::= { 4, 5, 6 }"},
        {"Tray", "{}", "value Tray ::= { }"},
        {"Heap", "{{x 1}, {x 2, y 3}, {x 4}}", "value Heap ::= { { x 1 }, { x 2, y 3 }, { x 4 } }"},
        {"Chain", "{7, 8, 9}", "value Chain ::= { 7, 8, 9 }"},
        {"Counted", "{7, 8, 9}", "value Counted ::= { 7, 8, 9 }"},
        {"Named", "{item 1, item 2}", "value Named ::= { item 1, item 2 }"},
        {"Named", "{1, 2}", "value Named ::= { item 1, item 2 }"},
    };
    for (const Accepted& c : cases)
        EXPECT_EQ(round_trip(c.type, c.text), c.printed) << c.text;
    EXPECT_TRUE(details.empty());
}

TEST_F(StructuredParsers, ExtensionAdditionsSetTheirPresenceBits) {
    // Grown is extensible; its presence is read through the API.
    const ct_type_entry* grown = named("Grown");
    struct Case {
        const char* text;
        bool b, c;
    };
    const Case cases[] = {{"{a 1}", false, false}, {"{a 1, c TRUE}", false, true}, {"{a 1, b 2, c FALSE}", true, true}};
    for (const Case& c : cases) {
        void* value = nullptr;
        ASSERT_EQ(parse("Grown", c.text, &value), 0) << c.text;
        EXPECT_EQ(vyrIaIsComponentPresent(&world, grown, 1, value), c.b) << c.text;
        EXPECT_EQ(vyrIaIsComponentPresent(&world, grown, 2, value), c.c) << c.text;
        EXPECT_EQ(vyrIaFreeValue(&world, grown, value), 0);
    }
    details.clear();
    EXPECT_EQ(round_trip("Grown", "{b 2}"), "code 41");
    EXPECT_EQ(first_detail(), "a#b 2}");
}

TEST_F(StructuredParsers, ListLinksAndCountsAreExact) {
    void* value = nullptr;
    ASSERT_EQ(parse("Counted", "{1, 2, 3}", &value), 0);
    const ct_type_entry* counted = named("Counted");
    const unsigned char* header = value_form(counted, value);
    EXPECT_EQ(list_element_count(counted, header), 3u);
    void* first = list_first_node(counted, header);
    void* last = load_pointer(header + sizeof(void*));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list_node_previous(first), nullptr);
    void* second = list_node_next(first);
    EXPECT_EQ(list_node_previous(second), first);
    EXPECT_EQ(list_node_next(second), last);
    EXPECT_EQ(list_node_previous(last), second);
    EXPECT_EQ(list_node_next(last), nullptr);
    EXPECT_EQ(vyrIaFreeValue(&world, counted, value), 0);
}

struct Refused {
    const char* type;
    const char* text;
    int32_t code;
    const char* detail;   // null: not checked
    int32_t number;       // the number argument, -1: not checked
};

TEST_F(StructuredParsers, BadNotationGivesItsCodeAndDetail) {
    const Refused cases[] = {
        {"Pair", "{b TRUE}", 41, "a#b TRUE}", -1},
        {"Pair", "{1}", 42, "a#1}", -1},
        {"Pair", "{a 1,}", 42, "b#}", -1},
        {"Pair", "{a 1, b TRUE,}", 39, "{a 1, b TRUE,}", -1},
        {"Pair", "{a 1, c 2}", 42, "b#c 2}", -1},
        {"Pair", "a 1", 39, "a 1", -1},
        {"Pair", "{a 1", 42, "b#", -1},
        {"Coords", "{x 1, x 2}", 25, nullptr, 0},
        {"Coords", "{x 1, y 2, x 3}", 25, nullptr, 0},
        {"Coords", "{x 1, z 2}", 24, "z 2}", 1},
        {"Coords", "{y 2}", 41, "x#{y 2}", -1},
        {"Coords", "{x 1,}", 24, "{x 1,}", -1},
        {"Shape", "oval : 3", 28, "oval : 3", -1},
        {"Shape", "circle", 28, "circle", -1},
        {"Shape", "7", 28, "7", -1},
        {"Numbers", "{1, 2,}", 39, "{1, 2,}", -1},
        {"Numbers", "1 2", 39, "1 2", -1},
        {"Numbers", "", 23, nullptr, -1},
    };
    for (const Refused& c : cases) {
        details.clear();
        EXPECT_EQ(round_trip(c.type, c.text), "code " + std::to_string(c.code)) << c.text;
        ASSERT_FALSE(details.empty()) << c.text;
        EXPECT_EQ(details.front().code, c.code) << c.text;
        if (c.detail) {
            EXPECT_EQ(details.front().detail, c.detail) << c.text;
        }
        if (c.number >= 0) {
            EXPECT_EQ(details.front().number, c.number) << c.text;
        }
    }
}

// A caller that publishes a report learns the first fault, its place (an offset into the text)
// and the components around it; the codes and details stay those of the reader without one.
// With commas required, two components or elements without a comma between them are refused
// (39, the text from where the comma belongs); without, they are accepted as before.
TEST_F(StructuredParsers, AReportNamesTheFaultItsPlaceAndComponent) {
    struct Case {
        const char* type;
        const char* text;
        bool commas;
        int32_t code;
        const char* detail;
        int32_t fault;
        uint32_t offset;
        int32_t component;       // the report's component, -1 none
        const char* identifier;  // "" none
        const char* path;        // the path's components, outermost first, as "i.j"
    } cases[] = {
        {"Pair", "{a 1, c 2}", false, 42, "b#c 2}", VN_FAULT_UNKNOWN_IDENTIFIER, 6, -1, "c", ""},
        {"Pair", "{b TRUE}", false, 41, "a#b TRUE}", VN_FAULT_MISSING_COMPONENT, 1, 0, "b", ""},
        {"Pair", "{a 1,}", false, 42, "b#}", VN_FAULT_TRAILING_COMMA, 4, -1, "", ""},
        {"Pair", "{a 1, b TRUE,}", false, 39, "{a 1, b TRUE,}", VN_FAULT_TRAILING_COMMA, 12, -1, "", ""},
        {"Pair", "{1}", false, 42, "a#1}", VN_FAULT_MISSING_IDENTIFIER, 1, 0, "", ""},
        {"Pair", "{a 1 b TRUE}", true, 39, "b TRUE}", VN_FAULT_MISSING_COMMA, 5, 1, "", ""},
        {"Pair", "{a 1", false, 42, "b#", VN_FAULT_BRACES, 4, -1, "", ""},
        {"Coords", "{x 1, x 2}", false, 25, nullptr, VN_FAULT_MISPLACED_IDENTIFIER, 6, 0, "x", ""},
        {"Coords", "{x 1 y 2}", true, 39, "y 2}", VN_FAULT_MISSING_COMMA, 5, -1, "", ""},
        {"Shape", "oval : 3", false, 28, "oval : 3", VN_FAULT_UNKNOWN_IDENTIFIER, 0, -1, "oval", ""},
        {"Numbers", "{1 2}", true, 39, "2}", VN_FAULT_MISSING_COMMA, 3, 1, "", ""},
        {"Numbers", "{1, 2,}", false, 39, "{1, 2,}", VN_FAULT_TRAILING_COMMA, 5, -1, "", ""},
        {"Record", "{name \"r\", points {{x 1}, {x TRUE}}}", false, -1, nullptr, VN_FAULT_BAD_VALUE, 29, -1, "",
         "1.1.0"},
    };
    for (const Case& c : cases) {
        VyrNotationReport report{};
        report.commasRequired = c.commas;
        world.inner->notationReport = &report;
        details.clear();
        void* value = nullptr;
        int32_t rc = parse(c.type, c.text, &value);
        world.inner->notationReport = nullptr;
        EXPECT_NE(rc, 0) << c.text;
        if (c.code >= 0) {
            EXPECT_EQ(rc, c.code) << c.text;
        }
        EXPECT_EQ(value, nullptr) << c.text;
        if (c.detail) {
            EXPECT_EQ(first_detail(), c.detail) << c.text;
        }
        EXPECT_EQ(report.fault, c.fault) << c.text;
        EXPECT_EQ(report.offset, c.offset) << c.text;
        EXPECT_EQ(report.component, c.component) << c.text;
        EXPECT_EQ(std::string(c.text).substr(report.identifierOffset, report.identifierLength), c.identifier)
            << c.text;
        std::string path;
        for (uint32_t k = report.depth; k-- > 0;)
            path += (path.empty() ? "" : ".") + std::to_string(report.path[k].component);
        EXPECT_EQ(path, c.path) << c.text;
    }
    // Without commas required, the same texts read as they always have.
    EXPECT_EQ(round_trip("Pair", "{a 1 b TRUE}"), "value Pair ::= { a 1, b TRUE }");
    EXPECT_EQ(round_trip("Numbers", "{1 2}"), "value Numbers ::= { 1, 2 }");
}

TEST_F(StructuredParsers, TooManyElementsForABoundedListIsRefusedNotOverrun) {
    for (const char* type : {"Tray", "Few"}) {
        details.clear();
        EXPECT_EQ(round_trip(type, "{1, 2, 3, 4}"), "code 14") << type;
        ASSERT_FALSE(details.empty());
        EXPECT_EQ(details.front().code, 14);
        EXPECT_EQ(details.front().number, 3);
    }
}

TEST_F(StructuredParsers, AFailingComponentLeavesNothingBehind) {
    // The partly built value is freed by the driver; the world's allocator sees no leak.
    for (const char* text : {"{name \"x\", points {{x 1}, {x TRUE}}}", "{name \"x\", points {{x 1}}, mark box : 1}",
                             "{name \"x\", points {{x 1}}, held {y 1}}"}) {
        void* value = reinterpret_cast<void*>(1);
        EXPECT_NE(parse("Record", text, &value), 0) << text;
        EXPECT_EQ(value, nullptr) << text;
    }
}

} // namespace

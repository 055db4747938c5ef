// The syntax outline written by the compiler for real input files: the lines, their
// positions, codes and references, the files made for a prefix and the message-output form.
#include <string>

#include "compiler/testing/testdata_text.h"
#include "integration/outputs/outline_fixture.h"

namespace {

const char HEADER[] = "=============================\nPrining ASN.1 syntax outline:\n=============================\n";
const char TRAILER[] = "\n=============================\n";

// Module text used by several cases: the module header is on line 1 (24 bytes with its
// line feed), so line 2 starts at offset 24.
std::string module_text(const std::string& body, const std::string& line_end = "\n") {
    return "M DEFINITIONS ::= BEGIN" + line_end + body + "END" + line_end;
}

TEST_F(OutlineOutputTest, SingleTypeAssignmentMatchesGolden) {
    write("outline_single_type.asn", testdata_text("outputs/outline_single_type.asn"));
    ASSERT_EQ(compile("-zoutlinePrefix P -zoutlineOnly outline_single_type.asn"), 0) << read("messages.txt");
    // Input file 1 (one module, up to the end of the file at 42), module 1.1 over lines
    // 1-3 (offset 0 to the end of END at 41), T at 24 up to the end of INTEGER at 37.
    EXPECT_EQ(read("P-1.outl"), testdata_text("outputs/outline_single_type.outl"));
}

TEST_F(OutlineOutputTest, ItemOverSeveralLinesPrintsItsSpan) {
    // "S ::= SEQUENCE {" starts line 2 at 24; the closing brace is on line 4.
    write("s.asn", module_text("S ::= SEQUENCE {\n  a BOOLEAN\n}\n"));
    ASSERT_EQ(compile("-zoutlinePrefix P -zoutlineOnly s.asn"), 0) << read("messages.txt");
    std::string outline = read("P-1.outl");
    // Offsets: line 2 is 17 bytes (24-40), "  a BOOLEAN" starts at 41 with a at 43 and
    // BOOLEAN ending at 52; "}" is at 53, so the assignment spans 24..54.
    EXPECT_NE(outline.find("\n1.1.1|1:31|2:2|24:30||S"), std::string::npos) << outline;
    EXPECT_NE(outline.find("\n1.1.1.1|2:4|3|43:9||a"), std::string::npos) << outline;
}

TEST_F(OutlineOutputTest, CrlfFileAddsCarriageReturnCounts) {
    write("crlf.asn", module_text("T ::= INTEGER\r\n", "\r\n"));
    ASSERT_EQ(compile("-zoutlinePrefix P -zoutlineOnly crlf.asn"), 0) << read("messages.txt");
    std::string outline = read("P-1.outl");
    // T at 25 after one CR, no CR inside: "25:13:1". The module holds two CRs (before
    // "T" and before "END") from offset 0 to the end of END at 43: "0:43:0:2".
    EXPECT_NE(outline.find("\n1.1.1|1:19|2|25:13:1||T"), std::string::npos) << outline;
    EXPECT_NE(outline.find("\n\n1.1|13|1:2|0:43:0:2|1|M"), std::string::npos) << outline;
}

TEST_F(OutlineOutputTest, ReferenceListGivesIdLineOffsetAndLength) {
    // Line 3 "B ::= SEQUENCE { x A }" starts at 38: x at 55, A at 57, "}" ends at 60.
    write("r.asn", module_text("A ::= INTEGER\nB ::= SEQUENCE { x A }\n"));
    ASSERT_EQ(compile("-zoutlinePrefix P -zoutlineOnly r.asn"), 0) << read("messages.txt");
    std::string outline = read("P-1.outl");
    // The component x (55, 3 bytes) and the name A (57, 1 byte) both refer to 1.1.1,
    // on the assignment's own line, 17 and 19 bytes into it.
    EXPECT_NE(outline.find("\n1.1.2|1:31|3|38:22|1.1.1:0:17:3,1.1.1:0:19:1|B"), std::string::npos) << outline;
    EXPECT_NE(outline.find("\n1.1.2.1|2:19|3|55:3|1.1.1|x"), std::string::npos) << outline;
}

TEST_F(OutlineOutputTest, TwoInputFilesGiveTwoFiles) {
    write("a.asn", "A1 DEFINITIONS ::= BEGIN\nT ::= BOOLEAN\nEND\n");
    write("b.asn", "B1 DEFINITIONS ::= BEGIN\nU ::= NULL\nEND\n");
    ASSERT_EQ(compile("-zoutlinePrefix P -zoutlineOnly a.asn b.asn"), 0) << read("messages.txt");
    // Line 2 of each file starts at 25, after "A1 DEFINITIONS ::= BEGIN\n".
    EXPECT_NE(read("P-1.outl").find("\n1.1.1|1:4|2|25:13||T"), std::string::npos) << read("P-1.outl");
    EXPECT_NE(read("P-2.outl").find("\n2.1.1|1:20|2|25:10||U"), std::string::npos) << read("P-2.outl");
    EXPECT_FALSE(exists("P-3.outl"));
}

TEST_F(OutlineOutputTest, InputWithoutItemsGivesNoFile) {
    write("a.asn", "A1 DEFINITIONS ::= BEGIN\nT ::= BOOLEAN\nEND\n");
    write("empty.asn", "\n");
    ASSERT_EQ(compile("-zoutlinePrefix P -zoutlineOnly empty.asn a.asn"), 0) << read("messages.txt");
    // The empty file is input 1 and has nothing below its own item.
    EXPECT_FALSE(exists("P-1.outl"));
    EXPECT_NE(read("P-2.outl").find("\n2.1.1|1:4|2|25:13||T"), std::string::npos) << read("P-2.outl");
}

TEST_F(OutlineOutputTest, ExportsImportsAndReferencesAcrossFilesMatchGolden) {
    // Worked by hand: EXPORTS at 25 (13 bytes) names T at 33 and v at 36; the import
    // group at 33 lists T (+0), v (+3) and the module M1 (+10, 2 bytes); references in
    // line 3 onwards are relative to their assignment; the assignment "bad" fails and
    // keeps the value-assignment code 4; the message at END has an offset alone.
    write("outline_exports.asn", testdata_text("outputs/outline_exports.asn"));
    write("outline_imports.asn", testdata_text("outputs/outline_imports.asn"));
    compile("-zoutlinePrefix P -zoutlineOnly outline_exports.asn outline_imports.asn");
    EXPECT_EQ(read("P-1.outl"), testdata_text("outputs/outline_exports.outl"));
    EXPECT_EQ(read("P-2.outl"), testdata_text("outputs/outline_imports.outl"));
}

TEST_F(OutlineOutputTest, ModuleTitlesShowObjectIdentifierArcs) {
    write("o.asn",
          "M { iso(1) member-body(2) 840 } DEFINITIONS ::= BEGIN\nIMPORTS T FROM N { 1 2 };\nEND\n"
          "N { 1 2 } DEFINITIONS ::= BEGIN\nT ::= BOOLEAN\nEND\n");
    compile("-zoutlinePrefix P -zoutlineOnly o.asn");
    std::string outline = read("P-1.outl");
    // Arcs as name and number, or the number alone, separated by blanks.
    EXPECT_NE(outline.find("|M {iso(1) member-body(2) 840}\n"), std::string::npos) << outline;
    // The import group (at 62, 16 bytes up to "}") names T of module 1.2 and the module
    // reference N 7 bytes into it.
    EXPECT_NE(outline.find("\n|16|2|62:16|1.2.1:0:0:1,1.2:0:7:1|N {1 2}\n"), std::string::npos) << outline;
    EXPECT_NE(outline.find("\n\n1.2|13|4:2|84:49|1|N {1 2}\n"), std::string::npos) << outline;
}

TEST_F(OutlineOutputTest, FieldPathNamesResolveToClassFields) {
    write("p.asn", "P DEFINITIONS ::= BEGIN\nC ::= CLASS { &id INTEGER, &Type }\nD ::= CLASS { &obj C }\n"
                   "T ::= D.&obj.&Type\nEND\n");
    ASSERT_EQ(compile("-zoutlinePrefix P -zoutlineOnly p.asn"), 0) << read("messages.txt");
    std::string outline = read("P-1.outl");
    // T at 82: "D.&obj.&Type" (+6, 12 bytes) refers to the field &obj of D (1.1.2.1),
    // the later name "&Type" (+13, 5 bytes) to the field &Type of C (1.1.1.2); the type
    // is a type field (26).
    EXPECT_NE(outline.find("\n1.1.3|1:26|4|82:18|1.1.2.1:0:6:12,1.1.1.2:0:13:5|T"), std::string::npos) << outline;
    EXPECT_NE(outline.find("\n1.1.2.1|2:7|3|73:6|1.1.1|&obj"), std::string::npos) << outline;
}

struct failed_case {
    const char* body;
    const char* expected; // the assignment's line
};

TEST_F(OutlineOutputTest, FailedAssignmentKeepsTheCodeOfItsFlags) {
    const failed_case cases[] = {
        {"T ::= \n", "\n1.1.1|1|2|24:5||T"},                        // type reference
        {"v INTEGER ::= \n", "\n1.1.1|4|2|24:13||v"},               // value reference
        {"VS INTEGER ::= { \n", "\n1.1.1|10|2|24:16||VS"},          // value set
        {"P{X} ::= SEQUENCE { a \n", "\n1.1.1|8|2|24:21||P"},       // parameterized type
        {"p{INTEGER:x} INTEGER ::= \n", "\n1.1.1|9|2|24:24||p"},    // parameterized value
    };
    for (const failed_case& c : cases) {
        write("f.asn", module_text(c.body));
        std::filesystem::remove("F-1.outl");
        compile("-zoutlinePrefix F -zoutlineOnly f.asn");
        std::string outline = read("F-1.outl");
        EXPECT_NE(outline.find(c.expected), std::string::npos) << c.body << outline;
        // The syntax error is the last line: code 19 at the END token, offset alone.
        EXPECT_NE(outline.find("|19|3|"), std::string::npos) << c.body << outline;
    }
}

TEST_F(OutlineOutputTest, DebugOptionAddsTheSourceOfAssignments) {
    write("d.asn", module_text("T ::= INTEGER\r\n", "\r\n"));
    compile("-zoutlinePrefix P -zoutlineOnly -zdebug d.asn");
    // The text from the start offset up to the end offset, without a final CR.
    EXPECT_NE(read("P-1.outl").find("\n1.1.1|1:19|2|25:13:1||T\n   T ::= INTEGER"), std::string::npos)
        << read("P-1.outl");
}

TEST_F(OutlineOutputTest, WithoutPrefixTheOutlineGoesToTheMessageOutput) {
    write("outline_single_type.asn", testdata_text("outputs/outline_single_type.asn"));
    ASSERT_EQ(compile("-zoutlineOnly outline_single_type.asn -zoutlinePrefix"), 0);
    EXPECT_EQ(read("messages.txt"),
              std::string(HEADER) + testdata_text("outputs/outline_single_type.outl") + TRAILER);
}

TEST_F(OutlineOutputTest, NothingToWriteSaysNoOutlineCreated) {
    write("empty.asn", "\n");
    compile("-zoutlineOnly empty.asn -zoutlinePrefix");
    EXPECT_EQ(read("messages.txt"), std::string(HEADER) + "NO OUTLINE CREATED!" + TRAILER);
}

} // namespace

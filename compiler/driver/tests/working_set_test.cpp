// The working set's clearing walk: every reference without definition that it meets is
// reported (A0052E), in the order the walk meets it and on the line of its place, whether
// the walk is replayed from the record of the marking walks (ROOT modules marked as wholes)
// or walked (the roots' reachable types, a ROOT module without assignments, built-in
// structures in the working list).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "compiler/driver/tests/library_fixture.h"

namespace {

using WorkingSetTest = LibraryFixture;

// Two modules whose references without definition lie in nested components, list
// elements, a type reached again through a CHOICE, a value's type, a tag and the second
// module; U1 is written twice, so it is met as two references.
const char* const TWO_MODULES = R"(M1 DEFINITIONS ::= BEGIN
T1 ::= SEQUENCE {
  a U1,
  b SEQUENCE { c U2, d SET OF U3 },
  e Shared
}
Shared ::= CHOICE { x U4, y T1 }
T2 ::= SEQUENCE OF Shared
v U5 ::= 3
END
M2 DEFINITIONS ::= BEGIN
T4 ::= [1] U7
T5 ::= SEQUENCE { f U8 OPTIONAL, g U1 }
END
)";

// The A0052E messages of the text, in the order printed, as "line:name".
std::vector<std::string> unbound_reports(const std::string& messages) {
    std::vector<std::string> reports;
    std::istringstream lines(messages);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("A0052E") == std::string::npos) continue;
        size_t at = line.find("line ");
        size_t quote = line.find('\'');
        if (at == std::string::npos || quote == std::string::npos) continue;
        size_t end_number = line.find_first_not_of("0123456789", at + 5);
        size_t end_name = line.find('\'', quote + 1);
        reports.push_back(line.substr(at + 5, end_number - at - 5) + ":" + line.substr(quote + 1, end_name - quote - 1));
    }
    return reports;
}

TEST_F(WorkingSetTest, ReferencesWithoutDefinitionAreReportedInWalkOrder) {
    const std::vector<std::string> all_modules = {"3:U1", "4:U2", "4:U3", "7:U4", "9:U5", "12:U7", "13:U8", "13:U1"};
    struct row {
        const char* name;
        std::string before; // text before the two modules (its lines shift theirs)
        std::string after;  // text after them
        const char* options;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        {"every module a root", "", "", "-root", all_modules},
        {"a root module without assignments", "M0 DEFINITIONS ::= BEGIN END\n", "", "-root",
         {"4:U1", "5:U2", "5:U3", "8:U4", "10:U5", "13:U7", "14:U8", "14:U1"}},
        {"built-in structures in the working list", "", "M3 DEFINITIONS ::= BEGIN\nX ::= EXTERNAL\nE ::= EMBEDDED PDV\nEND\n",
         "-root", all_modules},
        {"the last module's reachable types", "", "", "", {"12:U7", "13:U8", "13:U1"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        write_file("input.asn", r.before + TWO_MODULES + r.after);
        outcome out = compile(std::string(r.options) + " -norelaxedMode input.asn");
        EXPECT_NE(out.status, 0);
        EXPECT_EQ(unbound_reports(out.messages), r.expected) << out.messages;
    }
}

} // namespace

// Which object sets the codegen phase reports as referenced by no table constraint
// (C0381I): a set is referenced when a table constraint of a generated type names it,
// directly or through a set that includes it, whether its objects are assigned or written
// inside the set.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "compiler/driver/compile_through_imports.h"
#include "compiler/testing/temp_directory.h"

namespace {

const char* const CLASS_OP = "OP ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }\n";

// The names of the sets that got C0381I, in message order.
std::vector<std::string> unreferenced_sets(const std::string& body) {
    temp_directory directory("object_set_references");
    temp_directory::write_file("m.asn", std::string("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n") + CLASS_OP + body +
                                            "END\n");
    std::string messages =
        compile_through_all_phases({"-messageFormat", "emacs", "-norelaxedMode", "-informatoryMessages",
                                    directory.path() + "/m.asn"})
            .messages;
    static const std::regex unreferenced(R"(C0381I: The ObjectSet '([^']*)' is not referenced in a table constraint)");
    std::vector<std::string> names;
    for (std::sregex_iterator it(messages.begin(), messages.end(), unreferenced), end; it != end; ++it)
        names.push_back((*it)[1].str());
    return names;
}

struct reference_case {
    const char* name;
    const char* body;
    std::vector<std::string> unreferenced;
};

TEST(ObjectSetReferences, OnlySetsNoTableConstraintReachesAreReported) {
    const char* const msg = "Msg ::= SEQUENCE { id OP.&id ({Ops}), val OP.&Type ({Ops}{@id}) }\n";
    const reference_case cases[] = {
        {"assigned objects, set in the table constraints",
         "o1 OP ::= { ID 1 TYPE BOOLEAN }\no2 OP ::= { ID 2 TYPE INTEGER }\nOps OP ::= { o1 | o2 }\n", {}},
        {"objects written in the set", "Ops OP ::= { { ID 1 TYPE BOOLEAN } | { ID 2 TYPE INTEGER (1..5) } }\n", {}},
        {"a second set that nothing names",
         "Ops OP ::= { { ID 1 TYPE BOOLEAN } }\nSpare OP ::= { { ID 2 TYPE NULL } }\n", {"Spare"}},
    };
    for (const reference_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unreferenced_sets(std::string(c.body) + msg), c.unreferenced);
    }
}

TEST(ObjectSetReferences, SetsIncludedInAReferencedSetAreReferenced) {
    const reference_case cases[] = {
        // Base is part of All, which the table constraints name.
        {"included in a referenced set",
         "Base OP ::= { { ID 1 TYPE BOOLEAN } }\nAll OP ::= { Base | { ID 2 TYPE NULL } }\n"
         "Msg ::= SEQUENCE { id OP.&id ({All}), val OP.&Type ({All}{@id}) }\n",
         {}},
        // Inner is the object-set setting of an object of Outers, which a table
        // constraint names.
        {"named by an object of a referenced set",
         "OUTER ::= CLASS { &code INTEGER UNIQUE, &Subs OP } WITH SYNTAX { CODE &code SUBS &Subs }\n"
         "Inner OP ::= { { ID 1 TYPE BOOLEAN } }\nOuters OUTER ::= { { CODE 1 SUBS Inner } }\n"
         "Msg ::= SEQUENCE { code OUTER.&code ({Outers}) }\n",
         {}},
        // No table constraint names Outer, so neither it nor the set it includes is
        // referenced; no type uses any set.
        {"included in an unreferenced set",
         "Base OP ::= { { ID 1 TYPE BOOLEAN } }\nOuter OP ::= { Base, ... }\nT ::= INTEGER\n", {"Base", "Outer"}},
    };
    for (const reference_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unreferenced_sets(c.body), c.unreferenced);
    }
}

} // namespace

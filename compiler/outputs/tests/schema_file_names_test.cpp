// The file names of the per-PDU DTDs, style sheets and schema files: the name of the
// type's assignment, or the name that a naming directive gave the type, always as a plain
// file name in the output directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/outputs/tests/xml_schema_fixture.h"

namespace {

struct file_name_case {
    const char* name;
    std::string directives;         // directive comments before the module
    const char* assignments;        // the module body
    std::string options;
    const char* extension;          // of the files looked at
    std::vector<std::string> files; // the files of that extension, sorted
};

TEST(SchemaFileNames, NamingDirectivesNameThePerPduFiles) {
    // The naming directives belong to the C compiler's mode.
    const std::string c_mode = "-zemulatecompiler ";
    const std::string dtd = c_mode + "-dtd", xsl = c_mode + "-xsl";
    const char* record = "Rec ::= SEQUENCE { a INTEGER }\n";
    const char* typename_rec = "--<VYR.TYPENAME M.Rec \"MyRec\">--\n";
    const file_name_case cases[] = {
        {"assignment names", "", "Rec ::= SEQUENCE { a INTEGER }\nFlag ::= BOOLEAN\n", dtd, ".dtd",
         {"Flag.dtd", "Rec.dtd"}},
        // A type defined as another type is its own assignment's file (Rec, referenced,
        // is no PDU).
        {"a type defined as a reference", "", "Rec ::= SEQUENCE { a INTEGER }\nOther ::= Rec\n", dtd, ".dtd",
         {"Other.dtd"}},
        {"TYPENAME names the DTD", typename_rec, record, dtd, ".dtd", {"MyRec.dtd"}},
        {"TYPENAME names the style sheet", typename_rec, record, xsl, ".xsl", {"MyRec.xsl"}},
        {"local TYPENAME", "", "Rec ::= SEQUENCE { a INTEGER } --<TYPENAME \"MyRec\">--\n", dtd, ".dtd",
         {"MyRec.dtd"}},
        {"local TYPENAME beside PDU", "", "Named ::= INTEGER --<TYPENAME \"Tee\" | PDU>--\n", dtd, ".dtd",
         {"Tee.dtd"}},
        {"Nickname of the assignment", "--<ASN1.Nickname M.Rec RecNick>--\n", record, dtd, ".dtd", {"RecNick.dtd"}},
        // A name given to a component leaves the PDU's file alone.
        {"Nickname of a component", "--<ASN1.Nickname M.Rec.a Counter>--\n", record, dtd, ".dtd", {"Rec.dtd"}},
        // Only the type the directive names is renamed, not the types defined as it.
        {"TYPENAME of a referenced type", typename_rec, "Rec ::= SEQUENCE { a INTEGER }\nOther ::= Rec\n", dtd,
         ".dtd", {"Other.dtd"}},
        // A changed name is still a plain file name: separators become "_", and "." or
        // ".." alone become "_".
        {"separators in the name", "--<VYR.TYPENAME M.Rec \"sub/x\">--\n", record, dtd, ".dtd", {"sub_x.dtd"}},
        {"a name of two dots", "--<VYR.TYPENAME M.Rec \"..\">--\n", record, xsl, ".xsl", {"_.xsl"}},
        // A DTD or XSD directive without a file name names the file after the type's
        // file-base name; a file name that it gives is kept.
        {"XSD directive without file name", std::string(typename_rec) + "--<VYR.XSD M.Rec>--\n", record, c_mode,
         ".xsd", {"MyRec.xsd"}},
        {"DTD directive without file name", std::string(typename_rec) + "--<VYR.DTD M.Rec>--\n", record, c_mode,
         ".dtd", {"MyRec.dtd"}},
        {"DTD directive with a file name", std::string(typename_rec) + "--<VYR.DTD M.Rec \"given.dtd\">--\n", record,
         c_mode, ".dtd", {"given.dtd"}},
    };
    for (const file_name_case& row : cases) {
        SCOPED_TRACE(row.name);
        schema_compilation c(row.directives + "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + row.assignments +
                                 "END\n",
                             row.options);
        ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
        EXPECT_EQ(c.files_with(row.extension), row.files) << c.compilation.messages;
    }
}

} // namespace

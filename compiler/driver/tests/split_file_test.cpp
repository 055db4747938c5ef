// The ".spl" split-for-sharing file of a compilation under -splitForSharing: the
// directives file's content with the header of the split file, then the split-specific
// section. No program of this system accepts -splitForSharing (it belongs to a code
// generator that writes one header per shared type), so the test widens the library's
// table by that one row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/driver/compile_through_imports.h"
#include "compiler/driver/option_table.h"
#include "compiler/driver/tests/library_fixture.h"

namespace {

class SplitFileTest : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        saved_ = this_program;
        program_ = widened_option_program(compiler_library_options, {"splitForSharing"}, rows_);
        this_program = &program_;
    }
    void TearDown() override {
        this_program = saved_;
        LibraryFixture::TearDown();
    }

private:
    const option_program* saved_ = nullptr;
    std::vector<option_row> rows_;
    option_program program_{};
};

TEST_F(SplitFileTest, TheHeaderLeavesTheIndexDirectivesToAnEmptySplitSection) {
    write_file("split.asn", "--<VYR.TypeIndex M.T 5>--\n"
                            "--<VYR.PDU M.U>--\n"
                            "M DEFINITIONS ::= BEGIN\n"
                            "T ::= INTEGER\n"
                            "U ::= BOOLEAN\n"
                            "END\n");
    imports_check_result result = compile_through_all_phases({"-splitForSharing", "-norelaxedMode", "split.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    // The header: "--", the version lines, the captured-directives heading; the TypeIndex
    // directive that the index pass used is left to the split section; the PDU directive
    // follows on its own line. Then the line end that ends the directives file's content
    // and the split section's heading. No generator here writes headers of their own for
    // types, so the section names none.
    EXPECT_EQ(read_file("split.spl"), "--\n"
                                      "-- ASN.1 compiler version: 10.2 \n"
                                      "--\n"
                                      "\n"
                                      "-- Directives captured from the ASN.1 input:\n"
                                      "\n--<VYR.PDU M.U>--"
                                      "\n"
                                      "\n-- Split-specific directives:\n\n");
    EXPECT_EQ(result.messages.find("C0064I"), std::string::npos) << result.messages;
}

} // namespace

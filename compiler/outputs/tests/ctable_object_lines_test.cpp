// The line that the type-location table gives an information object: its class-field type's,
// else its own type's, else its object set's, each only above line 1. Separate from the
// table tests because the syntax-tree headers and the control-table format both name the
// tag classes.
#include <gtest/gtest.h>

#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"

// Declared in compiler/outputs/ctable_builder.h, which cannot be included with the
// syntax-tree headers.
int ctable_object_line(const value_node* object, int set_line);

namespace {

TEST(ObjectLine, TakesTheFirstLineAboveOneOfGovernorAndSet) {
    struct line_case {
        const char* what;
        bool governed;
        type_form form;
        int governor_line;
        int set_line;
        int want;
    } const cases[] = {
        {"class-field type", true, FORM_CLASS_FIELD_TYPE, 9, 6, 9},
        {"own type", true, FORM_REFERENCE, 4, 6, 4},
        {"own type on line 1 gives the set's", true, FORM_REFERENCE, 1, 6, 6},
        {"no governor gives the set's", false, FORM_REFERENCE, 0, 6, 6},
        {"nothing above line 1", true, FORM_CLASS_FIELD_TYPE, 1, 1, 0},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.what);
        type_node governor{};
        governor.form = c.form;
        governor.line = c.governor_line;
        value_node object{};
        object.type = c.governed ? &governor : nullptr;
        EXPECT_EQ(ctable_object_line(&object, c.set_line), c.want);
    }
    EXPECT_EQ(ctable_object_line(nullptr, 6), 6);
}

} // namespace

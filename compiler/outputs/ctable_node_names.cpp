// Names and lines that the table builders read from syntax-tree nodes. Kept apart from the
// builders because the tree's headers and the control-table format both name the tag
// classes (so this file does not include ctable_builder.h, which declares its functions).
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"

// The name that a type reference names; none for a node that is not a reference or a
// reference without a name.
const char* ctable_reference_name(const type_node* node) {
    if (node == nullptr || node->form != FORM_REFERENCE) return nullptr;
    const char* name = atom_text(node->payload[0].name);
    return *name != '\0' ? name : nullptr;
}

// See ctable_builder.h (declared there; that header cannot be included here).
int ctable_object_line(const value_node* object, int set_line) {
    const type_node* governor = object != nullptr ? object->type : nullptr;
    if (governor != nullptr && governor->form == FORM_CLASS_FIELD_TYPE && governor->line > 1) return governor->line;
    if (governor != nullptr && governor->line > 1) return governor->line;
    return set_line > 1 ? set_line : 0;
}

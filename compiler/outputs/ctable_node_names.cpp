// Names that the table builders read from syntax-tree nodes. Kept apart from the builders
// because the tree's headers and the control-table format both name the tag classes.
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"

// The name that a type reference names; none for a node that is not a reference or a
// reference without a name.
const char* ctable_reference_name(const type_node* node) {
    if (node == nullptr || node->form != FORM_REFERENCE) return nullptr;
    const char* name = atom_text(node->payload[0].name);
    return *name != '\0' ? name : nullptr;
}

// The single values of a constraint whose text was kept for later (their governing type
// was not complete when the constraint was read) are read again once it is: the
// constraint before OF in SEQUENCE OF and SET OF is read before the element type.
#include "compiler/parse/deferred_values.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/record_children.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/parse/type_parser.h"

namespace {

// Most nested constraint levels walked.
constexpr int CONSTRAINT_DEPTH_LIMIT = 256;

void resolve_elements(constraint_node* element, type_node* type, int depth) {
    if (depth > CONSTRAINT_DEPTH_LIMIT) return;
    for (constraint_node* e = element; e != nullptr; e = e->next) {
        switch (e->kind) {
        case CONSTRAINT_SINGLE_VALUE: {
            value_node* value = e->operand[0].value;
            if (value == nullptr || (value->flags & VALUE_FLAG_DEFERRED) == 0) break;
            bool failed = false;
            value_node* parsed = parse_deferred_value_text(value, type, resolve_type(type), &failed);
            if (parsed != nullptr && !failed) e->operand[0].value = parsed;
            break;
        }
        default:
            // Single values nested in other elements: their chains, and the chains of
            // WITH COMPONENTS entries.
            for (const record_child& child : children_of_element(e)) {
                if (child.kind == CHILD_CONSTRAINTS) {
                    resolve_elements(*child.slot.constraints, type, depth + 1);
                } else if (child.kind == CHILD_NAMED_CONSTRAINTS) {
                    for (named_constraint* n = *child.slot.named_constraints; n != nullptr; n = n->next)
                        resolve_elements(n->constraint, type, depth + 1);
                }
            }
            break;
        }
    }
}

} // namespace

void resolve_constraint_values(constraint_node* constraint, type_node* type) {
    resolve_elements(constraint, type, 0);
}

// How the E-XER analysis finds the final encoding instructions of a generated type.
#include "compiler/encoding/exer_instructions.h"

#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/generated_model.h"

namespace {

// Reference chains are short; the bound only protects against a cycle.
constexpr int MAX_CHAIN = 256;

} // namespace

// The final set that pass 2 cached in the type's attribute record; for a type it left
// without one (a node it never checked, or a wrapper form whose set sits further down)
// the set of the first encoding-prefixed node with a final set along the type's chain
// of references, tags and constraint wrappers.
instruction_set* exer_instruction_set(const gen_type* type) {
    if (!type) return nullptr;
    const type_node* node = type->node;
    if (node != nullptr && node->info != nullptr && (node->info->check_flags & TYPE_CHECK_FINAL_CACHED) &&
        node->info->final_instructions != nullptr)
        return node->info->final_instructions;
    for (int steps = 0; node && steps < MAX_CHAIN; ++steps) {
        switch (node->form) {
        case FORM_ENCODING_PREFIXED:
            if (node->flags & TYPE_FLAG_FINAL_INSTRUCTIONS) return prefix_final_set(node);
            node = node->payload[4].type;
            break;
        case FORM_REFERENCE:
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
            node = node->payload[1].type;
            break;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

bool exer_carries(const gen_type* type, int32_t kind) {
    return set_has(exer_instruction_set(type), static_cast<uint32_t>(kind));
}

uint32_t exer_kinds(const gen_type* type) {
    instruction_set* set = exer_instruction_set(type);
    return set ? set->kinds : 0;
}
